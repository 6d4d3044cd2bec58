// Fuzz entries of the IR code: the UFF reader with the UFF-to-IRL converter,
// the IRL reader, and the pattern decompressor. Each entry returns nonzero
// when what it accepted does not hold together: an IRL image a conversion
// gave that does not read back, a code set that does not write the bytes it
// was read from, a decompressed pattern that does not compress back to it.
//
// The IR tests drive these entries over the generated seeds and mutations
// of them, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer builds, one target per entry (RVL_IR_FUZZ_ENTRY chooses).
#include "comm/CMemReader.h"
#include "comm/CWriter.h"
#include "ir/CHandControl.h"
#include "ir/CIRPattern.h"
#include "ir/CUffDataHandler.h"
#include "ir/CUffReader.h"
#include "ir/CUffToIrlConverter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace IRFuzz {

class CVectorWriter : public CommLink::CWriter {
public:
    explicit CVectorWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    bool Write(const void* data, std::uint32_t size, std::uint32_t* written) override
    {
        const auto* in = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), in, in + size);
        if (written) *written = size;
        return true;
    }

private:
    std::vector<std::uint8_t>& m_out;
};

inline bool WriteImage(const IR::CHandControl& set, std::vector<std::uint8_t>& out)
{
    out.clear();
    CVectorWriter w(out);
    return set.Write(w);
}

inline int RunUffInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    int bad = 0;
    for (int mode : {0, 1}) {
        IR::CUffToIrlConverter converter;
        std::vector<std::uint8_t> irl;
        if (converter.ConvertMemory(data, static_cast<std::uint32_t>(size), irl, mode)) {
            CommLink::CMemReader r;
            IR::CHandControl back;
            if (!r.Attach(irl.data(), static_cast<std::uint32_t>(irl.size())) || !back.Read(r)) bad = 1;
        }
        for (bool wide : {true, false}) {
            UFFTools::CUffDataHandler handler(wide);
            UFFTools::CUffReader reader;
            if (!reader.OpenMemory(data, static_cast<std::uint32_t>(size))) continue;
            reader.SetDataHandler(&handler);
            reader.SetByteOrder(mode);
            reader.Parse();
        }
    }
    return bad;
}

inline int RunIrlInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    CommLink::CMemReader r;
    if (!r.Attach(data, static_cast<std::uint32_t>(size))) return 0;
    IR::CHandControl set;
    if (!set.Read(r)) return 0;
    std::uint32_t irSize = 0;
    set.GetIRDataSize(true, irSize);
    // What was read writes and reads back to the same bytes.
    std::vector<std::uint8_t> once, twice;
    if (!WriteImage(set, once)) return 0;  // e.g. a description past 65,535 bytes cannot be
    CommLink::CMemReader again;
    IR::CHandControl back;
    if (!again.Attach(once.data(), static_cast<std::uint32_t>(once.size())) || !back.Read(again)) return 1;
    if (!WriteImage(back, twice) || twice != once) return 1;
    return 0;
}

inline int RunPatternInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::uint8_t flags = data[0];
    const std::size_t k = data[1];
    if (size < 2 + 2 * k) return 0;
    std::vector<std::uint16_t> table;
    for (std::size_t i = 0; i < k; ++i)
        table.push_back(static_cast<std::uint16_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8)));
    const std::vector<std::uint8_t> indices(data + 2 + 2 * k, data + size);
    IR::CIRPattern pattern;
    if (!pattern.Decompress(table, flags, indices)) return 0;
    const std::size_t expected = 2 * indices.size() - (flags == 0x81 ? 1 : 0);
    if (pattern.GetTimeCount() != expected) return 1;
    // At most 16 table entries can be named, so the times compress, and the
    // stream decompresses to the same times.
    std::vector<std::uint8_t> stream;
    std::uint8_t outFlags = 0;
    if (!pattern.Compress(stream, &outFlags)) return 1;
    const std::size_t unique = stream[0];
    std::vector<std::uint16_t> outTable;
    for (std::size_t i = 0; i < unique; ++i)
        outTable.push_back(static_cast<std::uint16_t>(stream[1 + 2 * i] << 8 | stream[2 + 2 * i]));
    IR::CIRPattern back;
    if (!back.Decompress(outTable, outFlags, std::vector<std::uint8_t>(stream.begin() + 1 + 2 * unique, stream.end())))
        return 1;
    return back.Times() == pattern.Times() ? 0 : 1;
}

}  // namespace IRFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (RVL_IR_FUZZ_ENTRY(data, size) != 0) std::abort();
    return 0;
}
#endif
