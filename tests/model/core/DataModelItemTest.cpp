/*
 * Checks the item tree from single values up to whole trees: coercion and flag words, child
 * iteration, ownership, search, copying and very deep nesting. Trees are built from a root held by
 * the test and heap children attached through AddChild, which passes ownership to the parent; a
 * child detached without deletion belongs to the test again and goes into a unique_ptr. Each item
 * also keeps a cursor, the index of its current child or -1. GetNextChild, child removal and
 * FindItem all move that cursor, so many checks are about where it stands afterwards.
 */
#include "model/core/CQ7DataModelItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Item = CQ7DataModelItem;

// Adds a new child and answers it; the parent owns it.
Item* Add(Item& parent, std::int32_t id)
{
    // EXPECT is used because a gtest ASSERT can only stand in a function that returns void. The
    // returned pointer is valid as long as the parent keeps the child.
    auto* child = new Item(id);
    EXPECT_EQ(parent.AddChild(child), S_OK);
    return child;
}

}  // namespace

TEST(DataModelItem, ValuesAreCoercedToThePropertyType)
{
    Item left(0x30a);  // "Left", VT_I2
    VARIANT v = VARIANT::Bstr("25");
    EXPECT_EQ(left.SetValue(&v), S_OK);
    EXPECT_EQ(left.Value(), VARIANT::I2(25));
    EXPECT_EQ(v, VARIANT::I2(25));  // converted in place

    VARIANT bad = VARIANT::Bstr("abc");
    // A failed conversion changes neither side: the item keeps 25 and the caller's variant is
    // still the string.
    EXPECT_TRUE(FAILED(left.SetValue(&bad)));
    EXPECT_EQ(left.Value(), VARIANT::I2(25));
    EXPECT_EQ(bad, VARIANT::Bstr("abc"));

    // Empty and null skip the coercion and are stored as they are, so "no value" stays distinct
    // from a number 0.
    for (VARIANT empty : {VARIANT(), VARIANT::Null()}) {
        SCOPED_TRACE(empty.vt());
        Item item(0x30a);
        VARIANT given = empty;
        EXPECT_EQ(item.SetValue(&given), S_OK);
        EXPECT_EQ(item.Value(), empty);
    }

    // Starts with a string to show that GetValue replaces whatever the variant held.
    VARIANT out = VARIANT::Bstr("x");
    EXPECT_EQ(left.GetValue(&out), S_OK);
    EXPECT_EQ(out, VARIANT::I2(25));
    EXPECT_EQ(left.GetValue(nullptr), E_INVALIDARG);
    EXPECT_EQ(left.SetValue(nullptr), E_INVALIDARG);

    // The second value is kept as given.
    EXPECT_EQ(left.SetSecondValue(VARIANT::Bstr("abc")), S_OK);
    EXPECT_EQ(left.GetSecondValue(&out), S_OK);
    EXPECT_EQ(out, VARIANT::Bstr("abc"));
}

TEST(DataModelItem, UnknownAndZeroIdsAndFlagWords)
{
    Item unknown(0x7777);
    EXPECT_EQ(unknown.Flags(), 0);
    VARIANT v = VARIANT::Bstr("any");
    // S_FALSE is still a success: with no known type to convert to, the value is stored as given.
    EXPECT_EQ(unknown.SetValue(&v), S_FALSE);
    EXPECT_EQ(unknown.Value(), VARIANT::Bstr("any"));

    // Id 0 takes no value, not even an empty one, unlike an unknown id.
    Item none(0);
    VARIANT e;
    VARIANT i = VARIANT::I4(1);
    EXPECT_EQ(none.SetValue(&e), E_INVALIDARG);
    EXPECT_EQ(none.SetValue(&i), E_INVALIDARG);
    EXPECT_TRUE(none.Value().IsEmpty());

    // A value that cannot be coerced leaves a constructed item empty.
    VARIANT bad = VARIANT::Bstr("abc");
    // A constructor has no result to return, so a refused value shows only in the item being
    // empty.
    Item refused(0x30a, &bad);
    EXPECT_TRUE(refused.Value().IsEmpty());
    VARIANT good = VARIANT::Bstr("7");
    Item taken(0x30a, &good);
    EXPECT_EQ(taken.Value(), VARIANT::I2(7));

    struct Row { std::int32_t id; std::int32_t flags; };
    for (const Row& r : std::vector<Row>{{0x30a, 1}, {0x30f, 2}, {0x302, 0}, {0x7777, 0}}) {
        SCOPED_TRACE(r.id);
        // Starts at -5, a value no row expects, so a GetFlags that wrote nothing would be noticed.
        std::int32_t flags = -5;
        EXPECT_EQ(Item(r.id).GetFlags(&flags), S_OK);
        EXPECT_EQ(flags, r.flags);
    }

    Item item(0x302);
    // A known id brings its own flag word: 7 survives the change to 0x7777 but becomes 2 with
    // 0x30f. Flags meant to last must be set after the id.
    EXPECT_EQ(item.SetFlags(7), S_OK);
    EXPECT_EQ(item.SetPropertyID(0x7777), S_OK);  // unknown: flag word kept
    EXPECT_EQ(item.Flags(), 7);
    EXPECT_EQ(item.SetPropertyID(0x30f), S_OK);
    EXPECT_EQ(item.Flags(), 2);
    std::int32_t id = 0;
    EXPECT_EQ(item.GetPropertyID(&id), S_OK);
    EXPECT_EQ(id, 0x30f);
}

TEST(DataModelItem, ChildrenIterateInOrderAndRemovalKeepsTheCursor)
{
    Item root(0x201);
    // 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so the check proves that the call
    // wrote its answer.
    VARIANT_BOOL has = 1;
    EXPECT_EQ(root.HasChildren(&has), S_OK);
    EXPECT_EQ(has, VARIANT_FALSE);
    Item* a = Add(root, 0x301);
    Item* b = Add(root, 0x302);
    Item* c = Add(root, 0x303);
    EXPECT_EQ(root.HasChildren(&has), S_OK);
    EXPECT_EQ(has, VARIANT_TRUE);
    Item* parent = nullptr;
    EXPECT_EQ(b->GetParent(&parent), S_OK);
    EXPECT_EQ(parent, &root);

    root.ResetChildIterator();
    EXPECT_EQ(root.GetNextChild(), a);
    EXPECT_EQ(root.GetNextChild(), b);
    EXPECT_EQ(root.GetNextChild(), c);
    EXPECT_EQ(root.GetNextChild(), nullptr);
    EXPECT_EQ(root.GetNextChild(), nullptr);
    // Running past the end leaves the cursor on the last child, index 2, and further calls go on
    // answering null.
    EXPECT_EQ(root.Cursor(), 2);

    // Removing the child at the cursor: the next call gives the one after it.
    root.ResetChildIterator();
    root.GetNextChild();
    EXPECT_EQ(root.GetNextChild(), b);
    // b sits at index 1, where the cursor is. Removal steps the cursor back to 0 and c moves up to
    // index 1, so the next call gives c and skips nothing.
    EXPECT_EQ(root.RemoveChild(b, true), S_OK);
    EXPECT_EQ(root.Cursor(), 0);
    EXPECT_EQ(root.GetNextChild(), c);

    // Removing a child after the cursor leaves it; detaching hands it back.
    root.ResetChildIterator();
    root.GetNextChild();
    EXPECT_EQ(root.RemoveChild(c, false), S_OK);
    // Removed without deletion, c belongs to the test now and is freed here.
    std::unique_ptr<Item> detached(c);
    EXPECT_EQ(root.Cursor(), 0);
    EXPECT_EQ(c->Parent(), nullptr);
    std::int32_t count = -1;
    EXPECT_EQ(root.GetChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);

    // c is still alive but no longer a child. The delete flag must have no effect then, or the
    // unique_ptr above would free it a second time.
    EXPECT_EQ(root.RemoveChild(c, true), S_FALSE);
    EXPECT_EQ(root.RemoveChild(nullptr, true), E_INVALIDARG);
    EXPECT_EQ(root.AddChild(nullptr), E_INVALIDARG);

    EXPECT_EQ(root.RemoveChild(a, true), S_OK);
    EXPECT_EQ(root.Cursor(), -1);
    EXPECT_EQ(root.HasChildren(&has), S_OK);
    EXPECT_EQ(has, VARIANT_FALSE);

    // Remove-all without deleting detaches every child.
    Item* d = Add(root, 0x304);
    Item* e = Add(root, 0x305);
    // Puts the cursor on index 0 first, so that the -1 expected below shows a real reset.
    root.GetNextChild();
    root.RemoveAllChildren(false);
    std::unique_ptr<Item> ownD(d), ownE(e);
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_EQ(root.Cursor(), -1);
    EXPECT_EQ(d->Parent(), nullptr);
    EXPECT_EQ(e->Parent(), nullptr);
}

TEST(DataModelItem, AnItemHasOneOwnerAndTreesStayAcyclic)
{
    Item root(0x201);
    Item* child = Add(root, 0x301);
    Item* grandchild = Add(*child, 0x401);
    Item other(0x202);

    EXPECT_EQ(root.AddChild(child), E_INVALIDARG);   // already its child
    EXPECT_EQ(other.AddChild(child), E_INVALIDARG);  // belongs to another item
    // The root has no parent, so the single-owner rule alone would let this through; it is refused
    // because it would close a loop. Adding an item to itself is the shortest such loop.
    EXPECT_EQ(grandchild->AddChild(&root), E_INVALIDARG);
    Item loose(0x203);
    EXPECT_EQ(loose.AddChild(&loose), E_INVALIDARG);
    EXPECT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(other.ChildCount(), 0);
    EXPECT_EQ(child->Parent(), &root);

    // Detached, it can be given to another item.
    EXPECT_EQ(root.RemoveChild(child, false), S_OK);
    EXPECT_EQ(other.AddChild(child), S_OK);
    EXPECT_EQ(child->Parent(), &other);
}

namespace {

// root 0x101
//   a 0x201: a1 0x301, a2 0x302
//   b 0x202: b1 0x301, b2 0x401
//   c 0x203
struct SearchTree {
    // Id 0x301 occurs below both a and b, so a search for it shows which branch is visited first.
    // The pointers lead into this tree, which the root owns.
    SearchTree()
    {
        a = Add(root, 0x201);
        a1 = Add(*a, 0x301);
        a2 = Add(*a, 0x302);
        b = Add(root, 0x202);
        b1 = Add(*b, 0x301);
        b2 = Add(*b, 0x401);
        c = Add(root, 0x203);
    }
    std::vector<std::int32_t> Cursors() const
    {
        // The order must match the cursor lists in the rows of the test below.
        return {root.Cursor(), a->Cursor(), a1->Cursor(), a2->Cursor(), b->Cursor(), b1->Cursor(), b2->Cursor(),
                c->Cursor()};
    }
    Item root{0x101};
    Item *a, *a1, *a2, *b, *b1, *b2, *c;
};

}  // namespace

TEST(DataModelItem, FindIsPreOrderAndLeavesTheCursorsWhereTheSearchStopped)
{
    struct Row {
        const char* what;
        std::int32_t id;
        HRESULT hr;
        // A pointer to member lets a row name a node before its tree exists. The root is not a
        // pointer member, so null stands for it in a successful row.
        Item* SearchTree::*found;
        std::vector<std::int32_t> cursors;  // root, a, a1, a2, b, b1, b2, c
    };
    // Every item with children starts with its cursor on the first child, so
    // the rows show which cursors the search moved; a leaf's cursor is -1.
    const std::vector<Row> rows = {
        {"root itself", 0x101, S_OK, nullptr, {0, 0, -1, -1, 0, -1, -1, -1}},
        {"first of two", 0x301, S_OK, &SearchTree::a1, {1, 1, -1, -1, 0, -1, -1, -1}},
        {"second branch", 0x401, S_OK, &SearchTree::b2, {2, 1, -1, -1, 1, -1, -1, -1}},
        {"last child", 0x203, S_OK, &SearchTree::c, {2, 1, -1, -1, 1, -1, -1, -1}},
        {"absent", 0x999, S_FALSE, nullptr, {2, 1, -1, -1, 1, -1, -1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A search moves cursors, so each row needs an unused tree. The expected values stand one
        // past the child last entered, capped at the last index: finding 0x401 passes a and b,
        // which puts the root at 2, while a and b stop at 1. A search inside a GetNextChild loop
        // over the same items would therefore disturb the loop.
        SearchTree t;
        for (Item* i : {&t.root, t.a, t.b}) i->GetNextChild();

        // A marker that is only compared and never followed; it shows that an unsuccessful search
        // leaves the output untouched.
        Item* found = reinterpret_cast<Item*>(0x1);
        EXPECT_EQ(Item::FindItem(&t.root, r.id, &found), r.hr);
        if (r.hr == S_OK) EXPECT_EQ(found, r.found ? t.*(r.found) : &t.root);
        else EXPECT_EQ(found, reinterpret_cast<Item*>(0x1));
        EXPECT_EQ(t.Cursors(), r.cursors);
    }

    SearchTree t;
    Item* found = nullptr;
    EXPECT_EQ(Item::FindItem(nullptr, 0x101, &found), E_INVALIDARG);
    EXPECT_EQ(Item::FindItem(&t.root, 0x101, nullptr), E_INVALIDARG);
    // A subtree search stays inside the subtree.
    EXPECT_EQ(Item::FindItem(t.b, 0x302, &found), S_FALSE);
    // Started at b, the search gives b1, although a1 has the same id and comes earlier in the
    // whole tree.
    EXPECT_EQ(Item::FindItem(t.b, 0x301, &found), S_OK);
    EXPECT_EQ(found, t.b1);
}

TEST(DataModelItem, DeepCopyIsIndependentAndStartsFresh)
{
    // Gives the copied item a parent, so that the null parent of the copy means something. The
    // cursors are advanced further down for the same reason.
    Item holder(0x101);
    Item* root = Add(holder, 0x201);
    VARIANT name = VARIANT::Bstr("Main");
    Item* n = new Item(0x205, &name);
    ASSERT_EQ(root->AddChild(n), S_OK);
    Item* button = Add(*root, 0x301);
    button->SetFlags(9);
    button->SetSecondValue(VARIANT::I4(42));
    VARIANT left = VARIANT::I2(10);
    Item* l = new Item(0x30a, &left);
    ASSERT_EQ(button->AddChild(l), S_OK);
    Item* state = Add(*button, 0x401);
    Add(*state, 0x41c);
    root->GetNextChild();
    button->GetNextChild();

    Item copy(*root);
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(copy.Cursor(), -1);

    // Walk both trees side by side.
    struct Pair { const Item* source; const Item* copy; const Item* copyParent; };
    // An explicit stack of node pairs; each entry also holds the parent that the copied node must
    // point to.
    std::vector<Pair> pending = {{root, &copy, nullptr}};
    int items = 0;
    while (!pending.empty()) {
        Pair p = pending.back();
        pending.pop_back();
        ++items;
        SCOPED_TRACE(p.source->PropertyId());
        EXPECT_NE(p.source, p.copy);
        EXPECT_EQ(p.copy->PropertyId(), p.source->PropertyId());
        EXPECT_EQ(p.copy->Value(), p.source->Value());
        EXPECT_EQ(p.copy->SecondValue(), p.source->SecondValue());
        EXPECT_EQ(p.copy->Flags(), p.source->Flags());
        EXPECT_EQ(p.copy->Cursor(), -1);
        EXPECT_EQ(p.copy->Parent(), p.copyParent);
        VARIANT_BOOL a = 0, b = 0;
        p.source->HasChildren(&a);
        p.copy->HasChildren(&b);
        EXPECT_EQ(a, b);
        // Must be an ASSERT: the loop below uses the source's count to index the copy.
        ASSERT_EQ(p.copy->ChildCount(), p.source->ChildCount());
        for (std::int32_t k = 0; k < p.source->ChildCount(); ++k)
            pending.push_back({p.source->ChildAt(k), p.copy->ChildAt(k), p.copy});
    }
    // The root, the name, the button, its left value, the state and the state's child make six, so
    // the walk skipped nothing.
    EXPECT_EQ(items, 6);
    EXPECT_EQ(copy.ChildAt(1)->Flags(), 9);
    EXPECT_EQ(copy.ChildAt(1)->SecondValue(), VARIANT::I4(42));

    // Changing the copy leaves the original alone.
    VARIANT other = VARIANT::Bstr("Other");
    EXPECT_EQ(copy.ChildAt(0)->SetValue(&other), S_OK);
    EXPECT_EQ(n->Value(), VARIANT::Bstr("Main"));
    // Deletes the copy's children. The source still has its two, so no node is shared between the
    // trees.
    copy.RemoveAllChildren(true);
    EXPECT_EQ(root->ChildCount(), 2);
}

TEST(DataModelItem, VeryDeepTreesCopySearchAndFreeWithoutRecursion)
{
    // Deep enough that a call per level could exhaust the stack. Freeing both trees at the end of
    // the test is part of the check.
    constexpr int kDepth = 100000;
    auto root = std::make_unique<Item>(0x101);
    Item* tip = root.get();
    for (int i = 0; i < kDepth; ++i) {
        auto* next = new Item(0x201);
        ASSERT_EQ(tip->AddChild(next), S_OK);
        tip = next;
    }
    Add(*tip, 0x301);

    Item* found = nullptr;
    EXPECT_EQ(Item::FindItem(root.get(), 0x301, &found), S_OK);
    EXPECT_EQ(found->Parent(), tip);
    // An absent id forces the search through the whole chain.
    EXPECT_EQ(Item::FindItem(root.get(), 0x999, &found), S_FALSE);

    Item copy(*root);
    const Item* walk = &copy;
    int depth = 0;
    while (walk->ChildCount() == 1) {
        walk = walk->ChildAt(0);
        ++depth;
    }
    // kDepth links lead to the tip and one more to the 0x301 leaf, 100001 in all; the walk stops
    // there because a leaf has no children.
    EXPECT_EQ(depth, kDepth + 1);
    EXPECT_EQ(walk->PropertyId(), 0x301);
}
