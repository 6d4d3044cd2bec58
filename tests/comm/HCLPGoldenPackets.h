// Controller-protocol packets written out byte by byte from the packet and
// message layouts, for the golden tests and as fuzz seeds. A row is a list
// of tokens separated by spaces:
//   2 hex digits   one byte
//   z<N>           N zero bytes
//   "text"         the text's bytes (no zero byte; no spaces inside)
//   seq            the two sequence-id bytes (given where the row is used)
//   cs             the checksum: the sum of all bytes before it, modulo 256
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace HCLPGolden {

using Bytes = std::vector<std::uint8_t>;

struct SRow {
    const char* name;
    const char* tokens;
};

inline Bytes Parse(const char* tokens, std::uint16_t sequenceId = 1)
{
    Bytes out;
    std::istringstream in(tokens);
    std::string token;
    while (in >> token) {
        if (token == "seq") {
            out.push_back(static_cast<std::uint8_t>(sequenceId >> 8));
            out.push_back(static_cast<std::uint8_t>(sequenceId));
        } else if (token == "cs") {
            std::uint8_t sum = 0;
            for (std::uint8_t b : out) sum = static_cast<std::uint8_t>(sum + b);
            out.push_back(sum);
        } else if (token[0] == 'z') {
            out.resize(out.size() + std::strtoul(token.c_str() + 1, nullptr, 10), 0);
        } else if (token[0] == '"') {
            out.insert(out.end(), token.begin() + 1, token.end() - 1);
        } else {
            out.push_back(static_cast<std::uint8_t>(std::strtoul(token.c_str(), nullptr, 16)));
        }
    }
    return out;
}

// Header: protocol, length, flags, destination system/device/port, source
// system/device/port, hop count, sequence id, message id.
inline const std::vector<SRow>& Rows()
{
    static const std::vector<SRow> rows = {
        // The request for the devices online from 10001/1/1 to system 1 as the
        // process's first packet, with its checksum as written.
        {"req_devices_online", "02 00 13 02 00 00 01 00 00 00 00 00 01 27 11 00 01 FF 00 01 01 03 56"},
        {"req_devices_online_any", "02 00 13 02 00 00 01 00 00 00 00 00 01 27 11 00 01 FF seq 01 03 cs"},
        // ACK from 10001/1/1 of sequence 0x1234: flags 0x0208, to 0/0/0.
        {"ack", "02 00 13 02 08 00 00 00 00 00 00 00 01 27 11 00 01 FF 12 34 00 01 cs"},
        {"nak", "02 00 13 02 00 00 01 27 11 00 01 00 00 00 00 00 00 FF 04 D2 00 02 cs"},
        // Request device info from 10001/1/1 about device 5 of system 1.
        {"request_device_info", "02 00 17 02 00 00 01 00 00 00 00 00 01 27 11 00 01 FF seq 00 17 00 05 00 01 cs"},
        // Device info of 10001/1/1 to 0/1/0: manufacturer 1, device id 0x0123,
        // firmware 0x0456, empty texts, address type 3, mark: 35 data bytes.
        {"device_info_type3",
         "02 00 36 02 02 00 00 00 00 00 01 00 01 27 11 00 01 FF seq 00 97 "
         "27 11 00 01 00 00 00 00 00 01 01 23 z16 04 56 00 00 00 03 00 cs"},
        // The same with texts, serial "SN-1", flags word 0x0005, object 2,
        // parent 1, acknowledgement requested, address type 2 (192.168.1.20).
        {"device_info_ipv4",
         "02 00 47 02 12 00 00 00 00 00 01 00 01 27 11 00 01 FF seq 00 97 "
         "27 11 00 01 00 05 02 01 00 01 01 23 \"SN-1\" z12 04 56 \"1.0\" 00 \"Ravlin5\" 00 \"ORV\" 00 02 "
         "04 C0 A8 01 14 cs"},
        {"device_info_eot", "02 00 17 02 00 00 01 00 00 00 01 00 00 00 00 00 00 FF seq 00 98 27 11 00 01 cs"},
        {"req_devices_online_eot", "02 00 13 02 00 00 01 27 11 00 01 00 00 00 00 00 00 FF seq 01 09 cs"},
        // Update notification list: device 0/0/0, word 0x4001, from 10001/0/1.
        {"update_notification_list",
         "02 00 1D 02 00 00 00 00 00 00 00 00 01 27 11 00 00 FF seq 01 07 00 00 00 00 00 00 40 01 00 00 cs"},
        {"requesting_ping", "02 00 17 02 00 00 00 00 00 00 00 00 00 00 00 00 00 FF seq 05 01 27 11 00 01 cs"},
        // Ping response of 10001/1/1: manufacturer 1, device id 2, type 2.
        {"ping_response",
         "02 00 39 02 00 00 00 00 00 00 00 00 01 27 11 00 01 FF seq 05 81 "
         "27 11 00 01 00 01 00 02 02 04 C0 A8 01 14 z24 cs"},
        // Request dynamic device from 32001/0/0 for 32001, type 2: flags 0x0222.
        {"request_dynamic_device",
         "02 00 33 02 22 00 00 00 00 00 00 00 00 7D 01 00 00 FF seq 05 83 7D 01 02 04 C0 A8 01 14 z24 cs"},
        {"dynamic_device_response", "02 00 17 02 00 00 00 00 00 00 00 00 00 00 00 00 00 FF seq 05 03 7D 01 00 01 cs"},
        // Blink: interval 50, marked, 03/17/2009 14:05:09, Tuesday, from 0/1/1.
        {"blink",
         "02 00 1F 02 00 00 00 00 00 00 00 00 01 00 00 00 01 FF seq 05 02 32 40 03 11 07 D9 0E 05 09 02 00 00 cs"},
        {"blink_text",
         "02 00 28 02 00 00 00 00 00 00 00 00 01 00 00 00 01 FF seq 05 02 "
         "32 40 03 11 07 D9 0E 05 09 02 FF FE \"03/17/09\" 00 cs"},
        {"standby_request", "02 00 18 02 00 00 00 00 00 00 00 00 01 27 11 00 01 FF seq 00 A2 27 11 00 01 01 cs"},
        {"standby_response", "02 00 18 02 00 00 01 27 11 00 01 00 00 00 00 00 00 FF seq 00 22 27 11 00 01 00 cs"},
        {"go_to_standby", "02 00 18 02 00 00 01 00 00 00 00 00 01 27 11 00 00 FF seq 00 23 00 05 00 01 03 cs"},
        {"completion_code", "02 00 16 02 00 00 01 27 11 00 01 00 00 00 00 00 00 FF seq 02 13 01 07 01 cs"},
        {"restart_master", "02 00 15 02 00 00 01 00 00 00 00 00 01 27 11 00 01 FF seq 02 12 00 01 cs"},
        // Pass-through to legacy device 7, enabled, to 0/1/1: flags 0x0210.
        {"pass_thru", "02 00 1C 02 10 00 01 00 00 00 01 00 01 27 11 00 01 FF seq 05 84 00 07 27 11 00 01 00 01 01 cs"},
        {"auth_challenge", "02 00 17 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 07 01 A1 B2 C3 D4 cs"},
        {"auth_challenge_jitc", "02 00 17 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 07 04 01 02 03 04 cs"},
        {"auth_response",
         "02 00 25 02 00 00 00 00 00 00 00 00 01 27 11 00 01 FF seq 07 02 00 01 "
         "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F cs"},
        {"auth_response_jitc",
         "02 00 35 02 00 00 00 00 00 00 00 00 01 27 11 00 01 FF seq 07 05 00 01 "
         "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F cs"},
        {"auth_result", "02 00 15 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 07 03 00 03 cs"},
        // IP address list: status 0xC2 (connected, four texts).
        {"ip_address_list",
         "02 00 22 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 02 06 00 01 00 02 C2 00 03 "
         "\"a\" 00 \"b\" 00 \"c\" 00 \"d\" 00 cs"},
        {"dns_address",
         "02 00 26 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 02 0B \"10.0.0.1\" 00 \"10.0.0.2\" 00 00 cs"},
        {"ip_address", "02 00 1F 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 02 0E 01 \"10.0.0.9\" 00 00 00 cs"},
        {"date_time",
         "02 00 21 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 02 11 "
         "00 03 00 11 07 D9 00 0E 00 05 00 09 00 02 cs"},
        {"set_id_mode", "02 00 17 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 02 82 00 01 00 02 cs"},
        {"diags", "02 00 1A 02 00 00 01 27 11 00 01 00 01 00 00 00 01 FF seq 01 01 00 0A 00 0B \"ok\" 00 cs"},
        // File transfer, type 4, data block of 4 bytes from 10001/1/1 to 0/1/5:
        // flags 0x0210, count 4 swapped, the bytes as they are.
        {"ft_data_block",
         "02 00 1D 02 10 00 05 00 00 00 01 00 01 27 11 00 01 FF seq 02 04 00 04 00 03 00 04 DE AD BE EF cs"},
        // Type 4 file request: block size 2000 low byte first, then the name field.
        {"ft_file_request_type4",
         "02 01 1D 02 10 00 05 00 00 00 01 00 01 27 11 00 01 FF seq 02 04 00 04 01 04 D0 07 \"prj.xma\" z253 cs"},
        // Type 1 file request: block size 2000 swapped, no name.
        {"ft_file_request_type1",
         "02 00 19 02 10 00 05 00 00 00 01 00 01 27 11 00 01 FF seq 02 04 00 01 01 04 07 D0 cs"},
        // Type 2 memory query for the extra bytes A = 5, B = 9: they travel B, A.
        {"ft_memory_query_type2",
         "02 00 19 02 10 00 05 00 00 00 01 00 01 27 11 00 01 FF seq 02 04 00 02 01 00 09 05 cs"},
        // Type 4 transfer request: size 0x01020304, time-out 20000, name.
        {"ft_transfer_request_type4",
         "02 01 23 02 10 00 05 00 00 00 01 00 01 27 11 00 01 FF seq 02 04 00 04 01 02 "
         "01 02 03 04 00 00 4E 20 \"a.png\" z255 cs"},
        // Directory header (type 0, 257): four 32-bit values and a name.
        {"ft_dir_header",
         "02 01 2B 02 10 00 01 00 01 00 01 00 05 00 00 00 01 FF seq 02 04 00 00 01 01 "
         "00 00 00 01 00 00 02 00 00 00 00 03 00 00 10 00 \"/\" z259 cs"},
        // Directory entry (type 0, 258): a folder, entry 1 of 2, 4096 bytes.
        {"ft_dir_entry",
         "02 01 2E 02 10 00 01 00 01 00 01 00 05 00 00 00 01 FF seq 02 04 00 00 01 02 "
         "00 00 00 01 00 02 00 01 00 00 10 00 0A 0B 0C 0D 0E 0F 10 \"pages\" z255 cs"},
        // Directory operations: create a folder, then an ACK of file type 0.
        {"ft_create_folder",
         "02 01 1B 02 10 00 05 00 00 00 01 00 01 27 11 00 01 FF seq 02 04 00 00 01 05 \"/p\" z258 cs"},
        {"ft_ack_type0", "02 00 17 02 10 00 01 00 01 00 01 00 05 00 00 00 01 FF seq 02 04 00 00 00 02 cs"},
        {"ft_nak_reason", "02 00 19 02 10 00 01 00 01 00 01 00 05 00 00 00 01 FF seq 02 04 00 04 00 01 00 07 cs"},
    };
    return rows;
}

inline const char* Find(const char* name)
{
    for (const SRow& row : Rows())
        if (std::string(row.name) == name) return row.tokens;
    return nullptr;
}

}  // namespace HCLPGolden
