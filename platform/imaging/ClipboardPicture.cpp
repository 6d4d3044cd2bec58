/*
 * Turns a bitmap into a CF_DIB block and back by way of the BMP codec in CImagingLibrary.
 * MakeBlock encodes a BMP in memory and cuts off its file header; ReadBlock works out where the
 * pixels start, puts a new file header in front and hands the result to the decoder. Neither keeps
 * state, and both reset their output before the first step that can fail.
 */
#include "platform/imaging/ClipboardPicture.h"

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImageFormatCode.h"
#include "platform/imaging/CImagingLibrary.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;   // the old OS/2 header
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kLargestHeaderSize = 124;
constexpr std::uint32_t kBitFields = 3;

// Each byte goes through uint8_t first, since a plain char above 0x7F could be sign-extended and
// spill into the higher bytes. The caller makes sure that at + 3 lies inside the block.
std::uint32_t Read32(const std::string& block, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(block[at]))
        | static_cast<std::uint32_t>(static_cast<std::uint8_t>(block[at + 1])) << 8
        | static_cast<std::uint32_t>(static_cast<std::uint8_t>(block[at + 2])) << 16
        | static_cast<std::uint32_t>(static_cast<std::uint8_t>(block[at + 3])) << 24;
}

std::uint16_t Read16(const std::string& block, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(block[at])
                                      | static_cast<std::uint8_t>(block[at + 1]) << 8);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

namespace ClipboardPicture {

HRESULT MakeBlock(const CImageBitmap& bitmap, std::string* block)
{
    if (!block) return E_INVALIDARG;
    block->clear();
    std::vector<std::uint8_t> file;
    if (FAILED(CImagingLibrary::Encode(bitmap, EImageFileFormat::Bmp, 0, file)) || file.size() <= kFileHeaderSize)
        return E_FAIL;
    block->assign(reinterpret_cast<const char*>(file.data()) + kFileHeaderSize, file.size() - kFileHeaderSize);
    return S_OK;
}

HRESULT ReadBlock(const std::string& block, CImageBitmap* out)
{
    if (!out) return E_INVALIDARG;
    out->Reset();
    if (block.size() < kCoreHeaderSize) return E_FAIL;
    const std::uint32_t headerSize = Read32(block, 0);
    if (headerSize < kCoreHeaderSize || headerSize > kLargestHeaderSize || headerSize > block.size()) return E_FAIL;
    // Where the pixels start: after the header, the masks of a bit-field
    // picture with the short header, and the colour table.
    std::uint64_t offset = headerSize;
    if (headerSize == kCoreHeaderSize) {
        const std::uint16_t bits = Read16(block, 10);
        // Palette entries of the short header take 3 bytes: 8 bits give 3 * 256 = 768 bytes, so
        // the pixels start at 780.
        if (bits <= 8) offset += 3ull << bits;
    } else {
        // The fields read below reach up to byte 35, so a header of 13 to 39 bytes is refused
        // before they are touched.
        if (headerSize < kInfoHeaderSize) return E_FAIL;
        const std::uint16_t bits = Read16(block, 14);
        const std::uint32_t compression = Read32(block, 16);
        std::uint64_t colours = Read32(block, 32);
        // A count of zero stands for the full palette: 8 bits give 256 entries of 4 bytes, so the
        // pixels start at 40 + 1024 = 1064.
        if (colours == 0 && bits <= 8) colours = 1ull << bits;
        if (colours > 256) return E_FAIL;
        // Only the 40-byte header has its masks behind it; in the longer ones they are part of the
        // header and already counted.
        if (headerSize == kInfoHeaderSize && compression == kBitFields) offset += 12;
        offset += 4 * colours;
    }
    if (offset >= block.size()) return E_FAIL;
    // A 32-bit bit-field picture with the usual masks is plain blue, green,
    // red and a spare byte: it is read as such (other masks are refused).
    std::string plain;
    const std::string* source = &block;
    if (headerSize >= kInfoHeaderSize && Read32(block, 16) == kBitFields) {
        const std::size_t masks = kInfoHeaderSize;  // right after the first 40 header bytes
        if (Read16(block, 14) != 32 || masks + 12 > block.size() || Read32(block, masks) != 0x00FF0000u
            || Read32(block, masks + 4) != 0x0000FF00u || Read32(block, masks + 8) != 0x000000FFu)
            return E_FAIL;
        plain = block;
        // Zero in the compression field means uncompressed, so the decoder needs no masks.
        for (std::size_t i = 16; i < 20; ++i) plain[i] = '\0';
        if (headerSize == kInfoHeaderSize) {
            plain.erase(kInfoHeaderSize, 12);
            // The offset must shrink with the erased masks: without a colour table it goes from 52
            // back to 40.
            offset -= 12;
        }
        source = &plain;
    }
    std::vector<std::uint8_t> file;
    file.reserve(kFileHeaderSize + block.size());
    file.push_back('B');
    file.push_back('M');
    Put32(file, static_cast<std::uint32_t>(kFileHeaderSize + source->size()));
    Put32(file, 0);
    // Counted from the start of the file, so a 40-byte header without a table gives 54.
    Put32(file, static_cast<std::uint32_t>(kFileHeaderSize + offset));
    file.insert(file.end(), source->begin(), source->end());
    if (FAILED(CImagingLibrary::LoadMemory(file.data(), file.size(), *out))) {
        out->Reset();
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace ClipboardPicture
