// Fuzz target for the drag-item block: the input is unpacked into a list
// that already holds one target. A block is either taken whole (its size
// matches its count, and packing the list again gives back the same fields)
// or refused without any change. The entry returns nonzero when either rule
// breaks.
//
// DragItemFuzz::RunInput is also driven by the view-controller tests over
// mutated blocks, without libFuzzer; LLVMFuzzerTestOneInput exists only in
// the libFuzzer build.
#include "ui/viewctl/CDragItemInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace DragItemFuzz {

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    CDragItemInfo info;
    CTargID first(3, 4, 5);
    info.targets.push_back(first);
    info.kind = 77;
    const std::int32_t result = info.Unpack(data, size);
    if (result != 1) {
        // Refused: nothing changed.
        if (result != 0 || info.targets.size() != 1 || info.kind != 77) return 1;
        return 0;
    }
    if (info.targets.empty() || !first.IsSameAs(info.targets.front())) return 1;
    if (size != CDragItemInfo::kHeaderBytes + CDragItemInfo::kRecordBytes * (info.targets.size() - 1)) return 1;
    // The appended records read back as written, reserved words aside.
    info.targets.pop_front();
    std::size_t length = 0;
    auto block = info.Pack(&length);
    if (!block || length != size) return 1;
    if (std::memcmp(block.get() + 4, data + 4, 4) != 0) return 1;
    for (std::size_t i = 0; i < info.targets.size(); ++i) {
        const std::size_t at = CDragItemInfo::kHeaderBytes + CDragItemInfo::kRecordBytes * i + 4;
        if (std::memcmp(block.get() + at, data + at, CDragItemInfo::kRecordBytes - 4) != 0) return 1;
    }
    return 0;
}

}  // namespace DragItemFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (DragItemFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif
