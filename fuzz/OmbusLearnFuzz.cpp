// Fuzz entry of IR learning over the legacy bus: an arbitrary byte stream
// from the device, cut into deliveries of the size its first byte gives,
// through the receiver (ACK, NAK and STOP going to a connection that takes
// everything), and the learned functions through the code-set build. The
// entry returns nonzero when what it accepted does not hold together: a
// built code set whose IRL image does not read back with its functions.
//
// The IR tests drive the entry over the generated seeds and mutations of
// them, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "comm/CMemReader.h"
#include "comm/COmbusConnection.h"
#include "comm/CWriter.h"
#include "comm/LegacyPause.h"
#include "ir/CHandControl.h"
#include "ir/CLearnedFunctionParser.h"
#include "ir/CReceiveOmbusIR.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace OmbusLearnFuzz {

// Takes every byte the receiver answers with.
class CSinkConnection : public CommLink::COmbusConnection {
public:
    bool Send(const std::uint8_t*, std::uint32_t) override { return true; }
};

class CImageWriter : public CommLink::CWriter {
public:
    bool Write(const void* data, std::uint32_t size, std::uint32_t* written) override
    {
        const auto* in = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), in, in + size);
        if (written) *written = size;
        return true;
    }
    std::vector<std::uint8_t> bytes;
};

inline int RunLearnInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 18)) return 0;
    // The receiver's start pause would only slow the runs down.
    CommLink::SetLegacyPause([](unsigned) {});
    CSinkConnection connection;
    IR::CReceiveOmbusIR receiver;
    receiver.SetConnection(&connection);
    receiver.StartReceive();
    const std::size_t chunk = 1 + data[0] % 64;
    for (std::size_t at = 1; at < size; at += chunk) {
        const std::size_t n = std::min(chunk, size - at);
        receiver.OnHandleData(data + at, static_cast<std::uint32_t>(n), nullptr);
    }
    const bool succeeded = receiver.IsIdle() && receiver.GetResult() == 0;
    receiver.Cancel();
    receiver.ClearConnection();
    if (!succeeded || receiver.GetFunctionCount() == 0) return 0;
    std::vector<const IR::CIRFunctionData*> functions;
    for (std::size_t i = 0; i < receiver.GetFunctionCount(); ++i) functions.push_back(receiver.GetFunction(i));
    IR::CHandControl set;
    if (!IR::CLearnedFunctionParser::BuildCodeSet(functions, set)) return 0;
    CImageWriter image;
    if (!set.Write(image)) return 1;
    IR::CHandControl back;
    CommLink::CMemReader reader;
    if (!reader.Attach(image.bytes.data(), static_cast<std::uint32_t>(image.bytes.size()))) return 1;
    // A function without patterns has no IRL record, so it does not come back.
    std::size_t withPatterns = 0;
    for (const auto& [channel, function] : set) withPatterns += function.GetPatternCount() > 0;
    if (!back.Read(reader)) return withPatterns == 0 ? 0 : 1;
    return back.Functions().size() == withPatterns ? 0 : 1;
}

}  // namespace OmbusLearnFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (OmbusLearnFuzz::RunLearnInput(data, size) != 0) std::abort();
    return 0;
}
#endif
