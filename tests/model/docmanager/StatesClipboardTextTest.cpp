/*
 * Asks a document manager for the clipboard text of chosen button states and checks what comes
 * back by parsing that text into an item tree. The fixture makes a panel through Execute, then
 * hangs a page, a popup page and a three-state button on it directly. The first test compares the
 * button type and state numbers read from the tree, the second names a button that does not exist,
 * and the third passes bad arguments and a failing transport. The transport has to be set on the
 * manager before a request, since it writes the text that the tests read back.
 */
#include "model/docmanager/CQ7DocManager.h"

#include "tests/model/command/TestUndoModel.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using RavlinTestSupport::ScopedTempFolder;

namespace {

constexpr std::int32_t kPageId = 3;
constexpr std::int32_t kPopupId = 502;
constexpr std::int32_t kButtonId = 7;

// Packs the numbers into a zero-based VT_I4 array, the element type the request accepts; a VT_I2
// array is refused further down. An empty vector gives an array of no elements, which is a valid
// request and not an error.
VARIANT Numbers(const std::vector<std::int32_t>& numbers)
{
    auto array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) array->At(i) = VARIANT::I4(numbers[i]);
    return VARIANT::Array(std::move(*array));
}

// An open panel with page 3 holding button 7 (states 1 to 3) and popup page
// 502 without buttons; the document manager formats with the test transport.
class StatesClipboardTextTest : public ::testing::Test {
protected:
    // ASSERT macros return from a void function, so they cannot be used in a constructor. Failures
    // here are recorded with EXPECT, and a missing panel or page ends the set-up early; each test
    // therefore checks the panel pointer first.
    StatesClipboardTextTest()
    {
        manager.SetTransport(&transport);
        CQ8Command create;
        create.SetType(CT_Panel);
        create.SetAction(CA_Create);
        EXPECT_EQ(manager.Execute(&create), S_OK);
        panelId = create.PanelID();
        IDocumentPanel* found = nullptr;
        EXPECT_EQ(manager.FindPanel(panelId, &found), S_OK);
        panel = dynamic_cast<CQ7Panel*>(found);
        if (!panel) return;

        auto page = std::make_unique<CQ7Page>(panel);
        page->SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
        EXPECT_EQ(panel->AddPage(&page, kPageId), S_OK);
        auto popup = std::make_unique<CQ7PopupPage>(panel);
        popup->SetName(VARIANT::Bstr("Pop"), VARIANT_FALSE);
        EXPECT_EQ(panel->AddPopupPage(&popup, kPopupId), S_OK);

        // AddPage was given the address of the owning pointer, so the page is fetched again by its
        // id instead of being used through that pointer.
        CQ7Page* onPanel = nullptr;
        EXPECT_EQ(panel->GetPage(kPageId, &onPanel), S_OK);
        if (!onPanel) return;
        auto button = std::make_unique<CQ7Button>();
        for (std::int32_t n = 1; n <= 3; ++n) button->SetStateAt(n, new CQ7State, 1);
        EXPECT_EQ(onPanel->AddButton(&button, kButtonId, CQ7Page::kAddLoad), S_OK);
    }

    // The tree of the text, or null.
    std::unique_ptr<CQ7DataModelItem> Tree(const std::string& text) { return UndoTest::TextToTree(text); }

    // The numbers of the state items under the button item, and its type.
    static void ButtonOf(const CQ7DataModelItem& root, std::int32_t* type, std::vector<std::int32_t>* numbers)
    {
        *type = -1;
        // Cleared before the first check, so that a walk that stops early leaves type -1 and no
        // numbers, not values from an earlier call.
        numbers->clear();
        ASSERT_EQ(root.PropertyId(), 0x101);
        ASSERT_EQ(root.ChildCount(), 1);
        const CQ7DataModelItem* page = root.ChildAt(0);
        ASSERT_EQ(page->PropertyId(), 0x201);
        ASSERT_EQ(page->ChildCount(), 2);
        EXPECT_EQ(page->ChildAt(0)->PropertyId(), 0x203);
        EXPECT_EQ(page->ChildAt(0)->Value().bstrVal(), "page");
        const CQ7DataModelItem* button = page->ChildAt(1);
        ASSERT_EQ(button->PropertyId(), 0x301);
        ASSERT_GE(button->ChildCount(), 1);
        ASSERT_EQ(button->ChildAt(0)->PropertyId(), 0x304);
        *type = button->ChildAt(0)->Value().iVal();
        // Starts at 1 because child 0 is the button type, already checked above.
        for (std::int32_t i = 1; i < button->ChildCount(); ++i) {
            const CQ7DataModelItem* state = button->ChildAt(i);
            ASSERT_EQ(state->PropertyId(), 0x401);
            ASSERT_GE(state->ChildCount(), 1);
            ASSERT_EQ(state->ChildAt(0)->PropertyId(), 0x404);
            std::int64_t n = 0;
            state->ChildAt(0)->Value().GetInteger(n);
            numbers->push_back(static_cast<std::int32_t>(n));
        }
    }

    // Members are built in this order: the settings store needs the folder's path and the manager
    // needs the store, so the first three must not be reordered.
    ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DocManager manager{store};
    UndoTest::CTestTransport transport;
    std::int32_t panelId = 0;
    CQ7Panel* panel = nullptr;
};

}  // namespace

TEST_F(StatesClipboardTextTest, StatesOfAButtonInArrayOrder)
{
    ASSERT_NE(panel, nullptr);
    struct Row {
        const char* what;
        std::vector<std::int32_t> numbers;
        std::int32_t type;
        std::vector<std::int32_t> written;
    };
    // The type follows the number of states written, not the number asked for. The request {1, 9,
    // 2} finds no state 9, writes 1 and 2, and so gives type 1; one state or none gives type 0.
    // The request {3, 1} shows that the order asked for is kept and not sorted.
    const std::vector<Row> rows = {
        {"one state: a button of type 0", {2}, 0, {2}},
        {"two states: type 1", {3, 1}, 1, {3, 1}},
        {"missing states are left out", {1, 9, 2}, 1, {1, 2}},
        {"none given", {}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string text;
        ASSERT_EQ(manager.GetStatesClipboardText(panelId, kPageId, kButtonId, Numbers(row.numbers), &text), S_OK);
        auto tree = Tree(text);
        ASSERT_NE(tree, nullptr);
        std::int32_t type = -1;
        std::vector<std::int32_t> written;
        ButtonOf(*tree, &type, &written);
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(written, row.written);
    }
}

TEST_F(StatesClipboardTextTest, WithoutTheButtonThePagesOwnStateStandsForEachNumber)
{
    ASSERT_NE(panel, nullptr);
    for (std::int32_t pageId : {kPageId, kPopupId}) {
        SCOPED_TRACE(pageId);
        std::string text;
        // Neither holder has a button 99, yet the call succeeds with two states, one for each
        // number asked for. Only the count is compared here, not the numbers written.
        ASSERT_EQ(manager.GetStatesClipboardText(panelId, pageId, 99, Numbers({4, 5}), &text), S_OK);
        auto tree = Tree(text);
        ASSERT_NE(tree, nullptr);
        std::int32_t type = -1;
        std::vector<std::int32_t> written;
        ButtonOf(*tree, &type, &written);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(written.size(), 2u);
    }
}

TEST_F(StatesClipboardTextTest, RefusalsLeaveTheTextEmpty)
{
    ASSERT_NE(panel, nullptr);
    VARIANT single = VARIANT::I4(1);
    // One element of VT_I2: a proper array that differs from the accepted one only in its element
    // type.
    auto shorts = SafeArrayCreateVector(VT_I2, 0, 1);
    VARIANT wrongArray = VARIANT::Array(std::move(*shorts));
    struct Row {
        const char* what;
        std::int32_t panelId;
        std::int32_t pageId;
        const VARIANT* numbers;
        HRESULT result;
    };
    const VARIANT numbers = Numbers({1});
    const std::vector<Row> rows = {
        {"a single number, not an array", panelId, kPageId, &single, E_INVALIDARG},
        {"an array of another type", panelId, kPageId, &wrongArray, E_INVALIDARG},
        {"no such panel", panelId + 1, kPageId, &numbers, E_INVALIDARG},
        {"no such page", panelId, 4, &numbers, E_INVALIDARG},
        // 501 is a page id: it is not looked for among the popup pages.
        {"page 501", panelId, 501, &numbers, E_INVALIDARG},
        {"no such popup page", panelId, 503, &numbers, E_INVALIDARG},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Filled beforehand, so that an empty text afterwards proves the call cleared it and did
        // not merely leave it alone.
        std::string text = "stale";
        EXPECT_EQ(manager.GetStatesClipboardText(row.panelId, row.pageId, kButtonId, *row.numbers, &text),
                  row.result);
        EXPECT_TRUE(text.empty());
    }
    EXPECT_EQ(manager.GetStatesClipboardText(panelId, kPageId, kButtonId, numbers, nullptr), E_INVALIDARG);

    // A failing transport is passed on, with no text.
    transport.fail = true;
    std::string text = "stale";
    // The arguments are the valid ones of the successful request, so E_FAIL can only come from the
    // transport and is told apart from the E_INVALIDARG of the rows above.
    EXPECT_EQ(manager.GetStatesClipboardText(panelId, kPageId, kButtonId, numbers, &text), E_FAIL);
    EXPECT_TRUE(text.empty());
}
