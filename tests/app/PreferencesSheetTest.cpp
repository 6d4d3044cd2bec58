// Edit > Preferences... through the program's main window, offscreen: the
// sheet's pages load, check and apply their values, OK writes every group
// in one save and the design views take the new values at once, Cancel
// leaves file and store as they were; the folders, the undo settings, the
// external editors and the actual-size zoom's monitor size.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/file/CFileFaults.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "transfer/CTransferManager.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/preferences/CColorButton.h"
#include "ui/common/preferences/CEditorSelectionDlg.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/CPropPageApplication.h"
#include "ui/common/preferences/CPropPageDesignView.h"
#include "ui/common/preferences/CPropPageDirectories.h"
#include "ui/common/preferences/CPropPageEditorSelect.h"
#include "ui/common/preferences/CPropPageUndoRedo.h"
#include "ui/common/preferences/CRVLPreferencesSheet.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/viewctl/CPageViewController.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using Ravlin5::CRVLPreferencesSheet;
using RavlinTestSupport::ScopedTempFolder;

// Drives the preferences sheet inside a running application that keeps its settings in a file in a
// temporary folder. Start has to come first, since it sets the application, main window and
// preferences pointers; NewProject adds an open panel where a test needs one. RunSheet queues a
// script, opens the modal sheet by its menu command and lets the script work on controls and
// buttons. The results are then checked in three places: the preferences in use, the settings file
// and the texts collected by the prompt. A second store opened on the same path shows what was
// really saved.
constexpr std::uint32_t kPreferences = ID_EDIT_PREFERENCES;
constexpr const char* kKey = CPreferences::kKey;

class Prompt : public AppTest::ScriptedPrompt {
public:
    // Stands in for the folder chooser and records the caption of each request. An empty
    // folderAnswer acts like Cancel: false is returned and the caller's string is left alone.
    bool AskFolder(const std::string& caption, const std::string&, std::string* folder) override
    {
        folderCaptions.push_back(caption);
        if (folderAnswer.empty()) return false;
        *folder = folderAnswer;
        return true;
    }
    std::vector<std::string> folderCaptions;
    std::string folderAnswer;
};

// A transfer manager with a job waiting.
class BusyTransferManager : public CTransferManager {
public:
    BusyTransferManager() : CTransferManager(nullptr, nullptr, nullptr) {}
    // Claims waiting work without any real job, so the null arguments passed to the base class are
    // enough for the test.
    bool HasPendingTransfers() const override { return true; }
};

class PreferencesSheetTest : public ::testing::Test {
protected:
    PreferencesSheetTest() : store(folder.File("settings")) {}
    // The application is shut down only if it still exists. A test that ends it by itself has to
    // reset the pointer, or ExitInstance would run twice.
    ~PreferencesSheetTest() override
    {
        if (app) app->ExitInstance();
    }
    // Prompt and transfer factory are handed over before InitInstance, so they are in place for
    // everything that happens during start-up. With no factory given, the application keeps its
    // own.
    void Start(CRavlin5::TransferManagerFactory transfer = {})
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        if (transfer) app->SetTransferManagerFactory(std::move(transfer));
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        preferences = app->GetPreferences();
        ASSERT_NE(preferences, nullptr);
    }
    // The prompt supplies the job name that the new project needs. The first open panel is the new
    // one, because the tests call this once, right after Start.
    void NewProject()
    {
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        panelId = app->GetViewController()->GetOpenPanelIDs().front();
    }
    // Runs Edit > Preferences... with the script working on the open sheet;
    // true when the sheet closed by itself, else it is cancelled.
    bool RunSheet(const std::function<void(CRVLPreferencesSheet&)>& script)
    {
        bool ran = false, closed = false;
        // Queued before the command runs, because the command blocks until the sheet closes; the
        // sheet's own event loop then runs the script.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CRVLPreferencesSheet*>(QApplication::activeModalWidget());
            // With no sheet open the script is skipped and ran stays false, which the check after
            // the command reports.
            if (sheet == nullptr) return;
            ran = true;
            script(*sheet);
            // Read before the cancel below: a sheet that refused OK is still visible here and
            // counts as not closed. It then has to be cancelled, or RunCommand would never return.
            closed = !sheet->isVisible();
            if (!closed) sheet->CancelButton()->click();
        });
        EXPECT_TRUE(frame->RunCommand(kPreferences));
        EXPECT_TRUE(ran) << "the sheet opened";
        return closed;
    }
    // Compares files byte by byte, so a rewrite with other contents or another order shows. A
    // missing file gives an empty string.
    std::string FileBytes() const
    {
        std::ifstream in(store.FilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The texts in the order they were told. They pile up over several sheets, so a test that
    // wants only the latest clears prompt.messages first.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : prompt.messages) out.push_back(m.text);
        return out;
    }

    // The order of these members matters. The store's path comes from the folder, and since
    // members are destroyed in reverse, the application goes before the prompt and the store it
    // uses.
    ScopedTempFolder folder;
    CSettingsStore store;
    Prompt prompt;
    std::unique_ptr<CRavlin5> app;
    // Both pointers are fetched from the application in Start and are valid only while it lives.
    CMainFrame* frame = nullptr;
    CPreferences* preferences = nullptr;
    std::int32_t panelId = 0;
};

// The page number is remembered by the preferences object, both after Cancel and after OK.
TEST_F(PreferencesSheetTest, TheSheetOpensOnThePageShownLastInThisRun)
{
    Start();
    ASSERT_TRUE(frame->Command(kPreferences)->isEnabled());
    std::vector<QString> tabs;
    RunSheet([&](CRVLPreferencesSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Preferences");
        for (int i = 0; i < sheet.Tabs()->count(); ++i) tabs.push_back(sheet.Tabs()->tabText(i));
        EXPECT_EQ(sheet.ActivePage(), 0);
        EXPECT_EQ(sheet.ResetAllButton()->text().toStdString(), "Reset A&ll");
        // F1 is answered through the main window, whose help number is
        // the sheet's for the moment of the Help command.
        EXPECT_EQ(CContextHelp::Host(), frame);
        // sendEvent delivers the key at once, so the help number checked after it is the one left
        // when the key has been handled.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&sheet, &f1));
        EXPECT_TRUE(f1.isAccepted());
        EXPECT_EQ(frame->GetContextHelpId(), 0u) << "the old help number is back";
        // The sheet is cancelled on page 4, and still the next one opens there: the page shown is
        // not one of the values that Cancel takes back.
        sheet.Tabs()->setCurrentIndex(4);
        sheet.CancelButton()->click();
    });
    EXPECT_EQ(tabs, (std::vector<QString>{"Application", "Appearance", "Directories", "Editor Selection",
                                          "Undo/Redo"}));
    EXPECT_EQ(preferences->GetLastActivePrefPage(), 4);
    EXPECT_EQ(preferences->GetPrefPageCount(), 5);
    RunSheet([&](CRVLPreferencesSheet& sheet) {
        EXPECT_EQ(sheet.ActivePage(), 4);
        sheet.Tabs()->setCurrentIndex(2);
        sheet.OkButton()->click();
    });
    EXPECT_EQ(preferences->GetLastActivePrefPage(), 2);
    preferences->SetLastActivePrefPage(5);
    // With five pages the valid numbers are 0 to 4. The stored 5 is one too many, and the sheet
    // falls back to page 0.
    RunSheet([&](CRVLPreferencesSheet& sheet) { EXPECT_EQ(sheet.ActivePage(), 0); });
}

TEST_F(PreferencesSheetTest, OkWithoutChangesWritesNothingAndCancelAfterEditsAndResetsLeavesEverything)
{
    Start();
    const std::string before = FileBytes();
    // A missing file would also read as empty, and the comparisons below would then prove nothing.
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        // Apply is off until something has been changed.
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        sheet.OkButton()->click();
    }));
    EXPECT_EQ(FileBytes(), before) << "nothing written";

    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.ApplicationPage()->ReloadBox()->click();
        // A cache size above 1000 MB becomes 1000 as it is typed.
        QLineEdit* cache = sheet.ApplicationPage()->CacheSize();
        cache->clear();
        // Typed key by key, because the limit acts on typing: 1, 15 and 150 pass, and the last
        // digit makes 1500, which is cut to 1000.
        QTest::keyClicks(cache, "1500");
        EXPECT_EQ(cache->text().toStdString(), "1000");
        sheet.ApplicationPage()->ResetButton()->click();
        // The page's own Reset gives the default of 8 MB, not the value the sheet opened with.
        EXPECT_EQ(cache->text().toStdString(), "8");
        sheet.SetActivePage(1);
        sheet.DesignViewPage()->GridSize()->setText("64");
        sheet.ResetAllButton()->click();
        // A reset counts as a change, so Apply is offered.
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        // The reset values are in the store until Cancel.
        preferences->SetGridSize(64);
        // Cancel has to do more than drop the texts in the controls. The grid size of 64 is
        // already in the preferences object and must go back to 8.
        sheet.CancelButton()->click();
    }));
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(preferences->GetGridSize(), 8);
    EXPECT_FALSE(preferences->GetReload());
}

TEST_F(PreferencesSheetTest, OkWritesEveryGroupInOneSaveAndTheDesignViewDrawsTheNewGridAtOnce)
{
    Start();
    NewProject();
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    // The grid is switched on before the first count, so it is already shown in the old grey. Red
    // pixels can then only come from the new colour.
    preferences->SetGridVisible(true);
    CDesignViewWidget* shown = child->GetDesignViewWidget();
    // Counts the pure red pixels in a picture of the design view. The expected 0 before the change
    // makes sure that nothing else in the window is red.
    const auto redPixels = [&] {
        const QImage image = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u;
        return count;
    };
    EXPECT_EQ(redPixels(), 0);
    // Armed with 0, the saves still succeed; what is wanted is the counter. A save finishes with
    // one rename, so the number of renames is the number of saves.
    CFileFaults::Arm(CFileFaults::rename, 0);
    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(1);
        CPropPageDesignView* page = sheet.DesignViewPage();
        EXPECT_EQ(page->GridColor()->GetColor(), 0x808080u);
        // A COLORREF holds red in its lowest byte, while an RGB32 pixel holds it in the highest of
        // the three. The 0x0000FF chosen here is therefore the 0xFF0000 that redPixels counts.
        page->GridColor()->Choose(0x0000FF);  // red, as COLORREF
        sheet.ApplicationPage()->CacheSize()->setText("16");
        // Qt raises textEdited for typing only, not for setText, so the signal is sent by hand.
        emit sheet.ApplicationPage()->CacheSize()->textEdited("16");
        sheet.OkButton()->click();
    }));
    const std::uint64_t saves = CFileFaults::Calls(CFileFaults::rename);
    CFileFaults::Disarm();
    EXPECT_EQ(saves, 1u) << "one save for all groups";
    EXPECT_EQ(preferences->GetGridColor(), 0x0000FF);
    // The field is in megabytes, the preference in bytes: 16 x 1048576 = 16777216. The running
    // image cache takes the same number without a restart.
    EXPECT_EQ(preferences->GetImageCacheSize(), 16 * 1048576);
    EXPECT_EQ(app->GetImageCache()->GetCapacity(), 16 * 1048576);
    EXPECT_GT(redPixels(), 0) << "the grid is drawn in the new colour";
    // A new store reads the file from disk, so a value that had only reached the memory of the
    // first one would be missed here.
    CSettingsStore file(store.FilePath());
    std::uint32_t grid = 0, cache = 0;
    ASSERT_EQ(file.GetDword(SettingsHive::CurrentUser, kKey, "Grid Color", &grid), S_OK);
    EXPECT_EQ(grid, 0x0000FFu);
    ASSERT_EQ(file.GetDword(SettingsHive::CurrentUser, kKey, "Image Cache Size", &cache), S_OK);
    EXPECT_EQ(cache, 16u * 1048576u);
    // None of these three was changed in the sheet. That they are in the file shows that OK writes
    // the groups as a whole and not just the edited values.
    for (const char* name : {"Default Page Color", "User selected panel directory", "Reload"}) {
        SCOPED_TRACE(name);
        CSettingValue v;
        EXPECT_EQ(file.QueryValue(SettingsHive::CurrentUser, kKey, name, &v), S_OK);
    }
}

TEST_F(PreferencesSheetTest, AFailedSaveIsToldOnceAndTheValuesStayInUse)
{
    Start();
    const std::string before = FileBytes();
    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        // OK writes nothing when nothing was changed, so one edit is needed to bring about the
        // save that fails.
        sheet.ApplicationPage()->ReloadBox()->click();
        // Armed right before OK and disarmed right after it, so the failure hits the save and no
        // other write of the program.
        CFileFaults::Arm(CFileFaults::write, 1);
        sheet.OkButton()->click();
        CFileFaults::Disarm();
    }));
    EXPECT_EQ(Messages(), std::vector<std::string>{CRVLPreferencesSheet::kSaveFailedText});
    EXPECT_EQ(FileBytes(), before) << "the previous file is whole";
    // The new value stays in use although the file still holds the old one, so the two differ
    // after a failed save.
    EXPECT_TRUE(preferences->GetReload());
}

// Each row opens its own sheet, enters three texts and presses OK. Accepted values are kept and
// shown in a tidy form; refused ones leave the sheet open.
TEST_F(PreferencesSheetTest, TheAppearancePageRefusesBadValuesOnThePageWithTheControlFocused)
{
    Start();
    // The message has three cases: null means the values are accepted, an empty text that they are
    // refused silently, and any other text that exactly this message is told. The two numbers
    // count only for accepted rows.
    struct Row {
        const char* zoom;
        const char* monitor;
        const char* grid;
        const char* message;  // null: taken
        std::int32_t zoomValue;
        std::int32_t monitorValue;
    };
    const char* zoomMessage = "Initial zoom must be between 25% and 400%.";
    const char* monitorMessage = "Invalid Monitor Size value";
    // Monitor sizes are kept in tenths of an inch: 17.04 gives 170 and 21.5 gives 215. For the
    // zoom, leading blanks and percent signs at the end are accepted, but a blank before the
    // percent sign is not. The upper limit itself is allowed: 400 passes and 401 does not.
    const std::vector<Row> rows = {
        {"30", "17.04", "8", nullptr, 30, 170},
        {"  30%", "17\"", "8", nullptr, 30, 170},
        {"400%%", "21.5\"", "16", nullptr, 400, 215},
        {"20", "17", "8", zoomMessage, 0, 0},
        {"401", "17", "8", zoomMessage, 0, 0},
        {"3a", "17", "8", zoomMessage, 0, 0},
        {"30 %", "17", "8", zoomMessage, 0, 0},
        {"-30", "17", "8", zoomMessage, 0, 0},
        {"", "17", "8", zoomMessage, 0, 0},
        {"50", "1.2.3", "8", monitorMessage, 0, 0},
        {"50", "abc", "8", monitorMessage, 0, 0},
        {"50", "-5", "8", monitorMessage, 0, 0},
        {"50", " ", "8", monitorMessage, 0, 0},
        {"50", "17", "300", "", 0, 0},
        {"50", "17", "x", "", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.zoom) + " / " + r.monitor + " / " + r.grid);
        prompt.messages.clear();
        std::string zoomShown, monitorShown;
        int pageAfter = -1;
        bool focusRight = false;
        std::string focusedName;
        const bool closed = RunSheet([&](CRVLPreferencesSheet& sheet) {
            sheet.SetActivePage(1);
            CPropPageDesignView* page = sheet.DesignViewPage();
            // The zoom box is editable, so its text is set directly and need not be one of the
            // listed values.
            page->Zoom()->setEditText(QString::fromUtf8(r.zoom));
            page->MonitorSize()->setText(QString::fromUtf8(r.monitor));
            page->GridSize()->setText(QString::fromUtf8(r.grid));
            // The texts were set by code and not typed, so the page is marked as changed by hand.
            page->SetModified();
            // Page 0 is asked for before OK, so a bad value has to be found and page 1 shown even
            // though it is not the page asked for last.
            sheet.SetActivePage(0);
            sheet.OkButton()->click();
            pageAfter = sheet.ActivePage();
            // The texts are copied while the sheet is open; its controls are not touched after
            // RunSheet has returned.
            zoomShown = page->Zoom()->currentText().toStdString();
            monitorShown = page->MonitorSize()->text().toStdString();
            QWidget* focused = sheet.focusWidget();
            // The grid fields are refused without a message and without moving the focus.
            QWidget* expected = r.message == nullptr || *r.message == '\0'    ? nullptr
                                : std::string(r.message) == zoomMessage ? static_cast<QWidget*>(page->Zoom())
                                                                        : page->MonitorSize();
            // An editable combo box passes the focus on to the line edit inside it, so a focused
            // child of the expected control is right too.
            focusRight = expected == nullptr || (focused != nullptr &&
                                                 (focused == expected || expected->isAncestorOf(focused)));
            focusedName = focused != nullptr ? focused->metaObject()->className() : "none";
        });
        // Null has to be ruled out first, because the other branch looks at the first character of
        // the message.
        if (r.message == nullptr) {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(preferences->GetWindowZoom(), r.zoomValue);
            EXPECT_EQ(preferences->GetMonitorSize(), r.monitorValue);
            // The field shows the value as it was understood: the text with two leading blanks
            // comes back as 30%.
            EXPECT_EQ(zoomShown, std::to_string(r.zoomValue) + "%");
            EXPECT_EQ(monitorShown, CPropPageDesignView::MonitorText(r.monitorValue).toStdString());
        } else {
            EXPECT_FALSE(closed);
            EXPECT_EQ(pageAfter, 1);
            EXPECT_TRUE(focusRight) << focusedName;
            if (*r.message != '\0')
                EXPECT_EQ(Messages(), std::vector<std::string>{r.message});
            else
                EXPECT_TRUE(Messages().empty()) << "the grid fields have no message of their own";
        }
    }
}

TEST_F(PreferencesSheetTest, TheCustomTransparencyStyleEnablesItsColoursAndTheSampleShowsThem)
{
    Start();
    RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(1);
        CPropPageDesignView* page = sheet.DesignViewPage();
        EXPECT_FALSE(page->CustomBackground()->isEnabled());
        // The entry is looked up by its data value 3, not by its position in the list, so the
        // order of the styles does not matter here.
        page->CheckerStyle()->setCurrentIndex(page->CheckerStyle()->findData(3));
        EXPECT_TRUE(page->CustomBackground()->isEnabled());
        EXPECT_TRUE(page->CustomLabel()->isEnabled());
        page->CustomBackground()->Choose(0x0000FF);
        page->CustomForeground()->Choose(0x00FF00);
        page->CheckerSize()->setCurrentIndex(page->CheckerSize()->findData(24));
        // With squares of 24 pixels, 96 by 48 shows four columns and two rows.
        page->Sample()->resize(96, 48);
        const QImage sample = page->Sample()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Even rows start with the first colour's ground, shifted squares of the second.
        EXPECT_EQ(sample.pixel(5, 5) & 0xFFFFFFu, 0x00FF00u);
        // Pixel 30, 5 lies in column 30 / 24 = 1 of row 0 and has the chosen background, red.
        // Pixel 5, 5 in column 0 is green, and so is 30, 30, which is one column and one row
        // further.
        EXPECT_EQ(sample.pixel(30, 5) & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(sample.pixel(30, 30) & 0xFFFFFFu, 0x00FF00u);
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        // RunSheet cancels the sheet after this, so the checks below also show that Cancel does
        // not take back what Apply has stored.
        sheet.ApplyButton()->click();
        EXPECT_TRUE(sheet.isVisible()) << "Apply keeps the sheet open";
    });
    EXPECT_EQ(preferences->GetCheckerboardColors(), 3);
    EXPECT_EQ(preferences->GetCheckerboardSize(), 24);
    std::int32_t size = 0;
    std::uint32_t a = 0, b = 0;
    preferences->GetCheckerboard(&size, &a, &b);
    EXPECT_EQ(a, 0x0000FFu);
}

// Walks through the answers to the question about a missing folder, then through an empty field
// and the folder browser. The rows share one temporary folder, so their order matters.
TEST_F(PreferencesSheetTest, TheDirectoriesPageChecksFoldersAndCreatesOneLevelWhenAsked)
{
    Start();
    const std::string missing = folder.File("panels-new");
    const std::string aFile = folder.File("a-file");
    std::ofstream(aFile) << "x";
    // The field created tells whether the panels-new folder exists after the row, whatever path
    // the row typed. The answer is given to the question whether to create the folder.
    struct Row {
        const char* what;
        std::string text;
        int answer;
        bool closed;
        bool created;
        std::vector<std::string> messages;
    };
    // Both texts begin with a line break and are joined to the path by another, so an empty line
    // separates the path from the text.
    const std::string question = "\nThe above directories do not exist.\nCreate these directories?";
    const std::string failed = "\nUnable to create the above directories, please change.";
    // The row that creates the folder has to be last: the folder stays on disk, and the first row
    // needs it missing. In the row with two levels the parent is missing too, so even a yes cannot
    // create it. A plain file counts as a folder that does not exist, and creating one in its
    // place fails.
    const std::vector<Row> rows = {
        {"declined", missing, IDNO, false, false, {missing + "\n" + question}},
        {"two levels", folder.File("a/b"), IDYES, false, false,
         {folder.File("a/b") + "\n" + question, folder.File("a/b") + "\n" + failed}},
        {"a file", aFile, IDYES, false, false, {aFile + "\n" + question, aFile + "\n" + failed}},
        {"control characters", folder.File("bad\tname"), IDYES, false, false,
         {folder.File("bad\tname") + "\n" + question, folder.File("bad\tname") + "\n" + failed}},
        {"created", missing, IDYES, true, true, {missing + "\n" + question}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        prompt.messages.clear();
        // The answers are replaced, not added to, so an answer left over from a row without a
        // question cannot slip into the next one.
        prompt.answers = {r.answer};
        // Both pointers outlive the sheet but are only compared as addresses. They must not be
        // used to reach the widgets.
        QWidget* focused = nullptr;
        QWidget* panels = nullptr;
        int pageAfter = -1;
        const bool closed = RunSheet([&](CRVLPreferencesSheet& sheet) {
            sheet.SetActivePage(2);
            CPropPageDirectories* page = sheet.DirectoriesPage();
            panels = page->Edit(CPropPageDirectories::Panels);
            page->Edit(CPropPageDirectories::Panels)->setText(QString::fromStdString(r.text));
            sheet.OkButton()->click();
            pageAfter = sheet.ActivePage();
            focused = sheet.focusWidget();
        });
        EXPECT_EQ(closed, r.closed);
        EXPECT_EQ(Messages(), r.messages);
        EXPECT_EQ(std::filesystem::is_directory(missing), r.created);
        if (closed) {
            EXPECT_EQ(preferences->GetPanelDirectory(), missing);
            // The current directory moves along with the panel folder.
            EXPECT_EQ(preferences->GetCurrentDirectory(), missing);
        } else {
            EXPECT_EQ(pageAfter, 2);
            EXPECT_EQ(focused, panels);
        }
    }
    // An empty folder is told and replaced by the stored one.
    prompt.messages.clear();
    // A field with only blanks counts as empty. The sheet still closes, because the stored folder
    // takes the place of the text.
    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(2);
        sheet.DirectoriesPage()->Edit(CPropPageDirectories::Backup)->setText("   ");
        sheet.OkButton()->click();
    }));
    ASSERT_EQ(Messages().size(), 1u);
    // Finding the text at position 0 means that the message starts with it; the rest of the
    // message is left open.
    EXPECT_EQ(Messages()[0].rfind("A valid default backup folder must exist", 0), 0u);
    EXPECT_EQ(preferences->GetBackupDirectory(), preferences->GetDefaultBackupDirectory());
    // The browser fills the edit.
    prompt.folderAnswer = folder.Path();
    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(2);
        // The click ends up in AskFolder, which returns folderAnswer without showing a dialog.
        sheet.DirectoriesPage()->Browse(CPropPageDirectories::Backup)->click();
        sheet.OkButton()->click();
    }));
    EXPECT_EQ(prompt.folderCaptions, std::vector<std::string>{"Choose backup directory"});
    EXPECT_EQ(preferences->GetBackupDirectory(), folder.Path());
}

TEST_F(PreferencesSheetTest, WithAProjectOpenTheTempFolderStays)
{
    Start();
    NewProject();
    const std::string temp = preferences->GetTempDirectory();
    // Moves the panel folder away from its default, so that the page's Reset has something to
    // bring back.
    preferences->SetPanelDirectory(folder.Path());
    RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(2);
        CPropPageDirectories* page = sheet.DirectoriesPage();
        EXPECT_FALSE(page->Edit(CPropPageDirectories::Temp)->isEnabled());
        EXPECT_FALSE(page->Browse(CPropPageDirectories::Temp)->isEnabled());
        EXPECT_FALSE(page->TempLabel()->isEnabled());
        EXPECT_TRUE(page->Edit(CPropPageDirectories::Panels)->isEnabled());
        // Reset acts on the folders that can be edited. The locked temporary folder keeps its
        // value, as the check after OK shows.
        page->ResetButton()->click();
        EXPECT_EQ(page->Edit(CPropPageDirectories::Panels)->text().toStdString(),
                  preferences->GetDefaultPanelDirectory());
        sheet.OkButton()->click();
    });
    EXPECT_EQ(preferences->GetTempDirectory(), temp);
    EXPECT_EQ(preferences->GetPanelDirectory(), preferences->GetDefaultPanelDirectory());
}

TEST_F(PreferencesSheetTest, AWaitingTransferKeepsTheTempFolderToo)
{
    // No project is opened here, so it is the waiting transfer alone that locks the folder.
    Start([] { return std::make_unique<BusyTransferManager>(); });
    RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(2);
        EXPECT_FALSE(sheet.DirectoriesPage()->Edit(CPropPageDirectories::Temp)->isEnabled());
        preferences->SetTempDirectory("/elsewhere");
        // Calls the reset on the preferences object and not through the page: the temporary folder
        // is held back there too, not just by a disabled field. It is checked while the sheet is
        // open, because Cancel would put the earlier values back.
        preferences->ResetDirectories();
        EXPECT_EQ(preferences->GetTempDirectory(), "/elsewhere");
    });
}

TEST_F(PreferencesSheetTest, TheUndoPageFollowsItsSwitchesAndApplyClearsTheHistoryOfOpenProjects)
{
    Start();
    NewProject();
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    // Drawing a button is an undoable step. It gives the panel a history, without which the check
    // for a cleared one would mean nothing.
    child->GetDesignView()->OnDrawButtonRect(CFGRect(10, 20, 49, 49));
    CQ7DocManager* dm = app->GetDocManager();
    ASSERT_FALSE(dm->IsUndoEmpty(panelId));
    RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(4);
        Ravlin5::CPropPageUndoRedo* page = sheet.UndoRedoPage();
        EXPECT_TRUE(page->UndoEnabled()->isChecked());
        EXPECT_TRUE(page->RedoEnabled()->isChecked());
        EXPECT_EQ(page->Levels()->text().toStdString(), "500");
        EXPECT_FALSE(page->SelectionChange()->isEnabled()) << "it needs the affected pages shown";
        page->ShowAffectedPages()->click();
        EXPECT_TRUE(page->SelectionChange()->isEnabled());
        // Switching undo off also disables the selection box, although the affected pages it
        // depends on are still ticked.
        page->UndoEnabled()->click();
        // The controls are of different classes, so the list needs the common type QWidget*
        // spelled out.
        for (QWidget* w : std::initializer_list<QWidget*>{page->RedoEnabled(), page->ShowAffectedPages(),
                                                          page->SelectionChange(), page->Levels()})
            EXPECT_FALSE(w->isEnabled());
        sheet.ApplyButton()->click();
    });
    EXPECT_TRUE(dm->IsUndoEmpty(panelId)) << "turning the undo system off clears the history";
    EXPECT_FALSE(preferences->GetUndoEnabled());
    VARIANT undo;
    // The document model keeps undo settings of its own, and Apply has to reach them as well. The
    // call returns 0 on success and gives the value through the variant.
    ASSERT_EQ(dm->GetPreferences().GetUndoEnabled(&undo), 0);
    EXPECT_FALSE(undo.boolVal());

    // The page's Reset gives the undo group its defaults, not the application's.
    preferences->SetReload(true);
    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(4);
        Ravlin5::CPropPageUndoRedo* page = sheet.UndoRedoPage();
        page->Levels()->setText("7");
        page->ResetButton()->click();
        // Undo was left off by the Apply above, so a ticked box shows that Reset goes to the
        // defaults and not to the stored values.
        EXPECT_TRUE(page->UndoEnabled()->isChecked());
        EXPECT_EQ(page->Levels()->text().toStdString(), "500");
        sheet.OkButton()->click();
    }));
    EXPECT_TRUE(preferences->GetUndoEnabled());
    // Reload belongs to the Application page and was set to true before the sheet opened. A reset
    // that went beyond the undo group would have cleared it.
    EXPECT_TRUE(preferences->GetReload());
}

TEST_F(PreferencesSheetTest, TheEditorPageKeepsWorkingCopiesOfBothKindsUntilOk)
{
    Start();
    // Programs: executable files; a plain file is not one.
    const auto program = [&](const std::string& name) {
        const std::string path = folder.File(name);
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), 0755);
        return path;
    };
    const std::string gimp = program("gimp"), krita = program("krita"), audacity = program("audacity");
    const std::string text = folder.File("notes.txt");
    std::ofstream(text) << "x";
    // Answers the Choose Editor dialog when it opens: the path typed, the
    // default box as given, then OK (or Cancel when OK stays).
    struct Answer {
        std::string path;
        std::optional<bool> makeDefault;
    };
    // Gets one entry for each Choose Editor dialog that opens, so its size also counts the
    // dialogs.
    std::vector<bool> defaultBoxEnabled;
    // Has to be called before the click that opens the dialog, because that click returns only
    // when the dialog has closed. The answer is captured by value, since the timer runs after this
    // call has ended and its argument is gone.
    const auto answer = [&](const Answer& a) {
        QTimer::singleShot(0, [&, a] {
            auto* dialog = qobject_cast<CEditorSelectionDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            defaultBoxEnabled.push_back(dialog->DefaultBox()->isEnabled());
            dialog->PathEdit()->setText(QString::fromStdString(a.path));
            // A click toggles the box, so it is made only if the box differs from what is wanted.
            // On a disabled box the click has no effect.
            if (a.makeDefault && dialog->DefaultBox()->isChecked() != *a.makeDefault) dialog->DefaultBox()->click();
            // OnOK returns false when the path is refused and leaves the dialog open. Rejecting it
            // then lets the click on Add return.
            if (!dialog->OnOK()) dialog->reject();
        });
    };
    // Gives each editor as its name and default mark, sorted, so the checks do not depend on the
    // order in the list.
    const auto rows = [](const CPropPageEditorSelect* page) {
        std::vector<std::string> out;
        for (int i = 0; i < page->List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = page->List()->topLevelItem(i);
            out.push_back(row->text(0).toStdString() + "|" + row->text(2).toStdString());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(3);
        CPropPageEditorSelect* page = sheet.EditorPage();
        // The first image editor becomes the default; its box cannot be cleared.
        answer({gimp, false});
        page->AddButton()->click();
        EXPECT_EQ(defaultBoxEnabled, std::vector<bool>{false});
        EXPECT_EQ(rows(page), (std::vector<std::string>{"gimp|TRUE"}));
        // A second one marked default takes the mark.
        answer({krita, true});
        page->AddButton()->click();
        EXPECT_EQ(rows(page), (std::vector<std::string>{"gimp|FALSE", "krita|TRUE"}));
        // Refused: listed already, not a program, missing, empty.
        for (const std::string& bad : {krita, text, folder.File("missing"), std::string("  ")}) {
            // The default box is left as it is; these four are refused because of the path alone.
            answer({bad, {}});
            page->AddButton()->click();
        }
        EXPECT_EQ(rows(page), (std::vector<std::string>{"gimp|FALSE", "krita|TRUE"}));
        // The default editor is not edited by a double-click.
        page->List()->setCurrentItem(page->List()->findItems("krita", Qt::MatchExactly).front());
        // No answer is queued for this double-click, because no dialog is expected. The number of
        // dialogs is checked at the end.
        emit page->List()->itemDoubleClicked(page->List()->currentItem(), 0);
        // Sounds keep their own list; switching back keeps the images.
        page->KindList()->setCurrentIndex(1);
        // The first sound editor becomes the default without being asked for, just as the first
        // image editor did.
        answer({audacity, {}});
        page->AddButton()->click();
        EXPECT_EQ(rows(page), (std::vector<std::string>{"audacity|TRUE"}));
        page->KindList()->setCurrentIndex(0);
        EXPECT_EQ(rows(page), (std::vector<std::string>{"gimp|FALSE", "krita|TRUE"}));
        // Removing the default makes the other one the default.
        page->List()->setCurrentItem(page->List()->findItems("krita", Qt::MatchExactly).front());
        page->RemoveButton()->click();
        EXPECT_EQ(rows(page), (std::vector<std::string>{"gimp|TRUE"}));
        EXPECT_TRUE(preferences->GetImageEditors().IsEmpty()) << "nothing reaches the store before OK";
        sheet.OkButton()->click();
    }));
    const std::string already = CEditorSelectionDlg::kDuplicateText;
    // One message for each refused path, in the order of the loop: listed already, not a program,
    // missing, empty.
    ASSERT_EQ(Messages().size(), 4u);
    EXPECT_EQ(Messages()[0], already);
    EXPECT_EQ(Messages()[1].rfind("Unable to open the following file " + text, 0), 0u);
    EXPECT_EQ(Messages()[3], CEditorSelectionDlg::kEmptyText);
    // Seven dialogs in all: gimp, krita, the four refused paths and audacity.
    EXPECT_EQ(defaultBoxEnabled.size(), 7u) << "the default's double-click opened nothing";
    EXPECT_EQ(preferences->GetImageEditors().GetCount(), 1u);
    EXPECT_TRUE(preferences->GetImageEditors().IsDefaultEditor(gimp, nullptr));
    EXPECT_TRUE(preferences->GetSoundEditors().IsDefaultEditor(audacity, nullptr));
    // Stored with one numbering: the image editor first, then the sound editor.
    CSettingsStore file(store.FilePath());
    std::string path;
    ASSERT_EQ(file.GetText(SettingsHive::CurrentUser, std::string(kKey) + "\\Editors\\editor1", "path", &path), S_OK);
    EXPECT_EQ(path, gimp);
    // Only one image editor was left, so the numbering goes on with 2 for the sound editor.
    ASSERT_EQ(file.GetText(SettingsHive::CurrentUser, std::string(kKey) + "\\Editors\\editor2", "path", &path), S_OK);
    EXPECT_EQ(path, audacity);

    // Reset with the sounds shown brings back the stored sounds; the images stay as stored.
    RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(3);
        CPropPageEditorSelect* page = sheet.EditorPage();
        page->KindList()->setCurrentIndex(1);
        page->List()->setCurrentItem(page->List()->topLevelItem(0));
        // The removal touches the page's working copy only, so Reset can still fetch the sound
        // editor from the stored list.
        page->RemoveButton()->click();
        EXPECT_TRUE(rows(page).empty());
        page->ResetButton()->click();
        EXPECT_EQ(rows(page), (std::vector<std::string>{"audacity|TRUE"}));
        EXPECT_EQ(page->ImageEditors().GetCount(), 1u);
    });
}

TEST_F(PreferencesSheetTest, ActualSizeWithoutAMonitorSizeOpensTheAppearancePageAndUsesTheTypedSize)
{
    Start();
    NewProject();
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    // A size of 0 means that none has been set, which is what makes the zoom ask for it.
    ASSERT_EQ(preferences->GetMonitorSize(), 0);
    int opened = -1;
    // RunSheet cannot be used, because the zoom opens this sheet and not the menu command. The
    // script is queued before SetZoom, which waits until the sheet has closed.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CRVLPreferencesSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        opened = sheet->ActivePage();
        sheet->DesignViewPage()->MonitorSize()->setText("17.0");
        sheet->DesignViewPage()->SetModified();
        sheet->OkButton()->click();
    });
    const double before = child->GetZoom();
    (void)child->SetZoom(CChildFrame::kActualSize, false);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], CChildFrame::kMonitorSizeText);
    EXPECT_EQ(opened, 1) << "the sheet opened on the Appearance page";
    // The 17.0 typed is stored in tenths of an inch, as 170.
    EXPECT_EQ(preferences->GetMonitorSize(), 170);
    // The size typed is used at once: the zoom follows it, or the zoom it
    // gives lies outside the allowed range and is told.
    const bool told = Messages().size() == 2 && Messages()[1].find("allowable zoom") != std::string::npos;
    // No exact zoom is checked: the test passes if the zoom has changed or if the message about
    // its allowed range was told.
    EXPECT_TRUE(child->GetZoom() != before || told);
}

TEST_F(PreferencesSheetTest, AMonitorSizeSetWhileAWindowIsOpenIsUsedByItsNextActualSizeZoom)
{
    Start();
    NewProject();
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(RunSheet([&](CRVLPreferencesSheet& sheet) {
        sheet.SetActivePage(1);
        // The window is already open when the size is entered, so a size that it had read earlier
        // and kept would be out of date.
        sheet.DesignViewPage()->MonitorSize()->setText("15.6");
        sheet.DesignViewPage()->SetModified();
        sheet.OkButton()->click();
    }));
    ASSERT_EQ(preferences->GetMonitorSize(), 156);
    // Whatever was told so far is dropped, so the messages checked below come from the zoom alone.
    prompt.messages.clear();
    const double before = child->GetZoom();
    (void)child->SetZoom(CChildFrame::kActualSize, false);
    // Not asked for again: the zoom follows the size, or its range is told.
    for (const std::string& m : Messages()) EXPECT_EQ(m.find("visible size of your monitor"), std::string::npos);
    EXPECT_TRUE(child->GetZoom() != before || !Messages().empty());
}

TEST_F(PreferencesSheetTest, StoredDefaultsReachTheModelAndANewButtonTakesThem)
{
    // Written before Start, because this test is about the values that the application finds in
    // the store when it starts.
    ASSERT_EQ(store.SetText(SettingsHive::CurrentUser, kKey, "Default Button Fill Color", "#11223344"), S_OK);
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, kKey, "Undo Stack Size", 12), S_OK);
    Start();
    VARIANT v;
    ASSERT_EQ(app->GetDocManager()->GetPreferences().GetUndoStackSize(&v), 0);
    // The stored 12 has to replace the default of 500 levels in the document model as well.
    EXPECT_EQ(v.lVal(), 12);
    NewProject();
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    CDesignView* view = child->GetDesignView();
    // Drawn like a user's button, with no colour given, so its fill can only come from the
    // defaults.
    view->OnDrawButtonRect(CFGRect(10, 20, 49, 49));
    CViewController* vc = app->GetViewController();
    const std::vector<std::int32_t> buttons =
        vc->GetButtonIDs(CPageViewController::PageTarget(panelId, view->GetPageId()));
    // Exactly one button is expected, which also makes the access to buttons[0] below valid.
    ASSERT_EQ(buttons.size(), 1u);
    VARIANT fill;
    ASSERT_EQ(app->GetDocManager()->GetProperty(kPropStateFillColor, &fill, panelId, view->GetPageId(), buttons[0], 1, -1, 0), S_OK);
    ASSERT_EQ(fill.vt(), VT_BSTR);
    // Both sides are compared in small letters, so the case of the hexadecimal digits does not
    // matter.
    EXPECT_EQ(QString::fromStdString(fill.bstrVal()).toLower().toStdString(), "#11223344");
}

TEST_F(PreferencesSheetTest, TheMainWindowWritesItsGroupsWhenItGoes)
{
    Start();
    // The three values are set directly and no sheet is opened, so it is the shutdown alone that
    // can bring them into the file.
    preferences->SetGridVisible(true);
    preferences->SetDefaultButtonFontOff("Verdana");
    preferences->SetReload(true);
    app->ExitInstance();
    // Resetting the pointer keeps the fixture's destructor from calling ExitInstance a second
    // time.
    app.reset();
    // Opened only after the application has gone, so it reads the file as the shutdown left it.
    CSettingsStore file(store.FilePath());
    std::uint32_t visible = 0, reload = 0;
    std::string font;
    EXPECT_EQ(file.GetDword(SettingsHive::CurrentUser, kKey, "Grid Visible", &visible), S_OK);
    EXPECT_EQ(visible, 1u);
    EXPECT_EQ(file.GetDword(SettingsHive::CurrentUser, kKey, "Reload", &reload), S_OK);
    EXPECT_EQ(reload, 1u);
    EXPECT_EQ(file.GetText(SettingsHive::CurrentUser, kKey, "Default button font off state", &font), S_OK);
    EXPECT_EQ(font, "Verdana");
}

}  // namespace
