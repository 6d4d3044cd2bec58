// The opening and closing of projects through the view controller, with a
// scripted prompt: protection, migration, missing resources, the system
// page template, and the project folder set after an open.
#include "ViewControllerFixture.h"
#include "platform/Trace.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>

using namespace ViewTest;

namespace {

// One constant is the password stored with the project, the right answer typed into the dialog and
// the text searched for in logs and traces, so the three uses cannot drift apart.
constexpr const char* kPassword = "Pass-Word";

// Hints may arrive in any position here; tests that care about order index or compare the vector
// from Codes() instead.
bool Has(const std::vector<std::int32_t>& codes, std::int32_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

class OpeningFlowTest : public ViewControllerFixture {
protected:
    // Files the protection record under the project's path, where the view controller looks it up
    // while finishing an open. An ASSERT in a void helper leaves the helper and not the calling
    // test, so a failed store marks the test as failed but lets it run on.
    void Protect(const std::string& path, std::int32_t level)
    {
        CQ7ProjectFileInfo record;
        record.number1 = level;
        record.text1 = "Job.ZU5";
        record.text2 = "Job";
        record.text3 = kPassword;
        ASSERT_EQ(manager.StoreProjectFileInfo(path, record), S_OK);
    }
    // The variable starts as VARIANT_FALSE and the result code is not looked at, so a call that
    // leaves it untouched reads as not locked.
    bool Locked(std::int32_t panelId)
    {
        VARIANT_BOOL locked = VARIANT_FALSE;
        manager.GetLockEdits(panelId, &locked);
        return locked == VARIANT_TRUE;
    }
    // True needs both the type VT_BOOL and a true value. A variant that is still empty after the
    // read therefore counts as not dirty.
    bool Dirty(std::int32_t panelId)
    {
        VARIANT v;
        manager.GetProperty(259, &v, panelId, 0, 0, 0, -1, 0);
        return v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE;
    }
    std::string Text(std::int32_t property, std::int32_t panelId)
    {
        VARIANT v;
        manager.GetProperty(property, &v, panelId, 0, 0, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // Nothing the observers saw and no trace carries the password.
    void ExpectPasswordKept()
    {
        // EXPECT rather than ASSERT lets the loop go on, so one run names each entry that holds
        // the password.
        for (const std::string& line : log) EXPECT_EQ(line.find(kPassword), std::string::npos);
        EXPECT_EQ(std::string(LastTraceText()).find(kPassword), std::string::npos);
        for (const auto& q : prompt.questions) {
            EXPECT_EQ(q.jobName.find(kPassword), std::string::npos);
            EXPECT_EQ(q.fileName.find(kPassword), std::string::npos);
        }
    }
};

}  // namespace

TEST_F(OpeningFlowTest, PlainOpenAnnouncesThePanelAndRecordsItsFolderWithoutAnUndoStep)
{
    const std::string path = ProjectFile("Plain.ZU5");
    std::int32_t panelId = 0;
    ASSERT_EQ(Open(path, &panelId), S_OK);
    ASSERT_GT(panelId, 0);
    EXPECT_TRUE(vc.IsPanelOpen(panelId));
    const std::vector<std::int32_t> codes = Codes();
    // Guards the two index accesses below. Later hints are allowed, but the panel must be
    // announced before it is activated.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], VC_HINT_OPEN_PANEL);
    EXPECT_EQ(codes[1], VC_HINT_ACTIVATE_PANEL);
    // The folder keeps its trailing slash: for "/tmp/x/Plain.ZU5" the last slash is at index 6,
    // and the first seven characters give "/tmp/x/".
    EXPECT_EQ(Text(288, panelId), path.substr(0, path.find_last_of('/') + 1));
    // Recording the folder changes the project after it was opened. The empty undo list and the
    // clean state below show that this does not count as an edit by the user.
    EXPECT_TRUE(manager.IsUndoEmpty(panelId));
    EXPECT_FALSE(Dirty(panelId));
    EXPECT_TRUE(prompt.questions.empty());
    ASSERT_EQ(vc.GetSelection().size(), 1u);
    EXPECT_EQ(vc.GetSelection()[0].Level(), 2);
    EXPECT_EQ(vc.GetSelection()[0].PanelID(), panelId);

    // Opening it again finds its record and only selects the panel.
    ClearLog();
    // A fresh variable, so the equality below proves that the second open reported the id itself.
    std::int32_t again = 0;
    ASSERT_EQ(Open(path, &again), S_OK);
    EXPECT_EQ(again, panelId);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(OpeningFlowTest, ProtectedProjectAnswers)
{
    struct Row {
        const char* what;
        int answer;
        std::string typed;
        bool opened, locked;
    };
    const std::vector<Row> rows = {
        {"OK with the password", IUiPrompt::kOpenFull, kPassword, true, false},
        {"OK with a wrong password", IUiPrompt::kOpenFull, "guess", false, false},
        {"OK from a dialog that never checked", IUiPrompt::kOpenFull, "unchecked", false, false},
        {"Read-Only", IUiPrompt::kOpenReadOnly, "", true, true},
        {"Cancel", IUiPrompt::kCancel, "", false, false},
    };
    int n = 0;
    // The counter gives each row a path of its own. A path that is already open would only select
    // its panel and ask nothing.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string path = ProjectFile("Protected" + std::to_string(++n) + ".ZU5");
        // The record has to be stored before Open, which consumes it; the S_FALSE at the end of
        // the loop body checks that it is gone.
        Protect(path, 1);
        // An older project: the lock skips the migration.
        storage.formatVersion = CQ7Panel::kCurrentFormatVersion - 1;
        prompt.protectedAnswer = r.answer;
        prompt.typedPassword = r.typed;
        // The typed text doubles as a switch: the row with "unchecked" makes the scripted dialog
        // accept without verifying. The open must still be refused, so an OK from the dialog is
        // not enough by itself.
        prompt.skipVerify = r.typed == "unchecked";
        prompt.questions.clear();
        prompt.messages.clear();
        ClearLog();
        std::int32_t panelId = 0;
        // Open answers S_OK even when the user cancels or the password is wrong. The outcome shows
        // in the hints and in IsPanelOpen, not in the result code.
        ASSERT_EQ(Open(path, &panelId), S_OK);
        ASSERT_EQ(prompt.questions.size(), 1u);
        EXPECT_EQ(prompt.questions[0].protectionLevel, 1);
        EXPECT_EQ(prompt.questions[0].jobName, "Job");
        EXPECT_EQ(prompt.questions[0].fileName, "Job.ZU5");
        ExpectPasswordKept();
        const std::vector<std::int32_t> codes = Codes();
        EXPECT_EQ(Has(codes, VC_HINT_OPEN_PANEL), r.opened);
        EXPECT_EQ(Has(codes, VC_HINT_ACTIVATE_PANEL), r.opened);
        // A refused project was already read when the question was asked, so it is announced as
        // closed, without having been announced as open.
        EXPECT_EQ(Has(codes, VC_HINT_CLOSE_PANEL), !r.opened);
        EXPECT_EQ(vc.IsPanelOpen(panelId), r.opened);
        if (r.opened) {
            EXPECT_EQ(Locked(panelId), r.locked);
            EXPECT_TRUE(manager.IsUndoEmpty(panelId));
            // Locked: no migration prompt even for an older project.
            EXPECT_EQ(prompt.messages.empty(), r.locked);
        }
        // The record was used up by the open.
        CQ7ProjectFileInfo left;
        EXPECT_EQ(manager.FetchProjectFileInfo(path, &left, VARIANT_FALSE), S_FALSE);
    }
}

TEST_F(OpeningFlowTest, MigrationPrompt)
{
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        storage.formatVersion = CQ7Panel::kCurrentFormatVersion - 1;
        prompt.messages.clear();
        prompt.messageAnswers = {answer};
        prompt.progressRuns = 0;
        host.titleUpdates = 0;
        ClearLog();
        std::int32_t panelId = 0;
        // The second round needs another file name because the first project is still open; the
        // same path would merely select its panel and show no prompt.
        ASSERT_EQ(Open(ProjectFile(answer == IDOK ? "Old.ZU5" : "Old2.ZU5"), &panelId), S_OK);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].caption, "Panel Project Migration");
        EXPECT_EQ(prompt.messages[0].style, MB_OKCANCEL | MB_ICONWARNING);
        EXPECT_EQ(prompt.messages[0].text,
                  "This project was last modified with an older version of Ravlin5 and must be migrated to the "
                  "current version.\n\nAfter migration, the project cannot be opened by prior versions of "
                  "Ravlin5.\n\nContinue with migration process?  (Choosing Cancel will abort the open operation.)");
        const bool opened = answer == IDOK;
        EXPECT_EQ(Has(Codes(), VC_HINT_OPEN_PANEL), opened);
        EXPECT_EQ(Has(Codes(), VC_HINT_CLOSE_PANEL), !opened);
        // Cancel ends the opening before any migration work, so neither the progress run nor the
        // title update may happen in that round.
        EXPECT_EQ(prompt.progressRuns, opened ? 1 : 0);
        EXPECT_EQ(host.titleUpdates, opened ? 1 : 0);
        EXPECT_EQ(prompt.progressShown, 0);
        // The status window's target is taken off the manager's list again.
        EXPECT_EQ(manager.RemoveProgressTarget(&prompt.progressTarget), S_FALSE);
        if (opened) {
            IDocumentPanel* document = nullptr;
            ASSERT_EQ(manager.FindPanel(panelId, &document), S_OK);
            // FindPanel hands out the interface, while the format version is read from the
            // concrete class. The project was read one version behind and must now carry the
            // current number.
            EXPECT_EQ(dynamic_cast<CQ7Panel*>(document)->FormatVersion(), CQ7Panel::kCurrentFormatVersion);
        } else {
            IDocumentPanel* document = nullptr;
            // Cancel must also take the panel out of the manager, not just leave it without a
            // view.
            EXPECT_NE(manager.FindPanel(panelId, &document), S_OK);
        }
    }
}

TEST_F(OpeningFlowTest, MissingResources)
{
    // The storage double's panel lists no missing names, so each clean-up
    // finds nothing and answers 1, which the flow reports and which cancels
    // the opening. The second clean-up still runs after a failed first one.
    const std::string failure = "An error occurred when removing resource references from project:\n\n"
                                "Task did not complete as requested.";
    struct Row {
        // The two flags after the button code choose the clean-ups. Both set gives two runs, the
        // second alone gives one, and with IDCANCEL the flags are ignored and nothing runs.
        CMissingResourcesAnswer answer;
        bool opened;
        int cleanups;
    };
    const std::vector<Row> rows = {
        {{IDOK, false, false}, true, 0},
        {{IDOK, true, true}, false, 2},
        {{IDOK, false, true}, false, 1},
        {{IDCANCEL, true, true}, false, 0},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(n);
        // This read result makes the opening ask about missing resources, which missingAsked
        // confirms below with the id of the panel.
        storage.readResult = 0x104;
        prompt.missingAnswer = r.answer;
        prompt.missingAsked.clear();
        prompt.progressRuns = 0;
        prompt.messages.clear();
        ClearLog();
        std::int32_t panelId = 0;
        ASSERT_EQ(Open(ProjectFile("Missing" + std::to_string(++n) + ".ZU5"), &panelId), S_OK);
        EXPECT_EQ(prompt.missingAsked, (std::vector<std::int32_t>{panelId}));
        EXPECT_EQ(prompt.progressRuns, r.cleanups);
        // Each clean-up that ran reports its own error, so the second row expects two identical
        // messages. ASSERT stops here if the count is off, before the texts are compared.
        ASSERT_EQ(prompt.messages.size(), static_cast<std::size_t>(r.answer.answer == IDOK ? r.cleanups : 0));
        for (const auto& m : prompt.messages) {
            EXPECT_EQ(m.text, failure);
            EXPECT_EQ(m.style, MB_OK | MB_ICONERROR);
        }
        EXPECT_EQ(Has(Codes(), VC_HINT_OPEN_PANEL), r.opened);
        EXPECT_EQ(vc.IsPanelOpen(panelId), r.opened);
    }
}

TEST_F(OpeningFlowTest, SystemPageTemplate)
{
    struct Row {
        const char* what;
        std::int32_t level;
        bool granted;
        bool opened, locked;
    };
    const std::vector<Row> rows = {
        {"locked against all access", 2, false, false, false},
        {"locked against writing", 1, false, true, true},
        {"locked against writing, password given", 1, true, true, false},
        {"not protected", 0, false, true, false},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The template is read by the document manager; the view controller
        // finishes the opening.
        const std::string path = ProjectFile("Template" + std::to_string(++n) + ".ZU5");
        auto read = PanelTest::MakeCommand(CT_Panel, CA_Open, 0, 0, 0, 0, 287, VARIANT::Bstr(path));
        read->SetUndoable(VARIANT_FALSE);
        // Executing on the manager directly leaves the view controller unaware of the panel, so
        // that PostProcessAtomicCommand has the whole announcement still to do.
        ASSERT_EQ(manager.Execute(read.get()), S_OK);
        const std::int32_t panelId = read->PanelID();
        Protect(path, r.level);
        // Access is granted after Protect because a path without a record answers S_FALSE, as the
        // last line of the test shows. With the grant, level 1 opens unlocked; without it, the
        // same level opens locked.
        if (r.granted) {
            EXPECT_EQ(manager.SetProjectAccess(path, true, false), S_OK);
        }
        prompt.messages.clear();
        prompt.questions.clear();
        ClearLog();
        CQ8Command opened(CA_OpenSystemPages, CT_Panel, VARIANT::I4(287), VARIANT::Bstr(path), panelId, 0, 0, 0, 0,
                          0, 0, 0, 0, 0, 0, 0);
        CVCCmdProcessor processor(1 | 2 | 4);
        EXPECT_EQ(vc.PostProcessAtomicCommand(&opened, 0, &processor), S_OK);
        EXPECT_TRUE(prompt.questions.empty());
        EXPECT_EQ(vc.IsPanelOpen(panelId), r.opened);
        EXPECT_EQ(Has(Codes(), VC_HINT_OPEN_PANEL), r.opened);
        // Level 2 ends with an error message and the panel gone from the manager. The lock can
        // only be asked for in the other rows, where the panel still exists.
        if (r.level == 2) {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, "Error: these setup pages have been locked against access.");
            EXPECT_EQ(prompt.messages[0].style, MB_OK | MB_ICONERROR);
            IDocumentPanel* document = nullptr;
            EXPECT_NE(manager.FindPanel(panelId, &document), S_OK);
        } else {
            EXPECT_EQ(Locked(panelId), r.locked);
        }
    }
    EXPECT_EQ(manager.SetProjectAccess("", true, true), E_INVALIDARG);
    EXPECT_EQ(manager.SetProjectAccess(tmp.File("unknown.ZU5"), true, true), S_FALSE);
}

TEST_F(OpeningFlowTest, ClosingTheLastPanel)
{
    std::int32_t first = 0, second = 0;
    ASSERT_EQ(Open(ProjectFile("One.ZU5"), &first), S_OK);
    ASSERT_EQ(Open(ProjectFile("Two.ZU5"), &second), S_OK);
    VARIANT_BOOL untitled = VARIANT_FALSE;
    // The result code mirrors the flag: S_FALSE for a project opened from a file, S_OK for a newly
    // created one, and E_INVALIDARG for an id that names no panel.
    EXPECT_EQ(manager.GetUntitledState(first, &untitled), S_FALSE);
    EXPECT_EQ(untitled, VARIANT_FALSE);
    EXPECT_EQ(manager.GetUntitledState(999, &untitled), E_INVALIDARG);
    const std::int32_t created = CreatePanel();
    EXPECT_EQ(manager.GetUntitledState(created, &untitled), S_OK);
    EXPECT_EQ(untitled, VARIANT_TRUE);
    // The extra panel is closed first so that exactly two remain, and closing the second must fall
    // back to the first.
    auto closeCreated = PanelTest::MakeCommand(CT_Panel, CA_Close, created);
    ASSERT_EQ(vc.ProcessCommand(closeCreated.get(), 2), S_OK);

    ClearLog();
    auto closeSecond = PanelTest::MakeCommand(CT_Panel, CA_Close, second);
    ASSERT_EQ(vc.ProcessCommand(closeSecond.get(), 2), S_OK);
    // The exact list shows that no activation hint is sent for the remaining panel, although the
    // selection moves to it.
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{VC_HINT_DEACTIVATE_PANEL, VC_HINT_CLOSE_PANEL}));
    ASSERT_EQ(vc.GetSelection().size(), 1u);
    EXPECT_EQ(vc.GetSelection()[0].PanelID(), first);

    // A state selection is planted so that closing the last panel has something to clear besides
    // the panel selection.
    CTargID state(first, 1, 1);
    state.SetLevel(7);
    state.SetStateID(1);
    vc.ProcessSelectedStates(VC_HINT_ADD_STATE_SELECTIONS, {state});
    ClearLog();
    auto closeFirst = PanelTest::MakeCommand(CT_Panel, CA_Close, first);
    ASSERT_EQ(vc.ProcessCommand(closeFirst.get(), 2), S_OK);
    // The whole log is compared, not just the codes, which fixes the number, order and content of
    // the entries sent when no panel is left.
    EXPECT_EQ(log, (std::vector<std::string>{"104 O 0/17", "101 O 0/17", "167 L 0:", "133 L 1: 0/0/0/0/0"}));
    EXPECT_TRUE(vc.GetSelection().empty());
    EXPECT_TRUE(vc.GetStateSelection().empty());
}
