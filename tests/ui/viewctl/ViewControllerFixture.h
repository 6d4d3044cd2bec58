// The view controller over the real document manager and the in-memory
// project storage of the model tests, with a scripted prompt, a recording
// frame host, a memory reader the test sets, and one recording observer.
#pragma once

#include "RecordingObserver.h"
#include "TestCommands.h"
#include "TestProjectStorage.h"
#include "model/core/CLowMemoryWarning.h"
#include "model/core/CNotificationTarget.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CTransportController.h"
#include "support/RecordingPrompt.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CViewController.h"
#include "CViewPreferences.h"
#include "ui/viewctl/IPageViews.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/IViewHost.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ViewTest {

// Answers the dialogs from queues and records what was asked.
class ScriptedPrompt : public IUiPrompt {
public:
    struct Message {
        std::string text;
        unsigned style = 0;
        std::string caption;
    };

    // The call is recorded before an answer is chosen. Answers are used up in order and an empty
    // queue means IDOK, so a test queues only as many as it needs: with IDNO queued once, the
    // first message gets IDNO and the second IDOK.
    int ShowMessage(const std::string& text, unsigned style, const std::string& caption) override
    {
        messages.push_back({text, style, caption});
        if (messageAnswers.empty()) return IDOK;
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    // The question is stored first, so a test can see that it was asked even when the dialog then
    // throws. With skipVerify the method returns before the verifier is used, and passwordAccepted
    // keeps its earlier value.
    int AskProtectedProject(const CProtectedProjectQuestion& question,
                            const CProtectionPasswordVerifier& verifier) override
    {
        questions.push_back(question);
        if (throwOnProtected) throw std::runtime_error("dialog failed");
        // The user types the password for a full open; a faulty dialog may
        // answer OK without checking it.
        if (skipVerify) return protectedAnswer;
        // The password is checked whatever the scripted answer is, but a wrong one changes only
        // kOpenFull, which becomes kCancel. Any other answer is passed on as it stands.
        passwordAccepted = verifier.Verify(typedPassword);
        if (protectedAnswer == kOpenFull && !passwordAccepted) return kCancel;
        return protectedAnswer;
    }
    CMissingResourcesAnswer AskMissingResources(std::int32_t panelId) override
    {
        missingAsked.push_back(panelId);
        return missingAnswer;
    }
    // progressShown is a balance and progressRuns counts the ends. One matched pair leaves 0 and
    // 1, so a balance other than 0 after a command means that a begin or an end had no partner.
    void BeginProgress(const std::string&) override { ++progressShown; }
    void EndProgress() override { --progressShown; ++progressRuns; }
    // The target is a member of the prompt, so the pointer is good only as long as the prompt
    // lives.
    CNotificationTarget* ProgressTarget() override { return &progressTarget; }
    CNotificationTarget progressTarget;

    std::vector<Message> messages;
    std::deque<int> messageAnswers;
    std::vector<CProtectedProjectQuestion> questions;
    int protectedAnswer = kOpenFull;
    std::string typedPassword;
    bool passwordAccepted = false;
    bool skipVerify = false;
    bool throwOnProtected = false;
    CMissingResourcesAnswer missingAnswer;
    std::vector<std::int32_t> missingAsked;
    int progressShown = 0;
    int progressRuns = 0;
};

class FakeViewHost : public IViewHost {
public:
    // Frame ids run 1, 2, 3 and so on. Creating a frame does not make it the active one; that
    // takes a call of ActivateFrame.
    FrameId CreatePageFrame(const CTargID&, const std::string&) override { return ++lastFrame; }
    void ActivateFrame(FrameId frame) override { active = frame; }
    // Closing leaves the active frame as it was, so GetActiveFrame can still give the id of a
    // closed frame.
    void CloseFrame(FrameId) override {}
    void SetFrameTitle(FrameId, const std::string&) override {}
    void ResizeFrame(FrameId, std::int32_t, std::int32_t) override {}
    FrameId GetActiveFrame() const override { return active; }
    void Beep() override { ++beeps; }
    void UpdateFrameTitle() override { ++titleUpdates; }

    FrameId lastFrame = 0;
    FrameId active = kNoFrame;
    int beeps = 0;
    int titleUpdates = 0;
};

// The open page views as the page view controller would report them.
class FakePageViews : public IPageViews {
public:
    // Only the panel and page ids are compared. Whatever else the target carries is ignored, so a
    // target that names a button matches the view of its page.
    bool HasView(const CTargID& page) const override
    {
        for (const auto& v : views)
            if (v.page.PanelID() == page.PanelID() && v.page.PageID() == page.PageID()) return true;
        return false;
    }
    bool IsPopupPageShown(const CTargID& page, std::int32_t popupPageId) const override
    {
        for (const auto& [p, popup] : shownPopups)
            if (p.PanelID() == page.PanelID() && p.PageID() == page.PageID() && popup == popupPageId) return true;
        return false;
    }
    void ShowExternalButtons(const CTargID& page, std::int32_t value) override
    {
        // Page 3 with value 1 is recorded as "3=1". The panel id is not part of the entry.
        externalCalls.push_back(std::to_string(page.PageID()) + "=" + std::to_string(value));
    }
    HRESULT SetDisplayState(const std::vector<CTargID>& targets, std::int32_t request, std::int32_t state) override
    {
        // The entry holds request, number of targets and state: request 5 for two targets with
        // state 1 reads "5/2/1". Which targets they were is not kept.
        displayCalls.push_back(std::to_string(request) + "/" + std::to_string(targets.size()) + "/" +
                               std::to_string(state));
        return displayResult;
    }
    // Gives copies in the order of the views list, so changing the result does not change the
    // fake.
    std::vector<ViewState> GetViewsOfPanel(std::int32_t panelId) const override
    {
        std::vector<ViewState> out;
        for (const auto& v : views)
            if (v.page.PanelID() == panelId) out.push_back(v);
        return out;
    }

    std::vector<ViewState> views;
    std::vector<std::pair<CTargID, std::int32_t>> shownPopups;
    std::vector<std::string> externalCalls;
    std::vector<std::string> displayCalls;
    HRESULT displayResult = S_OK;
};

// Everything a test needs is built as members and wired together in the constructor. CreatePanel
// and Open go through the view controller, while the page, popup page and button helpers hand
// their commands to the document manager directly.
class ViewControllerFixture : public ::testing::Test {
protected:
    // Undo is switched on with redo kept and room for 100 steps, so tests do not depend on the
    // defaults of an empty settings store.
    ViewControllerFixture()
    {
        storage.manager = &manager;
        manager.SetTransport(&transport);
        manager.GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager.GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager.GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    }

    // A new panel through the view controller; its id.
    std::int32_t CreatePanel()
    {
        auto c = PanelTest::MakeCommand(CT_Panel, CA_Create);
        // The new id is read back from the command after it ran. The helpers use EXPECT because
        // gtest's ASSERT macros work only in functions that return void.
        EXPECT_EQ(vc.ProcessCommand(c.get(), 2), S_OK);
        return c->PanelID();
    }
    // A page of the panel made straight through the document manager; its id.
    std::int32_t CreatePage(std::int32_t panelId, const std::string& name)
    {
        auto c = PanelTest::MakeCommand(CT_Page, CA_Create, panelId, 0, 0, 0, 517, VARIANT::Bstr(name));
        c->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        return c->PageID();
    }
    std::int32_t CreatePopupPage(std::int32_t panelId, const std::string& name)
    {
        // Works like CreatePage, but the new id comes back in the command's popup page field.
        auto c = PanelTest::MakeCommand(CT_PopupPage, CA_Create, panelId, 0, 0, 0, 517, VARIANT::Bstr(name));
        c->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        return c->PopupPageID();
    }
    std::int32_t CreateButton(std::int32_t panelId, std::int32_t holderId)
    {
        auto c = std::make_unique<CQ8Command>(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, holderId, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0, 0);
        c->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        return c->ButtonID();
    }
    // A project file on disk (its contents are the storage double's business).
    std::string ProjectFile(const std::string& name)
    {
        const std::string path = tmp.File(name);
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before its path is returned.
        std::ofstream(path) << "project";
        return path;
    }
    HRESULT Open(const std::string& path, std::int32_t* panelId = nullptr)
    {
        auto c = PanelTest::MakeCommand(CT_Panel, CA_Open, 0, 0, 0, 0, 287, VARIANT::Bstr(path));
        c->SetUndoable(VARIANT_FALSE);
        const HRESULT hr = vc.ProcessCommand(c.get(), 2);
        // The id is copied out whatever the result was, so check the returned HRESULT before using
        // it.
        if (panelId) *panelId = c->PanelID();
        return hr;
    }
    // The hint codes the observer received, in order.
    std::vector<std::int32_t> Codes() const { return observer.codes; }
    // The log and the hint codes are separate lists and both have to be emptied. Call this after
    // the setup, so that later checks see only what the tested calls caused.
    void ClearLog()
    {
        log.clear();
        observer.codes.clear();
    }

    // Members are built in the order of declaration and destroyed in reverse. The folder must come
    // before the store that writes into it, the store before the manager and the preferences, and
    // the view controller before the observer that is given its address.
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DocManager manager{store};
    PanelTest::CTestProjectStorage storage;
    CTransportController transport;
    CViewPreferences preferences{store};
    ScriptedPrompt prompt;
    FakeViewHost host;
    RavlinTestSupport::RecordingPrompt userPrompt;
    // The reader reports 4 GiB until a test sets another value.
    std::uint64_t freeMemory = 1ull << 32;
    // How often the memory was read: once per command the view controller ran.
    std::uint64_t memoryReads = 0;
    // The lambda reads freeMemory at each call, so a test can change the value between two
    // commands.
    CLowMemoryWarning lowMemory{[this](std::uint64_t* bytes) {
        ++memoryReads;
        *bytes = freeMemory;
        return true;
    }};
    // Designated initialisers have to follow the order in which Services declares its members. No
    // page views are connected here, so a test that needs FakePageViews has to build a controller
    // of its own with them.
    CViewController vc{&manager, CViewController::Services{.preferences = &preferences,
                                                           .prompt = &prompt,
                                                           .host = &host,
                                                           .pageViews = nullptr,
                                                           .lowMemory = &lowMemory}};
    std::vector<std::string> log;
    RecordingObserver observer{&vc, &log, ""};
};

}  // namespace ViewTest
