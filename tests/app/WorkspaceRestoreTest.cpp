// The workspace kept between runs, through the real program: closing
// records the open projects and page windows, the next start reopens them
// when "Reload" is on.
#include "ProgramFixture.h"

#include "app/CWorkspaceArchive.h"
#include "app/CWorkspaceState.h"
#include "model/core/PropertyIds.h"
#include "platform/Trace.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>

namespace {

using AppTest::ScriptedPrompt;

// The store, the folder and the prompt outlive a run, so a test can start and stop the program
// several times and see what one run leaves for the next. The app, frame, vc and dm pointers
// belong to the current run and are fetched again by StartWith; a window pointer from an earlier
// run must not be used afterwards.
class WorkspaceRestoreTest : public AppTest::ProgramFixture<> {
protected:
    // Writes straight to the store, with no running program involved. The value matters both when
    // a run closes and when the next one starts, so the tests set it before their first start.
    void SetReload(bool on)
    {
        // The preference as the Preferences sheet stores it.
        ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, CPreferences::kKey, "Reload", on ? 1 : 0), S_OK);
    }
    void StartWith(std::vector<std::string> arguments)
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // The prompt has to be in place before InitInstance, because reopening a saved project can
        // already raise messages there.
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance(arguments));
        // The chooser reads the chosen member at the time it is called, so a test can change the
        // answer after the start.
        app->SetSaveFileChooser([this](const std::string&) { return chosen; });
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
    }
    // The user closes the main window, then the program ends.
    void CloseProgram()
    {
        // EXPECT rather than ASSERT, so that Stop still ends the program when the window refuses
        // to close.
        EXPECT_TRUE(frame->close());
        Stop();
    }
    std::int32_t NewProject(const std::string& job, const std::string& file)
    {
        prompt.newProjectJob = job;
        EXPECT_TRUE(app->OnFileNew());
        // The new project is taken to be the last entry in the list of open panels.
        const std::int32_t panel = vc->GetOpenPanelIDs().back();
        chosen = folder.File(file);
        // The empty path leaves the file to the save chooser, which answers with the path set just
        // above.
        EXPECT_TRUE(frame->SavePanel({}, panel, true));
        return panel;
    }
    std::int32_t CreatePage(std::int32_t panel, const std::string& name)
    {
        CQ8Command c(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr(name), panel, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        // The command goes in with page 0; the ID is read back from the same object once
        // ProcessCommand has run.
        return c.PageID();
    }
    std::int32_t CreatePopup(std::int32_t panel, const std::string& name)
    {
        CQ8Command c(CA_Create, CT_PopupPage, VARIANT::I4(kPropPageName), VARIANT::Bstr(name), panel, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        return c.PopupPageID();
    }
    void OpenPage(std::int32_t panel, std::int32_t page, const std::string& name)
    {
        CQ8Command c(CA_Open, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr(name), panel, page, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0);
        c.SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
    }
    std::vector<CChildFrame*> Windows() const
    {
        std::vector<CChildFrame*> out;
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            if (auto* f = qobject_cast<CChildFrame*>(w)) out.push_back(f);
        return out;
    }
    // Matches on file and page together, as two projects may use the same page ID. The file is
    // compared as a bare name such as "One.ZU5", not as a full path. Returns null when no window
    // fits.
    CChildFrame* WindowOf(const std::string& file, std::int32_t page) const
    {
        for (CChildFrame* f : Windows()) {
            CDesignView* view = f->GetDesignView();
            VARIANT v;
            if (view != nullptr && view->PageID() == page &&
                dm->GetProperty(kPropPanelFileName, &v, view->GetPanelId(), 0, 0, 0, -1, 0) == S_OK &&
                v.vt() == VT_BSTR && v.bstrVal() == file)
                return f;
        }
        return nullptr;
    }
    // Sorted by name, so that expected lists do not depend on the order in which projects were
    // opened. A panel whose file name cannot be read is left out.
    std::vector<std::string> OpenFiles() const
    {
        std::vector<std::string> files;
        for (std::int32_t panel : vc->GetOpenPanelIDs()) {
            VARIANT v;
            if (panel > 0 && dm->GetProperty(kPropPanelFileName, &v, panel, 0, 0, 0, -1, 0) == S_OK &&
                v.vt() == VT_BSTR)
                files.push_back(v.bstrVal());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    std::vector<std::uint8_t> Stored() const
    {
        CSettingValue value;
        EXPECT_EQ(store.QueryValue(SettingsHive::CurrentUser, CVQWorkspaceState::kKey, CVQWorkspaceState::kValue,
                                   &value),
                  S_OK);
        return value.data;
    }
    void Store(const CSettingValue& value)
    {
        ASSERT_EQ(store.SetValue(SettingsHive::CurrentUser, CVQWorkspaceState::kKey, CVQWorkspaceState::kValue, value),
                  S_OK);
    }
    // Two saved projects and three page windows; the "Hall" window of the
    // first at 150 % with its popup page shown.
    void MakeWorkspace()
    {
        StartWith({"ravlin5"});
        const std::int32_t one = NewProject("One", "One.ZU5");
        hall = CreatePage(one, "Hall");
        menu = CreatePopup(one, "Menu");
        // NewProject saved the file before these pages existed. Without this second save the
        // project on disk would lack "Hall" and "Menu", and the next run could not show them.
        ASSERT_TRUE(frame->SavePanel(folder.File("One.ZU5"), one, true));
        OpenPage(one, hall, "Hall");
        CChildFrame* window = WindowOf("One.ZU5", hall);
        ASSERT_NE(window, nullptr);
        CTargID popup(one, 0, 0);
        popup.SetPageID(menu, CTargID::kKindPopupPage);
        (void)popup.SetLevel(CTargID::kLevelPopupPage);
        ASSERT_EQ(vc->ProcessRequest(VC_HINT_SHOW_POPUPS, {popup}, one, hall), S_OK);
        ASSERT_TRUE(window->SetZoom(150, false));
        // Created last, so this project holds the selection at closing. It also brings the third
        // window: one came with "One", one from opening "Hall", one with "Two".
        NewProject("Two", "Two.ZU5");
        ASSERT_EQ(Windows().size(), 3u);
        ASSERT_EQ(window->GetDesignView()->GetShownPopupPageIDs(), std::vector<std::int32_t>{menu});
        CloseProgram();
    }

    // IDs from the first run, compared again after a restart; they hold because the pages are
    // saved in the project file.
    std::int32_t hall = 0, menu = 0;
    std::string chosen;
};

TEST_F(WorkspaceRestoreTest, ReloadReopensProjectsWindowsZoomAndShownPopups)
{
    SetReload(true);
    MakeWorkspace();
    // Drops what the first run reported, so that the check below sees messages of the restart
    // alone.
    prompt.messages.clear();
    StartWith({"ravlin5"});
    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    EXPECT_EQ(OpenFiles(), (std::vector<std::string>{"One.ZU5", "Two.ZU5"}));
    EXPECT_EQ(Windows().size(), 3u);
    CChildFrame* window = WindowOf("One.ZU5", hall);
    ASSERT_NE(window, nullptr);
    // SetZoom took a percentage, GetZoom gives a factor: 150 becomes 1.5.
    EXPECT_DOUBLE_EQ(window->GetZoom(), 1.5);
    EXPECT_EQ(window->GetDesignView()->GetShownPopupPageIDs(), std::vector<std::int32_t>{menu});
    // The project that held the selection is the current one again.
    VARIANT file;
    ASSERT_EQ(dm->GetProperty(kPropPanelFileName, &file, vc->GetIndicated(0).PanelID(), 0, 0, 0, -1, 0), S_OK);
    EXPECT_EQ(file.bstrVal(), "Two.ZU5");
}

TEST_F(WorkspaceRestoreTest, WithoutReloadNothingIsReopenedAndNoProjectIsRecorded)
{
    SetReload(false);
    MakeWorkspace();
    CVQWorkspaceState record(nullptr, nullptr, nullptr, nullptr);
    // Closing with "Reload" off still leaves a readable record; it just lists no projects. Null
    // constructor arguments are enough for decoding it.
    EXPECT_TRUE(record.Read(Stored()));
    EXPECT_TRUE(record.ProjectPaths().empty());

    StartWith({"ravlin5"});
    EXPECT_TRUE(OpenFiles().empty());
    EXPECT_TRUE(Windows().empty());
}

TEST_F(WorkspaceRestoreTest, AProjectOnTheCommandLineReplacesTheSavedOnes)
{
    SetReload(true);
    MakeWorkspace();
    StartWith({"ravlin5", folder.File("Two.ZU5")});
    EXPECT_EQ(OpenFiles(), std::vector<std::string>{"Two.ZU5"});
    // The saved workspace had three windows; the one left is that of "Two".
    EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(WorkspaceRestoreTest, EveryOpenProjectIsRecordedWhateverItsPanelNumber)
{
    SetReload(true);
    StartWith({"ravlin5"});
    std::vector<std::int32_t> panels;
    for (const char* name : {"A", "B", "C", "D"}) panels.push_back(NewProject(name, std::string(name) + ".ZU5"));
    // Panel numbers with a gap.
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panels[1], 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0);
    close.SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(vc->ProcessCommand(&close, CViewController::kModeNormal), S_OK);
    CloseProgram();
    CVQWorkspaceState record(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(record.Read(Stored()));
    // Full paths here, and the order counts: removing B, the second panel, leaves A, C, D.
    EXPECT_EQ(record.ProjectPaths(),
              (std::vector<std::string>{folder.File("A.ZU5"), folder.File("C.ZU5"), folder.File("D.ZU5")}));
}

TEST_F(WorkspaceRestoreTest, DamagedOrStaleRecordsNeverStopTheStart)
{
    SetReload(true);
    MakeWorkspace();
    const std::vector<std::uint8_t> good = Stored();

    // A record of a newer schema is refused whole.
    std::vector<std::uint8_t> newer = good;
    newer[0] = 2;
    // Cut short, a count beyond the bytes, another type.
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<std::uint8_t> huge = good;
    // With the next line this gives FF FF FF 7F, in little-endian order 2147483647, the largest
    // positive 32-bit count, so a test for negative counts would not catch it.
    huge[4] = huge[5] = huge[6] = 0xFF;
    huge[7] = 0x7F;
    const struct {
        const char* name;
        CSettingValue value;
    } refused[] = {
        {"newer schema", CSettingValue::Binary(newer)},
        {"cut short", CSettingValue::Binary(cut)},
        {"huge count", CSettingValue::Binary(huge)},
        {"text", CSettingValue::Text("One.ZU5")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Store(c.value);
        // StartWith itself asserts that InitInstance succeeds, so a refused record must still give
        // a running program.
        StartWith({"ravlin5"});
        EXPECT_TRUE(OpenFiles().empty());
        EXPECT_TRUE(Windows().empty());
        // Whatever this run leaves in the store does not matter, since the next pass stores its
        // own value first.
        Stop();
    }

    // A saved project that is gone, and one whose path is now a folder: each
    // is named once and the other opens with its windows.
    Store(CSettingValue::Binary(good));
    // The file must go first, as a directory cannot be created over an existing file.
    std::filesystem::remove(folder.File("Two.ZU5"));
    std::filesystem::create_directory(folder.File("Two.ZU5"));
    prompt.messages.clear();
    StartWith({"ravlin5"});
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(OpenFiles(), std::vector<std::string>{"One.ZU5"});
    // Both windows of "One" return; the third belonged to "Two".
    EXPECT_EQ(Windows().size(), 2u);
    EXPECT_NE(WindowOf("One.ZU5", hall), nullptr);
}

}  // namespace
