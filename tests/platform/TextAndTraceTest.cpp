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

TEST(TextCodecTest, ExactConversionConvertsOnlyWithoutLoss)
{
    std::string all;
    for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
    std::string out;
    ASSERT_TRUE(TextCodec::Utf8ToCp1252Exactly(TextCodec::Cp1252ToUtf8(all), &out));
    EXPECT_EQ(out, all);
    struct Case {
        const char* text;
        bool converts;
        const char* result;  // what *out holds afterwards (it starts as "kept")
    };
    const Case cases[] = {
        {"plain.png", true, "plain.png"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", true, "Caf\xE9 \x80"},
        {"\xE4\xB8\xAD", false, "kept"},          // no byte in the code page
        {"Caf\xE9", false, "kept"},                 // already Windows-1252: not UTF-8
        {"a\xC3", false, "kept"},                   // cut short
        {"\xC0\xAF", false, "kept"},               // overlong
        {"\xED\xA0\x80", false, "kept"},          // a surrogate
        {"\xEF\xBF\xBD", false, "kept"},          // the replacement character itself
    };
    for (const Case& c : cases) {
        std::string kept = "kept";
        EXPECT_EQ(TextCodec::Utf8ToCp1252Exactly(c.text, &kept), c.converts) << c.text;
        EXPECT_EQ(kept, c.result) << c.text;
    }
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

// A trace kept as its parts reads as the text TraceMessage makes of them,
// and the trace after it, or an empty one, behaves as after an eager one.
TEST(TraceTest, DeferredTracesReadAsTheEagerOnes)
{
    const std::string longFile = std::string(5000, 'f') + ".cpp";
    struct Case {
        const char* name;
        void (*deferred)(const std::string&);
        void (*eager)(const std::string&);
    };
    const Case cases[] = {
        {"place", [](const std::string&) { TraceWhereDeferred("model/a/B.cpp", 42); },
         [](const std::string&) { TraceMessage("%s(%i) : ", "model/a/B.cpp", 42); }},
        {"long place", [](const std::string& f) { TraceWhereDeferred(f.c_str(), -7); },
         [](const std::string& f) { TraceMessage("%s(%i) : ", f.c_str(), -7); }},
        {"number", [](const std::string&) { TraceNumberDeferred("WATCH: DM Command Type ->%d<-", -2147483647 - 1); },
         [](const std::string&) { TraceMessage("WATCH: DM Command Type ->%d<-", -2147483647 - 1); }},
        {"number without a conversion", [](const std::string&) { TraceNumberDeferred("100%% done", 3); },
         [](const std::string&) { TraceMessage("100%% done"); }},
        {"text with a percent", [](const std::string&) { TraceTextDeferred("50% of %d"); },
         [](const std::string&) { TraceMessage("%s", "50% of %d"); }},
    };
    for (const Case& c : cases) {
        c.eager(longFile);
        const std::string eager = LastTraceText();
        TraceMessage("before");
        c.deferred(longFile);
        EXPECT_EQ(LastTraceText(), eager) << c.name;
        // Read twice, the same text.
        EXPECT_EQ(LastTraceText(), eager) << c.name;
        // A later eager trace replaces it; an empty one keeps it.
        c.deferred(longFile);
        TraceMessage("after %d", 1);
        EXPECT_STREQ(LastTraceText(), "after 1") << c.name;
        c.deferred(longFile);
        TraceMessage("");
        TraceNumberDeferred("", 5);
        EXPECT_EQ(LastTraceText(), eager) << c.name;
    }
    // The macro traces the place of its line.
    RVL_TRACE_WHERE();
    const std::string expected = std::string(__FILE__) + "(" + std::to_string(__LINE__ - 1) + ") : ";
    EXPECT_EQ(LastTraceText(), expected);
}
