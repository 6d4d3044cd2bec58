/*
 * Reads palettes in two forms, binary RIFF and line-based text, and writes only the RIFF form. In
 * memory a color is a 32-bit value with alpha in the top byte, then red, green and blue.
 * ReadPaletteFile loads the bytes and hands them to ParsePalette, which picks the parser by the
 * first four bytes; WritePaletteFile saves what MakeRiffPalette builds. File exceptions and failed
 * allocations are turned into HRESULTs, so callers need to check only the result.
 */
#include "model/panel/PaletteFile.h"

#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/CFileException.h"

#include <new>

namespace PaletteFile {

namespace {

constexpr std::size_t kRiffHeaderSize = 24;
// The written file is always 1048 bytes: a 24-byte header and 256 entries of 4 bytes. The RIFF
// size leaves out the first 8 bytes, giving 1040; the data size counts version, count and entries,
// 2 + 2 + 1024 = 1028.
constexpr std::uint32_t kRiffRestSize = 1040;
constexpr std::uint32_t kDataChunkSize = 1028;
constexpr std::uint16_t kPaletteVersion = 0x0300;

void PutU32(std::string& out, std::uint32_t v)
{
    // Lowest byte first, whatever the host's byte order: 1040 (0x410) becomes 10 04 00 00 in hex.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutU16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::uint32_t U32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    // The cast to unsigned char stops bytes from 0x80 up from being sign-extended into the higher
    // bits. There is no bounds check, so callers must ensure that at + 3 lies inside the string.
    for (int n = 3; n >= 0; --n) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(n)]);
    return v;
}

std::uint32_t U16At(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// Header and chunk sizes must agree with the file: the RIFF size covers the
// rest of the file, the data chunk lies inside it and holds the entries it
// counts.
HRESULT ParseRiff(const std::string& bytes, std::vector<std::uint32_t>* colors)
{
    if (bytes.size() < kRiffHeaderSize) return kInvalidFile;
    if (bytes.compare(8, 4, "PAL ") != 0 || bytes.compare(12, 4, "data") != 0) return kInvalidFile;
    if (U32At(bytes, 4) != bytes.size() - 8) return kInvalidFile;
    const std::uint32_t dataSize = U32At(bytes, 16);
    // The header test above keeps this subtraction from wrapping below zero. The data begins at
    // offset 20, and its first 4 bytes are the version and the count.
    if (dataSize < 4 || dataSize > bytes.size() - 20) return kInvalidFile;
    const std::uint32_t count = U16At(bytes, 22);
    // Limiting count to kMaxEntries and then fitting it into dataSize keeps each entry read below
    // inside the file. A chunk may be larger than its entries need; the rest is ignored.
    if (count > static_cast<std::uint32_t>(kMaxEntries) || 4 + 4 * count > dataSize) return kInvalidFile;
    colors->clear();
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::size_t at = kRiffHeaderSize + 4 * n;
        const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])); };
        // The fourth byte is stored as inverted alpha: the bytes 10 20 30 00 (hex) give
        // 0xFF102030, fully opaque. MakeRiffPalette applies the same inversion, so a color
        // survives writing and reading.
        const std::uint32_t alpha = 255 - byte(3);
        colors->push_back(alpha << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
    }
    return S_OK;
}

// The lines of a text, each ended by CR LF (a last line may lack it).
bool SplitLines(const std::string& bytes, std::vector<std::string>* lines)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxTextLine) return false;
        lines->push_back(std::move(line));
        // Steps past the line feed. A file that ends in one therefore gives no extra empty line,
        // while an empty line in the middle is kept and counts.
        at = end + 1;
    }
    return true;
}

// A decimal number of at most three digits from 0 to 255 (four for the
// count), followed by a blank or the end; pos moves past it.
bool ReadNumber(const std::string& line, std::size_t* pos, std::int32_t maxValue, std::int32_t* out)
{
    std::size_t at = *pos;
    std::int32_t value = 0;
    std::size_t digits = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        value = value * 10 + (line[at] - '0');
        if (++digits > 5 || value > 99999) return false;
        ++at;
    }
    // On failure neither pos nor out changes. What follows the digits is left to the caller to
    // check.
    if (digits == 0 || value > maxValue) return false;
    *out = value;
    *pos = at;
    return true;
}

HRESULT ParseText(const std::string& bytes, std::vector<std::uint32_t>* colors)
{
    std::vector<std::string> lines;
    if (!SplitLines(bytes, &lines) || lines.size() < 3) return kInvalidFile;
    std::size_t pos = 0;
    std::int32_t count = 0;
    // The count: a plain non-negative number; more than 256 entries are
    // bounded to 256, and to the lines the file has.
    if (!ReadNumber(lines[2], &pos, 99999, &count) || pos != lines[2].size()) return kInvalidFile;
    // A count of 300 in a file with 10 color lines becomes 256, then 10. Lines beyond the count
    // are not looked at.
    if (count > kMaxEntries) count = kMaxEntries;
    const std::size_t present = lines.size() - 3;
    if (static_cast<std::size_t>(count) > present) count = static_cast<std::int32_t>(present);
    colors->clear();
    for (std::int32_t n = 0; n < count; ++n) {
        const std::string& line = lines[3 + static_cast<std::size_t>(n)];
        std::int32_t rgb[3] = {0, 0, 0};
        pos = 0;
        for (int k = 0; k < 3; ++k) {
            // Exactly one blank separates the numbers, and the check after the loop refuses
            // anything behind the third: "255 128 0" gives 0xFFFF8000. A bad line fails the whole
            // parse with earlier colors already stored, so the result is usable only on S_OK.
            if (k > 0 && (pos >= line.size() || line[pos++] != ' ')) return kInvalidFile;
            if (!ReadNumber(line, &pos, 255, &rgb[k])) return kInvalidFile;
        }
        if (pos != line.size()) return kInvalidFile;
        colors->push_back(0xFF000000u | static_cast<std::uint32_t>(rgb[0]) << 16 |
                          static_cast<std::uint32_t>(rgb[1]) << 8 | static_cast<std::uint32_t>(rgb[2]));
    }
    return S_OK;
}

}  // namespace

HRESULT ResultOfCause(int cause)
{
    switch (cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath: return kFileNotFound;
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation: return E_ACCESSDENIED;
    case CFileException::invalidFile: return kInvalidFile;
    case CFileException::diskFull: return kDiskFull;
    default: return E_FAIL;
    }
}

std::string MakeRiffPalette(const std::vector<std::uint32_t>& colors)
{
    std::string out;
    out.reserve(kRiffFileSize);
    out += "RIFF";
    PutU32(out, kRiffRestSize);
    out += "PAL data";
    PutU32(out, kDataChunkSize);
    PutU16(out, kPaletteVersion);
    PutU16(out, static_cast<std::uint16_t>(kMaxEntries));
    for (std::int32_t n = 0; n < kMaxEntries; ++n) {
        // Missing colors are written as 0 and those past 256 are dropped, so the entry count in
        // the header always holds.
        const std::uint32_t c = static_cast<std::size_t>(n) < colors.size() ? colors[static_cast<std::size_t>(n)] : 0;
        out.push_back(static_cast<char>((c >> 16) & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(255 - (c >> 24)));
    }
    return out;
}

HRESULT ParsePalette(const std::string& bytes, std::vector<std::uint32_t>* colors)
{
    if (!colors) return E_INVALIDARG;
    if (bytes.size() > kMaxFileSize) return kInvalidFile;
    try {
        // Input shorter than four bytes simply compares unequal and goes to ParseText, which
        // refuses it for having fewer than three lines.
        if (bytes.compare(0, 4, "RIFF") == 0) return ParseRiff(bytes, colors);
        return ParseText(bytes, colors);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ReadPaletteFile(const std::string& path, std::vector<std::uint32_t>* colors)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) return ResultOfCause(error.m_cause);
    try {
        const std::uint64_t length = file.GetLength();
        // Tested before the buffer is allocated, so an oversized file costs no memory.
        if (length > kMaxFileSize) {
            file.Abort();
            return kInvalidFile;
        }
        std::string bytes(static_cast<std::size_t>(length), '\0');
        const std::size_t got = bytes.empty() ? 0 : file.Read(bytes.data(), bytes.size());
        // A read may return less than the length reported earlier; the parser must see only the
        // bytes that arrived.
        bytes.resize(got);
        file.Close();
        return ParsePalette(bytes, colors);
    } catch (const CFileException& e) {
        file.Abort();
        return ResultOfCause(e.m_cause);
    } catch (const std::bad_alloc&) {
        file.Abort();
        return E_OUTOFMEMORY;
    }
}

HRESULT WritePaletteFile(const std::string& path, const std::vector<std::uint32_t>& colors)
{
    if (path.empty()) return E_INVALIDARG;
    try {
        const std::string bytes = MakeRiffPalette(colors);
        CAtomicFile file;
        CFileException error;
        if (!file.Open(path, &error)) return ResultOfCause(error.m_cause);
        file.File().Write(bytes.data(), bytes.size());
        // Reached only when the whole palette has been written, since a throwing Write skips it.
        file.Commit();
        return S_OK;
    } catch (const CFileException& e) {
        return ResultOfCause(e.m_cause);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace PaletteFile
