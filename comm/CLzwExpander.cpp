#include "comm/CLzwExpander.h"

#include "comm/CLzwTable.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace CommLink {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Collects the string of a code in reverse order (last byte first).
void Decode(const CLzwTable& table, std::uint32_t code, std::vector<std::uint8_t>& reversed)
{
    int count = 0;
    while (code >= CLzwTable::kFirstCode) {
        if (++count > CLzwExpander::kMaxString || code >= static_cast<std::uint32_t>(CLzwTable::kSize)) return;
        if (table.prefix[code] < 0) return;  // a code never defined in a damaged input
        reversed.push_back(table.append[code]);
        code = static_cast<std::uint32_t>(table.prefix[code]);
    }
    reversed.push_back(static_cast<std::uint8_t>(code));
}

bool Write(std::FILE* out, std::uint8_t byte)
{
    if (std::fputc(byte, out) == EOF) return false;
    return byte != 13 || std::fputc(10, out) != EOF;
}
}  // namespace

int CLzwExpander::Expand(const std::string& inputPath, const std::string& outputPath)
{
    CLzwTable table;
    if (!table.Allocate()) return 1;
    FilePtr in(std::fopen(inputPath.c_str(), "rb"));
    if (!in) return 2;
    FilePtr out(std::fopen(outputPath.c_str(), "wb"));
    if (!out) return 2;

    CLzwBitReader reader(in.get());
    std::uint32_t next = CLzwTable::kFirstCode;
    std::uint32_t old = reader.Get();
    if (old == CLzwTable::kEndCode) return std::fflush(out.get()) == 0 ? 0 : 2;
    std::uint8_t character = static_cast<std::uint8_t>(old);
    bool ok = Write(out.get(), character);
    std::vector<std::uint8_t> reversed;
    for (std::uint32_t code = reader.Get(); ok && code != CLzwTable::kEndCode; code = reader.Get()) {
        reversed.clear();
        if (code >= next) {
            reversed.push_back(character);
            Decode(table, old, reversed);
        } else {
            Decode(table, code, reversed);
        }
        character = reversed.back();
        for (auto it = reversed.rbegin(); it != reversed.rend() && ok; ++it) ok = Write(out.get(), *it);
        if (next <= static_cast<std::uint32_t>(CLzwTable::kLastCode)) {
            table.prefix[next] = static_cast<std::int32_t>(old);
            table.append[next] = character;
            table.code[next] = static_cast<std::int32_t>(next);
            ++next;
        }
        old = code;
    }
    if (std::fflush(out.get()) != 0) ok = false;
    return ok ? 0 : 2;
}

}  // namespace CommLink
