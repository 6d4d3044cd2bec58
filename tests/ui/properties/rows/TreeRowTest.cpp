// The tree row: unique values across the whole tree, branch values chosen
// through SetValue only, letters that search the leaves round, the drop-down
// sized by every node and the widest text, branches that open and close
// under the mouse and Enter while only leaves are chosen, the drop-down
// that opens upward at the bottom of the screen, value types that roll
// back, and a tree of ten thousand nodes.
#include "RowsTestSupport.h"

#include "ui/properties/rows/CDropDownFrame.h"
#include "ui/properties/rows/CTreeDropDown.h"
#include "ui/properties/rows/CTreePropertyItem.h"
#include "ui/properties/rows/DropDownLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace RowsTest;
using Node = CTreePropertyItem::TreeNode;

namespace {

// The drop-down is one object shared by all tests through Get(), so each test has to leave it
// closed and the desktop setting cleared for the next one.
class TreeRowTest : public ::testing::Test {
protected:
    // A fixed desktop keeps the drop-down's geometry independent of the screen the tests run on.
    TreeRowTest() { SetDropDownDesktop(QRect(0, 0, 1000, 900)); }
    ~TreeRowTest() override
    {
        // A test may end, or fail, with the drop-down still open. The destructor's body runs
        // before the members are destroyed, so the frame is hidden while the grid and its rows
        // still exist.
        if (CDropDownFrame* f = dd.Frame(false)) f->HideQuietly();
        SetDropDownDesktop(QRect());
    }
    CTreePropertyItem* Add(VARTYPE type)
    {
        auto* row = new CTreePropertyItem("tree", type, 0);
        w.grid->InsertPropertyItem(row);
        return row;
    }
    // Shows the window as well, so rows can be added before it. It may be called again later in a
    // test to bring the focus back to the grid.
    void Focus(CPropertyItemBase* row)
    {
        w.Show();
        w.grid->SelectPropertyItem(row);
        w.grid->setFocus();
        Settle();
    }
    // Three families of ten members: values family × 100 + member.
    CTreePropertyItem* Families()
    {
        CTreePropertyItem* row = Add(VT_I4);
        for (int f = 1; f <= 3; ++f) {
            // The families have 1000, 2000 and 3000, clear of the members' 100 to 109, 200 to 209
            // and 300 to 309. A clash would make AddNode return null, and a null family would put
            // its members at the top level.
            Node* family = row->AddNode("family " + std::to_string(f), VARIANT::I4(f * 1000), nullptr);
            for (int m = 0; m < 10; ++m)
                row->AddNode("member " + std::to_string(f) + "." + std::to_string(m), VARIANT::I4(f * 100 + m), family);
        }
        return row;
    }
    CTreeDropDown& dd = CTreeDropDown::Get();
    CGridWindow w;
};

}  // namespace

TEST_F(TreeRowTest, ValuesAreUniqueInTheWholeTreeAndABranchIsChosenOnlyThroughItsValue)
{
    CTreePropertyItem* row = Add(VT_I4);
    Node* a = row->AddNode("A", VARIANT::I4(1), nullptr);
    Node* b = row->AddNode("B", VARIANT(), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(row->AddNode("B too", VARIANT(), nullptr), nullptr);  // groups without values
    EXPECT_NE(row->AddNode("a1", VARIANT::I4(11), a), nullptr);
    // 11 already belongs to a node under A, so it is refused under B too: values are compared over
    // the whole tree, not among siblings.
    EXPECT_EQ(row->AddNode("again", VARIANT::I4(11), b), nullptr);
    // "x" cannot be turned into the row's I4, so no node is made.
    EXPECT_EQ(row->AddNode("text", VARIANT::Bstr("x"), b), nullptr);
    // The node's text comes from the value as given, while its value is converted to the row's
    // type: "12" becomes the number 12.
    Node* b1 = row->AddNodeValue(VARIANT::Bstr("12"), b);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->text, "12");
    EXPECT_EQ(b1->value, VARIANT::I4(12));
    // An I2 finds the I4 node, because the value is matched after conversion to the row's type. A
    // has a child, yet setting its value still chooses it.
    VARIANT branch = VARIANT::I2(1);
    EXPECT_TRUE(row->SetValue(branch));
    EXPECT_EQ(row->GetCurrentNode(), a);
    EXPECT_EQ(row->GetValueText(), "A");
    VARIANT missing = VARIANT::I4(99);
    EXPECT_FALSE(row->SetValue(missing));
    EXPECT_EQ(row->GetCurrentNode(), a);
    VARIANT empty;
    // Empty means no node at all. It does not choose one of the groups, although their values are
    // empty too.
    EXPECT_TRUE(row->SetValue(empty));
    EXPECT_EQ(row->GetCurrentNode(), nullptr);
    EXPECT_EQ(row->GetValueText(), "");
}

TEST_F(TreeRowTest, LettersSearchTheLeavesRoundAndEnterTakesTheNext)
{
    CTreePropertyItem* lone = Add(VT_I4);
    Node* only = lone->AddNode("Group", VARIANT(), nullptr);
    lone->AddNode("Alpha", VARIANT::I4(1), only);
    Focus(lone);
    Type(w.grid, "a");
    EXPECT_EQ(lone->GetCurrentNode(), nullptr);  // one leaf: nothing moves

    CTreePropertyItem* row = Add(VT_I4);
    Node* group = row->AddNode("Group", VARIANT::I4(9), nullptr);
    row->AddNode("Alpha", VARIANT::I4(1), group);
    row->AddNode("Beta", VARIANT::I4(2), nullptr);
    // Added after "Beta" but placed under the group, so in tree order the leaves are Alpha, beam,
    // Beta. The searches below follow that order and not the order of adding.
    row->AddNode("beam", VARIANT::I4(3), group);
    Focus(row);
    Type(w.grid, "z");
    EXPECT_EQ(row->GetCurrentNode(), nullptr);
    Type(w.grid, "b");
    EXPECT_EQ(row->GetValueText(), "beam");  // depth first: the group's leaves come first
    // Case does not matter, and the search starts behind the current leaf, so from "beam" it
    // reaches "Beta". The next "b" passes the end and comes round to "beam" again.
    Type(w.grid, "B");
    EXPECT_EQ(row->GetValueText(), "Beta");
    Type(w.grid, "b");
    EXPECT_EQ(row->GetValueText(), "beam");
    std::vector<std::string> seen;
    // From "beam" Enter goes to Beta, wraps to Alpha, then beam and Beta. The group is skipped
    // because it has children.
    for (int i = 0; i < 4; ++i) {
        Key(w.grid, Qt::Key_Return);
        seen.push_back(row->GetValueText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Beta", "Alpha", "beam", "Beta"}));
    // Delete sets 0, which no node has.
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(row->GetValueText(), "Beta");
}

TEST_F(TreeRowTest, TheDropDownCountsEveryNodeAndTakesTheWidestText)
{
    CTreePropertyItem* row = Families();
    // 3 families and 30 members.
    EXPECT_EQ(row->CountNodes(), 33u);
    // 0 sets no limit on the rows, so the frame must grow to all of them.
    row->SetMaxVisibleRows(0);
    Focus(row);
    Type(w.grid, " ");
    ASSERT_TRUE(row->IsDroppedDown());
    CTreePropertyTree* tree = dd.Tree();
    const int itemHeight = tree->sizeHintForRow(0);
    const QRect frame = dd.Frame(false)->geometry();
    // The height counts the members although their families are still closed, so opening a branch
    // does not call for a bigger frame.
    EXPECT_EQ(frame.height(), 33 * itemHeight + 4);
    const QFontMetrics metrics(w.grid->font());
    const int zero = metrics.horizontalAdvance("0");
    const int member = metrics.horizontalAdvance("member 3.9");
    const int family = metrics.horizontalAdvance("family 3");
    // A member sits two levels deep and a family one, so each text is measured with its own
    // indentation. The wider of the two decides, which need not be the longer text.
    const int widest = std::max(member + 2 * tree->indentation() + zero, family + tree->indentation()) + zero + 2;
    const QRect rowRect = w.grid->GetRowRect(0);
    const QRect nameCell = w.grid->GetNameCell(0);
    // The width from the end of the name cell to the end of the row, that is the value cell. The
    // frame is never narrower than this.
    const int span = rowRect.width() - (nameCell.left() + nameCell.width());
    EXPECT_EQ(frame.width(), std::max(span, widest) + 2);
    // With a limit of five rows, a scroll bar's width more.
    Key(w.grid, Qt::Key_Escape);
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(row->IsDroppedDown());
    // Set while the drop-down is closed, and applied by the next ShowDropDown.
    row->SetMaxVisibleRows(5);
    ASSERT_TRUE(row->ShowDropDown(true));
    EXPECT_EQ(dd.Frame(false)->geometry().height(), 5 * itemHeight + 4);
}

TEST_F(TreeRowTest, BranchesToggleUnderTheMouseAndOnlyLeavesAreChosen)
{
    CTreePropertyItem* row = Families();
    Focus(row);
    ASSERT_TRUE(row->ShowDropDown(true));
    CTreePropertyTree* tree = dd.Tree();
    Settle();
    QTreeWidgetItem* family = tree->topLevelItem(0);
    ASSERT_FALSE(family->isExpanded());
    const QPoint onFamily = tree->visualItemRect(family).center();
    Click(tree->viewport(), onFamily);
    // A click on a branch only opens it: the drop-down stays and the row still has no current
    // node.
    EXPECT_TRUE(family->isExpanded());
    EXPECT_TRUE(row->IsDroppedDown());
    EXPECT_EQ(row->GetCurrentNode(), nullptr);
    Settle();
    // Taken only now, because a child of a closed branch has no rectangle on screen.
    const QPoint onMember = tree->visualItemRect(family->child(2)).center();
    Mouse(tree->viewport(), QEvent::MouseMove, onMember, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(tree->currentItem(), family->child(2));
    Click(tree->viewport(), onMember);
    EXPECT_FALSE(row->IsDroppedDown());
    // Child 2 of the first family: 1 × 100 + 2 = 102.
    EXPECT_EQ(row->GetValue(), VARIANT::I4(102));
    // Again: the current node's branch is open and selected; Enter on a
    // branch toggles it, on a leaf chooses it; Escape leaves.
    row->OnButtonDown(CTreePropertyItem::kArrowButtonId);
    ASSERT_TRUE(row->IsDroppedDown());
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("member 1.2"));
    // Making an item current in code chooses nothing; the Enter that follows does the work.
    tree->setCurrentItem(tree->topLevelItem(2));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(tree->topLevelItem(2)->isExpanded());
    EXPECT_TRUE(row->IsDroppedDown());
    // The first member of the third family, 3 × 100 + 0 = 300.
    tree->setCurrentItem(tree->topLevelItem(2)->child(0));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(row->GetValue(), VARIANT::I4(300));
    row->OnButtonDown(CTreePropertyItem::kArrowButtonId);
    // The same button closes an open drop-down, and the value stays as it was.
    row->OnButtonDown(CTreePropertyItem::kArrowButtonId);
    EXPECT_FALSE(row->IsDroppedDown());
    EXPECT_EQ(row->GetValue(), VARIANT::I4(300));
}

TEST_F(TreeRowTest, ARowAtTheBottomOfTheScreenOpensUpward)
{
    CTreePropertyItem* row = Families();
    // Moves the window down to leave space above the row for the upward drop-down.
    w.window.window->move(0, 400);
    Focus(row);
    const QRect rowRect = w.grid->GetRowRect(0);
    const QPoint rowTop = w.View()->mapToGlobal(rowRect.topLeft());
    // Has to come after the window is shown, since it uses the row's place on the screen. The
    // desktop ends exactly where the row ends, so nothing fits below.
    SetDropDownDesktop(QRect(0, 0, 1000, rowTop.y() + rowRect.height()));
    ASSERT_TRUE(row->ShowDropDown(true));
    const QRect frame = dd.Frame(false)->geometry();
    // The lower end overlaps the row by one pixel. It is worked out as top plus height because
    // QRect::bottom() is one less than that.
    EXPECT_EQ(frame.top() + frame.height(), rowTop.y() + 1);
    // No limit was set, so the default of five rows holds for the 33 nodes.
    EXPECT_EQ(frame.height(), 5 * dd.Tree()->sizeHintForRow(0) + 4);
}

TEST_F(TreeRowTest, AValueTypeThatOneNodeCannotTakeLeavesEveryNodeAsItWas)
{
    CTreePropertyItem* row = Add(VT_BSTR);
    Node* group = row->AddNode("group", VARIANT(), nullptr);
    row->AddNodeValue(VARIANT::Bstr("5"), group);
    row->AddNodeValue(VARIANT::Bstr("five"), group);
    // "5" would convert to I2 but "five" does not. One failure must undo the whole change, so the
    // first node may not be left holding a number.
    EXPECT_FALSE(row->SetValueType(VT_I2));
    EXPECT_EQ(group->children[0]->value, VARIANT::Bstr("5"));
    EXPECT_EQ(group->children[1]->value, VARIANT::Bstr("five"));
    VARIANT five = VARIANT::Bstr("5");
    // The row still looks values up as strings, so its type was left alone too.
    EXPECT_TRUE(row->SetValue(five));
    EXPECT_EQ(row->GetValueText(), "5");
}

TEST_F(TreeRowTest, TenThousandNodesAreBuiltAndDroppedDownQuickly)
{
    CTreePropertyItem* row = Add(VT_I4);
    const auto start = std::chrono::steady_clock::now();
    // 100 families with 99 members each make 100 + 9900 = 10000 nodes. The member number ends at
    // 98, so f × 100 + m never repeats, and empty texts may repeat freely.
    for (int f = 0; f < 100; ++f) {
        Node* family = row->AddNode("family " + std::to_string(f), VARIANT(), nullptr);
        for (int m = 0; m < 99; ++m) ASSERT_NE(row->AddNode("", VARIANT::I4(f * 100 + m), family), nullptr);
    }
    EXPECT_EQ(row->CountNodes(), 10000u);
    // 4242 is member 42 of family 42, so the duplicate is found deep in the tree even for a new
    // top-level node.
    EXPECT_EQ(row->AddNode("dup", VARIANT::I4(4242), nullptr), nullptr);
    Focus(row);
    ASSERT_TRUE(row->ShowDropDown(true));
    EXPECT_EQ(dd.Tree()->topLevelItemCount(), 100);
    // The time covers building, showing and dropping down. The bound is wide, to catch runaway
    // cost and not small differences between machines.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

namespace {
// Counts the calls of the row's action, so a test can tell exactly how often the button or its key
// ran it.
class CButtonTree : public CTreePropertyItem {
public:
    using CTreePropertyItem::CTreePropertyItem;
    void OnTreeButton() override { ++treeButtons; }
    int treeButtons = 0;
};
}  // namespace

TEST_F(TreeRowTest, TheTreeButtonAndAltWithItsMnemonicRunTheRowsAction)
{
    auto* row = new CButtonTree("tree", VT_I4, 0);
    Node* group = row->AddNode("group", VARIANT(), nullptr);
    row->AddNode("leaf", VARIANT::I4(1), group);
    row->SetTreeButtonText("&Edit Borders...");
    // The letter behind the "&", in lower case whatever the caption has.
    EXPECT_EQ(row->GetMnemonic(), 'e');
    w.grid->InsertPropertyItem(row);
    Focus(row);
    ASSERT_TRUE(row->ShowDropDown(true));
    CTreeButton* button = dd.Button();
    ASSERT_TRUE(button && !button->isHidden());
    EXPECT_EQ(button->Caption(), QStringLiteral("&Edit Borders..."));
    const int itemHeight = dd.Tree()->sizeHintForRow(0);
    // Two rows for the group and its leaf, then the button, one row height plus 2, and the
    // remaining edges. With rows of 16 pixels that is 32 + 2 + 16 + 2 + 2 = 54.
    EXPECT_EQ(dd.Frame(false)->geometry().height(), 2 * itemHeight + 2 + itemHeight + 2 + 2);
    Mouse(button, QEvent::MouseMove, button->rect().center(), Qt::NoButton, Qt::NoButton);
    Release(button, button->rect().center());
    EXPECT_EQ(row->treeButtons, 1);
    // Running the action closes the drop-down without choosing a node, which is why the value is
    // still empty at the end.
    EXPECT_FALSE(row->IsDroppedDown());
    ASSERT_TRUE(row->ShowDropDown(true));
    // With the drop-down open the key goes to the tree; further down it goes to the grid with the
    // drop-down closed. Both must run the action once.
    QTest::keyClick(dd.Tree(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(row->treeButtons, 2);
    EXPECT_FALSE(row->IsDroppedDown());
    Focus(row);
    Key(w.grid, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(row->treeButtons, 3);
    EXPECT_TRUE(row->GetValue().IsEmpty());
}
