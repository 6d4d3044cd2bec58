// The progress notes of the map member's writer and reader as the document
// manager passes them on: the step texts and the overall position of each
// step, and the percentages within a section.
#include "PanelInfoFixture.h"

#include "model/core/CNotificationTarget.h"
#include "model/core/ModelNotification.h"
#include "model/panel/CQ7PanelButtonServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace PanelInfo;

namespace {

struct Note {
    std::int32_t first;
    std::int32_t firstRange;
    std::int32_t second;
    std::int32_t secondRange;
    std::string text;
    bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Note& n)
{
    return out << "(" << n.first << "/" << n.firstRange << ", " << n.second << "/" << n.secondRange << ", \"" << n.text
               << "\")";
}

class ProgressRecorder : public CNotificationTarget {
public:
    std::int32_t Notify(ModelNotification* n) override
    {
        notes.push_back({n->firstPosition, n->firstRange, n->secondPosition, n->secondRange, n->text});
        return 0;
    }
    std::vector<Note> notes;
};

class MapMemberProgressTest : public PanelInfoFixture {
protected:
    void SetUp() override
    {
        PanelInfoFixture::SetUp();
        ASSERT_EQ(S_OK, manager->AddProgressTarget(&recorder));
    }
    void TearDown() override
    {
        manager->RemoveProgressTarget(&recorder);
        PanelInfoFixture::TearDown();
    }
    ProgressRecorder recorder;
};

TEST_F(MapMemberProgressTest, TheWriterNotesEachStepFromItsStart)
{
    CQ7Panel* panel = NewPanel();
    ASSERT_NE(panel, nullptr);
    // Whatever the new panel holds of its own, the test gives it only drop
    // targets and a command entry and looks at the notes from the command
    // step on.
    CQ7PanelButtonMaps& maps = panel->ButtonServiceObject()->ButtonMaps();
    for (std::int32_t button = 1; button <= 4; ++button)
        ASSERT_EQ(S_OK, maps.AddButtonDropTargetMap(1, button, "Main", "B"));
    ASSERT_EQ(S_OK, panel->InsertCodeMap(CQ7Panel::CodeMapCommandString,
                                         std::make_unique<CQXCodeMap>(4, 0, nullptr, 1, 2, "Main", "C", VARIANT_FALSE,
                                                                      0, 3, 0)));
    CQ7DataModelItem root;
    ASSERT_EQ(S_OK, panel->WriteMapData(&root, 36, VARIANT_FALSE, 100, 100));

    auto from = std::find_if(recorder.notes.begin(), recorder.notes.end(),
                             [](const Note& n) { return n.text == "Writing String Output Data..."; });
    ASSERT_NE(from, recorder.notes.end());
    // Channel 36, then 2 more per step: address, level, images, sounds,
    // string output (46), command, page flips, sub-page views, dynamic
    // data, drops (56); the drop entries at 0, 25, 50 and 75 per cent.
    const std::vector<Note> expected{
        {0, 100, 46, 100, "Writing String Output Data..."},
        {0, 100, 48, 100, "Writing Command Data..."},
        {0, 100, 48, 100, "Writing Command Data..."},
        {0, 100, 50, 100, "Writing PageFlip Data..."},
        {0, 100, 56, 100, "Writing Drop Button Map Data..."},
        {0, 100, 56, 100, "Writing Drop Button Map Information..."},
        {25, 100, 56, 100, "Writing Drop Button Map Information..."},
        {50, 100, 56, 100, "Writing Drop Button Map Information..."},
        {75, 100, 56, 100, "Writing Drop Button Map Information..."},
    };
    EXPECT_EQ(std::vector<Note>(from, recorder.notes.end()), expected);
    EXPECT_EQ(recorder.notes.front().text, "Writing Channel Data...");
    EXPECT_EQ(recorder.notes.front().second, 36);
}

TEST_F(MapMemberProgressTest, TheReaderNotesEachSectionAndEntry)
{
    CQ7Panel* panel = NewPanel();
    ASSERT_NE(panel, nullptr);
    AddEntry(*panel, false, 1, "Main");
    auto tree = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>"
                      "<cm><me><p>1</p><c>20</c><pg>1</pg><bt>2</bt><pn>Main</pn><bn>A</bn></me></cm>"
                      "<lm><me><p>1</p><c>7</c><pg>1</pg><bt>2</bt><pn>Main</pn><bn>A</bn></me></lm>"
                      "<bm><im><me><i>logo.png</i></me></im></bm>"
                      "<drtm><me><pg>1</pg><bt>9</bt><pn>Main</pn><bn>B</bn></me>"
                      "<me><pg>1</pg><bt>8</bt><pn>Main</pn><bn>B</bn></me></drtm></root>");
    ASSERT_NE(tree, nullptr);
    recorder.notes.clear();
    ASSERT_EQ(S_OK, panel->ReadMapData(tree.get(), 0, 100, 10, 200, VARIANT_FALSE));
    // The channel section starts at the caller's overall value, each later
    // one 3 further; the image and drop sections start with the last text.
    const std::string image = "Reading Image  logo.png...";
    const std::string drop = "Reading Drop Target Button Map data...";
    const std::vector<Note> expected{
        {100, 100, 10, 200, "Reading Channel Data..."},
        {0, 100, 13, 200, "Reading Level Data..."},
        {100, 100, 13, 200, "Reading Level Data..."},
        {0, 100, 16, 200, "Reading Level Data..."},
        {100, 100, 16, 200, image},
        {0, 100, 19, 200, image},
        {50, 100, 19, 200, drop},
        {100, 100, 19, 200, drop},
        {100, 100, 19, 200, drop},
    };
    EXPECT_EQ(recorder.notes, expected);
}

}  // namespace
