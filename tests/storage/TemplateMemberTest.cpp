// The template member of small projects against hand-written XML: a kind-1
// template (no type, palette, skin, custom-button or code elements) and a
// kind-2 one (code buttons, custom buttons, skins, configuration records);
// the failure rules; and the template save of the storage.
#include "ProjectStorageFixture.h"

#include "model/resources/CQ7Image.h"

#include <gtest/gtest.h>

using namespace ProjectStorageTest;

namespace {

// Header() puts this text into lastMod and Project() sets it on the panel, so the expected XML
// does not depend on the clock.
constexpr const char* kDate = "Sat Dec 19 08:00:00 2026";
constexpr const char* kHead = "<?xml version='1.0' encoding='UTF-8'?>";

// Describes one button for Page(). The trailing numbers are address port, address code, channel
// port and channel code, and 0 means not set: {3, "Vol", "", 10, 60, 0, 0, 1, 5} is button 3 at
// left 10, top 60, with no address and channel 1:5.
struct ButtonSpec {
    std::int32_t id;
    std::string name;
    std::string description;
    std::int16_t left;
    std::int16_t top;
    std::int32_t addressPort = 0;
    std::int32_t addressCode = 0;
    std::int32_t channelPort = 0;
    std::int32_t channelCode = 0;
};

class TemplateMemberTest : public ProjectStorageFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the support folder and the manager used below are the
        // fixture's.
        ProjectStorageFixture::SetUp();
        // A second panel type without a device class.
        std::string types = PanelInfo::kPanelTypeFile;
        // Inserting before the closing root tag keeps the fixture's own panel types and adds
        // "Bare" as the last entry.
        types.insert(types.find("</ppfRoot>"),
                     "<panelEntry><type>Bare</type><deviceClass>undefined</deviceClass><resolution><resolutionEntry><width>800</width>"
                     "<height>480</height></resolutionEntry></resolution></panelEntry>");
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/PPF.xml", types));
        // The manager has to read the file again after the change, or the type "Bare" would be
        // unknown to it.
        ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/PPF.xml")));
    }

    CQ7Panel* Project()
    {
        CQ7Panel* panel = NewProject();
        panel->SetLastSaveDate(VARIANT::Bstr(kDate));
        return panel;
    }

    // Adds a page or popup page, fills it with the given buttons and returns its id. Ids follow
    // the order of the calls: the tests expect 1, 2, 3 for pages, and 502 for a popup page.
    std::int32_t Page(CQ7Panel* panel, const std::string& name, const std::vector<ButtonSpec>& buttons,
                      bool popup = false)
    {
        const std::int32_t id = AddPage(panel, name, 0, popup);
        CQ7Page* page = nullptr;
        if (popup) {
            // GetPopupPage needs a pointer of its own type to fill in; a CQ7Page** cannot be
            // passed for it. Buttons are then added the same way for both kinds through the base
            // pointer.
            CQ7PopupPage* p = nullptr;
            panel->GetPopupPage(id, &p);
            page = p;
        } else {
            panel->GetPage(id, &page);
        }
        for (const ButtonSpec& spec : buttons) {
            auto b = std::make_unique<CQ7Button>(panel->ButtonServices());
            b->SetProperty(0x307, VARIANT::Bstr(spec.name));
            b->SetProperty(0x309, VARIANT::Bstr(spec.description));
            b->SetProperty(0x30a, VARIANT::I2(spec.left));
            b->SetProperty(0x30b, VARIANT::I2(spec.top));
            b->SetProperty(0x30c, VARIANT::I2(40));
            b->SetProperty(0x30d, VARIANT::I2(20));
            // A zero is left unset instead of being written as 0. The expected XML has port and
            // code elements only for the values that were given, as with "Vol", which shows a
            // channel but no address.
            if (spec.addressPort) b->SetProperty(0x32a, VARIANT::I4(spec.addressPort));
            if (spec.addressCode) b->SetProperty(0x32b, VARIANT::I4(spec.addressCode));
            if (spec.channelPort) b->SetProperty(0x32c, VARIANT::I4(spec.channelPort));
            if (spec.channelCode) b->SetProperty(0x32d, VARIANT::I4(spec.channelCode));
            // The button keeps the id of its spec, and the expected XML refers to it by that id.
            // EXPECT is used because the ASSERT macros return without a value and cannot stand in
            // a function that returns one.
            EXPECT_EQ(S_OK, page->AddButton(&b, spec.id, CQ7Page::kAddLoad)) << spec.name;
        }
        return id;
    }

    // Returns the tree's text even when the write is expected to fail, so that a test can see how
    // far the writer got before it stopped.
    std::string Template(CQ7Panel* panel, std::int32_t kind, HRESULT expected = S_OK)
    {
        CQ7DataModelItem root;
        EXPECT_EQ(expected, panel->WriteTemplateData(kind, &root));
        return Text(&root);
    }

    // The part shared by both kinds up to the date; kind 2 differs here only in the type attribute
    // of the root. The panel type and the 800 by 480 size are those of the project that
    // NewProject() makes.
    static std::string Header(const std::string& job, bool kind2)
    {
        return std::string(kHead) + (kind2 ? "<template type=\"Brantover\">" : "<template>") + "<name>" + job +
               "</name><panelType>Touch 7</panelType><extButtonsKey></extButtonsKey><resX>800</resX>"
               "<resY>480</resY><description></description><designer></designer><revision></revision>"
               "<lastMod>" +
               kDate + "</lastMod>";
    }
};

TEST_F(TemplateMemberTest, KindOneTemplate)
{
    CQ7Panel* panel = Project();
    // A nav element over a page and a popup page, an info button that names
    // it and two items; an untagged page with a title.
    Page(panel, "[nav#Lights]Lights main",
         {{1, "[item]Two", "", 10, 90}, {2, "[info]Lights", "Turn them on", 10, 10}, {3, "[item]One", "", 10, 50},
          {4, "Plain", "", 10, 130, 0, 0, 1, 5}});
    // The one untagged page, so it alone makes basePageCount 1, and its title button is listed
    // under baseButtons with page id 2. The popup page below is tagged, which leaves
    // basePopupCount at 0.
    Page(panel, "Home", {{1, "[title]Welcome", "", 5, 5}});
    // The tag is spelled "lights" here and "Lights" on the page, yet both holders end up in one
    // element under the first spelling. Its itemCount of 3 is two items from the page and one from
    // this popup page.
    Page(panel, "[nav#lights]Lights pop", {{1, "[item]Three", "", 0, 0}}, true);

    // The page's buttons come out by top and not by id: tops 10, 50 and 90 give ids 2, 3, 1. The
    // popup's item has top 0 and still comes last, because the holder's name is compared first.
    // "Plain" has a channel code but is missing, since kind 1 lists no code buttons.
    const std::string expected =
        Header("Lobby", false) +
        "<previewImage></previewImage><palettes><palette><name>Palette 1</name><paletteID>1</paletteID></palette>"
        "</palettes><basePageCount>1</basePageCount><basePopupCount>0</basePopupCount>"
        "<baseButtons><elementButton type=\"title\"><pageID>2</pageID><buttonID>1</buttonID></elementButton>"
        "</baseButtons><modeElements/><navElements><element><name>Lights</name><screenName>Lights</screenName>"
        "<description>Turn them on</description><itemCount>3</itemCount>"
        "<elementPage id=\"1\">[nav#Lights]Lights main</elementPage>"
        "<elementPage id=\"502\">[nav#lights]Lights pop</elementPage>"
        // Sorted by holder name, then top: the page's buttons, then the popup's.
        "<elementButton type=\"info\"><pageID>1</pageID><buttonID>2</buttonID></elementButton>"
        "<elementButton type=\"item\"><pageID>1</pageID><buttonID>3</buttonID></elementButton>"
        "<elementButton type=\"item\"><pageID>1</pageID><buttonID>1</buttonID></elementButton>"
        "<elementButton type=\"item\"><pageID>502</pageID><buttonID>1</buttonID></elementButton>"
        "</element></navElements><subNavElements/><splashElements/><deviceElements/><featureElements/>"
        "<placeholderElements/><subFeatureElements/></template>";
    EXPECT_EQ(expected, Template(panel, 1));
}

TEST_F(TemplateMemberTest, KindTwoTemplate)
{
    CQ7Panel* panel = Project();
    // The ids run against the tops on purpose of the check: the info button at top 10 is expected
    // before the content button at top 40. "Level bar" appears twice in the output, once in the
    // configuration and once as a code button. Its config list has blank parts, which give no
    // property, and the two named ones come out in name order: Address Code 3, then Channel Code
    // 7.
    Page(panel, "[feature#Audio]Audio",
         {{1, "[Content#Main]Body", "", 100, 40},
          {2, "[info]Audio zone", "Sound", 10, 10},
          {3, "Vol", "", 10, 60, 0, 0, 1, 5},
          {4, "Level bar", "[config#Channel Code, ,Address Code,]", 10, 80, 1, 3, 1, 7}});
    // Untagged buttons with codes are no code buttons on a nav element.
    Page(panel, "[nav#Menu]Menu", {{1, "Go", "", 0, 0, 0, 0, 1, 9}});
    // A page tagged "buttons" makes no element and does not count as a base page; its button is
    // listed under customButtons.
    Page(panel, "[buttons#Extra]Extra", {{1, "[custom]Knob", "", 0, 0}});
    // Being untagged, this page is the one counted in basePageCount. It is the fourth page added,
    // hence page id 4 for its button under baseButtons.
    Page(panel, "Start", {{1, "[editable]Field", "", 0, 0, 1, 3}});
    // Only a record with a file name is inserted and no image file is made, because the template
    // sorts images by the tags in their names.
    auto image = [&](const char* name) {
        CQ7Image record;
        record.SetFileName(name);
        panel->ImageCollection()->InsertImage(record);
    };
    // The tag decides where a name goes. The skin's .preview.png becomes its preview and is left
    // out of its image list, where bg.png and btn.png appear without their tag. Of the two images
    // tagged "preview" only cover.png is used, and later.png appears nowhere.
    for (const char* name : {"[skin#Dark]bg.png", "[skin#Dark]btn.png", "[skin#Dark].preview.png",
                             "[preview]cover.png", "[feature#Audio]icon.png", "[preview]later.png",
                             "[palette#Palette 1]swatch.png"})
        image(name);

    // The whole text is compared, so the order of the elements counts, and so does the way empty
    // ones are written: an empty list is <modeElements/>, an empty text is
    // <description></description>.
    const std::string expected =
        Header("Lobby", true) +
        "<previewImage>[preview]cover.png</previewImage><activePalette>1</activePalette>"
        // Every panel has its first palette; an image tagged with its name
        // is its preview.
        "<palettes><palette><name>Palette 1</name><paletteID>1</paletteID>"
        "<previewImage>[palette#Palette 1]swatch.png</previewImage></palette></palettes>"
        "<skins><skin><name>Dark</name><previewImage>[skin#Dark].preview.png</previewImage>"
        "<image>bg.png</image><image>btn.png</image></skin></skins>"
        "<basePageCount>1</basePageCount><basePopupCount>0</basePopupCount>"
        "<baseButtons><elementButton type=\"editable\"><tag>editable</tag><name>Field</name><pageID>4</pageID>"
        "<buttonID>1</buttonID><addressPort>1</addressPort><addressCode>3</addressCode></elementButton></baseButtons>"
        "<customButtons><elementButton type=\"custom\"><tag>custom</tag><name>Knob</name><pageID>3</pageID>"
        "<buttonID>1</buttonID></elementButton></customButtons>"
        "<modeElements/><navElements><element><name>Menu</name><screenName></screenName><description></description>"
        "<itemCount>0</itemCount><elementPage id=\"2\">[nav#Menu]Menu</elementPage></element></navElements>"
        "<subNavElements/><splashElements/><deviceElements/><featureElements><element><name>Audio</name>"
        "<screenName>Audio zone</screenName><description>Sound</description>"
        "<previewImage>[feature#Audio]icon.png</previewImage><elementPage id=\"1\">[feature#Audio]Audio</elementPage>"
        "<configuration><elementButton><name>Level bar</name><pageID>1</pageID><buttonID>4</buttonID><properties>"
        "<property><name>Address Code</name><value>3</value></property>"
        "<property><name>Channel Code</name><value>7</value></property></properties></elementButton></configuration>"
        "<elementButton type=\"info\"><tag>info</tag><name>Audio zone</name><pageID>1</pageID><buttonID>2</buttonID>"
        "</elementButton>"
        "<elementButton type=\"content\"><tag>Content</tag><name>Main</name><pageID>1</pageID><buttonID>1</buttonID>"
        "</elementButton>"
        "<elementButton type=\"code\"><tag></tag><name>Vol</name><pageID>1</pageID><buttonID>3</buttonID>"
        "<channelPort>1</channelPort><channelCode>5</channelCode></elementButton>"
        "<elementButton type=\"code\"><tag></tag><name>Level bar</name><pageID>1</pageID><buttonID>4</buttonID>"
        "<addressPort>1</addressPort><addressCode>3</addressCode><channelPort>1</channelPort>"
        "<channelCode>7</channelCode></elementButton>"
        "</element></featureElements><placeholderElements/><subFeatureElements/></template>";
    EXPECT_EQ(expected, Template(panel, 2));
}

TEST_F(TemplateMemberTest, FailureRules)
{
    // One failing write: setUp changes a fresh project, then Template() writes the given kind and
    // expects the given result. An empty tail means that the written text is not looked at.
    struct Case {
        const char* what;
        std::function<void(CQ7Panel*)> setUp;
        std::int32_t kind;
        HRESULT result;
        std::string tail;  // what the written tree ends with
    };
    // The first case uses a valid kind with an unusable panel type, the second a good panel with
    // kind 0, so each failure has a single cause. The page counts in the first tail are 0 because
    // the project has no untagged pages of its own.
    const std::vector<Case> cases = {
        // No device class: the header stops after the popup count.
        {"panel type without a device class", [](CQ7Panel* p) { p->SetPanelType(VARIANT::Bstr("Bare")); }, 1, E_INVALIDARG,
         "<basePageCount>0</basePageCount><basePopupCount>0</basePopupCount></template>"},
        {"no kind", [](CQ7Panel*) {}, 0, E_INVALIDARG, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own project, so the panel type set by one case cannot make the next
        // one fail.
        CQ7Panel* panel = Project();
        c.setUp(panel);
        const std::string text = Template(panel, c.kind, c.result);
        if (!c.tail.empty()) {
            // Without this check a text shorter than the tail would make the subtraction wrap
            // around and substr throw.
            ASSERT_GE(text.size(), c.tail.size());
            EXPECT_EQ(c.tail, text.substr(text.size() - c.tail.size()));
        }
    }
}

TEST_F(TemplateMemberTest, TemplateSaveWritesTheMemberAndFailsWithItsWriter)
{
    CQ7Panel* panel = Project();
    Page(panel, "[nav#Lights]Lights", {{1, "[info]Lights", "", 0, 0}});
    const std::string path = projects + "/t.ZU5";
    // The template kind travels with the save command as a value; the same kind is used for the
    // good save and for the failing one.
    const VARIANT kind = VARIANT::I2(2);
    // Saving the project under its own name first gives it a file name, which the template save
    // must not replace with "t.ZU5".
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), projects + "/own.ZU5"));
    ASSERT_EQ(S_OK, PanelCommand(CA_TemplateSave, panel->GetPanelID(), path, nullptr, &kind));
    EXPECT_EQ("own.ZU5", panel->FileNameText());
    // The members of the good save are kept, to be compared with the file after the failed save.
    const MemberTexts saved = Members(path);
    ASSERT_EQ(1u, saved.count("template.xma"));
    // The name is looked for in the archive's template member, which shows that the save ran the
    // template writer on this project and did not just create the member.
    EXPECT_NE(std::string::npos, saved.at("template.xma").find("<name>Lights</name>"));

    // A template that cannot be made leaves the previous file as it was.
    panel->SetPanelType(VARIANT::Bstr("Bare"));
    EXPECT_EQ(E_INVALIDARG, PanelCommand(CA_TemplateSave, panel->GetPanelID(), path, nullptr, &kind));
    EXPECT_EQ(saved, Members(path));
    // The exact list also shows that the failed save left no temporary file beside the two
    // archives.
    EXPECT_EQ((std::vector<std::string>{"own.ZU5", "t.ZU5"}), FolderEntries(projects));
}

TEST_F(TemplateMemberTest, InfoButtonsMakeSubElementsAndOverridingExternalKeysJoinTheirPage)
{
    // A panel type whose screen has a template of external buttons.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(
        support + "PPFs/Keys.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ppfRoot><panelEntry><type>Keys 5</type>"
        "<deviceClass>panel</deviceClass><resolution><resolutionEntry><width>800</width><height>480</height>"
        "<externalButtons>keys480.xml</externalButtons></resolutionEntry></resolution></panelEntry></ppfRoot>\n"));
    // Keys.xml names this file without a folder, so it is written beside it. Both files have to
    // exist before the manager reads the product file below.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(
        support + "PPFs/keys480.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><externalButtons><page><pageID>0</pageID><name>Keys</name>"
        "<button type=\"external\"><buttonID>1</buttonID><name>Key 1</name></button>"
        "<button type=\"external\"><buttonID>2</buttonID><name>Key 2</name></button>"
        "<button type=\"external\"><buttonID>3</buttonID><name>Key 3</name></button></page></externalButtons></root>\n"));
    ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/Keys.xml")));

    CQ7Panel* panel = Project();
    // Type and size together match the resolution entry above that names keys480.xml. The ASSERT
    // that follows stops the test if the external buttons were not taken up, since the steps after
    // it change them.
    panel->SetPanelType(VARIANT::Bstr("Keys 5"));
    panel->SetScreenWidth(VARIANT::I2(800));
    panel->SetScreenHeight(VARIANT::I2(480));
    ASSERT_TRUE(panel->HasExternalButtons());
    // The id is kept because the page's copies of the external buttons are fetched by it. Two info
    // buttons carry the name Lounge, and the upper one, at top 10, is to supply the description.
    const std::int32_t rooms =
        Page(panel, "[feature#Rooms]Rooms",
             {{1, "[listboxinfobtn#Lounge]Lounge list", "Seats", 10, 10},
              {2, "[listboxinfobtn#Lounge]Again", "Not this one", 10, 40},
              {3, "[logicalinfobtn#Kitchen]Kitchen", "Cooking", 10, 70}});
    // Key 2 of the page's copy overrides the template and is tagged; key 3
    // is tagged but does not override, so it is not the page's own.
    auto key = [&](std::int32_t id, const std::string& name, bool own) {
        // ASSERT works here because the lambda returns nothing, but a failure leaves only the
        // lambda and not the test.
        CQ7Button* b = nullptr;
        ASSERT_EQ(S_OK, panel->GetExternalButton(rooms, id, &b));
        ASSERT_EQ(S_OK, b->SetProperty(0x307, VARIANT::Bstr(name)));
        // Property 0x306 is the only difference in how keys 2 and 3 are prepared, apart from their
        // names, so it decides which of them shows up in the template.
        if (own) ASSERT_EQ(S_OK, b->SetProperty(0x306, VARIANT::Bool(true)));
    };
    key(2, "[logicalupbtn]Up", true);
    key(3, "[logicaldownbtn]Down", false);

    const std::string text = Template(panel, 2);
    // Kitchen comes before Lounge although its button lies lower on the page. The element's own
    // screen name and description are also Kitchen's, and Lounge is described as "Seats", not as
    // "Not this one". Only the listbox entry has a subElementPage.
    const std::string element =
        "<element><name>Rooms</name><screenName>Kitchen</screenName><description>Cooking</description>"
        "<elementPage id=\"1\">[feature#Rooms]Rooms</elementPage>"
        // In name order; the second record named Lounge adds nothing.
        "<subElement type=\"logicalPage\"><name>Kitchen</name><description>Cooking</description></subElement>"
        "<subElement type=\"listboxPage\"><name>Lounge</name><description>Seats</description>"
        "<subElementPage id=\"1\">[feature#Rooms]Rooms</subElementPage></subElement>";
    // Only this stretch of the text is searched for, so the rest of the template may change
    // without failing the test; the full text is printed on failure.
    EXPECT_NE(std::string::npos, text.find(element)) << text;
    // Key 2 is listed under page id 1003 and not under 1, the id of the page it was fetched from.
    // Code that reads the template cannot look for such a button on the page with the element's
    // id.
    EXPECT_NE(std::string::npos,
              text.find("<elementButton type=\"logicalupbtn\"><tag>logicalupbtn</tag><name>Up</name>"
                        "<pageID>1003</pageID><buttonID>2</buttonID></elementButton>"))
        << text;
    EXPECT_EQ(std::string::npos, text.find("logicaldownbtn")) << text;
    // Only the presence of the element is checked, not its value.
    EXPECT_NE(std::string::npos, text.find("<extButtonsKey>")) << text;
}

}  // namespace
