// Without libjpeg or giflib the codecs refuse their pictures and say why in
// the trace, the first time only.
#include "platform/Trace.h"
#include "platform/imaging/CGifCodec.h"
#include "platform/imaging/CJpegCodec.h"
#include "platform/imaging/ImagingResultCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The reason is traced once per codec, so this test has to make the first JPEG call of the
// process; ReadHeader is that call here.
TEST(CodecWithoutLibrary, JpegRefusedAndReasonTracedOnce)
{
    const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    CImageFileInfo info;
    // Replaces the last trace text, so the match below can come only from ReadHeader.
    TraceMessage("before");
    EXPECT_EQ(CJpegCodec::ReadHeader(jpeg, sizeof jpeg, info), E_IMG_UNSUPPORTED_FORMAT);
    EXPECT_NE(std::string(LastTraceText()).find("libjpeg.so.missing cannot be loaded"), std::string::npos)
        << LastTraceText();

    // Later calls fail the same way without tracing again.
    TraceMessage("later");
    CImageBitmap decoded;
    EXPECT_EQ(CJpegCodec::Decode(jpeg, sizeof jpeg, decoded), E_IMG_UNSUPPORTED_FORMAT);
    EXPECT_TRUE(decoded.IsEmpty());
    CImageBitmap bitmap;
    // The bitmap is a valid one, which leaves the absent library as the cause of the Encode
    // failure.
    ASSERT_EQ(bitmap.Create(2, 2, 24), S_OK);
    // Starts with bytes in it, so the empty check below shows that a failed Encode clears its
    // output.
    std::vector<std::uint8_t> written {1, 2, 3};
    EXPECT_EQ(CJpegCodec::Encode(bitmap, 90, written), E_IMG_WRITE_FAILED);
    EXPECT_TRUE(written.empty());
    EXPECT_STREQ(LastTraceText(), "later");
}

// The GIF reason must appear even when the JPEG test has already traced its own, so the two codecs
// can't share one "already traced" state. Here Decode makes the first call.
TEST(CodecWithoutLibrary, GifRefusedAndReasonTracedOnce)
{
    const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    CImageBitmap decoded;
    TraceMessage("before");
    EXPECT_EQ(CGifCodec::Decode(gif, sizeof gif, decoded), E_IMG_UNSUPPORTED_FORMAT);
    EXPECT_NE(std::string(LastTraceText()).find("libgif.so.missing cannot be loaded"), std::string::npos)
        << LastTraceText();

    TraceMessage("later");
    CImageFileInfo info;
    EXPECT_EQ(CGifCodec::ReadHeader(gif, sizeof gif, info), E_IMG_UNSUPPORTED_FORMAT);
    EXPECT_EQ(CGifCodec::Decode(gif, sizeof gif, decoded), E_IMG_UNSUPPORTED_FORMAT);
    EXPECT_STREQ(LastTraceText(), "later");
}

}  // namespace
