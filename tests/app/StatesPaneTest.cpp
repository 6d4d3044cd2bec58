// The "States " tab of the Properties pane offscreen in the real main
// window: the categories and titles follow the selection, a category fills
// on its first expansion with the rows of the model's states, an edit under
// "All States" is one composite of state commands that one Undo takes back,
// and new bitmap entries are one "Bitmap Entries Change".
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderFamily.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/properties/grid/CPropertyButton.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CQ8FontPropertyItem.h"
#include "ui/properties/rows/CStateTextPropertyItem.h"
#include "ui/properties/rows/CPositioningPropertyItem.h"
#include "ui/properties/rows/CValidatingTextPropertyItem.h"
#include "ui/properties/states/CBitmapEntriesPropertyItem.h"
#include "ui/properties/states/CGradientColorsPropertyItem.h"
#include "ui/properties/states/CStatePropListCtrl.h"
#include "ui/viewctl/CViewController.h"
#include "ui/properties/rows/IResourceSelection.h"
#include "ui/properties/states/CBitmapEntriesDialog.h"
#include "ui/properties/states/CGradientColorsDialog.h"
#include "ui/viewctl/ViewHints.h"
#include "ModalScript.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>
#include <functional>

namespace {

// A value of another type gives the marker "<not text>" instead of an empty string, so an empty
// VARIANT cannot pass for an empty text in a comparison. The All States and merged rows return an
// empty VARIANT when their states differ, which makes that difference matter here.
std::string Text(const VARIANT& v) { return v.vt() == VT_BSTR ? v.bstrVal() : std::string("<not text>"); }
// Colour texts compare without regard to case.
std::string Upper(const VARIANT& v)
{
    std::string s = Text(v);
    // std::toupper is undefined for negative values, and a plain char may be signed, so the byte
    // goes through unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Records every executed command the view controller hands its observers.
class CCommandRecorder : public CViewControllerObserver {
public:
    // A copy of the few fields the tests compare. The command pointer is not kept, so the records
    // do not depend on how long the command lives.
    struct Step {
        std::int32_t type, action, property, button, state;
    };
    // Takes in top-level commands with their direct sub-commands. A command that has a parent is
    // skipped, because the parent's own notification already lists it; without that test a
    // composite of four state edits would add extra roots and the "one composite" checks could not
    // count it as one.
    void OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command* command, std::int32_t,
                      std::int32_t) override
    {
        CQ8Command* parent = nullptr;
        if (command == nullptr || (command->GetParentCommand(&parent) == S_OK && parent != nullptr)) return;
        Step root = Of(*command);
        roots.push_back(root);
        // An empty list is added even for a command without sub-commands, so roots[i], subs[i] and
        // names[i] describe the same command.
        subs.emplace_back();
        command->ForEachSubCommand([&](const CQ8Command& c) { subs.back().push_back(Of(c)); });
        names.push_back(command->Name());
    }
    static Step Of(const CQ8Command& c)
    {
        // A command without a data item records property 0 instead of dereferencing null.
        const std::int32_t property = c.DataItem() != nullptr ? c.DataItem()->PropertyId() : 0;
        return Step{c.Type(), c.Action(), property, c.ButtonID(), c.StateID()};
    }
    std::vector<Step> roots;
    std::vector<std::vector<Step>> subs;
    std::vector<std::string> names;
};

// Adds the States list to the program fixture, together with helpers that drain the event loop
// after most changes. The list does part of its work from posted events, so a test that changes
// the model in another way has to call processEvents or RunPostedRebuild before it looks at the
// rows.
class StatesPaneTest : public AppTest::ProgramFixture<> {
protected:
    StatesPaneTest()
    {
        Start();
        bar = frame->PropertiesBar();
        // The pointer stays null when the frame has no properties bar. A constructor cannot use
        // the ASSERT macros, so the check is left to the test bodies.
        states = bar != nullptr ? bar->StatesList() : nullptr;
        frame->show();
        QCoreApplication::processEvents();
    }
    ~StatesPaneTest() override
    {
        // The recorder is a member of this class and is destroyed before the base fixture, so it
        // has to leave the view controller's observers here. The flag limits the detach to tests
        // that called Record.
        if (recording) vc->Detach(&recorder);
    }

    // Creates a button through the base fixture, then sets its type and adds states up to
    // stateCount. A count below 2 removes nothing.
    std::int32_t CreateButton(std::int16_t type = 0, int stateCount = 2)
    {
        // The qualified name is needed: a plain CreateButton() would pick this overload through
        // its default arguments and recurse without end.
        const std::int32_t id = ProgramFixture::CreateButton();
        if (type != 0) SetButton(id, kPropButtonType, VARIANT::I2(type));
        // The count starts at 2 because a new button already has two states, Off and On. For
        // stateCount 4 the loop runs for i = 2 and 3 and creates two more.
        for (int i = 2; i < stateCount; ++i)
            Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, id, 0, 0, 0,
                           0, 0, 0, 0, 0, 0));
        QCoreApplication::processEvents();
        return id;
    }
    void SetState(std::int32_t button, std::int32_t state, std::int32_t property, const VARIANT& value)
    {
        // Qualified because this method hides the one of the base fixture with the same name, and
        // an unqualified call would recurse.
        ProgramFixture::SetState(button, state, property, value);
        QCoreApplication::processEvents();
    }
    void Select(const std::vector<std::int32_t>& buttons)
    {
        // Every selected button holds the edit focus.
        vc->SetApplyToAll(buttons.size() > 1 ? 1 : 0, false);
        SelectButtons(buttons);
        QCoreApplication::processEvents();
    }
    // Reads one property straight from the model, bypassing the list. State 0 addresses a property
    // of the button itself, and bitmap entries count from 1. The result code is dropped, so a test
    // that has to know that the read succeeded calls GetProperty itself.
    VARIANT Get(std::int32_t property, std::int32_t button, std::int32_t state, std::int32_t entry = 0) const
    {
        VARIANT v;
        dm->GetProperty(property, &v, panelId, pageId, button, state, -1, entry);
        return v;
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> out;
        // Walks the top-level items, which are the categories; the property rows are their
        // children and do not appear here.
        for (int i = 0; i < states->GetPropertyItemCount(); ++i) out.push_back(states->GetPropertyItem(i)->GetName());
        return out;
    }
    // Expands the category of the state number (its rows fill now).
    CPropertyItemBase* Open(std::int32_t state)
    {
        // State 0 is the category at the top, "All States" or the picked states. The numbers from
        // 1 up are the single states.
        CPropertyItemBase* category = states->FindCategory(state);
        if (category == nullptr) {
            // ASSERT macros work only in functions returning void, so the failure is added by hand
            // and null goes back to the caller.
            ADD_FAILURE() << "no category " << state;
            return nullptr;
        }
        states->Expand(category);
        QCoreApplication::processEvents();
        return category;
    }
    std::vector<std::int32_t> RowIds(const CPropertyItemBase* category) const
    {
        std::vector<std::int32_t> out;
        // The item data of a row holds its property id. The two border name rows give the same id
        // here, although FindRow tells them apart by kSecondRowBit.
        for (std::size_t i = 0; i < category->GetChildCount(); ++i)
            out.push_back(static_cast<std::int32_t>(category->GetChild(i)->GetItemData()));
        return out;
    }
    void Record()
    {
        // Attached on request rather than in the constructor, so the commands that set a test up
        // are not counted among the roots.
        vc->Attach(&recorder);
        recording = true;
    }
    void Undo()
    {
        // A failed ASSERT leaves this helper, not the test that called it, so the test goes on
        // with its own checks.
        ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
        QCoreApplication::processEvents();
    }
    void Redo()
    {
        ASSERT_TRUE(frame->RunCommand(ID_EDIT_REDO));
        QCoreApplication::processEvents();
    }

    CPropertiesBar* bar = nullptr;
    CStatePropListCtrl* states = nullptr;
    CCommandRecorder recorder;
    bool recording = false;
};

TEST_F(StatesPaneTest, ViewStatePropertiesBringsTheRealListToTheFront)
{
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(bar->Tabs()->widget(CPropertiesBar::kTabStates), states);
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_GOTO_STATE_PROPERTIES));
    EXPECT_EQ(bar->Tabs()->currentIndex(), CPropertiesBar::kTabStates);
}

TEST_F(StatesPaneTest, CategoriesAndTitlesFollowTheSelection)
{
    ASSERT_NE(states, nullptr);
    // Two buttons of the same kind show that equal titles merge into one instead of being joined
    // with a slash.
    const std::int32_t a = CreateButton(), b = CreateButton();
    const std::int32_t multi = CreateButton(1, 4);
    const std::int32_t listView = CreateButton(9, 2);
    // States are matched by number. Where the titles differ they are joined, as in "Off/State 1";
    // a state that one of the buttons lacks keeps the title from the other, so 2 states and 4
    // states give State 3 and State 4 unjoined. A page has a single state and gets no All States
    // category.
    const struct {
        const char* what;
        std::vector<std::int32_t> buttons;
        std::vector<std::string> titles;
    } cases[] = {
        {"the page itself", {}, {"Off"}},
        {"one general button", {a}, {"All States", "Off", "On"}},
        {"two general buttons", {a, b}, {"All States", "Off", "On"}},
        {"a multi-state button", {multi}, {"All States", "State 1", "State 2", "State 3", "State 4"}},
        {"general and multi-state", {a, multi}, {"All States", "Off/State 1", "On/State 2", "State 3", "State 4"}},
        {"a list view", {listView}, {"All States", "Default", "Selected"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.buttons);
        EXPECT_EQ(Titles(), c.titles);
        // Categories fill on their first expansion only.
        for (int i = 0; i < states->GetPropertyItemCount(); ++i)
            EXPECT_EQ(states->GetPropertyItem(i)->GetChildCount(), 0u);
    }
}

TEST_F(StatesPaneTest, APageShowsItsOwnStateWithoutBorderRowsAndWithoutFillOpacity)
{
    // An empty button selection makes the page itself the subject of the list; its one state has
    // number 1.
    Select({});
    ASSERT_EQ(Titles(), std::vector<std::string>{"Off"});
    CPropertyItemBase* off = Open(1);
    ASSERT_NE(off, nullptr);
    // Makes sure the category did fill. Otherwise the two null checks below would hold for an
    // empty category as well.
    EXPECT_GT(off->GetChildCount(), 0u);
    EXPECT_EQ(states->FindRow(1, kPropStateBorderName), nullptr);
    EXPECT_EQ(states->FindRow(1, kPropStateBorderColor), nullptr);
    auto* fill = dynamic_cast<CQ8ColorPropertyItem*>(states->FindRow(1, kPropStateFillColor));
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->GetOpacityFlag());
}

TEST_F(StatesPaneTest, EachStateShowsWhatTheModelWritesWithItsRowKind)
{
    const std::int32_t button = CreateButton();
    Select({button});
    CPropertyItemBase* off = Open(1);
    ASSERT_NE(off, nullptr);
    // The rows follow the state's item tree in ascending id order.
    CQ7DataModelItem item(kPropStateState);
    // Reads the state directly from the model into a tree, so the expected rows come from the
    // model's data and not from a list of ids kept in the test.
    ASSERT_EQ(dm->WriteObjectData(&item, panelId, pageId, button, 1), S_OK);
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) {
        const CQ7DataModelItem* child = item.ChildAt(i);
        // Children whose flag is neither 1 nor 2 get no row in the list.
        if (child->Flags() != 1 && child->Flags() != 2) continue;
        // The children come in ascending id order, so equal ids are neighbours and comparing with
        // the last one kept is enough to drop repeats.
        if (!expected.empty() && expected.back() == child->PropertyId()) continue;
        // Video Fill and the setup-image rows need a panel type that has them.
        if (child->PropertyId() == kPropStateVideoFill || child->PropertyId() == kPropStateScaleSetupImages ||
            child->PropertyId() == kPropStateStretchSetupImages)
            continue;
        expected.push_back(child->PropertyId());
        // The border name has its tree row just before its list row.
        if (child->PropertyId() == kPropStateBorderName) expected.insert(expected.end() - 1, kPropStateBorderName);
    }
    std::vector<std::int32_t> shown = RowIds(off);
    // The same three ids are taken out of both sides, so the comparison gives the same answer
    // whether or not the panel type has those rows.
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [](std::int32_t id) {
                                   return id == kPropStateVideoFill || id == kPropStateScaleSetupImages ||
                                          id == kPropStateStretchSetupImages;
                               }),
                shown.end());
    EXPECT_EQ(shown, expected);
    // Row kinds of the table.
    const struct {
        std::int32_t id;
        // The test is on the dynamic type of the row, since the class decides how a value is
        // edited and checked. A row that merely shows the right text would not pass.
        std::function<bool(CPropertyItemBase*)> is;
        const char* kind;
    } kinds[] = {
        {kPropStateFillColor, [](CPropertyItemBase* r) { return dynamic_cast<CQ8ColorPropertyItem*>(r) != nullptr; }, "colour"},
        {kPropStateFillType, [](CPropertyItemBase* r) { return dynamic_cast<CListPropertyItem*>(r) != nullptr; }, "list"},
        {kPropStateFont, [](CPropertyItemBase* r) { return dynamic_cast<CQ8FontPropertyItem*>(r) != nullptr; }, "font"},
        {kPropStateFontSize, [](CPropertyItemBase* r) { return dynamic_cast<Ravlin5::CValidatingTextPropertyItem*>(r) != nullptr; }, "validating"},
        {kPropStateText, [](CPropertyItemBase* r) { return dynamic_cast<CStateTextPropertyItem*>(r) != nullptr; }, "state text"},
        {kPropStateTextXOffset, [](CPropertyItemBase* r) { return dynamic_cast<CPositioningPropertyItem*>(r) != nullptr; }, "positioning"},
        {kPropStateBitmaps, [](CPropertyItemBase* r) { return dynamic_cast<CBitmapEntriesPropertyItem*>(r) != nullptr; }, "bitmaps"},
        {kPropStateFillGradientColors, [](CPropertyItemBase* r) { return dynamic_cast<CGradientColorsPropertyItem*>(r) != nullptr; }, "gradient"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        CPropertyItemBase* row = states->FindRow(1, k.id);
        // Stops the test before the type check and the IsHidden calls further down use a missing
        // row.
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(k.is(row));
    }
    // Fill Type solid: the gradient rows hide.
    EXPECT_FALSE(states->FindRow(1, kPropStateFillColor)->IsHidden());
    EXPECT_TRUE(states->FindRow(1, kPropStateFillGradientColors)->IsHidden());
}

TEST_F(StatesPaneTest, AnAllStatesEditIsOneCompositeThatOneUndoTakesBack)
{
    const std::int32_t button = CreateButton(1, 4);
    // One state is made to differ, so the All States row starts without a common value and a later
    // common value must come from the edit.
    SetState(button, 2, kPropStateFillColor, VARIANT::Bstr("#112233FF"));
    Select({button});
    Open(0);
    CPropertyItemBase* all = states->FindRow(0, kPropStateFillColor);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->GetValue().IsEmpty()) << "the states differ";
    // Holds the value of state s at index s - 1; before[2] is the one of state 3.
    std::vector<VARIANT> before;
    for (std::int32_t s = 1; s <= 4; ++s) before.push_back(Get(kPropStateFillColor, button, s));
    Record();

    VARIANT red = VARIANT::Bstr("#123456FF");
    // The counter is read before and after, so reads made while the category was opened do not
    // count.
    const std::int64_t reads = states->RecomputeReads();
    ASSERT_TRUE(all->SetValue(red, true, true));
    QCoreApplication::processEvents();
    // One recompute reads the four states once. Recomputing after each of the four state changes
    // would take 4 x 4 = 16 reads.
    EXPECT_EQ(states->RecomputeReads() - reads, 4) << "each state read once for the All States row";
    EXPECT_TRUE(prompt.messages.empty());
    for (std::int32_t s = 1; s <= 4; ++s) EXPECT_EQ(Upper(Get(kPropStateFillColor, button, s)), "#123456FF");
    ASSERT_EQ(recorder.roots.size(), 1u);
    EXPECT_EQ(recorder.roots[0].type, CT_State);
    EXPECT_EQ(recorder.roots[0].action, CA_SetValue);
    // The root command sets one state itself and carries the others, so four states make one root
    // and three sub-commands.
    ASSERT_EQ(recorder.subs[0].size(), 3u);
    for (const auto& sub : recorder.subs[0]) {
        EXPECT_EQ(sub.type, CT_State);
        EXPECT_EQ(sub.property, kPropStateFillColor);
    }
    EXPECT_EQ(Upper(states->FindRow(0, kPropStateFillColor)->GetValue()), "#123456FF");

    // A state category opened now shows the new colour; one Undo restores all.
    Open(3);
    Undo();
    // Compares with the saved values instead of one colour, because state 2 had a colour of its
    // own and each state has to get back what it held.
    for (std::int32_t s = 1; s <= 4; ++s) EXPECT_EQ(Get(kPropStateFillColor, button, s), before[s - 1]) << s;
    EXPECT_EQ(states->FindRow(3, kPropStateFillColor)->GetValue(), before[2]);
    EXPECT_TRUE(states->FindRow(0, kPropStateFillColor)->GetValue().IsEmpty()) << "All States recomputed";
    Redo();
    for (std::int32_t s = 1; s <= 4; ++s) EXPECT_EQ(Upper(Get(kPropStateFillColor, button, s)), "#123456FF");
    EXPECT_EQ(Upper(states->FindRow(3, kPropStateFillColor)->GetValue()), "#123456FF");
    EXPECT_EQ(Upper(states->FindRow(0, kPropStateFillColor)->GetValue()), "#123456FF");
}

TEST_F(StatesPaneTest, SeveralButtonsMergeAndAStateEditReachesEachOfThem)
{
    const std::int32_t a = CreateButton(), b = CreateButton();
    // The texts differ and the text colours agree, so one selection covers both results of a
    // merge: an empty row and a shared value.
    SetState(a, 1, kPropStateText, VARIANT::Bstr("Play"));
    SetState(b, 1, kPropStateText, VARIANT::Bstr("Stop"));
    SetState(a, 1, kPropStateTextColor, VARIANT::Bstr("#00FF00FF"));
    SetState(b, 1, kPropStateTextColor, VARIANT::Bstr("#00FF00FF"));
    Select({a, b});
    Open(1);
    EXPECT_TRUE(states->FindRow(1, kPropStateText)->GetValue().IsEmpty());
    EXPECT_EQ(Text(states->FindRow(1, kPropStateTextColor)->GetValue()), "#00FF00FF");
    VARIANT text = VARIANT::Bstr("Line one\r\nLine two");
    // One edit of the merged row has to write both buttons, and the single Undo below has to take
    // both back.
    ASSERT_TRUE(states->FindRow(1, kPropStateText)->SetValue(text, true, true));
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(Get(kPropStateText, a, 1)), "Line one\r\nLine two") << "line breaks stay";
    EXPECT_EQ(Text(Get(kPropStateText, b, 1)), "Line one\r\nLine two");
    Undo();
    EXPECT_EQ(Text(Get(kPropStateText, a, 1)), "Play");
    EXPECT_EQ(Text(Get(kPropStateText, b, 1)), "Stop");
    EXPECT_TRUE(states->FindRow(1, kPropStateText)->GetValue().IsEmpty()) << "the row shows the mix again";
}

TEST_F(StatesPaneTest, AControlCharacterIsRemovedOnlyWhenTheDesignerAgrees)
{
    const std::int32_t button = CreateButton();
    SetState(button, 1, kPropStateText, VARIANT::Bstr("Old"));
    Select({button});
    Open(1);
    CPropertyItemBase* row = states->FindRow(1, kPropStateText);
    // The next prompt is answered with No: the edit must be refused, with the model still holding
    // "Old" and the question asked once.
    prompt.answers = {IDNO};
    VARIANT tabbed = VARIANT::Bstr("A\tB");
    EXPECT_FALSE(row->SetValue(tabbed, true, true));
    EXPECT_EQ(Text(Get(kPropStateText, button, 1)), "Old");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CStatePropListCtrl::kControlCharactersText);
    prompt.answers = {IDYES};
    // A fresh VARIANT is used for the second try, so the outcome does not depend on what the
    // refused call left in the first one.
    VARIANT again = VARIANT::Bstr("A\tB");
    EXPECT_TRUE(row->SetValue(again, true, true));
    QCoreApplication::processEvents();
    // With Yes the tab is dropped and nothing takes its place: "A\tB" becomes "AB" in the model
    // and in the row.
    EXPECT_EQ(Text(Get(kPropStateText, button, 1)), "AB");
    EXPECT_EQ(Text(states->FindRow(1, kPropStateText)->GetValue()), "AB");
}

TEST_F(StatesPaneTest, FontSizesOutsideSixToSeventyTwoAreRefused)
{
    const std::int32_t button = CreateButton();
    Select({button});
    Open(1);
    const VARIANT before = Get(kPropStateFontSize, button, 1);
    const struct {
        std::int16_t size;
        bool taken;
    } cases[] = {{5, false}, {6, true}, {72, true}, {73, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Cleared for each case, so the count of one message below belongs to that case alone.
        prompt.messages.clear();
        VARIANT v = VARIANT::I2(c.size);
        EXPECT_EQ(states->FindRow(1, kPropStateFontSize)->SetValue(v, true, true), c.taken);
        QCoreApplication::processEvents();
        if (c.taken) {
            EXPECT_EQ(Get(kPropStateFontSize, button, 1), VARIANT::I2(c.size));
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, "You must enter a font size in the range 6 to 72.");
        }
    }
    (void)before;
}

TEST_F(StatesPaneTest, JustificationShowsTheOffsetsOnlyForAbsolute)
{
    const std::int32_t button = CreateButton();
    Select({button});
    Open(1);
    // Justification 0 is absolute and 1 is top-left. Absolute comes first so that the offset rows
    // are seen visible before the second edit has to hide them.
    VARIANT absolute = VARIANT::I2(0);
    ASSERT_TRUE(states->FindRow(1, kPropStateTextJustification)->SetValue(absolute, true, true));
    QCoreApplication::processEvents();
    EXPECT_FALSE(states->FindRow(1, kPropStateTextXOffset)->IsHidden());
    VARIANT topLeft = VARIANT::I2(1);
    ASSERT_TRUE(states->FindRow(1, kPropStateTextJustification)->SetValue(topLeft, true, true));
    QCoreApplication::processEvents();
    EXPECT_TRUE(states->FindRow(1, kPropStateTextXOffset)->IsHidden());
    EXPECT_TRUE(states->FindRow(1, kPropStateTextYOffset)->IsHidden());
}

TEST_F(StatesPaneTest, LockEditsMakesEveryRowReadOnly)
{
    const std::int32_t button = CreateButton();
    // The lock is set by a command on the panel, before the button is selected, so the rows are
    // built with the panel already locked.
    Run(CQ8Command(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelLockEdits), VARIANT::Bool(true), panelId, 0, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0));
    VARIANT_BOOL locked = VARIANT_FALSE;
    ASSERT_EQ(dm->GetLockEdits(panelId, &locked), S_OK);
    // Compared with VARIANT_FALSE, so any nonzero value counts as locked.
    ASSERT_NE(locked, VARIANT_FALSE);
    Select({button});
    // Runs the pending rebuild now, so that the category opened next is the one that stays and its
    // row pointers hold for the loop.
    states->RunPostedRebuild();
    CPropertyItemBase* off = Open(1);
    ASSERT_NE(off, nullptr);
    // Without this the loop would pass on an empty category, and GetChild(0) below would have no
    // row to return.
    ASSERT_GT(off->GetChildCount(), 0u);
    for (std::size_t i = 0; i < off->GetChildCount(); ++i) EXPECT_TRUE(off->GetChild(i)->IsReadOnly()) << i;
    // Paste is off while the panel is locked.
    ASSERT_TRUE(states->SelectPropertyItem(off->GetChild(0), true, false));
    // Starts as true, so the check below can succeed only if QueryCommand wrote false.
    bool enabled = true;
    ASSERT_TRUE(states->QueryCommand(CStatePropListCtrl::kCmdPaste, &enabled));
    EXPECT_FALSE(enabled);
}

TEST_F(StatesPaneTest, ColourRowsAllowOpacityUnlessAButtonOfType6Or8IsSelected)
{
    // Types 0 and 1 let both colour rows carry an opacity, types 6 and 8 do not. Each case selects
    // a new button of its own.
    const struct {
        std::int16_t type;
        bool opacity;
    } cases[] = {{0, true}, {1, true}, {6, false}, {8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::int32_t button = CreateButton(c.type, 2);
        Select({button});
        Open(1);
        for (const std::int32_t id : {kPropStateFillColor, kPropStateTextColor}) {
            auto* row = dynamic_cast<CQ8ColorPropertyItem*>(states->FindRow(1, id));
            ASSERT_NE(row, nullptr) << id;
            EXPECT_EQ(row->GetOpacityFlag(), c.opacity) << id;
        }
        // The border colour has no opacity for any of the four types. The cast guards the check,
        // which is skipped if the row is absent or of another kind.
        if (auto* border = dynamic_cast<CQ8ColorPropertyItem*>(states->FindRow(1, kPropStateBorderColor)))
            EXPECT_FALSE(border->GetOpacityFlag());
    }
}

TEST_F(StatesPaneTest, NewBitmapEntriesAreOneBitmapEntriesChange)
{
    const std::int32_t button = CreateButton();
    Select({button});
    Open(1);
    auto* row = dynamic_cast<CBitmapEntriesPropertyItem*>(states->FindRow(1, kPropStateBitmaps));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetValueText(), "");
    // Recording starts after the button has been created, so the entry change is expected as the
    // first and only root.
    Record();
    BitmapEntryList entries(2);
    entries[0].fileName = "a.png";
    // The leading byte 4 marks the name as a dynamic image. It is not part of the displayed text:
    // the row shows "sun (dynamic)".
    entries[1].fileName = std::string("\x04") + "sun";
    entries[1].justification = 0;
    // An offset different from zero, read back below as proof that the position of the second
    // entry reached the model.
    entries[1].xOffset = 7;
    ASSERT_TRUE(row->ApplyEntries(entries, true, true));
    QCoreApplication::processEvents();
    // The text streamed after the check is evaluated only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    EXPECT_EQ(row->GetValueText(), "a.png, sun (dynamic)");
    ASSERT_EQ(recorder.roots.size(), 1u);
    EXPECT_EQ(recorder.names[0], "Bitmap Entries Change");
    EXPECT_EQ(recorder.roots[0].type, CT_BitmapEntry);
    // The root is a destroy, so the change replaces the old entries instead of adding to them; the
    // creates and set-values hang below it.
    EXPECT_EQ(recorder.roots[0].action, CA_Destroy);
    // Per entry one create and three set-values.
    ASSERT_EQ(recorder.subs[0].size(), 8u);
    EXPECT_EQ(recorder.subs[0][0].action, CA_Create);
    EXPECT_EQ(recorder.subs[0][0].property, kPropBitmapBitmap);
    VARIANT count;
    ASSERT_EQ(dm->GetProperty(kPropStateBitmapEntryCount, &count, panelId, pageId, button, 1, -1, 0), S_OK);
    std::int64_t n = 0;
    ASSERT_TRUE(count.GetInteger(n));
    EXPECT_EQ(n, 2);
    VARIANT x;
    // Entries count from 1 in the model, so entry 2 is entries[1] with its offset of 7.
    dm->GetProperty(kPropBitmapXOffset, &x, panelId, pageId, button, 1, -1, 2);
    EXPECT_EQ(x, VARIANT::I2(7));
    // One undo step: the state holds no entries again, and the list is
    // read again from the model.
    Undo();
    states->RunPostedRebuild();
    ASSERT_EQ(dm->GetProperty(kPropStateBitmapEntryCount, &count, panelId, pageId, button, 1, -1, 0), S_OK);
    ASSERT_TRUE(count.GetInteger(n));
    EXPECT_EQ(n, 0);
    // Looked up again because a rebuild can replace the rows, which would leave the earlier
    // pointer dangling.
    auto* again = dynamic_cast<CBitmapEntriesPropertyItem*>(states->FindRow(1, kPropStateBitmaps));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetValueText(), "");
}

TEST_F(StatesPaneTest, EntriesTheStatesRefuseLeaveTheRowAsTheModelHoldsIt)
{
    // Two buttons, state 1 of each, holding one bitmap: a state holds at
    // most five, so a list of six is refused; the row and the states keep
    // what they held.
    const std::int32_t a = CreateButton(), b = CreateButton();
    Select({a, b});
    Open(1);
    auto* row = dynamic_cast<CBitmapEntriesPropertyItem*>(states->FindRow(1, kPropStateBitmaps));
    ASSERT_NE(row, nullptr);
    BitmapEntryList one(1);
    one[0].fileName = "keep.png";
    // First a list that is accepted, so the refusal later has a value to fall back on and an
    // unchanged row differs from an empty one.
    ASSERT_TRUE(row->ApplyEntries(one, true, true));
    QCoreApplication::processEvents();
    // The row is fetched again after the edit instead of reusing the old pointer, which a rebuild
    // may have made invalid.
    row = dynamic_cast<CBitmapEntriesPropertyItem*>(states->FindRow(1, kPropStateBitmaps));
    ASSERT_NE(row, nullptr);
    BitmapEntryList entries(6);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].fileName = "b" + std::to_string(i + 1) + ".png";
    EXPECT_FALSE(row->ApplyEntries(entries, true, true));
    QCoreApplication::processEvents();
    // The refusal has to be told to the user as well as returned as false.
    ASSERT_FALSE(prompt.messages.empty());
    states->RunPostedRebuild();
    auto* shown = dynamic_cast<CBitmapEntriesPropertyItem*>(states->FindRow(1, kPropStateBitmaps));
    ASSERT_NE(shown, nullptr);
    // The row holds what both states hold, or nothing when they differ.
    std::vector<std::string> held[2];
    for (int k = 0; k < 2; ++k) {
        const std::int32_t button = k == 0 ? a : b;
        VARIANT count;
        ASSERT_EQ(dm->GetProperty(kPropStateBitmapEntryCount, &count, panelId, pageId, button, 1, -1, 0), S_OK);
        std::int64_t n = 0;
        ASSERT_TRUE(count.GetInteger(n));
        for (std::int32_t e = 1; e <= n; ++e) held[k].push_back(Text(Get(kPropBitmapBitmap, button, 1, e)));
    }
    std::vector<std::string> rowNames;
    for (const BitmapEntry& e : shown->GetEntries()) rowNames.push_back(e.fileName);
    // The expected list is derived from the model, so the check is on agreement between row and
    // states: equal lists must be shown, different lists must leave the row empty.
    EXPECT_EQ(rowNames, held[0] == held[1] ? held[0] : std::vector<std::string>{});
}

TEST_F(StatesPaneTest, StatesPickedInTheStateManagerShowOneTitleAndTheirMergedRows)
{
    const std::int32_t multi = CreateButton(1, 5);
    SetState(multi, 1, kPropStateText, VARIANT::Bstr("same"));
    SetState(multi, 2, kPropStateText, VARIANT::Bstr("same"));
    SetState(multi, 3, kPropStateText, VARIANT::Bstr("same"));
    // State 5 gets another text so that the merged row is empty. State 4 is left out of the pick
    // and shows below that an edit stays within the picked states.
    SetState(multi, 5, kPropStateText, VARIANT::Bstr("other"));
    Select({multi});
    std::vector<CTargID> picked;
    for (const std::int32_t s : {1, 2, 3, 5}) {
        CTargID t(panelId, pageId, multi);
        t.SetStateID(s);
        picked.push_back(t);
    }
    // Called directly with the picked targets, without going through the State Manager. The 0 in
    // the entry stands for a button on the page itself; a popup page's button has the popup's id
    // there.
    states->ShowSelection(panelId, pageId, {CStatePropListCtrl::Entry{0, multi}}, picked, false);
    ASSERT_GE(states->GetPropertyItemCount(), 2);
    // Neighbouring numbers fold into a range and the rest are listed: 1, 2, 3 and 5 give "1-3,5".
    EXPECT_EQ(states->GetPropertyItem(0)->GetName(), "States 1-3,5");
    // The picked states share the category number 0, the same that All States uses, so both are
    // found in the same way.
    EXPECT_TRUE(states->FindRow(0, kPropStateText)->GetValue().IsEmpty());
    // An edit reaches the four picked states and no other.
    VARIANT text = VARIANT::Bstr("picked");
    ASSERT_TRUE(states->FindRow(0, kPropStateText)->SetValue(text, true, true));
    QCoreApplication::processEvents();
    for (const std::int32_t s : {1, 2, 3, 5}) EXPECT_EQ(Text(Get(kPropStateText, multi, s)), "picked") << s;
    EXPECT_NE(Text(Get(kPropStateText, multi, 4)), "picked");
}

TEST_F(StatesPaneTest, AStateSelectionPublishedByTheViewControllerRebuildsTheList)
{
    const std::int32_t multi = CreateButton(1, 5);
    Select({multi});
    ASSERT_EQ(Titles().front(), "All States");
    frame->Pane(ID_VIEW_STATE_MANAGER)->show();
    QCoreApplication::processEvents();
    CViewController::Targets picked;
    for (std::int32_t s : {1, 3, 5}) {
        // Here the pick travels as a view controller request with targets at state level, and the
        // list has to rebuild from that notification alone.
        CTargID t(panelId, pageId, multi);
        t.SetLevel(CTargID::kLevelState);
        t.SetStateID(s);
        picked.push_back(t);
    }
    vc->ProcessRequest(VC_HINT_CHANGE_STATE_SELECTIONS, picked, 0, 0);
    QCoreApplication::processEvents();
    ASSERT_GE(states->GetPropertyItemCount(), 1);
    // No two of the numbers are neighbours, so the title has no range and lists all three.
    EXPECT_EQ(states->GetPropertyItem(0)->GetName(), "States 1,3,5");
    EXPECT_EQ(states->SelectedStates(), (std::set<std::int32_t>{1, 3, 5}));
}

TEST_F(StatesPaneTest, AnEditMadeElsewhereUpdatesTheRowInPlace)
{
    const std::int32_t button = CreateButton();
    Select({button});
    // All States and state 2 are opened and state 1 stays closed, which gives the rebuild at the
    // end both open and closed categories to preserve.
    Open(0);
    Open(2);
    CPropertyItemBase* row = states->FindRow(2, kPropStateText);
    ASSERT_NE(row, nullptr);
    SetState(button, 2, kPropStateText, VARIANT::Bstr("From elsewhere"));
    // The same pointer after the change shows that the row was updated and not recreated. A
    // rebuild at this point would also end an edit in progress.
    EXPECT_EQ(states->FindRow(2, kPropStateText), row) << "no rebuild";
    EXPECT_EQ(Text(row->GetValue()), "From elsewhere");
    // Now both states hold the same text, so the All States row changes from empty to that text.
    SetState(button, 1, kPropStateText, VARIANT::Bstr("From elsewhere"));
    EXPECT_EQ(Text(states->FindRow(0, kPropStateText)->GetValue()), "From elsewhere") << "All States recomputed";
    // A forced rebuild keeps the expanded categories and the current row.
    ASSERT_TRUE(states->SelectPropertyItem(row, true, false));
    // The last argument forces a rebuild although the selection is unchanged.
    states->ShowSelection(panelId, pageId, {CStatePropListCtrl::Entry{0, button}}, {}, true);
    EXPECT_TRUE(states->FindCategory(0)->IsExpanded());
    EXPECT_TRUE(states->FindCategory(2)->IsExpanded());
    EXPECT_FALSE(states->FindCategory(1)->IsExpanded());
    ASSERT_NE(states->GetCurrentItem(), nullptr);
    // Compared with a new lookup and not with the old row pointer, since the rebuild may have
    // created new rows.
    EXPECT_EQ(states->GetCurrentItem(), states->FindRow(2, kPropStateText));
}

TEST_F(StatesPaneTest, PageFiveHundredAndOneShowsTheButtonsOfItsPopupPages)
{
    // Page 501 is a page: a button of a popup page shown on it is one of its
    // targets, so a change of that button's state reaches its row.
    CQ8Command makePopup(CA_Create, CT_PopupPage, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The command is a local variable so that the id of the new popup page can be read back from
    // it after it has run. The button below is made in the same way.
    ASSERT_EQ(vc->ProcessCommand(&makePopup, CViewController::kModeNormal), S_OK);
    const std::int32_t popup = makePopup.PopupPageID();
    CQ8Command makeButton(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, popup, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&makeButton, CViewController::kModeNormal), S_OK);
    const std::int32_t button = makeButton.ButtonID();
    QCoreApplication::processEvents();
    // The list is shown for page 501 while the entry names the popup page that owns the button.
    // Edits and updates must use the popup's id, not 501.
    states->ShowSelection(panelId, 501, {CStatePropListCtrl::Entry{popup, button}}, {}, true);
    Open(1);
    CPropertyItemBase* row = states->FindRow(1, kPropStateText);
    ASSERT_NE(row, nullptr);
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateText), VARIANT::Bstr("On the popup"), panelId, popup,
                   button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    // The same row pointer is used after the change, so the text must have arrived without a
    // rebuild.
    EXPECT_EQ(Text(row->GetValue()), "On the popup");
    // An edit of the row goes to the popup page's button.
    VARIANT typed = VARIANT::Bstr("Typed");
    ASSERT_TRUE(row->SetValue(typed, true, true));
    VARIANT held;
    // The popup page's id takes the place of the page id, because that is where the button lives.
    dm->GetProperty(kPropStateText, &held, panelId, popup, button, 1, -1, 0);
    EXPECT_EQ(Text(held), "Typed");
}

TEST_F(StatesPaneTest, EditCopyAndPasteMoveOneStateValueBetweenRows)
{
    const std::int32_t button = CreateButton();
    SetState(button, 1, kPropStateTextColor, VARIANT::Bstr("#336699FF"));
    SetState(button, 1, kPropStateBitmaps, VARIANT());
    Select({button});
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_GOTO_STATE_PROPERTIES));
    // Room for the list to draw its rows (and the current row's button).
    frame->resize(1400, 1000);
    // Walks up from the bar until a dock widget turns up. The dock needs a minimum of height,
    // otherwise rows outside the viewport are not drawn and the current row has no visible button.
    QDockWidget* dock = nullptr;
    for (QWidget* up = bar; up != nullptr && dock == nullptr; up = up->parentWidget())
        dock = qobject_cast<QDockWidget*>(up);
    ASSERT_NE(dock, nullptr);
    frame->resizeDocks({dock}, {800}, Qt::Vertical);
    QCoreApplication::processEvents();
    Open(1);
    Open(2);
    // Edit > Copy on Text Color of "Off" while the list holds the command focus.
    ASSERT_TRUE(states->SelectPropertyItem(states->FindRow(1, kPropStateTextColor), true, false));
    // Runs one Edit command the way a user would, with the focus in the current row. It returns
    // what RunCommand returned, or false if the row has no visible button.
    const auto run = [&](std::uint32_t command) {
        // The list holds the command focus while the focus is in a row's
        // editor: here the current row's button, which a click focuses.
        states->setFocus(Qt::OtherFocusReason);
        // Painting places the button of the current row, so the repaint has to come before the
        // search for it.
        states->viewport()->repaint();
        QCoreApplication::processEvents();
        CPropertyButton* button = nullptr;
        for (CPropertyButton* b : states->findChildren<CPropertyButton*>())
            if (b->isVisible()) button = b;
        if (button == nullptr) {
            ADD_FAILURE() << "the current row shows no button";
            return false;
        }
        button->setFocus(Qt::MouseFocusReason);
        // Called by hand because no real click happens here. It makes the list the command
        // observer, which the next check confirms; without that the command would go to the page.
        states->OnBeginEdit(states->GetCurrentItem());
        EXPECT_EQ(vc->GetCommandObserver(), states);
        const bool ran = frame->RunCommand(command);
        // Ends the edit so that the list gives the command focus back before the next row is
        // selected.
        states->OnEndEdit(states->GetCurrentItem());
        QCoreApplication::processEvents();
        return ran;
    };
    ASSERT_TRUE(run(ID_EDIT_COPY));
    // A colour goes onto Fill Color of "On"...
    ASSERT_TRUE(states->SelectPropertyItem(states->FindRow(2, kPropStateFillColor), true, false));
    // Starts as false, so the check below shows that QueryCommand wrote true.
    bool enabled = false;
    ASSERT_TRUE(states->QueryCommand(CStatePropListCtrl::kCmdPaste, &enabled));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(run(ID_EDIT_PASTE));
    QCoreApplication::processEvents();
    EXPECT_EQ(Upper(Get(kPropStateFillColor, button, 2)), "#336699FF");
    EXPECT_TRUE(prompt.messages.empty());
    // ...but not onto a Bitmaps row.
    ASSERT_TRUE(states->SelectPropertyItem(states->FindRow(2, kPropStateBitmaps), true, false));
    ASSERT_TRUE(run(ID_EDIT_PASTE));
    // The refused paste still counts as a command that ran, so run returns true and the refusal
    // shows in the prompt text.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CStatePropListCtrl::kIncompatiblePasteText);
    // Bitmap entries copied from one state go onto another state's Bitmaps row.
    auto* bitmaps = dynamic_cast<CBitmapEntriesPropertyItem*>(states->FindRow(1, kPropStateBitmaps));
    ASSERT_NE(bitmaps, nullptr);
    BitmapEntryList entries(1);
    entries[0].fileName = "logo.png";
    entries[0].justification = 0;
    entries[0].yOffset = 12;
    ASSERT_TRUE(bitmaps->ApplyEntries(entries, true, true));
    QCoreApplication::processEvents();
    ASSERT_TRUE(states->SelectPropertyItem(states->FindRow(1, kPropStateBitmaps), true, false));
    ASSERT_TRUE(run(ID_EDIT_COPY));
    ASSERT_TRUE(states->SelectPropertyItem(states->FindRow(2, kPropStateBitmaps), true, false));
    ASSERT_TRUE(run(ID_EDIT_PASTE));
    QCoreApplication::processEvents();
    // Entry 1 of state 2. The offset checked with it shows that the whole entry was pasted and not
    // just the file name.
    EXPECT_EQ(Text(Get(kPropBitmapBitmap, button, 2, 1)), "logo.png");
    EXPECT_EQ(Get(kPropBitmapYOffset, button, 2, 1), VARIANT::I2(12));
}

TEST_F(StatesPaneTest, EditCommandsComeToTheListOnlyWhileARowEditorHasTheFocus)
{
    const std::int32_t button = CreateButton();
    SetState(button, 1, kPropStateText, VARIANT::Bstr("Play"));
    Select({button});
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_GOTO_STATE_PROPERTIES));
    Open(1);
    // Asks the view controller on each call, so the checks before, during and after an edit see
    // the current observer.
    const auto observer = [&] { return vc->GetCommandObserver(); };

    // A row edited without an editor of its own leaves the focus on the list
    // window: the Edit commands stay with the page.
    CPropertyItemBase* fillType = states->FindRow(1, kPropStateFillType);
    ASSERT_NE(fillType, nullptr);
    states->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(states->SelectPropertyItem(fillType, true, false));
    // The edit begins although the focus stays on the list window. The observer check below shows
    // that an edit in progress is not enough to claim the Edit commands.
    ASSERT_TRUE(states->BeginItemEdit(fillType));
    EXPECT_EQ(QApplication::focusWidget(), states);
    EXPECT_NE(observer(), states);
    states->EndEdit(false);

    // The Text row's editor takes the focus: now Edit > Copy copies the
    // state's value, and Delete is the list's (off).
    CPropertyItemBase* text = states->FindRow(1, kPropStateText);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(states->BeginItemEdit(text));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(states->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(observer(), states);
    // Brings the enabled state of the commands up to date with the new observer before it is read.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(ID_EDIT_COPY)->isEnabled());
    EXPECT_FALSE(frame->Command(ID_EDIT_DELETE)->isEnabled());
    // Emptied first, so the text found afterwards must come from this copy and not from an earlier
    // test.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_COPY));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Play"));
    // Ending the edit gives the command focus back.
    states->EndEdit(false);
    EXPECT_NE(observer(), states);
    EXPECT_EQ(Text(Get(kPropStateText, button, 1)), "Play");
}

TEST_F(StatesPaneTest, BorderStyleAndListViewComponentsChangeWhichRowsShow)
{
    const std::int32_t button = CreateButton();
    // An empty style on the button leaves the choice of border to its states, so the tree of all
    // families has to show.
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonBorderStyle), VARIANT::Bstr(""), panelId, pageId,
                   button, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    Select({button});
    Open(1);
    CPropertyItemBase* list = states->FindRow(1, kPropStateBorderName);
    // Both border rows belong to one property. The extra bit in the id selects the second one,
    // which is the tree.
    CPropertyItemBase* tree = states->FindRow(1, kPropStateBorderName | CStatePropListCtrl::kSecondRowBit);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tree, nullptr);
    // Without a border style the tree of every family shows.
    EXPECT_TRUE(list->IsHidden());
    EXPECT_FALSE(tree->IsHidden());
    std::vector<CQ7BorderFamily> families;
    ASSERT_EQ(dm->GetBorderFamilies(&families), S_OK);
    ASSERT_FALSE(families.empty());
    ASSERT_FALSE(families.front().Members().empty());
    // The name comes from the model's own families, so the test does not depend on one style being
    // installed.
    const std::string style = families.front().Members().front();
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonBorderStyle), VARIANT::Bstr(style), panelId, pageId,
                   button, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    QCoreApplication::processEvents();
    // The list row is the same object as before, so the style change only swapped which of the two
    // rows is hidden.
    EXPECT_EQ(states->FindRow(1, kPropStateBorderName), list) << "refreshed in place";
    EXPECT_FALSE(list->IsHidden());
    EXPECT_TRUE(tree->IsHidden());

    const std::int32_t listView = CreateButton(9, 2);
    Select({listView});
    Open(1);
    ASSERT_NE(states->FindRow(1, kPropStateSecondaryFont), nullptr);
    const VARIANT components = Get(kPropButtonListviewComponents, listView, 0);
    // Bit 4 of the component mask stands for the secondary text, and a value that is not a VT_I4
    // counts as without it.
    const bool secondary = components.vt() == VT_I4 && (components.lVal() & 4) != 0;
    EXPECT_EQ(states->FindRow(1, kPropStateSecondaryFont)->IsHidden(), !secondary);
    // Turns the bit to its opposite: 1 lacks bit 4, while 7 = 1 + 2 + 4 has it. If secondary was
    // true, the value 1 hides the rows, so IsHidden must then equal the old flag.
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonListviewComponents),
                   VARIANT::I4(secondary ? 1 : 7), panelId, pageId, listView, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(states->FindRow(1, kPropStateSecondaryFont)->IsHidden(), secondary);
    EXPECT_EQ(states->FindRow(1, kPropStateSecondaryFontSize)->IsHidden(), secondary);
}

TEST_F(StatesPaneTest, AButtonOf256StatesIsEditedOnAllStatesAtOnce)
{
    // The helper adds 254 states to the two that a new button has.
    const std::int32_t button = CreateButton(1, 256);
    ASSERT_EQ(Get(kPropButtonStateCount, button, 0), VARIANT::I2(256));
    Select({button});
    // One category for each of the 256 states plus All States makes 257.
    EXPECT_EQ(states->GetPropertyItemCount(), 257);
    EXPECT_EQ(Titles().back(), "State 256");
    Open(0);
    VARIANT colour = VARIANT::Bstr("#445566FF");
    ASSERT_TRUE(states->FindRow(0, kPropStateFillColor)->SetValue(colour, true, true));
    QCoreApplication::processEvents();
    // The last state is checked because a cut-off in the handling of many states would show there
    // first.
    EXPECT_EQ(Upper(Get(kPropStateFillColor, button, 256)), "#445566FF");
    // Opened after the edit and before the Undo, so the row is first filled with the new colour
    // and then has to follow the model back.
    Open(256);
    EXPECT_EQ(Upper(states->FindRow(256, kPropStateFillColor)->GetValue()), "#445566FF");
    Undo();
    EXPECT_NE(Upper(Get(kPropStateFillColor, button, 256)), "#445566FF");
    EXPECT_NE(Upper(states->FindRow(256, kPropStateFillColor)->GetValue()), "#445566FF");
}

// The resource chooser of the bitmap rows: answers with the next name of a
// script (an empty name cancels).
class CScriptedChooser : public IResourceSelection {
public:
    // The pointer is borrowed: the names belong to the test fixture, which must outlive the
    // chooser. Several choosers can therefore use up one script in turn.
    explicit CScriptedChooser(std::deque<std::string>* names) : m_names(names) {}
    void SetAllowNone(bool) override {}
    void SetResourceType(int, bool) override {}
    void AddSelectedName(const std::string&, int) override {}
    bool Run() override
    {
        // An exhausted script cancels, like an empty name does. An empty name is also removed from
        // the queue, so it cancels one run and the next run goes on with the name after it.
        if (m_names->empty()) return false;
        m_chosen = m_names->front();
        m_names->pop_front();
        return !m_chosen.empty();
    }
    // One name can be chosen, so any index other than 0 gives an empty string.
    std::string GetSelectedName(int index) const override { return index == 0 ? m_chosen : std::string(); }

private:
    std::deque<std::string>* m_names;
    std::string m_chosen;
};

class StatesDialogsTest : public StatesPaneTest {
protected:
    StatesDialogsTest()
    {
        // Each request for a chooser gets a new object that reads from the same queue. The lambda
        // holds this fixture, so it must not stay installed after the fixture is gone.
        SetResourceSelectionFactory([this](std::int32_t, QWidget*) {
            return std::make_unique<CScriptedChooser>(&chosen);
        });
    }
    // Runs before the member chosen is destroyed, so the installed factory cannot reach a dead
    // queue.
    ~StatesDialogsTest() override { SetResourceSelectionFactory({}); }
    std::deque<std::string> chosen;
};

TEST_F(StatesDialogsTest, TheBitmapsDialogEditsCopiesAndHandsThemBackOnOk)
{
    const std::int32_t button = CreateButton();
    Select({button});
    Open(1);
    auto* row = dynamic_cast<CBitmapEntriesPropertyItem*>(states->FindRow(1, kPropStateBitmaps));
    ASSERT_NE(row, nullptr);
    // The first function opens the dialog and blocks until it closes, while the second drives the
    // open dialog. The result tells whether the dialog appeared, so checks that never ran cannot
    // pass unnoticed.
    const bool ran = AppTest::WithModal<CBitmapEntriesDialog>(
        [&] { row->OnButtonClicked(kRowButtonId); },
        [&](CBitmapEntriesDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Bitmaps");
            EXPECT_FALSE(d.ClearButton()->isEnabled());
            // Cancelling the chooser right after Add removes the new entry.
            chosen = {""};
            d.AddButton()->click();
            EXPECT_EQ(d.EntryCount(), 0);
            // One name per click. Each Add opens the chooser at once and takes the next name from
            // the queue.
            chosen = {"one.png", "two.png", "three.png", "four.png", "five.png"};
            for (int i = 0; i < 5; ++i) d.AddButton()->click();
            EXPECT_EQ(d.EntryCount(), 5);
            EXPECT_FALSE(d.AddButton()->isEnabled()) << "the fifth disables Add";
            // Called directly because a disabled button ignores click(). The limit has to hold in
            // the handler too, with a message and the count still at 5.
            d.OnAdd();
            ASSERT_FALSE(prompt.messages.empty());
            EXPECT_EQ(prompt.messages.back().text, "You have reached the maximum of 5 Bitmaps.");
            EXPECT_EQ(d.EntryCount(), 5);
            // "absolute" shows the offsets, "top-left" hides them.
            CPropertyItemBase* first = d.List()->GetPropertyItem(0);
            // Within an entry, child 1 is the justification and children 2 and 3 are the offsets.
            CPropertyItemBase* justification = first->GetChild(1);
            VARIANT absolute = VARIANT::I2(0);
            ASSERT_TRUE(justification->SetValue(absolute, true, true));
            EXPECT_FALSE(first->GetChild(2)->IsHidden());
            VARIANT topLeft = VARIANT::I2(1);
            ASSERT_TRUE(justification->SetValue(topLeft, true, true));
            EXPECT_TRUE(first->GetChild(2)->IsHidden());
            EXPECT_TRUE(first->GetChild(3)->IsHidden());
            // Moving the first up does nothing; down swaps it with the second.
            d.List()->SelectPropertyItem(first, true, false);
            // The first entry has nowhere to go, so the order must stay as it is.
            d.OnMoveUp();
            EXPECT_EQ(d.EntryOf(d.List()->GetPropertyItem(0))->fileName, "one.png");
            d.OnMoveDown();
            EXPECT_EQ(d.EntryOf(d.List()->GetPropertyItem(0))->fileName, "two.png");
            EXPECT_EQ(d.EntryOf(d.List()->GetPropertyItem(1))->fileName, "one.png");
            // The names are numbered by position, so the moved entry is called "Bitmap 2" at its
            // new place.
            EXPECT_EQ(d.List()->GetPropertyItem(1)->GetName(), "Bitmap 2");
            // Delete the last; OK hands four entries back.
            d.List()->SelectPropertyItem(d.List()->GetPropertyItem(4), true, false);
            d.DeleteButton()->click();
            EXPECT_EQ(d.EntryCount(), 4);
            EXPECT_TRUE(d.AddButton()->isEnabled());
            d.accept();
        });
    ASSERT_TRUE(ran);
    QCoreApplication::processEvents();
    auto* now = dynamic_cast<CBitmapEntriesPropertyItem*>(states->FindRow(1, kPropStateBitmaps));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetValueText(), "two.png, one.png, three.png, four.png");
    EXPECT_EQ(Text(Get(kPropBitmapBitmap, button, 1, 2)), "one.png");
    VARIANT j;
    dm->GetProperty(kPropBitmapJustification, &j, panelId, pageId, button, 1, -1, 2);
    // one.png was given top-left (1) while it was first, and is now entry 2. The value shows that
    // an entry moves with all its settings.
    EXPECT_EQ(j, VARIANT::I2(1));
}

TEST_F(StatesDialogsTest, OkNeedsABitmapInEveryEntry)
{
    // The second entry has no file name, which is enough to make OK refuse the whole list.
    BitmapEntryList source(2);
    source[0].fileName = "a.png";
    CBitmapEntriesDialog dialog(source, panelId, frame);
    EXPECT_TRUE(dialog.ClearButton()->isEnabled());
    // Called without showing the dialog. A refusal leaves the result unset, so the dialog would
    // stay open for the user to correct the entry.
    dialog.accept();
    EXPECT_FALSE(dialog.result() == QDialog::Accepted);
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().text, "Each entry must be assigned a bitmap.");
    dialog.OnClear();
    EXPECT_EQ(dialog.EntryCount(), 0);
    EXPECT_FALSE(dialog.ClearButton()->isEnabled());
    EXPECT_TRUE(source[0].fileName == "a.png") << "the source is untouched";
}

TEST_F(StatesDialogsTest, GradientValuesHoldTwoToTenColoursThatParse)
{
    // A row on its own, outside the list, is enough here because the checks concern the value and
    // the drawing width alone.
    CGradientColorsPropertyItem row("Fill Gradient Colors", panelId, kPropStateFillGradientColors, dm);
    const auto array = [](int n, const char* text) {
        return CGradientColorsPropertyItem::MakeArray(std::vector<std::string>(static_cast<std::size_t>(n), text));
    };
    const struct {
        int count;
        const char* text;
        // The counts 1 and 2, and 10 and 11, lie on both sides of the limits. "Red" shows that
        // colour names are taken too, and the last two cases have a valid count but a text that is
        // no colour.
        bool taken;
    } cases[] = {{1, "#FF0000FF", false}, {2, "#FF0000FF", true}, {10, "Red", true}, {11, "#FF0000FF", false},
                 {3, "not a colour", false}, {3, "#12", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + c.text);
        VARIANT v = array(c.count, c.text);
        EXPECT_EQ(row.SetValue(v, false, false), c.taken);
    }
    // Ten colours in a cell 100 pixels wide: swatches of 10 pixels.
    VARIANT ten = array(10, "#00FF00FF");
    ASSERT_TRUE(row.SetValue(ten, false, false));
    // The cell is shared out evenly: 100 / 10 = 10 pixels for each swatch.
    EXPECT_EQ(row.SwatchWidth(100), 10);
}

TEST_F(StatesDialogsTest, TheFillColorsDialogAddsCopiesAndNeedsTwoColours)
{
    const std::int32_t button = CreateButton();
    // Fill type 3 is linear. With a solid fill the gradient row would be hidden.
    SetState(button, 1, kPropStateFillType, VARIANT::I2(3));
    Select({button});
    Open(1);
    auto* row = dynamic_cast<CGradientColorsPropertyItem*>(states->FindRow(1, kPropStateFillGradientColors));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->IsHidden()) << "a linear fill shows the gradient colours";
    EXPECT_TRUE(states->FindRow(1, kPropStateGradientRadius)->IsHidden());
    const bool ran = AppTest::WithModal<CGradientColorsDialog>(
        [&] { row->OnButtonClicked(kRowButtonId); },
        [&](CGradientColorsDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Fill Colors");
            // Removes the colours that came with the state, so the following steps start from a
            // known empty list. The first row is selected again on each pass because the previous
            // one has been deleted.
            while (d.RowCount() > 0) {
                d.List()->SelectPropertyItem(d.List()->GetPropertyItem(0), true, false);
                d.OnDelete();
            }
            d.OnAdd(false);
            // With no colour to copy, a new row starts as opaque white.
            EXPECT_EQ(Text(d.List()->GetPropertyItem(0)->GetValue()), "#FFFFFFFF");
            // With one colour OK is refused and the dialog stays open, so the same dialog can be
            // filled up and accepted below.
            d.accept();
            ASSERT_FALSE(prompt.messages.empty());
            EXPECT_EQ(prompt.messages.back().text, "You must have a minimum of 2 gradient colors.");
            VARIANT blue = VARIANT::Bstr("#0000FFFF");
            d.List()->GetPropertyItem(0)->SetValue(blue, true, true);
            d.OnAdd(false);
            EXPECT_EQ(Text(d.List()->GetPropertyItem(1)->GetValue()), "#0000FFFF") << "a copy of the last";
            VARIANT green = VARIANT::Bstr("#00FF00FF");
            d.List()->GetPropertyItem(1)->SetValue(green, true, true);
            d.List()->SelectPropertyItem(d.List()->GetPropertyItem(0), true, false);
            // The list is blue, green at this point; moving the first down gives green, blue, and
            // the rows are numbered again from "Color 1".
            d.OnMoveDown();
            EXPECT_EQ(d.List()->GetPropertyItem(0)->GetName(), "Color 1");
            EXPECT_EQ(Text(d.List()->GetPropertyItem(0)->GetValue()), "#00FF00FF");
            d.accept();
        });
    ASSERT_TRUE(ran);
    QCoreApplication::processEvents();
    VARIANT held = Get(kPropStateFillGradientColors, button, 1);
    ASSERT_EQ(held.vt(), VT_ARRAY | VT_BSTR);
    ASSERT_EQ(held.parray()->ElementCount(), 2u);
    // The order is the one after the move, so green is first in the model.
    EXPECT_EQ(Upper(held.parray()->At(0)), "#00FF00FF");
    EXPECT_EQ(Upper(held.parray()->At(1)), "#0000FFFF");
    // One undo step.
    Undo();
    VARIANT back = Get(kPropStateFillGradientColors, button, 1);
    // The value from before the dialog is not assumed. It must merely not be the two colours just
    // set, and the type test comes first so that parray() is read only for an array.
    EXPECT_FALSE(back.vt() == (VT_ARRAY | VT_BSTR) && back.parray()->ElementCount() == 2 &&
                 Upper(back.parray()->At(0)) == "#00FF00FF");
}

}  // namespace
