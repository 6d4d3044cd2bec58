// Show Popup Page(s), the system page template and Apply To All, offscreen
// through the real frame, view controller and document manager, and their
// command-state rules.
#include "AppTestSupport.h"
#include "app/CCommandStates.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CVCPanelInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/CViewControllerObserver.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/CViewControllerPreferences.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// The same numbers serve to run a command, to find its action in the frame and to look up its
// state in the rule table.
constexpr std::uint32_t kShowPopupPages = 32984, kSystemPageTemplate = 32989, kApplyToAll = 107;

// The prompt that chooses popup pages as scripted and keeps what it offered.
class ChoosingPrompt : public AppTest::ScriptedPrompt {
public:
    // Each call is counted and its offer kept, also when the script cancels. A cancel returns
    // false and leaves the caller's list untouched; offeredPages holds the latest offer only.
    bool AskPopupPages(const std::vector<std::pair<std::int32_t, std::string>>& pages,
                       std::vector<std::int32_t>* chosen) override
    {
        offeredPages = pages;
        ++asked;
        if (!choose) return false;
        *chosen = choice;
        return true;
    }
    std::vector<std::pair<std::int32_t, std::string>> offeredPages;
    std::vector<std::int32_t> choice;
    bool choose = true;
    int asked = 0;
};

// The show requests the frame hands on.
class ShowRecorder : public CViewControllerObserver {
public:
    // Records just the two popup hints and ignores the others, as well as calls without a target
    // list. The targets are copied, so the record does not depend on the sender's vector after the
    // call.
    void OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override
    {
        if (hint == VC_HINT_SHOW_POPUPS && targets != nullptr) shown.push_back({*targets, first, second});
        if (hint == VC_HINT_HIDE_POPUPS && targets != nullptr) hidden.push_back(*targets);
    }
    std::vector<std::vector<CTargID>> hidden;
    // One show request: its targets in the order sent, and the two numbers that came with the
    // hint.
    struct Shown {
        std::vector<CTargID> targets;
        std::int32_t panelId, pageId;
    };
    std::vector<Shown> shown;
};

// Start has to run before the helpers are used, since they work through the frame, the view
// controller and the document manager that it fills in. The three plain pointers belong to the
// program and are not freed here.
class PageChoiceCommandsTest : public ::testing::Test {
protected:
    PageChoiceCommandsTest() : store(folder.File("settings")) {}
    ~PageChoiceCommandsTest() override
    {
        if (app) app->ExitInstance();
    }
    void Start()
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        // The last id in the list is taken as that of the project just created.
        panel = vc->GetOpenPanelIDs().back();
        // Drops what start-up and the new project may have said, so that tests see only the
        // messages of their own commands.
        prompt.messages.clear();
    }
    // Needs two commands, as each carries one property and its value: the first creates the page
    // with its name, the second sets its type. In these tests type 1 is a popup page and type 3 an
    // application window.
    std::int32_t CreatePopup(const std::string& name, std::int16_t type)
    {
        CQ8Command c(CA_Create, CT_PopupPage, VARIANT::I4(517), VARIANT::Bstr(name), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        // The id of the new page is read back from the create command, so that one must have been
        // processed first.
        CQ8Command t(CA_SetValue, CT_PopupPage, VARIANT::I4(516), VARIANT::I2(type), panel, c.PopupPageID(), 0, 0, 0, 0,
                     0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&t, CViewController::kModeNormal), S_OK);
        return c.PopupPageID();
    }
    // Gives an empty string when the property cannot be read or is not a string, so a missing name
    // shows up as a failed comparison.
    std::string Name(std::int32_t page)
    {
        VARIANT v;
        if (dm->GetProperty(517, &v, panel, page, 0, 0, -1, 0) != S_OK || v.vt() != VT_BSTR) return {};
        return v.bstrVal();
    }
    bool Enabled(std::uint32_t id)
    {
        // The actions keep the state of the last update, so the states are worked out again before
        // one is read. An id without an action counts as disabled.
        frame->UpdateCommandStates();
        return frame->Command(id) != nullptr && frame->Command(id)->isEnabled();
    }

    // Declared before the store, which keeps its file in this folder.
    ScopedTempFolder folder;
    CSettingsStore store;
    ChoosingPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panel = 0;
};

TEST_F(PageChoiceCommandsTest, ChosenPopupPagesAreShownOnTheCurrentPageInTheChosenOrder)
{
    Start();
    const std::int32_t page = vc->GetIndicated(0).PageID();
    const std::int32_t menu = CreatePopup("Menu", 1), window = CreatePopup("Clock", 3);
    const std::int32_t volume = CreatePopup("Volume", 1);
    vc->SetSelectionSource(0);
    // Makes the page the indicated one in the design view, which Show Popup Page(s) needs to be
    // enabled.
    vc->SetSingleSelection(CTargID(panel, page, 0));
    EXPECT_TRUE(Enabled(kShowPopupPages));

    ShowRecorder recorder;
    vc->Attach(&recorder);
    // The reverse of the order in which the pages are offered. A request that followed the offer
    // instead of the choice would fail below.
    prompt.choice = {volume, menu};
    EXPECT_TRUE(frame->RunCommand(kShowPopupPages));
    // Application windows are not offered; the others come with their names.
    ASSERT_EQ(prompt.offeredPages.size(), 2u);
    EXPECT_EQ(prompt.offeredPages[0].first, menu);
    EXPECT_EQ(prompt.offeredPages[1].first, volume);
    for (const auto& [id, name] : prompt.offeredPages) EXPECT_EQ(name, Name(id));
    (void)window;
    // Cancel and an empty choice send nothing.
    prompt.choose = false;
    EXPECT_TRUE(frame->RunCommand(kShowPopupPages));
    prompt.choose = true;
    prompt.choice.clear();
    EXPECT_TRUE(frame->RunCommand(kShowPopupPages));
    // The recorder is a local object and the view controller outlives it, so it has to be detached
    // before the test ends.
    vc->Detach(&recorder);
    // All three runs asked, yet only the first sent a request. The other two were stopped by the
    // answer, not by a disabled command.
    EXPECT_EQ(prompt.asked, 3);

    ASSERT_EQ(recorder.shown.size(), 1u);
    const ShowRecorder::Shown& request = recorder.shown.front();
    // Both numbers are zero: panel and page ids travel in the targets themselves.
    EXPECT_EQ(request.panelId, 0);
    EXPECT_EQ(request.pageId, 0);
    ASSERT_EQ(request.targets.size(), 2u);
    EXPECT_EQ(request.targets[0].PageID(), volume);
    EXPECT_EQ(request.targets[1].PageID(), menu);
    for (const CTargID& t : request.targets) {
        EXPECT_EQ(t.Level(), 4);
        EXPECT_EQ(t.PageKind(), 4);
        EXPECT_EQ(t.PanelID(), panel);
    }
    // The page's view shows them, in that order.
    CVCPanelInfo* panelInfo = nullptr;
    CVCPageInfo* pageInfo = nullptr;
    CTargID pageTarget(panel, page, 0);
    ASSERT_EQ(vc->FindPageInfo(pageTarget, &panelInfo, &pageInfo), S_OK);
    ASSERT_NE(pageInfo, nullptr);
    // Checks the effect as well as the request: the record kept for the page lists the popups in
    // the chosen order.
    EXPECT_EQ(pageInfo->ShownPopupPages(), (std::vector<std::int32_t>{volume, menu}));
    // No message is expected; if one came, its text appears in the test output.
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
}

TEST_F(PageChoiceCommandsTest, HidingTakesPopupPagesOrApplicationWindowsByTheirType)
{
    Start();
    const std::int32_t page = vc->GetIndicated(0).PageID();
    const std::int32_t menu = CreatePopup("Menu", 1), clock = CreatePopup("Clock", 3);
    const std::int32_t volume = CreatePopup("Volume", 1);
    ShowRecorder recorder;
    vc->Attach(&recorder);
    // Both commands get the same mixed choice, and each must pick its own kind from it: the first
    // run fills hidden[0], the second hidden[1].
    for (const std::uint32_t command : {33075u, 33200u}) {
        // Chosen in the project tree while the page is edited.
        vc->SetSingleSelection(CTargID(panel, page, 0));
        vc->SetSelectionSource(1);
        // The menu page is appended twice, yet the request must name it once. The application
        // window in the middle must not end the search for further popup pages.
        for (const std::int32_t id : {menu, clock, volume, menu}) vc->AppendIndicated(CTargID(panel, id, 0));
        EXPECT_TRUE(frame->RunCommand(command));
    }
    vc->Detach(&recorder);
    ASSERT_EQ(recorder.hidden.size(), 2u);
    // In a hide request the popup is the item of the target, and the page it is shown on is the
    // page id; both are checked.
    const auto items = [](const std::vector<CTargID>& targets) {
        std::vector<std::int32_t> ids;
        for (const CTargID& t : targets) ids.push_back(t.ItemID());
        return ids;
    };
    EXPECT_EQ(items(recorder.hidden[0]), (std::vector<std::int32_t>{menu, volume}));
    EXPECT_EQ(items(recorder.hidden[1]), (std::vector<std::int32_t>{clock}));
    for (const auto& list : recorder.hidden)
        for (const CTargID& t : list) {
            EXPECT_EQ(t.Level(), 5);
            EXPECT_EQ(t.PageID(), page);
        }
}

TEST_F(PageChoiceCommandsTest, ApplyToAllTogglesTheSwitchKeepsItAndChecksTheItem)
{
    Start();
    // The loop below expects on first and then off, which holds only if the switch starts off.
    ASSERT_FALSE(vc->GetApplyToAll());
    QAction* item = frame->Command(kApplyToAll);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(Enabled(kApplyToAll));
    EXPECT_FALSE(item->isChecked());
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        EXPECT_TRUE(frame->RunCommand(kApplyToAll));
        EXPECT_EQ(vc->GetApplyToAll(), on);
        // Starts with a value that is neither 0 nor 1, so a call that reported success without
        // filling it in could not pass.
        std::uint32_t stored = 7;
        // Read after each toggle while the program still runs: the setting is written at once and
        // not on exit.
        ASSERT_EQ(store.GetDword(SettingsHive::CurrentUser, CPreferences::kKey, CViewControllerPreferences::kApplyToAll,
                                 &stored),
                  S_OK);
        EXPECT_EQ(stored, on ? 1u : 0u);
        // The check mark follows the switch only when the command states are updated.
        frame->UpdateCommandStates();
        EXPECT_EQ(item->isChecked(), on);
    }
}

TEST_F(PageChoiceCommandsTest, TheSystemPageTemplateOpensLockedAndOnlyOnce)
{
    // A copy of the shipped support files whose first panel type names
    // system pages for 800 x 480.
    namespace fs = std::filesystem;
    // Ends in a separator because the paths below are made by plain joining.
    const std::string support = folder.File("support") + "/";
    fs::copy(CQ7DMPreferences::ShippedSupportFilesFolder(), support,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const std::string ppf = support + "PPFs/PPF.xml";
    std::stringstream text;
    text << std::ifstream(ppf).rdbuf();
    std::string types = text.str();
    // Contains the line break and the eight spaces of the file's own layout. If PPF.xml is laid
    // out differently, the search fails and the test stops at the assertion.
    const std::string size = "<width>800</width>\n        <height>480</height>";
    const std::size_t at = types.find(size);
    ASSERT_NE(at, std::string::npos);
    // Goes in straight after the closing height tag. The search text is 47 characters long, so a
    // match at 100 puts the new element at 147.
    types.insert(at + size.size(), "<setupPages>setup800.ZU5</setupPages>");
    // The copy keeps symbolic links as links. Writing through one would change the file it points
    // to, so the entry is removed and a new file made.
    fs::remove(ppf);
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the program starts.
    std::ofstream(ppf) << types;
    fs::create_directories(support + "__system/pages");
    // The program-wide store, not the fixture's own: the folder of the support files is set there.
    CSettingsStore& global = CSettingsStore::Instance();
    ASSERT_EQ(global.CreateKey(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey), S_OK);
    ASSERT_EQ(global.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support), S_OK);
    // Its destructor removes the key also when an assertion leaves the test early. The store lives
    // on, and later tests would otherwise be sent to a deleted folder.
    struct Restore {
        ~Restore()
        {
            CSettingsStore::Instance().DeleteKey(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey);
        }
    } restore;

    // The system pages: a project of that type saved into the support files.
    Start();
    std::string file = support + "__system/pages/setup800.ZU5";
    ASSERT_TRUE(frame->SaveToPath(&file, panel));
    // Kept because panel is given a new id further down.
    const std::int32_t pagesProject = panel;
    ASSERT_TRUE(frame->OnFileClose());
    // The pages project must be closed, or the command below could find the template open already.
    ASSERT_FALSE(vc->IsPanelOpen(pagesProject));

    // A project of the same type asks for them.
    ASSERT_TRUE(app->OnFileNew());
    panel = vc->GetOpenPanelIDs().back();
    EXPECT_TRUE(Enabled(kSystemPageTemplate));
    ASSERT_TRUE(frame->RunCommand(kSystemPageTemplate));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    const std::vector<std::int32_t> open = vc->GetOpenPanelIDs();
    ASSERT_EQ(open.size(), 2u);
    // Picks the id that is not the project's, so the test does not depend on the order of the
    // list.
    const std::int32_t opened = open.back() == panel ? open.front() : open.back();
    VARIANT_BOOL locked = VARIANT_FALSE;
    ASSERT_EQ(dm->GetLockEdits(opened, &locked), S_OK);
    EXPECT_NE(locked, VARIANT_FALSE);
    VARIANT name;
    ASSERT_EQ(dm->GetProperty(287, &name, opened, 0, 0, 0, -1, 0), S_OK);
    // The name comes back without its folder.
    EXPECT_EQ(name.bstrVal(), "setup800.ZU5");
    // The locked template cannot be saved over or asked for again from itself.
    vc->SetSingleSelection(CTargID(opened, 0, 0));
    // The selection decides which panel the states are for. With the locked template selected both
    // commands must be off.
    EXPECT_FALSE(Enabled(57603));
    EXPECT_FALSE(Enabled(kSystemPageTemplate));

    // Asked for again from the project: the message, no second copy.
    vc->SetSingleSelection(CTargID(panel, 0, 0));
    prompt.messages.clear();
    ASSERT_TRUE(frame->RunCommand(kSystemPageTemplate));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "The System Pages Template for this panel type is already open.");
    EXPECT_EQ(prompt.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(vc->GetOpenPanelIDs().size(), 2u);
}

TEST_F(PageChoiceCommandsTest, APanelTypeWithoutSystemPagesSaysTheTaskDidNotComplete)
{
    Start();
    // The shipped panel types are used unchanged here. The command is still available and reports
    // the lack of system pages when it runs, leaving the project as the only one open.
    ASSERT_TRUE(frame->RunCommand(kSystemPageTemplate));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(vc->GetOpenPanelIDs().size(), 1u);
}

// Works on the rule function alone, with hand-made snapshots and no running program.
TEST(PageChoiceCommandStates, ShowPopupPagesNeedsAnOpenPageAndTheTemplateAnUnlockedPanel)
{
    // The fields up to nodeKind are the input, the last two the expected states of Show Popup
    // Page(s) and the system page template.
    struct Row {
        const char* what;
        std::int32_t panelId;
        bool locked, onPage, listReadable, openPages, hasView;
        std::int32_t source, nodeKind;
        bool showPopups, systemPages;
    };
    // Except for the second row, each row departs from the first in one respect or in a small
    // related group. A lock turns off the template only, and the page conditions turn off the
    // popup command only. Node kinds 5 and 6 turn it off only when the selection comes from source
    // 1: kind 5 with source 0 leaves it on.
    const std::vector<Row> rows = {
        {"a page open in a design window", 1, false, true, true, true, true, 0, 0, true, true},
        {"nothing indicated", 0, false, false, false, false, false, 0, 0, false, false},
        {"a locked panel", 1, true, true, true, true, true, 0, 0, true, false},
        {"a popup page indicated", 1, false, false, true, true, false, 0, 0, false, true},
        {"the popup-page list unreadable", 1, false, true, false, true, true, 0, 0, false, true},
        {"no open pages", 1, false, true, true, false, false, 0, 0, false, true},
        {"the page not open", 1, false, true, true, true, false, 0, 0, false, true},
        {"a tree page node", 1, false, true, true, true, true, 1, 3, true, true},
        {"tree node kind 5", 1, false, true, true, true, true, 1, 5, false, true},
        {"tree node kind 6", 1, false, true, true, true, true, 1, 6, false, true},
        {"kind 5 from the design view", 1, false, true, true, true, true, 0, 5, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CCommandSnapshot s;
        // Set for every row, so none of the disabled results comes from a missing view controller.
        s.hasViewController = true;
        s.panelId = r.panelId;
        s.panelLocked = r.locked;
        s.firstIndicatedOnPage = r.onPage;
        s.popupListReadable = r.listReadable;
        s.openPages = r.openPages;
        s.firstIndicatedPageHasView = r.hasView;
        s.selectionSource = r.source;
        s.nodeKind = r.nodeKind;
        s.applyToAll = true;
        const auto states = EvaluateCommandStates(s);
        EXPECT_EQ(states.at(kShowPopupPages).enabled, r.showPopups);
        EXPECT_EQ(states.at(kSystemPageTemplate).enabled, r.systemPages);
        // The check mark must follow the switch in every row, even in the one with no panel
        // indicated.
        EXPECT_EQ(states.at(kApplyToAll).checked, std::optional<bool>(true));
    }
}

}  // namespace
