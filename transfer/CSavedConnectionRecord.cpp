/*
 * Turns connection settings into a fixed-layout byte record and back. Encode and Decode share one
 * table of offsets and mirror each other through paired helpers for texts, integers and enciphered
 * texts. Encode starts from a zeroed record and fills in fields; Decode first copies its input
 * into a zeroed full-size buffer, so that both accepted lengths are read by the same code. The
 * password is the exception to the symmetry: it can be read from a record but is not written to
 * one.
 */
#include "transfer/CSavedConnectionRecord.h"

#include "model/core/XmlDataDictionary.h"
#include "platform/Variant.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace SavedConnectionRecord {
namespace {

// Byte offsets of the stored format, so changing one makes existing records unreadable. The COM
// port takes two bytes (268 to 269), which leaves the later integers off four-byte alignment; they
// are therefore moved byte by byte. The older record stops exactly at kAuthentication, 354, and
// the password field ends at 486 + 128 = 614, the full size.
enum : std::size_t {
    kClientName = 0,
    kMaker = 64,
    kClientVersion = 128,
    kTransport = 192,
    kHost = 196,
    kPort = 260,
    kPing = 264,
    kComPort = 268,
    kBaud = 270,
    kDataBits = 274,
    kParity = 278,
    kStopBits = 282,
    kFlow = 286,
    kReserved = 290,
    kAuthentication = 354,
    kUser = 358,
    kPassword = 486,
};

void PutText(std::vector<std::uint8_t>& record, std::size_t offset, std::size_t field, const std::string& text)
{
    // Writes no terminator: the field's last byte is left alone and must already be zero. A text
    // of 70 characters in a 64-byte field keeps its first 63.
    const std::size_t n = std::min(text.size(), field - 1);
    std::memcpy(record.data() + offset, text.data(), n);
}

void PutInt(std::vector<std::uint8_t>& record, std::size_t offset, std::uint32_t value, int bytes = 4)
{
    // Low byte first whatever the host's byte order: 8080 (0x1F90) is stored as 90 1F 00 00. With
    // two bytes the upper half of the value is dropped.
    for (int i = 0; i < bytes; ++i) record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string GetText(const std::uint8_t* data, std::size_t offset, std::size_t field)
{
    const char* begin = reinterpret_cast<const char*>(data + offset);
    // A text without its terminating zero is cut to the field's last place.
    const std::size_t n = strnlen(begin, field - 1);
    return std::string(begin, n);
}

std::int32_t GetInt(const std::uint8_t* data, std::size_t offset, int bytes = 4)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
    // A two-byte value is not sign-extended: FF FF reads as 65535, while four FF bytes read as -1.
    return static_cast<std::int32_t>(value);
}

std::string Encipher(const std::string& text)
{
    if (text.empty()) return {};
    VARIANT value = VARIANT::Bstr(text);
    // A failure gives the same empty result as an empty text, so callers cannot tell them apart.
    if (EncryptXmlValue(&value) != S_OK || value.vt() != VT_BSTR) return {};
    return value.bstrVal();
}

std::string Decipher(const std::string& hex)
{
    if (hex.empty()) return {};
    VARIANT value = VARIANT::Bstr(hex);
    if (DecryptXmlValue(&value) != S_OK || value.vt() != VT_BSTR) return {};
    std::string text = value.bstrVal();
    // The cipher pads with zeros.
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

}  // namespace

std::vector<std::uint8_t> Encode(const SConnectionSettings& settings)
{
    // The zero fill supplies the text terminators, the reserved bytes and the empty password
    // field.
    std::vector<std::uint8_t> record(kRecordSize, 0);
    PutText(record, kClientName, kTextSize, settings.clientName);
    PutText(record, kMaker, kTextSize, settings.maker);
    PutText(record, kClientVersion, kTextSize, settings.clientVersion);
    PutInt(record, kTransport, static_cast<std::uint32_t>(settings.transportType));
    PutText(record, kHost, kTextSize, settings.host);
    PutInt(record, kPort, static_cast<std::uint32_t>(settings.port));
    PutInt(record, kPing, static_cast<std::uint32_t>(settings.ping));
    PutInt(record, kComPort, static_cast<std::uint32_t>(settings.comPort), 2);
    PutInt(record, kBaud, static_cast<std::uint32_t>(settings.baudRate));
    PutInt(record, kDataBits, static_cast<std::uint32_t>(settings.dataBits));
    PutInt(record, kParity, static_cast<std::uint32_t>(settings.parity));
    PutInt(record, kStopBits, static_cast<std::uint32_t>(settings.stopBits));
    PutInt(record, kFlow, static_cast<std::uint32_t>(settings.flowControl));
    PutInt(record, kAuthentication, static_cast<std::uint32_t>(settings.authentication));
    const std::string user = Encipher(settings.user);
    // A cipher text that does not fit is not written at all: a cut one
    // would not decipher.
    if (user.size() < kCipherSize) PutText(record, kUser, kCipherSize, user);
    // The password field stays empty.
    return record;
}

bool Decode(const std::uint8_t* data, std::size_t size, SConnectionSettings* settings, std::string* storedPassword)
{
    // The length check also bounds the copy below, and it comes before any setting is changed.
    if (data == nullptr || settings == nullptr || (size != kRecordSize && size != kOlderRecordSize)) return false;
    // The older record ends before the authentication: its fields read as zeros.
    std::uint8_t buffer[kRecordSize] = {};
    std::memcpy(buffer, data, size);
    SConnectionSettings& s = *settings;
    s.clientName = GetText(buffer, kClientName, kTextSize);
    s.maker = GetText(buffer, kMaker, kTextSize);
    s.clientVersion = GetText(buffer, kClientVersion, kTextSize);
    s.transportType = GetInt(buffer, kTransport);
    s.host = GetText(buffer, kHost, kTextSize);
    s.port = GetInt(buffer, kPort);
    s.ping = GetInt(buffer, kPing);
    s.comPort = GetInt(buffer, kComPort, 2);
    s.baudRate = GetInt(buffer, kBaud);
    s.dataBits = GetInt(buffer, kDataBits);
    s.parity = GetInt(buffer, kParity);
    s.stopBits = GetInt(buffer, kStopBits);
    s.flowControl = GetInt(buffer, kFlow);
    s.authentication = GetInt(buffer, kAuthentication);
    s.user = Decipher(GetText(buffer, kUser, kCipherSize));
    s.password.clear();
    std::string password = Decipher(GetText(buffer, kPassword, kCipherSize));
    // Assigned even when the record holds no password, so the caller's earlier text is replaced by
    // an empty one.
    if (storedPassword) *storedPassword = password;
    std::fill(password.begin(), password.end(), '\0');
    return true;
}

}  // namespace SavedConnectionRecord
