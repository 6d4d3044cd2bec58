// The grid's rows: typed values and their conversions, the owner's veto,
// the value ordering, categories, child iteration, lazy children and
// read-only rows.
#include "GridTestSupport.h"

#include "ui/properties/grid/CompareVariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace GridTest;

namespace {

// Puts the type number before the text, so that values that read alike stay apart: VT_I4 5 gives
// "3:5" and VT_I2 5 gives "2:5". A value with no text form shows as "?", so two such values of one
// type describe the same.
std::string Describe(const VARIANT& v)
{
    VARIANT text;
    const std::string shown = VariantChangeType(&text, &v, 0, VT_BSTR) == S_OK ? text.bstrVal() : "?";
    return std::to_string(v.vt()) + ":" + shown;
}

// One value of every type the value layer has.
std::vector<VARIANT> EveryKindOfValue()
{
    std::vector<VARIANT> values = {VARIANT(),           VARIANT::Null(),        VARIANT::I1(-3),
                                   VARIANT::I2(-300),   VARIANT::I4(70000),     VARIANT::I8(1ll << 40),
                                   VARIANT::UI1(200),   VARIANT::UI2(60000),    VARIANT::UI4(4000000000u),
                                   VARIANT::UI8(1ull << 63), VARIANT::Int(-5),  VARIANT::UInt(5),
                                   VARIANT::R4(1.5f),   VARIANT::R8(-2.25),     VARIANT::Bool(true),
                                   VARIANT::Bstr("text"), VARIANT::Bstr(""),    VARIANT::Error(E_FAIL)};
    values.push_back(VARIANT::Array(SAFEARRAY(VT_I4, {{2, 0}})));
    return values;
}

class PropertyItemTest : public ::testing::Test {
protected:
    CTestWindow window;
    // Built by a call on window, so window has to be declared before it: members are initialised
    // in the order of their declaration.
    CRecordingGrid* grid = window.AddGrid(0, QRect(0, 0, 300, 200));
};

}  // namespace

// The order that the table pins is conversion, comparison, veto, store, notice. A failed
// conversion returns false before any hook runs, and a value that equals the stored one returns
// true without a hook.
TEST_F(PropertyItemTest, SetValueConvertsAsksTheOwnerAndTellsItEvenWithoutNotify)
{
    struct Case {
        const char* what;
        VARTYPE type;
        VARIANT start;
        VARIANT given;
        // Decides only whether the owner is asked beforehand. The "without notify" case sets allow
        // to false, yet 7 is stored and OnValueChanged still arrives.
        bool notify;
        bool allow;
        bool result;
        VARIANT stored;
        std::string text;
        std::vector<std::string> hooks;
    };
    const std::vector<std::string> both = {"OnValueChanging(row)", "OnValueChanged(row)"};
    // An equal value is recognised after the conversion: VT_I2 5 given to a row holding VT_I4 5
    // calls no hook, and the row keeps its VT_I4 value. VT_I4 70000 does not fit VT_I2, whose
    // largest value is 32767, so the old 1 stays.
    const std::vector<Case> cases = {
        {"text to a number", VT_I4, VARIANT::I4(5), VARIANT::Bstr("12"), true, true, true, VARIANT::I4(12), "12", both},
        {"text that is no number", VT_I4, VARIANT::I4(5), VARIANT::Bstr("abc"), true, true, false, VARIANT::I4(5), "5",
         {}},
        {"an equal value", VT_I4, VARIANT::I4(5), VARIANT::I4(5), true, true, true, VARIANT::I4(5), "5", {}},
        {"an equal value of another type", VT_I4, VARIANT::I4(5), VARIANT::I2(5), true, true, true, VARIANT::I4(5),
         "5", {}},
        {"without notify", VT_I4, VARIANT::I4(5), VARIANT::I4(7), false, false, true, VARIANT::I4(7), "7",
         {"OnValueChanged(row)"}},
        {"vetoed", VT_I4, VARIANT::I4(5), VARIANT::I4(7), true, false, false, VARIANT::I4(5), "5",
         {"OnValueChanging(row)"}},
        {"a number to text", VT_BSTR, VARIANT::Bstr("x"), VARIANT::I4(42), true, true, true, VARIANT::Bstr("42"), "42",
         both},
        {"text to a double", VT_R8, VARIANT::R8(0), VARIANT::Bstr("1.5"), true, true, true, VARIANT::R8(1.5), "1.5",
         both},
        {"too big for the type", VT_I2, VARIANT::I2(1), VARIANT::I4(70000), true, true, false, VARIANT::I2(1), "1", {}},
        {"an empty value mixes", VT_I4, VARIANT::I4(5), VARIANT(), true, true, true, VARIANT(), "", both},
        {"an untyped row keeps the type", VT_USERDEFINED, VARIANT::Bstr("a"), VARIANT::I2(3), true, true, true,
         VARIANT::I2(3), "3", both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->ResetContent();
        auto* row = new CPropertyItemBase("row", c.type, 0);
        // SetValue may convert its argument in place, so the const table entries are copied first.
        VARIANT start = c.start;
        // The start value is set before the row joins the grid, so no hook of the grid takes part
        // in it.
        ASSERT_TRUE(row->SetValue(start, false, false));
        ASSERT_TRUE(grid->InsertPropertyItem(row));
        // Drops whatever the setup noted, leaving just the hooks of the call under test.
        grid->calls.clear();
        grid->allowChange = c.allow;
        VARIANT given = c.given;
        EXPECT_EQ(row->SetValue(given, c.notify, true), c.result);
        EXPECT_EQ(Describe(row->GetValue()), Describe(c.stored));
        EXPECT_EQ(row->GetValueText(), c.text);
        EXPECT_EQ(grid->calls, c.hooks);
        // The caller's value holds the converted value after a conversion.
        if (c.result && !c.given.IsEmpty() && c.type != VT_USERDEFINED) {
            // Text "12" given to a VT_I4 row comes back as a VT_I4. An empty value stays empty and
            // an untyped row takes the value as it is, which is why the condition leaves both out.
            EXPECT_EQ(given.vt(), c.type);
        }
    }
    grid->allowChange = true;
}

// A refused change must leave both type and value alone: "abc" cannot become a VT_I4, so the row
// is still VT_BSTR with "abc". A change to VT_NULL succeeds and empties the value, and an empty
// value lets the type change with nothing to convert.
TEST_F(PropertyItemTest, SetValueTypeConvertsTheValueOrRefusesAndKeepsIt)
{
    struct Case {
        const char* what;
        VARTYPE from;
        VARIANT value;
        VARTYPE to;
        bool result;
        VARTYPE type;
        VARIANT after;
    };
    const std::vector<Case> cases = {
        {"number to text", VT_I4, VARIANT::I4(5), VT_BSTR, true, VT_BSTR, VARIANT::Bstr("5")},
        {"text that is no number", VT_BSTR, VARIANT::Bstr("abc"), VT_I4, false, VT_BSTR, VARIANT::Bstr("abc")},
        {"type 0", VT_I4, VARIANT::I4(5), 0, false, VT_I4, VARIANT::I4(5)},
        {"the same type", VT_I4, VARIANT::I4(5), VT_I4, true, VT_I4, VARIANT::I4(5)},
        {"no value any more", VT_I4, VARIANT::I4(5), VT_NULL, true, VT_NULL, VARIANT()},
        {"untyped keeps the value", VT_I4, VARIANT::I4(5), VT_USERDEFINED, true, VT_USERDEFINED, VARIANT::I4(5)},
        {"an empty value converts nothing", VT_I4, VARIANT(), VT_R8, true, VT_R8, VARIANT()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row lives on the stack and belongs to no grid, so the type change is tested without
        // an owner.
        CPropertyItemBase row("row", c.from, 0);
        VARIANT v = c.value;
        row.SetValue(v, false, false);
        EXPECT_EQ(row.SetValueType(c.to), c.result);
        EXPECT_EQ(row.GetValueType(), c.type);
        EXPECT_EQ(Describe(row.GetValue()), Describe(c.after));
    }
    // An untyped row is made with type 0.
    EXPECT_EQ(CPropertyItemBase(0, 0).GetValueType(), VT_USERDEFINED);
}

// The answer depends on the value as well as on the two types: "12" converts to VT_I4 and "twelve"
// does not, 70000 is over the range of VT_I2 and -1 is below that of VT_UI1. A VT_NULL row takes
// the empty value but not a number, while an untyped row takes even the error value that VT_BSTR
// refuses.
TEST_F(PropertyItemTest, CanConvertAcrossTheTypes)
{
    struct Case {
        VARTYPE type;
        VARIANT value;
        bool result;
    };
    const std::vector<Case> cases = {
        {VT_I4, VARIANT(), true},
        {VT_I4, VARIANT::I4(1), true},
        {VT_I4, VARIANT::Bstr("12"), true},
        {VT_I4, VARIANT::Bstr("twelve"), false},
        {VT_I4, VARIANT::R8(1.5), true},
        {VT_I2, VARIANT::I4(70000), false},
        {VT_UI1, VARIANT::I4(-1), false},
        {VT_BSTR, VARIANT::I4(3), true},
        {VT_BSTR, VARIANT::Error(E_FAIL), false},
        {VT_BOOL, VARIANT::Bstr("True"), true},
        {VT_USERDEFINED, VARIANT::Error(E_FAIL), true},
        {VT_NULL, VARIANT::I4(1), false},
        {VT_NULL, VARIANT(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " <- " + Describe(c.value));
        CPropertyItemBase row("row", c.type, 0);
        EXPECT_EQ(row.CanConvert(c.value), c.result);
    }
}

// The result is -1, 0 or 1, but -1 also stands for values that cannot be compared. VT_I4 5 against
// VT_I2 5 gives -1 in both directions, so a caller cannot read -1 as "smaller" unless the types
// match and have a rule.
TEST_F(PropertyItemTest, CompareVariantsOrdersEachTypeByItsOwnRule)
{
    // NaN is neither below nor above any number, and the expected result for such a pair is 0, the
    // same as for equal values.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Windows-1252 0x80 is U+20AC and 0x9F U+0178: above 0xFF and 0xC0 in
    // UTF-16 though below them as bytes.
    struct Case {
        VARIANT a, b;
        int result;
    };
    // True comes before false because a VARIANT holds true as -1. Unsigned types compare unsigned,
    // so VT_UI1 255 is above 1. Byte 0x80 becomes U+20AC and 0x81 becomes U+0081, which puts
    // "a\x80" above "a\x81". The 64-bit integers and error values give -1 even when both sides are
    // equal.
    const std::vector<Case> cases = {
        {VARIANT::I4(5), VARIANT::I2(5), -1},
        {VARIANT::I2(5), VARIANT::I4(5), -1},
        {VARIANT(), VARIANT(), 0},
        {VARIANT::Null(), VARIANT::Null(), 0},
        {VARIANT::I1(-1), VARIANT::I1(1), -1},
        {VARIANT::I2(300), VARIANT::I2(-300), 1},
        {VARIANT::I4(7), VARIANT::I4(7), 0},
        {VARIANT::Int(-2), VARIANT::Int(2), -1},
        {VARIANT::Bool(true), VARIANT::Bool(false), -1},
        {VARIANT::UI1(255), VARIANT::UI1(1), 1},
        {VARIANT::UI2(65535), VARIANT::UI2(2), 1},
        {VARIANT::UI4(0xFFFFFFFFu), VARIANT::UI4(1), 1},
        {VARIANT::UInt(3), VARIANT::UInt(3), 0},
        {VARIANT::R4(1.5f), VARIANT::R4(2.5f), -1},
        {VARIANT::R8(2.0), VARIANT::R8(1.0), 1},
        {VARIANT::R8(nan), VARIANT::R8(1.0), 0},
        {VARIANT::R8(1.0), VARIANT::R8(nan), 0},
        {VARIANT::Bstr("abc"), VARIANT::Bstr("abd"), -1},
        {VARIANT::Bstr("abc"), VARIANT::Bstr("ab"), 1},
        {VARIANT::Bstr(""), VARIANT::Bstr(""), 0},
        {VARIANT::Bstr("\x80"), VARIANT::Bstr("\xFF"), 1},
        {VARIANT::Bstr("\x9F"), VARIANT::Bstr("\xC0"), 1},
        {VARIANT::Bstr("a\x80"), VARIANT::Bstr("a\x81"), 1},
        {VARIANT::I8(1), VARIANT::I8(1), -1},
        {VARIANT::UI8(1), VARIANT::UI8(1), -1},
        {VARIANT::Error(E_FAIL), VARIANT::Error(E_FAIL), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.a) + " vs " + Describe(c.b));
        EXPECT_EQ(CompareVariants(c.a, c.b), c.result);
    }
}

// A category has type VT_NULL and is stricter than a plain row of that type: CanConvert accepts an
// empty value there, but the category's SetValue refuses that one too.
TEST_F(PropertyItemTest, ACategoryRefusesEveryValue)
{
    auto* category = new CPropertyCategory("Category", 1);
    ASSERT_TRUE(grid->InsertPropertyItem(category));
    EXPECT_EQ(category->GetValueType(), VT_NULL);
    EXPECT_TRUE(category->IsBold());
    EXPECT_EQ(category->GetItemType(), CPropertyItemBase::kCategoryRow);
    for (const VARIANT& value : EveryKindOfValue()) {
        SCOPED_TRACE(Describe(value));
        VARIANT v = value;
        EXPECT_FALSE(category->SetValue(v, true, true));
        EXPECT_TRUE(category->GetValue().IsEmpty());
    }
    // The refusals come before the owner is asked: no hook ran for any value, even with notify on.
    EXPECT_TRUE(grid->calls.empty());
    EXPECT_FALSE(category->HasValue());
}

// The end of a round is reported once as null, and the next call starts again at the first child.
// A loop that runs until null therefore leaves the iterator ready for the next loop.
TEST_F(PropertyItemTest, TheChildIteratorWrapsAndTheGridsToo)
{
    auto* parent = new CPropertyCategory("Parent", 0);
    // With no children each call is the end of a round, so null comes twice in a row.
    EXPECT_EQ(parent->GetNextChild(), nullptr);
    EXPECT_EQ(parent->GetNextChild(), nullptr);
    auto* first = new CPropertyItemBase("first", VT_I4, 0);
    auto* second = new CPropertyItemBase("second", VT_I4, 0);
    ASSERT_TRUE(grid->AddChildItem(parent, first));
    ASSERT_TRUE(grid->AddChildItem(parent, second));
    ASSERT_TRUE(grid->InsertPropertyItem(parent));
    const std::vector<CPropertyItemBase*> expected = {first, second, nullptr, first, second, nullptr};
    for (CPropertyItemBase* e : expected) EXPECT_EQ(parent->GetNextChild(), e);
    // Moves on to the first child, so that the reset has something to undo: without it the next
    // call would return the second.
    parent->GetNextChild();
    parent->ResetChildIterator();
    EXPECT_EQ(parent->GetNextChild(), first);

    auto* other = new CPropertyItemBase("other", VT_I4, 0);
    ASSERT_TRUE(grid->InsertPropertyItem(other));
    // The grid's iterator gives the parent and then the other row: the parent's two children are
    // not visited. It wraps through null in the same way.
    for (CPropertyItemBase* e : {static_cast<CPropertyItemBase*>(parent), other, static_cast<CPropertyItemBase*>(nullptr),
                                 static_cast<CPropertyItemBase*>(parent)})
        EXPECT_EQ(grid->GetNextItem(), e);
}

namespace {

// A lazy row that makes its children on the first expansion.
class CLazyRow : public CPropertyCategory {
public:
    // With a count of 0 the row is marked lazy but adds nothing, which is the case where the grid
    // is asked.
    CLazyRow(int children) : CPropertyCategory("lazy", 0), m_children(children) { SetLazyChildren(true); }
    void PopulateChildren() override
    {
        // Counts the calls, so the test can tell children kept from children made again.
        ++populated;
        // Children are added through the owner, so the row must already be in a grid when this
        // runs.
        for (int i = 0; i < m_children; ++i)
            GetOwner()->AddChildItem(this, new CPropertyItemBase("child " + std::to_string(i), VT_I4, 0));
    }
    int populated = 0;

private:
    int m_children;
};

// Stands in for a grid that supplies the children of a lazy row that made none itself. It counts
// each request, and adds a child only when told to.
class CPopulatingGrid : public CRecordingGrid {
public:
    void PopulateChildren(CPropertyItemBase* item) override
    {
        ++asked;
        if (add) AddChildItem(item, new CPropertyItemBase("from the grid", VT_I4, 0));
    }
    int asked = 0;
    bool add = false;
};

}  // namespace

TEST_F(PropertyItemTest, LazyRowsArePopulatedOnceOnTheFirstExpansion)
{
    auto* lazy = new CLazyRow(3);
    ASSERT_TRUE(grid->InsertPropertyItem(lazy));
    EXPECT_FALSE(lazy->ChildrenMade());
    // The expand column already has its width although no child exists: a lazy row counts as
    // expandable until it has been asked.
    EXPECT_EQ(grid->GetColumnWidth(0), CPropertyListCtrl::kExpandColumnWidth);
    ASSERT_TRUE(grid->Expand(lazy));
    // The lazy row and its three children.
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_TRUE(lazy->ChildrenMade());
    ASSERT_TRUE(grid->Collapse(lazy));
    ASSERT_TRUE(grid->Expand(lazy));
    // Collapsing keeps the children, so the second expansion shows the same ones: one call, and
    // still four rows.
    EXPECT_EQ(lazy->populated, 1);
    EXPECT_EQ(grid->GetRowCount(), 4);

    // A lazy row that adds nothing asks the grid; when that adds nothing
    // either the row stays collapsed.
    CTestWindow other;
    auto* populating = other.AddGrid<CPopulatingGrid>(0, QRect(0, 0, 300, 200));
    auto* empty = new CLazyRow(0);
    ASSERT_TRUE(populating->InsertPropertyItem(empty));
    // Neither the row nor the grid adds a child, so the expansion fails and the row stays the only
    // one.
    EXPECT_FALSE(populating->Expand(empty));
    EXPECT_EQ(populating->asked, 1);
    EXPECT_FALSE(empty->IsExpanded());
    EXPECT_EQ(populating->GetRowCount(), 1);
    auto* filled = new CLazyRow(0);
    populating->add = true;
    ASSERT_TRUE(populating->InsertPropertyItem(filled));
    EXPECT_TRUE(populating->Expand(filled));
    // The row that stayed empty, the filled row and the one child that the grid gave it.
    EXPECT_EQ(populating->GetRowCount(), 3);
}

// Setting read-only during an edit must end it at once and without a commit, so that the typed
// text cannot reach a row that no longer accepts changes.
TEST_F(PropertyItemTest, ReadOnlyEndsTheEditWithoutCommitAndHidesTheButton)
{
    auto* row = new CEditingRow("row", VT_I4, 0);
    row->SetHasButton(true);
    ASSERT_TRUE(grid->InsertPropertyItem(row));
    // The edit and the row button need a window that is shown and active, with the focus in the
    // grid.
    window.Show();
    grid->setFocus();
    ASSERT_TRUE(row->StartEdit());
    // The picture is not used: the call is there to let the events and paints run before the
    // button is checked.
    Grab(*grid);
    ASSERT_TRUE(row->editing);
    ASSERT_TRUE(row->IsButtonShown());
    row->SetReadOnly(true);
    // "drop" is logged by EndEdit(false) while an edit is open, so this list shows one edit that
    // was begun and ended without commit.
    EXPECT_EQ(row->log, (std::vector<std::string>{"begin", "drop"}));
    EXPECT_FALSE(row->IsButtonShown());
    EXPECT_FALSE(row->StartEdit());
}

TEST_F(PropertyItemTest, AChildAddedHiddenShowsNoExpandBox)
{
    auto* parent = new CPropertyCategory("Parent", 0);
    ASSERT_TRUE(grid->InsertPropertyItem(parent));
    // The last argument adds the child hidden. The parent then has a child but no visible one, and
    // it is the visible ones that decide about the expand column and whether Expand succeeds.
    ASSERT_TRUE(grid->AddChildItem(parent, new CPropertyItemBase("hidden", VT_I4, 0), false, true));
    EXPECT_TRUE(parent->HasChildren());
    EXPECT_FALSE(parent->HasVisibleChildren());
    EXPECT_EQ(grid->GetColumnWidth(0), 0);
    EXPECT_FALSE(grid->Expand(parent));
    // Three levels are refused.
    auto* child = parent->GetChild(0);
    // A refused row is not taken over by the grid, so the test keeps the ownership and frees it.
    auto grandchild = std::make_unique<CPropertyItemBase>("grandchild", VT_I4, 0);
    EXPECT_FALSE(grid->AddChildItem(child, grandchild.get()));
}

// Without a grid, the check state, value and item data work on the row alone, while expanding,
// selecting, editing and showing need the grid and return false.
TEST_F(PropertyItemTest, RowsWithoutAGridOnlyRecordTheirState)
{
    CPropertyItemBase row("row", VT_I4, 9);
    row.SetCheck(0);
    EXPECT_EQ(row.GetCheck(), 0);
    EXPECT_FALSE(row.Expand());
    EXPECT_FALSE(row.Select());
    EXPECT_FALSE(row.StartEdit());
    EXPECT_FALSE(row.Show(false));
    VARIANT v = VARIANT::I4(3);
    // There is no owner to ask or tell, so the value is simply stored and the call succeeds.
    EXPECT_TRUE(row.SetValue(v));
    EXPECT_EQ(row.GetValueText(), "3");
    EXPECT_EQ(row.GetItemData(), 9u);
}
