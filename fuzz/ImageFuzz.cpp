// libFuzzer target: decoding image files of any format the imaging layer
// reads, then the conversions and the resampling the renderer applies.
#include "platform/imaging/CImagingLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CImageBitmap bitmap;
    const HRESULT hr = CImagingLibrary::LoadMemory(data, size, bitmap);
    if (FAILED(hr)) {
        if (!bitmap.IsEmpty())
            std::abort();  // a refused file must leave nothing behind
        return 0;
    }
    if (bitmap.IsEmpty())
        std::abort();
    // The work after the decode grows with the picture; above a megapixel it
    // is skipped, so that a slow unit points at the decoders.
    if (bitmap.Width() * static_cast<std::int64_t>(bitmap.Height()) > 1 << 20)
        return 0;
    CImageBitmap alpha;
    CImagingLibrary::SplitAlpha(bitmap, alpha);
    CImageBitmap small = bitmap;
    CImagingLibrary::Resize(small, 1 + small.Width() / 3, 1 + small.Height() / 2);
    CImagingLibrary::ConvertTo24(bitmap);
    CImagingLibrary::ConvertTo1Bit(bitmap);
    std::vector<std::uint8_t> encoded;
    CImagingLibrary::Encode(small, EImageFileFormat::Png, 0, encoded);
    return 0;
}
