// The model object base: validated geometry and name setters, getters by
// mode, target copying and the folding of undo records.
#include "model/core/PropertyIds.h"
#include "tests/model/command/TestUndoModel.h"

#include "model/hosts/IAppCatalogueLimits.h"
#include "model/command/QXMemento.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace UndoTest;

// Stands for a page on an 800 x 600 panel: the bounds equal the extent, so a width or height below
// them can be told from one that covers the panel.
class CPageLike : public CQ7DMBase {
public:
    CPageLike() : CQ7DMBase(Q7ObjectClass::Page)
    {
        SetBoundWidth(800);
        SetBoundHeight(600);
        m_width = 800;
        m_height = 600;
    }
};

class CAppWindowLike : public CQ7DMBase {
public:
    CAppWindowLike() : CQ7DMBase(Q7ObjectClass::PopupPage) { m_width = m_height = 600; }
    // Public, so that a test can turn the panel upright or change the type between two calls. The
    // facts are read from these members each time they are asked for.
    std::int32_t popupType = 3;
    std::int32_t panelWidth = 1024, panelHeight = 768;

protected:
    HRESULT GetAppWindowFacts(AppWindowFacts* out) const override
    {
        out->popupType = popupType;
        out->appId = "media.player";
        out->panelWidth = panelWidth;
        out->panelHeight = panelHeight;
        return S_OK;
    }
};

class CCatalogue : public IAppCatalogueLimits {
public:
    // Any id but "media.player" gets other numbers, so a lookup with a wrong or empty id would
    // show in the expected minimum.
    std::int32_t GetAppMinHeight(const std::string& id) const override { return id == "media.player" ? 200 : 300; }
    std::int32_t GetAppMinWidth(const std::string& id) const override { return id == "media.player" ? 320 : 512; }
};

class ModelObjectBase : public ::testing::Test {
protected:
    // Declared before obj, whose initializer calls it; members are built in this order. The
    // document owns the object, so obj is valid for the length of one test.
    CTestDocument doc;
    CTestModelObject* obj = doc.Add(5);  // left 10, top 10, width 100, height 50
};

TEST_F(ModelObjectBase, GeometrySettersCheckTypeAndRange)
{
    // Position plus extent may reach the bound but not pass it: left up to 2048 - 100 = 1948, top
    // up to 2048 - 50 = 1998, width up to 2048 - 10 = 2038. A value of another type is refused,
    // not converted, even when its number would fit.
    struct Row {
        const char* what;
        std::int32_t propertyId;
        VARIANT value;
        HRESULT expected;
        std::int16_t after;
    };
    // Bounds are 2048 x 2048; the object is 100 x 50 at (10, 10).
    const std::vector<Row> rows = {
        {"left at its limit", kPropButtonLeft, VARIANT::I2(1948), S_OK, 1948},
        {"left one past the limit", kPropButtonLeft, VARIANT::I2(1949), S_FALSE, 10},
        {"negative left", kPropButtonLeft, VARIANT::I2(-1), S_FALSE, 10},
        {"left as a 32-bit value", kPropButtonLeft, VARIANT::I4(20), S_FALSE, 10},
        {"left as text", kPropButtonLeft, VARIANT::Bstr("20"), S_FALSE, 10},
        {"empty top", kPropButtonTop, VARIANT(), S_FALSE, 10},
        {"top at its limit", kPropButtonTop, VARIANT::I2(1998), S_OK, 1998},
        {"width below the minimum", kPropButtonWidth, VARIANT::I2(3), S_FALSE, 100},
        {"width at the minimum", kPropButtonWidth, VARIANT::I2(4), S_OK, 4},
        {"width to the bound", kPropButtonWidth, VARIANT::I2(2038), S_OK, 2038},
        {"width past the bound", kPropButtonWidth, VARIANT::I2(2039), S_FALSE, 100},
        {"huge height", kPropButtonHeight, VARIANT::I2(32767), S_FALSE, 50},
        {"height as a boolean", kPropButtonHeight, VARIANT::Bool(true), S_FALSE, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh object for each row, since an accepted left or width would shift the limits of
        // the rows after it.
        CTestModelObject o(1);
        o.SetTransport(&doc.transport);
        // The command is where the setter leaves its undo record. The value tried comes from the
        // row, not from the 0 given here.
        auto command = MakeSetValue(1, r.propertyId, VARIANT::I2(0));
        o.SetCommand(command.get());
        EXPECT_EQ(o.SetProperty(r.propertyId, r.value), r.expected);
        VARIANT out;
        switch (r.propertyId) {
        case kPropButtonLeft: o.GetLeft(&out, 0); break;
        case kPropButtonTop: o.GetTop(&out, 0); break;
        case kPropButtonWidth: o.GetWidth(&out, 0); break;
        default: o.GetHeight(&out, 0); break;
        }
        EXPECT_EQ(out.vt(), VT_I2);
        EXPECT_EQ(out.iVal(), r.after);
        // A refused value leaves no undo record.
        EXPECT_EQ(command->Memento() != nullptr, r.expected == S_OK);
    }
}

TEST_F(ModelObjectBase, UnchangedValueRecordsNothing)
{
    auto command = MakeSetValue(5, kPropButtonHeight, VARIANT::I2(50));
    obj->SetCommand(command.get());
    // S_OK does not mean that something was recorded: a value equal to the present one is accepted
    // without a memento, so callers must check for one.
    EXPECT_EQ(obj->SetHeight(VARIANT::I2(50)), S_OK);
    EXPECT_EQ(command->Memento(), nullptr);
}

// Mode 1 gives 0 and not the width, modes 2 and 7 the real value. Mode 2 differs in one case: a
// value of 0 comes out as an empty variant. The text put in first shows that the old content is
// replaced.
TEST_F(ModelObjectBase, GettersByMode)
{
    VARIANT out = VARIANT::Bstr("stale");
    EXPECT_EQ(obj->GetWidth(nullptr, 0), S_FALSE);
    obj->GetWidth(&out, 1);
    EXPECT_EQ(out, VARIANT::I2(0));
    obj->GetWidth(&out, 2);
    EXPECT_EQ(out, VARIANT::I2(100));
    obj->GetWidth(&out, 7);
    EXPECT_EQ(out, VARIANT::I2(100));
    CTestModelObject zero(2);
    zero.SetLeft(VARIANT::I2(0));
    zero.GetLeft(&out, 2);
    EXPECT_TRUE(out.IsEmpty());
}

// A size from 15 up is accepted but raised to the bound: 300 gives S_OK and a height of 600. Below
// 15 it is refused. The new size therefore has to be read back after S_OK.
TEST_F(ModelObjectBase, PagesAlwaysCoverThePanel)
{
    CPageLike page;
    EXPECT_EQ(page.SetHeight(VARIANT::I2(300)), S_OK);
    EXPECT_EQ(page.Height(), 600);
    EXPECT_EQ(page.SetHeight(VARIANT::I2(14)), S_FALSE);
    EXPECT_EQ(page.SetWidth(VARIANT::I2(15)), S_OK);
    EXPECT_EQ(page.Width(), 800);
    // 2049 is over the limit and is ignored, although the answer is S_OK; 2048 is taken.
    EXPECT_EQ(page.SetBoundWidth(2049), S_OK);
    EXPECT_EQ(page.BoundWidth(), 800);
    EXPECT_EQ(page.SetBoundWidth(2048), S_OK);
    EXPECT_EQ(page.BoundWidth(), 2048);
}

TEST_F(ModelObjectBase, ApplicationWindowsTakeTheirMinimumFromTheCatalogue)
{
    CCatalogue catalogue;
    CAppWindowLike window;
    // Button 0 does not matter here; what counts is that MakeSetValue fills in a panel id.
    auto command = MakeSetValue(0, 0x20a, VARIANT::I2(0));
    // Without a catalogue, or without a command naming a panel, 15 holds.
    EXPECT_EQ(window.MinimumExtent(true), 15);
    SetAppCatalogueLimits(&catalogue);
    EXPECT_EQ(window.MinimumExtent(true), 15);
    window.SetCommand(command.get());
    EXPECT_EQ(window.MinimumExtent(true), 320);
    EXPECT_EQ(window.MinimumExtent(false), 200);
    EXPECT_EQ(window.SetWidth(VARIANT::I2(319)), S_FALSE);
    EXPECT_EQ(window.SetWidth(VARIANT::I2(320)), S_OK);
    // On an upright panel the two swap.
    window.panelWidth = 768;
    window.panelHeight = 1024;
    // The catalogue gives 320 x 200 for a panel lying flat. At 768 x 1024 the width takes the 200
    // and the height the 320.
    EXPECT_EQ(window.MinimumExtent(true), 200);
    EXPECT_EQ(window.MinimumExtent(false), 320);
    window.popupType = 1;
    EXPECT_EQ(window.MinimumExtent(true), 15);
    // The catalogue limits are set globally and the window holds a bare pointer. Both are detached
    // while the command and the catalogue still exist; later tests would otherwise reach a
    // destroyed local.
    window.SetCommand(nullptr);
    SetAppCatalogueLimits(nullptr);
}

// Names may have up to 259 characters. The full stop, backslash and quote answer with a failure
// code of their own, the other refusals with S_FALSE. "BUTTON 5" against "Button 5" counts as
// unchanged when case is ignored, giving S_OK and no record.
TEST_F(ModelObjectBase, NamesAreCheckedAndCompared)
{
    struct Row {
        const char* what;
        VARIANT value;
        VARIANT_BOOL ignoreCase;
        HRESULT expected;
        // One flag for two checks, because a changed name and an undo record have to appear
        // together.
        bool changes;
    };
    const std::vector<Row> rows = {
        {"plain", VARIANT::Bstr("Volume Up"), 0, S_OK, true},
        {"full stop", VARIANT::Bstr("v1.2"), 0, MakeHResult(0xF0000813u), false},
        {"backslash", VARIANT::Bstr("a\\b"), 0, MakeHResult(0xF0000813u), false},
        {"quote", VARIANT::Bstr("say \"hi\""), 0, MakeHResult(0xF0000813u), false},
        {"empty", VARIANT::Bstr(""), 0, S_FALSE, false},
        {"259 characters", VARIANT::Bstr(std::string(259, 'n')), 0, S_OK, true},
        {"260 characters", VARIANT::Bstr(std::string(260, 'n')), 0, S_FALSE, false},
        {"a megabyte", VARIANT::Bstr(std::string(1 << 20, 'n')), 0, S_FALSE, false},
        {"not text", VARIANT::I4(7), 0, S_FALSE, false},
        {"other case, ignored", VARIANT::Bstr("BUTTON 5"), VARIANT_TRUE, S_OK, false},
        {"other case, exact", VARIANT::Bstr("BUTTON 5"), 0, S_OK, true},
        {"embedded NUL", VARIANT::Bstr(std::string("a\0b", 3)), 0, S_OK, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CTestModelObject o(5);
        auto command = MakeSetValue(5, kPropButtonName, VARIANT::Bstr("x"));
        o.SetCommand(command.get());
        EXPECT_EQ(o.SetName(r.value, r.ignoreCase), r.expected);
        EXPECT_EQ(o.Name() != "Button 5", r.changes);
        EXPECT_EQ(command->Memento() != nullptr, r.changes);
        if (r.changes) {
            // The undo command carries the old name.
            CQ8Command* undo = command->Memento()->UndoCommand();
            EXPECT_EQ(undo->DataItem()->Value(), VARIANT::Bstr("Button 5"));
        }
    }
}

TEST_F(ModelObjectBase, CopyCommandTargetsCompletesIdsFromResolvedObjects)
{
    CQ8Command current(CA_SetValue, CT_Button, VARIANT(), VARIANT(), 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0);
    current.SetPage(reinterpret_cast<CQ7Page*>(&doc));
    current.SetButton(reinterpret_cast<CQ7Button*>(obj));
    // The button is now known by its pointer alone, which makes the copy try to complete the id
    // from it.
    current.SetButtonID(0);
    current.SetPaletteCode(-1);
    // Without a command nothing is copied.
    CQ8Command target;
    EXPECT_EQ(doc.CopyCommandTargets(&target), S_FALSE);
    doc.SetCommand(&current);
    // The page id 0 is completed from the resolved page; the button is
    // resolved too, but the test access answers buttons by id only, so its
    // id stays.
    EXPECT_EQ(doc.CopyCommandTargets(&target), S_FALSE);
    EXPECT_EQ(target.PanelID(), 1);
    EXPECT_EQ(target.PageID(), kPageId);
    EXPECT_EQ(target.ButtonID(), 0);
    EXPECT_EQ(target.ItemIndex(), 3);
    EXPECT_EQ(target.PaletteCode(), -1);  // no palette resolved
    // current is a local and the document outlives it, so the pointer has to be taken back here.
    doc.SetCommand(nullptr);
}

TEST_F(ModelObjectBase, MergeMementosFoldsTheSecondIntoTheFirst)
{
    auto first = MakeSetValue(5, kPropButtonLeft, VARIANT::I2(20));
    auto second = MakeSetValue(5, kPropButtonTop, VARIANT::I2(30));
    // Neither command has been run on the object, so there are no records to fold and both stay as
    // they were.
    EXPECT_EQ(CQ7DMBase::MergeMementos(first.get(), second.get()), S_FALSE);
    obj->SetCommand(second.get());
    obj->SetTop(VARIANT::I2(30));
    EXPECT_EQ(CQ7DMBase::MergeMementos(first.get(), second.get()), S_FALSE);  // only one has a record
    ASSERT_NE(second->Memento(), nullptr);
    // The setters record into whatever command the object holds at that moment. Switching it gives
    // each command a record for its own property.
    obj->SetCommand(first.get());
    obj->SetLeft(VARIANT::I2(20));
    obj->SetCommand(nullptr);

    EXPECT_EQ(CQ7DMBase::MergeMementos(first.get(), second.get()), S_OK);
    // The second command loses its record to the first, so one undo takes back both changes.
    EXPECT_EQ(second->Memento(), nullptr);
    CQ8Command* undo = first->Memento()->UndoCommand();
    ASSERT_EQ(undo->SubCommandCount(), 1);
    undo->ResetSubCommandIterator();
    CQ8Command* folded = undo->NextSubCommand();
    // The folded step is part of the first command's undo, so it is marked as not undoable on its
    // own. Its value is the top before the change, 10 and not 30.
    EXPECT_FALSE(folded->IsUndoable());
    EXPECT_EQ(folded->DataItem()->PropertyId(), kPropButtonTop);
    EXPECT_EQ(folded->DataItem()->Value(), VARIANT::I2(10));
    EXPECT_EQ(first->Memento()->RedoCommand()->SubCommandCount(), 1);
}

TEST_F(ModelObjectBase, AppendPropertyNameUsesTheDictionary)
{
    std::string text = "Button Set ";
    // The name is appended, so the words already in the text stay in front of it.
    EXPECT_EQ(CQ7DMBase::AppendPropertyName(kPropButtonWidth, &text), S_OK);
    EXPECT_EQ(text, "Button Set Width");
}

}  // namespace
