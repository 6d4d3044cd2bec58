// Compresses a file into "compress.lzw" beside it (12-bit LZW, CLzwTable.h).
#pragma once

#include <string>

namespace CommLink {

class CLzwCompressor {
public:
    CLzwCompressor() = default;
    // Joins folder and file name (at most 255 bytes), compresses that file
    // and deletes the input; the result stays in Result().
    CLzwCompressor(const std::string& folder, const std::string& fileName);

    // 0 done; 1 the tables cannot be had; 2 the input cannot be read or the
    // output cannot be made. The output is "compress.lzw" in the input's
    // folder (the path up to its last separator).
    int Compress(const std::string& path);
    int Result() const { return m_result; }

    static constexpr const char* kOutputName = "compress.lzw";
    // The output path for an input path.
    static std::string OutputPathFor(const std::string& path);

private:
    int m_result = 0;
};

}  // namespace CommLink
