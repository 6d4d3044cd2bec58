// Fuzz target for the saved connections' record reader: any value is
// refused (a length other than the two accepted ones) or read; what was
// read writes out and reads back to the same settings, and no text is
// longer than its field allows.
#include "model/core/XmlDataDictionary.h"
#include "platform/Variant.h"
#include "transfer/CSavedConnectionRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace SavedConnectionFuzz {

inline int FuzzOne(const std::uint8_t* data, std::size_t size)
{
    namespace Record = SavedConnectionRecord;
    SConnectionSettings read;
    std::string password;
    const bool accepted = Record::Decode(data, size, &read, &password);
    if (accepted != (size == Record::kRecordSize || size == Record::kOlderRecordSize)) return 1;
    if (!accepted) return 0;
    for (const std::string* text : {&read.clientName, &read.maker, &read.clientVersion, &read.host})
        if (text->size() > Record::kTextSize - 1) return 1;
    if (!read.password.empty()) return 1;
    const auto written = Record::Encode(read);
    if (written.size() != Record::kRecordSize) return 1;
    SConnectionSettings again;
    if (!Record::Decode(written.data(), written.size(), &again)) return 1;
    if (again.host != read.host || again.clientName != read.clientName || again.port != read.port ||
        again.transportType != read.transportType || again.comPort != (read.comPort & 0xFFFF) ||
        again.authentication != read.authentication || !again.password.empty())
        return 1;
    // A user that deciphered writes back as the same user.
    if (read.user.size() <= 20 && again.user != read.user) return 1;
    return 0;
}

// The seeds, written by the record's writer: a TCP/IP connection, a serial
// one, one with authentication and a user, the older record without
// authentication (the first 354 bytes), and a record with a password
// enciphered into its field as an older version wrote it.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Seeds()
{
    namespace Record = SavedConnectionRecord;
    SConnectionSettings tcp;
    tcp.host = "10.0.0.5";
    tcp.port = 1319;
    tcp.clientVersion = "5.1.12";
    SConnectionSettings serial;
    serial.transportType = SConnectionSettings::kTransportSerial;
    serial.comPort = 3;
    serial.baudRate = 6;
    serial.parity = 2;
    serial.stopBits = 1;
    serial.flowControl = 1;
    SConnectionSettings secured = tcp;
    secured.host = "lobby.example";
    secured.authentication = 1;
    secured.user = "designer";
    std::vector<std::uint8_t> older = Record::Encode(tcp);
    older.resize(Record::kOlderRecordSize);
    std::vector<std::uint8_t> withPassword = Record::Encode(secured);
    VARIANT password = VARIANT::Bstr("secret");
    if (EncryptXmlValue(&password) == S_OK && password.vt() == VT_BSTR) {
        const std::string cipher = password.bstrVal();
        constexpr std::size_t kPasswordField = 486;
        std::copy_n(cipher.begin(), std::min(cipher.size(), Record::kCipherSize - 1),
                    withPassword.begin() + kPasswordField);
    }
    return {{"tcp", Record::Encode(tcp)},
            {"serial", Record::Encode(serial)},
            {"authenticated", Record::Encode(secured)},
            {"older", older},
            {"stored_password", withPassword}};
}

}  // namespace SavedConnectionFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (SavedConnectionFuzz::FuzzOne(data, size) != 0) std::abort();
    return 0;
}
#endif
