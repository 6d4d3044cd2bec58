// The render-side popup page: loading from its item, its buttons' order and
// containment, the design view's button operations, and state reloads.
#include "ButtonDrawSupport.h"

#include "model/core/CQ7DataModelItem.h"
#include "platform/Trace.h"
#include "support-libs/fggraphics/CFGPopupPage.h"

#include <cstring>

using namespace ButtonDrawSupport;

namespace {

using S = CFGButtonState;

// Narrows to 16 bits, so only values from -32768 to 32767 arrive unchanged; the coordinates and
// sizes used below all fit.
VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }

// The child is created with new and handed to the parent as a raw pointer; nothing in the tests
// deletes it separately.
void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v) { parent.AddChild(new CQ7DataModelItem(id, &v)); }

// The state number is fixed at 1, which is why the tests can show or fetch state 1 of any button
// built from this item.
CQ7DataModelItem* StateItem(const std::string& fill)
{
    auto* state = new CQ7DataModelItem(0x401);
    Add(*state, kPropStateNumber, VARIANT::I4(1));
    Add(*state, kPropStateFillColor, VARIANT::Bstr(fill));
    return state;
}

// Returns an item the caller has to place or own: PopupItem puts it into a tree, while the
// AddButton test wraps it in a unique_ptr. A z of 0 writes no z-order child at all, so it stands
// for a button without a z-order and not for one with a stored 0.
CQ7DataModelItem* ButtonItem(int id, int l, int t, int w, int h, const std::string& fill, int z = 0)
{
    auto* button = new CQ7DataModelItem(0x301);
    Add(*button, 0x304, I2(0));
    Add(*button, 0x302, VARIANT::I4(id));
    Add(*button, 0x30A, I2(l));
    Add(*button, 0x30B, I2(t));
    Add(*button, 0x30C, I2(w));
    Add(*button, 0x30D, I2(h));
    if (z != 0) Add(*button, 0x30F, VARIANT::I4(z));
    button->AddChild(StateItem(fill));
    return button;
}

// A popup item: the popup page element with the given children.
std::unique_ptr<CQ7DataModelItem> PopupItem(std::vector<CQ7DataModelItem*> children)
{
    auto root = std::make_unique<CQ7DataModelItem>(0x200);
    auto* element = new CQ7DataModelItem(0x201);
    // The children keep the order of the vector. Tests rely on this, because loading depends on
    // which child comes first.
    for (CQ7DataModelItem* child : children) element->AddChild(child);
    root->AddChild(element);
    return root;
}

// Like Add, but returns the item unattached, so a test can choose its exact position in the child
// list of PopupItem.
CQ7DataModelItem* Value(std::int32_t id, VARIANT v) { return new CQ7DataModelItem(id, &v); }

class PopupPageTest : public DrawFixture {
protected:
    // The popup receives plain pointers to the fixture's panel access and border cache, so it must
    // not outlive the fixture; the tests keep it in a local variable. The constructor's 502 is
    // only a starting id, which an item with a 0x202 child replaces.
    std::unique_ptr<CFGPopupPage> MakePopup(int l, int t, int w, int h)
    {
        auto popup = std::make_unique<CFGPopupPage>(1, 1, 502, nullptr);
        popup->SetPanelAccess(m_access.get());
        popup->SetBorderCache(&m_borders);
        popup->SetProjectFolder(m_project.Path());
        popup->SetRect(CFGRect::FromSize(l, t, w, h));
        return popup;
    }
    // The view shows state 1 of every button.
    static void ShowFirstStates(CFGPopupPage& popup)
    {
        // Reaches only the buttons the popup holds at this moment, so call it after loading and
        // before Draw.
        for (CFGButton* b : popup.Buttons()) b->SetDisplayState(1);
    }
    // Lists ids in the popup's own order, front button first.
    static std::vector<std::int32_t> Ids(const CFGPopupPage& popup)
    {
        std::vector<std::int32_t> ids;
        for (CFGButton* b : popup.Buttons()) ids.push_back(b->GetButtonId());
        return ids;
    }
};

}  // namespace

// The button list runs opposite to the item: the last button in the item is first in the list and
// is painted on top. With the popup at 20, button 1 covers 30..59 on the surface, button 2 covers
// 40..69 and button 3 covers 50..79. Point 55 lies in all three and shows the blue of button 3,
// while 45 lies only in the first two and shows the green of button 2.
TEST_F(PopupPageTest, ButtonsOfTheItemDrawInItemOrder)
{
    auto popup = MakePopup(20, 20, 100, 80);
    auto item = PopupItem({Value(0x202, VARIANT::I4(503)), StateItem("#404040"),
                           ButtonItem(1, 10, 10, 30, 30, "#FF0000"), ButtonItem(2, 20, 20, 30, 30, "#00FF00"),
                           ButtonItem(3, 30, 30, 30, 30, "#0000FF")});
    ASSERT_EQ(popup->LoadFromDataModel(item.get()), S_OK);
    EXPECT_EQ(popup->GetButtonId(), 503);
    EXPECT_EQ(Ids(*popup), (std::vector<std::int32_t>{3, 2, 1}));  // the last one at the front
    EXPECT_EQ(popup->GetDefaultBorderSize(), 15);
    ShowFirstStates(*popup);
    ASSERT_EQ(popup->Draw(0), S_OK);
    struct Probe {
        int x, y;
        Rgb colour;
    };
    // The last two probes pin the outer limits: 81 is past button 3 but still on the popup's fill,
    // and 19 is one pixel before the popup, where the background must remain.
    const std::vector<Probe> probes = {
        {25, 25, {0x40, 0x40, 0x40}}, {31, 31, {255, 0, 0}},  {45, 45, {0, 255, 0}}, {55, 55, {0, 0, 255}},
        {69, 69, {0, 0, 255}},        {79, 79, {0, 0, 255}},  {81, 81, {0x40, 0x40, 0x40}}, {19, 19, kBackground},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(Pixel(p.x, p.y), p.colour);
    }
}

// Loading handles the children in item order. A 0x204 value of 3 makes the popup an application
// window, and the window type (0x223) and window id (0x224) are taken only if that has already
// happened. The three popups cover the type first, the type last, and another type.
TEST_F(PopupPageTest, ApplicationWindowsNeedThePopupTypeFirst)
{
    auto app = MakePopup(0, 0, 40, 30);
    auto item = PopupItem({Value(0x204, I2(3)), Value(0x223, I2(4)), Value(0x224, VARIANT::Bstr("Browser")),
                           Value(0x205, VARIANT::Bstr("Web")), Value(0x210, VARIANT::Bool(true)),
                           Value(0x21C, VARIANT::I4(2)), Value(0x21D, VARIANT::I4(77)), StateItem("#102030")});
    ASSERT_EQ(app->LoadFromDataModel(item.get()), S_OK);
    EXPECT_EQ(app->IsAppWindow(), 1);
    VARIANT v;
    ASSERT_EQ(app->GetAppWindowType(&v), S_OK);
    EXPECT_EQ(v.vt(), VT_I2);
    EXPECT_EQ(v.iVal(), 4);
    app->GetAppWindowID(&v);
    EXPECT_EQ(v.bstrVal(), "Browser");
    app->GetName(&v);
    EXPECT_EQ(v.bstrVal(), "Web");
    EXPECT_TRUE(app->IsModal());
    // The third label joins the values of 0x21C and 0x21D with a colon: 2 and 77 give "2:77".
    EXPECT_EQ(app->InfoLabels()[2], "2:77");
    // Opaque white whatever the item says.
    ASSERT_NE(app->GetCurrentState(), nullptr);
    EXPECT_EQ(app->GetCurrentState()->FillColor(), 0xFFFFFFFFu);
    EXPECT_EQ(app->GetName(nullptr), E_INVALIDARG);

    auto late = MakePopup(0, 0, 40, 30);
    // Same values with 0x204 last: the popup still becomes an application window, but the type
    // stays 0 and the id stays empty, because both were read too early.
    auto lateItem = PopupItem({Value(0x223, I2(4)), Value(0x224, VARIANT::Bstr("Browser")), Value(0x204, I2(3)),
                               StateItem("#102030")});
    ASSERT_EQ(late->LoadFromDataModel(lateItem.get()), S_OK);
    EXPECT_EQ(late->IsAppWindow(), 1);
    late->GetAppWindowType(&v);
    EXPECT_EQ(v.iVal(), 0);
    late->GetAppWindowID(&v);
    EXPECT_EQ(v.bstrVal(), "");

    auto plain = MakePopup(0, 0, 40, 30);
    // With 0x204 set to 1 the popup is an ordinary one and keeps the item's own fill. "#102030"
    // becomes 0xFF102030, the colour with full alpha in the top byte.
    auto plainItem = PopupItem({Value(0x204, I2(1)), Value(0x223, I2(4)), StateItem("#102030")});
    ASSERT_EQ(plain->LoadFromDataModel(plainItem.get()), S_OK);
    EXPECT_EQ(plain->IsAppWindow(), 0);
    EXPECT_EQ(plain->GetCurrentState()->FillColor(), 0xFF102030u);
}

// A new button goes before the first listed button whose z-order is not greater than its own.
// Button 15 with z 5 passes 9 (z 9) and stops at 5 (z 5), giving 9, 15, 5, 2. A button without a
// z-order skips this search and goes straight to the front, so the list is not necessarily sorted
// until SortButtons runs.
TEST_F(PopupPageTest, AddButtonPlacesByZOrder)
{
    auto popup = MakePopup(0, 0, 100, 100);
    struct Step {
        int id, z;
        std::vector<std::int32_t> expected;
    };
    const std::vector<Step> steps = {
        {2, 2, {2}},
        {5, 5, {5, 2}},
        {9, 9, {9, 5, 2}},
        {15, 5, {9, 15, 5, 2}},  // before the listed 5
        {10, 0, {10, 9, 15, 5, 2}},  // no z-order: the front
        // The listed button without a z-order counts as 0: a z-order of 1 goes before it.
        {11, 1, {11, 10, 9, 15, 5, 2}},
        {12, 1, {12, 11, 10, 9, 15, 5, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        // The unique_ptr deletes the item at the end of each step, so AddButton must not take
        // ownership of it or keep using it.
        std::unique_ptr<CQ7DataModelItem> item(ButtonItem(step.id, 0, 0, 10, 10, "#123456", step.z));
        ASSERT_EQ(popup->AddButton(item.get(), step.id, CFGButton::Selected), S_OK);
        EXPECT_EQ(Ids(*popup), step.expected);
        ASSERT_NE(popup->FindButton(step.id), nullptr);
        EXPECT_EQ(popup->FindButton(step.id)->GetSelectionFlags(), CFGButton::Selected);
        // AddButton leaves state 1 displayed by itself; no ShowFirstStates call is needed here.
        EXPECT_EQ(popup->FindButton(step.id)->DisplayedState(), 1);
    }
    popup->SortButtons();
    // Sorted by falling z-order, with the missing one counted as 0. Equal values keep their
    // earlier order, so 15 stays before 5 and 12 before 11.
    EXPECT_EQ(Ids(*popup), (std::vector<std::int32_t>{9, 15, 5, 2, 12, 11, 10}));
    EXPECT_EQ(popup->AddButton(nullptr, 20, 0), E_INVALIDARG);
    EXPECT_EQ(popup->FindButton(20), nullptr);
}

// Containment is judged on width and height separately. In the 50 x 40 popup a 51 x 41 button is
// drawn, but one extra pixel more in either direction, 52 x 40 or 50 x 42, drops the whole button
// instead of cutting it.
TEST_F(PopupPageTest, OnlyButtonsWithinOnePixelPastTheEdgeAreDrawn)
{
    struct Row {
        int width, height;
        bool drawn;
    };
    const std::vector<Row> rows = {{50, 40, true}, {51, 41, true}, {52, 40, false}, {50, 42, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height);
        // The rows share one surface, so red left by an earlier row would make a button that is
        // not drawn look drawn.
        Clear();
        auto popup = MakePopup(20, 20, 50, 40);
        auto item = PopupItem({ButtonItem(1, 0, 0, row.width, row.height, "#FF0000")});
        ASSERT_EQ(popup->LoadFromDataModel(item.get()), S_OK);
        ShowFirstStates(*popup);
        popup->Draw(0);
        const Rgb red{255, 0, 0};
        EXPECT_EQ(Pixel(25, 25) == red, row.drawn);
        if (row.drawn) {
            // The extra pixel is really painted: for 51 x 41 the last one is (70, 60), just
            // outside the popup, which ends at (69, 59).
            EXPECT_EQ(Pixel(20 + row.width - 1, 20 + row.height - 1), red);
        }
        // The rectangle is back in popup coordinates.
        EXPECT_EQ(popup->FindButton(1)->left, 0);
    }
}

// Button rectangles are stored relative to the popup and reported with its origin added: 30 + 5 =
// 35 and 40 + 6 = 46. In a CFGRect the right and bottom are the last pixels inside, so a width of
// 20 ends at 35 + 20 - 1 = 54.
TEST_F(PopupPageTest, ButtonRectanglesInPageCoordinates)
{
    auto popup = MakePopup(30, 40, 200, 100);
    auto item = PopupItem({ButtonItem(1, 5, 6, 20, 10, "#FF0000"), ButtonItem(2, 50, 60, 20, 10, "#00FF00")});
    ASSERT_EQ(popup->LoadFromDataModel(item.get()), S_OK);
    CFGRect r;
    ASSERT_EQ(popup->GetButtonRect(1, &r), S_OK);
    EXPECT_EQ(r.left, 35);
    EXPECT_EQ(r.top, 46);
    EXPECT_EQ(r.right, 54);
    EXPECT_EQ(r.bottom, 55);
    RECT plain;
    // The RECT overload reports right and bottom one past the last pixel, 55 and 56 where the
    // CFGRect has 54 and 55.
    ASSERT_EQ(popup->GetButtonRect(1, &plain), S_OK);
    EXPECT_EQ(plain.right, 55);
    EXPECT_EQ(plain.bottom, 56);
    EXPECT_EQ(popup->GetButtonRect(9, &r), E_FAIL);

    // An unknown id gives E_INVALIDARG here, but E_FAIL from GetButtonRect, so callers can't test
    // for one shared code.
    EXPECT_EQ(popup->RemoveButton(9, &r), E_INVALIDARG);
    CFGRect removed;
    // The removed button's page rectangle is still delivered, although the button can no longer be
    // found afterwards.
    ASSERT_EQ(popup->RemoveButton(2, &removed), S_OK);
    EXPECT_EQ(removed.left, 80);
    EXPECT_EQ(removed.top, 100);
    EXPECT_EQ(removed.right, 99);
    EXPECT_EQ(removed.bottom, 109);
    EXPECT_EQ(popup->FindButton(2), nullptr);
    EXPECT_EQ(Ids(*popup), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(popup->RemoveButton(2, &removed), E_INVALIDARG);

    // Button operations by id.
    std::int32_t redraw = 0, changed = 0;
    const VARIANT type = I2(1);
    EXPECT_EQ(popup->SetButtonProperty(1, 0x304, &type, &redraw), S_OK);
    EXPECT_EQ(popup->FindButton(1)->Type(), 1);
    // Each of these operations looks up the button first; with id 7 there is none, and the call
    // ends in E_INVALIDARG.
    EXPECT_EQ(popup->SetButtonProperty(7, 0x304, &type, &redraw), E_INVALIDARG);
    EXPECT_EQ(popup->SetButtonStateProperty(7, 1, kPropStateFillColor, VARIANT::Bstr("#010203"), &changed), E_INVALIDARG);
    EXPECT_EQ(popup->SetButtonStateProperty(1, 1, kPropStateFillColor, VARIANT::Bstr("#010203"), &changed), S_OK);
    CFGButtonState* first = nullptr;
    ASSERT_EQ(popup->FindButton(1)->GetState(1, &first), S_OK);
    EXPECT_EQ(first->FillColor(), 0xFF010203u);
    EXPECT_EQ(popup->SetButtonStatePropertyAt(7, 1, 0, 1, 0x501, VARIANT::Bstr("a.png"), &changed), E_INVALIDARG);
}

// SetSize hands the new size to the buttons as a limit for their bounds and leaves the popup's own
// 200 x 100 alone. The limit is used directly as the last coordinate, so a width of 60 gives right
// 60 and not 59, the same one pixel of tolerance that drawing allows.
TEST_F(PopupPageTest, SizeLimitsReachEveryButton)
{
    auto popup = MakePopup(0, 0, 200, 100);
    auto item = PopupItem({ButtonItem(1, 0, 0, 150, 90, "#FF0000")});
    ASSERT_EQ(popup->LoadFromDataModel(item.get()), S_OK);
    CFGRect bounds;
    popup->FindButton(1)->GetBoundingRect(&bounds);
    EXPECT_EQ(bounds.right, 149);
    popup->SetSize(60, 50);
    popup->FindButton(1)->GetBoundingRect(&bounds);
    EXPECT_EQ(bounds.right, 60);
    EXPECT_EQ(bounds.bottom, 50);
    EXPECT_EQ(popup->OwnWidth(), 200);
    EXPECT_EQ(popup->OwnHeight(), 100);
}

TEST_F(PopupPageTest, BadItemsLoseNothingAndDrawNothingWrong)
{
    auto popup = MakePopup(10, 10, 60, 40);
    // Duplicate ids, a button without a state, zero and negative sizes.
    auto item = PopupItem({ButtonItem(4, 0, 0, 10, 10, "#FF0000"), ButtonItem(4, 20, 0, 10, 10, "#00FF00"),
                           Value(0x301, VARIANT::I4(0)), ButtonItem(5, 0, 20, 0, 0, "#0000FF"),
                           ButtonItem(6, 30, 20, -5, -7, "#0000FF")});
    EXPECT_EQ(popup->LoadFromDataModel(item.get()), S_OK);
    // All five entries count: both buttons with id 4, the bare 0x301 without a state, and the two
    // with empty or negative sizes. The list keeps duplicates, while the lookup by id holds one
    // button per id.
    EXPECT_EQ(popup->Buttons().size(), 5u);
    EXPECT_EQ(popup->FindButton(4)->left, 20);  // the later one is indexed
    ShowFirstStates(*popup);
    EXPECT_EQ(popup->Draw(0), S_OK);
    EXPECT_EQ(Pixel(12, 12), (Rgb{255, 0, 0}));  // the earlier one still drawn
    EXPECT_EQ(popup->LoadFromDataModel(nullptr), E_INVALIDARG);
    // A root without the 0x201 element is accepted as having nothing to load; only a null item is
    // an error.
    CQ7DataModelItem empty(0x200);
    EXPECT_EQ(popup->LoadFromDataModel(&empty), S_OK);
    EXPECT_EQ(popup->AddLoadedButton(nullptr), E_FAIL);
}

// The outcome depends on whether a state is displayed. Without one there is nothing to reload and
// even a null item returns S_OK; with one, a null item is refused and the same state object stays
// in place.
TEST_F(PopupPageTest, ReloadStateKeepsTheOldStateWhenTheLoadFails)
{
    auto popup = MakePopup(0, 0, 40, 30);
    EXPECT_EQ(popup->ReloadState(nullptr), S_OK);  // no displayed state yet
    auto item = PopupItem({StateItem("#102030")});
    ASSERT_EQ(popup->LoadFromDataModel(item.get()), S_OK);
    CFGButtonState* old = popup->GetCurrentState();
    ASSERT_NE(old, nullptr);

    EXPECT_EQ(popup->ReloadState(nullptr), E_INVALIDARG);
    EXPECT_EQ(popup->GetCurrentState(), old);
    EXPECT_EQ(old->FillColor(), 0xFF102030u);

    std::unique_ptr<CQ7DataModelItem> fresh(StateItem("#405060"));
    // After this succeeds the old pointer must not be used again: the popup holds one state, the
    // new one, still displayed under number 1.
    EXPECT_EQ(popup->ReloadState(fresh.get()), S_OK);
    ASSERT_NE(popup->GetCurrentState(), nullptr);
    EXPECT_EQ(popup->GetCurrentState()->FillColor(), 0xFF405060u);
    EXPECT_EQ(popup->StateCount(), 1u);
    EXPECT_EQ(popup->DisplayedState(), 1);
}
