// Fuzz target for the reader of pictures other programs leave on the
// clipboard (the device-independent bitmap block: an information header,
// masks or a colour table, then the pixel rows). Nothing may crash, read
// outside the block or take memory beyond what its header may claim. The
// entry returns nonzero when an invariant breaks: a refused block that
// leaves a picture behind, a read picture that is empty, larger than the
// imaging layer allows or larger than the block could describe, or one that
// does not come back the same through the writer.
//
// ClipboardPictureFuzz::RunInput is also driven by the imaging tests over
// damaged blocks, without libFuzzer; LLVMFuzzerTestOneInput exists only in
// the libFuzzer build.
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/ClipboardPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ClipboardPictureFuzz {

// Two pictures hold the same pixels (both 24 bits per pixel).
inline bool SamePixels(const CImageBitmap& a, const CImageBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel()) return false;
    const std::size_t row = static_cast<std::size_t>(a.Width()) * 3;
    for (std::int32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), row) != 0) return false;
    return true;
}

// 0 when the block was refused or read soundly; -1 when an invariant broke.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    const std::string block(reinterpret_cast<const char*>(data), size);
    CImageBitmap picture;
    const HRESULT hr = ClipboardPicture::ReadBlock(block, &picture);
    if (hr != S_OK) return hr == E_FAIL && picture.IsEmpty() ? 0 : -1;
    if (picture.IsEmpty() || picture.Width() < 1 || picture.Height() < 1) return -1;
    if (picture.Width() > CImageBitmap::kMaxSide || picture.Height() > CImageBitmap::kMaxSide) return -1;
    // Every row of a picture takes at least one bit of the block for each
    // pixel (one bit per pixel is the least a picture may use).
    const std::uint64_t pixels = static_cast<std::uint64_t>(picture.Width()) * static_cast<std::uint64_t>(picture.Height());
    if (pixels > 8ull * size) return -1;
    if (picture.BitsPerPixel() != 24) return -1;

    // What was read goes out as a block that reads back the same.
    std::string made;
    if (ClipboardPicture::MakeBlock(picture, &made) != S_OK) return -1;
    CImageBitmap back;
    if (ClipboardPicture::ReadBlock(made, &back) != S_OK) return -1;
    return SamePixels(picture, back) ? 0 : -1;
}

}  // namespace ClipboardPictureFuzz

extern "C" int ClipboardPictureFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return ClipboardPictureFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ClipboardPictureFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
