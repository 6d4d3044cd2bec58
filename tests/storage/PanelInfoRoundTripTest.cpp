// The panel information member through the XML transport: a filled panel
// written, turned into text, parsed and read into a fresh panel writes the
// same member again; the member's element order against a hand-written
// list; the lists' edge cases; the end checks that decide whether a project
// opens, in their order of precedence.
#include "PanelInfoFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace PanelInfo;

namespace {

// Results that ReadPanelInfo's end checks are expected to give. When more than one applies, the
// table in EndChecksDecideInTheirOrder fixes the winner: a missing panel type beats too new
// graphics, those beat a missing named page, and that beats too new applications.
constexpr HRESULT kNoNamedPage = MakeHResult(0xF0000802u);
constexpr HRESULT kAppsTooNew = MakeHResult(0xF000081Cu);
constexpr HRESULT kGraphicsTooNew = MakeHResult(0xF0000828u);
constexpr HRESULT kNoPanelType = MakeHResult(0xF0000842u);

// The names of the direct children of the member's root, in order.
std::vector<std::string> RootElements(const std::string& text)
{
    std::vector<std::string> names;
    // The root tag must stand without attributes to be found; otherwise the result is an empty
    // list, which fails the caller's comparison.
    const std::size_t open = text.find("<root>");
    if (open == std::string::npos) return names;
    // 6 is the length of "<root>", so the scan starts right behind it and the root itself is not
    // counted in the depth.
    std::size_t at = open + 6;
    int depth = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        const std::size_t close = text.find('>', at);
        if (close == std::string::npos) break;
        const std::string tag = text.substr(at + 1, close - at - 1);
        if (tag == "/root") break;
        const bool end = tag[0] == '/';
        // A self-closed tag such as <paletteList/> has no end tag, so it must leave the depth
        // alone; counted as an opening, it would hide the siblings after it.
        const bool empty = tag.back() == '/';
        // Cutting at a space or slash drops attributes and the self-closing mark: pageList
        // type="page" gives pageList. With <a><b/></a><c/> inside the root, a is taken at depth 0,
        // b is passed over at depth 1, and c is taken once </a> has brought the depth back to 0.
        if (!end && depth == 0) names.push_back(tag.substr(0, tag.find_first_of(" /")));
        if (end) --depth;
        else if (!empty) ++depth;
        at = close + 1;
    }
    return names;
}

// Counts plain text matches, not elements, so a word is found in names, file names and tags alike.
// The search moves on by one character, so overlapping matches count too.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Each test gets its own fixture object, with its own support folder and manager, so panels and
// changed files do not carry over from one test to the next.
class PanelInfoRoundTripTest : public PanelInfoFixture {
protected:
    // Every kind of value the member carries, none at its default.
    void Fill(CQ7Panel& p)
    {
        // A failing ASSERT leaves Fill but not the test that called it; the test then goes on with
        // a partly filled panel and the failure recorded.
        ASSERT_EQ(S_OK, p.SetPanelType(VARIANT::Bstr("Touch 7")));
        // 1024 by 600 is the second resolution that the fixture's PPF.xml lists for Touch 7.
        ASSERT_EQ(S_OK, p.SetScreenWidth(VARIANT::I2(1024)));
        ASSERT_EQ(S_OK, p.SetScreenHeight(VARIANT::I2(600)));
        ASSERT_EQ(S_OK, p.SetJobName(VARIANT::Bstr("Lake House")));
        // Setter is declared at the end of the class; that works because a member function's body
        // is compiled as if the whole class were already known.
        const std::pair<Setter, const char*> texts[] = {
            {&CQ7Panel::SetMapFile, "map.xma"},        {&CQ7Panel::SetFontFile, "fonts.xma"},
            {&CQ7Panel::SetThemeFile, "theme.xma"},    {&CQ7Panel::SetExternalButtonFile, "keys.xml"},
            {&CQ7Panel::SetAppFile, "apps.xma"},       {&CQ7Panel::SetFileVersion, "7"},
            {&CQ7Panel::SetDesignVersion, "2.1"},      {&CQ7Panel::SetFileRevision, "C"},
            {&CQ7Panel::SetUserProfile, "installer"},  {&CQ7Panel::SetDealerId, "D-17"},
            {&CQ7Panel::SetSalesOrder, "SO-4"},        {&CQ7Panel::SetPurchaseOrder, "PO-9"},
            {&CQ7Panel::SetJobComment, "north wing"},  {&CQ7Panel::SetDesignerId, "anne"},
            {&CQ7Panel::SetCreationDate, "2026-01-02"}, {&CQ7Panel::SetRevisionDate, "2026-02-03"},
            {&CQ7Panel::SetLastSaveDate, "2026-03-04"}, {&CQ7Panel::SetPowerUpPage, "Main"},
            {&CQ7Panel::SetStartupString, "hello"},    {&CQ7Panel::SetWakeupString, "wake"},
            {&CQ7Panel::SetSleepString, "sleep"},      {&CQ7Panel::SetStandbyString, "standby"},
            {&CQ7Panel::SetShutdownString, "bye"},     {&CQ7Panel::SetIdlePage, "Lights"},
            {&CQ7Panel::SetExtButtonsKey, "2"},        {&CQ7Panel::SetScreenDescription, "wide"},
            {&CQ7Panel::SetUniqueID, "id-1"},          {&CQ7Panel::SetAppCreated, "Ravlin5 1.0"},
            {&CQ7Panel::SetAppModified, "Ravlin5 1.1"}, {&CQ7Panel::SetPassword, "secret"},
        };
        for (const auto& [set, text] : texts) ASSERT_EQ(S_OK, (p.*set)(VARIANT::Bstr(text))) << text;
        // The variant type is part of each row, since the setters take I2, I4 or Bool values. The
        // graphics version 2 and the applications version 11 lie below the installed 3 and 12, so
        // the member passes the version checks when it is read back.
        const std::pair<Setter, VARIANT> values[] = {
            {&CQ7Panel::SetProtection, VARIANT::I2(1)},
            {&CQ7Panel::SetGraphicsVersion, VARIANT::I2(2)},
            {&CQ7Panel::SetQ8appsVersion, VARIANT::I2(11)},
            {&CQ7Panel::SetPortCount, VARIANT::I4(9)},
            {&CQ7Panel::SetSetupPort, VARIANT::I4(8)},
            {&CQ7Panel::SetAddressCount, VARIANT::I4(30)},
            {&CQ7Panel::SetChannelCount, VARIANT::I4(40)},
            {&CQ7Panel::SetLevelCount, VARIANT::I4(50)},
            {&CQ7Panel::SetFeedbackBlinkRate, VARIANT::I2(7)},
            {&CQ7Panel::SetIdleTimeout, VARIANT::I2(90)},
            {&CQ7Panel::SetScreenRefresh, VARIANT::I2(50)},
            {&CQ7Panel::SetBrightness, VARIANT::I2(200)},
            {&CQ7Panel::SetPageTracking, VARIANT::Bool(true)},
            {&CQ7Panel::SetCursor, VARIANT::Bool(true)},
            {&CQ7Panel::SetLightSensorLevelPort, VARIANT::I4(2)},
            {&CQ7Panel::SetLightSensorLevelCode, VARIANT::I4(11)},
            {&CQ7Panel::SetBatteryLevelPort, VARIANT::I4(3)},
            {&CQ7Panel::SetBatteryLevelCode, VARIANT::I4(12)},
            {&CQ7Panel::SetIrPortORV38Emit, VARIANT::I4(4)},
            {&CQ7Panel::SetIrPortORV455Recv, VARIANT::I4(5)},
            {&CQ7Panel::SetCradleChannelCode, VARIANT::I4(13)},
            {&CQ7Panel::SetBuildNumber, VARIANT::I2(321)},
            {&CQ7Panel::SetBuildNumberMod, VARIANT::I2(322)},
            {&CQ7Panel::SetBuildStatusMod, VARIANT::I2(2)},
            {&CQ7Panel::SetSpecifyPortCount, VARIANT::Bool(true)},
            {&CQ7Panel::SetMarqueeSpeed, VARIANT::I2(3)},
            {&CQ7Panel::SetSetupPagesProject, VARIANT::Bool(true)},
            {&CQ7Panel::SetVoipCommandPort, VARIANT::I4(6)},
            {&CQ7Panel::SetFormatVersion, VARIANT::I2(27)},
        };
        for (const auto& [set, value] : values) ASSERT_EQ(S_OK, (p.*set)(value)) << static_cast<int>(value.vt());
        p.PowerUpPopupList() = {"Menu", "Clock", "Menu 2"};
        // Ids 1 and 2 belong to the two fixed emitters and are not written in the irPortList,
        // while 3 and 4 are. Id 4 is set before 3, so the ports are not handed over in id order.
        ASSERT_EQ(S_OK, p.SetIrPortUser1(1, VARIANT::I4(7)));
        ASSERT_EQ(S_OK, p.SetIrPortUser1(2, VARIANT::I4(8)));
        ASSERT_EQ(S_OK, p.SetIrPortUser1(4, VARIANT::I4(9)));
        ASSERT_EQ(S_OK, p.SetIrPortUser1(3, VARIANT::I4(10)));
        p.AddFeatureUse(CQ7Panel::FeatureButtonTouchStyle, 2);
        p.AddFeatureUse(CQ7Panel::FeatureScriblet, 1);
        // Page and popup ids are added out of numeric order, so the round trip also covers lists
        // whose order differs from that of their ids.
        AddEntry(p, false, 1, "Main");
        AddEntry(p, false, 5, "Lights");
        AddEntry(p, false, 2, "Audio");
        AddEntry(p, true, 503, "Clock", "info", 2);
        AddEntry(p, true, 502, "Menu", "menus", 1);
        AddEntry(p, true, 504, "Menu 2", "", 1);
    }
    using Setter = HRESULT (CQ7Panel::*)(const VARIANT&);
};

// Compares two written texts instead of two panels, so a new member element is covered as soon as
// Fill gives it a value that is not its default.
TEST_F(PanelInfoRoundTripTest, FilledPanelReadsBackIntoAFreshPanelWithAnEqualMember)
{
    CQ7Panel* source = NewPanel();
    ASSERT_NE(source, nullptr);
    Fill(*source);
    // The full path goes in, but the member holds just the last part, "Lake House.TP5"; the copy
    // is therefore given the bare name below and must still write the same text.
    ASSERT_EQ(S_OK, source->SetFileName(VARIANT::Bstr("/jobs/2026/Lake House.TP5")));
    // The second argument 1 asks for the archive form of the write, which also changes the source:
    // it marks the listed entries as stored.
    const std::string written = Member(*source, 1);

    // Every listed entry is marked as stored by the archive save.
    CPageFileList* entry = nullptr;
    ASSERT_EQ(S_OK, source->GetPopupPageFileEntry(503, &entry));
    std::int16_t stored = 0;
    entry->GetInArchive(&stored);
    // -1 is the 16-bit true value of variant booleans, so a comparison with 1 would fail here.
    EXPECT_EQ(stored, -1);

    auto tree = Parse(written);
    ASSERT_NE(tree, nullptr);
    CQ7Panel* copy = NewPanel();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(S_OK, copy->ReadPanelInfo(tree.get(), 0, 100, 0, 100));
    // The file name comes from the path the project is opened from.
    ASSERT_EQ(S_OK, copy->SetFileName(VARIANT::Bstr("Lake House.TP5")));
    // Both sides are written with the same stored argument, so a difference comes from the panels
    // and not from the kind of write.
    EXPECT_EQ(Member(*copy, 1), written);

    // Spot checks that the text holds what was put in.
    EXPECT_NE(written.find("<fileName>Lake House.TP5</fileName>"), std::string::npos);
    EXPECT_EQ(written.find("secret"), std::string::npos) << "the password travels enciphered";
    // Equal texts alone would not show a value that both writes leave out, so the copy's lists,
    // counts and entries are also looked at directly.
    EXPECT_EQ(copy->PowerUpPopupList(), (std::vector<std::string>{"Menu", "Clock", "Menu 2"}));
    EXPECT_EQ(copy->UserIRPorts(), (std::map<std::int32_t, std::int32_t>{{1, 7}, {2, 8}, {3, 10}, {4, 9}}));
    EXPECT_EQ(copy->GetFeatureUseCount(CQ7Panel::FeatureButtonTouchStyle), 2);
    EXPECT_EQ(copy->FormatVersion(), 27);
    std::int32_t pages = 0, popups = 0;
    copy->GetPageCount(&pages);
    copy->GetPopupPageCount(&popups);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(popups, 3);
    ASSERT_EQ(S_OK, copy->GetPopupPageFileEntry(503, &entry));
    EXPECT_EQ(entry->EntryName(), "Clock");
    VARIANT type;
    entry->GetPopupType(&type, 0);
    EXPECT_EQ(type, VARIANT::I2(2));
    std::string group;
    entry->GetGroup(&group);
    EXPECT_EQ(group, "info");

    // The whole-panel snapshot of the document manager is the same tree.
    CQ7DataModelItem snapshot(0x101);
    // The snapshot is compared with a member written with stored 0, not with the text above, which
    // was written with stored 1.
    ASSERT_EQ(S_OK, manager->WriteObjectData(&snapshot, source->GetPanelID(), 0, 0, 0));
    EXPECT_EQ(Text(&snapshot), Member(*source));
}

// Checks the order at two levels: the ids of the tree's direct children as the panel writes them,
// and the elements the XML text gathers them into. A new member element needs its place in the
// expected ids, and in the element list too if it opens a new group.
TEST_F(PanelInfoRoundTripTest, ElementsStandInTheMembersOrder)
{
    CQ7Panel* panel = NewPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(S_OK, panel->SetPanelType(VARIANT::Bstr("Touch 7")));
    panel->PowerUpPopupList() = {"Menu", "Clock"};
    ASSERT_EQ(S_OK, panel->SetIrPortUser1(3, VARIANT::I4(4)));
    panel->AddFeatureUse(CQ7Panel::FeatureScriblet, 1);
    AddEntry(*panel, false, 1, "Main");
    AddEntry(*panel, true, 502, "Menu", "menus");
    // The member of such a panel, written out by hand: the root's children
    // by id, then the groups the XML text gathers them into.
    std::vector<std::int32_t> expected;
    // Both ends are included: ids(0x104, 0x10c) adds nine ids.
    auto ids = [&expected](std::int32_t first, std::int32_t last) {
        for (std::int32_t id = first; id <= last; ++id) expected.push_back(id);
    };
    ids(0x104, 0x10c);
    ids(0x10f, 0x11f);
    ids(0x121, 0x126);
    // An id stands once for each child written with it, so repeated children need repeated
    // entries, which a range cannot give.
    expected.insert(expected.end(), {0x127, 0x127});
    ids(0x128, 0x138);
    expected.insert(expected.end(), {0x139, 0x139, 0x147});
    ids(0x14c, 0x162);
    ids(0x166, 0x16c);
    expected.insert(expected.end(), {0x2501, 0x6501});
    CQ7DataModelItem root;
    ASSERT_EQ(S_OK, panel->WritePanelInfo(&root, 0));
    std::vector<std::int32_t> written;
    for (std::int32_t n = 0; n < root.ChildCount(); ++n) written.push_back(root.ChildAt(n)->PropertyId());
    // Comparing the vectors checks number, values and order together, so an extra, missing or
    // moved child fails.
    EXPECT_EQ(written, expected);
    const std::string text = Text(&root);
    // pageList stands twice, once for pages and once for popup pages. The IR port list is missing
    // here because it is nested in panelSetup.
    EXPECT_EQ(RootElements(text), (std::vector<std::string>{"versionInfo", "projectInfo", "supportFileList",
                                                            "panelSetup", "pageList", "pageList", "fwFeatureList",
                                                            "paletteList"}));
    // The two names must stand side by side in list order, with feedbackBlinkRate directly behind
    // the last one.
    EXPECT_NE(text.find("<powerUpPopup>Menu</powerUpPopup><powerUpPopup>Clock</powerUpPopup><feedbackBlinkRate>"),
              std::string::npos);
    // The lists' own children, in order.
    EXPECT_NE(text.find("<pageEntry><name>Main</name><pageID>1</pageID><file>Main.xml</file><isValid>"),
              std::string::npos)
        << text;
    // A popup entry has its group between file and isValid, where the page entry above has
    // nothing. The searched text ends at the opening isValid tag, so the flag's value is left
    // open.
    EXPECT_NE(text.find("<pageEntry><name>Menu</name><pageID>502</pageID><file>Menu.xml</file><group>menus</group>"
                        "<isValid>"),
              std::string::npos);
    EXPECT_NE(text.find("<irPortEntry><id>3</id><port>4</port></irPortEntry>"), std::string::npos);
    EXPECT_NE(text.find("<feature><featureID>"), std::string::npos);
}

TEST_F(PanelInfoRoundTripTest, ListsLeaveOutWhatTheyDoNotHold)
{
    // fill changes a new panel, and counts pairs a piece of text with the exact number of times it
    // must occur in the member; 0 means it must be absent.
    struct Row {
        const char* what;
        std::function<void(CQ7Panel&)> fill;
        std::vector<std::pair<std::string, std::size_t>> counts;
    };
    // A pattern with its closing bracket matches one exact opening tag, while one such as
    // <paletteList matches with attributes or self-closed as well, so a 0 there rules out all
    // these forms.
    const std::vector<Row> rows = {
        {"popup pages without pages still list them",
         [](CQ7Panel& p) { AddEntry(p, true, 502, "Menu"); },
         {{"<pageList type=\"subpage\">", 1}, {"<pageList type=\"page\">", 0}, {"<pageEntry>", 1}}},
        {"invalid entries are left out",
         [](CQ7Panel& p) {
             // AddEntry builds the file name from the name, so "Old" would show up in both; a
             // count of 0 proves that neither was written.
             AddEntry(p, false, 1, "Main");
             AddEntry(p, false, 2, "Old", "", 1, false);
         },
         {{"<pageEntry>", 1}, {"Old", 0}}},
        {"IR ports of the two fixed emitters or below 1 make no list",
         [](CQ7Panel& p) {
             // Ids 1 and 2 have their own elements, as irPortUser1 shows for port 3, and id 5 has
             // port 0; nothing is left for the list, so its element is not written at all.
             p.SetIrPortUser1(1, VARIANT::I4(3));
             p.SetIrPortUser1(2, VARIANT::I4(4));
             p.SetIrPortUser1(5, VARIANT::I4(0));
         },
         {{"<irPortList>", 0}, {"<irPortUser1>3</irPortUser1>", 1}}},
        {"features whose count fell to 0 are not listed",
         [](CQ7Panel& p) {
             p.AddFeatureUse(CQ7Panel::FeatureScriblet, 1);
             p.RemoveFeatureUse(CQ7Panel::FeatureScriblet, 1);
         },
         {{"<feature>", 0}}},
        {"a panel without anything still has its palette list", [](CQ7Panel&) {},
         {{"<paletteList", 1}, {"<fwFeatureList", 0}, {"<pageList", 0}, {"<powerUpPopup", 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The panels of earlier rows stay with the manager until TearDown, but each row fills and
        // writes a panel of its own.
        CQ7Panel* panel = NewPanel();
        ASSERT_NE(panel, nullptr);
        row.fill(*panel);
        const std::string text = Member(*panel);
        for (const auto& [what, n] : row.counts) EXPECT_EQ(Count(text, what), n) << what << "\n" << text;
    }
}

// The member text of a root with the given children.
std::string Root(const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>" + children + "</root>";
}

// A page list that satisfies the check for a named page; tests add it so that this check does not
// hide the result they look for.
const std::string kNamedPage =
    "<pageList type=\"page\"><pageEntry><name>Main</name><pageID>1</pageID><file>Main.xml</file>"
    "<isValid>-1</isValid></pageEntry></pageList>";
// Touch 7 is the one type in the fixture's PPF.xml, so this passes the panel type check; another
// name is treated like a missing type.
const std::string kType = "<projectInfo><panelType>Touch 7</panelType></projectInfo>";

// Each row starts from versions equal to the installed ones, graphics 3 and applications 12, which
// must pass, and then adds its own children.
TEST_F(PanelInfoRoundTripTest, EndChecksDecideInTheirOrder)
{
    struct Row {
        const char* what;
        std::string children;
        bool catalogue;
        HRESULT result;
    };
    // A row's versionInfo comes after the common one, so its value has to replace the first:
    // graphics 3 followed by 4 counts as 4, which is above the installed 3.
    const std::vector<Row> rows = {
        {"good", kType + kNamedPage, true, S_OK},
        {"only an empty page list", kType + "<pageList type=\"page\"></pageList>", true, kNoNamedPage},
        {"unnamed entries", kType + "<pageList type=\"page\"><pageEntry><pageID>1</pageID></pageEntry></pageList>",
         true, kNoNamedPage},
        {"graphics above the installed", kType + "<versionInfo><graphicsVersion>4</graphicsVersion></versionInfo>" + kNamedPage, true,
         kGraphicsTooNew},
        {"graphics replaces the missing page", kType + "<versionInfo><graphicsVersion>4</graphicsVersion></versionInfo>", true,
         kGraphicsTooNew},
        {"applications above the installed", kType + "<versionInfo><q8appsVersion>13</q8appsVersion></versionInfo>" + kNamedPage, true,
         kAppsTooNew},
        {"applications do not replace an error", kType + "<versionInfo><q8appsVersion>13</q8appsVersion></versionInfo>", true, kNoNamedPage},
        {"no catalogue version: no applications check", kType + "<versionInfo><q8appsVersion>13</q8appsVersion></versionInfo>" + kNamedPage,
         false, S_OK},
        {"no panel type replaces everything", "<versionInfo><graphicsVersion>4</graphicsVersion></versionInfo>", true, kNoPanelType},
        {"unknown panel type", "<projectInfo><panelType>Nothing</panelType></projectInfo>" + kNamedPage, true, kNoPanelType},
    };
    const std::string catalogue = support + "Q8Apps/version.xma";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The file is written again for each row that needs it, because an earlier row may have
        // removed it. One manager serves all rows, so a read must notice the file's present state.
        // The gtest macro is built so that the else still belongs to this if.
        if (row.catalogue)
            ASSERT_TRUE(RavlinTestSupport::WriteTextFile(catalogue, "<version>12</version>"));
        else
            std::remove(catalogue.c_str());
        auto tree = Parse(Root("<versionInfo><q8appsVersion>12</q8appsVersion><graphicsVersion>3</graphicsVersion></versionInfo>" +
                               row.children));
        ASSERT_NE(tree, nullptr);
        CQ7Panel* panel = NewPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->ReadPanelInfo(tree.get(), 0, 100, 0, 100), row.result);
    }
}

// Every member here must read with S_OK: odd or unusable values are dropped or replaced without
// ending the read.
TEST_F(PanelInfoRoundTripTest, ReaderTakesEachElementAsItsRulesSay)
{
    // The lambda returns nothing because gtest's ASSERT macros need a void function, so the panel
    // goes out through the pointer. Each call reads into a new panel, and nothing from the
    // previous case remains.
    auto read = [this](const std::string& children, CQ7Panel** out) {
        auto tree = Parse(Root(kType + kNamedPage + children));
        ASSERT_NE(tree, nullptr);
        *out = NewPanel();
        ASSERT_NE(*out, nullptr);
        EXPECT_EQ(S_OK, (*out)->ReadPanelInfo(tree.get(), 0, 100, 0, 100));
    };
    CQ7Panel* p = nullptr;

    read("", &p);
    EXPECT_EQ(p->FormatVersion(), 1) << "a member without a format version is of format 1";

    // The startup popups are split over two panelSetup groups with another group between them.
    // Names must be added in the order met, giving B then A, neither sorted nor replaced by the
    // second group.
    read("<panelSetup><powerUpPopup>B</powerUpPopup></panelSetup><versionInfo><formatVersion>20</formatVersion></versionInfo>"
         "<panelSetup><powerUpPopup>A</powerUpPopup></panelSetup>",
         &p);
    EXPECT_EQ(p->PowerUpPopupList(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(p->FormatVersion(), 20);

    // Port 0 is below 1, so id 3 is not kept; id 4 comes twice and the later port 6 replaces 5,
    // which leaves the single pair 4 to 6.
    read("<panelSetup><irPortList><irPortEntry><id>3</id><port>0</port></irPortEntry>"
         "<irPortEntry><id>4</id><port>5</port></irPortEntry><irPortEntry><id>4</id><port>6</port></irPortEntry>"
         "</irPortList></panelSetup>",
         &p);
    EXPECT_EQ(p->UserIRPorts(), (std::map<std::int32_t, std::int32_t>{{4, 6}}));

    // The palette a new panel starts with is the reference: a refused number must leave it
    // unchanged.
    const std::int32_t created = NewPanel()->ActivePalette();
    read("<panelSetup><activePalette>0</activePalette></panelSetup>", &p);
    EXPECT_EQ(p->ActivePalette(), created);
    read("<panelSetup><activePalette>-3</activePalette></panelSetup>", &p);
    EXPECT_EQ(p->ActivePalette(), created);
    // The active palette must be a palette the member listed: 7 and 255
    // name none here, and ids end at 255.
    for (const char* number : {"7", "255", "256", "300"}) {
        SCOPED_TRACE(number);
        read(std::string("<panelSetup><activePalette>") + number + "</activePalette></panelSetup>", &p);
        EXPECT_EQ(p->ActivePalette(), created);
    }

    // The older colour-file form: its member holds the project's only
    // colours, so a member that cannot be read (here: no archive) is not
    // queued for deletion; beside a palette list the colour file is ignored.
    read("<supportFileList><colorFile>colors.xma</colorFile></supportFileList>", &p);
    EXPECT_TRUE(p->RemovedFileList().empty());
    // Here colorFile stands directly under the root, and the palette list is empty; even an empty
    // one counts as present.
    read("<colorFile>colors.xma</colorFile><paletteList/>", &p);
    EXPECT_TRUE(p->RemovedFileList().empty());

    // A listed usage count of 0 reads as no use, and 4 is taken as it stands.
    read("<fwFeatureList><feature><featureID>Scriblet</featureID><usageCount>0</usageCount></feature>"
         "<feature><featureID>buttonTouchStyle</featureID><usageCount>4</usageCount></feature></fwFeatureList>",
         &p);
    EXPECT_EQ(p->GetFeatureUseCount(CQ7Panel::FeatureScriblet), 0);
    EXPECT_EQ(p->GetFeatureUseCount(CQ7Panel::FeatureButtonTouchStyle), 4);
}

// The first part covers entries that are repaired or left out while the read succeeds, the second
// covers lists whose type attribute ends the read with another result.
TEST_F(PanelInfoRoundTripTest, PageListsTakeDuplicatesAndOddEntries)
{
    auto tree = Parse(Root(
        kType +
        "<pageList type=\"page\">"
        "<pageEntry><name>Main</name><pageID>1</pageID><file>Main.xml</file></pageEntry>"
        "<pageEntry><name>Main</name><pageID>2</pageID><file>Main.xml</file></pageEntry>"
        "<pageEntry><name>Gone</name><pageID>3</pageID><file>Gone.xml</file><isValid>0</isValid></pageEntry>"
        "</pageList><pageList type=\"subpage\">"
        "<pageEntry><name>Menu</name><pageID>502</pageID><file>Menu.xml</file><popupType>0</popupType></pageEntry>"
        "<pageEntry><name>List</name><pageID>503</pageID><file>List.xml</file></pageEntry>"
        "</pageList>"));
    ASSERT_NE(tree, nullptr);
    CQ7Panel* p = NewPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(S_OK, p->ReadPanelInfo(tree.get(), 0, 100, 0, 100));
    CPageFileList* entry = nullptr;
    ASSERT_EQ(S_OK, p->GetPageFileEntry(2, &entry));
    // The second entry repeats both name and file of the first, and each is made distinct by the
    // same prefix. Its id 2 is kept, so it can still be found by that id.
    EXPECT_EQ(entry->EntryName(), "DUPLICATE Main");
    EXPECT_EQ(entry->EntryFile(), "DUPLICATE Main.xml");
    EXPECT_NE(S_OK, p->GetPageFileEntry(3, &entry)) << "an invalid entry is not filed";
    // Popup 502 carries popup type 0 and popup 503 has none; both must end up with type 1.
    for (const std::int32_t id : {502, 503}) {
        ASSERT_EQ(S_OK, p->GetPopupPageFileEntry(id, &entry));
        VARIANT type;
        entry->GetPopupType(&type, 0);
        EXPECT_EQ(type, VARIANT::I2(1)) << id;
    }

    // A list without a type gives S_FALSE, which the COM success test accepts, so a caller has to
    // compare with S_OK to notice it. An unknown type gives a real failure code.
    const struct {
        const char* list;
        HRESULT result;
    } bad[] = {
        {"<pageList><pageEntry><name>Main</name></pageEntry></pageList>", S_FALSE},
        {"<pageList type=\"dialog\"><pageEntry><name>Main</name></pageEntry></pageList>",
         MakeHResult(0xF0000800u)},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.list);
        // The graphics version 1 and the known panel type keep those end checks from replacing the
        // result of the list.
        auto badTree = Parse(Root("<versionInfo><graphicsVersion>1</graphicsVersion></versionInfo>" + kType + row.list));
        ASSERT_NE(badTree, nullptr);
        CQ7Panel* q = NewPanel();
        EXPECT_EQ(q->ReadPanelInfo(badTree.get(), 0, 100, 0, 100), row.result);
    }
}

// These are EXPECT checks, so each of the five calls is tried even if one before it gives another
// result; readers are covered as well as writers.
TEST_F(PanelInfoRoundTripTest, WriterRefusesANullRoot)
{
    CQ7Panel* p = NewPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->WritePanelInfo(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(p->WriteFeatureList(nullptr), E_INVALIDARG);
    EXPECT_EQ(p->WritePaletteList(nullptr), E_INVALIDARG);
    EXPECT_EQ(p->ReadPanelInfo(nullptr, 0, 100, 0, 100), E_INVALIDARG);
    EXPECT_EQ(p->ReadFirmwareFeatureList(nullptr), E_INVALIDARG);
}

}  // namespace

namespace {

TEST_F(PanelInfoRoundTripTest, PanelTypeFilesAreReadByPlainName)
{
    // The file is added after SetUp has read PPF.xml, which does not mention it, so it must be
    // found by name at the time of the call.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/keys.xml", kReservedFile));
    struct Row {
        const char* what;
        std::string name;
        bool good;
    };
    // The version file outside the folder does exist, because SetUp writes it; the row therefore
    // tests the refusal of the name and not a missing file.
    const std::vector<Row> rows = {
        {"good file", "keys.xml", true},     {"empty name", "", false},
        {"missing file", "none.xml", false}, {"outside the folder", "../Q8Apps/version.xma", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CQ7DataModelItem> tree;
        const HRESULT hr = manager->ReadPanelTypeFile(row.name, &tree);
        EXPECT_EQ(hr == S_OK, row.good);
        // A tree comes back exactly when the result is S_OK; on failure the pointer must stay
        // empty.
        EXPECT_EQ(tree != nullptr, row.good);
        // Names that are empty or contain a slash need this exact code, while for the missing file
        // anything other than S_OK will do.
        if (row.name.empty() || row.name.find('/') != std::string::npos) EXPECT_EQ(hr, E_INVALIDARG);
        if (tree) EXPECT_EQ(tree->PropertyId(), 0x1602);
    }
}

}  // namespace
