// The panel's project-wide settings set through "Panel Set" commands and
// read by id: types, ranges, undo records, the panel type with what follows
// it (flags, reserved codes, screen sizes), the job-name rules and the ports
// and codes of the built-in devices.
#include "model/panel/CQ7Panel.h"

#include "TestCommands.h"
#include "TestProjectStorage.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/command/Q8Command.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "tests/model/command/TestUndoModel.h"
#include "tests/model/resources/TreeFiles.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using namespace PanelTest;
using RavlinTestSupport::ScopedTempFolder;

namespace {

// The SecondFlag value expected in code map entries that came from a reserved code group.
constexpr std::int16_t kReservedMark = -1;

// Builds one offered screen size: width and height first, then any further nodes, such as the
// external button entries of that size. The extra nodes are taken by value so that they can be
// moved into the list.
TreeNode Resolution(std::int32_t width, std::int32_t height, std::vector<TreeNode> more = {})
{
    std::vector<TreeNode> children = {Long(kPropPanelTypeWidth, width), Long(kPropPanelTypeHeight, height)};
    for (TreeNode& node : more) children.push_back(std::move(node));
    return Node(kPropPanelTypeResolution, std::move(children));
}

// Ties one value of property 0x130 to a template file. At 640 x 480 the key 2 leads to alt640.xml.
TreeNode ExtButtons(const std::string& key, const std::string& file)
{
    return Node(kPropPanelTypeExternalButtonsAlt, {Text(kPropPanelTypeKey, key), Text(kPropPanelTypeFile, file)});
}

// The id given here is what PanelEntries later searches for as the button id, since a reserved
// code is filed under page 0 with this number.
TreeNode Reserved(std::int32_t id, std::int32_t port, std::int32_t code, const std::string& text)
{
    return Node(kPropPanelTypeReservedCodeEntry, {Long(kPropPanelTypeReservedId, id), Long(kPropPanelTypeReservedPort, port), Long(kPropPanelTypeCode, code),
                                 Text(kPropPanelTypeCodeText, text)});
}

// The text before the first bar is the name a color choice is compared with: Silver|9,9,9|1,1,1 is
// chosen by silver, in any letter case the test uses.
TreeNode ColorEntry(const std::string& data) { return Node(kPropPanelTypeColorEntry, {Text(kPropPanelTypeColorData, data)}); }

// Builds the command without running it. The caller owns it, may add children to its data item
// first, and reads the result from it after Execute.
std::unique_ptr<CQ8Command> SetValue(std::int32_t panelId, std::int32_t propertyId, const VARIANT& value)
{
    return MakeCommand(CT_Panel, CA_SetValue, panelId, 0, 0, 0, propertyId, value);
}

// The entries a holder of page 0 has in one code map.
std::vector<CQXCodeMap> PanelEntries(const CQ7Panel& panel, std::int32_t kind, std::int32_t buttonId)
{
    std::vector<CQXCodeMap> all, out;
    if (kind == CQ7Panel::CodeMapChannel) panel.GetChannelCodeMaps(&all);
    if (kind == CQ7Panel::CodeMapAddress) panel.GetAddressCodeMaps(&all);
    if (kind == CQ7Panel::CodeMapLevel) panel.GetLevelCodeMaps(&all);
    for (const CQXCodeMap& entry : all)
        if (entry.PageId() == 0 && entry.ButtonId() == buttonId) out.push_back(entry);
    return out;
}

// A document manager with two panel types and one open panel made through
// a command, so that property sets run as undoable commands.
class PanelPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slash is part of the stored path because file names are appended to it directly, as
        // in m_support + "PPFs/PPF.xml".
        m_support = tmp.File("support") + "/";
        ASSERT_EQ(0, ::mkdir(m_support.c_str(), 0700));
        // Stored before the manager is constructed from this store, so the path is in place
        // whenever the manager looks for it.
        ASSERT_EQ(S_OK,
                  store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", m_support));
        // The ids 1 to 4 differ across the three kinds, so a code filed in the wrong map would not
        // be found there. The second channel sits on port 100, the highest port number the tests
        // see accepted.
        files.files[m_support + "PPFs/reserved.xml"] = Node(kPropPanelTypePpfIncludes, {
            Node(kPropPanelTypeReservedChannels, {Reserved(1, 1, 8, "Power"), Reserved(2, 100, 9, "Last port")}),
            Node(kPropPanelTypeReservedAddresses, {Reserved(3, 2, 20, "Setup")}),
            Node(kPropPanelTypeReservedLevels, {Reserved(4, 1, 5, "Battery")}),
        });
        // The group name Panel Codes links the parts: the include maps it to reserved.xml, and
        // Touch 7 refers to it by that name. Remote 5 has no group, flags or colors, which lets a
        // test see what a change of type resets and what it leaves. The resolutions are in a
        // meaningful order, as the first one becomes the screen size when the type is set.
        files.files[m_support + "PPFs/PPF.xml"] = Node(
            kPropPanelTypePpfDatabase,
            {
                Node(kPropPanelTypePpfIncludes, {Node(kPropPanelTypeReservedCodeGroupInclude,
                                                      {Text(kPropPanelTypeSystemCodeGroupName, "Panel Codes"),
                                                       Text(kPropPanelTypeSystemCodeGroupFile, "reserved.xml")})}),
                Node(kPropPanelTypePanelEntry,
                     {
                         Text(kPropPanelTypePanelType, "Touch 7"),
                         Flag(kPropPanelTypeIsAudioDisabled, true),
                         Flag(kPropPanelTypeHasSubPageView, true),
                         Text(kPropPanelTypeReservedCodeGroup, "Panel Codes"),
                         Node(kPropPanelTypeResolutions,
                              {
                                  Resolution(640, 480, {ExtButtons("0", "keys640.xml"), ExtButtons("2", "alt640.xml")}),
                                  Resolution(800, 480),
                                  Resolution(800, 600),
                              }),
                         Node(kPropPanelTypeColorSelections,
                              {ColorEntry("Black|0,0,0|255,255,255"), ColorEntry("Silver|9,9,9|1,1,1")}),
                     }),
                Node(kPropPanelTypePanelEntry, {Text(kPropPanelTypePanelType, "Remote 5"),
                                                Node(kPropPanelTypeResolutions, {Resolution(640, 480)})}),
            });
        manager = std::make_unique<CQ7DocManager>(store);
        // The host must be set before the product files are read, because the two trees are
        // registered with it under their paths.
        manager->SetSystemFileHost(&files);
        ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(m_support + "PPFs/PPF.xml")));
        storage.manager = manager.get();
        // Undo is switched on before the panel exists, so that the counts from Records cover the
        // sets made by the tests. The limit of 100 leaves room for the longest table, which has
        // fewer than 40 rows.
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
        auto create = std::make_unique<CQ8Command>();
        create->SetType(CT_Panel);
        create->SetAction(CA_Create);
        ASSERT_EQ(S_OK, manager->Execute(create.get()));
        // The new panel's id is known only after Execute, which writes it into the command.
        id = create->PanelID();
        IDocumentPanel* found = nullptr;
        ASSERT_EQ(S_OK, manager->FindPanel(id, &found));
        // The manager hands out the interface, while the tests need the concrete panel. The
        // pointer is borrowed and must not be used once the manager is gone.
        panel = dynamic_cast<CQ7Panel*>(found);
        ASSERT_NE(nullptr, panel);
    }

    // Runs one "Panel Set" command; the command's result.
    std::int32_t Set(std::int32_t propertyId, const VARIANT& value)
    {
        auto c = SetValue(id, propertyId, value);
        manager->Execute(c.get());
        return Result(*c);
    }

    // Reads into a fresh variant, so an id the panel does not answer comes back as VT_EMPTY. The
    // call is expected to give S_OK even then.
    VARIANT Get(std::int32_t propertyId) const
    {
        VARIANT v;
        EXPECT_EQ(S_OK, panel->GetPanelProperty(propertyId, &v));
        return v;
    }

    // Meant for differences: a test takes the count before a set and compares it afterwards, since
    // earlier sets leave records of their own.
    std::int32_t Records() const { return panel->UndoHistory().GetRecordCount(); }

    // The order of the members matters, as they are destroyed from the last to the first. The
    // storage goes before the manager it points to, the manager before the files and the store it
    // was given, and the temporary folder goes last.
    ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    std::string m_support;
    TreeFiles files;
    std::unique_ptr<CQ7DocManager> manager;
    CTestProjectStorage storage;
    std::int32_t id = 0;
    CQ7Panel* panel = nullptr;
};

}  // namespace

// Tells three outcomes apart: a new value is stored with one undo record, an equal value gives
// S_OK without a record, and a value out of range gives S_FALSE and keeps the old one.
TEST_F(PanelPropertiesTest, SettersCheckTypeAndRangeAndRecordOnlyChanges)
{
    struct Row {
        std::int32_t property;
        VARIANT value;
        std::int32_t result;
        // What the property reads as after the set. For a refused value this is the previous one,
        // so a first row that is refused also shows the default, such as 128 for 0x138.
        VARIANT stored;
        bool recorded;
    };
    // 259 characters are the longest text 0x116 takes. The row with one more expects S_FALSE and
    // this text still in place.
    const std::string longest(259, 'a');
    // The rows share one panel and build on each other, so their order counts. After 0x14c is set
    // to 3, for instance, a further row for it would have to start from 3 and not from 1.
    const std::vector<Row> rows = {
        {0x116, VARIANT::Bstr("Dealer"), S_OK, VARIANT::Bstr("Dealer"), true},
        {0x116, VARIANT::Bstr("DEALER"), S_OK, VARIANT::Bstr("Dealer"), false},  // letter case only
        {0x116, VARIANT::Bstr(longest), S_OK, VARIANT::Bstr(longest), true},
        {0x116, VARIANT::Bstr(longest + "a"), S_FALSE, VARIANT::Bstr(longest), false},
        {0x106, VARIANT::Bstr(std::string(20, 'p')), S_OK, VARIANT::Bstr(std::string(20, 'p')), true},
        {0x106, VARIANT::Bstr(std::string(21, 'p')), S_FALSE, VARIANT::Bstr(std::string(20, 'p')), false},
        {0x135, VARIANT::Bstr(std::string(400, 'd')), S_OK, VARIANT::Bstr(std::string(400, 'd')), true},
        {0x138, VARIANT::I2(-1), S_FALSE, VARIANT::I2(128), false},
        {0x138, VARIANT::I2(0), S_OK, VARIANT::I2(0), true},
        {0x138, VARIANT::I2(32767), S_OK, VARIANT::I2(32767), true},
        {0x138, VARIANT::I2(32767), S_OK, VARIANT::I2(32767), false},
        {0x134, VARIANT::I2(45), S_FALSE, VARIANT::I2(0), false},
        {0x134, VARIANT::I2(270), S_OK, VARIANT::I2(270), true},
        {0x169, VARIANT::I2(0), S_FALSE, VARIANT::I2(1), false},
        {0x169, VARIANT::I2(9), S_FALSE, VARIANT::I2(1), false},
        {0x169, VARIANT::I2(1), S_OK, VARIANT::I2(1), false},
        {0x169, VARIANT::I2(8), S_OK, VARIANT::I2(8), true},
        {0x137, VARIANT::Bool(true), S_OK, VARIANT::Bool(true), true},
        {0x137, VARIANT::Bool(true), S_OK, VARIANT::Bool(true), false},
        {0x121, VARIANT::I4(32768), S_FALSE, VARIANT::I4(0), false},
        {0x121, VARIANT::I4(32767), S_OK, VARIANT::I4(32767), true},
        // Devices.
        {0x14c, VARIANT::I4(101), S_FALSE, VARIANT::I4(1), false},
        {0x14c, VARIANT::I4(3), S_OK, VARIANT::I4(3), true},
        {0x14d, VARIANT::I4(601), S_FALSE, VARIANT::I4(0), false},
        {0x14d, VARIANT::I4(600), S_OK, VARIANT::I4(600), true},
        {0x15b, VARIANT::I4(4000), S_OK, VARIANT::I4(4000), true},
        {0x15b, VARIANT::I4(4001), S_FALSE, VARIANT::I4(4000), false},
        {0x16b, VARIANT::I4(0), S_FALSE, VARIANT::I4(1), false},
        {0x16b, VARIANT::I4(100), S_OK, VARIANT::I4(100), true},
        {0x154, VARIANT::I4(0), S_OK, VARIANT::I4(0), false},  // the current value
        {0x154, VARIANT::I4(7), S_OK, VARIANT::I4(7), true},
        {0x157, VARIANT::I4(101), S_FALSE, VARIANT::I4(0), false},
        {0x158, VARIANT::I4(0), S_OK, VARIANT::I4(0), false},  // no entry reads as 0
        {0x159, VARIANT::I4(12), S_OK, VARIANT::I4(12), true},
    };
    for (const Row& row : rows) {
        // The row number comes from the address of the element, which works because the loop
        // variable is a reference into the vector. A copy would make the subtraction meaningless.
        SCOPED_TRACE(testing::Message() << std::hex << row.property << " row " << (&row - rows.data()));
        const std::int32_t before = Records();
        EXPECT_EQ(row.result, Set(row.property, row.value));
        EXPECT_EQ(row.stored, Get(row.property));
        EXPECT_EQ(before + (row.recorded ? 1 : 0), Records());
    }
    // 0x158 and 0x159 are the user IR ports 1 and 2. Setting port 1 to 0 without an entry created
    // none, although the property reads as 0 either way.
    EXPECT_EQ(0u, panel->UserIRPorts().count(1));
    EXPECT_EQ(12, panel->UserIRPorts().at(2));
}

TEST_F(PanelPropertiesTest, SettersTakeOnlyTheirOwnType)
{
    // Commands arrive with values of the property's type; a setter called
    // directly (reader, conversion) never converts.
    CQ7Panel& p = *panel;
    // The setters run while this table is being filled, from top to bottom, and the loop
    // afterwards merely compares their results. The property checks below then see the panel after
    // all these refused calls.
    const std::vector<std::pair<const char*, HRESULT>> rows = {
        {"dealer I4", p.SetDealerId(VARIANT::I4(3))},
        {"brightness I4", p.SetBrightness(VARIANT::I4(5))},
        {"cursor I2", p.SetCursor(VARIANT::I2(-1))},
        {"cradle code I2", p.SetCradleChannelCode(VARIANT::I2(5))},
        {"VoIP port I2", p.SetVoipCommandPort(VARIANT::I2(5))},
        {"screen width I4", p.SetScreenWidth(VARIANT::I4(640))},
        {"panel type I4", p.SetPanelType(VARIANT::I4(1))},
        {"panel type 260", p.SetPanelType(VARIANT::Bstr(std::string(260, 'T')))},
        {"setup port I2", p.SetSetupPort(VARIANT::I2(2))},
        {"build type I4", p.SetBuildStatusMod(VARIANT::I4(2))},
        {"address count I2", p.SetAddressCount(VARIANT::I2(2))},
        {"level count 32768", p.SetLevelCount(VARIANT::I4(32768))},
    };
    for (const auto& row : rows) EXPECT_EQ(S_FALSE, row.second) << row.first;
    EXPECT_EQ(S_FALSE, panel->SetIrPortUser1(1, VARIANT::I2(3)));
    // An empty text and 128 are the values of a new panel, so the refused calls changed neither
    // property.
    EXPECT_EQ(VARIANT::Bstr(""), Get(0x116));
    EXPECT_EQ(VARIANT::I2(128), Get(0x138));
    // The reader's counts take their whole range.
    EXPECT_EQ(S_OK, p.SetAddressCount(VARIANT::I4(32767)));
    EXPECT_EQ(S_OK, p.SetLevelCount(VARIANT::I4(12)));
    EXPECT_EQ(VARIANT::I4(32767), Get(0x123));
    EXPECT_EQ(VARIANT::I4(12), Get(0x125));
}

// Undo takes back one command and not the whole device: the last set moved the port from 1 to 3,
// so the port returns to 1 while the code 5, set before it, stays.
TEST_F(PanelPropertiesTest, UndoOfADeviceSetRestoresTheValue)
{
    ASSERT_EQ(S_OK, Set(0x11a, VARIANT::Bstr("First")));
    ASSERT_EQ(S_OK, Set(0x11a, VARIANT::Bstr("Second")));
    ASSERT_EQ(S_OK, Set(kPropPanelBatteryLevelCode, VARIANT::I4(5)));
    ASSERT_EQ(S_OK, Set(kPropPanelBatteryLevelPort, VARIANT::I4(3)));
    // Undo is itself a panel command and needs the panel's id, as several panels could be open in
    // one manager.
    auto undo = std::make_unique<CQ8Command>();
    undo->SetType(CT_Panel);
    undo->SetAction(CA_Undo);
    undo->SetPanelID(id);
    ASSERT_EQ(S_OK, manager->Execute(undo.get()));
    EXPECT_EQ(VARIANT::I4(1), Get(kPropPanelBatteryLevelPort));
    // The entry moved back with the port.
    const std::vector<CQXCodeMap> entries = PanelEntries(*panel, CQ7Panel::CodeMapLevel, kPropPanelBatteryLevelCode);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(1, entries[0].Port());
    EXPECT_EQ(5, entries[0].Code());
}

// Setting the type is one command with several effects: the full name, the flags and the reserved
// codes all change, yet a single undo record is added.
TEST_F(PanelPropertiesTest, PanelTypeByPartOfItsNameBringsItsFlagsAndReservedCodes)
{
    EXPECT_EQ(S_FALSE, Set(kPropPanelPanelType, VARIANT::Bstr("Nothing like it")));
    EXPECT_EQ(VARIANT::Bstr(""), Get(kPropPanelPanelType));
    const std::int32_t before = Records();
    // Touch is found inside Touch 7, and the full name is what gets stored.
    EXPECT_EQ(S_OK, Set(kPropPanelPanelType, VARIANT::Bstr("Touch")));  // a part, letter case kept
    EXPECT_EQ(VARIANT::Bstr("Touch 7"), Get(kPropPanelPanelType));
    EXPECT_EQ(before + 1, Records());
    EXPECT_EQ(VARIANT_TRUE, panel->GetNoSoundFlag());
    VARIANT_BOOL subPageView = VARIANT_FALSE;
    EXPECT_EQ(S_OK, panel->GetSubPageViewFlag(&subPageView));
    EXPECT_EQ(VARIANT_TRUE, subPageView);

    struct Row {
        std::int32_t kind, reservedId, port, code;
        const char* text;
    };
    const std::vector<Row> rows = {
        {CQ7Panel::CodeMapChannel, 1, 1, 8, "Power"},
        {CQ7Panel::CodeMapChannel, 2, 100, 9, "Last port"},
        {CQ7Panel::CodeMapAddress, 3, 2, 20, "Setup"},
        {CQ7Panel::CodeMapLevel, 4, 1, 5, "Battery"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The reserved id is passed as the button id. Exactly one entry is expected, so a group
        // that was read twice without replacing its entries would fail here.
        const std::vector<CQXCodeMap> entries = PanelEntries(*panel, row.kind, row.reservedId);
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(row.port, entries[0].Port());
        EXPECT_EQ(row.code, entries[0].Code());
        EXPECT_EQ("[Reserved]", entries[0].PageName());
        EXPECT_EQ(row.text, entries[0].ButtonName());
        EXPECT_EQ(kReservedMark, entries[0].SecondFlag());
        VARIANT check;
        // Choosing a type with reserved codes also turns on the check for each of the three kinds.
        EXPECT_EQ(S_OK, panel->GetCheckReservedCodes(row.kind, &check));
        EXPECT_EQ(VARIANT::Bool(true), check);
    }
    VARIANT check;
    // 3 is not one of the code map kinds and is refused as an argument.
    EXPECT_EQ(E_INVALIDARG, panel->GetCheckReservedCodes(3, &check));

    // The same type in other letters changes nothing.
    EXPECT_EQ(S_OK, Set(kPropPanelPanelType, VARIANT::Bstr("TOUCH 7")));
    EXPECT_EQ(before + 1, Records());
    // Another type takes its own flags; the reserved entries stay.
    EXPECT_EQ(S_OK, Set(kPropPanelPanelType, VARIANT::Bstr("Remote 5")));
    EXPECT_EQ(VARIANT_FALSE, panel->GetNoSoundFlag());
    // Remote 5 names no reserved code group, so nothing replaces the entries that Touch 7 brought
    // in.
    EXPECT_EQ(1u, PanelEntries(*panel, CQ7Panel::CodeMapChannel, 1).size());
    // A known type without a group gives S_FALSE, while an empty type name is refused as an
    // argument.
    EXPECT_EQ(S_FALSE, panel->ReadReservedCodeGroups("Remote 5"));
    EXPECT_EQ(E_INVALIDARG, panel->ReadReservedCodeGroups(""));
}

TEST_F(PanelPropertiesTest, ScreenSizeFollowsThePanelTypesResolutions)
{
    // Without a panel type nothing is offered.
    EXPECT_EQ(S_FALSE, panel->SetScreenWidth(VARIANT::I2(800)));
    // Setting the type also sets the size to its first resolution, 640 x 480, from which the rows
    // start.
    ASSERT_EQ(S_OK, Set(kPropPanelPanelType, VARIANT::Bstr("Touch 7")));
    struct Row {
        std::int32_t property;
        VARIANT value;
        std::int32_t result;
        std::int16_t width, height;
        bool recorded;
    };
    // Each row starts from the size the previous one left. Height 600 has no effect while the
    // width is 640, but the same value is taken once the width is 800, since 800 x 600 is offered
    // and 640 x 600 is not.
    const std::vector<Row> rows = {
        {kPropPanelScreenWidth, VARIANT::I2(1024), S_OK, 640, 480, false},  // not offered
        {kPropPanelScreenHeight, VARIANT::I2(600), S_OK, 640, 480, false},  // not with the width 640
        {kPropPanelScreenWidth, VARIANT::I2(800), S_OK, 800, 480, true},
        {kPropPanelScreenHeight, VARIANT::I2(600), S_OK, 800, 600, true},
        {kPropPanelScreenHeight, VARIANT::I2(600), S_OK, 800, 600, true},  // recorded even unchanged
        {kPropPanelScreenWidth, VARIANT::I2(800), S_OK, 800, 600, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows.data()));
        const std::int32_t before = Records();
        EXPECT_EQ(row.result, Set(row.property, row.value));
        EXPECT_EQ(VARIANT::I2(row.width), Get(kPropPanelScreenWidth));
        EXPECT_EQ(VARIANT::I2(row.height), Get(kPropPanelScreenHeight));
        EXPECT_EQ(before + (row.recorded ? 1 : 0), Records());
    }

    // The template member of the size: the key's entry, else the default one.
    EXPECT_EQ(S_OK, Set(kPropPanelScreenWidth, VARIANT::I2(640)));
    EXPECT_EQ(S_OK, Set(kPropPanelScreenHeight, VARIANT::I2(480)));
    std::string name;
    EXPECT_EQ(S_OK, panel->GetExternalButtonTemplateName(&name));
    EXPECT_EQ("keys640.xml", name);
    EXPECT_EQ(S_OK, Set(0x130, VARIANT::Bstr("2")));
    EXPECT_EQ(S_OK, panel->GetExternalButtonTemplateName(&name));
    EXPECT_EQ("alt640.xml", name);
    EXPECT_EQ(S_OK, Set(0x130, VARIANT::Bstr("9")));
    EXPECT_EQ(S_OK, panel->GetExternalButtonTemplateName(&name));
    // The name is emptied and the call still gives S_OK, so callers have to test the text and not
    // the result.
    EXPECT_EQ("", name);
}

// Sets the height again and again to its current value. Each such set looks up the template for
// the size and key and asks the storage for it, which makes it a way to trigger a read without
// changing the size.
TEST_F(PanelPropertiesTest, ScreenHeightChangeReadsTheTemplateMemberThroughTheStorage)
{
    UndoTest::CTestTransport transport;
    storage.transport = &transport;
    // The template member: one external key written as the member writer
    // writes buttons.
    CQ7Button key(panel->ButtonServices());
    ASSERT_EQ(S_OK, key.ChangeType(VARIANT::I2(12)));
    // Names the base class version explicitly, so no override in the button class takes part in
    // setting the id.
    key.CQ7DMBase::SetID(1);
    key.SetProperty(0x305, VARIANT::I2(1));
    key.SetProperty(0x307, VARIANT::Bstr("Menu"));
    // Builds the nesting the reader expects: root 0x101, section 0x165, page 0x201 and button
    // 0x301. The children are created with new and handed to AddChild, and this test does not
    // delete them.
    CQ7DataModelItem root(0x101);
    auto* section = new CQ7DataModelItem(0x165);
    root.AddChild(section);
    auto* page = new CQ7DataModelItem(0x201);
    section->AddChild(page);
    VARIANT zero = VARIANT::I4(0);
    // Gives the page the number 0, by which the external button is later looked up together with
    // its id 1. The item takes the address of a variant, hence the local variable.
    page->AddChild(new CQ7DataModelItem(0x202, &zero));
    auto* button = new CQ7DataModelItem(0x301);
    page->AddChild(button);
    ASSERT_EQ(S_OK, key.WriteButtonData(button, 0, 1, -1, 0, -1));
    VARIANT text;
    ASSERT_EQ(S_OK, transport.FormatText(kTransportFormatXmlText, &text, &root, 0));
    // Filed under the name that Touch 7 gives for key 0 at 640 x 480, so the panel asks for
    // exactly this text.
    storage.partTexts["keys640.xml"] = text.bstrVal();

    ASSERT_EQ(S_OK, Set(kPropPanelPanelType, VARIANT::Bstr("Touch 7")));
    // Forgets the reads made so far, as choosing the type may already have caused some. The lists
    // below count from here.
    storage.partReads.clear();
    ASSERT_EQ(S_OK, Set(kPropPanelScreenHeight, VARIANT::I2(480)));
    EXPECT_EQ(std::vector<std::string>{"keys640.xml"}, storage.partReads);
    CQ7Button* menu = nullptr;
    // Page 0 and button 1 are the numbers written into the template above.
    ASSERT_EQ(S_OK, panel->GetExternalButton(0, 1, &menu));
    std::string name;
    menu->GetNameText(&name);
    EXPECT_EQ("Menu", name);
    // Without a frame image in the template the check says so.
    EXPECT_EQ(VARIANT::I4(static_cast<std::int32_t>(MakeHResult(0xF000082Au))), Get(0x16f));

    // A member that cannot be read, and one the storage does not hold (the
    // key's entry): the same maps and buttons stay.
    storage.broken.insert("keys640.xml");
    ASSERT_EQ(S_OK, Set(kPropPanelScreenHeight, VARIANT::I2(480)));
    ASSERT_EQ(S_OK, Set(0x130, VARIANT::Bstr("2")));
    ASSERT_EQ(S_OK, Set(kPropPanelScreenHeight, VARIANT::I2(480)));
    // The storage notes the attempts, including those that fail: one good read, one of the broken
    // member, and one of alt640.xml, which was never given a text.
    EXPECT_EQ((std::vector<std::string>{"keys640.xml", "keys640.xml", "alt640.xml"}), storage.partReads);
    CQ7Button* still = nullptr;
    ASSERT_EQ(S_OK, panel->GetExternalButton(0, 1, &still));
    // The same address shows that the old buttons were kept, not cleared and built again.
    EXPECT_EQ(menu, still);
    // A key without an entry names no template: nothing is read.
    ASSERT_EQ(S_OK, Set(0x130, VARIANT::Bstr("9")));
    ASSERT_EQ(S_OK, Set(kPropPanelScreenHeight, VARIANT::I2(480)));
    // The count is still three, so key 9 led to no attempt at all.
    EXPECT_EQ(3u, storage.partReads.size());
    EXPECT_TRUE(panel->HasExternalButtons());
}

// Through commands the result is S_OK whether or not the color is taken, so the test judges by
// reading the property back.
TEST_F(PanelPropertiesTest, ColorChoiceMustBeOneOfThePanelTypes)
{
    EXPECT_EQ(S_OK, Set(0x166, VARIANT::Bstr("Black")));  // no panel type: nothing taken
    EXPECT_EQ(VARIANT::Bstr(""), Get(0x166));
    ASSERT_EQ(S_OK, Set(kPropPanelPanelType, VARIANT::Bstr("Touch 7")));
    // The match ignores letter case, and the text is stored as it was given: silver, not the
    // Silver of the panel type.
    EXPECT_EQ(S_OK, Set(0x166, VARIANT::Bstr("silver")));
    EXPECT_EQ(VARIANT::Bstr("silver"), Get(0x166));
    // An unknown color keeps the previous choice and does not clear it.
    EXPECT_EQ(S_OK, Set(0x166, VARIANT::Bstr("Gold")));
    EXPECT_EQ(VARIANT::Bstr("silver"), Get(0x166));
    EXPECT_EQ(S_FALSE, panel->SetColorChoice(VARIANT::I4(1)));
}

// Calls the setter directly for the naming rules, then uses commands for the extra check against
// names in use and for the file name.
TEST_F(PanelPropertiesTest, JobNameRules)
{
    struct Row {
        std::string name;
        HRESULT result;
    };
    // The rows show where the rules end: 59 characters are taken and 60 refused, COM1 is refused
    // but COM0 is not. Reserved names are matched in any letter case. The accepted name of 59
    // characters must stay last, because the checks after the loop rely on it.
    const std::vector<Row> rows = {
        {"con", MakeHResult(0xF0000831u)},     {"COM1", MakeHResult(0xF0000831u)},
        {"lpt9", MakeHResult(0xF0000831u)},    {" x", MakeHResult(0xF0000815u)},
        {"__x", MakeHResult(0xF0000823u)},     {"", S_FALSE},
        {std::string(60, 'j'), MakeHResult(0xF000086Au)},
        {"a.b", MakeHResult(0xF0000813u)},     {"COM0", S_OK},
        {std::string(59, 'j'), S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result, panel->SetJobName(VARIANT::Bstr(row.name)));
    }
    EXPECT_EQ(std::string(59, 'j'), panel->Name());

    // A page's name and the current name are refused by the command.
    EXPECT_EQ(MakeHResult(0xF000080Du), Set(0x117, VARIANT::Bstr(std::string(59, 'j'))));
    // A successful change regenerates the file name while generated names are on.
    ASSERT_EQ(S_OK, Set(0x147, VARIANT::Bool(true)));
    ASSERT_EQ(S_OK, Set(0x116, VARIANT::Bstr("D")));
    ASSERT_EQ(S_OK, Set(0x114, VARIANT::Bstr("3")));
    EXPECT_EQ(S_OK, Set(0x117, VARIANT::Bstr("Lobby")));
    EXPECT_EQ(VARIANT::Bstr("D,Lobby,3.ZU5"), Get(0x11f));
    // Switching generated names off changes the file name at once, without a new job name, to the
    // job name and its extension.
    ASSERT_EQ(S_OK, Set(0x147, VARIANT::Bool(false)));
    EXPECT_EQ(VARIANT::Bstr("Lobby.ZU5"), Get(0x11f));
}

// A sensor's code and port are two properties that share one code map entry. The entry is found
// under the id of the code property, whichever of the two was set last.
TEST_F(PanelPropertiesTest, SensorCodesAreFiledUnderTheirPropertyIds)
{
    ASSERT_EQ(S_OK, Set(kPropPanelBatteryLevelCode, VARIANT::I4(5)));
    // The code was filed with the default port 1. Setting the port moves that entry to port 3, so
    // there is still just one.
    ASSERT_EQ(S_OK, Set(kPropPanelBatteryLevelPort, VARIANT::I4(3)));
    std::vector<CQXCodeMap> entries = PanelEntries(*panel, CQ7Panel::CodeMapLevel, kPropPanelBatteryLevelCode);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(3, entries[0].Port());
    EXPECT_EQ(5, entries[0].Code());
    // The page name tells which setter filed the entry last: the port setter writes BatteryLevel,
    // the code setter writes Battery Level.
    EXPECT_EQ("BatteryLevel", entries[0].PageName());
    EXPECT_EQ("", entries[0].ButtonName());
    ASSERT_EQ(S_OK, Set(kPropPanelBatteryLevelCode, VARIANT::I4(7)));
    entries = PanelEntries(*panel, CQ7Panel::CodeMapLevel, kPropPanelBatteryLevelCode);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(3, entries[0].Port());
    EXPECT_EQ(7, entries[0].Code());
    EXPECT_EQ("Battery Level", entries[0].PageName());
    // The current port again files nothing anew.
    ASSERT_EQ(S_OK, Set(kPropPanelBatteryLevelPort, VARIANT::I4(3)));
    // If the unchanged port had filed the entry again, the name would now be BatteryLevel.
    EXPECT_EQ("Battery Level", PanelEntries(*panel, CQ7Panel::CodeMapLevel, kPropPanelBatteryLevelCode)[0].PageName());

    // The setup port cannot go onto a port a sensor code uses, and a sensor
    // port cannot be the setup port.
    EXPECT_EQ(MakeHResult(0xF0000810u), panel->SetSetupPort(VARIANT::I4(3)));
    // Addresses are looked at first, then channels, then levels.
    ASSERT_EQ(S_OK, Set(0x14e, VARIANT::I4(3)));
    ASSERT_EQ(S_OK, Set(0x14f, VARIANT::I4(2)));
    EXPECT_EQ(MakeHResult(0xF000080Fu), panel->SetSetupPort(VARIANT::I4(3)));
    ASSERT_EQ(S_OK, Set(0x151, VARIANT::I4(9)));  // motion sensor on port 1
    // Port 1 now has an address code as well as the motion sensor's channel code, and the answer
    // 0xF000080E is the one for addresses.
    ASSERT_EQ(S_OK, panel->AddAddressCodeMap(1, 4, 2, 1, "Page", "Button"));
    EXPECT_EQ(MakeHResult(0xF000080Eu), panel->SetSetupPort(VARIANT::I4(1)));
    ASSERT_EQ(S_OK, Set(kPropPanelSetupPort, VARIANT::I4(4)));
    // The rule also works the other way round: 4 has just become the setup port, so the battery
    // level is refused there and stays on port 3.
    EXPECT_EQ(S_FALSE, Set(kPropPanelBatteryLevelPort, VARIANT::I4(4)));
    EXPECT_EQ(VARIANT::I4(3), Get(kPropPanelBatteryLevelPort));
    // Code 0 removes the sensor's entry from the map; it is not kept as an entry with code 0.
    ASSERT_EQ(S_OK, Set(0x151, VARIANT::I4(0)));
    EXPECT_TRUE(PanelEntries(*panel, CQ7Panel::CodeMapChannel, 0x151).empty());
    // Puts an address code on the setup port itself. Setting 4 again would be refused if the
    // comparison with the current value did not come first.
    ASSERT_EQ(S_OK, panel->AddAddressCodeMap(4, 6, 2, 1, "Page", "Button"));
    EXPECT_EQ(S_OK, panel->SetSetupPort(VARIANT::I4(4)));  // its own value, entries or not
}

// The ports are kept in a map by number, so numbers other than those with a property of their own
// work too. A missing entry and one with port 0 read the same through GetUserIRPort; the map
// itself tells them apart.
TEST_F(PanelPropertiesTest, UserIrPortsOfAnyNumber)
{
    EXPECT_EQ(S_OK, panel->SetIrPortUser1(7, VARIANT::I4(12)));
    VARIANT port;
    EXPECT_EQ(S_OK, panel->GetUserIRPort(7, &port));
    EXPECT_EQ(VARIANT::I4(12), port);
    EXPECT_EQ(S_OK, panel->GetUserIRPort(5, &port));
    EXPECT_EQ(VARIANT::I4(0), port);
    // Setting 0 for a number without an entry leaves the map as it is, whereas number 7 below
    // already has one.
    EXPECT_EQ(S_OK, panel->SetIrPortUser1(5, VARIANT::I4(0)));
    EXPECT_EQ(0u, panel->UserIRPorts().count(5));
    EXPECT_EQ(S_OK, panel->SetIrPortUser1(7, VARIANT::I4(0)));
    EXPECT_EQ(0, panel->UserIRPorts().at(7));  // the entry stays with port 0
    EXPECT_EQ(S_FALSE, panel->GetUserIRPort(7, nullptr));

    // One entry item per command: the number, then the port.
    auto entry = [&](std::vector<std::pair<std::int32_t, VARIANT>> children) {
        auto c = SetValue(id, 0x3001, VARIANT());
        for (auto& child : children) c->DataItem()->AddChild(new CQ7DataModelItem(child.first, &child.second));
        manager->Execute(c.get());
        return Result(*c);
    };
    EXPECT_EQ(S_OK, entry({{0x3002, VARIANT::I2(3)}, {0x3003, VARIANT::I4(9)}}));
    EXPECT_EQ(9, panel->UserIRPorts().at(3));
    EXPECT_EQ(E_INVALIDARG, entry({{0x3002, VARIANT::I2(4)}}));
    // Both children are present but in the wrong order, which is refused just like a missing port.
    // The reader goes by position.
    EXPECT_EQ(E_INVALIDARG, entry({{0x3003, VARIANT::I4(9)}, {0x3002, VARIANT::I2(4)}}));
    // Well-formed but out of range: 101 is above the highest port 100, so the result is S_FALSE
    // and not E_INVALIDARG.
    EXPECT_EQ(S_FALSE, entry({{0x3002, VARIANT::I2(4)}, {0x3003, VARIANT::I4(101)}}));
    // All three refused commands named the number 4 or left it out, and none of them created an
    // entry for it.
    EXPECT_EQ(0u, panel->UserIRPorts().count(4));
}

TEST_F(PanelPropertiesTest, PropertiesByIdAnswerInTheirOwnTypes)
{
    struct Row {
        std::int32_t property;
        VARTYPE type;
    };
    // The types are part of the contract, since setters take a value of the wrong integer type as
    // an error. 0x127 must be an array of texts even while the list is empty.
    const std::vector<Row> rows = {
        {0x102, VT_I4},   {0x103, VT_I2},   {0x105, VT_I2},  {0x107, VT_I2},   {0x108, VT_I2},
        {0x109, VT_BSTR}, {0x113, VT_BSTR}, {0x117, VT_BSTR}, {0x122, VT_I4},  {0x127, VT_ARRAY | VT_BSTR},
        {0x128, VT_I2},   {0x131, VT_I2},   {0x136, VT_BOOL}, {0x13b, VT_I4},  {0x145, VT_I4},
        {0x147, VT_BOOL}, {0x14c, VT_I4},   {0x158, VT_I4},  {0x15e, VT_I2},   {0x161, VT_I2},
        {0x162, VT_I4},   {0x166, VT_BSTR}, {0x16a, VT_BOOL}, {0x16b, VT_I4},  {0x16f, VT_I4},
        {0x808, VT_BSTR},
        // Ids the panel does not answer stay empty.
        {0x104, VT_EMPTY}, {0x10a, VT_EMPTY}, {0x163, VT_EMPTY}, {0x205, VT_EMPTY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.property);
        EXPECT_EQ(row.type, Get(row.property).vt());
    }
    EXPECT_EQ(VARIANT::I4(id), Get(0x102));
    EXPECT_EQ(VARIANT::Bstr(panel->Name()), Get(0x117));
    EXPECT_EQ(S_OK, panel->SetBuildStatusMod(VARIANT::I2(3)));
    EXPECT_EQ(VARIANT::I2(3), Get(0x161));
    EXPECT_EQ(VARIANT::Bstr(panel->ResourceFolder()), Get(0x808));
    // A null output gives S_FALSE here, not E_INVALIDARG.
    EXPECT_EQ(S_FALSE, panel->GetPanelProperty(0x117, nullptr));
}

namespace {

// Makes a one-dimensional array with lower bound 0, the form the popup list is set with.
// PutElement takes the address of the index. An empty list gives an array without elements, which
// is how the test clears the popups.
VARIANT TextArray(const std::vector<std::string>& texts)
{
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(texts.size()));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(texts.size()); ++i)
        array->PutElement(&i, VARIANT::Bstr(texts[static_cast<std::size_t>(i)]));
    return VARIANT::Array(std::move(*array));
}

}  // namespace

// The count tells whether the feature is in use, not how often it was set: it goes from 0 to 1
// with the first value, stays there for further ones and returns to 0 when the value is cleared.
TEST(PanelPropertyFeatures, IdlePageAndPowerUpPopupsCountTheirFeatureOnce)
{
    // These setters are called on a panel without a manager, so no command or undo record is
    // involved.
    CQ7Panel panel(nullptr);
    const auto idleUses = [&] { return panel.GetFeatureUseCount(CQ7Panel::FeatureInactivityPageFlip); };
    EXPECT_EQ(S_OK, panel.SetIdlePage(VARIANT::Bstr("Main")));
    EXPECT_EQ(S_OK, panel.SetIdlePage(VARIANT::Bstr("Other")));
    EXPECT_EQ(1, idleUses());
    // The text <NONE> is not stored but clears the idle page, and its feature use is taken back.
    EXPECT_EQ(S_OK, panel.SetIdlePage(VARIANT::Bstr("<NONE>")));
    EXPECT_EQ("", panel.IdlePageText());
    EXPECT_EQ(0, idleUses());

    const auto popupUses = [&] { return panel.GetFeatureUseCount(CQ7Panel::FeaturePowerUpPopups); };
    // A plain text is refused even for a single popup; the setter wants an array.
    EXPECT_EQ(S_FALSE, panel.SetPowerUpPopupPages(VARIANT::Bstr("Menu")));
    EXPECT_EQ(S_OK, panel.SetPowerUpPopupPages(TextArray({"Menu", "Clock"})));
    EXPECT_EQ(S_OK, panel.SetPowerUpPopupPages(TextArray({"Menu", "Clock"})));
    EXPECT_EQ(1, popupUses());
    VARIANT list;
    ASSERT_EQ(S_OK, panel.GetPowerUpPopup(&list));
    ASSERT_EQ(VT_ARRAY | VT_BSTR, list.vt());
    // Starts at -1 so that the 0 below must have been written by GetLBound.
    std::int32_t low = -1;
    list.parray()->GetLBound(1, &low);
    EXPECT_EQ(0, low);
    EXPECT_EQ(2u, list.parray()->ElementCount());
    EXPECT_EQ(S_OK, panel.SetPowerUpPopupPages(TextArray({})));
    EXPECT_TRUE(panel.PowerUpPopupList().empty());
    EXPECT_EQ(0, popupUses());

    // In the source each backslash is doubled, so the path ends in two. The folder is expected to
    // end in exactly one.
    EXPECT_EQ(S_OK, panel.SetProjectDirectory(VARIANT::Bstr("C:\\Jobs\\\\")));
    std::string folder;
    panel.GetProjectFolder(&folder);
    EXPECT_EQ("C:\\Jobs\\", folder);
    // 260 characters are too many for the directory, the same length that the panel type refuses.
    EXPECT_EQ(S_FALSE, panel.SetProjectDirectory(VARIANT::Bstr(std::string(260, 'f'))));
}

// Undo brings the port back to 0 but keeps the entry, so at(7) finds it; with the entry removed,
// at would throw. Redo puts the 12 back.
TEST_F(PanelPropertiesTest, UndoAndRedoOfAUserIrPortEntry)
{
    auto entry = SetValue(id, 0x3001, VARIANT());
    // The number has to be an I2 and the port an I4, added in this order, as the entry is read by
    // position.
    VARIANT number = VARIANT::I2(7), port = VARIANT::I4(12);
    entry->DataItem()->AddChild(new CQ7DataModelItem(0x3002, &number));
    entry->DataItem()->AddChild(new CQ7DataModelItem(0x3003, &port));
    ASSERT_EQ(S_OK, manager->Execute(entry.get()));
    ASSERT_EQ(12, panel->UserIRPorts().at(7));
    // Makes a new command for each step, so that no state of an executed command is carried into
    // the next.
    const auto run = [&](std::int32_t action) {
        auto c = std::make_unique<CQ8Command>();
        c->SetType(CT_Panel);
        c->SetAction(action);
        c->SetPanelID(id);
        return manager->Execute(c.get());
    };
    ASSERT_EQ(S_OK, run(CA_Undo));
    EXPECT_EQ(0, panel->UserIRPorts().at(7));
    ASSERT_EQ(S_OK, run(CA_Redo));
    EXPECT_EQ(12, panel->UserIRPorts().at(7));
}
