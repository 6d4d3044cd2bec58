/*
 * Checks the value type that names a panel, page, popup page, button or state by a level and a set
 * of ids. The level decides which stored ids count, both for the accessors' return values and for
 * comparisons. Targets are built by the constructor, from raw fields or from a command, and the
 * tests compare all eight fields with table rows. Equality and ordering follow different rules, so
 * two targets can be equal and still be separate map keys.
 */
#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "ui/viewctl/CTargID.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The members stand in the order that SetFields expects, and the table rows fill them by position.
// Of() and Make() have to keep the same order.
struct Fields {
    std::int32_t level, panel, page, kind, item, button, state, tag;
};

Fields Of(const CTargID& t)
{
    return {t.Level(), t.PanelID(), t.PageID(), t.PageKind(), t.ItemID(), t.ButtonID(), t.StateID(), t.ExtraTag()};
}

// Every field is checked without stopping, so one run shows all differences. Failures point into
// this helper; the trace set by the calling loop tells which row they belong to.
void ExpectFields(const CTargID& t, const Fields& f)
{
    const Fields g = Of(t);
    EXPECT_EQ(g.level, f.level);
    EXPECT_EQ(g.panel, f.panel);
    EXPECT_EQ(g.page, f.page);
    EXPECT_EQ(g.kind, f.kind);
    EXPECT_EQ(g.item, f.item);
    EXPECT_EQ(g.button, f.button);
    EXPECT_EQ(g.state, f.state);
    EXPECT_EQ(g.tag, f.tag);
}

// Sets the fields directly, without the constructor's rule for choosing the level. This allows
// combinations such as a popup page target with a stored button id, {4, 5, 600, 4, 0, 1, 0, 0}.
CTargID Make(const Fields& f)
{
    CTargID t;
    const std::int32_t in[8] = {f.level, f.panel, f.page, f.kind, f.item, f.button, f.state, f.tag};
    t.SetFields(in);
    return t;
}

}  // namespace

// A button id other than 0 gives level 6 whatever the page. Otherwise page ids from 502 to 1001
// give level 4, other positive ids level 3, and 0 or a negative id level 2 with the page id
// cleared.
TEST(TargIDTest, ConstructorAppliesTheIdRule)
{
    struct Row {
        std::int32_t panel, page, button;
        Fields expected;
    };
    const std::vector<Row> rows = {
        {5, 0, 0, {2, 5, 0, 0, 0, 0, 0, 0}},        // a panel
        {5, 600, 0, {4, 5, 600, 4, 0, 0, 0, 0}},    // a popup page
        {5, 502, 0, {4, 5, 502, 4, 0, 0, 0, 0}},    // first popup page id
        {5, 1001, 0, {4, 5, 1001, 4, 0, 0, 0, 0}},  // last popup page id
        {5, 501, 0, {3, 5, 501, 3, 0, 0, 0, 0}},    // pages end below 502
        {5, 1002, 0, {3, 5, 1002, 3, 0, 0, 0, 0}},  // external buttons count as a page
        {5, 0, 7, {6, 5, 0, 3, 0, 7, 0, 0}},        // a button on page 0
        {5, 600, 7, {6, 5, 600, 4, 0, 7, 0, 0}},    // a button of a popup page
        {5, -3, 0, {2, 5, 0, 0, 0, 0, 0, 0}},       // a negative page id with no button
        {0, 0, 0, {2, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.panel << "/" << r.page << "/" << r.button);
        ExpectFields(CTargID(r.panel, r.page, r.button), r.expected);
    }
    // A target made without arguments has level 0, whereas three zero ids give level 2.
    ExpectFields(CTargID(), {0, 0, 0, 0, 0, 0, 0, 0});
}

TEST(TargIDTest, SettersAndAccessors)
{
    CTargID t(5, 10, 0);
    // The return value is the level asked for, even when it is refused: 8 comes back while the
    // level stays 3.
    EXPECT_EQ(t.SetLevel(8), 8);
    EXPECT_EQ(t.Level(), 3);
    t.SetLevel(-1);
    EXPECT_EQ(t.Level(), 3);
    t.SetLevel(7);
    EXPECT_EQ(t.Level(), 7);
    t.SetLevel(3);

    t.SetPageID(20, 2);  // an unknown kind changes nothing
    EXPECT_EQ(t.PageID(), 10);
    EXPECT_EQ(t.PageKind(), 3);
    t.SetPageID(20, 5);
    EXPECT_EQ(t.PageID(), 20);
    EXPECT_EQ(t.PageKind(), 5);
    t.SetPageID(10, 0);  // kind 0 clears both
    EXPECT_EQ(t.PageID(), 0);
    EXPECT_EQ(t.PageKind(), 0);

    // Accessors always write and say whether the level makes the value count.
    CTargID page(5, 10, 0);
    // Storing a button, state or item id does not raise the level, which still reads 3 below. That
    // is why these values are written out but do not count.
    page.SetButtonID(9);
    page.SetStateID(2);
    page.SetItemID(4);
    std::int32_t v = -1, k = -1;
    EXPECT_TRUE(page.GetLevel(&v));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(page.GetPanelID(&v));
    EXPECT_TRUE(page.GetPageAndKind(&v, &k));
    EXPECT_FALSE(page.GetItemID(&v));
    EXPECT_EQ(v, 4);
    EXPECT_FALSE(page.GetButtonID(&v));
    EXPECT_EQ(v, 9);
    EXPECT_FALSE(page.GetStateID(&v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(CTargID().GetPanelID(&v));
    // Only the level differs in the copy, and the same stored ids now count.
    CTargID state = page;
    state.SetLevel(7);
    EXPECT_TRUE(state.GetItemID(&v));
    EXPECT_TRUE(state.GetButtonID(&v));
    EXPECT_TRUE(state.GetStateID(&v));
}

// Equality is not symmetric. A button equals its page when the page stands on the right, because
// only the page's fields are compared, but the page does not equal the button. Callers must
// therefore keep the operands in the intended order.
TEST(TargIDTest, EqualityFollowsTheRightOperandsLevel)
{
    struct Row {
        const char* what;
        Fields a, b;
        bool equal;
    };
    const std::vector<Row> rows = {
        {"button vs its page on the right", {6, 5, 10, 3, 0, 7, 0, 0}, {3, 5, 10, 3, 0, 0, 0, 0}, true},
        {"page vs a button on the right", {3, 5, 10, 3, 0, 0, 0, 0}, {6, 5, 10, 3, 0, 7, 0, 0}, false},
        {"page with stored button 0 vs a button", {3, 5, 10, 3, 0, 0, 0, 0}, {6, 5, 10, 3, 0, 0, 0, 0}, true},
        {"item ids are never compared", {6, 5, 10, 3, 1, 7, 0, 0}, {6, 5, 10, 3, 2, 7, 0, 0}, true},
        {"extra tags must match", {6, 5, 10, 3, 0, 7, 0, 1}, {6, 5, 10, 3, 0, 7, 0, 2}, false},
        {"right level below 2 is never equal", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"panels differ", {2, 5, 0, 0, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0, 0, 0}, false},
        {"page kinds differ", {3, 5, 10, 3, 0, 0, 0, 0}, {3, 5, 10, 5, 0, 0, 0, 0}, false},
        {"states count from level 7", {7, 5, 10, 3, 0, 7, 1, 0}, {7, 5, 10, 3, 0, 7, 2, 0}, false},
        {"states ignored below level 7", {6, 5, 10, 3, 0, 7, 1, 0}, {6, 5, 10, 3, 0, 7, 2, 0}, true},
        {"buttons count from level 4", {4, 5, 600, 4, 0, 1, 0, 0}, {4, 5, 600, 4, 0, 2, 0, 0}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Make(r.a) == Make(r.b), r.equal);
    }
}

// The levels are compared first, so a panel target with panel id 9 sorts before a page target with
// panel id 1. Unlike equality, the order takes the item id into account and leaves out the page
// kind.
TEST(TargIDTest, OrderIsStrictAndUsesTheLeftLevel)
{
    struct Row {
        const char* what;
        Fields a, b;
        bool less;
    };
    const std::vector<Row> rows = {
        {"smaller level first", {2, 9, 0, 0, 0, 0, 0, 0}, {3, 1, 1, 3, 0, 0, 0, 0}, true},
        {"larger level not less", {3, 1, 1, 3, 0, 0, 0, 0}, {2, 9, 0, 0, 0, 0, 0, 0}, false},
        {"panel id", {3, 1, 9, 3, 0, 0, 0, 0}, {3, 2, 1, 3, 0, 0, 0, 0}, true},
        {"page id", {3, 1, 1, 3, 0, 0, 0, 0}, {3, 1, 2, 3, 0, 0, 0, 0}, true},
        {"item id decides above level 2", {6, 1, 1, 3, 1, 9, 0, 0}, {6, 1, 1, 3, 2, 1, 0, 0}, true},
        {"item id differs only", {6, 1, 1, 3, 2, 9, 0, 0}, {6, 1, 1, 3, 1, 9, 0, 0}, false},
        {"kind not compared", {3, 1, 1, 4, 0, 0, 0, 0}, {3, 1, 1, 3, 0, 0, 0, 0}, false},
        {"button id", {6, 1, 1, 3, 0, 1, 0, 0}, {6, 1, 1, 3, 0, 2, 0, 0}, true},
        {"state ignored at level 6", {6, 1, 1, 3, 0, 1, 1, 0}, {6, 1, 1, 3, 0, 1, 2, 0}, false},
        {"state at level 7", {7, 1, 1, 3, 0, 1, 1, 0}, {7, 1, 1, 3, 0, 1, 2, 0}, true},
        {"extra tag last", {6, 1, 1, 3, 0, 1, 0, 1}, {6, 1, 1, 3, 0, 1, 0, 2}, true},
        {"signed comparison", {3, 1, -5, 3, 0, 0, 0, 0}, {3, 1, 1, 3, 0, 0, 0, 0}, true},
        {"equal is not less", {6, 1, 1, 3, 0, 1, 0, 0}, {6, 1, 1, 3, 0, 1, 0, 0}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Make(r.a) < Make(r.b), r.less);
    }
    // Two button targets that differ only in the item id are two map keys.
    std::map<CTargID, int> views;
    // For operator== these two are equal, since it never compares item ids. The map uses the order
    // instead and keeps both.
    views[Make({6, 1, 1, 3, 1, 9, 0, 0})] = 1;
    views[Make({6, 1, 1, 3, 2, 9, 0, 0})] = 2;
    EXPECT_EQ(views.size(), 2u);
}

TEST(TargIDTest, SetFromCommand)
{
    struct Row {
        const char* what;
        std::int32_t action, type, panel, pageOrPopup, button, state;
        bool withItem;
        Fields expected;
    };
    // The state command stores state id 2 but stays at level 6. The extra tag is taken from the
    // item value in the rows that set a value, not in the create row. Panel id 0 clears
    // everything, the tag included.
    const std::vector<Row> rows = {
        {"state command", CA_SetValue, CT_State, 5, 10, 7, 2, true, {6, 5, 10, 3, 0, 7, 2, 1050}},
        {"button command", CA_Create, CT_Button, 5, 10, 7, 2, true, {6, 5, 10, 3, 0, 7, 0, 0}},
        {"popup page", CA_SetValue, CT_PopupPage, 5, 600, 0, 0, true, {4, 5, 600, 4, 0, 0, 0, 1050}},
        {"panel", CA_Save, CT_Panel, 5, 0, 0, 0, false, {2, 5, 0, 0, 0, 0, 0, 0}},
        {"panel id 0", CA_SetValue, CT_Button, 0, 10, 7, 2, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no page: button id not read", CA_SetValue, CT_Button, 5, 0, 7, 0, true, {2, 5, 0, 0, 0, 0, 0, 1050}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CQ8Command command(r.action, r.type, r.withItem ? VARIANT::I4(1050) : VARIANT(), VARIANT::Bstr("x"),
                           r.panel, r.pageOrPopup, r.button, r.state, 0, 0, 0, 0, 0, 0, 0, 0);
        // The target starts with ids and an item id of its own, so anything left over from before
        // the call would show up in the comparison.
        CTargID t(9, 9, 9);
        t.SetItemID(4);
        t.SetFromCommand(command);
        ExpectFields(t, r.expected);
    }
}
