// The conversion of a whole project to another panel type or screen size,
// through Execute, on projects built by commands over the real storage:
// geometry of pages, popup pages and buttons by the factors, states' fonts,
// offsets and video fills, border findings, reserved and foreign system
// codes, sub-pages, panel settings and external buttons; bad commands change
// nothing; a failed template read or an unknown target keeps the external
// buttons; the saved file opens as the converted project and the original
// file stays as it was.
#include "ProjectStorageFixture.h"

#include "../model/panel/TestCommands.h"

#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/CQ7State.h"
#include "model/convert/CConversionRequest.h"
#include "model/convert/CConversionStates.h"
#include "model/convert/CPanelTypeConverter.h"
#include "model/hosts/IPanelTypeConverter.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "platform/imaging/CImagingLibrary.h"
#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace ProjectStorageTest;

namespace {

// The source type offers both orientations and a square; the target has two
// video inputs, no streaming, no sub-page views, no sensors and reserves
// channel 5 on port 1; "Keys 10" carries a template at 1024x768 and a
// damaged one at 1024x600.
const char* const kConversionTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ppfRoot><includes><reservedCodeGroup><name>Wide Codes</name><file>wide-reserved.xml</file>"
    "</reservedCodeGroup></includes>"
    "<panelEntry><type>Source 8</type><deviceClass>panel</deviceClass><hasLightSensor>true</hasLightSensor>"
    "<videoInputs><input>A</input><input>B</input><input>C</input><input>D</input></videoInputs><streamingVideo>true</streamingVideo>"
    "<resolution>"
    "<resolutionEntry><width>800</width><height>600</height><externalButtons>keys600.xml</externalButtons>"
    "</resolutionEntry>"
    "<resolutionEntry><width>1024</width><height>768</height></resolutionEntry>"
    "<resolutionEntry><width>600</width><height>600</height></resolutionEntry></resolution></panelEntry>"
    "<panelEntry><type>Wide 10</type><deviceClass>panel</deviceClass><videoInputs><input>A</input><input>B</input></videoInputs>"
    "<streamingVideo>false</streamingVideo><hasSPV>false</hasSPV><hasLightSensor>false</hasLightSensor>"
    "<reservedCodeGroup>Wide Codes</reservedCodeGroup>"
    "<resolution><resolutionEntry><width>1024</width><height>768</height></resolutionEntry>"
    "<resolutionEntry><width>800</width><height>600</height></resolutionEntry>"
    "<resolutionEntry><width>800</width><height>480</height></resolutionEntry>"
    "<resolutionEntry><width>1024</width><height>480</height></resolutionEntry>"
    "<resolutionEntry><width>1280</width><height>768</height></resolutionEntry>"
    "<resolutionEntry><width>600</width><height>800</height></resolutionEntry></resolution></panelEntry>"
    "<panelEntry><type>Keys 10</type><deviceClass>panel</deviceClass>"
    "<resolution><resolutionEntry><width>1024</width><height>768</height>"
    "<externalButtons>keys768.xml</externalButtons></resolutionEntry>"
    "<resolutionEntry><width>1024</width><height>600</height>"
    "<externalButtons>damaged600.xml</externalButtons></resolutionEntry></resolution></panelEntry>"
    "</ppfRoot>\n";

// The type list pulls this in by its include of wide-reserved.xml, so the file has to be written
// under exactly that name beside Convert.xml. The code text "Menu" does not come back in a
// finding; the warning names only the channel, the port and the panel type.
const char* const kWideReserved =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ppfInclude><reservedChannels><reservedEntry><id>1</id><port>1</port><code>5</code><text>Menu</text>"
    "</reservedEntry></reservedChannels></ppfInclude>\n";

// Two templates made here differ only in the names of the buttons 1 and 2, so a name read back
// tells which template or which old button it came from. The names go into the XML as they are; a
// name with & or < would break the file.
std::string KeysTemplate(const std::string& first, const std::string& second)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><externalButtons><page><pageID>0</pageID>"
           "<name>Keys</name><button type=\"external\"><class>general</class><buttonID>1</buttonID><name>" +
           first + "</name></button><button type=\"external\"><class>general</class><buttonID>2</buttonID><name>" +
           second + "</name></button></page></externalButtons></root>\n";
}

// Border "Frame": minimum 20x20 in steps of 4; border "Ideal": minimum
// 10x10, ideal 100x50. Each is a style of one border of its name.
const char* const kBorders = R"(<?xml version="1.0" encoding="UTF-8"?>
<root><borderData>
<border><name>Frame</name><baseFile>Frame</baseFile><minWidth>20</minWidth><minHeight>20</minHeight>
<incWidth>4</incWidth><incHeight>4</incHeight></border>
<border><name>Ideal</name><baseFile>Ideal</baseFile><minWidth>10</minWidth><minHeight>10</minHeight>
<idealWidth>100</idealWidth><idealHeight>50</idealHeight></border>
<borderStyle><name>Frame</name><off>Frame</off><on>Frame</on></borderStyle>
<borderStyle><name>Ideal</name><off>Ideal</off><on>Ideal</on></borderStyle>
</borderData></root>
)";

// Opened as binary, so the comparison before and after a conversion sees each byte unchanged.
// Copying the buffer does not alter the state of the input stream; only a failed open does. A
// missing file therefore gives the marker text, an empty file an empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string("<missing>");
}

// The braces in the tests follow the member order: {200, 100, 101, 40} is 101 wide and 40 high at
// left 200, top 100. The defaulted comparison covers all four values, so EXPECT_EQ can take whole
// boxes.
struct Box {
    std::int32_t left, top, width, height;
    bool operator==(const Box&) const = default;
};

// Lets a failed comparison print as "156,78 79x31". It must stay in the same namespace as Box,
// where the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

// Edits that build a project go mostly through commands, the conversion itself through Execute.
// The helpers all work on the project in panel; a second MakeProject in the same test points panel
// at a new project, and page or button IDs of the earlier one must not be used after that.
class PanelConversionTest : public ProjectStorageFixture {
protected:
    void SetUp() override
    {
        ProjectStorageFixture::SetUp();
        CPanelTypeConverter::Register();
        using RavlinTestSupport::WriteTextFile;
        ASSERT_TRUE(WriteTextFile(support + "PPFs/Convert.xml", kConversionTypes));
        ASSERT_TRUE(WriteTextFile(support + "PPFs/wide-reserved.xml", kWideReserved));
        ASSERT_TRUE(WriteTextFile(support + "PPFs/keys600.xml", KeysTemplate("Old 1", "Old 2")));
        ASSERT_TRUE(WriteTextFile(support + "PPFs/keys768.xml", KeysTemplate("New 1", "New 2")));
        ASSERT_TRUE(WriteTextFile(support + "PPFs/damaged600.xml", "<root><externalButtons><page"));
        ASSERT_TRUE(WriteTextFile(support + "draw.xma", kBorders));
        // Comes after all the files are on disk, because the type list refers to others by name.
        // The cut-off damaged600.xml does not disturb this read: it must succeed here, and only a
        // conversion to Keys 10 at 1024x600 fails on it.
        ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/Convert.xml")));
        ASSERT_EQ(S_OK, manager->ReadBorderDefinitions(VARIANT::Bstr(support + "draw.xma")));
    }
    void TearDown() override
    {
        // Takes back what Register installed before the base fixture is torn down, the reverse of
        // the order in SetUp.
        SetPanelTypeConverter(nullptr);
        ProjectStorageFixture::TearDown();
    }

    // Takes the command over and checks two codes: what Execute returns, and the result stored in
    // the command, which tells how the action ended. A failed ASSERT here leaves only this helper;
    // the calling test goes on.
    void Run(std::unique_ptr<CQ8Command> c)
    {
        c->SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(S_OK, manager->Execute(c.get()));
        EXPECT_EQ(S_OK, PanelTest::Result(*c)) << c->Type() << "/" << c->Action();
    }
    // Page, button and state IDs are 0 because the value belongs to the panel itself.
    void SetPanel(std::int32_t id, const VARIANT& v)
    {
        Run(PanelTest::MakeCommand(CT_Panel, CA_SetValue, panel->GetPanelID(), 0, 0, 0, id, v));
    }
    // A project of the source type at the size, made by commands.
    void MakeProject(std::int16_t width, std::int16_t height)
    {
        panel = NewProject();
        ASSERT_NE(panel, nullptr);
        SetPanel(kPropPanelPanelType, VARIANT::Bstr("Source 8"));
        SetPanel(kPropPanelScreenWidth, VARIANT::I2(width));
        SetPanel(kPropPanelScreenHeight, VARIANT::I2(height));
        // Read back at once because the factors are new size divided by old size: from 800x600 to
        // 1024x768 both are 1.28. A size the panel did not take would spoil each box expected
        // later.
        ASSERT_EQ(width, panel->Width());
        ASSERT_EQ(height, panel->Height());
    }
    // A button made by its create command on a page or popup page, placed.
    std::int32_t Button(std::int32_t holder, bool popup, const Box& box, const std::string& border = "")
    {
        // A popup page is addressed through its own ID field with the page ID left at 0; a normal
        // page goes in as the page ID. SetButton follows the same rule.
        auto c = PanelTest::MakeCommand(CT_Button, CA_Create, panel->GetPanelID(), popup ? 0 : holder);
        if (popup) c->SetPopupPageID(holder);
        // Run is not used here, since it would take the command away, and the ID of the new button
        // has to be read from the command after Execute.
        c->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(S_OK, manager->Execute(c.get()));
        const std::int32_t id = c->ButtonID();
        // Each value is sent as a 16-bit number, so a box must stay within -32768 to 32767.
        for (const auto& [prop, value] : std::vector<std::pair<std::int32_t, std::int32_t>>{
                 {kPropButtonWidth, box.width}, {kPropButtonHeight, box.height},
                 {kPropButtonLeft, box.left}, {kPropButtonTop, box.top}})
            SetButton(holder, popup, id, 0, prop, VARIANT::I2(static_cast<std::int16_t>(value)));
        // The border goes on the button as its style and on state 1 as the state's border. The
        // border findings expected in the tests name state 1 for this reason.
        if (!border.empty()) {
            SetButton(holder, popup, id, 0, kPropButtonBorderStyle, VARIANT::Bstr(border));
            SetButton(holder, popup, id, 1, kPropStateBorderName, VARIANT::Bstr(border));
        }
        return id;
    }
    // State 0 means the button itself and sends a button command; any other number sends a state
    // command. So 0 goes with the kPropButton values and 1 or higher with the kPropState values.
    void SetButton(std::int32_t holder, bool popup, std::int32_t button, std::int32_t state, std::int32_t prop,
                   const VARIANT& v)
    {
        auto c = PanelTest::MakeCommand(state ? CT_State : CT_Button, CA_SetValue, panel->GetPanelID(),
                                        popup ? 0 : holder, button, state, prop, v);
        if (popup) c->SetPopupPageID(holder);
        Run(std::move(c));
    }
    // The lookups from here to State start with a null pointer and drop the result code. ButtonOf
    // and State accept a null holder, so nested calls such as BoxOf(ButtonOf(Page(main), b)) end
    // in a failed comparison, not a crash, when an object is not found. A direct -> on their
    // result has no such cover.
    CQ7Page* Page(std::int32_t id)
    {
        CQ7Page* p = nullptr;
        panel->GetPage(id, &p);
        return p;
    }
    CQ7PopupPage* Popup(std::int32_t id)
    {
        CQ7PopupPage* p = nullptr;
        panel->GetPopupPage(id, &p);
        return p;
    }
    CQ7Button* ButtonOf(CQ7Page* holder, std::int32_t id)
    {
        CQ7Button* b = nullptr;
        if (holder) holder->GetButton(id, &b);
        return b;
    }
    // A null object gives 0,0 0x0, so no test should expect that box for an object that exists.
    static Box BoxOf(const CQ7DMBase* o) { return o ? Box{o->Left(), o->Top(), o->Width(), o->Height()} : Box{}; }
    CQ7State* State(CQ7Button* b, std::int32_t n)
    {
        CQ7State* s = nullptr;
        if (b) b->GetState(n, &s);
        return s;
    }
    // The getter is passed as a member pointer, so one helper serves font size, offsets and video
    // fill. Both 16-bit and 32-bit numbers are accepted. A null state, a getter that does not
    // return S_OK and any other value type all give -9999, which must not be used as an expected
    // value.
    static std::int32_t Get(const CQ7State* s, HRESULT (CQ7State::*getter)(VARIANT*, std::int32_t) const)
    {
        VARIANT v;
        if (!s || (s->*getter)(&v, 0) != S_OK) return -9999;
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -9999;
    }

    // The conversion command as the main frame builds it.
    std::unique_ptr<CQ8Command> Conversion(const CConversionRequest& request)
    {
        auto c = std::make_unique<CQ8Command>();
        c->SetType(CT_Panel);
        c->SetAction(CA_Convert);
        c->SetPanelID(panel->GetPanelID());
        c->SetUndoable(VARIANT_FALSE);
        c->SetDataItem(request.MakeChain());
        return c;
    }
    // Saving is off, so a test that wants the file sets save itself. The file name is filled in
    // even then, because an empty one makes the conversion return S_OK without doing anything.
    CConversionRequest Request(const std::string& type, std::int16_t width, std::int16_t height, std::int16_t options)
    {
        CConversionRequest r;
        r.fileName = projects + "/converted.ZU5";
        r.panelType = type;
        r.screenWidth = width;
        r.screenHeight = height;
        r.options = options;
        r.save = false;
        return r;
    }
    // Runs the conversion; its result.
    HRESULT Convert(const CConversionRequest& request, std::unique_ptr<CQ8Command>* kept = nullptr)
    {
        auto c = Conversion(request);
        const HRESULT hr = manager->Execute(c.get());
        std::int32_t result = 0;
        c->GetResult(&result);
        if (kept) *kept = std::move(c);
        // A failure of Execute wins over the result in the command; only with S_OK does the
        // command's own code count. The result was read above, before the command may move to the
        // caller, who keeps it to look at its value lists.
        return hr != S_OK ? hr : result;
    }
    // A null pointer, a value that is no array and an array type without an array all give an
    // empty list. A test thus cannot tell "no list" from "a list without entries".
    static std::vector<std::string> Texts(const VARIANT* list)
    {
        std::vector<std::string> out;
        if (!list || !(list->vt() & VT_ARRAY) || !list->parray()) return out;
        for (std::size_t i = 0; i < list->parray()->ElementCount(); ++i) out.push_back(list->parray()->At(i).bstrVal());
        return out;
    }
    // Returned in the order of recording. The tests compare whole lists, so an extra record, a
    // missing one or a changed order fails as well as a changed text.
    std::vector<std::string> Warnings() const { return panel->ResultLists().Warnings(); }
    std::vector<std::string> Errors() const { return panel->ResultLists().Errors(); }
    static bool Has(const std::vector<std::string>& list, const std::string& text)
    {
        return std::find(list.begin(), list.end(), text) != list.end();
    }
    // Gives an empty string when the map or the button is not there, so a lost external button
    // shows up as a wrong name.
    std::string ExternalName(std::int32_t map, std::int32_t id)
    {
        CQ7Button* b = nullptr;
        std::string name;
        if (panel->GetExternalButton(map, id, &b) == S_OK && b) b->GetNameText(&name);
        return name;
    }

    CQ7Panel* panel = nullptr;
};

}  // namespace

TEST_F(PanelConversionTest, GrowingWithoutOptionsGrowsPagesOnlyAndChecksCodesStatesAndSubPages)
{
    // Both factors are 1.28 here, yet with options 0 only the page takes the new size. Buttons and
    // popup pages keep their boxes, and just their bounds follow to 1024x768.
    MakeProject(800, 600);
    const std::int32_t main = AddPage(panel, "Main", 0);
    const std::int32_t keep = Button(main, false, {100, 200, 60, 40});
    const std::int32_t reserved = Button(main, false, {0, 0, 50, 50});
    SetButton(main, false, reserved, 0, kPropButtonChannelPort, VARIANT::I4(1));
    SetButton(main, false, reserved, 0, kPropButtonChannelCode, VARIANT::I4(5));
    const std::int32_t setup = Button(main, false, {0, 60, 50, 50});
    // A system address the target does not list goes without a record.
    Run(PanelTest::MakeCommand(CT_Page, CA_SetValue, panel->GetPanelID(), main, 0, 0, kPropPageAddressPort,
                               VARIANT::I4(0)));
    Run(PanelTest::MakeCommand(CT_Page, CA_SetValue, panel->GetPanelID(), main, 0, 0, kPropPageAddressCode,
                               VARIANT::I4(7)));
    ASSERT_EQ(7, Page(main)->Address());
    SetPanel(kPropPanelLightSensorChannelCode, VARIANT::I4(7));
    // Video fills: an input the target lacks, the full-screen source, the stream.
    SetButton(main, false, keep, 1, kPropStateVideoFill, VARIANT::I2(3));
    SetButton(main, false, keep, 2, kPropStateVideoFill, VARIANT::I2(101));
    SetButton(main, false, setup, 1, kPropStateVideoFill, VARIANT::I2(100));
    const std::int32_t menu = AddPage(panel, "Menu", 0, true);
    ASSERT_NE(Popup(menu), nullptr);
    Popup(menu)->SetPopupType(VARIANT::I2(CQ7Page::kPopupTypeSubPage));
    ASSERT_EQ(CQ7Page::kPopupTypeSubPage, Popup(menu)->PopupType());
    // Taken before the conversion, because the popup's box comes from its create command and is
    // compared with itself, not with fixed numbers.
    const Box popupBefore = BoxOf(Popup(menu));

    std::unique_ptr<CQ8Command> c;
    // The type is asked for in lower case: the lookup ignores case, and the panel must then carry
    // the spelling of the type list, "Wide 10".
    ASSERT_EQ(S_OK, Convert(Request("wide 10", 1024, 768, 0), &c));

    EXPECT_EQ(1024, panel->Width());
    EXPECT_EQ(768, panel->Height());
    VARIANT type;
    panel->GetPanelType(&type);
    EXPECT_EQ("Wide 10", type.bstrVal());
    EXPECT_EQ((Box{0, 0, 1024, 768}), BoxOf(Page(main)));
    CQ7Button* kept = ButtonOf(Page(main), keep);
    EXPECT_EQ((Box{100, 200, 60, 40}), BoxOf(kept));
    EXPECT_EQ(1024, kept->BoundWidth());
    EXPECT_EQ(768, kept->BoundHeight());
    EXPECT_EQ(popupBefore, BoxOf(Popup(menu)));
    EXPECT_EQ(1024, Popup(menu)->BoundWidth());
    EXPECT_EQ(768, Popup(menu)->BoundHeight());
    // Wide 10 has two video inputs, so fill 3 falls to 2, the last one it has. 101 stays as it is.
    // 100 needs streaming video, which Wide 10 does not offer, and becomes 0.
    EXPECT_EQ(2, Get(State(kept, 1), &CQ7State::GetVideoGraphicsFill));
    EXPECT_EQ(101, Get(State(kept, 2), &CQ7State::GetVideoGraphicsFill));
    EXPECT_EQ(0, Get(State(ButtonOf(Page(main), setup), 1), &CQ7State::GetVideoGraphicsFill));

    // The reserved channel is cleared and named; on the setup port it stays.
    EXPECT_EQ(0, ButtonOf(Page(main), reserved)->GetChannelCode());
    EXPECT_EQ(0, Page(main)->Address());
    // A record holds the holder's ID, the button ID, the state, the holder's name, left, top, one
    // more number and the text. Button and state are 0 in the sub-page record, and the blank
    // before "Converted" is part of its text. The cleared code is recorded before the changed
    // popup page.
    const std::string cleared = std::to_string(main) + "," + std::to_string(reserved) +
                                ",0,Main,0,0,1,Value cleared; Channel 5 is reserved on Port 1 for device Wide 10.";
    const std::string subPage = std::to_string(menu) + ",0,0,Menu,0,0,0, Converted Sub-Page to Standard Popup.";
    EXPECT_EQ((std::vector<std::string>{cleared, subPage}), Warnings());
    EXPECT_EQ(CQ7Page::kPopupTypePopup, Popup(menu)->PopupType());
    // The records travel in the command: no errors list, the warnings in the second.
    EXPECT_TRUE(Texts(c->ValueList()).empty());
    EXPECT_EQ(Warnings(), Texts(c->SecondValueList()));
    // Hardware the target lacks is reset; nothing can be undone; not saved.
    VARIANT light;
    panel->GetLightSensorChannelCode(&light);
    EXPECT_EQ(0, light.lVal());
    EXPECT_TRUE(panel->UndoHistory().IsUndoEmpty());
    EXPECT_TRUE(panel->IsDirty());
    EXPECT_NE(0, ::access((projects + "/converted.ZU5").c_str(), F_OK));
}

TEST_F(PanelConversionTest, ShrinkingScalesButtonsFontsAndJudgesBorders)
{
    MakeProject(1024, 768);
    const std::int32_t main = AddPage(panel, "Main", 0);
    const std::int32_t wide = Button(main, false, {200, 100, 101, 40});
    SetButton(main, false, wide, 1, kPropStateFontSize, VARIANT::I2(10));
    // 24x24 fits the steps of Frame; scaled by 0.78125 it is 19x19, below the minimum.
    const std::int32_t small = Button(main, false, {100, 100, 24, 24}, "Frame");
    // 28x28 fits too; scaled it is 22x22, above the minimum but off the steps.
    const std::int32_t off = Button(main, false, {0, 300, 28, 28}, "Frame");
    // 128x64 scaled is exactly 100x50, the ideal size.
    const std::int32_t ideal = Button(main, false, {500, 0, 128, 64}, "Ideal");

    // Both factors are 0.78125 (800/1024 and 600/768). Frame allows 20, 24, 28 and so on: 24
    // becomes 18.75, rounded to 19, under the minimum; 28 becomes 21.875, rounded to 22, which is
    // 2 over the minimum and no multiple of 4.
    ASSERT_EQ(S_OK, Convert(Request("Wide 10", 800, 600, CConversionRequest::kScaleButtons |
                                                             CConversionRequest::kScaleFonts)));

    EXPECT_EQ((Box{0, 0, 800, 600}), BoxOf(Page(main)));
    // 101 * 0.78125 = 78.9 -> 79; 200 -> 156.25 -> 156; 40 -> 31.25 -> 31.
    EXPECT_EQ((Box{156, 78, 79, 31}), BoxOf(ButtonOf(Page(main), wide)));
    EXPECT_EQ(8, Get(State(ButtonOf(Page(main), wide), 1), &CQ7State::GetFontSize));  // 7.8125
    EXPECT_EQ((Box{78, 78, 19, 19}), BoxOf(ButtonOf(Page(main), small)));
    // The place in a record is the converted one: top 300 gives 234.375, so 234; left 500 gives
    // 390.625, so 391. A size under the minimum or newly off the steps is an error, a size that
    // has become ideal only a warning.
    const std::string p = std::to_string(main) + ",";
    EXPECT_EQ((std::vector<std::string>{
                  p + std::to_string(small) + ",1,Main,78,78,1,Final size is below the minimum for this border.",
                  p + std::to_string(off) +
                      ",1,Main,0,234,1,Final size is not an even increment of this border, where it was before."}),
              Errors());
    EXPECT_EQ((std::vector<std::string>{p + std::to_string(ideal) +
                                        ",1,Main,391,0,1,Final size is ideal for this border, where it wasn't before."}),
              Warnings());
}

TEST_F(PanelConversionTest, OneUnchangedAxisMovesButtonsAndJudgesBordersByTheirRealSizes)
{
    MakeProject(800, 600);
    const std::int32_t main = AddPage(panel, "Main", 0);
    const std::int32_t framed = Button(main, false, {300, 100, 24, 24}, "Frame");
    const std::int32_t low = Button(main, false, {40, 590, 50, 10});
    const std::int32_t below = Button(main, false, {40, 500, 50, 100});
    const std::int32_t tall = Button(main, false, {10, 0, 50, 600});

    ASSERT_EQ(S_OK, Convert(Request("Wide 10", 800, 480, CConversionRequest::kScaleButtons)));

    // Tops scaled by 0.8, lefts kept; sizes kept unless the button still
    // reaches below 480.
    EXPECT_EQ((Box{300, 80, 24, 24}), BoxOf(ButtonOf(Page(main), framed)));
    // 590 * 0.8 is 472, and 472 + 10 still passes 480, so the top is pulled up to 470 and the
    // height stays 10.
    EXPECT_EQ((Box{40, 470, 50, 10}), BoxOf(ButtonOf(Page(main), low)));
    EXPECT_EQ((Box{40, 380, 50, 100}), BoxOf(ButtonOf(Page(main), below)));  // 400 + 100 > 480: moved up
    // Higher than the new screen, so moving is not enough: the top stays 0 and the height is cut
    // from 600 to 480.
    EXPECT_EQ((Box{10, 0, 50, 480}), BoxOf(ButtonOf(Page(main), tall)));
    EXPECT_EQ(600, ButtonOf(Page(main), framed)->BoundHeight());
    // The framed button keeps its 24x24: no border finding.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ((Box{0, 0, 800, 480}), BoxOf(Page(main)));
}

TEST_F(PanelConversionTest, UniformFactorAndMixedFactors)
{
    struct Row {
        const char* what;
        std::int16_t width, height, options;
        Box page, button;
    };
    const Row rows[] = {
        // 1280x768 keeps aspect: buttons use 1.28 on both axes, pages 1.6 and 1.28.
        {"aspect kept", 1280, 768, CConversionRequest::kScaleButtons | CConversionRequest::kMaintainAspectRatio,
         {0, 0, 1280, 768}, {128, 128, 128, 64}},
        // One factor above 1, one below: the page is scaled once, before its buttons.
        {"mixed", 1024, 480, CConversionRequest::kScaleButtons, {0, 0, 1024, 480}, {128, 80, 128, 40}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new project for each row, so that the second row starts from 800x600 and not from the
        // sizes the first conversion left behind.
        MakeProject(800, 600);
        const std::int32_t main = AddPage(panel, "Main", 0);
        const std::int32_t b = Button(main, false, {100, 100, 100, 50});
        // With the aspect kept, 1.28 and not 1.6 is used on both axes: width 100 gives 128, height
        // 50 gives 64. In the mixed row the factors are 1.28 across and 0.8 down, so left 100
        // gives 128 and top 100 gives 80, while 100x50 becomes 128x40.
        ASSERT_EQ(S_OK, Convert(Request("Wide 10", r.width, r.height, r.options)));
        EXPECT_EQ(r.page, BoxOf(Page(main)));
        EXPECT_EQ(r.button, BoxOf(ButtonOf(Page(main), b)));
    }
}

TEST_F(PanelConversionTest, PopupPagesWithoutScalingAreFittedAndTheirStatesFollow)
{
    MakeProject(1024, 768);
    AddPage(panel, "Main", 0);
    const std::int32_t menu = AddPage(panel, "Menu", 0, true);
    // The qualified names call the setters of CQ7DMBase itself, past any setter of the same name
    // in the popup page's own classes. The box is then set without their side effects.
    Popup(menu)->CQ7DMBase::SetWidth(VARIANT::I2(700));
    Popup(menu)->CQ7DMBase::SetHeight(VARIANT::I2(300));
    Popup(menu)->CQ7DMBase::SetLeft(VARIANT::I2(200));
    Popup(menu)->CQ7DMBase::SetTop(VARIANT::I2(100));
    // Justification 0 is absolute text, the kind whose offsets can be scaled. With an anchored
    // text the offset checks below would pass without proving anything.
    Popup(menu)->GetOwnState()->SetJustifyText(VARIANT::I2(0));
    Popup(menu)->GetOwnState()->SetOffsetTextX(VARIANT::I2(70));
    Popup(menu)->GetOwnState()->SetOffsetTextY(VARIANT::I2(30));

    ASSERT_EQ(S_OK, Convert(Request("Wide 10", 800, 600, 0)));

    // 800 wide: 200 + 700 > 800, so left becomes 100; 300 high fits in 600.
    EXPECT_EQ((Box{100, 100, 700, 300}), BoxOf(Popup(menu)));
    // The popup was only moved, its size is the same, so the factor for its state is 1 and 70
    // stays.
    EXPECT_EQ(70, Get(Popup(menu)->GetOwnState(), &CQ7State::GetOffsetTextX));

    MakeProject(1024, 768);
    AddPage(panel, "Main", 0);
    const std::int32_t wide = AddPage(panel, "Wide", 0, true);
    Popup(wide)->CQ7DMBase::SetWidth(VARIANT::I2(900));
    Popup(wide)->CQ7DMBase::SetLeft(VARIANT::I2(100));
    Popup(wide)->GetOwnState()->SetJustifyText(VARIANT::I2(0));
    Popup(wide)->GetOwnState()->SetOffsetTextX(VARIANT::I2(90));
    ASSERT_EQ(S_OK, Convert(Request("Wide 10", 800, 600, 0)));
    // Narrowed: left 0, width 800, its state's offsets by 800/900.
    EXPECT_EQ(0, Popup(wide)->Left());
    EXPECT_EQ(800, Popup(wide)->Width());
    // 90 * 800 / 900 is 80. The screen's factor of 0.78125 would give 70, so this shows that the
    // offset follows the popup's own change of width.
    EXPECT_EQ(80, Get(Popup(wide)->GetOwnState(), &CQ7State::GetOffsetTextX));
}

TEST_F(PanelConversionTest, MalformedCommandsAndRefusedOrientationsChangeNothing)
{
    MakeProject(800, 600);
    const std::int32_t main = AddPage(panel, "Main", 0);
    const std::int32_t b = Button(main, false, {100, 100, 100, 50});
    // Captures by reference and reads the panel anew at each call, so one check serves after each
    // refused command. It must not be called once MakeProject has replaced the project.
    auto unchanged = [&] {
        EXPECT_EQ(800, panel->Width());
        EXPECT_EQ((Box{100, 100, 100, 50}), BoxOf(ButtonOf(Page(main), b)));
        VARIANT type;
        panel->GetPanelType(&type);
        EXPECT_EQ("Source 8", type.bstrVal());
    };
    struct Row {
        const char* what;
        // A function and not a finished chain, since each command takes its chain over and a const
        // row could not give up a unique pointer.
        std::function<std::unique_ptr<CQ7DataModelItem>()> chain;
    };
    const Row rows[] = {
        {"no chain", [] { return std::unique_ptr<CQ7DataModelItem>(); }},
        {"type first",
         [] {
             VARIANT v = VARIANT::Bstr("Wide 10");
             return std::make_unique<CQ7DataModelItem>(kPropPanelPanelType, &v);
         }},
        {"no height",
         [this] {
             CConversionRequest r = Request("Wide 10", 1024, 768, 0);
             auto chain = r.MakeChain();
             // The chain is nested: the file name is the root, the panel type its child, the key
             // the child of that. Emptying the key's children cuts off the height and whatever
             // hangs below it.
             chain->ChildAt(0)->ChildAt(0)->RemoveAllChildren(true);  // after the key
             return chain;
         }},
        {"width before height",
         [] {
             VARIANT file = VARIANT::Bstr("/tmp/x.ZU5"), type = VARIANT::Bstr("Wide 10"), w = VARIANT::I2(1024);
             auto root = std::make_unique<CQ7DataModelItem>(kPropPanelFileName, &file);
             auto* t = new CQ7DataModelItem(kPropPanelPanelType, &type);
             root->AddChild(t);
             t->AddChild(new CQ7DataModelItem(kPropPanelScreenWidth, &w));
             return root;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Built from a good request first and then given the row's chain, so the type, action and
        // panel ID of the command are right and only the chain can be the reason for the refusal.
        auto c = Conversion(Request("Wide 10", 1024, 768, 0));
        c->SetDataItem(r.chain());
        // The code from Execute is left out on purpose of the check: the refusal is read from the
        // command's own result.
        manager->Execute(c.get());
        EXPECT_EQ(E_INVALIDARG, PanelTest::Result(*c));
        unchanged();
    }
    // Landscape to portrait is refused; a square source never is.
    EXPECT_EQ(MakeHResult(0xF000081Bu), Convert(Request("Wide 10", 600, 800, 0)));
    unchanged();
    // An empty file name converts nothing.
    CConversionRequest none = Request("Wide 10", 1024, 768, 0);
    none.fileName.clear();
    EXPECT_EQ(S_OK, Convert(none));
    unchanged();

    // Width equals height, so the source has no orientation that the target could contradict.
    MakeProject(600, 600);
    EXPECT_EQ(S_OK, Convert(Request("Wide 10", 800, 600, 0)));
    EXPECT_EQ(800, panel->Width());
}

TEST_F(PanelConversionTest, ExternalButtonsAreReplacedByTheTemplateOrKeptWhenItIsNotInPlace)
{
    MakeProject(800, 600);
    AddPage(panel, "Main", 0);
    ASSERT_TRUE(panel->HasExternalButtons());
    CQ7Button* key = nullptr;
    ASSERT_EQ(S_OK, panel->GetExternalButton(0, 1, &key));
    // Renames button 1 from "Old 1" of the template, so the checks below can tell a button that
    // was kept from one read again out of keys600.xml.
    key->SetProperty(0x307, VARIANT::Bstr("Lights"));

    // A template that cannot be read ends the conversion with its code and
    // leaves the external buttons as they were; so does a type no record has.
    EXPECT_NE(S_OK, Convert(Request("Keys 10", 1024, 600, 0)));
    EXPECT_TRUE(panel->HasExternalButtons());
    EXPECT_EQ("Lights", ExternalName(0, 1));
    EXPECT_EQ(800, panel->Width());
    // Unlike the unreadable template, an unknown type reports S_OK. The code alone therefore does
    // not prove a conversion; the panel's width has to be looked at too.
    EXPECT_EQ(S_OK, Convert(Request("No Such Type", 1024, 768, 0)));
    EXPECT_TRUE(panel->HasExternalButtons());
    EXPECT_EQ("Lights", ExternalName(0, 1));
    EXPECT_EQ(800, panel->Width());

    // The new template replaces them; with the key unchanged the names carry over.
    EXPECT_EQ(S_OK, Convert(Request("Keys 10", 1024, 768, 0)));
    EXPECT_EQ(1024, panel->Width());
    ASSERT_TRUE(panel->HasExternalButtons());
    // The template keys768.xml names these buttons "New 1" and "New 2". Neither name shows up,
    // because each new button takes the name of the old one with the same map and ID.
    EXPECT_EQ("Lights", ExternalName(0, 1));
    EXPECT_EQ("Old 2", ExternalName(0, 2));
}

TEST_F(PanelConversionTest, SavedUnderTheNewNameOpensConvertedAndTheOriginalStays)
{
    MakeProject(800, 600);
    const std::int32_t main = AddPage(panel, "Main", 0);
    Button(main, false, {100, 100, 100, 50});
    const std::string folder = panel->ResourceFolder();
    // The pixel buffer holds width * height * 3 bytes, which has to match the size and the channel
    // count passed before it.
    ASSERT_TRUE(ImageFileFixtures::WritePng(folder + "/logo.png", 80, 60, 3, std::vector<std::uint8_t>(80 * 60 * 3, 7)));
    panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 80, 60, 1, 24, panel));
    panel->ImageCollection()->SetImageChanged("logo.png", VARIANT_TRUE);
    const std::string original = projects + "/original.ZU5";
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), original));
    const std::string before = FileBytes(original);

    CConversionRequest r = Request("Wide 10", 1024, 768, CConversionRequest::kDefaultOptions);
    r.save = true;
    ASSERT_EQ(S_OK, Convert(r));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(102, panel->ImageCollection()->FindImage("logo.png")->Width());
    EXPECT_EQ(before, FileBytes(original));
    EXPECT_FALSE(panel->IsDirty());

    ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
    std::int32_t opened = 0;
    ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, r.fileName, &opened));
    // The old project has been closed, so the checks from here on use the reopened one and no
    // longer panel.
    CQ7Panel* again = Panel(opened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(1024, again->Width());
    EXPECT_EQ(768, again->Height());
    CQ7Page* page = ShownPage(again, "Main");
    ASSERT_NE(page, nullptr);
    // 100 * 1.28 = 128, 50 * 1.28 = 64; 100 * 1.28 = 128 across, 100 * 1.28 down.
    CQ7Button* b = nullptr;
    ASSERT_EQ(S_OK, page->GetButtonByIndex(1, &b));
    EXPECT_EQ((Box{128, 128, 128, 64}), BoxOf(b));
    const CQ7Image* logo = again->ImageCollection()->FindImage("logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(102, logo->Width());  // 80 * 1.28 = 102.4
    EXPECT_EQ(77, logo->Height());  // 60 * 1.28 = 76.8
    CImageFileInfo info;
    // The image record and the file are two things: the record was checked above, this reads the
    // size from the file in the reopened project's folder, 102x77 as well.
    ASSERT_EQ(S_OK, CImagingLibrary::GetFileInfo(again->ResourceFolder() + "/logo.png", info));
    EXPECT_EQ(102, info.width);
    EXPECT_EQ(77, info.height);
}

TEST_F(PanelConversionTest, StateRulesBorderRulesAndCodeArguments)
{
    MakeProject(800, 600);
    const std::int32_t main = AddPage(panel, "Main", 0);
    const std::int32_t b = Button(main, false, {10, 10, 100, 50}, "Ideal");
    CQ7Button* button = ButtonOf(Page(main), b);
    CQ7State* state = State(button, 1);
    // Called directly instead of through a conversion, so each rule gets its own factors and the
    // panel keeps its type and size.
    CConversionStates states(*panel, *manager);

    // Anchored text keeps its offsets, absolute text has them scaled, a 0 stays 0;
    // fonts follow the vertical factor only; with the switch off no offset moves.
    struct Row {
        const char* what;
        std::int16_t justify, x, y, font, offsets, scaleFonts;
        std::int32_t x2, y2, font2;
    };
    const Row rows[] = {
        {"center-middle", 5, 10, 20, 10, CConversionStates::kOn, -1, 10, 20, 13},
        {"absolute", 0, 10, 0, 10, CConversionStates::kOn, 0, 16, 0, 10},
        {"switch off", 0, 10, 20, 10, 0, -1, 10, 20, 13},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        state->SetJustifyText(VARIANT::I2(r.justify));
        state->SetOffsetTextX(VARIANT::I2(r.x));
        state->SetOffsetTextY(VARIANT::I2(r.y));
        state->SetFontSize(VARIANT::I2(r.font));
        ConversionSettings s;
        s.videoSourceCount = 4;
        s.scaleFonts = r.scaleFonts;
        s.scaleX = 1.6f;
        s.scaleY = 1.28f;
        // With 1.6 across and 1.28 down, font 10 becomes 12.8, rounded to 13, and absolute offset
        // 10 becomes 16. Fonts and offsets have separate switches: the last row turns the offsets
        // off and its font still grows.
        states.ConvertStateProperties(state, s, r.offsets);
        EXPECT_EQ(r.x2, Get(state, &CQ7State::GetOffsetTextX));
        EXPECT_EQ(r.y2, Get(state, &CQ7State::GetOffsetTextY));
        EXPECT_EQ(r.font2, Get(state, &CQ7State::GetFontSize));
    }

    // Border "Ideal" (minimum 10x10, ideal 100x50), judged at the button's place.
    struct Border {
        const char* what;
        std::int32_t oldW, oldH, newW, newH;
        float sx, sy;
        std::int16_t enabled;
        std::string error, warning;
    };
    const std::string prefix = std::to_string(main) + "," + std::to_string(b) + ",1,Main,";
    // The button stands at 10,10: a factor of 0.8 records 8,8, and 0.08 records 1,1, rounded from
    // 0.8. At 2.5 the record keeps 10,10. The 8x4 case also loses the ideal size, but the minimum
    // is judged first and only that error is recorded.
    const Border borders[] = {
        {"ideal lost", 100, 50, 80, 40, 0.8f, 0.8f, -1, "",
         prefix + "8,8,1,Final size is no longer ideal for this border."},
        {"below minimum first", 100, 50, 8, 4, 0.08f, 0.08f, -1,
         prefix + "1,1,1,Final size is below the minimum for this border.", ""},
        {"minimum passed", 8, 8, 20, 20, 2.5f, 2.5f, -1, "",
         prefix + "10,10,1,Final size is greater than the minimum size for this border, where it was less than "
                  "that before."},
        {"unchanged axis is 0 in the place", 100, 50, 100, 40, 1.0f, 0.8f, -1, "",
         prefix + "0,8,1,Final size is no longer ideal for this border."},
        {"switched off", 100, 50, 80, 40, 0.8f, 0.8f, 0, "", ""},
    };
    for (const Border& r : borders) {
        SCOPED_TRACE(r.what);
        // The lists gather findings over all calls, so without this a row would also see those of
        // the rows before it.
        panel->ResultLists().Clear();
        // The new size is passed before the old one, the other way round from the members of the
        // row.
        states.CheckBorderSize(state, r.newW, r.newH, r.oldW, r.oldH, r.sx, r.sy, r.enabled);
        // An empty text in the row means that the list must have no entry, not that it holds an
        // empty one.
        EXPECT_EQ(r.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.error}, Errors());
        EXPECT_EQ(r.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.warning}, Warnings());
    }

    // Bad arguments of the reserved-code check.
    CQ7PPF type;
    ASSERT_EQ(S_OK, manager->FindPanelTypeById(1, &type));
    // Each call spoils one argument: no device name, no type record, no button for a channel. The
    // last asks for a level with only a page given, which is refused too.
    EXPECT_EQ(E_INVALIDARG, states.ClearReservedCode("", &type, CConversionStates::kChannel, button, nullptr));
    EXPECT_EQ(E_INVALIDARG, states.ClearReservedCode("X", nullptr, CConversionStates::kChannel, button, nullptr));
    EXPECT_EQ(E_INVALIDARG, states.ClearReservedCode("X", &type, CConversionStates::kChannel, nullptr, nullptr));
    EXPECT_EQ(E_INVALIDARG, states.ClearReservedCode("X", &type, CConversionStates::kLevel, nullptr, Page(main)));
    // All arguments are good here, but the button was never given a channel code, so there is
    // nothing to clear and the answer is S_FALSE, not an error.
    EXPECT_EQ(S_FALSE, states.ClearReservedCode("X", &type, CConversionStates::kChannel, button, nullptr));
}
