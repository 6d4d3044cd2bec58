// The program started offscreen on a private settings file, with a new
// project ("Lobby") made by File > New, and the few model edits the
// window tests make. The prompt type answers the program's questions.
#pragma once

// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CViewController.h"

#include <gtest/gtest.h>

#include <memory>

namespace AppTest {

template <class Prompt = ScriptedPrompt>
class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture() : store(folder.File("settings")) {}
    ~ProgramFixture() override { Stop(); }

    // Starts the program; with a project, the project's first page is the current one.
    void Start(bool withProject = true)
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        if (!withProject) return;
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        pageId = vc->GetIndicated(0).PageID();
    }
    void Stop()
    {
        if (app) app->ExitInstance();
        app.reset();
        frame = nullptr;
        vc = nullptr;
        dm = nullptr;
    }
    void Run(CQ8Command&& c) { ASSERT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK); }
    std::int32_t CreateButton()
    {
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        return c.ButtonID();
    }
    void SetButton(std::int32_t button, std::int32_t property, const VARIANT& value)
    {
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), value, panelId, pageId, button, 0, 0, 0, 0, 0,
                       0, 0, 0, 0));
    }
    // The number of buttons on the current page; -1 unreadable.
    std::int32_t Buttons()
    {
        VARIANT v;
        dm->GetProperty(542, &v, panelId, pageId, 0, 0, -1, 0);
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }

    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store;
    Prompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panelId = 0, pageId = 0;
};

}  // namespace AppTest
