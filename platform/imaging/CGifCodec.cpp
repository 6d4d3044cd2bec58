#include "platform/imaging/CGifCodec.h"

#include "platform/imaging/ImagingResultCodes.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (length <= 0)
        return 0;
    const std::size_t left = reader->size - reader->position;
    const std::size_t n = std::min(left, static_cast<std::size_t>(length));
    std::memcpy(buffer, reader->data + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

class GifFile {
public:
    GifFile(const std::uint8_t* data, std::size_t size) : m_reader{data, size, 0}
    {
        int error = 0;
        m_gif = DGifOpen(&m_reader, ReadFromMemory, &error);
    }
    ~GifFile()
    {
        if (m_gif) {
            int error = 0;
            DGifCloseFile(m_gif, &error);
        }
    }
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;
    GifFileType* get() const { return m_gif; }
    // True when every byte of the file has been read.
    bool AtEnd() const { return m_reader.position >= m_reader.size; }

private:
    MemoryReader m_reader;
    GifFileType* m_gif = nullptr;
};

bool SizeAcceptable(int width, int height)
{
    return width >= 1 && height >= 1 && width <= CImageBitmap::kMaxSide && height <= CImageBitmap::kMaxSide
        && static_cast<std::int64_t>(width) * height <= CImageBitmap::kMaxPixels;
}

// The part of a frame's area that lies on the screen.
std::uint64_t ClippedArea(const GifImageDesc& desc, int screenWidth, int screenHeight)
{
    const std::int64_t width = std::min<std::int64_t>(desc.Width, std::int64_t{screenWidth} - desc.Left);
    const std::int64_t height = std::min<std::int64_t>(desc.Height, std::int64_t{screenHeight} - desc.Top);
    return width > 0 && height > 0 ? static_cast<std::uint64_t>(width * height) : 0;
}

// Reads the data of the frame whose descriptor was just read into lines
// (interlaced frames pass by the same number of lines): false when the data
// cannot fill the frame (giflib reports the frame short or damaged).
bool ReadFrame(GifFileType* gif, GifPixelType* pixels, bool everyLine)
{
    const GifImageDesc& desc = gif->Image;
    for (int y = 0; y < desc.Height; ++y) {
        GifPixelType* line = pixels + (everyLine ? static_cast<std::size_t>(y) * desc.Width : 0);
        if (DGifGetLine(gif, line, desc.Width) == GIF_ERROR)
            return false;
    }
    return true;
}

// LZW codes are at most 12 bits and a code of w bits stands for at most
// 2^w pixels, so one byte of frame data yields at most 8 * 4096 / 12 pixels.
constexpr std::uint64_t kLzwMaxPixelsPerByte = 8 * 4096 / 12 + 1;
constexpr std::uint64_t kLzwSlackPixels = 4096;  // the last, partly stored code

// Screen area beyond what the frames cover is transparent and costs no
// data; a screen larger than this and than four times the frames' area is
// taken as a damaged header, not as a picture of mostly nothing.
constexpr std::uint64_t kFreeScreenPixels = 1024 * 1024;
constexpr std::uint64_t kScreenPerFramePixels = 4;

bool DataCanFill(std::uint64_t pixels, std::uint64_t dataBytes)
{
    return pixels <= dataBytes * kLzwMaxPixelsPerByte + kLzwSlackPixels;
}

// The bytes of compressed data of the file's first frame, read without
// decoding it (on a reader of its own); 0 when there is none to be found.
std::uint64_t FirstFrameDataBytes(const std::uint8_t* data, std::size_t size)
{
    GifFile file(data, size);
    GifFileType* gif = file.get();
    if (gif == nullptr)
        return 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
            return 0;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return 0;
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return 0;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return 0;
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
            return 0;
        std::uint64_t bytes = 0;
        while (block != nullptr) {
            bytes += block[0];
            if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                break;
        }
        return bytes;
    }
}

// Walks the records after the first frame up to the trailer: every further
// frame must be whole, though only the first is shown. A file that ends
// cleanly after a frame, without the trailer, is taken as ended there. The
// area of the frames met (each clipped to the screen) is added to *covered.
HRESULT CheckRemainingFrames(GifFileType* gif, const GifFile& file, std::uint64_t* covered)
{
    std::vector<GifPixelType> line;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return file.AtEnd() ? S_OK : E_IMG_CORRUPT;
        if (type == TERMINATE_RECORD_TYPE)
            return S_OK;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return E_IMG_CORRUPT;
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return E_IMG_CORRUPT;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return E_IMG_CORRUPT;
        const GifImageDesc& desc = gif->Image;
        if (!SizeAcceptable(desc.Width, desc.Height) || desc.Left < 0 || desc.Top < 0)
            return E_IMG_CORRUPT;
        line.resize(static_cast<std::size_t>(desc.Width));
        if (!ReadFrame(gif, line.data(), false))
            return E_IMG_CORRUPT;
        *covered += ClippedArea(desc, gif->SWidth, gif->SHeight);
    }
}

}  // namespace

bool CGifCodec::HasSignature(const std::uint8_t* data, std::size_t size) noexcept
{
    return data != nullptr && size >= 6
        && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

HRESULT CGifCodec::ReadHeader(const std::uint8_t* data, std::size_t size, CImageFileInfo& info)
{
    if (!HasSignature(data, size))
        return E_IMG_UNSUPPORTED_FORMAT;
    GifFile file(data, size);
    GifFileType* gif = file.get();
    if (gif == nullptr || gif->SWidth < 1 || gif->SHeight < 1)
        return E_IMG_CORRUPT;
    info.format = EImageFileFormat::Gif;
    info.width = gif->SWidth;
    info.height = gif->SHeight;
    info.bitsPerPixel = gif->SColorMap ? gif->SColorMap->BitsPerPixel : 8;
    return S_OK;
}

HRESULT CGifCodec::Decode(const std::uint8_t* data, std::size_t size, CImageBitmap& out)
{
    out.Reset();
    if (!HasSignature(data, size))
        return E_IMG_UNSUPPORTED_FORMAT;
    GifFile file(data, size);
    GifFileType* gif = file.get();
    if (gif == nullptr || gif->SWidth < 1 || gif->SHeight < 1)
        return E_IMG_CORRUPT;
    if (!SizeAcceptable(gif->SWidth, gif->SHeight))
        return E_IMG_TOO_LARGE;

    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return E_IMG_CORRUPT;
        if (type == TERMINATE_RECORD_TYPE)
            return E_IMG_CORRUPT;  // no picture at all
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return E_IMG_CORRUPT;
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                transparent = (block[1] & 0x01) ? block[4] : NO_TRANSPARENT_COLOR;
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return E_IMG_CORRUPT;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;

        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return E_IMG_CORRUPT;
        const GifImageDesc& desc = gif->Image;
        if (!SizeAcceptable(desc.Width, desc.Height) || desc.Left < 0 || desc.Top < 0)
            return E_IMG_CORRUPT;
        const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (colours == nullptr || colours->ColorCount < 1 || colours->Colors == nullptr)
            return E_IMG_CORRUPT;
        // The frame's pixels are made only when its data can fill them.
        const std::uint64_t framePixels = static_cast<std::uint64_t>(desc.Width) * static_cast<std::uint64_t>(desc.Height);
        if (!DataCanFill(framePixels, FirstFrameDataBytes(data, size)))
            return E_IMG_CORRUPT;

        std::vector<GifPixelType> indices;
        try {
            indices.resize(static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (desc.Interlace) {
            static const int kStart[4] = {0, 4, 2, 1};
            static const int kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
                    if (DGifGetLine(gif, &indices[static_cast<std::size_t>(y) * desc.Width], desc.Width)
                        == GIF_ERROR)
                        return E_IMG_CORRUPT;
                }
            }
        } else if (!ReadFrame(gif, indices.data(), true)) {
            return E_IMG_CORRUPT;
        }
        // The frame's place and colours are kept before the next records
        // overwrite the descriptor.
        const int left = desc.Left, top = desc.Top, width = desc.Width, height = desc.Height;
        std::vector<GifColorType> palette(colours->Colors, colours->Colors + colours->ColorCount);
        std::uint64_t covered = ClippedArea(desc, gif->SWidth, gif->SHeight);
        const HRESULT rest = CheckRemainingFrames(gif, file, &covered);
        if (FAILED(rest))
            return rest;
        const std::uint64_t screenPixels = static_cast<std::uint64_t>(gif->SWidth) * static_cast<std::uint64_t>(gif->SHeight);
        if (screenPixels > kFreeScreenPixels && screenPixels > kScreenPerFramePixels * covered)
            return E_IMG_CORRUPT;

        const bool coversScreen = left == 0 && top == 0 && width >= gif->SWidth && height >= gif->SHeight;
        const bool withAlpha = transparent != NO_TRANSPARENT_COLOR || !coversScreen;
        const int bytes = withAlpha ? 4 : 3;
        const HRESULT created = out.Create(gif->SWidth, gif->SHeight, withAlpha ? 32 : 24);
        if (FAILED(created))
            return created;
        for (int y = 0; y < height; ++y) {
            const int screenY = top + y;
            if (screenY >= gif->SHeight)
                break;
            std::uint8_t* row = out.Row(screenY);
            for (int x = 0; x < width; ++x) {
                const int screenX = left + x;
                if (screenX >= gif->SWidth)
                    break;
                int index = indices[static_cast<std::size_t>(y) * width + x];
                std::uint8_t* pixel = row + static_cast<std::size_t>(screenX) * bytes;
                if (index == transparent)
                    continue;  // stays (0, 0, 0) with alpha 0
                if (index >= static_cast<int>(palette.size()))
                    index = 0;
                const GifColorType& c = palette[static_cast<std::size_t>(index)];
                pixel[0] = c.Blue;
                pixel[1] = c.Green;
                pixel[2] = c.Red;
                if (withAlpha)
                    pixel[3] = 255;
            }
        }
        return S_OK;
    }
}
