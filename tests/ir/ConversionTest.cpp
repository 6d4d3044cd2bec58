// UFF to IRL and back through the IR application's sections, the
// converters' refusals, and generated code sets going round.
#include "IRTestSupport.h"

#include "ir/CIrlToUffConverter.h"
#include "ir/CUffToIrlConverter.h"
#include "ir/CUffWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "comm/CMemWriter.h"

using namespace std::string_literals;

using IRTest::Bytes;
using IRTest::MakePattern;

namespace {

// A UFF image written by the writer to a file through the steps given.
Bytes Uff(const std::function<void(UFFTools::CUffWriter&)>& body, bool end = true)
{
    // The image goes through a real file in a folder that lasts for this call, so the vector
    // returned is exactly as long as what the writer put out. With end false the end mark is left
    // off, which gives a row of Refusals its cut image.
    RavlinTestSupport::ScopedTempFolder folder;
    UFFTools::CUffWriter w;
    EXPECT_TRUE(w.Open(folder.File("image.uff")));
    EXPECT_TRUE(w.WriteSignature() && w.WriteVersion());
    body(w);
    if (end) {
        EXPECT_TRUE(w.WriteEnd());
    }
    // The file is read back by its path next, so the writer has to be finished with it first.
    w.Close();
    return IRTest::ReadFile(folder.File("image.uff"));
}

// Application 7, section 0x101 holds the code set's texts: string 257 is the manufacturer, 258 the
// name and 259 the model. The strings spell out their closing zero, because the s suffix makes a
// string of exactly the characters given and the zero belongs to the data in the file.
void CodeSetSection(UFFTools::CUffWriter& w, const std::u16string& manufacturer = u"ACME\0"s)
{
    EXPECT_TRUE(w.WriteAppSectionStart(7, 0x101) && w.WriteUInt16(1, 0) && w.WriteUInt16(2, 1) &&
                w.WriteWideString(257, manufacturer) && w.WriteWideString(258, u"TV\0"s) &&
                w.WriteWideString(259, u"X1\0"s) && w.WriteAppSectionEnd(7, 0x101));
}

// Section 0x102 opens a function: string 257 is its name and number 258 its channel. The serial,
// size and last index that the real writer adds are left out; the conversions below succeed
// without them.
void FunctionSection(UFFTools::CUffWriter& w, std::uint16_t number, const std::u16string& name)
{
    EXPECT_TRUE(w.WriteAppSectionStart(7, 0x102) && w.WriteWideString(257, name) && w.WriteUInt16(258, number) &&
                w.WriteAppSectionEnd(7, 0x102));
}

// Section 0x103 holds one pattern, which belongs to the function section before it. Number 258 is
// the carrier, flags 0 in byte 261 mark raw times, and array 264 holds them as 16-bit values with
// the low byte first, so {1, 0} is a single time of 1.
void RawPatternSection(UFFTools::CUffWriter& w, const Bytes& times)
{
    EXPECT_TRUE(w.WriteAppSectionStart(7, 0x103) && w.WriteUInt16(258, 38000) && w.WriteByte(261, 0) &&
                w.WriteByteArray(264, times) && w.WriteAppSectionEnd(7, 0x103));
}

bool ToIrl(const Bytes& uff, Bytes& irl, IR::CHandControl* set = nullptr)
{
    IR::CUffToIrlConverter converter;
    const bool ok = converter.ConvertMemory(uff.data(), static_cast<std::uint32_t>(uff.size()), irl);
    // The code set is handed out whether or not the conversion succeeded. FunctionsInAnyOrder
    // relies on this to look at what was read from files whose conversion is refused.
    if (set) *set = converter.GetHandControl();
    return ok;
}

// The UFF image of a code set.
Bytes ToUff(const IR::CHandControl& set)
{
    // The buffer is returned at its full 1,048,576 bytes, so the image is followed by unused
    // zeros. That does for searching and for converting, which ends at the end mark, but not for
    // code that counts back from the end; UffOf gives the exact length for that.
    Bytes buffer(1 << 20);
    UFFTools::CUffWriter w;
    EXPECT_TRUE(w.OpenMemory(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    EXPECT_TRUE(IR::CIrlToUffConverter::WriteCodeSet(set, w));
    return buffer;
}

// A code set's own IRL image without its description, which UFF does not
// carry.
Bytes IrlWithoutDescription(const IR::CHandControl& set)
{
    // The set passed in is const and still needed by the caller, so the description is cleared on
    // a copy.
    IR::CHandControl carried = set;
    carried.SetDescription("");
    Bytes buffer(1 << 20);
    CommLink::CMemWriter w;
    EXPECT_TRUE(w.Attach(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    EXPECT_TRUE(carried.Write(w));
    // Cut to the bytes written, since the callers compare whole vectors and the unused rest of the
    // buffer would make them differ.
    buffer.resize(w.GetPosition());
    return buffer;
}

// Gives the offset of the first match, or std::string::npos when there is none. The tests use it
// both ways, to show that bytes are present and that they are absent.
std::size_t Find(const Bytes& haystack, const Bytes& needle)
{
    auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    return at == haystack.end() ? std::string::npos : static_cast<std::size_t>(at - haystack.begin());
}

// Texts may carry zeros behind their visible part, which would make equal names compare unequal.
// Without a zero, find returns npos and substr keeps the whole text.
std::string Visible(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

TEST(UffToIrl, CodeSetSectionAloneGivesTheHeader)
{
    const Bytes uff = Uff([](UFFTools::CUffWriter& w) { CodeSetSection(w); });
    Bytes irl;
    ASSERT_TRUE(ToIrl(uff, irl));
    // With no functions the image is the 75-byte header alone: manufacturer at 0, name at 31,
    // model at 52. Starting from zeros also checks that the space behind each text is filled with
    // zeros.
    Bytes expected(75, 0);
    std::copy_n("ACME", 4, expected.begin());
    std::copy_n("TV", 2, expected.begin() + 31);
    std::copy_n("X1", 2, expected.begin() + 52);
    EXPECT_EQ(irl, expected);

    // And back: the strings with their zero characters.
    RavlinTestSupport::ScopedTempFolder folder;
    IRTest::WriteFile(folder.File("a.irl"), irl);
    IR::CIrlToUffConverter back;
    ASSERT_TRUE(back.Convert(folder.File("a.irl"), folder.File("a.uff")));
    const Bytes out = IRTest::ReadFile(folder.File("a.uff"));
    // Tag 0x0D marks a wide string, then come the id 0x0101 (257) with its low byte first and a
    // 32-bit length in bytes, not characters: four letters and the zero make 5 units of 2 bytes,
    // so 10.
    EXPECT_NE(Find(out, {0x0D, 0x01, 0x01, 10, 0, 0, 0, 'A', 0, 'C', 0, 'M', 0, 'E', 0, 0, 0}), std::string::npos);
    EXPECT_NE(Find(out, {0x0D, 0x02, 0x01, 6, 0, 0, 0, 'T', 0, 'V', 0, 0, 0}), std::string::npos);
    EXPECT_NE(Find(out, {0x0D, 0x03, 0x01, 6, 0, 0, 0, 'X', 0, '1', 0, 0, 0}), std::string::npos);
    // The end mark and a bare zero after it.
    EXPECT_EQ(Bytes(out.end() - 5, out.end()), (Bytes{0, 0, 0, 0, 0}));
}

TEST(IrlToUff, PatternSectionBytes)
{
    IR::CHandControl set;
    IR::CIRFunction f;
    f.SetName("P");
    // Seven times with three distinct values, few enough for the compressed form. The numbers
    // after the times are the carrier, repeat start, repeat end and repeat count.
    f.AddPattern(MakePattern({100, 200, 100, 300, 200, 100, 300}, 38000, 0, 7, 1));
    set.AddFunction(1, f);
    const Bytes uff = ToUff(set);
    // The distinct times stand in array 264 with the high byte first: 100, 200, 300 as 00 64, 00
    // C8, 01 2C. Array 265 holds a 4-bit index for each time, high half first: 0,1,0,2,1,0,2 packs
    // into 01 02 10 20, the last half byte being filler. Number 260 gives the true count of 7, and
    // 0x15 is the size 21, the 11 + 10 that the function section counts again.
    const Bytes expected = {0x01, 0x07, 0x00, 0x03, 0x01, 0x04, 0x01, 0x00, 0x02, 0x00, 0x04, 0x02, 0x00, 0x03, 0x00,
                            0x04, 0x01, 0x01, 0x15, 0x00, 0x04, 0x02, 0x01, 0x70, 0x94, 0x04, 0x03, 0x01, 0x00, 0x00,
                            0x04, 0x04, 0x01, 0x07, 0x00, 0x03, 0x05, 0x01, 0x81, 0x03, 0x06, 0x01, 0x01, 0x03, 0x07,
                            0x01, 0x03, 0x09, 0x08, 0x01, 0x06, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0xC8, 0x01, 0x2C,
                            0x08, 0x09, 0x01, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x10, 0x20, 0x02, 0x07, 0x00, 0x03,
                            0x01};
    // Guards the table above against a byte lost or added in editing, which would otherwise show
    // up merely as a failed search.
    ASSERT_EQ(expected.size(), 76u);
    EXPECT_NE(Find(uff, expected), std::string::npos);
    // The function section: serial 2, size (11 + 10) + (2 + 2), last index 0.
    EXPECT_NE(Find(uff, {0x04, 0x02, 0x00, 0x02, 0x00, 0x0D, 0x01, 0x01, 4, 0, 0, 0, 'P', 0, 0, 0, 0x04, 0x02, 0x01,
                         0x01, 0x00, 0x04, 0x03, 0x01, 25, 0x00, 0x03, 0x04, 0x01, 0x00, 0x04, 0x05, 0x01, 0x01, 0x00}),
              std::string::npos);
    IR::CHandControl back;
    Bytes irl;
    ASSERT_TRUE(ToIrl(uff, irl, &back));
    // A missing function has to end the test here, as the next line dereferences the result.
    ASSERT_NE(back.FindFunction(1), nullptr);
    const IR::CIRPattern& p = back.FindFunction(1)->Patterns()[0];
    EXPECT_EQ(p.Times(), f.Patterns()[0].Times());
    EXPECT_EQ(p.GetCarrierFrequency(), 38000);
    EXPECT_EQ(p.GetRepeatEnd(), 7);
}

TEST(IrlToUff, PatternsOfManyTimesAreWrittenRaw)
{
    std::vector<std::uint16_t> times;
    // A 4-bit index reaches 16 different times, 0 to 15. These 17 distinct values, 1000 to 1016,
    // are the smallest number that no longer fits, so the writer has to fall back to raw times.
    for (std::uint16_t i = 0; i < 17; ++i) times.push_back(static_cast<std::uint16_t>(1000 + i));
    IR::CHandControl set;
    IR::CIRFunction f;
    f.AddPattern(MakePattern(times));
    set.AddFunction(3, f);
    const Bytes uff = ToUff(set);
    EXPECT_NE(Find(uff, {0x03, 0x05, 0x01, 0x00}), std::string::npos);  // flags 0
    // The search covers the time data too, but that cannot imitate the tag: the high bytes there
    // are 0x03, and the low bytes following them run from 0xE9 to 0xF8.
    EXPECT_EQ(Find(uff, {0x03, 0x07, 0x01}), std::string::npos);        // no unique count
    EXPECT_EQ(Find(uff, {0x08, 0x09, 0x01}), std::string::npos);        // no index bytes
    // 17 times of 2 bytes make the length 34. Raw times have their low byte first, 1000 being E8
    // 03, the opposite of the table of distinct times in the compressed form.
    EXPECT_NE(Find(uff, {0x08, 0x08, 0x01, 34, 0, 0, 0, 0xE8, 0x03, 0xE9, 0x03}), std::string::npos);
    IR::CHandControl back;
    Bytes irl;
    ASSERT_TRUE(ToIrl(uff, irl, &back));
    EXPECT_EQ(IRTest::TimesOf(back.FindFunction(3)->Patterns()[0]), times);
}

TEST(UffToIrl, Refusals)
{
    struct Row {
        const char* name;
        std::function<void(UFFTools::CUffWriter&)> body;
        // Text the converter has to trace for this row; null where just the refusal is checked.
        const char* trace;
    };
    const Bytes times = {1, 0, 2, 0};
    const std::vector<Row> rows = {
        {"pattern before its function",
         [&](UFFTools::CUffWriter& w) {
             // The code set section is in place, so the one thing missing is a function for the
             // pattern to belong to.
             CodeSetSection(w);
             RawPatternSection(w, times);
         },
         "Got ir pattern before ir function!\n"},
        {"application 8",
         [](UFFTools::CUffWriter& w) { EXPECT_TRUE(w.WriteAppSectionStart(8, 0x101) && w.WriteAppSectionEnd(8, 0x101)); },
         nullptr},
        {"string 260 in the code set",
         [](UFFTools::CUffWriter& w) {
             EXPECT_TRUE(w.WriteAppSectionStart(7, 0x101) && w.WriteWideString(260, u"Q\0"s) &&
                         w.WriteAppSectionEnd(7, 0x101));
         },
         nullptr},
        {"index bytes before the unique times",
         [](UFFTools::CUffWriter& w) {
             CodeSetSection(w);
             FunctionSection(w, 1, u"F\0"s);
             // The same arrays in the usual order would be a question of their contents; here
             // array 265 comes before array 264, so its indexes arrive with no table to look them
             // up in.
             EXPECT_TRUE(w.WriteAppSectionStart(7, 0x103) && w.WriteByte(261, 0x80) && w.WriteByteArray(265, {0x01}) &&
                         w.WriteUInt16Array(264, {0x6400, 0xC800}) && w.WriteAppSectionEnd(7, 0x103));
         },
         nullptr},
        {"index past the unique times",
         [](UFFTools::CUffWriter& w) {
             CodeSetSection(w);
             FunctionSection(w, 1, u"F\0"s);
             // The values are byte-swapped by hand: 0x6400 is stored as 00 64, which reads as 100
             // in the table's high-byte-first order. The table has entries 0 and 1, and the index
             // byte 0x02 asks for entry 0 and then entry 2, one past the end.
             EXPECT_TRUE(w.WriteAppSectionStart(7, 0x103) && w.WriteByte(261, 0x80) &&
                         w.WriteUInt16Array(264, {0x6400, 0xC800}) && w.WriteByteArray(265, {0x02}) &&
                         w.WriteAppSectionEnd(7, 0x103));
         },
         "Failed to decompress IR!\n"},
        {"function without patterns",
         [](UFFTools::CUffWriter& w) {
             // Reading this file raises no objection; the refusal comes when the code set is
             // written as IRL, hence a message that names the channel.
             CodeSetSection(w);
             FunctionSection(w, 4, u"F\0"s);
         },
         "Failed to write function at channel 4\n"},
        {"unknown 16-bit id",
         [](UFFTools::CUffWriter& w) {
             EXPECT_TRUE(w.WriteAppSectionStart(7, 0x101) && w.WriteUInt16(300, 1) && w.WriteAppSectionEnd(7, 0x101));
         },
         nullptr},
        {"no end mark", [](UFFTools::CUffWriter& w) { CodeSetSection(w); }, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IRTest::ScopedTrace trace;
        // The row's name doubles as the switch for the end mark, so renaming that row means
        // changing this text as well.
        const bool withEnd = std::string(row.name) != "no end mark";
        Bytes uff = Uff(row.body, withEnd);
        RavlinTestSupport::ScopedTempFolder folder;
        Bytes file = uff;
        // 0x01 is the tag that starts an application section, and the application and section
        // numbers that should follow it are not there.
        if (!withEnd) file.push_back(0x01);  // a cut header, not an end
        IRTest::WriteFile(folder.File("in.uff"), file);
        IR::CUffToIrlConverter converter;
        EXPECT_FALSE(converter.Convert(folder.File("in.uff"), folder.File("out.irl"), 0));
        // A refusal must not leave an empty or half-written output behind that could pass for a
        // result.
        EXPECT_FALSE(RavlinTestSupport::FileExists(folder.File("out.irl")));  // no IRL file at all
        if (row.trace) {
            EXPECT_TRUE(trace.Holds(row.trace)) << trace.Text();
        }
    }
    IRTest::ScopedTrace trace;
    IR::CUffToIrlConverter converter;
    // Called directly on a fresh converter, without a file around it, to reach the handler for
    // 8-bit strings by itself.
    EXPECT_FALSE(converter.OnString(257, "ACME"));  // 8-bit strings are not IR data
    EXPECT_TRUE(trace.Holds("Unexpected string data!\n"));
    EXPECT_FALSE(converter.Convert("/nonexistent/in.uff", "/nonexistent/out.irl", 0));
}

TEST(UffToIrl, TwoFunctionSectionsWithOneNumberMerge)
{
    // Both function sections carry number 6, with one pattern behind each. The second section does
    // not start afresh: it renames the function, and its pattern goes after the one already there.
    const Bytes uff = Uff([](UFFTools::CUffWriter& w) {
        CodeSetSection(w);
        FunctionSection(w, 6, u"First\0"s);
        RawPatternSection(w, {1, 0});
        FunctionSection(w, 6, u"Second\0"s);
        RawPatternSection(w, {2, 0});
    });
    IR::CHandControl set;
    Bytes irl;
    ASSERT_TRUE(ToIrl(uff, irl, &set));
    ASSERT_EQ(set.Functions().size(), 1u);
    const IR::CIRFunction& f = *set.FindFunction(6);
    EXPECT_EQ(f.GetName(), "Second");
    ASSERT_EQ(f.GetPatternCount(), 2u);
    EXPECT_EQ(IRTest::TimesOf(f.Patterns()[0]), std::vector<std::uint16_t>{1});
    EXPECT_EQ(IRTest::TimesOf(f.Patterns()[1]), std::vector<std::uint16_t>{2});
}

TEST(UffToIrl, NamesNarrowToTheirEightBitText)
{
    // Windows-1252 holds e acute at 0xE9 and the euro sign at 0x80; a
    // character it lacks gives an empty name and the conversion's trace.
    struct Row {
        std::u16string wide;
        std::string narrow;
        bool traced;
    };
    const std::vector<Row> rows = {
        {u"Power\0"s, "Power", false},
        {u"On\0Off\0"s, "On", false},
        {u"Caf\u00E9 \u20AC\0"s, "Caf\xE9 \x80", false},
        {u"A\u0101\0"s, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.narrow);
        IRTest::ScopedTrace trace;
        const Bytes uff = Uff([&](UFFTools::CUffWriter& w) {
            CodeSetSection(w);
            FunctionSection(w, 2, row.wide);
            RawPatternSection(w, {1, 0});
        });
        IR::CHandControl set;
        Bytes irl;
        // A name that cannot be narrowed is no reason to refuse the file: the conversion succeeds
        // in the traced row too.
        ASSERT_TRUE(ToIrl(uff, irl, &set));
        EXPECT_EQ(set.FindFunction(2)->GetName(), row.narrow);
        // Compared with the flag rather than just expected, so the message must also stay away for
        // names that convert.
        EXPECT_EQ(trace.Holds("Could not convert wide string to string!\n"), row.traced);
    }
}

TEST(UffToIrl, ConvertingOntoALongerFileLeavesOnlyTheNewImage)
{
    IRTest::CodeSetGenerator generator(5);
    const IR::CHandControl big = generator.Make(40, 3, 40);
    const IR::CHandControl small = generator.Make(2, 1, 4);
    RavlinTestSupport::ScopedTempFolder folder;
    IRTest::WriteFile(folder.File("big.uff"), ToUff(big));
    IRTest::WriteFile(folder.File("small.uff"), ToUff(small));
    // A new converter for each file, so that the output file is the one thing the two conversions
    // share.
    ASSERT_TRUE(IR::CUffToIrlConverter().Convert(folder.File("big.uff"), folder.File("out.irl"), 0));
    const std::size_t bigSize = IRTest::ReadFile(folder.File("out.irl")).size();
    ASSERT_TRUE(IR::CUffToIrlConverter().Convert(folder.File("small.uff"), folder.File("out.irl"), 0));
    // The small set's IRL image as the code set writes it, nothing of the
    // longer file behind it.
    const Bytes got = IRTest::ReadFile(folder.File("out.irl"));
    // Makes sure the second image really is the shorter one; otherwise the test would pass without
    // having tried to leave old bytes behind.
    EXPECT_LT(got.size(), bigSize);
    EXPECT_EQ(got, IrlWithoutDescription(small));
}

TEST(UffToIrl, ByteSwappedFileConvertsInItsMode)
{
    // The code set as a big-endian writer would have laid it out: only the
    // 16- and 32-bit quantities are reversed.
    const Bytes file = {0xFE, 0x00, 0x00, 0x07, 0x63, 0x13, 0x33, 0x78, 0x1A, 0x2C, 0xAF, 0xB0, 0x9B, 0xEB,
                        0xFF, 0x00, 0x00, 0x00, 0x01,
                        0x01, 0x00, 0x07, 0x01, 0x01,
                        0x0D, 0x01, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x41, 0x00, 0x00,
                        0x02, 0x00, 0x07, 0x01, 0x01, 0x00, 0x00, 0x00};
    Bytes irl;
    IR::CUffToIrlConverter swapped;
    // The last argument selects the byte-swapped mode. The section and string ids are 0x0101 and
    // read the same either way, but the application is stored as 00 07, the length as 00 00 00 04
    // and the letter as 00 41, so these come out right only when reversed.
    ASSERT_TRUE(swapped.ConvertMemory(file.data(), static_cast<std::uint32_t>(file.size()), irl, 1));
    EXPECT_EQ(swapped.GetHandControl().GetManufacturer(), "A");
    IR::CUffToIrlConverter asStored;
    // The same bytes read without swapping must be refused, not taken for a different code set.
    // Application 7, for one, would read as 0x0700.
    EXPECT_FALSE(asStored.ConvertMemory(file.data(), static_cast<std::uint32_t>(file.size()), irl, 0));
}

TEST(Conversion, GeneratedCodeSetsGoRound)
{
    IRTest::CodeSetGenerator generator(73);
    RavlinTestSupport::ScopedTempFolder folder;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The first argument grows from 1 to 45 over the twelve rounds, so that small and large
        // code sets both go round.
        const IR::CHandControl set = generator.Make(1 + i * 4, 4, 60);
        // IRL -> UFF -> IRL through the files.
        Bytes irl;
        {
            Bytes buffer(1 << 20);
            CommLink::CMemWriter w;
            ASSERT_TRUE(w.Attach(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
            // This input still contains the description, while the result is compared with an
            // image without it: it is the way through UFF that loses it.
            ASSERT_TRUE(set.Write(w));
            irl.assign(buffer.begin(), buffer.begin() + w.GetPosition());
        }
        IRTest::WriteFile(folder.File("in.irl"), irl);
        ASSERT_TRUE(IR::CIrlToUffConverter().Convert(folder.File("in.irl"), folder.File("mid.uff")));
        ASSERT_TRUE(IR::CUffToIrlConverter().Convert(folder.File("mid.uff"), folder.File("out.irl"), 0));
        const Bytes out = IRTest::ReadFile(folder.File("out.irl"));
        // The same bytes as the code set's own IRL image.
        EXPECT_EQ(out, IrlWithoutDescription(set));
        IR::CHandControl back;
        // The byte comparison above sets two results of Write against each other. Reading the
        // output back checks the fields through Read as well, and tells which one differs.
        CommLink::CMemReader r;
        ASSERT_TRUE(r.Attach(out.data(), static_cast<std::uint32_t>(out.size())));
        ASSERT_TRUE(back.Read(r));
        EXPECT_EQ(Visible(back.GetManufacturer()), Visible(set.GetManufacturer()));
        EXPECT_EQ(Visible(back.GetName()), Visible(set.GetName()));
        EXPECT_EQ(Visible(back.GetModel()), Visible(set.GetModel()));
        EXPECT_EQ(back.GetDescription(), "");  // the description is not carried
        // Equal counts, together with finding every channel of the set below, mean that no
        // function was added or lost.
        ASSERT_EQ(back.Functions().size(), set.Functions().size());
        for (const auto& [channel, function] : set) {
            const IR::CIRFunction* got = back.FindFunction(channel);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(Visible(got->GetName()), Visible(function.GetName()));
            // Has to stop the test on a difference, since the loop below indexes both pattern
            // lists with one counter.
            ASSERT_EQ(got->GetPatternCount(), function.GetPatternCount());
            for (std::size_t p = 0; p < function.GetPatternCount(); ++p) {
                const IR::CIRPattern& a = function.Patterns()[p];
                const IR::CIRPattern& b = got->Patterns()[p];
                EXPECT_EQ(b.Times(), a.Times());
                EXPECT_EQ(b.GetCarrierFrequency(), a.GetCarrierFrequency());
                EXPECT_EQ(b.GetRepeatStart(), a.GetRepeatStart());
                EXPECT_EQ(b.GetRepeatEnd(), a.GetRepeatEnd());
                EXPECT_EQ(b.GetRepeatCount(), a.GetRepeatCount());
            }
        }
    }
}

namespace {

// A code set's UFF image as the writer writes it to a file.
Bytes UffOf(const IR::CHandControl& set)
{
    // Unlike ToUff this writes to a file, so the result ends right behind the trailer.
    // FunctionSections and the test below count back from that end.
    RavlinTestSupport::ScopedTempFolder folder;
    UFFTools::CUffWriter w;
    EXPECT_TRUE(w.Open(folder.File("set.uff")));
    EXPECT_TRUE(IR::CIrlToUffConverter::WriteCodeSet(set, w));
    w.Close();
    return IRTest::ReadFile(folder.File("set.uff"));
}

// One function's sections with its patterns' sections, as the writer lays
// them out: the image of a code set holding only it, without the image of
// the same code set empty in front and the end mark behind.
Bytes FunctionSections(const IR::CHandControl& texts, std::uint16_t channel, const IR::CIRFunction& function)
{
    // The three texts must be the same as in the file being assembled, so that the code set
    // section in front has the same length in both images and can be cut off by size.
    IR::CHandControl empty;
    empty.SetManufacturer(texts.GetManufacturer());
    empty.SetName(texts.GetName());
    empty.SetModel(texts.GetModel());
    IR::CHandControl one = empty;
    one.AddFunction(channel, function);
    constexpr std::size_t kTrailer = 5;  // the end mark and the zero behind it
    const Bytes front = UffOf(empty);
    const Bytes whole = UffOf(one);
    // With a front of F bytes, its code set section ends at F - 5, which is where the function
    // section starts in the other image. Sections cut out this way come from separate images, so
    // their serials repeat once they are joined in one file; the converter does not depend on
    // them.
    return Bytes(whole.begin() + static_cast<std::ptrdiff_t>(front.size() - kTrailer),
                 whole.end() - static_cast<std::ptrdiff_t>(kTrailer));
}

IR::CIRFunction Function(const std::string& name, const std::vector<std::vector<std::uint16_t>>& patterns)
{
    IR::CIRFunction f;
    f.SetName(name);
    std::uint16_t carrier = 36000;
    // Every pattern of a function gets its own carrier, 36000, 36001 and so on, so patterns that
    // changed places are noticed even when their times are alike.
    for (const auto& times : patterns) f.AddPattern(MakePattern(times, carrier++, 1, 2, 3));
    return f;
}

}  // namespace

TEST(UffToIrl, FunctionsInAnyOrderGiveTheCodeSetsImage)
{
    // Files mostly hold their functions in ascending order, each followed by
    // its patterns; any other order, a channel given twice, a function
    // without patterns or a pattern of very many times (here 40,000 from
    // 20,000 index bytes) gives the same code set and image all the same.
    const std::vector<std::uint16_t> many(40000, 7);
    std::vector<std::uint16_t> twoTimes(40000);
    // The alternation gives the indexes 0,1,0,1 and thus index bytes of 0x01. A swapped or lost
    // half byte changes the result here, which the uniform pattern above could not show.
    for (std::size_t i = 0; i < twoTimes.size(); ++i) twoTimes[i] = static_cast<std::uint16_t>(i % 2 ? 9 : 7);
    struct SInFile {
        std::uint16_t channel;
        IR::CIRFunction function;
    };
    struct Row {
        const char* name;
        std::vector<SInFile> file;
        // The code set expected: channel, name and pattern times.
        std::vector<SInFile> expected;
        // False when writing the IRL image must fail; the expected code set still holds for what
        // was read before that.
        bool converts;
    };
    const IR::CIRFunction a = Function("Alpha", {{1, 2, 1, 2}, {3}});
    const IR::CIRFunction b = Function("Beta", {{4, 4, 5}});
    // The second pattern has 17 distinct times, 7 to 23, and is therefore stored raw, so the rows
    // mix both forms of pattern in one file.
    const IR::CIRFunction c = Function("Gamma", {{6}, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}});
    const IR::CIRFunction again = Function("Again", {{30}});
    // A channel given again takes the later name and adds the patterns.
    IR::CIRFunction merged = a;
    // Expected for channel 5 given twice: the name of the second section and three patterns, the
    // two of Alpha followed by the one of Again.
    merged.SetName("Again");
    merged.AddPattern(again.Patterns()[0]);
    const std::vector<Row> rows = {
        {"ascending", {{3, a}, {5, b}, {9, c}}, {{3, a}, {5, b}, {9, c}}, true},
        {"a lower channel last", {{5, a}, {9, b}, {3, c}}, {{3, c}, {5, a}, {9, b}}, true},
        {"a lower channel first", {{9, a}, {3, b}, {5, c}}, {{3, b}, {5, c}, {9, a}}, true},
        {"a channel again", {{5, a}, {9, b}, {5, again}}, {{5, merged}, {9, b}}, true},
        {"a channel again at once", {{5, a}, {5, again}, {9, b}}, {{5, merged}, {9, b}}, true},
        {"a function without patterns", {{5, a}, {7, IR::CIRFunction()}, {9, b}},
         {{5, a}, {7, IR::CIRFunction()}, {9, b}}, false},
        {"the last without patterns", {{5, a}, {9, IR::CIRFunction()}}, {{5, a}, {9, IR::CIRFunction()}}, false},
        {"a pattern of very many times", {{5, a}, {6, Function("Long", {many, twoTimes})}, {9, b}},
         {{5, a}, {6, Function("Long", {many, twoTimes})}, {9, b}}, true},
    };
    IR::CHandControl texts;
    texts.SetManufacturer("ACME");
    texts.SetName("TV");
    texts.SetModel("X1");
    const Bytes front = UffOf(texts);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes the code set section without the 5 bytes of end mark and zero, which must come
        // after the last function; they are put back once the sections are in.
        Bytes uff(front.begin(), front.end() - 5);
        for (const SInFile& in : row.file) {
            const Bytes sections = FunctionSections(texts, in.channel, in.function);
            uff.insert(uff.end(), sections.begin(), sections.end());
        }
        uff.insert(uff.end(), front.end() - 5, front.end());
        IR::CHandControl expected = texts;
        for (const SInFile& in : row.expected) {
            IR::CIRFunction f = in.function;
            // The functions in the table carry no channel number of their own, whereas the
            // converter takes one from the file. It is set on a copy because the rows are const.
            f.SetNumber(in.channel);
            expected.AddFunction(in.channel, f);
        }
        IRTest::ScopedTrace trace;
        IR::CHandControl set;
        Bytes irl;
        ASSERT_EQ(ToIrl(uff, irl, &set), row.converts);
        if (row.converts) {
            // The expected set is filled from the list in ascending order, so equal bytes show
            // that the order in the file leaves no mark on the image.
            EXPECT_EQ(irl, IrlWithoutDescription(expected));
        } else {
            EXPECT_TRUE(trace.Holds("Failed to write function at channel ")) << trace.Text();
        }
        // Checked for refused rows too: the function without patterns is still in the code set,
        // and the functions after it were read.
        ASSERT_EQ(set.Functions().size(), row.expected.size());
        for (const SInFile& in : row.expected) {
            const IR::CIRFunction* got = set.FindFunction(in.channel);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->GetName(), in.function.GetName());
            ASSERT_EQ(got->GetPatternCount(), in.function.GetPatternCount());
            for (std::size_t p = 0; p < got->GetPatternCount(); ++p) {
                EXPECT_EQ(got->Patterns()[p].Times(), in.function.Patterns()[p].Times());
                EXPECT_EQ(got->Patterns()[p].GetCarrierFrequency(), in.function.Patterns()[p].GetCarrierFrequency());
                EXPECT_EQ(got->Patterns()[p].GetRepeatEnd(), in.function.Patterns()[p].GetRepeatEnd());
            }
        }
        // Twice on one converter: a file that brings its own code set
        // replaces the one before.
        IR::CUffToIrlConverter converter;
        Bytes first, second;
        EXPECT_EQ(converter.ConvertMemory(uff.data(), static_cast<std::uint32_t>(uff.size()), first), row.converts);
        EXPECT_EQ(converter.ConvertMemory(uff.data(), static_cast<std::uint32_t>(uff.size()), second), row.converts);
        // If the second run merged into the first set, the channels and so the count below would
        // stay the same, but the patterns would double. For rows that convert, the comparison of
        // the images is what would show it.
        EXPECT_EQ(first, second);
        EXPECT_EQ(converter.GetHandControl().Functions().size(), row.expected.size());
    }
}
