#include "comm/CLzwCompressor.h"

#include "comm/CLzwTable.h"

#include <cstdio>
#include <memory>

namespace CommLink {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

std::string CLzwCompressor::OutputPathFor(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + kOutputName;
}

CLzwCompressor::CLzwCompressor(const std::string& folder, const std::string& fileName)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += fileName;
    if (path.size() > 255) {
        m_result = 2;
        return;
    }
    m_result = Compress(path);
    std::remove(path.c_str());
}

int CLzwCompressor::Compress(const std::string& path)
{
    CLzwTable table;
    if (!table.Allocate()) return 1;
    FilePtr in(std::fopen(path.c_str(), "rb"));
    if (!in) return 2;
    FilePtr out(std::fopen(OutputPathFor(path).c_str(), "wb"));
    if (!out) return 2;

    CLzwBitWriter writer(out.get());
    int next = CLzwTable::kFirstCode;
    int current = std::fgetc(in.get());
    bool ok = true;
    if (current != EOF) {
        for (int c = std::fgetc(in.get()); c != EOF && ok; c = std::fgetc(in.get())) {
            int index = (c << 4) ^ current;
            const int step = index == 0 ? 1 : CLzwTable::kSize - index;
            while (table.code[index] != -1 && (table.prefix[index] != current || table.append[index] != c)) {
                index -= step;
                if (index < 0) index += CLzwTable::kSize;
            }
            if (table.code[index] != -1) {
                current = table.code[index];
                continue;
            }
            if (next <= CLzwTable::kLastCode) {
                table.code[index] = next++;
                table.prefix[index] = current;
                table.append[index] = static_cast<std::uint8_t>(c);
            }
            ok = writer.Put(static_cast<std::uint32_t>(current));
            current = c;
        }
        // An empty input holds no string: only the end code follows.
        ok = ok && writer.Put(static_cast<std::uint32_t>(current));
    }
    ok = ok && writer.Put(CLzwTable::kEndCode) && writer.Put(0);
    if (std::fflush(out.get()) != 0) ok = false;
    return ok ? 0 : 2;
}

}  // namespace CommLink
