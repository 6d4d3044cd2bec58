// The colour dialog through the program's main window, offscreen: Edit >
// Preferences > Appearance > Gutter Color > "Other..." opens it without a
// panel and without opacity and the chosen colour is stored; with a project
// open the dialog offers the project's active palette.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyDictionary.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/controls/CRVLPropertySheetCtrl.h"
#include "ui/common/preferences/CColorButton.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/CPropPageDesignView.h"
#include "ui/common/preferences/CRVLPreferencesSheet.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CPaletteColorPage.h"
#include "ui/properties/colour/CQ8ColorDialog.h"
#include "ui/properties/colour/CRGBAColorPage.h"
#include "ui/properties/colour/CRGBAHexEdit.h"
#include "ui/properties/colour/ChooseColor.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Ravlin5::CQ8ColorDialog;
using Ravlin5::CRVLPreferencesSheet;
using RavlinTestSupport::ScopedTempFolder;

// Runs the script on the first window of the type that becomes the active
// modal window or popup, looking again every few milliseconds for a while.
template <typename T>
void WhenShown(std::function<void(T&)> script, bool* ran, int tries = 200)
{
    // Each look is a single-shot timer, so WhenShown returns at once and the script runs later,
    // inside the event loop of the window it waits for. That is why a call has to come before the
    // action that opens the window. With the default 200 tries there are at most 201 looks, 5 ms
    // or more apart; after the last one nothing is reported and *ran stays as it was, so the
    // caller checks it. The timer holds ran as a bare pointer, so the flag must outlive the looks.
    QTimer::singleShot(5, [script, ran, tries] {
        // The popup is asked for first because a menu opened from a modal sheet leaves that sheet
        // the active modal window; asked the other way round, the menu would stay hidden behind
        // it.
        QWidget* shown = QApplication::activePopupWidget();
        if (shown == nullptr) shown = QApplication::activeModalWidget();
        // The cast gives null both for no window and for a window of another type, so either case
        // leads to another look.
        if (T* window = qobject_cast<T*>(shown)) {
            *ran = true;
            // The script may itself open a window and block here until it closes; the flag is set
            // beforehand, so it tells that the script began, not that it finished.
            script(*window);
        } else if (tries > 0) {
            WhenShown<T>(script, ran, tries - 1);
        }
    });
}

// Members are destroyed in reverse order, so app goes before the prompt, the store and the folder
// it was given to work with. Keep app declared after them.
class ColorDialogAppTest : public ::testing::Test {
protected:
    ColorDialogAppTest() : store(folder.File("settings")) {}
    ~ColorDialogAppTest() override
    {
        // A test that never called Start has no app to shut down.
        if (app) app->ExitInstance();
    }
    void Start()
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(ColorDialogAppTest, TheGutterColoursOtherOpensTheDialogAndTheChoiceIsStored)
{
    Start();
    bool sheetRan = false, menuRan = false, dialogRan = false;
    // The scripts are nested like the windows: each is armed just before the click that opens its
    // window, because that click returns only when the window has closed.
    WhenShown<CRVLPreferencesSheet>(
        [&](CRVLPreferencesSheet& sheet) {
            sheet.SetActivePage(1);
            CColorButton* gutter = sheet.DesignViewPage()->GutterColor();
            WhenShown<QMenu>(
                [&](QMenu& menu) {
                    WhenShown<CQ8ColorDialog>(
                        [&](CQ8ColorDialog& dialog) {
                            // No panel, no opacity: two pages, a six-digit hex field.
                            EXPECT_EQ(dialog.Chooser()->count(), 2);
                            EXPECT_EQ(dialog.PalettePage(), nullptr);
                            EXPECT_FALSE(dialog.HasOpacity());
                            EXPECT_EQ(dialog.GetSheet()->GetActivePage(), dialog.RGBAPage());
                            Ravlin5::CRGBAColorPage* page = dialog.RGBAPage();
                            EXPECT_FALSE(page->HexEdit()->GetAlphaMode());
                            page->HexEdit()->setFocus();
                            page->HexEdit()->selectAll();
                            QTest::keyClicks(page->HexEdit(), "336699");
                            // Typing replaces the selected text. The digits 336699 read as red 33,
                            // green 66, blue 99, and the swatch keeps red in the high byte;
                            // COLORREF keeps red in the low byte, hence 0x996633 in the checks
                            // after the dialog.
                            EXPECT_EQ(dialog.GetSwatch()->GetRGB(), 0x336699u);
                            dialogRan = true;
                            dialog.OkButton()->click();
                        },
                        &dialogRan);
                    dialogRan = false;
                    for (QAction* a : menu.actions())
                        if (a->text() == QStringLiteral("Other...")) {
                            menu.setActiveAction(a);
                            QTest::keyClick(&menu, Qt::Key_Return);
                            return;
                        }
                    ADD_FAILURE() << "no Other... entry";
                    // Closing the menu lets the blocked click on the gutter button return, so a
                    // missing entry ends in a failure and not in a hang.
                    menu.close();
                },
                &menuRan);
            gutter->click();
            EXPECT_EQ(gutter->GetColor(), 0x996633u) << "the chosen colour, as COLORREF";
            sheet.OkButton()->click();
        },
        &sheetRan);
    EXPECT_TRUE(frame->RunCommand(ID_EDIT_PREFERENCES));
    EXPECT_TRUE(sheetRan);
    EXPECT_TRUE(menuRan);
    EXPECT_TRUE(dialogRan);
    EXPECT_EQ(app->GetPreferences()->GetGutterColor(), 0x996633);
    // A second store object on the same path reads the value back, so the check does not lean on
    // what the first object holds in memory.
    CSettingsStore file(store.FilePath());
    std::uint32_t gutter = 0;
    ASSERT_EQ(file.GetDword(SettingsHive::CurrentUser, CPreferences::kKey, "Gutter Color", &gutter), S_OK);
    EXPECT_EQ(gutter, 0x996633u);
}

TEST_F(ColorDialogAppTest, WithAProjectOpenTheDialogOffersItsActivePalette)
{
    Start();
    prompt.newProjectJob = "Lobby";
    ASSERT_TRUE(app->OnFileNew());
    const std::int32_t panel = app->GetViewController()->GetOpenPanelIDs().front();
    bool ran = false;
    WhenShown<CQ8ColorDialog>(
        [&](CQ8ColorDialog& dialog) {
            // The palette page is the third one; without a panel there were two.
            EXPECT_EQ(dialog.Chooser()->count(), 3);
            EXPECT_GT(dialog.GetActivePaletteNumber(), 0);
            ASSERT_NE(dialog.PalettePage(), nullptr);
            EXPECT_EQ(dialog.GetSheet()->GetActivePage(), dialog.PalettePage());
            EXPECT_EQ(dialog.PalettePage()->GetEntryNumber(), 4);
            dialog.Chooser()->setCurrentIndex(1);
            dialog.PalettePage()->Grid()->SelectPaletteIndex(7);
            dialog.PalettePage()->Grid()->NotifyParent();
            dialog.OkButton()->click();
        },
        &ran);
    std::string chosen;
    ASSERT_TRUE(Ravlin5::ChooseColorText(frame, "3", panel, true, &chosen));
    EXPECT_TRUE(ran);
    // The answer is the palette index as text, not the colour's RGB value, so it has a meaning
    // only together with a panel.
    EXPECT_EQ(chosen, "7");
    // The caller reads the text against the same panel.
    std::uint32_t value = 0;
    EXPECT_EQ(ParseColorText(chosen, panel, 0, &value), S_OK);
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    ASSERT_EQ(app->GetDocManager()->GetPaletteEntries(panel, 0, &entries), S_OK);
    // Index 7 counts from zero: the parsed value must equal the colour of the eighth entry in the
    // panel's palette.
    EXPECT_EQ(value, entries[7].second);
}
