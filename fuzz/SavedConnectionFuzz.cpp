// Fuzz target for the saved connections' record reader: any value is
// refused (a length other than the two accepted ones) or read; what was
// read writes out and reads back to the same settings, and no text is
// longer than its field allows.
#include "transfer/CSavedConnectionRecord.h"

#include <cstdint>
#include <cstdlib>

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

}  // namespace SavedConnectionFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (SavedConnectionFuzz::FuzzOne(data, size) != 0) std::abort();
    return 0;
}
#endif
