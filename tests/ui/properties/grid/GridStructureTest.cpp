// The grid's rows: every row index stays right through inserts, removals,
// expansion, collapse, showing and hiding; check states cascade; drawing
// locks nest; the single-expanded option; the current row after a hide;
// the width of the expand column.
#include "GridTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace GridTest;

namespace {

class GridStructureTest : public ::testing::Test {
protected:
    CTestWindow window;
    CRecordingGrid* grid = window.AddGrid(0, QRect(0, 0, 300, 200));
};

// Every row of the grid, top-level rows and their children.
std::vector<CPropertyItemBase*> AllItems(const CPropertyListCtrl& grid)
{
    std::vector<CPropertyItemBase*> all;
    for (int i = 0; i < grid.GetPropertyItemCount(); ++i) {
        CPropertyItemBase* top = grid.GetPropertyItem(i);
        all.push_back(top);
        for (std::size_t c = 0; c < top->GetChildCount(); ++c) all.push_back(top->GetChild(c));
    }
    return all;
}

// The rows the grid must show, found by walking the tree: each top-level
// row that is not hidden, followed by the children that are not hidden of
// one that is expanded.
std::vector<CPropertyItemBase*> WalkRows(const CPropertyListCtrl& grid)
{
    std::vector<CPropertyItemBase*> rows;
    for (int i = 0; i < grid.GetPropertyItemCount(); ++i) {
        CPropertyItemBase* top = grid.GetPropertyItem(i);
        if (top->IsHidden()) continue;
        rows.push_back(top);
        if (!top->IsExpanded()) continue;
        for (std::size_t c = 0; c < top->GetChildCount(); ++c)
            if (!top->GetChild(c)->IsHidden()) rows.push_back(top->GetChild(c));
    }
    return rows;
}

void ExpectRowsMatchTheWalk(const CPropertyListCtrl& grid)
{
    const std::vector<CPropertyItemBase*> expected = WalkRows(grid);
    ASSERT_EQ(grid.GetRowCount(), static_cast<int>(expected.size()));
    std::set<CPropertyItemBase*> shown(expected.begin(), expected.end());
    for (int r = 0; r < static_cast<int>(expected.size()); ++r) {
        ASSERT_EQ(grid.GetItemAtRow(r), expected[static_cast<std::size_t>(r)]) << "row " << r;
        ASSERT_EQ(expected[static_cast<std::size_t>(r)]->GetRow(), r);
    }
    for (CPropertyItemBase* item : AllItems(grid)) {
        if (!shown.count(item)) {
            ASSERT_EQ(item->GetRow(), -1) << item->GetName();
        }
        ASSERT_EQ(item->GetOwner(), &grid);
        // The expand box shows exactly when some child is not hidden.
        // (A hidden parent hides its children too, so their own flags do not show.)
        if (!item->GetParent() && !item->IsHidden()) {
            bool visible = false;
            for (std::size_t c = 0; c < item->GetChildCount(); ++c) visible |= !item->GetChild(c)->IsHidden();
            ASSERT_EQ(item->HasVisibleChildren(), visible) << item->GetName();
            ASSERT_EQ(item->HasChildren(), item->GetChildCount() > 0);
        }
    }
    if (CPropertyItemBase* current = grid.GetCurrentItem()) {
        ASSERT_EQ(grid.GetCurrentRow(), current->GetRow());
        if (current->GetRow() >= 0) {
            ASSERT_TRUE(current->IsSelected());
        }
    }
    else {
        ASSERT_EQ(grid.GetCurrentRow(), -1);
    }
    int selected = 0;
    for (CPropertyItemBase* item : expected) selected += item->IsSelected() ? 1 : 0;
    ASSERT_LE(selected, 1);
}

}  // namespace

TEST_F(GridStructureTest, ARandomThousandOperationsKeepEveryRowIndexRight)
{
    std::mt19937 random(20240607u);
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int made = 0;
    const auto name = [&made] { return "row " + std::to_string(made++); };
    for (int step = 0; step < 1000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<CPropertyItemBase*> all = AllItems(*grid);
        const int top = grid->GetPropertyItemCount();
        const auto anyItem = [&]() -> CPropertyItemBase* {
            return all.empty() ? nullptr : all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
        };
        const auto anyTop = [&]() -> CPropertyItemBase* { return top ? grid->GetPropertyItem(pick(top)) : nullptr; };
        switch (pick(12)) {
        case 0:
        case 1: {
            auto* category = new CPropertyCategory(name(), 0);
            const int children = pick(4);
            for (int c = 0; c < children; ++c) grid->AddChildItem(category, new CPropertyItemBase(name(), VT_I4, 0), false, pick(4) == 0);
            ASSERT_TRUE(grid->InsertPropertyItem(category, pick(2), pick(5) == 0, pick(3) == 0));
            break;
        }
        case 2: {
            auto* item = new CPropertyItemBase(name(), VT_BSTR, 0);
            ASSERT_TRUE(grid->InsertPropertyItemBefore(item, anyTop(), false, pick(5) == 0, false));
            break;
        }
        case 3:
        case 4:
            if (CPropertyItemBase* parent = anyTop()) {
                ASSERT_TRUE(grid->AddChildItem(parent, new CPropertyItemBase(name(), VT_I4, 0), pick(2), pick(4) == 0,
                                               pick(4) == 0));
            }
            break;
        case 5:
            if (CPropertyItemBase* item = anyItem()) {
                ASSERT_TRUE(grid->RemovePropertyItem(item, true));
            }
            break;
        case 6:
            if (CPropertyItemBase* item = anyTop()) grid->Expand(item, pick(2));
            break;
        case 7:
            if (CPropertyItemBase* item = anyTop()) grid->Collapse(item, pick(2));
            break;
        case 8:
        case 9:
            if (CPropertyItemBase* item = anyItem()) grid->ShowPropertyItem(item, item->IsHidden(), pick(2));
            break;
        case 10:
            if (grid->GetRowCount() > 0) grid->SelectRow(pick(grid->GetRowCount()), pick(2), pick(3) == 0);
            break;
        default:
            if (CPropertyItemBase* item = anyItem()) grid->ToggleExpand(item, false);
            if (pick(50) == 0) grid->ResetContent();
            break;
        }
        ExpectRowsMatchTheWalk(*grid);
        if (HasFatalFailure()) return;
    }
}

TEST_F(GridStructureTest, RemovingARowKeepsTheRestRightAndAKeptRowKeepsItsChildren)
{
    auto* a = new CPropertyCategory("a", 0);
    auto* b = new CPropertyCategory("b", 0);
    for (int i = 0; i < 3; ++i) grid->AddChildItem(a, new CPropertyItemBase("a" + std::to_string(i), VT_I4, 0));
    grid->AddChildItem(b, new CPropertyItemBase("b0", VT_I4, 0));
    grid->InsertPropertyItem(a, false, false, true);
    grid->InsertPropertyItem(b, false, false, true);
    ASSERT_EQ(grid->GetRowCount(), 6);
    grid->SelectPropertyItem(a->GetChild(1));
    // Removed without being deleted, a row keeps its children for another grid.
    ASSERT_TRUE(grid->RemovePropertyItem(a, false));
    EXPECT_EQ(grid->GetCurrentItem(), nullptr);
    EXPECT_EQ(a->GetChildCount(), 3u);
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_EQ(a->GetChild(0)->GetOwner(), nullptr);
    EXPECT_FALSE(a->GetChild(1)->IsSelected());
    ExpectRowsMatchTheWalk(*grid);
    EXPECT_EQ(b->GetRow(), 0);
    ASSERT_TRUE(grid->InsertPropertyItemBefore(a, b, false, false, true));
    EXPECT_EQ(grid->GetRowCount(), 6);
    EXPECT_EQ(b->GetRow(), 4);
    ExpectRowsMatchTheWalk(*grid);
    // A row is never taken twice, and rows of another grid are not removed.
    EXPECT_FALSE(grid->InsertPropertyItem(a));
    CTestWindow other;
    auto* second = other.AddGrid(0, QRect(0, 0, 100, 100));
    EXPECT_FALSE(second->RemovePropertyItem(a));
    auto stranger = std::make_unique<CPropertyItemBase>("stranger", VT_I4, 0);
    EXPECT_FALSE(second->AddChildItem(a, stranger.get()));
    EXPECT_EQ(stranger->GetParent(), nullptr);
}

TEST_F(GridStructureTest, SetCheckCascadesChildrenFirstAndIgnoresPartialStatesOnLeaves)
{
    auto* parent = new CPropertyCategory("parent", 0);
    parent->SetCheckBox(true);
    for (int i = 0; i < 3; ++i) grid->AddChildItem(parent, new CPropertyItemBase("c" + std::to_string(i), VT_I4, 0));
    grid->InsertPropertyItem(parent, false, false, true);
    grid->calls.clear();
    EXPECT_EQ(grid->SetCheck(parent, 0), 0);
    EXPECT_EQ(grid->Calls("OnCheckChanged"), (std::vector<std::string>{"OnCheckChanged(c0,0)", "OnCheckChanged(c1,0)",
                                                                       "OnCheckChanged(c2,0)",
                                                                       "OnCheckChanged(parent,0)"}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(parent->GetChild(i)->GetCheck(), 0);
    EXPECT_EQ(parent->GetCheck(), 0);

    // On a row without children only a change between zero and non-zero counts.
    CPropertyItemBase* leaf = parent->GetChild(0);
    grid->SetCheck(leaf, 2);
    EXPECT_EQ(leaf->GetCheck(), 2);
    grid->calls.clear();
    grid->SetCheck(leaf, 1);
    EXPECT_EQ(leaf->GetCheck(), 2);
    EXPECT_TRUE(grid->Calls("OnCheckChanged").empty());
}

TEST_F(GridStructureTest, SetRedrawNestsAndAnExtraReleaseIsIgnored)
{
    grid->SetRedraw(false);
    grid->SetRedraw(false);
    grid->SetRedraw(true);
    EXPECT_FALSE(grid->IsRedrawOn());
    EXPECT_FALSE(grid->viewport()->updatesEnabled());
    grid->SetRedraw(true);
    EXPECT_TRUE(grid->IsRedrawOn());
    EXPECT_TRUE(grid->viewport()->updatesEnabled());
    grid->SetRedraw(true);
    EXPECT_TRUE(grid->IsRedrawOn());
    EXPECT_EQ(grid->GetRedrawLockCount(), 0);
    // Operations that change several rows leave no lock behind.
    auto* category = new CPropertyCategory("c", 0);
    grid->AddChildItem(category, new CPropertyItemBase("x", VT_I4, 0));
    grid->InsertPropertyItem(category, false, false, true);
    grid->Collapse(category);
    grid->RemovePropertyItem(category);
    grid->ResetContent();
    EXPECT_EQ(grid->GetRedrawLockCount(), 0);
}

TEST_F(GridStructureTest, TheSingleExpandedOptionCollapsesTheOtherCategories)
{
    grid->ModifyListStyle(0, CPropertyListCtrl::kSingleExpanded);
    std::vector<CPropertyCategory*> categories;
    for (int i = 0; i < 3; ++i) {
        auto* c = new CPropertyCategory("c" + std::to_string(i), 0);
        grid->AddChildItem(c, new CPropertyItemBase("x" + std::to_string(i), VT_I4, 0));
        grid->InsertPropertyItem(c);
        categories.push_back(c);
    }
    ASSERT_TRUE(grid->Expand(categories[0]));
    ASSERT_TRUE(grid->Expand(categories[2]));
    EXPECT_FALSE(categories[0]->IsExpanded());
    EXPECT_TRUE(categories[2]->IsExpanded());
    EXPECT_EQ(grid->GetRowCount(), 4);
    ExpectRowsMatchTheWalk(*grid);
}

TEST_F(GridStructureTest, HidingTheCurrentRowSelectsTheRowBefore)
{
    std::vector<CPropertyItemBase*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(new CPropertyItemBase("r" + std::to_string(i), VT_I4, 0));
        grid->InsertPropertyItem(rows.back());
    }
    ASSERT_TRUE(grid->SelectPropertyItem(rows[2]));
    ASSERT_TRUE(grid->ShowPropertyItem(rows[2], false));
    EXPECT_EQ(grid->GetCurrentItem(), rows[1]);
    EXPECT_FALSE(rows[2]->IsSelected());
    // The first row has none before it: row 0 becomes current.
    ASSERT_TRUE(grid->SelectPropertyItem(rows[0]));
    ASSERT_TRUE(grid->ShowPropertyItem(rows[0], false));
    EXPECT_EQ(grid->GetCurrentRow(), 0);
    EXPECT_EQ(grid->GetCurrentItem(), rows[1]);
    EXPECT_FALSE(grid->ShowPropertyItem(rows[0], false));
    EXPECT_TRUE(grid->ShowPropertyItem(rows[0], true));
    EXPECT_EQ(rows[0]->GetRow(), 0);
    ExpectRowsMatchTheWalk(*grid);
}

TEST_F(GridStructureTest, ACollapsedCurrentChildGivesUpTheSelectionToTheNextRow)
{
    auto* category = new CPropertyCategory("c", 0);
    auto* child = new CPropertyItemBase("child", VT_I4, 0);
    grid->AddChildItem(category, child);
    auto* after = new CPropertyItemBase("after", VT_I4, 0);
    grid->InsertPropertyItem(category, false, false, true);
    grid->InsertPropertyItem(after);
    grid->SelectPropertyItem(child);
    grid->Collapse(category);
    EXPECT_EQ(grid->GetCurrentRow(), -1);
    grid->SelectPropertyItem(after);
    EXPECT_FALSE(child->IsSelected());
    grid->Expand(category);
    ExpectRowsMatchTheWalk(*grid);
}

TEST_F(GridStructureTest, TheExpandColumnWidensWithTheFirstExpandableRowAndNarrowsWhenTheLastGoes)
{
    Settle();
    const int client = grid->viewport()->width();
    auto* plain = new CPropertyItemBase("plain", VT_I4, 0);
    grid->InsertPropertyItem(plain);
    EXPECT_EQ(grid->GetColumnWidth(0), 0);
    EXPECT_EQ(grid->GetColumnWidth(1), client / 2);
    auto* first = new CPropertyCategory("first", 0);
    grid->AddChildItem(first, new CPropertyItemBase("a", VT_I4, 0));
    grid->AddChildItem(first, new CPropertyItemBase("b", VT_I4, 0));
    grid->InsertPropertyItem(first);
    EXPECT_EQ(grid->GetColumnWidth(0), CPropertyListCtrl::kExpandColumnWidth);
    EXPECT_EQ(grid->GetColumnWidth(1) + grid->GetColumnWidth(2), client - CPropertyListCtrl::kExpandColumnWidth);
    auto* second = new CPropertyCategory("second", 0);
    grid->InsertPropertyItem(second);
    grid->AddChildItem(second, new CPropertyItemBase("c", VT_I4, 0));
    grid->RemovePropertyItem(first);
    EXPECT_EQ(grid->GetColumnWidth(0), CPropertyListCtrl::kExpandColumnWidth);
    grid->RemovePropertyItem(second);
    EXPECT_EQ(grid->GetColumnWidth(0), 0);
    EXPECT_EQ(grid->GetColumnWidth(1), client / 2);
    EXPECT_EQ(grid->GetColumnWidth(2), client - client / 2);
    auto* third = new CPropertyCategory("third", 0);
    third->SetLazyChildren(true);
    grid->InsertPropertyItem(third);
    EXPECT_EQ(grid->GetColumnWidth(0), CPropertyListCtrl::kExpandColumnWidth);
    grid->ResetContent();
    EXPECT_EQ(grid->GetColumnWidth(0), 0);
    EXPECT_EQ(grid->GetRowCount(), 0);
}

namespace {

// A grid that keeps some rows itself.
class CSharingGrid : public CRecordingGrid {
public:
    bool OwnsItem(CPropertyItemBase* item) override { return item->GetItemData() != 7; }
};

}  // namespace

TEST_F(GridStructureTest, RowsTheGridDoesNotOwnSurviveRemovalAndEmptying)
{
    CTestWindow other;
    auto* sharing = other.AddGrid<CSharingGrid>(0, QRect(0, 0, 200, 200));
    CPropertyItemBase kept("kept", VT_I4, 7);
    CPropertyItemBase keptToo("kept too", VT_I4, 7);
    sharing->InsertPropertyItem(&kept);
    sharing->InsertPropertyItem(&keptToo);
    sharing->InsertPropertyItem(new CPropertyItemBase("owned", VT_I4, 0));
    ASSERT_TRUE(sharing->RemovePropertyItem(&kept, true));
    EXPECT_EQ(kept.GetOwner(), nullptr);
    sharing->ResetContent();
    EXPECT_EQ(keptToo.GetOwner(), nullptr);
    EXPECT_EQ(keptToo.GetRow(), -1);
    EXPECT_EQ(sharing->GetPropertyItemCount(), 0);
}
