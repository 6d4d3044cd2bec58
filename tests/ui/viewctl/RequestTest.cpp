// Every request code of both tables: what it does to the selection and
// which hints go out.
#include "ViewControllerFixture.h"
#include "ui/viewctl/ViewHints.h"

using namespace ViewTest;

namespace {

// The fixture's one open page holds three buttons, and a popup page with one button exists but is
// not yet shown. The tests address buttons by the literal ids 1 to 3, so they rely on each page
// numbering its new buttons from 1.
class RequestTest : public ViewControllerFixture {
protected:
    void SetUp() override
    {
        vc.SetPageViews(&views);
        panelId = CreatePanel();
        pageId = CreatePage(panelId, "Main");
        popupId = CreatePopupPage(panelId, "Menu");
        for (int i = 0; i < 3; ++i) CreateButton(panelId, pageId);
        CreateButton(panelId, popupId);
        auto open = PanelTest::MakeCommand(CT_Page, CA_Open, panelId, pageId, 0, 0, 517, VARIANT::Bstr("Main"));
        open->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(vc.ProcessCommand(open.get(), 2), S_OK);
        // The view entry can be added only now, because Page() needs the ids created above.
        // Clearing the log afterwards drops what opening the page sent out, so each test starts
        // from an empty log.
        views.views.push_back({Page(), false, false});
        ClearLog();
    }
    CTargID Page() const { return CTargID(panelId, pageId, 0); }
    CTargID Button(std::int32_t id) const { return CTargID(panelId, pageId, id); }
    CTargID Popup() const { return CTargID(panelId, popupId, 0); }
    // Names the popup page as shown on the page: the page id stays that of the showing page and
    // the item id carries the popup. Popup() instead names the popup page itself, wherever it is
    // shown.
    CTargID Holder() const
    {
        CTargID t(panelId, pageId, 0);
        t.SetLevel(CTargID::kLevelHolder);
        t.SetItemID(popupId);
        return t;
    }
    // The constructor yields a button target, so the level has to be raised for the state id to
    // count.
    CTargID State(std::int32_t button, std::int32_t state) const
    {
        CTargID t(panelId, pageId, button);
        t.SetLevel(CTargID::kLevelState);
        t.SetStateID(state);
        return t;
    }

    FakePageViews views;
    std::int32_t panelId = 0, pageId = 0, popupId = 0;
};

}  // namespace

TEST_F(RequestTest, EveryRow)
{
    // With page id 0 the constructor makes a plain panel target, so the level and the page kind
    // are forced to get a page kind that has no page id.
    CTargID noPage(1, 0, 0);
    noPage.SetLevel(3);
    noPage.SetPageID(0, 3);
    struct Row {
        const char* what;
        std::int32_t code;
        std::vector<CTargID> targets;
        std::int32_t value1, value2;
        std::vector<std::int32_t> selectedBefore;  // buttons selected first
        std::vector<std::int32_t> hints;
        HRESULT result;
    };
    // The pointer codes go only to their subscribers.
    for (std::int32_t code : {149, 156, 162}) vc.Subscribe(&observer, code);
    // All rows run against the same controller and page, one after the other. Where a selection is
    // lost, 132 and 133 come before the request's own hint, as in close page: 132, 133, 114. The
    // mouse position row packs two numbers into value1, 7 in the high 16 bits and 9 in the low
    // ones, giving 458761.
    const std::vector<Row> rows = {
        {"update panel", 105, {Page()}, 3, 4, {}, {105}, S_FALSE},
        {"update page", 106, {Page()}, 0, 0, {}, {106}, S_FALSE},
        {"close page", 114, {Page()}, 0, 0, {1}, {132, 133, 114}, S_FALSE},
        {"add selections", 127, {Button(2)}, 0, 0, {1}, {132, 133}, S_FALSE},
        {"remove selections", 128, {Button(1)}, 0, 0, {1, 2}, {132, 133}, S_FALSE},
        {"change selections", 129, {Button(3)}, 0, 0, {1}, {132, 133}, S_FALSE},
        {"change selections, empty", 129, {}, 0, 0, {1}, {}, S_FALSE},
        {"clear page selection", 131, {Page()}, 0, 0, {1, 2}, {132, 133}, S_FALSE},
        {"next edit focus", 141, {Page()}, 0, 0, {1, 2}, {133}, S_FALSE},
        {"previous edit focus at the first", 142, {Page()}, 0, 0, {1, 2}, {}, S_FALSE},
        {"set indicated", 145, {Button(2)}, 0, 0, {}, {145}, S_FALSE},
        {"set indicated, empty", 145, {}, 0, 0, {}, {}, S_FALSE},
        {"update all on", 146, {Page()}, 0, 0, {1, 2}, {133}, S_FALSE},
        {"update all off keeps the remembered focus", 147, {Page()}, 0, 0, {1, 2}, {}, S_FALSE},
        {"mouse over button", 149, {Button(1)}, 0, 0, {}, {149}, S_FALSE},
        {"mouse over button, a page", 149, {Page()}, 0, 0, {}, {}, S_FALSE},
        {"activate page", 150, {Page()}, 0, 0, {}, {132, 133, 150}, S_FALSE},
        {"mouse over page", 156, {Page()}, 0, 0, {}, {156}, S_FALSE},
        {"mouse over page, none", 156, {}, 0, 0, {}, {}, S_FALSE},
        {"mouse position", 162, {Page()}, (7 << 16) | 9, 0, {}, {162}, S_FALSE},
        {"add state selections", 164, {State(1, 2)}, 0, 0, {}, {167}, S_FALSE},
        {"remove state selections", 165, {State(1, 2)}, 0, 0, {}, {167}, S_FALSE},
        {"change state selections, empty", 166, {}, 0, 0, {}, {167}, S_FALSE},
        {"activate state selections", 168, {}, 0, 0, {}, {168}, S_FALSE},
        {"display settings", 181, {}, 0, 0, {}, {181}, S_FALSE},
        {"open or activate an open page", 185, {Page()}, 0, 0, {}, {132, 133, 150}, S_FALSE},
        {"show popups with nothing indicated", 197, {Popup()}, 0, 0, {}, {}, E_INVALIDARG},
        {"show popups, empty", 197, {}, 0, 0, {}, {}, S_FALSE},
        {"hide popups", 198, {Holder()}, 0, 0, {}, {198}, S_FALSE},
        {"select property", 200, {Button(1)}, 0, 0, {}, {200}, S_FALSE},
        {"edit property, empty", 201, {}, 65, 2, {}, {201}, S_FALSE},
        {"reset display", 204, {Button(1)}, 0, 0, {}, {204}, S_OK},
        {"previous state", 205, {Button(1)}, 0, 0, {}, {205}, S_OK},
        {"next state", 206, {Button(1)}, 0, 0, {}, {206}, S_OK},
        {"set state", 207, {Button(1)}, 3, 0, {}, {207}, S_OK},
        {"hide external buttons", 210, {Page()}, 0, 0, {}, {210}, S_FALSE},
        {"external buttons with another value", 210, {Page()}, 2, 0, {}, {210}, S_FALSE},
        {"external buttons of a popup page", 210, {Popup()}, 0, 0, {}, {}, E_INVALIDARG},
        {"collapse ports", 221, {Button(1)}, 0, 0, {}, {221}, S_FALSE},
        {"expand ports", 222, {Button(1)}, 0, 0, {}, {222}, S_FALSE},
        {"select all, not with a list", 130, {Button(1)}, 0, 0, {1}, {}, S_FALSE},
        {"select all", 130, {}, 0, 0, {1}, {132, 133}, S_FALSE},
        {"a page kind without a page id takes the second table", 129, {noPage}, 0, 0, {1}, {}, S_FALSE},
        {"unknown code", 300, {Page()}, 0, 0, {}, {}, S_FALSE},
        {"unknown code, empty", 300, {}, 0, 0, {}, {}, S_FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The row for code 146 gives every selected button the focus, so the switch is set back
        // before each row. Otherwise the later rows about the single focus would start from the
        // wrong state.
        vc.SetApplyToAll(0, false);
        vc.ProcessRequest(VC_HINT_CLEAR_PAGE_SELECTION, {Page()}, 0, 0);
        // Rows without a prior selection skip this step and keep the cleared page. The buttons are
        // selected in the listed order, so the first one starts with the edit focus: with {1, 2},
        // code 141 can move it on to 2, while code 142 finds nothing before 1 and sends no hint.
        if (!r.selectedBefore.empty()) {
            std::vector<CTargID> before;
            for (std::int32_t id : r.selectedBefore) before.push_back(Button(id));
            vc.ProcessRequest(VC_HINT_CHANGE_SELECTIONS, before, 0, 0);
        }
        ClearLog();
        EXPECT_EQ(vc.ProcessRequest(r.code, r.targets, r.value1, r.value2), r.result);
        // The whole sequence is compared, so an extra hint or a changed order fails the row as
        // well as a missing one.
        EXPECT_EQ(Codes(), r.hints);
    }
    // The calls have piled up over all rows. Each entry reads code, button id and value1, so set
    // state with value 3 on button 1 gives 207/1/3.
    EXPECT_EQ(views.displayCalls, (std::vector<std::string>{"204/1/0", "205/1/0", "206/1/0", "207/1/3"}));
    // Only the two rows on the normal page reached the views, with values 0 and 2. The popup page
    // row was refused before any view was asked.
    EXPECT_EQ(views.externalCalls, (std::vector<std::string>{std::to_string(pageId) + "=0",
                                                             std::to_string(pageId) + "=2"}));
}

// Here the two values carry the panel and page to show the popup on, so nothing has to be
// indicated first. The table's row with both values 0 and nothing indicated ends in E_INVALIDARG.
TEST_F(RequestTest, ShowingPopupsOnAGivenPage)
{
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_SHOW_POPUPS, {Popup()}, panelId, pageId), S_OK);
    // The entry gives the code, the number of targets, the target starting with its level (4 for a
    // popup page), and last the two request values.
    EXPECT_EQ(log, (std::vector<std::string>{"197 L 1: 4/" + std::to_string(panelId) + "/" +
                                             std::to_string(popupId) + "/0/0 " + std::to_string(panelId) + "," +
                                             std::to_string(pageId)}));
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    // The assertion has to stop the test on failure, because page is dereferenced right after it.
    ASSERT_EQ(vc.FindPageInfo(Page(), &panel, &page), S_OK);
    EXPECT_EQ(page->ShownPopupPages(), (std::vector<std::int32_t>{popupId}));
    EXPECT_EQ(page->Items().size(), 5u);  // three buttons, the popup page and its button
}

// A failing view decides the result of the request and keeps the hint from going out, so observers
// hear only of display changes that took place.
TEST_F(RequestTest, DisplayStatesWithoutAViewOrFailing)
{
    views.displayResult = E_FAIL;
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_DISPLAY_NEXT_STATE, {Button(1)}, 0, 0), E_FAIL);
    EXPECT_TRUE(log.empty());
    // With no view left the request ends in S_FALSE, not in an error. The call count stays at the
    // 1 left by the failing request, which shows that no view was called.
    views.views.clear();
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_DISPLAY_NEXT_STATE, {Button(1)}, 0, 0), S_FALSE);
    EXPECT_EQ(views.displayCalls.size(), 1u);
}
