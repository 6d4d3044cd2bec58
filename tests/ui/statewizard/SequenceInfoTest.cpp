// Frame numbers in image names and the predefined sequences they form.
#include "ui/statewizard/CSequenceInfo.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks how image names split into prefix, digits, suffix and number, and how names that agree in
// those parts become frames of one sequence. BuildPredefined gets the image sizes from a callback,
// so these tests open no image file. The size totals kept beside the frames, unequalSizes and the
// largest width and height, are checked after building, after appending and after a recompute.
TEST(SequenceInfoTest, FileNamesSplitAtTheirLastDigitRun)
{
    struct Row {
        const char* name;
        bool frame;
        const char* prefix;
        int digits;
        const char* suffix;
        int number;
    };
    // A split can fall inside a digit run: "1005.png" keeps the 1 in its prefix and leaves 005 as
    // three digits, number 5. "12abc" shows that an empty prefix is allowed.
    const Row rows[] = {
        {"myAnimation001.png", true, "myAnimation", 3, ".png", 1},
        {"1005.png", true, "1", 3, ".png", 5},
        {"0005.png", false, "", 0, "", 0},
        {"123.png", false, "", 0, "", 0},
        {"noframe.png", false, "", 0, "", 0},
        {"walk2_v10.bmp", true, "walk2_v", 2, ".bmp", 10},  // several digit runs: the last counts
        {"12abc", true, "", 2, "abc", 12},
        {"x99999999999999.png", true, "x", 14, ".png", 2147483647},  // a number too large saturates
        {"", false, "", 0, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string prefix, suffix;
        std::int32_t digits = 0, number = 0;
        ASSERT_EQ(CSequenceInfo::ParseFrameName(r.name, &prefix, &digits, &suffix, &number), r.frame);
        // For a refused name the outputs are not compared, so the empty strings and zeros in those
        // rows are fillers.
        if (!r.frame) continue;
        EXPECT_EQ(prefix, r.prefix);
        EXPECT_EQ(digits, r.digits);
        EXPECT_EQ(suffix, r.suffix);
        EXPECT_EQ(number, r.number);
    }
}

TEST(SequenceInfoTest, NumberedNamesFormSequencesInFrameOrderIgnoringCase)
{
    // The keys are looked up with their exact case, so "Walk03.PNG" must be spelled here as it is
    // in the list of names.
    std::map<std::string, std::pair<int, int>> sizes = {
        {"walk01.png", {100, 50}}, {"walk02.png", {100, 50}}, {"walk10.png", {100, 60}}, {"Walk03.PNG", {100, 50}}};
    const auto read = [&](const std::string& name, std::int32_t* w, std::int32_t* h) {
        const auto found = sizes.find(name);
        if (found == sizes.end()) return false;
        *w = found->second.first;
        *h = found->second.second;
        return true;
    };
    // The names come in as 1, 2, 10, 3 and must come out as 1, 2, 3, 10: by frame number, not by
    // input order or text.
    const auto sequences = CSequenceInfo::BuildPredefined(
        {"walk01.png", "walk02.png", "walk10.png", "Walk03.PNG", "a1.png", "a01.png", "logo.png"}, read);
    ASSERT_EQ(sequences.size(), 1u);  // a1 and a01 differ in digits: one frame each, both dropped
    const CSequenceInfo& walk = *sequences.front();
    EXPECT_EQ(walk.BoxText(), "walk##.png - 4 frames");
    std::vector<std::string> names;
    for (const auto& f : walk.frames) names.push_back(f->fileName);
    EXPECT_EQ(names, (std::vector<std::string>{"walk01.png", "walk02.png", "Walk03.PNG", "walk10.png"}));
    EXPECT_EQ(walk.frames.front()->iconSlot, -1);
    // 100 x 60 after 100 x 50: unequal, and the largest size grows.
    EXPECT_EQ(walk.unequalSizes, 1);
    EXPECT_EQ(walk.largestWidth, 100);
    EXPECT_EQ(walk.largestHeight, 60);

    EXPECT_TRUE(CSequenceInfo::BuildPredefined({"logo.png", "back.png"}, read).empty());
    // An unreadable record leaves no predefined sequence at all.
    EXPECT_TRUE(CSequenceInfo::BuildPredefined({"walk01.png", "walk02.png", ""}, read).empty());
}

TEST(SequenceInfoTest, UnreadableFramesAndLongSequencesAreKept)
{
    std::vector<std::string> names;
    // Starting at 1001 gives all 300 names four digits. With plain 1 to 300 the digit count would
    // vary and the names would not form one sequence.
    for (int i = 1; i <= 300; ++i) names.push_back("f" + std::to_string(1000 + i) + ".png");
    // The callback fails for each name, yet the frames stay, with a width of -1.
    const auto sequences = CSequenceInfo::BuildPredefined(names, [](const std::string&, std::int32_t*, std::int32_t*) {
        return false;
    });
    ASSERT_EQ(sequences.size(), 1u);
    EXPECT_EQ(sequences.front()->frames.size(), 300u);
    EXPECT_EQ(sequences.front()->frames.front()->width, -1);
    EXPECT_EQ(sequences.front()->BoxText(), "f####.png - 300 frames");
}

TEST(SequenceInfoTest, TheCustomSequenceAppendsAndRecomputesItsSizes)
{
    CSequenceInfo custom;
    custom.custom = 1;
    for (auto [n, w, h] : {std::tuple{5, 10, 10}, {1, 10, 10}, {3, 20, 5}}) {
        auto f = std::make_unique<CSequenceFrame>();
        f->fileName = std::to_string(n);
        // With the same frame number on all three, the order 5, 1, 3 checked below can come only
        // from appending.
        f->frameNumber = 0;
        f->width = w;
        f->height = h;
        custom.AddFrame(std::move(f));
    }
    EXPECT_EQ(custom.frames[0]->fileName, "5");
    EXPECT_EQ(custom.frames[2]->fileName, "3");
    EXPECT_EQ(custom.unequalSizes, 1);
    EXPECT_EQ(custom.largestWidth, 20);
    // Popping from the vector goes around AddFrame, so the totals must be recomputed. Without the
    // 20 x 5 frame two 10 x 10 frames remain: equal sizes, largest 10 x 10.
    custom.frames.pop_back();
    custom.RecomputeSizes();
    EXPECT_EQ(custom.unequalSizes, 0);
    EXPECT_EQ(custom.largestWidth, 10);
    EXPECT_EQ(custom.largestHeight, 10);
}

}  // namespace
