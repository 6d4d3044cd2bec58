/*
 * Loads, inspects, converts, scales and saves pictures by tying the format codecs to file access
 * and the resampler. Loading reads the whole file into memory, picks a codec by the leading bytes
 * rather than the file name, and decodes from that buffer; saving encodes into memory first and
 * only then goes to the disk. Operations that change a bitmap build the result in a second one and
 * move it over on success, so a failure leaves the caller's picture intact. The one state shared
 * between calls is the library check, which runs once.
 */
#include "platform/imaging/CImagingLibrary.h"

#include "platform/file/CAtomicFile.h"
#include "platform/imaging/CBmpCodec.h"
#include "platform/imaging/CGifCodec.h"
#include "platform/imaging/CImageResampler.h"
#include "platform/imaging/CJpegCodec.h"
#include "platform/imaging/CPngCodec.h"
#include "platform/imaging/ImagingResultCodes.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Errors without a code of their own become E_FAIL. WriteFileReplacing relies on that to tell a
// general failure from a specific one.
HRESULT FromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return E_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return E_ACCESSDENIED;
    case ENOSPC:
        return E_DISK_FULL;
    default:
        return E_FAIL;
    }
}

// Reads a whole regular file, refusing anything larger than the limit.
HRESULT ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& data, struct stat* status)
{
    data.clear();
    // A path with a zero byte inside would be cut there by c_str(), and a different file would be
    // opened.
    if (path.empty() || path.find('\0') != std::string::npos)
        return E_INVALIDARG;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FromErrno(errno);
    struct stat st;
    // Asked of the open descriptor, not the path, so the status belongs to the file being read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        return FromErrno(error);
    }
    // A directory can be opened for reading too; it is reported as not found.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return E_FILE_NOT_FOUND;
    }
    // Tested before the buffer is sized, so an oversized file costs no memory.
    if (st.st_size > CImagingLibrary::kMaxFileSize) {
        ::close(fd);
        return E_IMG_TOO_LARGE;
    }
    try {
        data.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return E_OUTOFMEMORY;
    }
    std::size_t done = 0;
    while (done < data.size()) {
        // One read may deliver less than was asked for, so done serves as the offset for the next
        // one. A read interrupted by a signal is simply repeated.
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(done);
    if (status)
        *status = st;
    return S_OK;
}

// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255. Pure red gives
// 76745 / 1000 = 76.
std::uint8_t Luminance(std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    return static_cast<std::uint8_t>((r * 299u + g * 587u + b * 114u + 500u) / 1000u);
}

HRESULT WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& data)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return E_INVALIDARG;
    // Written beside the target, flushed and renamed over it: a failed write
    // leaves the previous file as it was.
    CAtomicFile file;
    CFileException error;
    if (!file.Open(path, &error, 0644))
        return FromErrno(error.ErrnoValue());
    try {
        file.File().Write(data.data(), data.size());
        file.Commit();
    } catch (const CFileException& e) {
        const HRESULT hr = FromErrno(e.ErrnoValue());
        // Specific causes such as a full disk are passed on; only the general failure is renamed.
        return hr == E_FAIL ? E_IMG_WRITE_FAILED : hr;
    }
    return S_OK;
}

}  // namespace

HRESULT CImagingLibrary::LoadLibraries(std::uint32_t)
{
    static std::once_flag once;
    static HRESULT result = S_OK;
    // Threads that arrive during the first call wait for it, and later calls return the stored
    // result.
    std::call_once(once, [] {
        // The PNG library in use must be the 1.6 series the program was built with.
        const png_uint_32 version = png_access_version_number();
        // Dividing by 100 drops the last part of the version number: 10600 to 10699 all give 106
        // and count as the same series.
        result = (version / 100 == PNG_LIBPNG_VER / 100) ? S_OK : E_FAIL;
    });
    return result;
}

// The first test that matches wins, so the order of the tests matters for data that more than one
// would accept.
EImageFileFormat CImagingLibrary::DetectFormat(const std::uint8_t* data, std::size_t size) noexcept
{
    if (CPngCodec::HasSignature(data, size))
        return EImageFileFormat::Png;
    if (CJpegCodec::HasSignature(data, size))
        return EImageFileFormat::Jpeg;
    if (CGifCodec::HasSignature(data, size))
        return EImageFileFormat::Gif;
    if (CBmpCodec::HasSignature(data, size))
        return EImageFileFormat::Bmp;
    return EImageFileFormat::Unknown;
}

HRESULT CImagingLibrary::LoadMemory(const std::uint8_t* data, std::size_t size, CImageBitmap& out)
{
    // Emptied before anything is checked, so an early refusal does not leave the previous picture
    // in out.
    out.Reset();
    if (data == nullptr || size == 0)
        return E_IMG_UNSUPPORTED_FORMAT;
    switch (DetectFormat(data, size)) {
    case EImageFileFormat::Png:
        return CPngCodec::Decode(data, size, out);
    case EImageFileFormat::Jpeg:
        return CJpegCodec::Decode(data, size, out);
    case EImageFileFormat::Gif:
        return CGifCodec::Decode(data, size, out);
    case EImageFileFormat::Bmp:
        return CBmpCodec::Decode(data, size, out);
    default:
        return E_IMG_UNSUPPORTED_FORMAT;
    }
}

HRESULT CImagingLibrary::LoadFile(const std::string& path, CImageBitmap& out)
{
    out.Reset();
    std::vector<std::uint8_t> data;
    const HRESULT hr = ReadWholeFile(path, data, nullptr);
    if (FAILED(hr))
        return hr;
    // An empty file arrives here with size 0 and is reported as an unsupported format.
    return LoadMemory(data.data(), data.size(), out);
}

HRESULT CImagingLibrary::GetFileInfo(const std::string& path, CImageFileInfo& info)
{
    info.Clear();
    std::vector<std::uint8_t> data;
    struct stat st;
    HRESULT hr = ReadWholeFile(path, data, &st);
    if (FAILED(hr))
        return hr;
    // The codec fills a local object, so info stays cleared when the header cannot be read.
    CImageFileInfo header;
    switch (DetectFormat(data.data(), data.size())) {
    case EImageFileFormat::Png:
        hr = CPngCodec::ReadHeader(data.data(), data.size(), header);
        break;
    case EImageFileFormat::Jpeg:
        hr = CJpegCodec::ReadHeader(data.data(), data.size(), header);
        break;
    case EImageFileFormat::Gif:
        hr = CGifCodec::ReadHeader(data.data(), data.size(), header);
        break;
    case EImageFileFormat::Bmp:
        hr = CBmpCodec::ReadHeader(data.data(), data.size(), header);
        break;
    default:
        hr = E_IMG_UNSUPPORTED_FORMAT;
        break;
    }
    if (FAILED(hr))
        return hr;
    info = header;
    // Set after the copy, which would otherwise overwrite them with the header's values.
    info.fileSize = static_cast<std::int64_t>(st.st_size);
    info.modifiedTime = static_cast<std::int64_t>(st.st_mtime);
    return S_OK;
}

// Returns 1 when a plane was made and 0 when the picture is not 32 bits deep. Both count as
// success for FAILED, so callers must compare the value itself. The two arguments must be
// different objects, as alpha is emptied before bitmap is read.
HRESULT CImagingLibrary::SplitAlpha(const CImageBitmap& bitmap, CImageBitmap& alpha)
{
    alpha.Reset();
    if (bitmap.IsEmpty())
        return E_INVALIDARG;
    if (bitmap.BitsPerPixel() != 32)
        return 0;
    const HRESULT hr = alpha.Create(bitmap.Width(), bitmap.Height(), 8);
    if (FAILED(hr))
        return hr;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* in = bitmap.Row(y);
        std::uint8_t* out = alpha.Row(y);
        for (std::int32_t x = 0; x < bitmap.Width(); ++x)
            out[x] = in[4 * x + 3];
    }
    return 1;
}

// Alpha is dropped, not blended: a transparent pixel shows whatever colour is stored under it.
HRESULT CImagingLibrary::ConvertTo24(CImageBitmap& bitmap)
{
    if (bitmap.IsEmpty())
        return E_INVALIDARG;
    const std::int32_t depth = bitmap.BitsPerPixel();
    if (depth == 24)
        return S_OK;
    CImageBitmap converted;
    const HRESULT hr = converted.Create(bitmap.Width(), bitmap.Height(), 24);
    if (FAILED(hr))
        return hr;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* in = bitmap.Row(y);
        std::uint8_t* out = converted.Row(y);
        for (std::int32_t x = 0; x < bitmap.Width(); ++x, out += 3) {
            switch (depth) {
            case 32:
                out[0] = in[4 * x];
                out[1] = in[4 * x + 1];
                out[2] = in[4 * x + 2];
                break;
            case 8:
                out[0] = out[1] = out[2] = in[x];
                break;
            default:
                // Only depth 1 is left here, as Create admits no other. Pixel 10 is in byte 1
                // under the mask 0x80 >> 2 = 0x20.
                out[0] = out[1] = out[2] = (in[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                break;
            }
        }
    }
    bitmap = std::move(converted);
    return S_OK;
}

// A plain threshold without dithering: levels from 128 up become white, the rest black. Alpha has
// no influence.
HRESULT CImagingLibrary::ConvertTo1Bit(CImageBitmap& bitmap)
{
    if (bitmap.IsEmpty())
        return E_INVALIDARG;
    const std::int32_t depth = bitmap.BitsPerPixel();
    if (depth == 1)
        return S_OK;
    CImageBitmap converted;
    const HRESULT hr = converted.Create(bitmap.Width(), bitmap.Height(), 1);
    if (FAILED(hr))
        return hr;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* in = bitmap.Row(y);
        std::uint8_t* out = converted.Row(y);
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
            std::uint8_t level = 0;
            if (depth == 8)
                level = in[x];
            else {
                // 3 or 4 bytes per pixel; colour comes first in both layouts, so one expression
                // serves both.
                const std::uint8_t* p = in + static_cast<std::size_t>(x) * (depth / 8);
                level = Luminance(p[0], p[1], p[2]);
            }
            // Create zeroed the rows, so black needs no write and only white bits are set.
            if (level >= 128)
                out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
    }
    bitmap = std::move(converted);
    return S_OK;
}

HRESULT CImagingLibrary::GetRow(const CImageBitmap& bitmap, std::int32_t y, std::uint8_t* buffer,
                                std::size_t size)
{
    const std::uint8_t* row = bitmap.Row(y);
    if (row == nullptr || buffer == nullptr)
        return E_INVALIDARG;
    // A short buffer gets the start of the row and still S_OK; in a longer one the bytes past the
    // row, padding included, are left untouched.
    const std::size_t n = size < static_cast<std::size_t>(bitmap.BytesPerLine())
        ? size
        : static_cast<std::size_t>(bitmap.BytesPerLine());
    std::memcpy(buffer, row, n);
    return S_OK;
}

HRESULT CImagingLibrary::Resize(CImageBitmap& bitmap, std::int32_t width, std::int32_t height)
{
    // 1-bit pictures are refused even at an unchanged size, because the resampler works on whole
    // bytes. They have to be converted to 24 bits first.
    if (bitmap.IsEmpty() || width < 1 || height < 1 || bitmap.BitsPerPixel() == 1)
        return E_INVALIDARG;
    if (width == bitmap.Width() && height == bitmap.Height())
        return S_OK;
    CImageBitmap resized;
    HRESULT hr = resized.Create(width, height, bitmap.BitsPerPixel());
    if (FAILED(hr))
        return hr;
    const std::size_t inStride = static_cast<std::size_t>(bitmap.BytesPerLine());
    const std::size_t outStride = static_cast<std::size_t>(resized.BytesPerLine());
    switch (bitmap.BitsPerPixel()) {
    case 32:
        hr = CImageResampler::ResampleWithAlpha(bitmap.Row(0), bitmap.Width(), bitmap.Height(), inStride,
                                                resized.Row(0), width, height, outStride);
        break;
    case 24:
        hr = CImageResampler::ResampleColour(bitmap.Row(0), bitmap.Width(), bitmap.Height(), inStride,
                                             resized.Row(0), width, height, outStride);
        break;
    // With depth 1 refused above, this is the 8-bit case.
    default:
        hr = CImageResampler::ResamplePlane(bitmap.Row(0), bitmap.Width(), bitmap.Height(), inStride,
                                            resized.Row(0), width, height, outStride);
        break;
    }
    if (FAILED(hr))
        return hr;
    bitmap = std::move(resized);
    return S_OK;
}

// Higher factors mean lower quality. The 126 is half of 253 and rounds the step: a factor of 20
// gives (18 * 99 + 126) / 253 = 7, so quality 93. Clamping first also keeps the product small.
int CImagingLibrary::JpegQualityFromFactor(std::int32_t qualityFactor) noexcept
{
    if (qualityFactor < 2)
        qualityFactor = 2;
    if (qualityFactor > 255)
        qualityFactor = 255;
    // 2 gives 100, 255 gives 1, evenly in between.
    return 100 - ((qualityFactor - 2) * 99 + 126) / 253;
}

// The quality factor only matters for JPEG. Gif and Unknown are refused, as pictures are written
// in three formats only.
HRESULT CImagingLibrary::Encode(const CImageBitmap& bitmap, EImageFileFormat format,
                                std::int32_t qualityFactor, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (bitmap.IsEmpty())
        return E_INVALIDARG;
    switch (format) {
    case EImageFileFormat::Png:
        return CPngCodec::Encode(bitmap, out);
    case EImageFileFormat::Bmp:
        return CBmpCodec::Encode(bitmap, out);
    case EImageFileFormat::Jpeg: {
        if (bitmap.BitsPerPixel() == 24 || bitmap.BitsPerPixel() == 8)
            return CJpegCodec::Encode(bitmap, JpegQualityFromFactor(qualityFactor), out);
        // 1-bit and 32-bit pictures are converted in a copy, since the caller's bitmap is const.
        // This briefly needs memory for both, and alpha is lost.
        CImageBitmap colour = bitmap;
        const HRESULT hr = ConvertTo24(colour);
        if (FAILED(hr))
            return hr;
        return CJpegCodec::Encode(colour, JpegQualityFromFactor(qualityFactor), out);
    }
    default:
        return E_IMG_UNSUPPORTED_FORMAT;
    }
}

HRESULT CImagingLibrary::SaveFile(const CImageBitmap& bitmap, const std::string& path,
                                  EImageFileFormat format, std::int32_t qualityFactor)
{
    if (path.empty())
        return E_INVALIDARG;
    std::vector<std::uint8_t> data;
    // Encoding comes first, so a picture that cannot be encoded never touches the existing file.
    const HRESULT hr = Encode(bitmap, format, qualityFactor, data);
    if (FAILED(hr))
        return hr;
    return WriteFileReplacing(path, data);
}
