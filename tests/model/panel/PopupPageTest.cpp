// The popup page: its defaults, the popup properties and their checks, the
// collapse behaviour, the lookup by id, the member it writes for each popup
// type and reads back (with the fitting and scaling of a pasted popup page),
// the multi-button paste, the application parameters and its commands.
#include "model/panel/CQ7PopupPage.h"

#include "../button/FakeButtonPanel.h"
#include "TestCommands.h"
#include "TestProjectStorage.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/hosts/IAppCatalogueLimits.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupGroup.h"
#include "model/resources/CQ7CodeEntry.h"
#include "model/resources/CQ7PPF.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace PanelTest;

namespace {

// Failure codes are compared in full, because a mere check for something other than S_OK would let
// one refusal pass for another.
constexpr HRESULT kInvalidPanelFile = MakeHResult(0xF0000800u);
constexpr HRESULT kPopupNameInUse = MakeHResult(0xF000080Cu);
constexpr HRESULT kBadLength = MakeHResult(0xF000086Au);
constexpr HRESULT kNoActionContainer = MakeHResult(0xF000086Fu);
constexpr HRESULT kPageFull = MakeHResult(0xF0000814u);
constexpr HRESULT kNoButtonAdded = MakeHResult(0xF0000841u);

// Undoable unless told otherwise, since the memento left on the command is often what a test looks
// at. VARIANT_TRUE is -1 and not 1, so the bool is translated instead of cast.
std::unique_ptr<CQ8Command> PopupCommand(std::int32_t type, std::int32_t action, std::int32_t propertyId = 0,
                                         const VARIANT& value = VARIANT(), bool undoable = true)
{
    auto c = MakeCommand(type, action, 0, 0, 0, 0, propertyId, value);
    c->SetUndoable(undoable ? VARIANT_TRUE : VARIANT_FALSE);
    return c;
}

// Gives the first direct child with the id, or null. A null parent gives null as well, so lookups
// can be nested, as in Child(Child(&root, 0x201), 0x205), without a check between the steps.
CQ7DataModelItem* Child(const CQ7DataModelItem* parent, std::int32_t id)
{
    for (std::int32_t i = 0; parent && i < parent->ChildCount(); ++i)
        if (parent->ChildAt(i)->PropertyId() == id) return parent->ChildAt(i);
    return nullptr;
}

// Keeps the stored order and any repeats, so comparing the result checks the order of writing
// along with the set of ids. A null parent gives an empty vector.
std::vector<std::int32_t> ChildIds(const CQ7DataModelItem* parent)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; parent && i < parent->ChildCount(); ++i) ids.push_back(parent->ChildAt(i)->PropertyId());
    return ids;
}

// Hands the new item to the parent and returns it, so deeper levels can be added in one
// expression: AddItem(AddItem(&root, 0x201), 0x301) puts a button into a page.
CQ7DataModelItem* AddItem(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value = VARIANT())
{
    VARIANT v(value);
    auto* item = new CQ7DataModelItem(id, &v);
    EXPECT_EQ(S_OK, parent->AddChild(item));
    return item;
}

// A popup page on the panel double, whose panel type is "TestPanel".
class PopupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record reaches the panel double when a test puts it into panelTypes, for example
        // through UseRecord(), not here. The id 502 comes back in the checks of queued commands,
        // and the bounds of 800 by 600 are the numbers the fitting test calculates with.
        record.SetProperty(kPropPanelTypePanelType, VARIANT::Bstr("TestPanel"));
        popup.SetID(502);
        popup.SetButtonPanel(&panel);
        popup.SetBoundWidth(800);
        popup.SetBoundHeight(600);
    }
    void UseRecord(bool subPageView)
    {
        record.SetProperty(kPropPanelTypeHasSubPageView, VARIANT::Bool(subPageView));
        // The list receives a copy of the record, so a later change to the member has no effect
        // until panelTypes is assigned again.
        panel.panelTypes = {record};
    }
    CQ7Button* AddButton(std::int32_t zOrder, const std::string& name)
    {
        auto b = std::make_unique<CQ7Button>(&panel);
        // Z-order and name are set before the button is handed over. The qualified SetName call
        // goes straight to the base class, past any override in the button. The result is null if
        // the popup did not take the button.
        b->SetProperty(0x30F, VARIANT::I4(zOrder));
        b->CQ7DMBase::SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        CQ7Button* added = nullptr;
        EXPECT_EQ(S_OK, popup.AddButton(&b, 0, CQ7Page::kAddLoad, &added));
        return added;
    }
    // Sets every popup property away from its default.
    void SetEverything()
    {
        ASSERT_EQ(S_OK, popup.SetWidth(VARIANT::I2(200)));
        ASSERT_EQ(S_OK, popup.SetHeight(VARIANT::I2(100)));
        ASSERT_EQ(S_OK, popup.SetLeft(VARIANT::I2(30)));
        ASSERT_EQ(S_OK, popup.SetTop(VARIANT::I2(40)));
        ASSERT_EQ(S_OK, popup.CQ7DMBase::SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE));
        ASSERT_EQ(S_OK, popup.SetDescription(VARIANT::Bstr("The menu")));
        ASSERT_EQ(S_OK, popup.SetResetPos(VARIANT::Bool(true)));
        ASSERT_EQ(S_OK, popup.SetTimeout(VARIANT::I2(30)));
        ASSERT_EQ(S_OK, popup.SetModal(VARIANT::Bool(true)));
        ASSERT_EQ(S_OK, popup.SetGlobal(VARIANT::Bool(true)));
        ASSERT_EQ(S_OK, popup.SetShowEffect(VARIANT::I2(3)));
        ASSERT_EQ(S_OK, popup.SetShowLocX(VARIANT::I2(11)));
        ASSERT_EQ(S_OK, popup.SetShowLocY(VARIANT::I2(12)));
        ASSERT_EQ(S_OK, popup.SetShowTime(VARIANT::I2(5)));
        ASSERT_EQ(S_OK, popup.SetHideEffect(VARIANT::I2(16)));
        ASSERT_EQ(S_OK, popup.SetHideLocX(VARIANT::I2(13)));
        ASSERT_EQ(S_OK, popup.SetHideLocY(VARIANT::I2(14)));
        ASSERT_EQ(S_OK, popup.SetHideTime(VARIANT::I2(6)));
        ASSERT_EQ(S_OK, popup.SetAddressPort(VARIANT::I4(2)));
        ASSERT_EQ(S_OK, popup.SetAddress(VARIANT::I4(21)));
        ASSERT_EQ(S_OK, popup.SetChannelPort(VARIANT::I4(3)));
        ASSERT_EQ(S_OK, popup.SetChannel(VARIANT::I4(31)));
        // The direction has to come before the offset: without one an offset other than 0 is
        // refused, and a change of direction sets the offset back to 0. With the width of 200 set
        // above, the limit to the right is 200 - 15 = 185, so 40 fits.
        ASSERT_EQ(S_OK, popup.SetCollapseDirection(VARIANT::I2(CQ7PopupPage::kCollapseRight)));
        ASSERT_EQ(S_OK, popup.SetCollapseOffset(VARIANT::I2(40)));
        ASSERT_EQ(S_OK, popup.SetCollapseShowOpen(VARIANT::Bool(true)));
        ASSERT_EQ(S_OK, popup.SetAppWindowType(VARIANT::I2(4)));
        ASSERT_EQ(S_OK, popup.SetAppWindowID(VARIANT::Bstr("browser")));
    }
    std::int32_t Value(std::int32_t id) const
    {
        // Mode 0 asks for the value even where it equals the default. Booleans are mapped by hand
        // to -1 and 0, the numbers behind VARIANT_TRUE and VARIANT_FALSE.
        VARIANT v;
        popup.GetPopupProperty(id, &v, 0);
        std::int64_t n = 0;
        if (v.vt() == VT_BOOL) return v.boolVal() == VARIANT_TRUE ? -1 : 0;
        v.GetInteger(n);
        return static_cast<std::int32_t>(n);
    }

    // Declared before popup and therefore destroyed after it, because the page is given a pointer
    // to this panel in SetUp.
    FakeButtonPanel panel;
    CQ7PPF record;
    CQ7PopupPage popup{nullptr};
};

}  // namespace

// ---- Defaults, setters, lookup ----

TEST(PopupPageDefaults, ANewPopupPageIsASmallStandardPopup)
{
    // Uses a real panel without a manager, since the popup's bounds are expected to come from the
    // panel's own width and height.
    CQ7Panel panel(nullptr);
    CQ7PopupPage popup(&panel);
    EXPECT_EQ("Popup Page", popup.Name());
    EXPECT_EQ(CQ7Page::kPopupTypePopup, popup.PopupType());
    EXPECT_EQ(0, popup.Left());
    EXPECT_EQ(0, popup.Top());
    EXPECT_EQ(15, popup.Width());
    EXPECT_EQ(15, popup.Height());
    EXPECT_EQ(panel.Width(), popup.BoundWidth());
    EXPECT_EQ(panel.Height(), popup.BoundHeight());
    EXPECT_EQ(0, popup.TakesEvents());
    EXPECT_EQ(nullptr, popup.GetActionContainer());
    VARIANT v;
    // Both times start at 1, which is also the smallest value their setters take; 0 is among the
    // refused values in the next test.
    popup.GetShowTime(&v, 0);
    EXPECT_EQ(1, v.iVal());
    popup.GetHideTime(&v, 0);
    EXPECT_EQ(1, v.iVal());
    popup.GetGroup(&v, 2);
    EXPECT_EQ(VT_EMPTY, v.vt());
    // Mode 2 leaves out defaults, mode 1 gives them.
    popup.GetShowTime(&v, 2);
    EXPECT_EQ(VT_EMPTY, v.vt());
    popup.GetModal(&v, 1);
    EXPECT_EQ(VT_BOOL, v.vt());
    popup.GetAppWindowID(&v, 1);
    EXPECT_EQ(VT_BSTR, v.vt());
}

// Feeds the setters values just outside their range or of the wrong type and compares the stored
// value before and after. The type must match exactly: an I4 of 2 is refused as a show effect
// although the number lies within range.
TEST_F(PopupFixture, SettersRefuseWhatTheyDoNotTake)
{
    using Setter = HRESULT (CQ7PopupPage::*)(const VARIANT&);
    struct Row {
        const char* what;
        Setter setter;
        // The property the setter writes, used to read the value back before and after the refused
        // call.
        std::int32_t id;
        VARIANT value;
    };
    const std::vector<Row> rows = {
        {"show effect 17", &CQ7PopupPage::SetShowEffect, 0x212, VARIANT::I2(17)},
        {"hide effect -1", &CQ7PopupPage::SetHideEffect, 0x216, VARIANT::I2(-1)},
        {"show effect as I4", &CQ7PopupPage::SetShowEffect, 0x212, VARIANT::I4(2)},
        {"show time 0", &CQ7PopupPage::SetShowTime, 0x215, VARIANT::I2(0)},
        {"hide time 0", &CQ7PopupPage::SetHideTime, 0x219, VARIANT::I2(0)},
        {"timeout -1", &CQ7PopupPage::SetTimeout, 0x20F, VARIANT::I2(-1)},
        {"show x -1", &CQ7PopupPage::SetShowLocX, 0x213, VARIANT::I2(-1)},
        {"hide y -1", &CQ7PopupPage::SetHideLocY, 0x218, VARIANT::I2(-1)},
        {"collapse direction 5", &CQ7PopupPage::SetCollapseDirection, 0x220, VARIANT::I2(5)},
        {"window type 7", &CQ7PopupPage::SetAppWindowType, 0x223, VARIANT::I2(7)},
        {"modal as I2", &CQ7PopupPage::SetModal, 0x210, VARIANT::I2(1)},
        {"global as text", &CQ7PopupPage::SetGlobal, 0x211, VARIANT::Bstr("true")},
        {"empty window id", &CQ7PopupPage::SetAppWindowID, 0x224, VARIANT::Bstr("")},
        {"window id as I4", &CQ7PopupPage::SetAppWindowID, 0x224, VARIANT::I4(4)},
    };
    // Attached during all refusals, so a setter that records its undo before checking the value
    // would be caught by the memento it leaves.
    auto c = PopupCommand(CT_PopupPage, CA_SetValue, 0x212, VARIANT::I2(16));
    popup.SetCommand(c.get());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::int32_t before = Value(row.id);
        // The outer parentheses are needed because a call binds more tightly than the .* operator.
        EXPECT_EQ(S_FALSE, (popup.*row.setter)(row.value));
        EXPECT_EQ(before, Value(row.id));
    }
    // Stands outside the table because the lookup by id gives no value for the package name, so
    // there would be nothing to compare.
    EXPECT_EQ(S_FALSE, popup.SetPackageName(VARIANT::Bstr("")));
    // Nothing refused left an undo record.
    EXPECT_EQ(nullptr, c->Memento());
    // The edges of the ranges are taken.
    EXPECT_EQ(S_OK, popup.SetShowEffect(VARIANT::I2(16)));
    EXPECT_EQ(S_OK, popup.SetShowTime(VARIANT::I2(1)));
    EXPECT_EQ(S_OK, popup.SetTimeout(VARIANT::I2(0)));
    EXPECT_EQ(S_OK, popup.SetAppWindowType(VARIANT::I2(6)));
    EXPECT_NE(nullptr, c->Memento());
    // The command is a local and the page belongs to the fixture, which lives longer, so the
    // pointer is cleared before the test ends.
    popup.SetCommand(nullptr);
}

// The largest offset is the measured side less 15: collapsing right measures the width, 100 - 15 =
// 85, and collapsing down the height, 50 - 15 = 35. One more is refused in both cases.
TEST_F(PopupFixture, CollapseOffsetFollowsTheDirectionAndGoesBackToZero)
{
    ASSERT_EQ(S_OK, popup.SetWidth(VARIANT::I2(100)));
    ASSERT_EQ(S_OK, popup.SetHeight(VARIANT::I2(50)));
    // Without a direction only 0.
    EXPECT_EQ(S_FALSE, popup.SetCollapseOffset(VARIANT::I2(1)));
    EXPECT_EQ(S_OK, popup.SetCollapseOffset(VARIANT::I2(0)));
    ASSERT_EQ(S_OK, popup.SetCollapseDirection(VARIANT::I2(CQ7PopupPage::kCollapseRight)));
    EXPECT_EQ(S_OK, popup.SetCollapseOffset(VARIANT::I2(85)));
    EXPECT_EQ(S_FALSE, popup.SetCollapseOffset(VARIANT::I2(86)));
    EXPECT_EQ(85, Value(0x221));
    // Up and down measure the height.
    ASSERT_EQ(S_OK, popup.SetCollapseDirection(VARIANT::I2(CQ7PopupPage::kCollapseDown)));
    // The old offset of 85 is above the new limit of 35, so keeping it across the change would
    // break the range rule; the reset avoids that.
    EXPECT_EQ(0, Value(0x221));
    EXPECT_EQ(S_FALSE, popup.SetCollapseOffset(VARIANT::I2(36)));
    EXPECT_EQ(S_OK, popup.SetCollapseOffset(VARIANT::I2(35)));

    // Within an undoable command the reset joins the command's undo record
    // and reaches the views as a command of the popup page.
    panel.queued.clear();
    auto c = PopupCommand(CT_PopupPage, CA_SetValue, 0x220, VARIANT::I2(CQ7PopupPage::kCollapseLeft));
    c->SetPopupPage(&popup);
    ASSERT_EQ(S_OK, popup.ExecuteCommand(c.get()));
    EXPECT_EQ(S_OK, Result(*c));
    EXPECT_EQ(CQ7PopupPage::kCollapseLeft, Value(0x220));
    EXPECT_EQ(0, Value(0x221));
    ASSERT_NE(nullptr, c->Memento());
    ASSERT_NE(nullptr, c->Memento()->UndoCommand());
    // One command makes two changes here, the direction and the offset going from 35 to 0. The
    // second is a sub-command of the first one's undo, so both belong to a single undo step.
    EXPECT_EQ(1, c->Memento()->UndoCommand()->SubCommandCount());
    ASSERT_EQ(1u, panel.queued.size());
    EXPECT_EQ(CT_PopupPage, panel.queued[0]->Type());
    EXPECT_EQ(502, panel.queued[0]->PopupPageID());
    EXPECT_EQ(0x221, panel.queued[0]->DataItem()->PropertyId());

    // Only the collapse offset is a generated popup command.
    EXPECT_EQ(S_FALSE, popup.SetGeneratedButtonCommand(0x212, VARIANT::I2(1), nullptr));
}

// An id the page does not answer still gives S_OK, with an emptied variant. Callers have to look
// at the type of the variant, not at the result.
TEST_F(PopupFixture, LookupByIdAnswersThePopupsOwnIds)
{
    SetEverything();
    struct Row {
        std::int32_t id;
        VARTYPE vt;
    };
    const std::vector<Row> rows = {
        {0x202, VT_I4}, {0x204, VT_I2}, {0x205, VT_BSTR}, {0x208, VT_I2}, {0x20B, VT_I2}, {0x20C, VT_BOOL},
        {0x20E, VT_BSTR}, {0x20F, VT_I2}, {0x211, VT_BOOL}, {0x219, VT_I2}, {0x21A, VT_I4}, {0x21D, VT_I4},
        {0x21E, VT_I4}, {0x21F, VT_BSTR}, {0x220, VT_I2}, {0x222, VT_BOOL}, {0x223, VT_I2}, {0x224, VT_BSTR},
        // Not answered: description, frame image, theme style, package name.
        {0x206, VT_EMPTY}, {0x207, VT_EMPTY}, {0x20D, VT_EMPTY}, {0x225, VT_EMPTY}, {0x301, VT_EMPTY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Starts with a filled variant, so that in the VT_EMPTY rows an output left untouched
        // would fail.
        VARIANT v = VARIANT::I4(99);
        EXPECT_EQ(S_OK, popup.GetPopupProperty(row.id, &v, 0));
        EXPECT_EQ(row.vt, v.vt());
    }
    VARIANT name;
    // 0x21F is the id a rename command carries; read through the lookup, it gives the page's name.
    popup.GetPopupProperty(0x21F, &name, 0);
    EXPECT_EQ("Menu", name.bstrVal());
    EXPECT_EQ(E_INVALIDARG, popup.GetPopupProperty(0x205, nullptr, 0));
}

// ---- The member ----

TEST_F(PopupFixture, EachPopupTypeWritesItsOwnProperties)
{
    UseRecord(true);
    // Moves the values away from their defaults first, since mode 2 leaves defaults out and the
    // lists below would come up short.
    SetEverything();
    struct Row {
        std::int32_t popupType;
        std::vector<std::int32_t> ids;
    };
    // The lists are in order of writing. Type 2 has no position, timing or effects. Type 3 keeps
    // the position 0x208 and 0x209, but carries the window's 0x223, 0x224 and parameter list 0x226
    // in place of the ports and the own state 0x401.
    const std::vector<Row> rows = {
        {1, {0x203, 0x204, 0x205, 0x206, 0x208, 0x209, 0x20A, 0x20B, 0x20C, 0x20F, 0x210, 0x211, 0x212, 0x213,
             0x214, 0x215, 0x216, 0x217, 0x218, 0x219, 0x21A, 0x21B, 0x21C, 0x21D, 0x220, 0x221, 0x222, 0x401}},
        {2, {0x203, 0x204, 0x205, 0x206, 0x20A, 0x20B, 0x211, 0x21A, 0x21B, 0x401}},
        {3, {0x203, 0x204, 0x205, 0x206, 0x208, 0x209, 0x20A, 0x20B, 0x211, 0x223, 0x224, 0x226}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.popupType);
        // Each row gets a new page filled by writing the prepared popup and reading it back, so
        // all types start from the same values. The window's type and id are set again afterwards
        // because a type 1 member does not carry them, and the popup type is changed last.
        CQ7PopupPage typed(nullptr);
        typed.SetButtonPanel(&panel);
        typed.SetBoundWidth(800);
        typed.SetBoundHeight(600);
        CQ7DataModelItem source(0x101);
        ASSERT_EQ(S_OK, popup.WritePopupPageData(&source, 2, 1, 1, 0, 0));
        ASSERT_EQ(S_OK, typed.ReadPopupPageData(&source, nullptr, 0, 0, 0, 0));
        ASSERT_EQ(S_OK, typed.SetAppWindowType(VARIANT::I2(4)));
        ASSERT_EQ(S_OK, typed.SetAppWindowID(VARIANT::Bstr("browser")));
        ASSERT_EQ(S_OK, typed.SetPopupType(VARIANT::I2(static_cast<std::int16_t>(row.popupType))));
        CQ7DataModelItem root(0);
        ASSERT_EQ(S_OK, typed.WritePopupPageData(&root, 2, 1, 1, 0, 0));
        // The writer makes the item it is given into the root: it went in with id 0 and comes back
        // as 0x101, with the page 0x201 as its single child.
        EXPECT_EQ(0x101, root.PropertyId());
        ASSERT_EQ(1, root.ChildCount());
        EXPECT_EQ(row.ids, ChildIds(Child(&root, 0x201)));
    }
}

TEST_F(PopupFixture, WriterOptionsAddIdPanelInfoAndLeaveOutTheSubPageType)
{
    // Without a sub-page view on the panel type, 0x204 is missing from the exact list below,
    // whereas the lists of the test before, written with the view, all contain it.
    UseRecord(false);
    CQ7DataModelItem saved(0);
    ASSERT_EQ(S_OK, popup.WritePopupPageData(&saved, 2, 1, 1, 0, 0));
    const auto ids = ChildIds(Child(&saved, 0x201));
    // Defaults only: the type, the name, the size and the own state.
    EXPECT_EQ((std::vector<std::int32_t>{0x203, 0x205, 0x20A, 0x20B, 0x401}), ids);
    EXPECT_EQ("subpage", Child(Child(&saved, 0x201), 0x203)->Value().bstrVal());

    // An undo snapshot holds the id; a clipboard copy the source panel.
    popup.SetWritingForUndo(VARIANT_TRUE);
    CQ7DataModelItem snapshot(0);
    // The -1 in last place goes with the panel information written beside the page: 0x113 is the
    // panel type, 0x131 and 0x132 are the two sizes a scaled paste reads. They follow the page,
    // which stays the root's first child.
    ASSERT_EQ(S_OK, popup.WritePopupPageData(&snapshot, 2, 1, 1, 0, -1));
    // The flag is a state of the page and not an argument of the write, so it is taken back at
    // once to keep it out of the next one.
    popup.SetWritingForUndo(VARIANT_FALSE);
    ASSERT_NE(nullptr, Child(Child(&snapshot, 0x201), 0x202));
    EXPECT_EQ(502, Child(Child(&snapshot, 0x201), 0x202)->Value().lVal());
    EXPECT_EQ((std::vector<std::int32_t>{0x201, 0x113, 0x131, 0x132}), ChildIds(&snapshot));
    EXPECT_EQ("TestPanel", Child(&snapshot, 0x113)->Value().bstrVal());

    // Mode 0 writes every value; no state or buttons when not asked.
    CQ7DataModelItem full(0);
    ASSERT_EQ(S_OK, popup.WritePopupPageData(&full, 0, 0, 0, -1, 0));
    const auto all = ChildIds(Child(&full, 0x201));
    // The id comes second here although the undo flag is off again, so that flag is not the one
    // way to get it written.
    EXPECT_EQ(0x202, all[1]);
    EXPECT_EQ(0x222, all.back());
    EXPECT_EQ(nullptr, Child(Child(&full, 0x201), 0x401));
    EXPECT_EQ(S_FALSE, popup.WritePopupPageData(nullptr, 2, 1, 1, 0, 0));
}

// The z-orders reach from 2 to 0x3FFFFFF0, about 1.07 billion. The writer has to order the five
// buttons themselves; stepping through the values in between would take that many rounds.
TEST_F(PopupFixture, ButtonsAreWrittenOnceEachInZOrderWhateverTheValues)
{
    // Sparse and far-apart z-orders, added out of order.
    AddButton(1000000, "far");
    AddButton(7, "seven");
    AddButton(2, "two");
    AddButton(0x3FFFFFF0, "top");
    AddButton(40, "forty");
    ASSERT_EQ(5, popup.ButtonCount());
    CQ7DataModelItem root(0);
    ASSERT_EQ(S_OK, popup.WritePopupPageData(&root, 2, 1, 1, 0, 0));
    std::vector<std::string> names;
    const CQ7DataModelItem* page = Child(&root, 0x201);
    for (std::int32_t i = 0; i < page->ChildCount(); ++i) {
        const CQ7DataModelItem* item = page->ChildAt(i);
        // The page's own properties and state are children as well; 0x301 marks a button, and
        // 0x307 inside it is the button's name.
        if (item->PropertyId() != 0x301) continue;
        const CQ7DataModelItem* name = Child(item, 0x307);
        names.push_back(name ? name->Value().bstrVal() : "?");
    }
    EXPECT_EQ((std::vector<std::string>{"two", "seven", "forty", "far", "top"}), names);
}

TEST_F(PopupFixture, ReaderRefusesARootWithoutAPageItem)
{
    CQ7DataModelItem empty(0x101);
    EXPECT_EQ(kInvalidPanelFile, popup.ReadPopupPageData(&empty, nullptr, 0, 0, 0, 0));
    // This root does have a page item, but in second place. The reader expects it as the first
    // child, which is where the writer puts it, and refuses the whole tree, so the name Hijack is
    // not taken over.
    CQ7DataModelItem wrong(0x101);
    AddItem(&wrong, 0x113, VARIANT::Bstr("TestPanel"));
    AddItem(AddItem(&wrong, 0x201), 0x205, VARIANT::Bstr("Hijack"));
    EXPECT_EQ(kInvalidPanelFile, popup.ReadPopupPageData(&wrong, nullptr, 0, 0, 0, 0));
    EXPECT_EQ("Popup Page", popup.Name());
    EXPECT_EQ(E_INVALIDARG, popup.ReadPopupPageData(nullptr, nullptr, 0, 0, 0, 0));
}

TEST_F(PopupFixture, AMemberReadsBackIntoTheSameValues)
{
    UseRecord(true);
    SetEverything();
    AddButton(3, "a");
    AddButton(9, "b");
    CQ7DataModelItem root(0);
    ASSERT_EQ(S_OK, popup.WritePopupPageData(&root, 2, 1, 1, 0, 0));

    // Gets the same bounds as the source popup, so the size of the panel gives no reason for a
    // value to differ.
    CQ7PopupPage copy(nullptr);
    copy.SetButtonPanel(&panel);
    copy.SetBoundWidth(800);
    copy.SetBoundHeight(600);
    ASSERT_EQ(S_OK, copy.ReadPopupPageData(&root, nullptr, 0, 0, 0, 0));
    // Type 1 keeps every popup property but the window's; the window's
    // type and id are not part of a popup's member.
    for (std::int32_t id : {0x204, 0x205, 0x208, 0x209, 0x20A, 0x20B, 0x20C, 0x20F, 0x210, 0x211, 0x212, 0x213,
                            0x214, 0x215, 0x216, 0x217, 0x218, 0x219, 0x21A, 0x21B, 0x21C, 0x21D, 0x220, 0x221, 0x222}) {
        SCOPED_TRACE(id);
        VARIANT a, b;
        popup.GetPopupProperty(id, &a, 0);
        copy.GetPopupProperty(id, &b, 0);
        EXPECT_EQ(a.vt(), b.vt());
        // Both sides are widened to 64 bits, so the VT_I2 and VT_I4 properties can share one
        // branch. The conversion is checked too, since two failed ones could otherwise compare as
        // 0 and 0.
        std::int64_t x = 0, y = 0;
        if (a.vt() == VT_BSTR) {
            EXPECT_EQ(a.bstrVal(), b.bstrVal());
        } else if (a.vt() == VT_BOOL) {
            EXPECT_EQ(a.boolVal(), b.boolVal());
        } else {
            EXPECT_TRUE(a.GetInteger(x) && b.GetInteger(y));
            EXPECT_EQ(x, y);
        }
    }
    EXPECT_EQ("The menu", copy.Description());
    EXPECT_EQ(2, copy.ButtonCount());
    // The source has "browser" as its window id, so the empty text shows that the member of a type
    // 1 popup did not carry it.
    VARIANT window;
    copy.GetAppWindowID(&window, 0);
    EXPECT_EQ("", window.bstrVal());
}

TEST_F(PopupFixture, AnApplicationWindowWritesItsParametersAndNoState)
{
    UseRecord(true);
    ASSERT_EQ(S_OK, popup.SetAppWindowID(VARIANT::Bstr("browser")));
    ASSERT_EQ(S_OK, popup.SetPopupType(VARIANT::I2(3)));
    CQ7DataModelItem bare(0);
    ASSERT_EQ(S_OK, popup.WritePopupPageData(&bare, 2, 1, 1, 0, 0));
    const CQ7DataModelItem* params = Child(Child(&bare, 0x201), 0x226);
    ASSERT_NE(nullptr, params);
    // An empty parameter list is still written, as 0x226 without children, while the own state and
    // the address port are left out for a window.
    EXPECT_EQ(0, params->ChildCount());
    EXPECT_EQ(nullptr, Child(Child(&bare, 0x201), 0x401));
    EXPECT_EQ(nullptr, Child(Child(&bare, 0x201), 0x21A));

    // SetAppParameter goes by the id of the item it gets: 0x227 is a name, 0x228 a type and 0x229
    // a value. A name without children adds a parameter. To change an existing one, the item needs
    // a child 0x227 that says which, and a type or value without that child is refused.
    CQ7DataModelItem name(0x227);
    VARIANT text = VARIANT::Bstr("url");
    name.SetValue(&text);
    ASSERT_EQ(S_OK, popup.SetAppParameter(&name));
    EXPECT_EQ(S_FALSE, popup.SetAppParameter(&name));  // the name is taken
    CQ7DataModelItem value(0x229);
    VARIANT page = VARIANT::Bstr("http://x");
    value.SetValue(&page);
    AddItem(&value, 0x227, VARIANT::Bstr("url"));
    ASSERT_EQ(S_OK, popup.SetAppParameter(&value));
    CQ7DataModelItem type(0x228);
    VARIANT two = VARIANT::I2(2);
    type.SetValue(&two);
    EXPECT_EQ(E_INVALIDARG, popup.SetAppParameter(&type));  // no target
    AddItem(&type, 0x227, VARIANT::Bstr("url"));
    ASSERT_EQ(S_OK, popup.SetAppParameter(&type));

    CQ7DataModelItem root(0);
    ASSERT_EQ(S_OK, popup.WritePopupPageData(&root, 2, 1, 1, 0, 0));
    CQ7PopupPage window(nullptr);
    window.SetButtonPanel(&panel);
    ASSERT_EQ(S_OK, window.ReadPopupPageData(&root, nullptr, 0, 0, 0, 0));
    EXPECT_EQ(3, window.PopupType());
    ASSERT_EQ(1u, window.AppParameters().size());
    EXPECT_EQ("url", window.AppParameters()[0]->name);
    EXPECT_EQ(2, window.AppParameters()[0]->type);
    EXPECT_EQ("http://x", window.AppParameters()[0]->value);

    // A list naming one parameter twice keeps the first.
    CQ7DataModelItem twice(0x226);
    AddItem(&twice, 0x227, VARIANT::Bstr("a"));
    AddItem(&twice, 0x227, VARIANT::Bstr("a"));
    // The failure goes with a changed list: url has been replaced, and the one parameter kept has
    // the defaults, type 1 and value "0". A caller must not take the error to mean that nothing
    // happened.
    EXPECT_EQ(E_INVALIDARG, window.SetAppParams(&twice));
    ASSERT_EQ(1u, window.AppParameters().size());
    EXPECT_EQ(1, window.AppParameters()[0]->type);
    EXPECT_EQ("0", window.AppParameters()[0]->value);
}

TEST_F(PopupFixture, APastedPopupPageIsFittedIntoThePanel)
{
    struct Row {
        std::int16_t left, top, width, height;
        std::int32_t wantLeft, wantTop, wantWidth, wantHeight;
    };
    // Left 700 plus width 200 is 900 and passes 800, so left becomes 800 - 200 = 600; top moves as
    // well, to 600 - 100 = 500, although 100 would have fitted. In the second row the width of 900
    // is cut to 800, which leaves 0 for left. The third ends at 210 and 120 and stays put.
    const std::vector<Row> rows = {
        {700, 100, 200, 100, 600, 500, 200, 100},  // refused width: moved against the edges
        {100, 100, 900, 100, 0, 500, 800, 100},    // wider than the panel: cut
        {10, 20, 200, 100, 10, 20, 200, 100},      // fits: untouched
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        CQ7DataModelItem root(0x101);
        CQ7DataModelItem* page = AddItem(&root, 0x201);
        AddItem(page, 0x208, VARIANT::I2(row.left));
        AddItem(page, 0x209, VARIANT::I2(row.top));
        AddItem(page, 0x20A, VARIANT::I2(row.width));
        AddItem(page, 0x20B, VARIANT::I2(row.height));
        CQ7PopupPage pasted(nullptr);
        pasted.SetButtonPanel(&panel);
        pasted.SetBoundWidth(800);
        pasted.SetBoundHeight(600);
        // The -1 in fifth place goes with a paste, for which the popup is moved or cut to fit; the
        // tests that read a saved member back pass 0 there.
        pasted.ReadPopupPageData(&root, nullptr, 0, 0, -1, 0);
        EXPECT_EQ(row.wantLeft, pasted.Left());
        EXPECT_EQ(row.wantTop, pasted.Top());
        EXPECT_EQ(row.wantWidth, pasted.Width());
        EXPECT_EQ(row.wantHeight, pasted.Height());
    }
}

TEST_F(PopupFixture, AScaledPasteScalesFromTheSourceScreen)
{
    CQ7PPF source;
    source.SetProperty(kPropPanelTypePanelType, VARIANT::Bstr("Source"));
    source.SetProperty(kPropPanelTypeHasDynamicSetupPages, VARIANT::Bool(true));
    // Both types are listed because the tree names its source by panel type, and the source's
    // record holds a property the scaled paste depends on.
    panel.panelTypes = {record, source};
    // The screen is 480 high while the popup's bound height is 600; the factors below are worked
    // out from the screen.
    panel.screenWidth = 800;
    panel.screenHeight = 480;
    // Builds the page first and the panel information behind it, the order in which the writer
    // leaves them. Without sizes, 0x131 and 0x132 are missing.
    auto tree = [](const char* type, bool sizes) {
        auto root = std::make_unique<CQ7DataModelItem>(0x101);
        CQ7DataModelItem* page = AddItem(root.get(), 0x201);
        AddItem(page, 0x208, VARIANT::I2(100));
        AddItem(page, 0x209, VARIANT::I2(100));
        AddItem(page, 0x20A, VARIANT::I2(300));
        AddItem(page, 0x20B, VARIANT::I2(200));
        AddItem(page, 0x205, VARIANT::Bstr("Scaled"));
        AddItem(root.get(), 0x113, VARIANT::Bstr(type));
        if (sizes) {
            AddItem(root.get(), 0x131, VARIANT::I2(1024));
            AddItem(root.get(), 0x132, VARIANT::I2(768));
        }
        return root;
    };
    auto good = tree("Source", true);
    ASSERT_EQ(S_OK, popup.ReadPopupPageData(good.get(), nullptr, 0, 0, 0, -1));
    // 1024 x 768 to 800 x 480: x 0.78125, y 0.625, uniform 0.625.
    EXPECT_EQ(62, popup.Left());   // 62.5 rounds down
    // The smaller factor serves both directions, so the shape is kept: 300 x 0.625 = 187.5 gives
    // 187 and 200 x 0.625 gives 125. With the horizontal factor of 0.78125 the width would have
    // been 234.
    EXPECT_EQ(187, popup.Width());
    EXPECT_EQ(62, popup.Top());
    EXPECT_EQ(125, popup.Height());

    // Each tree differs from the accepted one in a single point: the first names TestPanel, whose
    // record does not set the dynamic setup pages property, and the second lacks the sizes. Name
    // and size must stay at their defaults, so the check comes before any value is stored.
    for (const auto& bad : {tree("TestPanel", true), tree("Source", false)}) {
        CQ7PopupPage untouched(nullptr);
        untouched.SetButtonPanel(&panel);
        EXPECT_EQ(E_INVALIDARG, untouched.ReadPopupPageData(bad.get(), nullptr, 0, 0, 0, -1));
        EXPECT_EQ("Popup Page", untouched.Name());
        EXPECT_EQ(15, untouched.Width());
    }
}

TEST_F(PopupFixture, AMultiButtonPasteNamesTheFirstAndQueuesTheRest)
{
    CQ7DataModelItem root(0x101);
    CQ7DataModelItem* page = AddItem(&root, 0x201);
    AddItem(page, 0x203, VARIANT::Bstr("page"));
    for (const char* name : {"x", "y", "z"}) {
        CQ7DataModelItem* button = AddItem(page, 0x301);
        AddItem(button, 0x304, VARIANT::I2(0));
        AddItem(button, 0x307, VARIANT::Bstr(name));
    }
    auto running = PopupCommand(CT_Button, CA_Paste);
    // The reader is called directly and not through ExecuteCommand, so the test supplies the
    // memento that an undoable command needs.
    running->SetMemento(std::make_unique<CQXMemento>());
    popup.SetCommand(running.get());
    ASSERT_EQ(S_OK, popup.ReadPopupPageData(&root, nullptr, -1, -1, -1, 0));
    // The reader issues further commands for y and z, yet the one it was started with must be in
    // place again when it returns.
    EXPECT_EQ(running.get(), popup.GetCommand());
    EXPECT_EQ(3, popup.ButtonCount());
    CQ7Button* first = nullptr;
    // The running command reports the first button, x; the other two reach the views as queued
    // paste commands, each addressed to this popup page by its id.
    running->GetButton(&first);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("x", first->Name());
    ASSERT_EQ(2u, panel.queued.size());
    for (const auto& queued : panel.queued) {
        EXPECT_EQ(CA_Paste, queued->Action());
        EXPECT_EQ(502, queued->PopupPageID());
    }
    CQ8Command* undo = running->Memento()->UndoCommand();
    ASSERT_NE(nullptr, undo);
    EXPECT_EQ(CA_Destroy, undo->Action());
    EXPECT_EQ("Multi-Button Paste", undo->Name());
    // Three buttons but two sub-commands: the undo command itself is a destroy and stands for the
    // first button, the sub-commands for the other two, so one undo step covers the whole paste.
    EXPECT_EQ(2, undo->SubCommandCount());
    popup.SetCommand(nullptr);
}

TEST_F(PopupFixture, AButtonThatFailsInAPasteIsSkippedAndTheOthersStay)
{
    // The panel type has no scriblet buttons (type 7).
    record.SetProperty(0x1624, VARIANT::Bool(false));
    // The changed record is copied into the panel double here, so the property has to be set
    // before this line.
    panel.panelTypes = {record};
    CQ7DataModelItem root(0x101);
    CQ7DataModelItem* page = AddItem(&root, 0x201);
    // The refused type stands between two accepted ones. The result is that of the last button, so
    // the skipped one does not show in it; the count of 2 instead of 3 is what tells.
    for (std::int16_t type : {std::int16_t{0}, std::int16_t{7}, std::int16_t{0}})
        AddItem(AddItem(page, 0x301), 0x304, VARIANT::I2(type));
    auto running = PopupCommand(CT_Button, CA_Paste, 0, VARIANT(), false);
    popup.SetCommand(running.get());
    EXPECT_EQ(S_OK, popup.ReadPopupPageData(&root, nullptr, 0, -1, -1, 0));
    EXPECT_EQ(2, popup.ButtonCount());
    // With the failing button last, the reading ends with its failure.
    CQ7DataModelItem last(0x101);
    AddItem(AddItem(AddItem(&last, 0x201), 0x301), 0x304, VARIANT::I2(7));
    EXPECT_NE(S_OK, popup.ReadPopupPageData(&last, nullptr, 0, -1, -1, 0));
    EXPECT_EQ(2, popup.ButtonCount());
    popup.SetCommand(nullptr);
}

// A page holds 500 buttons. With 499 in place, the first of three pasted buttons fits and the
// second is refused with kPageFull, so that code can go with a partly successful paste. The second
// paste adds nothing and gets kNoButtonAdded instead.
TEST_F(PopupFixture, APasteIntoAFullPopupPageKeepsWhatFitted)
{
    for (std::int32_t i = 1; i <= 499; ++i) AddButton(i, "b" + std::to_string(i));
    CQ7DataModelItem root(0x101);
    CQ7DataModelItem* page = AddItem(&root, 0x201);
    for (std::int32_t i = 0; i < 3; ++i) AddItem(AddItem(page, 0x301), 0x304, VARIANT::I2(0));
    auto running = PopupCommand(CT_Button, CA_Paste, 0, VARIANT(), false);
    popup.SetCommand(running.get());
    EXPECT_EQ(kPageFull, popup.ReadPopupPageData(&root, nullptr, 0, -1, -1, 0));
    EXPECT_EQ(500, popup.ButtonCount());
    EXPECT_EQ(kNoButtonAdded, popup.ReadPopupPageData(&root, nullptr, 0, -1, -1, 0));
    popup.SetCommand(nullptr);
}

TEST_F(PopupFixture, AParameterTheApplicationDeclaresKeepsItsType)
{
    // Declares a single parameter, volume of type 1 for the application player, so title serves as
    // the undeclared counterpart.
    struct Catalogue : IAppCatalogueLimits {
        std::int32_t GetAppMinHeight(const std::string&) const override { return 15; }
        std::int32_t GetAppMinWidth(const std::string&) const override { return 15; }
        bool DeclaresAppParameter(const std::string& app, const std::string& name, std::int16_t type) const override
        {
            return app == "player" && name == "volume" && type == 1;
        }
    } catalogue;
    ASSERT_EQ(S_OK, popup.SetAppWindowID(VARIANT::Bstr("player")));
    for (const char* name : {"volume", "title"}) {
        CQ7DataModelItem item(0x227);
        VARIANT v = VARIANT::Bstr(name);
        item.SetValue(&v);
        ASSERT_EQ(S_OK, popup.SetAppParameter(&item));
    }
    // Installed after both parameters exist, so it bears on the type changes alone. It has to be
    // taken back below, because the catalogue is a local object and the pointer to it is held
    // outside the page.
    SetAppCatalogueLimits(&catalogue);
    for (const char* name : {"volume", "title"}) {
        CQ7DataModelItem type(0x228);
        VARIANT text = VARIANT::I2(2);
        type.SetValue(&text);
        AddItem(&type, 0x227, VARIANT::Bstr(name));
        // Both changes answer S_OK although volume keeps type 1. A caller learns that the type was
        // kept by reading it back, not from the result.
        EXPECT_EQ(S_OK, popup.SetAppParameter(&type));
    }
    SetAppCatalogueLimits(nullptr);
    ASSERT_EQ(2u, popup.AppParameters().size());
    EXPECT_EQ(1, popup.AppParameters()[0]->type);  // declared: kept
    EXPECT_EQ(2, popup.AppParameters()[1]->type);

    // A rename moves the index entry: the old name is free again.
    CQ7DataModelItem rename(0x227);
    VARIANT newName = VARIANT::Bstr("caption");
    rename.SetValue(&newName);
    AddItem(&rename, 0x227, VARIANT::Bstr("title"));
    ASSERT_EQ(S_OK, popup.SetAppParameter(&rename));
    EXPECT_EQ("caption", popup.AppParameters()[1]->name);
    CQ7DataModelItem clash(0x227);
    VARIANT taken = VARIANT::Bstr("volume");
    clash.SetValue(&taken);
    AddItem(&clash, 0x227, VARIANT::Bstr("caption"));
    EXPECT_EQ(S_FALSE, popup.SetAppParameter(&clash));
    CQ7DataModelItem again(0x227);
    VARIANT title = VARIANT::Bstr("title");
    again.SetValue(&title);
    EXPECT_EQ(S_OK, popup.SetAppParameter(&again));
    EXPECT_EQ(3u, popup.AppParameters().size());
}

// ---- Commands ----

TEST_F(PopupFixture, PropertySetsNameTheirUndoAndRefuseForeignIds)
{
    // Two results have to be told apart: ExecuteCommand answers S_OK because the command was meant
    // for this page, while the result stored on the command says whether the value was taken.
    // Frame image and package name are dispatched and refused.
    auto frame = PopupCommand(CT_PopupPage, CA_SetValue, 0x207, VARIANT::Bstr("frame.png"));
    EXPECT_EQ(S_OK, popup.ExecuteCommand(frame.get()));
    EXPECT_EQ(S_FALSE, Result(*frame));
    auto package = PopupCommand(CT_PopupPage, CA_SetValue, 0x225, VARIANT::Bstr("com.x"));
    EXPECT_EQ(S_OK, popup.ExecuteCommand(package.get()));
    EXPECT_EQ(S_FALSE, Result(*package));

    auto rename = PopupCommand(CT_PopupPage, CA_SetValue, 0x21F, VARIANT::Bstr("Settings"));
    ASSERT_EQ(S_OK, popup.ExecuteCommand(rename.get()));
    EXPECT_EQ(S_OK, Result(*rename));
    EXPECT_EQ("Settings", popup.Name());
    // The file name follows the page's name, so a rename changes both.
    EXPECT_EQ("Settings.xml", popup.FileName());
    ASSERT_NE(nullptr, rename->Memento());
    EXPECT_EQ("Popup Page Set Name", rename->Memento()->UndoCommand()->Name());

    auto effect = PopupCommand(CT_PopupPage, CA_SetValue, 0x212, VARIANT::I2(40));
    EXPECT_EQ(S_OK, popup.ExecuteCommand(effect.get()));
    EXPECT_EQ(S_FALSE, Result(*effect));
    // The page must let go of the command after a refusal too, or it would keep a pointer to a
    // local that ends with the test.
    EXPECT_EQ(nullptr, popup.GetCommand());
}

TEST_F(PopupFixture, CommandsAPopupPageDoesNotTake)
{
    // An event command fails with its own code, both as return value and on the command. A
    // creation of a popup page, a palette command and a null command just answer S_FALSE.
    auto events = PopupCommand(CT_EventAction, CA_Create);
    EXPECT_EQ(kNoActionContainer, popup.ExecuteCommand(events.get()));
    EXPECT_EQ(kNoActionContainer, Result(*events));
    auto create = PopupCommand(CT_PopupPage, CA_Create);
    EXPECT_EQ(S_FALSE, popup.ExecuteCommand(create.get()));
    auto other = PopupCommand(CT_Palette, CA_SetValue);
    EXPECT_EQ(S_FALSE, popup.ExecuteCommand(other.get()));
    EXPECT_EQ(S_FALSE, popup.ExecuteCommand(nullptr));

    // An application window takes no pasted buttons and reads nothing.
    ASSERT_EQ(S_OK, popup.SetPopupType(VARIANT::I2(3)));
    auto paste = PopupCommand(CT_Button, CA_Paste);
    // Marks the command with a result of the test's own, so its survival shows that the page did
    // not overwrite it on refusing.
    paste->SetResult(MakeHResult(0x12345u));
    EXPECT_EQ(S_FALSE, popup.ExecuteCommand(paste.get()));
    EXPECT_EQ(static_cast<std::int32_t>(MakeHResult(0x12345u)), Result(*paste));
    EXPECT_EQ(0, popup.ButtonCount());
}

TEST_F(PopupFixture, ButtonCreateAndStateCommandsReachTheirTargets)
{
    // The width of 300 comes back as the bound width of the new button: a button on a popup is
    // limited by the popup, not by the 800 of the panel.
    ASSERT_EQ(S_OK, popup.SetWidth(VARIANT::I2(300)));
    auto create = PopupCommand(CT_Button, CA_Create);
    ASSERT_EQ(S_OK, popup.ExecuteCommand(create.get()));
    EXPECT_EQ("Button Create", create->Name());
    CQ7Button* made = nullptr;
    create->GetButton(&made);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(static_cast<IQ7ButtonHolder*>(&popup), made->GetHolder());
    EXPECT_TRUE(made->IsOnPopupPage());
    EXPECT_EQ(300, made->BoundWidth());

    // Without a button a state command is meant for the own state, whatever
    // state number it names.
    auto fill = PopupCommand(CT_State, CA_SetValue, 0x40A, VARIANT::Bstr("#10203040"));
    fill->SetStateID(5);
    ASSERT_EQ(S_OK, popup.ExecuteCommand(fill.get()));
    VARIANT colour;
    popup.GetOwnState()->GetProperty(0x40A, &colour, 0);
    EXPECT_EQ("#10203040", colour.bstrVal());

    auto destroy = PopupCommand(CT_Button, CA_Destroy);
    destroy->SetButton(made);
    ASSERT_EQ(S_OK, popup.ExecuteCommand(destroy.get()));
    EXPECT_EQ(0, popup.ButtonCount());
    EXPECT_EQ("Button Remove", destroy->Name());
}

TEST_F(PopupFixture, ApplicationParameterCommands)
{
    auto add = PopupCommand(CT_AppWindow, CA_Create, 0x227, VARIANT::Bstr("volume"));
    ASSERT_EQ(S_OK, popup.ExecuteCommand(add.get()));
    // A taken name shows in both the return value and the stored result, unlike a refused property
    // set, which returns S_OK and reports the refusal on the command alone.
    auto again = PopupCommand(CT_AppWindow, CA_Create, 0x227, VARIANT::Bstr("volume"));
    EXPECT_EQ(S_FALSE, popup.ExecuteCommand(again.get()));
    EXPECT_EQ(S_FALSE, Result(*again));
    ASSERT_EQ(1u, popup.AppParameters().size());

    // With property id 0 the command names no parameter, and the whole list is cleared.
    auto clear = PopupCommand(CT_AppWindow, CA_Destroy, 0, VARIANT(), false);
    ASSERT_EQ(S_OK, popup.ExecuteCommand(clear.get()));
    EXPECT_EQ(S_OK, Result(*clear));
    EXPECT_TRUE(popup.AppParameters().empty());

    // A paste reads the list from the member text the command carries.
    CQ7DataModelItem member(0x101);
    CQ7DataModelItem* params = AddItem(AddItem(&member, 0x201), 0x226);
    CQ7DataModelItem* one = AddItem(params, 0x227, VARIANT::Bstr("mute"));
    AddItem(one, 0x228, VARIANT::I2(0));
    AddItem(one, 0x229, VARIANT::Bstr("1"));
    // The panel double answers the command's text with this prepared tree, so no text is parsed
    // here. The copy is made after the tree is complete, since later additions to member would not
    // reach it.
    panel.parsedTexts["<member/>"] = std::make_unique<CQ7DataModelItem>(member);
    auto paste = PopupCommand(CT_AppWindow, CA_Paste, 0, VARIANT(), false);
    paste->SetText(VARIANT::Bstr("<member/>"));
    ASSERT_EQ(S_OK, popup.ExecuteCommand(paste.get()));
    ASSERT_EQ(1u, popup.AppParameters().size());
    EXPECT_EQ("mute", popup.AppParameters()[0]->name);
    EXPECT_EQ(0, popup.AppParameters()[0]->type);
    EXPECT_EQ(S_FALSE, popup.PasteAppParameters(""));

    CQ7DataModelItem described(0);
    ASSERT_EQ(S_OK, popup.DescribeAppWindow(&described));
    // The description holds just these four items, even though the page is still a standard popup
    // whose ordinary member has no window id or parameters.
    EXPECT_EQ((std::vector<std::int32_t>{0x203, 0x204, 0x224, 0x226}), ChildIds(Child(&described, 0x201)));
    EXPECT_EQ(1, Child(Child(&described, 0x201), 0x226)->ChildCount());
    EXPECT_EQ(S_FALSE, popup.DescribeAppWindow(nullptr));
}

TEST_F(PopupFixture, ACodeCorrectionOfThePortIsAddressedToThePopupPage)
{
    // Code 7 is entered as a system address of the panel type, so the page accepts it before the
    // port is changed.
    CQ7CodeEntry system;
    system.SetCode(VARIANT::I4(7));
    system.SetText(VARIANT::Bstr("System"));
    record.AddSystemAddress(system);
    panel.panelTypes = {record};
    ASSERT_EQ(S_OK, popup.SetAddress(VARIANT::I4(7)));
    // Moving the port to the panel's setup port makes address 7 go back to 0. That follow-up
    // change is queued for 0x21B with the page's type and id, so the views apply it to the popup
    // page.
    auto c = PopupCommand(CT_PopupPage, CA_SetValue, 0x21A, VARIANT::I4(panel.setupPort));
    ASSERT_EQ(S_OK, popup.ExecuteCommand(c.get()));
    EXPECT_EQ(S_OK, Result(*c));
    EXPECT_EQ(0, popup.Address());
    ASSERT_EQ(1u, panel.queued.size());
    EXPECT_EQ(CT_PopupPage, panel.queued[0]->Type());
    EXPECT_EQ(502, panel.queued[0]->PopupPageID());
    EXPECT_EQ(0x21B, panel.queued[0]->DataItem()->PropertyId());
}

// ---- On a panel: rename and groups ----

class PopupOnPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts one name of each kind in place, the project's, a page's and a popup's, for the
        // rename test to run into. The popup under test is a member of the fixture and points to
        // the panel without being added to it.
        panel.SetName(VARIANT::Bstr("Project"), VARIANT_FALSE);
        AddPageEntry(panel, "Main");
        AddPopupEntry(panel, "Other");
        popup.SetID(503);
    }
    // Returns the result stored on the command, since ExecuteCommand answers S_OK even for a
    // refused value. The commands stay in the vector, so a pointer passed out through kept remains
    // usable after further calls.
    HRESULT SetGroup(const std::string& name, CQ8Command** kept = nullptr)
    {
        commands.push_back(PopupCommand(CT_PopupPage, CA_SetValue, 0x20E, VARIANT::Bstr(name)));
        CQ8Command* c = commands.back().get();
        EXPECT_EQ(S_OK, popup.ExecuteCommand(c));
        if (kept) *kept = c;
        return Result(*c);
    }
    CQ7PopupGroup* Group(const std::string& name)
    {
        CQ7PopupGroup* group = nullptr;
        return panel.FindPopupGroup(VARIANT::Bstr(name), &group) == S_OK ? group : nullptr;
    }

    // Declared before the popup that points to it, so it is destroyed after it.
    CQ7Panel panel{nullptr};
    CQ7PopupPage popup{&panel};
    std::vector<std::unique_ptr<CQ8Command>> commands;
};

TEST_F(PopupOnPanel, RenameIsCheckedAgainstEveryNameOfTheProject)
{
    struct Row {
        std::string name;
        HRESULT result;
    };
    // Lights comes last because the check after the loop looks at the name the accepted row left
    // behind; the refusals before it must not get in its way.
    const std::vector<Row> rows = {
        {"MAIN", kPopupNameInUse},
        {"other", kPopupNameInUse},
        // The job name is the panel's name: in any letter case it is a name
        // in use like the others.
        {"Project", kPopupNameInUse},
        {"project", kPopupNameInUse},
        {std::string(129, 'a'), kBadLength},
        {"", kBadLength},
        {"Lights", S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result, popup.Rename(VARIANT::Bstr(row.name)));
    }
    EXPECT_EQ("Lights", popup.Name());
    // A value that is no text gives S_FALSE, not one of the two failure codes for unusable names.
    EXPECT_EQ(S_FALSE, popup.Rename(VARIANT::I4(1)));
}

TEST_F(PopupOnPanel, RenameKeepsTheGroupsAndPowerUpPopupsInStep)
{
    ASSERT_EQ(S_OK, popup.Rename(VARIANT::Bstr("Menu")));
    ASSERT_EQ(S_OK, SetGroup("Left"));
    ASSERT_NE(nullptr, Group("Left"));
    EXPECT_TRUE(Group("Left")->HasMember("Menu"));
    // The list refers to popups by name, here in another spelling. An entry left as MENU would
    // match no popup after the rename, so it has to be replaced, in its old place behind Other.
    panel.PowerUpPopupList() = {"Other", "MENU"};
    ASSERT_EQ(S_OK, popup.Rename(VARIANT::Bstr("Drawer")));
    EXPECT_EQ((std::vector<std::string>{"Other", "Drawer"}), panel.PowerUpPopupList());
    EXPECT_TRUE(Group("Left")->HasMember("Drawer"));
    EXPECT_FALSE(Group("Left")->HasMember("Menu"));
    EXPECT_EQ("Drawer.xml", popup.FileName());
}

TEST_F(PopupOnPanel, GroupChangesThroughCommands)
{
    ASSERT_EQ(S_OK, popup.Rename(VARIANT::Bstr("Menu")));
    CQ8Command* first = nullptr;
    ASSERT_EQ(S_OK, SetGroup("A", &first));
    ASSERT_NE(nullptr, Group("A"));
    EXPECT_NE(nullptr, first->Memento());
    EXPECT_EQ("Popup Page Set Group", first->Memento()->UndoCommand()->Name());

    // The same name (letter case counts) changes nothing and records nothing.
    CQ8Command* same = nullptr;
    ASSERT_EQ(S_OK, SetGroup("A", &same));
    EXPECT_EQ(nullptr, same->Memento());

    // Moving to B deletes A, which the popup page was the only member of.
    ASSERT_EQ(S_OK, SetGroup("B"));
    EXPECT_EQ(nullptr, Group("A"));
    ASSERT_NE(nullptr, Group("B"));
    EXPECT_TRUE(Group("B")->HasMember("Menu"));
    EXPECT_EQ("B", popup.GroupName());

    // Leaving the group deletes B too.
    EXPECT_EQ(S_OK, SetGroup(""));
    EXPECT_EQ(nullptr, Group("B"));
    EXPECT_EQ("", popup.GroupName());
    EXPECT_EQ(S_FALSE, popup.SetGroup(VARIANT::I4(3)));
    // A name of 260 characters makes no group.
    EXPECT_EQ(S_FALSE, SetGroup(std::string(260, 'g')));
    std::vector<CQ7PopupGroup> groups;
    // The list call answers S_FALSE when the panel has no groups, so this one check covers the
    // deleted B as well as the overlong name.
    EXPECT_EQ(S_FALSE, panel.GetPopupGroups(&groups));
}

TEST_F(PopupOnPanel, APopupPagePastedFromALargerPanelIsFittedIntoThisOne)
{
    // The expected numbers are derived from the panel's own size. The two asserts make sure that a
    // popup of 200 by 100 fits, so it is moved and not cut.
    const std::int16_t width = panel.Width();
    const std::int16_t height = panel.Height();
    ASSERT_GT(width, 200);
    ASSERT_GT(height, 100);
    CQ7DataModelItem root(0x101);
    CQ7DataModelItem* page = AddItem(&root, 0x201);
    AddItem(page, 0x203, VARIANT::Bstr("subpage"));
    AddItem(page, 0x205, VARIANT::Bstr("Wide"));
    // A popup 200 wide that starts 100 before the right edge reaches 100 beyond it, so left goes
    // back to width - 200. Top moves from 10 to height - 100 along with it.
    AddItem(page, 0x208, VARIANT::I2(static_cast<std::int16_t>(width - 100)));
    AddItem(page, 0x209, VARIANT::I2(10));
    AddItem(page, 0x20A, VARIANT::I2(200));
    AddItem(page, 0x20B, VARIANT::I2(100));
    ASSERT_EQ(S_OK, panel.CreatePopupPageFromData(&root, VARIANT_FALSE, VARIANT_FALSE));
    CQ7PopupPage* pasted = nullptr;
    // The panel made the page itself, so the test fetches it by the name given in 0x205.
    ASSERT_EQ(S_OK, panel.FindPopupPageByName(VARIANT::Bstr("Wide"), &pasted));
    ASSERT_NE(nullptr, pasted);
    EXPECT_EQ(width - 200, pasted->Left());
    EXPECT_EQ(200, pasted->Width());
    EXPECT_EQ(height - 100, pasted->Top());
    EXPECT_EQ(100, pasted->Height());
}
