// The program's one interface to image files: load a file into a bitmap at its
// own depth, read a file's information, split off alpha, convert depths, read
// rows, resample, and save as PNG, JPEG or BMP. The format is found from the
// file's content, never from its name. Nothing of the codec libraries shows
// through this interface.
#pragma once

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImageFileInfo.h"
#include "platform/imaging/CImageFormatCode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CImagingLibrary {
public:
    // Files larger than this are refused without being read.
    static constexpr std::int64_t kMaxFileSize = 256ll * 1024 * 1024;

    // Readies the codecs once per process (safe to call again; the flag set is
    // accepted for the callers' sake and has no further meaning). S_OK, or
    // E_FAIL when the codec libraries do not match what the program was built
    // against.
    static HRESULT LoadLibraries(std::uint32_t flags);

    // Loads a file into a bitmap of its own depth (32 bits for files with
    // alpha, 24 colour, 8 grey). On failure the bitmap is empty and the code
    // says why: E_INVALIDARG (empty path), E_FILE_NOT_FOUND, E_ACCESSDENIED,
    // E_IMG_UNSUPPORTED_FORMAT, E_IMG_CORRUPT, E_IMG_TOO_LARGE, E_OUTOFMEMORY.
    static HRESULT LoadFile(const std::string& path, CImageBitmap& out);
    static HRESULT LoadMemory(const std::uint8_t* data, std::size_t size, CImageBitmap& out);

    // Format, size and depth from the file's header plus its size and time on
    // disk. On failure the information is cleared.
    static HRESULT GetFileInfo(const std::string& path, CImageFileInfo& info);
    static EImageFileFormat DetectFormat(const std::uint8_t* data, std::size_t size) noexcept;

    // Splits the alpha channel of a 32-bit bitmap into an 8-bit bitmap of the
    // same size and row order: 1 when split, 0 when the bitmap has no alpha
    // channel (alpha left empty), a failure code otherwise. The source keeps
    // its alpha.
    static HRESULT SplitAlpha(const CImageBitmap& bitmap, CImageBitmap& alpha);

    // Converts in place to 24 bits per pixel: blue, green, red.
    static HRESULT ConvertTo24(CImageBitmap& bitmap);

    // Converts in place to 1 bit per pixel on the fixed black-and-white
    // palette, without dithering: a pixel whose luminance is nearer white than
    // black becomes a 1 bit.
    static HRESULT ConvertTo1Bit(CImageBitmap& bitmap);

    // Copies row y (0 = top) into a buffer of at least 'size' bytes; copies
    // min(size, bytes per line). E_INVALIDARG for a bad row or buffer.
    static HRESULT GetRow(const CImageBitmap& bitmap, std::int32_t y, std::uint8_t* buffer, std::size_t size);

    // Resamples in place to a new size with a smooth filter (32, 24 and 8-bit
    // bitmaps; 1-bit ones are refused with E_INVALIDARG).
    static HRESULT Resize(CImageBitmap& bitmap, std::int32_t width, std::int32_t height);

    // Saves a bitmap. PNG keeps 32, 24 and 8 bits; JPEG and BMP are written at
    // 24 bits (8-bit grey stays grey in JPEG). qualityFactor applies to JPEG:
    // 2 best .. 255 smallest; values outside are clamped. The file is written
    // beside the target and renamed over it, so a failed save keeps the old file.
    static HRESULT SaveFile(const CImageBitmap& bitmap, const std::string& path, EImageFileFormat format,
                            std::int32_t qualityFactor);

    // libjpeg quality (1..100) for a quality factor.
    static int JpegQualityFromFactor(std::int32_t qualityFactor) noexcept;

    // Encodes into memory (as SaveFile, without the file).
    static HRESULT Encode(const CImageBitmap& bitmap, EImageFileFormat format, std::int32_t qualityFactor,
                          std::vector<std::uint8_t>& out);
};
