// The UFF reader and writer: every section type, byte order, the end of a
// file, unknown types, the signature and the writer's refusals.
#include "IRTestSupport.h"

#include "ir/CUffDataHandler.h"
#include "ir/CUffReader.h"
#include "ir/CUffWriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::string_literals;

using IRTest::Bytes;

namespace {

const Bytes kHead = {0xFE, 0x00, 0x00, 0x07, 0x63, 0x13, 0x33, 0x78, 0x1A, 0x2C, 0xAF, 0xB0, 0x9B, 0xEB,
                     0xFF, 0x00, 0x00, 0x01, 0x00};

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Writes "kind:id=value" for everything that reaches it.
class RecordingHandler : public UFFTools::CUffDataHandler {
public:
    explicit RecordingHandler(bool wide = true) : CUffDataHandler(wide) {}
    bool OnAppSectionStart(std::uint16_t a, std::uint16_t s) override { return Log("start", a, s); }
    bool OnAppSectionEnd(std::uint16_t a, std::uint16_t s) override { return Log("end", a, s); }
    bool OnString(std::uint16_t id, const std::string& v) override { return Log("str", id, Join(v)); }
    bool OnWideString(std::uint16_t id, const std::u16string& v) override { return Log("wstr", id, Join(v)); }
    bool OnDoubleArray(std::uint16_t id, const std::vector<double>& v) override { return Log("f64[]", id, Join(v)); }
    bool OnFloatArray(std::uint16_t id, const std::vector<float>& v) override { return Log("f32[]", id, Join(v)); }
    bool OnUInt32Array(std::uint16_t id, const std::vector<std::uint32_t>& v) override { return Log("u32[]", id, Join(v)); }
    bool OnUInt16Array(std::uint16_t id, const std::vector<std::uint16_t>& v) override { return Log("u16[]", id, Join(v)); }
    bool OnByteArray(std::uint16_t id, const std::vector<std::uint8_t>& v) override { return Log("u8[]", id, Join(v)); }
    bool OnDouble(std::uint16_t id, double v) override { return Log("f64", id, Num(v)); }
    bool OnFloat(std::uint16_t id, float v) override { return Log("f32", id, Num(v)); }
    bool OnUInt32(std::uint16_t id, std::uint32_t v) override { return Log("u32", id, Num(v)); }
    bool OnUInt16(std::uint16_t id, std::uint16_t v) override { return Log("u16", id, Num(v)); }
    bool OnByte(std::uint16_t id, std::uint8_t v) override { return Log("u8", id, Num(+v)); }
    void OnEndOfFile() override { log.push_back("eof"); }

    std::vector<std::string> log;
    std::string stopAt;  // answer false to this entry

private:
    template <typename T>
    static std::string Num(T v)
    {
        std::ostringstream s;
        s << std::hex << v;
        return s.str();
    }
    template <typename C>
    static std::string Join(const C& values)
    {
        std::string s;
        for (const auto& v : values) s += (s.empty() ? "" : ",") + Num(+v);
        return s;
    }
    bool Log(const char* kind, std::uint16_t id, std::uint16_t value) { return Log(kind, id, Num(value)); }
    bool Log(const char* kind, std::uint16_t id, const std::string& value)
    {
        log.push_back(std::string(kind) + ":" + Num(id) + "=" + value);
        return log.back() != stopAt;
    }
};

struct ParseResult {
    bool ok;
    std::vector<std::string> log;
};

ParseResult Parse(const Bytes& bytes, int mode = 0, bool wide = true)
{
    RecordingHandler handler(wide);
    UFFTools::CUffReader reader;
    EXPECT_TRUE(reader.OpenMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    reader.SetDataHandler(&handler);
    reader.SetByteOrder(mode);
    return {reader.Parse(), handler.log};
}

// A whole file: the head, one application section (7, 0x101) around the
// body, the end mark.
Bytes InApp(const Bytes& body) { return Cat({kHead, {0x01, 0x07, 0x00, 0x01, 0x01}, body, {0x02, 0x07, 0x00, 0x01, 0x01}, {0, 0, 0}}); }

}  // namespace

TEST(UffReader, HeadAndEndOfFileParseAsTrue)
{
    IRTest::ScopedTrace trace;
    const IRTest::Bytes& head = kHead;
    RavlinTestSupport::ScopedTempFolder folder;
    IRTest::WriteFile(folder.File("head.uff"), head);
    RecordingHandler handler;
    UFFTools::CUffReader reader;
    ASSERT_TRUE(reader.Open(folder.File("head.uff")));
    reader.SetDataHandler(&handler);
    EXPECT_TRUE(reader.Parse());  // the end of a file reads as the end mark
    EXPECT_EQ(handler.log, std::vector<std::string>{"eof"});
    EXPECT_TRUE(trace.Holds("Done Parsing!\n"));
    EXPECT_FALSE(reader.Open(""));
    EXPECT_FALSE(reader.Parse());

    // A memory image must carry its end mark.
    EXPECT_FALSE(Parse(head).ok);
    EXPECT_TRUE(Parse(Cat({head, {0, 0, 0}})).ok);
}

TEST(UffReader, EverySectionTypeReachesTheHandler)
{
    const Bytes body = {
        0x03, 0x01, 0x00, 0xAB,                                                  // byte
        0x04, 0x02, 0x01, 0x05, 0x00,                                            // 16-bit
        0x05, 0x03, 0x00, 0x78, 0x56, 0x34, 0x12,                                // 32-bit
        0x06, 0x04, 0x00, 0x00, 0x00, 0xC0, 0x3F,                                // float 1.5
        0x07, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0x04, 0x40,                          // double 2.5
        0x08, 0x09, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02,                    // byte array
        0x09, 0x06, 0x00, 0x04, 0x00, 0x00, 0x00, 0x34, 0x12, 0x78, 0x56,        // 16-bit array
        0x0A, 0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,        // 32-bit array
        0x0B, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,        // float array 1
        0x0C, 0x0A, 0x00, 0x08, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  // double array 1
        0x0D, 0x0B, 0x00, 0x06, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00,  // string
        0x0E, 0x0C, 0x00, 0x02, 0x00, 0x00, 0x00, 0x43, 0x00,                    // character array
        0x0F, 0x0D, 0x00, 0x7F,                                                  // byte
    };
    const ParseResult wide = Parse(InApp(body));
    EXPECT_TRUE(wide.ok);
    const std::vector<std::string> expected = {
        "start:7=101", "u8:1=ab",   "u16:102=5",       "u32:3=12345678", "f32:4=1.5", "f64:5=2.5",
        "u8[]:109=1,2", "u16[]:6=1234,5678", "u32[]:7=1020304", "f32[]:8=1", "f64[]:a=1",
        "wstr:b=41,42,0", "u16[]:c=43", "u8:d=7f", "end:7=101", "eof"};
    EXPECT_EQ(wide.log, expected);
    // A handler that wants 8-bit text gets the bytes.
    const ParseResult narrow = Parse(InApp(body), 0, false);
    EXPECT_TRUE(narrow.ok);
    EXPECT_EQ(narrow.log[11], "str:b=41,0,42,0,0,0");
    EXPECT_EQ(narrow.log[12], "u8[]:c=43,0");
}

TEST(UffReader, ByteOrderModesReverseSixteenAndThirtyTwoBitQuantities)
{
    // The same values stored big-endian.
    const Bytes body = {
        0x04, 0x01, 0x02, 0x00, 0x05,                                      // 16-bit, id 0x0102
        0x05, 0x00, 0x03, 0x12, 0x34, 0x56, 0x78,                          // 32-bit
        0x06, 0x00, 0x04, 0x3F, 0xC0, 0x00, 0x00,                          // float 1.5
        0x07, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0x04, 0x40,                    // double: as stored
        0x08, 0x00, 0x09, 0x00, 0x00, 0x00, 0x02, 0x01, 0x02,              // bytes unchanged
        0x09, 0x00, 0x06, 0x00, 0x00, 0x00, 0x04, 0x12, 0x34, 0x56, 0x78,  // 16-bit array
        0x0D, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x02, 0x00, 0x41,              // string "A"
    };
    const Bytes file = Cat({{0xFE, 0x00, 0x00}, {kHead.begin() + 3, kHead.begin() + 14}, {0xFF, 0x00, 0x00, 0x00, 0x01},
                            {0x01, 0x00, 0x07, 0x01, 0x01}, body, {0x02, 0x00, 0x07, 0x01, 0x01}, {0, 0, 0}});
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const ParseResult r = Parse(file, mode);
        EXPECT_TRUE(r.ok);
        const std::vector<std::string> expected = {"start:7=101", "u16:102=5", "u32:3=12345678", "f32:4=1.5",
                                                   "f64:5=2.5", "u8[]:9=1,2", "u16[]:6=1234,5678", "wstr:b=41",
                                                   "end:7=101", "eof"};
        EXPECT_EQ(r.log, expected);
    }
    // Mode 0 reads the identifier bytes 01 02 as 0x0201.
    const ParseResult asStored = Parse(InApp({0x04, 0x01, 0x02, 0x05, 0x00}));
    EXPECT_EQ(asStored.log[1], "u16:201=5");
}

TEST(UffReader, Failures)
{
    struct Row {
        const char* name;
        Bytes file;
        bool ok;
        const char* trace;
    };
    Bytes badSignature = kHead;
    badSignature[13] = 0xEA;
    const std::vector<Row> rows = {
        {"signature", Cat({badSignature, {0, 0, 0}}), false, nullptr},
        {"cut header", Cat({kHead, {0x01, 0x07}}), false, "ReadSectionHeader(): Premature end of file! Expected 3 but got 2\n"},
        {"zero bytes at the end", Cat({kHead, {0x00, 0x00}}), true, nullptr},
        {"ends inside a section", Cat({kHead, {0x01, 0x07, 0x00, 0x01, 0x01, 0x03, 0x01, 0x00, 0x05}}), false, nullptr},
        {"end id mismatch", Cat({kHead, {0x01, 0x07, 0x00, 0x01, 0x01, 0x02, 0x07, 0x00, 0x02, 0x01}}), false,
         "App Section End - ID 102 Mismatch!"},
        {"top-level section end", Cat({kHead, {0x02, 0x07, 0x00, 0x01, 0x01}}), false, "\nGot Bad Section End!!!\n"},
        // 05 04 01 then its payload 00 00 00 00 is read as an end mark.
        {"unknown top-level type", Cat({kHead, {0x05, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00}}), true,
         "\nUnknown section type: 5 data: 104!\n"},
        {"unknown type inside", InApp({0x10, 0x01, 0x01}), true,
         "\nSkipping section 10 - identifier 101 - Unknown section or data type!\n"},
        {"odd 16-bit array", InApp({0x09, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 1, 2, 3}), false, "is no multiple of 2"},
        {"odd wide string", InApp({0x0D, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x41}), false, "is no multiple of 2"},
        {"overlong array", InApp({0x08, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}), false, "more than the file holds"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IRTest::ScopedTrace trace;
        const ParseResult r = Parse(row.file);
        EXPECT_EQ(r.ok, row.ok);
        EXPECT_TRUE(r.log.empty() || r.log.front() == "start:7=101" || r.log.front() == "eof");
        if (row.trace) {
            EXPECT_TRUE(trace.Holds(row.trace)) << trace.Text();
        }
    }
}

TEST(UffReader, WithoutHandlerAndWhenTheHandlerStops)
{
    IRTest::ScopedTrace trace;
    const Bytes file = InApp({0x04, 0x01, 0x00, 0x05, 0x00, 0x03, 0x02, 0x00, 0x01});
    UFFTools::CUffReader reader;
    ASSERT_TRUE(reader.OpenMemory(file.data(), static_cast<std::uint32_t>(file.size())));
    EXPECT_TRUE(reader.Parse());
    const Bytes text = InApp({0x0D, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x41, 0x00});
    ASSERT_TRUE(reader.OpenMemory(text.data(), static_cast<std::uint32_t>(text.size())));
    EXPECT_FALSE(reader.Parse());
    EXPECT_TRUE(trace.Holds("Invalid data pointer\n"));

    RecordingHandler stopper;
    stopper.stopAt = "u16:1=5";
    ASSERT_TRUE(reader.OpenMemory(file.data(), static_cast<std::uint32_t>(file.size())));
    reader.SetDataHandler(&stopper);
    EXPECT_FALSE(reader.Parse());
    EXPECT_EQ(stopper.log, (std::vector<std::string>{"start:7=101", "u16:1=5"}));
}

TEST(UffDataHandler, BaseAcceptsEverything)
{
    UFFTools::CUffDataHandler h;
    EXPECT_TRUE(h.WantsWideStrings());
    EXPECT_TRUE(h.OnAppSectionStart(1, 2) && h.OnAppSectionEnd(1, 2) && h.OnString(1, "x") &&
                h.OnWideString(1, u"x") && h.OnDoubleArray(1, {1.0}) && h.OnFloatArray(1, {1.0f}) &&
                h.OnUInt32Array(1, {1}) && h.OnUInt16Array(1, {1}) && h.OnByteArray(1, {1}) && h.OnDouble(1, 1) &&
                h.OnFloat(1, 1) && h.OnUInt32(1, 1) && h.OnUInt16(1, 1) && h.OnByte(1, 1));
    h.OnEndOfFile();
    // A parse through the base handler reaches the end.
    const Bytes file = InApp({0x0D, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x41, 0x00});
    UFFTools::CUffReader reader;
    ASSERT_TRUE(reader.OpenMemory(file.data(), static_cast<std::uint32_t>(file.size())));
    reader.SetDataHandler(&h);
    EXPECT_TRUE(reader.Parse());
}

TEST(UffWriter, WritesEverySectionAndRefusesEmptyData)
{
    Bytes buffer(512);
    UFFTools::CUffWriter w;
    EXPECT_FALSE(w.WriteByte(1, 1));  // no stream
    ASSERT_TRUE(w.OpenMemory(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    EXPECT_TRUE(w.WriteSignature());
    EXPECT_TRUE(w.WriteVersion());
    EXPECT_TRUE(w.WriteAppSectionStart(7, 0x101));
    EXPECT_TRUE(w.WriteByte(1, 0xAB));
    EXPECT_TRUE(w.WriteUInt16(0x0102, 5));
    EXPECT_TRUE(w.WriteUInt32(3, 0x12345678));
    EXPECT_TRUE(w.WriteFloat(4, 1.5f));
    EXPECT_TRUE(w.WriteDouble(5, 2.5));
    EXPECT_TRUE(w.WriteByteArray(0x109, {1, 2}));
    EXPECT_TRUE(w.WriteUInt16Array(6, {0x1234, 0x5678}));
    EXPECT_TRUE(w.WriteUInt32Array(7, {0x01020304}));
    EXPECT_TRUE(w.WriteFloatArray(8, {1.0f}));
    EXPECT_TRUE(w.WriteDoubleArray(0xA, {1.0}));
    EXPECT_TRUE(w.WriteWideString(0xB, u"AB\0"s));
    EXPECT_FALSE(w.WriteUInt16Array(6, {}));
    EXPECT_FALSE(w.WriteWideString(6, u""));
    EXPECT_FALSE(w.WriteByteArray(6, {}));
    EXPECT_FALSE(w.WriteUInt32Array(6, {}));
    EXPECT_FALSE(w.WriteFloatArray(6, {}));
    EXPECT_FALSE(w.WriteDoubleArray(6, {}));
    EXPECT_TRUE(w.WriteAppSectionEnd(7, 0x101));
    EXPECT_TRUE(w.WriteEnd());
    const Bytes expected = Cat({kHead, {0x01, 0x07, 0x00, 0x01, 0x01},
                                {0x03, 0x01, 0x00, 0xAB, 0x04, 0x02, 0x01, 0x05, 0x00, 0x05, 0x03, 0x00, 0x78, 0x56,
                                 0x34, 0x12, 0x06, 0x04, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x07, 0x05, 0x00, 0, 0, 0, 0, 0,
                                 0, 0x04, 0x40, 0x08, 0x09, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x09, 0x06, 0x00,
                                 0x04, 0x00, 0x00, 0x00, 0x34, 0x12, 0x78, 0x56, 0x0A, 0x07, 0x00, 0x04, 0x00, 0x00,
                                 0x00, 0x04, 0x03, 0x02, 0x01, 0x0B, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x80, 0x3F, 0x0C, 0x0A, 0x00, 0x08, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                                 0x0D, 0x0B, 0x00, 0x06, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00},
                                {0x02, 0x07, 0x00, 0x01, 0x01}, {0, 0, 0}});
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + expected.size()), expected);
    EXPECT_TRUE(Parse(expected).ok);

    // A full buffer: the write comes short and fails.
    Bytes small(4);
    ASSERT_TRUE(w.OpenMemory(small.data(), 4));
    EXPECT_FALSE(w.WriteUInt16(1, 1));
    EXPECT_TRUE(w.Close());
    EXPECT_FALSE(w.WriteEnd());
    EXPECT_FALSE(w.Open(""));
}
