// The page: its name rules, its codes and ports, its button collection with
// the z-order layers and the 500-button limit, and its command handler.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Page.h"

#include "../button/FakeButtonPanel.h"
#include "TestCommands.h"
#include "TestProjectStorage.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQ7CodeEntry.h"
#include "model/resources/CQ7CodeEntryEx.h"
#include "model/resources/CQ7PPF.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace PanelTest;

namespace {

constexpr HRESULT kNameInUse = MakeHResult(0xF000080Bu);
constexpr HRESULT kBadCharacters = MakeHResult(0xF0000813u);
constexpr HRESULT kLeadingBlank = MakeHResult(0xF0000815u);
constexpr HRESULT kLeadingUnderscores = MakeHResult(0xF0000823u);
constexpr HRESULT kReservedDevice = MakeHResult(0xF0000831u);
constexpr HRESULT kTooLongForDevice = MakeHResult(0xF0000863u);
constexpr HRESULT kBadLength = MakeHResult(0xF000086Au);
constexpr HRESULT kPageFull = MakeHResult(0xF0000814u);
constexpr HRESULT kNoComputerControl = MakeHResult(0xF000084Au);
constexpr HRESULT kNoScriblet = MakeHResult(0xF000084Bu);
constexpr HRESULT kNoTextEntry = MakeHResult(0xF000084Cu);
constexpr HRESULT kReservedOnPort = MakeHResult(0xF000085Au);
constexpr HRESULT kReservedOnNewPort = MakeHResult(0xF000085Bu);
constexpr HRESULT kNoActionContainer = MakeHResult(0xF000086Fu);
// Base of the upper z-order layer. Buttons flagged to lie above popups count up from here, so the
// first gets kUpper + 1, while the first ordinary button gets 1. The gap keeps even a sparse lower
// value such as 70000 below the whole upper layer.
constexpr std::int32_t kUpper = 0x40000000;

// Fills in only the type, action, property id and value, and passes zero for the four arguments
// between them. A test that needs a page, button or state on the command attaches it afterwards.
std::unique_ptr<CQ8Command> PageCommand(std::int32_t type, std::int32_t action, std::int32_t propertyId = 0,
                                        const VARIANT& value = VARIANT())
{
    return MakeCommand(type, action, 0, 0, 0, 0, propertyId, value);
}

// A page of the panel double, with a panel-type record "TestPanel".
class PageFixture : public ::testing::Test {
protected:
    // The record is filled but not handed to the panel here, so checks that depend on a panel type
    // stay off until UseRecord runs. The page id 4 is the key that later code map lookups and
    // PageID checks rely on.
    void SetUp() override
    {
        record.SetProperty(kPropPanelTypePanelType, VARIANT::Bstr("TestPanel"));
        page.SetID(4);
        page.SetButtonPanel(&panel);
    }
    // Copies the record as it is at this moment. Later changes to the record do not reach the
    // panel, so a test sets its properties first and calls this last.
    void UseRecord() { panel.panelTypes = {record}; }

    // Builds a button that is not yet on the page. Zero for the z-order or the type means the
    // setter is not called and the button keeps what its constructor gave it.
    std::unique_ptr<CQ7Button> NewButton(std::int32_t zOrder = 0, bool above = false, std::int32_t type = 0)
    {
        auto b = std::make_unique<CQ7Button>(&panel);
        if (type) b->ChangeType(VARIANT::I2(static_cast<std::int16_t>(type)));
        if (above) b->SetAbovePopupsFlag(VARIANT_TRUE);
        if (zOrder) b->SetProperty(0x30F, VARIANT::I4(zOrder));
        return b;
    }
    // Hands the new button over to the page and returns a plain pointer that the page's ownership
    // keeps alive. The check is an EXPECT because ASSERT cannot be used in a function that returns
    // a value. If the add fails, the caller gets whatever AddButton left in the pointer, which
    // starts as null.
    CQ7Button* Add(std::int32_t requested = 0, std::int32_t kind = CQ7Page::kAddCreate, std::int32_t zOrder = 0,
                   bool above = false)
    {
        auto b = NewButton(zOrder, above);
        CQ7Button* added = nullptr;
        EXPECT_EQ(S_OK, page.AddButton(&b, requested, kind, &added));
        return added;
    }

    // The panel is declared before the page, so it is destroyed after it. The page and the buttons
    // it owns hold pointers to the panel, and this order keeps those pointers valid during
    // teardown.
    FakeButtonPanel panel;
    CQ7PPF record;
    CQ7Page page;
};

// ---- Names ----

TEST_F(PageFixture, NameRulesGiveTheirCodes)
{
    struct Row {
        std::string name;
        HRESULT result;
    };
    // The rows run in order on one page, so each refused row is checked against the last accepted
    // name. The 128 and 129 character rows mark the edge of the length rule, and the lower-case
    // "con" shows that device names match in any letter case.
    const std::vector<Row> rows = {
        {"Main", S_OK},
        {std::string(128, 'a'), S_OK},
        {std::string(129, 'a'), kBadLength},
        {"", kBadLength},
        {" Main", kLeadingBlank},
        {"__Setup", kLeadingUnderscores},
        {"con", kReservedDevice},
        {"LPT3", kReservedDevice},
        {"a.b", kBadCharacters},
        {"a|b", kBadCharacters},
        {"a\"b", kBadCharacters},
        {"a\\b", kBadCharacters},
        {"Main Menu", S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken anew for each row, because a refusal must leave the name as it was and not reset
        // it or store part of the new one.
        const std::string before = page.Name();
        EXPECT_EQ(row.result, page.SetName(VARIANT::Bstr(row.name)));
        if (row.result == S_OK) {
            EXPECT_EQ(row.name, page.Name());
            EXPECT_EQ(row.name + ".xml", page.FileName());
        } else {
            EXPECT_EQ(before, page.Name());
        }
    }
    // A value of the wrong variant type is answered with S_FALSE, not with one of the name rule
    // codes.
    EXPECT_EQ(S_FALSE, page.SetName(VARIANT::I4(3)));
}

TEST_F(PageFixture, DoubleUnderscoreNamesNeedTheDesignerMode)
{
    // The same name is refused with kLeadingUnderscores in the table above, so this preference
    // alone makes the difference.
    panel.preferences->SetSetupPageDesigner(VARIANT::Bool(true));
    EXPECT_EQ(S_OK, page.SetName(VARIANT::Bstr("__Setup")));
}

TEST_F(PageFixture, PanelTypeLimitsTheNameLength)
{
    // The properties go into the record before UseRecord, which copies it. With a limit of 10, ten
    // characters pass and eleven fail. The ".xml" of the file name does not count towards the
    // limit.
    record.SetProperty(kPropPanelTypeHasFilenameLimit, VARIANT::Bool(true));
    record.SetProperty(kPropPanelTypeFilenameLimit, VARIANT::I2(10));
    UseRecord();
    EXPECT_EQ(S_OK, page.SetName(VARIANT::Bstr(std::string(10, 'b'))));
    EXPECT_EQ(kTooLongForDevice, page.SetName(VARIANT::Bstr(std::string(11, 'b'))));
    // With a device limit in force, an empty name gives the device code in place of kBadLength.
    EXPECT_EQ(kTooLongForDevice, page.SetName(VARIANT::Bstr("")));
}

TEST(PageNames, UniqueAmongPagesPopupsAndTheProject)
{
    // Uses the real panel instead of the double, because the uniqueness check needs actual page
    // and popup lists and a project name to search.
    CQ7Panel panel(nullptr);
    panel.SetName(VARIANT::Bstr("Project"), VARIANT_FALSE);
    AddPageEntry(panel, "Main");
    AddPopupEntry(panel, "Menu");
    CQ7Page page(&panel);
    ASSERT_EQ(S_OK, page.SetName(VARIANT::Bstr("Lights")));
    struct Row {
        std::string name;
        HRESULT result;
    };
    const std::vector<Row> rows = {
        {"main", kNameInUse},
        {"MENU", kNameInUse},
        {"project", kNameInUse},
        {"LIGHTS", S_OK},  // its own name in other letter case
        {"Audio", S_OK},
    };
    // The page carries its name from row to row. The three refusals leave it as "Lights", which is
    // why "LIGHTS" then meets only the page itself and passes.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result, page.SetName(VARIANT::Bstr(row.name)));
    }
    EXPECT_EQ("Audio", page.Name());
}

TEST(PageCodes, ThePanelsCodeMapsHoldThePage)
{
    CQ7Panel panel(nullptr);
    CQ7Page page(&panel);
    page.SetID(3);
    ASSERT_EQ(S_OK, page.SetAddress(VARIANT::I4(12)));
    ASSERT_EQ(S_OK, page.SetAddressPort(VARIANT::I4(4)));
    // The lookup takes the page id and a button id, and button id 0 stands for the page's own
    // codes. Port and code start at 0 so that values left unwritten would fail the checks below.
    std::int32_t port = 0, code = 0;
    ASSERT_EQ(S_OK, panel.FindCodeMap(CQ7Panel::CodeMapAddress, 3, 0, &port, &code));
    EXPECT_EQ(4, port);
    EXPECT_EQ(12, code);
    // Code 0 means no code, so setting it takes the entry out of the map instead of storing a zero
    // there.
    ASSERT_EQ(S_OK, page.SetAddress(VARIANT::I4(0)));
    EXPECT_NE(S_OK, panel.FindCodeMap(CQ7Panel::CodeMapAddress, 3, 0, &port, &code));
}

TEST(PageNames, RenameTakesThePowerUpAndIdlePageAlongInOneUndoStep)
{
    CQ7Panel panel(nullptr);
    CQ7Page page(&panel);
    ASSERT_EQ(S_OK, page.SetName(VARIANT::Bstr("Main")));
    // The letter case differs from the page's "Main" on purpose: the reference must be matched
    // without regard to case. The idle page names another page and must stay untouched.
    panel.SetPowerUpPage(VARIANT::Bstr("MAIN"));
    panel.SetIdlePage(VARIANT::Bstr("Other"));
    auto c = PageCommand(CT_Page, CA_SetValue, 0x205, VARIANT::Bstr("Home"));
    c->SetPage(&page);
    ASSERT_EQ(S_OK, page.ExecuteCommand(c.get()));
    EXPECT_EQ(S_OK, Result(*c));
    EXPECT_EQ("Home", page.Name());
    EXPECT_EQ("Home", panel.PowerUpPageText());
    EXPECT_EQ("Other", panel.IdlePageText());
    // The panel's change is a sub-step of the rename's one undo record.
    ASSERT_NE(nullptr, c->Memento());
    ASSERT_NE(nullptr, c->Memento()->UndoCommand());
    EXPECT_EQ("Page Set Name", c->Memento()->UndoCommand()->Name().substr(0, 13));
    // Only the power-up page referred to the old name, so there is one sub-step. The unaffected
    // idle page adds none.
    EXPECT_EQ(1, c->Memento()->UndoCommand()->SubCommandCount());
}

// ---- Codes and ports ----

class PageCodeFixture : public PageFixture {
protected:
    // The base SetUp comes first because it gives the record its panel type name and the page its
    // id and panel. UseRecord comes last, since entries added to the record after it would not be
    // in the panel's copy.
    void SetUp() override
    {
        PageFixture::SetUp();
        // Reserves code 50 on port 2, for addresses and channels alike. The same code on port 1
        // stays free, and the tests use that to store 50 first and then provoke the clash by
        // changing the port.
        CQ7CodeEntryEx reserved;
        reserved.SetCode(VARIANT::I4(50));
        reserved.SetPort(VARIANT::I4(2));
        reserved.SetReservedId(VARIANT::I4(1));
        reserved.SetText(VARIANT::Bstr("Reserved"));
        ASSERT_EQ(S_OK, record.AddOwnReservedEntry(CQ7PPF::kReservedAddresses, reserved));
        ASSERT_EQ(S_OK, record.AddOwnReservedEntry(CQ7PPF::kReservedChannels, reserved));
        // Code 7 is a system address. It is accepted on an ordinary port and conflicts only with
        // the panel's setup port.
        CQ7CodeEntry system;
        system.SetCode(VARIANT::I4(7));
        system.SetText(VARIANT::Bstr("System"));
        record.AddSystemAddress(system);
        UseRecord();
    }
};

TEST_F(PageCodeFixture, NewPageDefaults)
{
    EXPECT_EQ(1, page.AddressPort());
    EXPECT_EQ(1, page.ChannelPort());
    EXPECT_EQ(0, page.Address());
    EXPECT_EQ(0, page.Channel());
    VARIANT v;
    page.GetAddressPort(&v, 2);
    EXPECT_EQ(VT_EMPTY, v.vt());
    page.GetAddressPort(&v, 1);
    EXPECT_EQ(VARIANT::I4(1), v);
}

TEST_F(PageCodeFixture, ReservedPortRefusedOutsideAPasteOnly)
{
    // Both codes are stored while the ports are still 1, where 50 is allowed. The conflict then
    // arises from the port change alone, which is why the result is kReservedOnNewPort and not
    // kReservedOnPort.
    ASSERT_EQ(S_OK, page.SetAddress(VARIANT::I4(50)));
    ASSERT_EQ(S_OK, page.SetChannel(VARIANT::I4(50)));
    auto c = PageCommand(CT_Page, CA_SetValue, 0x21A, VARIANT::I4(2));
    page.SetCommand(c.get());
    EXPECT_EQ(kReservedOnNewPort, page.SetAddressPort(VARIANT::I4(2)));
    EXPECT_EQ(kReservedOnNewPort, page.SetChannelPort(VARIANT::I4(2)));
    // During a paste the same conflict gives S_FALSE in place of the error code. The port is not
    // changed in either case, as the checks for port 1 below show.
    panel.pasting = VARIANT_TRUE;
    EXPECT_EQ(S_FALSE, page.SetAddressPort(VARIANT::I4(2)));
    page.SetCommand(nullptr);
    EXPECT_EQ(1, page.AddressPort());
    EXPECT_EQ(1, page.ChannelPort());
    // The port setter answers S_FALSE both to a number out of range, here 101, and to a value that
    // is not an I4, even when the number itself would do.
    EXPECT_EQ(S_FALSE, page.SetAddressPort(VARIANT::I4(101)));
    EXPECT_EQ(S_FALSE, page.SetAddressPort(VARIANT::I2(3)));
}

TEST_F(PageCodeFixture, ReservedCodeRefusedOrClearedWhilePasting)
{
    // The port can move to 2 here because the channel is still 0. Once the port is set, the
    // conflict comes from the code, the reverse of the test above.
    ASSERT_EQ(S_OK, page.SetChannelPort(VARIANT::I4(2)));
    EXPECT_EQ(kReservedOnPort, page.SetChannel(VARIANT::I4(50)));
    EXPECT_EQ(0, page.Channel());
    // Stores a valid nonzero channel first. Without it, the 0 read after the paste could not be
    // told from a channel that had not changed.
    ASSERT_EQ(S_OK, page.SetChannel(VARIANT::I4(51)));
    panel.pasting = VARIANT_TRUE;
    // While pasting, a reserved channel is not refused: the call succeeds and the channel becomes
    // 0, so the 51 stored before is lost too.
    EXPECT_EQ(S_OK, page.SetChannel(VARIANT::I4(50)));
    EXPECT_EQ(0, page.Channel());
    EXPECT_EQ(S_FALSE, page.SetChannel(VARIANT::I4(4001)));
    // The code map holds the page (button id 0) with its current codes.
    ASSERT_EQ(S_OK, page.SetAddress(VARIANT::I4(12)));
    const CodeMapEntry* entry = panel.Code(kCodeMapAddress, 4, 0);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(12, entry->code);
    EXPECT_EQ(1, entry->port);
}

TEST_F(PageCodeFixture, SystemAddressIsClearedOnTheSetupPortInTheSameUndoStep)
{
    ASSERT_EQ(S_OK, page.SetAddress(VARIANT::I4(7)));
    // Address 7 was accepted on port 1. Moving to the setup port is not refused either; the port
    // change goes through and the page clears its address.
    auto c = PageCommand(CT_Page, CA_SetValue, 0x21A, VARIANT::I4(panel.setupPort));
    ASSERT_EQ(S_OK, page.ExecuteCommand(c.get()));
    EXPECT_EQ(S_OK, Result(*c));
    EXPECT_EQ(panel.setupPort, page.AddressPort());
    EXPECT_EQ(0, page.Address());
    // The page clears the address through a generated command for property 0x21B, which the panel
    // double keeps in its queue. The matching undo is a sub-step of the port change, so a single
    // undo brings back both.
    ASSERT_EQ(1u, panel.queued.size());
    EXPECT_EQ(0x21B, panel.queued[0]->DataItem()->PropertyId());
    ASSERT_NE(nullptr, c->Memento());
    EXPECT_EQ(1, c->Memento()->UndoCommand()->SubCommandCount());
    // A refused port leaves no undo record.
    ASSERT_EQ(S_OK, page.SetAddressPort(VARIANT::I4(1)));
    // The page went back to port 1 first, where 50 is free, so the refused command below fails on
    // the reserved pair and not on the setup port.
    ASSERT_EQ(S_OK, page.SetAddress(VARIANT::I4(50)));
    auto refused = PageCommand(CT_Page, CA_SetValue, 0x21A, VARIANT::I4(2));
    ASSERT_EQ(S_OK, page.ExecuteCommand(refused.get()));
    EXPECT_EQ(kReservedOnNewPort, Result(*refused));
    EXPECT_EQ(nullptr, refused->Memento());
}

// ---- Button collection ----

TEST_F(PageFixture, FirstButtonsTakeIdsAndTheTopOfTheirLayer)
{
    CQ7Button* first = Add();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->ID());
    EXPECT_EQ(1, first->GetZOrderValue());
    EXPECT_EQ(&page, first->GetHolder());
    // Ids are shared by both layers while each layer counts its own z-orders. This button gets id
    // 2 but z-order kUpper + 1, and the next ordinary button gets id 3 with z-order 2.
    CQ7Button* above = Add(0, CQ7Page::kAddCreate, 0, true);
    EXPECT_EQ(2, above->ID());
    EXPECT_EQ(kUpper + 1, above->GetZOrderValue());
    CQ7Button* second = Add();
    EXPECT_EQ(2, second->GetZOrderValue());
    CQ7Button* found = nullptr;
    EXPECT_EQ(S_OK, page.GetButtonByZOrder(kUpper + 1, &found));
    EXPECT_EQ(above, found);
    VARIANT top;
    // The result is the next free place, not the highest one in use: kUpper + 1 is taken, so
    // kUpper + 2 comes back.
    page.GetTopZOrder(&top, -1);
    EXPECT_EQ(VARIANT::I4(kUpper + 2), top);
    page.GetTopZOrder(&top, 7);
    EXPECT_EQ(VARIANT::I4(1), top);
}

TEST_F(PageFixture, FiveHundredButtonsAndNoMore)
{
    for (std::int32_t i = 1; i <= CQ7Page::kMaxButtons; ++i) ASSERT_NE(nullptr, Add()) << i;
    EXPECT_EQ(500, page.ButtonCount());
    EXPECT_EQ(500, page.ButtonSlotCapacity());
    auto extra = NewButton();
    CQ7Button* added = nullptr;
    EXPECT_EQ(kPageFull, page.AddButton(&extra, 0, CQ7Page::kAddCreate, &added));
    // AddButton takes the button out of the caller's pointer even when it refuses it, so a caller
    // cannot try again with the same object.
    EXPECT_EQ(nullptr, extra);
    EXPECT_EQ(nullptr, added);
    EXPECT_EQ(500, page.ButtonCount());
    // Every button has its own z-order, rising with the id.
    CQ7Button* b = nullptr;
    ASSERT_EQ(S_OK, page.GetButton(500, &b));
    EXPECT_EQ(500, b->GetZOrderValue());
}

TEST_F(PageFixture, RequestedIdsGrowTheTableAndStayInRange)
{
    // Asking for a high id makes the slot table grow to hold it: id 120 brings the capacity to
    // 200, and one button can leave many slots empty. Count and capacity must therefore not be
    // confused.
    CQ7Button* b = Add(120);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(120, b->ID());
    EXPECT_EQ(200, page.ButtonSlotCapacity());
    CQ7Button* found = nullptr;
    EXPECT_EQ(S_OK, page.GetButton(120, &found));
    EXPECT_EQ(b, found);

    struct Row {
        std::int32_t requested;
        HRESULT result;
    };
    // A taken id, and ids past the largest table (a damaged member).
    for (const Row& row : std::vector<Row>{{120, S_FALSE}, {501, S_FALSE}, {70000, S_FALSE}}) {
        SCOPED_TRACE(row.requested);
        auto extra = NewButton();
        // The last argument, which receives the added button, may be left out. The refused button
        // is consumed here as well, and the count checked after the loop shows that nothing was
        // stored.
        EXPECT_EQ(row.result, page.AddButton(&extra, row.requested, CQ7Page::kAddLoad));
        EXPECT_EQ(nullptr, extra);
    }
    EXPECT_EQ(1, page.ButtonCount());
    // Ids run from 1 to 500, so 0 and 501 are ordinary misses with S_FALSE. Only a missing output
    // pointer counts as an invalid argument.
    EXPECT_EQ(S_FALSE, page.GetButton(501, &found));
    EXPECT_EQ(S_FALSE, page.GetButton(0, &found));
    EXPECT_EQ(E_INVALIDARG, page.GetButton(1, nullptr));
    // The largest id is accepted.
    EXPECT_EQ(500, Add(500)->ID());
    EXPECT_EQ(500, page.ButtonSlotCapacity());
}

TEST_F(PageFixture, RemovalFreesTheLowestIdAndKeepsTheOrder)
{
    std::vector<CQ7Button*> b;
    for (int i = 0; i < 5; ++i) b.push_back(Add());
    std::int32_t removed = 0;
    // b[2] holds id 3, because ids start at 1 and the vector at 0.
    ASSERT_EQ(S_OK, page.RemoveButton(b[2], &removed));
    EXPECT_EQ(1, removed);
    EXPECT_EQ(4, page.ButtonCount());
    std::int32_t next = 0;
    // Asks for the lowest unused id, which is the gap at 3 and not the 6 after the last button.
    page.GetNextFreeButtonID(&next);
    EXPECT_EQ(3, next);
    CQ7Button* third = nullptr;
    // The index starts at 1 and counts only occupied slots. With ids 1, 2, 4 and 5 left, index 3
    // is the button with id 4, which is b[3], and index 5 is past the end.
    ASSERT_EQ(S_OK, page.GetButtonByIndex(3, &third));
    EXPECT_EQ(b[3], third);
    EXPECT_EQ(S_FALSE, page.GetButtonByIndex(5, &third));
    // A button that is not on this page is a miss with S_FALSE, while a null pointer is an invalid
    // argument.
    CQ7Button stranger;
    EXPECT_EQ(S_FALSE, page.RemoveButton(&stranger, &removed));
    EXPECT_EQ(E_INVALIDARG, page.RemoveButton(nullptr, &removed));
    // The next new button fills the gap.
    EXPECT_EQ(3, Add()->ID());
}

TEST_F(PageFixture, ButtonTypesThePanelTypeLacksAreRefused)
{
    struct Row {
        std::int32_t type;
        std::int32_t feature;
        HRESULT result;
    };
    // Each row pairs a button type with the feature the panel type needs for it and the code given
    // when that feature is off.
    const std::vector<Row> rows = {
        {6, kPropPanelTypeHasComputerControl, kNoComputerControl},
        {7, kPropPanelTypeHasScriblet, kNoScriblet},
        {5, kPropPanelTypeHasTextEntryButtons, kNoTextEntry},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // Without a panel-type record no check is made.
        panel.panelTypes.clear();
        auto accepted = NewButton(0, false, row.type);
        EXPECT_EQ(S_OK, page.AddButton(&accepted, 0, CQ7Page::kAddCreate));
        // Each case starts from a fresh copy of the record, so only the one feature differs and no
        // row's setting carries over into the next.
        CQ7PPF lacking = record;
        lacking.SetProperty(row.feature, VARIANT::Bool(false));
        panel.panelTypes = {lacking};
        auto refused = NewButton(0, false, row.type);
        EXPECT_EQ(row.result, page.AddButton(&refused, 0, CQ7Page::kAddCreate));
        EXPECT_EQ(nullptr, refused);
        CQ7PPF having = record;
        having.SetProperty(row.feature, VARIANT::Bool(true));
        panel.panelTypes = {having};
        auto taken = NewButton(0, false, row.type);
        EXPECT_EQ(S_OK, page.AddButton(&taken, 0, CQ7Page::kAddCreate));
    }
}

TEST_F(PageFixture, DuplicateZOrdersMoveToTheTopWithoutUndo)
{
    // Loaded buttons keep the z-order they bring, unless an earlier button
    // (in id order) has it.
    CQ7Button* a = Add(5, CQ7Page::kAddLoad, 3);
    // This button is added second but has the lower id, so it keeps z-order 3. The button with id
    // 5 was there first and is the one that moves, to 4, the next place above 3.
    CQ7Button* b = Add(2, CQ7Page::kAddLoad, 3);
    CQ7Button* c = Add(8, CQ7Page::kAddLoad, 3, true);
    CQ7Button* d = Add(9, CQ7Page::kAddLoad, kUpper + 4, true);
    // The clash at kUpper + 4 moves the later id to kUpper + 5. The repair stays within the
    // button's own layer and leaves the gap between kUpper + 1 and kUpper + 4 open.
    CQ7Button* e = Add(10, CQ7Page::kAddLoad, kUpper + 4, true);
    EXPECT_EQ(3, b->GetZOrderValue());
    EXPECT_EQ(4, a->GetZOrderValue());           // later id of the first clash
    EXPECT_EQ(kUpper + 1, c->GetZOrderValue());  // top of the upper layer, then empty
    EXPECT_EQ(kUpper + 4, d->GetZOrderValue());
    EXPECT_EQ(kUpper + 5, e->GetZOrderValue());

    // A repair made while an undoable command runs records nothing, and the
    // button is left with the page's current command.
    auto cmd = PageCommand(CT_Button, CA_SetValue, 0x30F, VARIANT::I4(3));
    // Brings back the clash with the button at id 2. It is done before the command is attached, so
    // that this change cannot leave an undo record in the command and spoil the last check.
    a->SetProperty(0x30F, VARIANT::I4(3));
    page.SetCommand(cmd.get());
    a->SetCommand(cmd.get());
    page.FixDuplicateZOrders();
    EXPECT_EQ(cmd.get(), a->GetCommand());
    // Detaches the command from page and button, since both keep a plain pointer to an object that
    // this test owns.
    page.SetCommand(nullptr);
    a->SetCommand(nullptr);
    EXPECT_EQ(3, b->GetZOrderValue());
    EXPECT_EQ(4, a->GetZOrderValue());
    EXPECT_EQ(nullptr, cmd->Memento());
}

TEST_F(PageFixture, DrawingOrderListsEveryButtonOnce)
{
    // Sparse z-orders, a 0 and exactly the upper base still come out once.
    CQ7Button* top = Add(1, CQ7Page::kAddLoad, kUpper + 90, true);
    CQ7Button* high = Add(2, CQ7Page::kAddLoad, 70000);
    // A z-order of 0 has to survive the load. If it were moved to the top of its layer, this
    // button would come after the one at 70000 in the list below.
    CQ7Button* zero = Add(3, CQ7Page::kAddLoad, 0);
    CQ7Button* base = Add(4, CQ7Page::kAddLoad, kUpper, true);
    CQ7Button* low = Add(5, CQ7Page::kAddLoad, 2);
    // Rising z-order gives 0, 2, 70000, kUpper and kUpper + 90, that is ids 3, 5, 2, 4 and 1. The
    // order of ids and the order of adding therefore cannot produce this list by chance.
    const std::vector<CQ7Button*> expected = {zero, low, high, base, top};
    EXPECT_EQ(expected, page.ButtonsInZOrder());
}

TEST(PagePopup, ButtonsOfPopupPagesLoseTheAbovePopupsFlag)
{
    FakeButtonPanel panel;
    CQ7PopupPage popup(nullptr);
    popup.SetButtonPanel(&panel);
    EXPECT_EQ(Q7HolderKind::PopupPage, popup.GetHolderKind());
    EXPECT_EQ(&popup, popup.GetPopupPageObject());
    // A popup page answers null here although it has the page's methods, so a caller can use these
    // two getters to tell the kinds of holder apart.
    EXPECT_EQ(nullptr, popup.GetPageObject());
    auto b = std::make_unique<CQ7Button>(&panel);
    b->SetAbovePopupsFlag(VARIANT_TRUE);
    CQ7Button* added = nullptr;
    ASSERT_EQ(S_OK, popup.AddButton(&b, 0, CQ7Page::kAddCreate, &added));
    EXPECT_EQ(0, added->TestFlagBit(CQ7Button::kAbovePopups));
    // The z-order of 1 shows that the flag is dropped before the layer is chosen. Otherwise the
    // button would sit at kUpper + 1 without the flag that belongs there.
    EXPECT_EQ(1, added->GetZOrderValue());
}

TEST_F(PageFixture, CopyHoldsCopiesOfTheButtonsInTheSameSlots)
{
    Add();
    // Leaves the slots between 1 and 7 empty, so a copy that packed the buttons together would
    // fail the lookup of id 7.
    Add(7);
    page.SetDescription(VARIANT::Bstr("Lobby"));
    CQ7Page copy;
    // Assignment has to make new buttons and point them at the copy. Sharing them would leave two
    // pages owning the same objects and the copied buttons naming the wrong holder.
    copy = page;
    EXPECT_EQ(2, copy.ButtonCount());
    CQ7Button* original = nullptr;
    CQ7Button* copied = nullptr;
    ASSERT_EQ(S_OK, page.GetButton(7, &original));
    ASSERT_EQ(S_OK, copy.GetButton(7, &copied));
    EXPECT_NE(original, copied);
    EXPECT_EQ(&copy, copied->GetHolder());
    EXPECT_EQ(original->GetZOrderValue(), copied->GetZOrderValue());
    EXPECT_EQ("Lobby", copy.Description());
}

// ---- Command handler ----

TEST_F(PageFixture, PageCommandsOutsideTheTableAreRefused)
{
    // An unknown property id counts as handled: the call returns S_OK and the S_FALSE is found
    // only in the command. An action the page does not take, as with the create below, makes the
    // call itself return S_FALSE.
    auto unknown = PageCommand(CT_Page, CA_SetValue, 0x207, VARIANT::I4(1));
    EXPECT_EQ(S_OK, page.ExecuteCommand(unknown.get()));
    EXPECT_EQ(S_FALSE, Result(*unknown));
    auto create = PageCommand(CT_Page, CA_Create);
    EXPECT_EQ(S_FALSE, page.ExecuteCommand(create.get()));
    // An event command needs the page's action container. None has been made yet, so the code
    // comes back both from the call and in the command.
    auto events = PageCommand(CT_EventAction, CA_Create);
    EXPECT_EQ(kNoActionContainer, page.ExecuteCommand(events.get()));
    EXPECT_EQ(kNoActionContainer, Result(*events));
    auto other = PageCommand(CT_Palette, CA_SetValue);
    EXPECT_EQ(S_FALSE, page.ExecuteCommand(other.get()));
    EXPECT_EQ(S_FALSE, page.ExecuteCommand(nullptr));
    // Whatever the outcome, the page must not keep a command pointer after the call, because the
    // caller owns the command and may destroy it.
    EXPECT_EQ(nullptr, page.GetCommand());
}

TEST_F(PageFixture, PageSetNamesItsUndo)
{
    auto c = PageCommand(CT_Page, CA_SetValue, 0x206, VARIANT::Bstr("Entry hall"));
    ASSERT_EQ(S_OK, page.ExecuteCommand(c.get()));
    EXPECT_EQ(S_OK, Result(*c));
    EXPECT_EQ("Entry hall", page.Description());
    ASSERT_NE(nullptr, c->Memento());
    EXPECT_EQ(0u, c->Memento()->UndoCommand()->Name().find("Page Set "));
    // A refused value is stored in the command; the handler succeeds.
    auto refused = PageCommand(CT_Page, CA_SetValue, 0x205, VARIANT::Bstr("a:b"));
    EXPECT_EQ(S_OK, page.ExecuteCommand(refused.get()));
    EXPECT_EQ(kBadCharacters, Result(*refused));
}

TEST_F(PageFixture, CreateGivesTheNextIdTwoStatesAndTheTopZOrder)
{
    Add();
    Add();
    auto c = PageCommand(CT_Button, CA_Create);
    ASSERT_EQ(S_OK, page.ExecuteCommand(c.get()));
    EXPECT_EQ(S_OK, Result(*c));
    // The handler writes the new button's id and pointer into the command, which is how the caller
    // gets hold of a button it did not build itself.
    EXPECT_EQ(3, c->ButtonID());
    CQ7Button* b = nullptr;
    c->GetButton(&b);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(3, b->ID());
    EXPECT_EQ("Button 3", b->Name());
    EXPECT_EQ(2, b->StateCount());
    EXPECT_EQ(3, b->GetZOrderValue());
    EXPECT_EQ(page.Width(), b->BoundWidth());
    EXPECT_EQ(page.Height(), b->BoundHeight());
    EXPECT_EQ("Button Create", c->Name());
    // One undo record: the creation's inverse removes the button again.
    ASSERT_NE(nullptr, c->Memento());
    ASSERT_NE(nullptr, c->Memento()->UndoCommand());
    EXPECT_EQ(CA_Destroy, c->Memento()->UndoCommand()->Action());
    EXPECT_EQ(3, c->Memento()->UndoCommand()->ButtonID());
    // Naming the button, adding its two states and setting its z-order are all part of the
    // creation. They record no steps of their own, since undoing the creation removes the whole
    // button.
    EXPECT_EQ(0, c->Memento()->UndoCommand()->SubCommandCount());
}

TEST_F(PageFixture, CreateOnAFullPageIsRefused)
{
    for (std::int32_t i = 1; i <= CQ7Page::kMaxButtons; ++i) Add();
    auto c = PageCommand(CT_Button, CA_Create);
    // Unlike a refused property value, a failed creation is returned by the handler as well as
    // stored in the command.
    EXPECT_EQ(kPageFull, page.ExecuteCommand(c.get()));
    EXPECT_EQ(kPageFull, Result(*c));
}

TEST_F(PageFixture, DestroyRemovesTheButtonAndItsCodes)
{
    CQ7Button* b = Add();
    Add();
    // Registers the code under page 4 and button 1. Removal has to take this entry away too, or
    // the map would go on reporting a code in use for a button that is gone.
    b->SetAddress(VARIANT::I4(30));
    ASSERT_NE(nullptr, panel.Code(kCodeMapAddress, 4, 1));
    auto c = PageCommand(CT_Button, CA_Destroy);
    c->SetButton(b);
    c->SetButtonID(1);
    ASSERT_EQ(S_OK, page.ExecuteCommand(c.get()));
    EXPECT_EQ(1, page.ButtonCount());
    EXPECT_EQ(nullptr, panel.Code(kCodeMapAddress, 4, 1));
    CQ7Button* found = nullptr;
    EXPECT_EQ(S_FALSE, page.GetButton(1, &found));
    EXPECT_EQ("Button Remove", c->Name());
    // A button that is no longer there cannot go twice.
    auto again = PageCommand(CT_Button, CA_Destroy);
    again->SetButtonID(1);
    EXPECT_EQ(S_FALSE, page.ExecuteCommand(again.get()));
}

TEST_F(PageFixture, CreateAndRemoveNamesFollowTheCommandType)
{
    struct Row {
        std::int32_t type;
        std::int32_t action;
        const char* name;
    };
    // The name depends on type and action together. A list box has its own name for creation but
    // is removed under the general "Button Remove", so the names cannot be put together from a
    // type name and a verb.
    const std::vector<Row> rows = {
        {CT_ListBox, CA_Create, "List Box Create"},
        {CT_AddressedButton, CA_Create, "Button Create"},
        {CT_MultiButton, CA_Destroy, "Scaled Btn Remove"},
        {CT_ListBox, CA_Destroy, "Button Remove"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A removal needs a button that is on the page, so one is added for those rows. A creation
        // carries null, and the handler makes the button.
        CQ7Button* target = row.action == CA_Destroy ? Add() : nullptr;
        auto c = PageCommand(row.type, row.action);
        c->SetButton(target);
        ASSERT_EQ(S_OK, page.ExecuteCommand(c.get()));
        EXPECT_EQ(row.name, c->Name());
    }
    // Without the undoable flag the caller's (empty) name stays.
    auto quiet = PageCommand(CT_Button, CA_Create);
    quiet->SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(S_OK, page.ExecuteCommand(quiet.get()));
    EXPECT_EQ("", quiet->Name());
    EXPECT_EQ(nullptr, quiet->Memento());
}

TEST_F(PageFixture, StateCommandsGoToTheButtonOrTheOwnState)
{
    CQ7Button* b = Add();
    auto c = PageCommand(CT_Button, CA_Create);
    ASSERT_EQ(S_OK, page.ExecuteCommand(c.get()));
    // Replaces the first button with the one just created, since creation gives a button its two
    // states and state 1 is then there to address.
    c->GetButton(&b);
    CQ7State* state = nullptr;
    ASSERT_EQ(S_OK, b->GetState(1, &state));

    // With a button attached, the page passes the state command on to that button, and the fill
    // colour of its state changes. The later command carries only the page's own state and no
    // button, so the page applies it to itself.
    auto toButton = PageCommand(CT_State, CA_SetValue, 0x40A, VARIANT::Bstr("#FF0000FF"));
    toButton->SetButton(b);
    toButton->SetState(state);
    toButton->SetStateID(1);
    ASSERT_EQ(S_OK, page.ExecuteCommand(toButton.get()));
    VARIANT v;
    state->GetColorFill(&v, 0);
    EXPECT_EQ(VARIANT::Bstr("#FF0000FF"), v);

    auto refused = PageCommand(CT_State, CA_Open);
    refused->SetButton(b);
    EXPECT_EQ(S_FALSE, page.ExecuteCommand(refused.get()));

    auto own = PageCommand(CT_State, CA_SetValue, 0x40A, VARIANT::Bstr("#00FF00FF"));
    own->SetState(page.GetOwnState());
    ASSERT_EQ(S_OK, page.ExecuteCommand(own.get()));
    page.GetOwnState()->GetColorFill(&v, 0);
    EXPECT_EQ(VARIANT::Bstr("#00FF00FF"), v);
}

TEST_F(PageFixture, ActionContainerIsMadeOnFirstUseForThePageEvents)
{
    auto c = PageCommand(CT_EventAction, CA_Create);
    // A command does not bring the container into being; only GetActionContainer does that.
    // Afterwards the same object is returned on each call, so callers share one set of actions.
    EXPECT_EQ(kNoActionContainer, page.ExecuteCommand(c.get()));
    EXPECT_EQ(nullptr, page.ExistingActionContainer());
    Q8DataModel::CQ8ActionContainer* actions = page.GetActionContainer();
    ASSERT_NE(nullptr, actions);
    EXPECT_EQ(actions, page.GetActionContainer());
    for (std::int32_t id = 0x710; id <= 0x725; ++id) {
        SCOPED_TRACE(id);
        // Twelve events are accepted: 0x710, 0x711 and the ten from 0x714 to 0x71D. The container
        // takes the offset from 0x710, so id 0x714 is asked for as 4 and the loop covers offsets 0
        // to 21.
        const bool expected = id == 0x710 || id == 0x711 || (id >= 0x714 && id <= 0x71D);
        EXPECT_EQ(expected, actions->SupportsEvent(id - 0x710));
    }
    CPageFileList entry;
    EXPECT_EQ(nullptr, entry.GetActionContainer());
}

TEST(PagePopup, BecomingASubPageMovesToTheOriginInTheSameUndoStep)
{
    FakeButtonPanel panel;
    CQ7PopupPage popup(nullptr);
    popup.SetButtonPanel(&panel);
    popup.SetBoundWidth(2048);
    popup.SetBoundHeight(2048);
    // The qualified call runs the base class setter directly, passing by any override in the popup
    // class, and gives the popup a position away from the origin that the type change can then
    // reset.
    ASSERT_EQ(S_OK, popup.CQ7DMBase::SetLeft(VARIANT::I2(10)));
    ASSERT_EQ(S_OK, popup.CQ7DMBase::SetTop(VARIANT::I2(20)));
    // The command is attached by hand and the setter called directly, without ExecuteCommand. The
    // undo record seen below is therefore made by the setters themselves.
    auto c = PageCommand(CT_PopupPage, CA_SetValue, 0x204, VARIANT::I2(2));
    popup.SetCommand(c.get());
    ASSERT_EQ(S_OK, popup.SetPopupType(VARIANT::I2(2)));
    popup.SetCommand(nullptr);
    EXPECT_EQ(2, popup.PopupType());
    EXPECT_EQ(0, popup.Left());
    EXPECT_EQ(0, popup.Top());
    ASSERT_NE(nullptr, c->Memento());
    // At least two sub-steps are expected, one for left and one for top. The check allows more, so
    // it does not tie the setter to an exact number.
    EXPECT_GE(c->Memento()->UndoCommand()->SubCommandCount(), 2);
    // An application window keeps its type.
    ASSERT_EQ(S_OK, popup.SetPopupType(VARIANT::I2(3)));
    EXPECT_EQ(S_FALSE, popup.SetPopupType(VARIANT::I2(1)));
    EXPECT_EQ(S_FALSE, popup.SetPopupType(VARIANT::I4(1)));
}

TEST(PageResize, ShrinkingMovesOrCutsTheButtonsThatStickOut)
{
    FakeButtonPanel panel;
    CQ7PopupPage popup(nullptr);
    popup.SetButtonPanel(&panel);
    popup.SetBoundWidth(2048);
    ASSERT_EQ(S_OK, popup.CQ7DMBase::SetWidth(VARIANT::I2(600)));
    // Adds a button first and places it afterwards, because creation sets its bounds from the
    // page. The check inside is an EXPECT since the lambda returns a value.
    auto place = [&](std::int16_t left, std::int16_t width) {
        auto b = std::make_unique<CQ7Button>(&panel);
        CQ7Button* added = nullptr;
        EXPECT_EQ(S_OK, popup.AddButton(&b, 0, CQ7Page::kAddCreate, &added));
        added->SetBoundWidth(2048);
        added->CQ7DMBase::SetWidth(VARIANT::I2(width));
        added->CQ7DMBase::SetLeft(VARIANT::I2(left));
        return added;
    };
    // The right edge is at 250 + 100 = 350, which is 50 past the new width of 300. The button is
    // narrow enough to fit, so it keeps its width and moves to 300 - 100 = 200.
    CQ7Button* moved = place(250, 100);
    // At 400 wide this button cannot fit into 300 at any position, so it stays at 0 and its width
    // is cut to 300.
    CQ7Button* cut = place(0, 400);
    CQ7Button* inside = place(10, 50);
    EXPECT_EQ(VARIANT_TRUE, popup.ButtonsExceed(300, true));
    ASSERT_EQ(S_OK, popup.SetWidthFitting(VARIANT::I2(300)));
    EXPECT_EQ(300, popup.Width());
    EXPECT_EQ(200, moved->Left());
    EXPECT_EQ(100, moved->Width());
    EXPECT_EQ(0, cut->Left());
    EXPECT_EQ(300, cut->Width());
    EXPECT_EQ(10, inside->Left());
    // A button that already fits keeps its place but still gets the new bound. With the old one it
    // could later be moved or widened past the page's edge.
    EXPECT_EQ(300, inside->BoundWidth());
}

TEST_F(PageFixture, GeneratedStateCommandsTakeOnlyTheStateSetters)
{
    auto parent = PageCommand(CT_Page, CA_SetValue, 0x206, VARIANT::Bstr("x"));
    EXPECT_EQ(S_OK, page.SetGeneratedStateCommand(0x40A, VARIANT::Bstr("#102030FF"), parent.get(),
                                                  page.GetOwnState()));
    VARIANT v;
    page.GetOwnState()->GetColorFill(&v, 0);
    EXPECT_EQ(VARIANT::Bstr("#102030FF"), v);
    // The generated command is applied at once and also kept in the panel's queue. It is a state
    // command that carries the page's id, 4, although the parent command is a page command with
    // another property.
    ASSERT_EQ(1u, panel.queued.size());
    EXPECT_EQ(CT_State, panel.queued[0]->Type());
    EXPECT_EQ(4, panel.queued[0]->PageID());
    // Property 0x409 is not among those accepted here, so it gives S_FALSE. A missing state is an
    // invalid argument even with an accepted property.
    EXPECT_EQ(S_FALSE, page.SetGeneratedStateCommand(0x409, VARIANT::I2(1), parent.get(), page.GetOwnState()));
    EXPECT_EQ(E_INVALIDARG, page.SetGeneratedStateCommand(0x40A, VARIANT::Bstr("#000000FF"), parent.get(), nullptr));
}

TEST(PageObject, NewPageOfAPanelTakesItsSize)
{
    CQ7Panel panel(nullptr);
    CQ7Page page(&panel);
    // The sizes are compared with the panel's own values and not with fixed numbers, so the test
    // holds whatever default size the panel has.
    EXPECT_EQ(panel.Width(), page.Width());
    EXPECT_EQ(panel.Height(), page.Height());
    EXPECT_EQ(panel.Width(), page.BoundWidth());
    EXPECT_EQ(panel.Height(), page.BoundHeight());
    EXPECT_EQ("Page", page.Name());
    EXPECT_EQ(&page, page.GetPageObject());
    // The page's own state must point back to the page, because a state that belongs to no button
    // has no other way to reach its owner.
    CQ7Page* owner = nullptr;
    page.GetOwnState()->GetPage(&owner);
    EXPECT_EQ(&page, owner);
}

}  // namespace
