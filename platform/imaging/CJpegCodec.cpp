#include "platform/imaging/CJpegCodec.h"

#include "platform/imaging/ImagingResultCodes.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it
// jumps back to the decoding call, which then cleans up and fails.
// Warnings are not printed; the two that say the data ended before the
// picture did are noted, since such a file is refused as damaged (the decoder
// would otherwise fill the missing rows with grey and report success): the
// end of the data itself, and a marker (such as the end-of-image marker)
// met while a scan still lacked data.
struct JpegErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool endedEarly;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(errors->jump, 1);
}

void OutputMessage(j_common_ptr) {}  // libjpeg's warnings are not printed

void EmitMessage(j_common_ptr cinfo, int level)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (level < 0) {
        ++errors->manager.num_warnings;
        if (errors->manager.msg_code == JWRN_JPEG_EOF || errors->manager.msg_code == JWRN_HIT_MARKER)
            errors->endedEarly = true;
    }
}

bool SizeAcceptable(JDIMENSION width, JDIMENSION height)
{
    return width <= static_cast<JDIMENSION>(CImageBitmap::kMaxSide)
        && height <= static_cast<JDIMENSION>(CImageBitmap::kMaxSide)
        && static_cast<std::int64_t>(width) * height <= CImageBitmap::kMaxPixels;
}

// One row of CMYK samples to blue, green, red. Files with the Adobe marker
// (those of the usual print tools) store the inks inverted, 255 meaning no
// ink; others store them as they are.
void InksToColour(const JSAMPLE* inks, std::uint8_t* bgr, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, inks += 4, bgr += 3) {
        const unsigned c = inverted ? inks[0] : 255u - inks[0];
        const unsigned m = inverted ? inks[1] : 255u - inks[1];
        const unsigned y = inverted ? inks[2] : 255u - inks[2];
        const unsigned k = inverted ? inks[3] : 255u - inks[3];
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// Reads the header into cinfo; returns false (cinfo destroyed) on any error.
// Kept apart so that no object with a destructor lives in the frame that
// setjmp marks.
HRESULT DecodeInto(jpeg_decompress_struct* cinfo, JpegErrorManager* errors,
                   const std::uint8_t* data, std::size_t size, CImageBitmap* out, CImageFileInfo* info)
{
    cinfo->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = ErrorExit;
    errors->manager.output_message = OutputMessage;
    errors->manager.emit_message = EmitMessage;
    errors->endedEarly = false;
    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(cinfo);
        if (out)
            out->Reset();
        return E_IMG_CORRUPT;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (info) {
        info->format = EImageFileFormat::Jpeg;
        info->width = static_cast<std::int32_t>(cinfo->image_width);
        info->height = static_cast<std::int32_t>(cinfo->image_height);
        info->bitsPerPixel = cinfo->num_components * 8;
        jpeg_destroy_decompress(cinfo);
        return S_OK;
    }
    if (!SizeAcceptable(cinfo->image_width, cinfo->image_height)) {
        jpeg_destroy_decompress(cinfo);
        return E_IMG_TOO_LARGE;
    }
    // With Huffman coding every 8 x 8 block of the full-resolution component
    // takes at least one bit of scan data; a file too short for that many
    // ends before its picture does, and is refused before the bitmap (and,
    // for a progressive file, the whole picture's coefficients) is made.
    // Arithmetic coding has no such floor, so a few bytes could claim a
    // picture of hundreds of megabytes: it is held to the same one.
    const std::uint64_t blocks = (static_cast<std::uint64_t>(cinfo->image_width) + 7) / 8
        * ((static_cast<std::uint64_t>(cinfo->image_height) + 7) / 8);
    if (blocks > static_cast<std::uint64_t>(size) * 8) {
        jpeg_destroy_decompress(cinfo);
        return E_IMG_CORRUPT;
    }
    const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    // Four-channel (print) files come out as CMYK and are turned into colour
    // row by row; the library has no conversion of its own for them.
    const bool inks = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = grey ? JCS_GRAYSCALE : inks ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(cinfo);
    const HRESULT created = out->Create(static_cast<std::int32_t>(cinfo->output_width),
                                        static_cast<std::int32_t>(cinfo->output_height), grey ? 8 : 24);
    if (FAILED(created)) {
        jpeg_destroy_decompress(cinfo);
        return created;
    }
    // The ink row lives in the decoder's own pool, freed with it.
    JSAMPARRAY inkRow = inks ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                           cinfo->output_width * 4, 1)
                             : nullptr;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->Row(static_cast<std::int32_t>(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, inks ? inkRow : &row, 1) != 1 || errors->endedEarly)
            break;
        if (inks)
            InksToColour(inkRow[0], row, cinfo->output_width, cinfo->saw_Adobe_marker != 0);
    }
    const bool complete = cinfo->output_scanline >= cinfo->output_height && !errors->endedEarly;
    if (complete)
        jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    if (!complete || errors->endedEarly) {
        out->Reset();
        return E_IMG_CORRUPT;
    }
    return S_OK;
}

HRESULT EncodeInto(jpeg_compress_struct* cinfo, JpegErrorManager* errors, const CImageBitmap* bitmap,
                   int quality, unsigned char** buffer, unsigned long* length)
{
    cinfo->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = ErrorExit;
    errors->manager.output_message = OutputMessage;
    if (setjmp(errors->jump)) {
        jpeg_destroy_compress(cinfo);
        return E_IMG_WRITE_FAILED;
    }
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, length);
    cinfo->image_width = static_cast<JDIMENSION>(bitmap->Width());
    cinfo->image_height = static_cast<JDIMENSION>(bitmap->Height());
    const bool grey = bitmap->BitsPerPixel() == 8;
    cinfo->input_components = grey ? 1 : 3;
    cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bitmap->Row(static_cast<std::int32_t>(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return S_OK;
}

}  // namespace

bool CJpegCodec::HasSignature(const std::uint8_t* data, std::size_t size) noexcept
{
    return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

HRESULT CJpegCodec::ReadHeader(const std::uint8_t* data, std::size_t size, CImageFileInfo& info)
{
    if (!HasSignature(data, size))
        return E_IMG_UNSUPPORTED_FORMAT;
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    return DecodeInto(&cinfo, &errors, data, size, nullptr, &info);
}

HRESULT CJpegCodec::Decode(const std::uint8_t* data, std::size_t size, CImageBitmap& out)
{
    out.Reset();
    if (!HasSignature(data, size))
        return E_IMG_UNSUPPORTED_FORMAT;
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    return DecodeInto(&cinfo, &errors, data, size, &out, nullptr);
}

HRESULT CJpegCodec::Encode(const CImageBitmap& bitmap, int quality, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (bitmap.IsEmpty() || (bitmap.BitsPerPixel() != 24 && bitmap.BitsPerPixel() != 8))
        return E_INVALIDARG;
    if (quality < 1)
        quality = 1;
    if (quality > 100)
        quality = 100;
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    const HRESULT hr = EncodeInto(&cinfo, &errors, &bitmap, quality, &buffer, &length);
    if (SUCCEEDED(hr) && buffer != nullptr)
        out.assign(buffer, buffer + length);
    std::free(buffer);
    return hr;
}
