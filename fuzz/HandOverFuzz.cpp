// Fuzz target for the hand-over message parser of the single-instance
// socket: any input is refused or read; what is read encodes back to the
// same bytes, and the stated size agrees with the input's.
#include "platform/instance/CHandOverMessage.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CHandOverMessage message;
    const HandOverParse result = CHandOverMessage::Parse(data, size, &message);
    const std::size_t expected = CHandOverMessage::ExpectedSize(data, size);
    if (result != HandOverParse::Ok) return 0;
    if (expected != size || size > kHandOverMaxMessage) std::abort();
    if (!IsWellFormedUtf8(message.path)) std::abort();
    const std::string again = message.Encode();
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0) std::abort();
    return 0;
}
