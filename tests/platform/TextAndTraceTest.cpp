#include "platform/TextCodec.h"
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(TextCodecTest, Cp1252RoundTripsThroughUtf8)
{
    std::string all;
    for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
    EXPECT_EQ(TextCodec::Utf8ToCp1252(TextCodec::Cp1252ToUtf8(all)), all);
    EXPECT_EQ(TextCodec::Utf16ToCp1252(TextCodec::Cp1252ToUtf16(all)), all);
    // The euro sign is 0x80 in Windows-1252 and U+20AC.
    EXPECT_EQ(TextCodec::Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    // Characters outside the code page and malformed input become '?'.
    EXPECT_EQ(TextCodec::Utf8ToCp1252("\xE4\xB8\xAD"), "?");
    EXPECT_EQ(TextCodec::Utf8ToCp1252("a\xC3"), "a?");
    EXPECT_EQ(TextCodec::Utf8ToCp1252("\xC0\xAF"), "?");
}

TEST(TraceTest, LongMessagesStayInsideTheBuffer)
{
    std::string huge(10000, 'x');
    TraceMessage("%s(%i) : ", "Q8Command", 12);
    EXPECT_STREQ(LastTraceText(), "Q8Command(12) : ");
    TraceMessage("ERROR: %s", huge.c_str());
    EXPECT_EQ(std::strlen(LastTraceText()), kTraceBufferSize - 1);
    const char* empty = "";
    TraceMessage(nullptr);
    TraceMessage(empty, 0);
}
