// The "Save as Different Panel Type" dialog over the running program's
// panel-type database (the fixture's "Alpha" with two resolutions and
// external-button options, "Bare" with one resolution and none): a single
// resolution disables the track bar, no options show "<none>" disabled,
// the aspect-ratio box follows the scale boxes and remembers its state,
// Enter in the file name does nothing, progress totals above 16 bits show
// right, and a failed conversion leaves the dialog usable with its message.
#include "ProjectDialogsTestSupport.h"

#include "model/core/ModelNotification.h"
#include "ui/common/controls/CExternalButtonsListBox.h"
#include "ui/common/controls/CPanelComboBox.h"
#include "ui/common/controls/CResolutionSlider.h"
#include "ui/common/dialogs/CSaveAsPanelTypeDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

using RavlinTestSupport::ScopedTempFolder;

class SaveAsPanelTypeDlgTest : public ::testing::Test {
protected:
    SaveAsPanelTypeDlgTest() : store(folder.File("settings")), support(folder.File("support")) {}
    ~SaveAsPanelTypeDlgTest() override
    {
        if (app) app->ExitInstance();
    }
    void Start()
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        vc = app->GetViewController();
        CViewController::PanelDescription d;
        d.jobName = "Lobby";
        d.firstPageName = "Main";
        d.panelTypeName = "Alpha";
        d.screenWidth = 800;
        d.screenHeight = 480;
        ASSERT_EQ(S_OK, vc->CreatePanel(d));
        panelId = vc->GetOpenPanelIDs().front();
        context.docManager = app->GetDocManager();
    }
    int Row(CSaveAsPanelTypeDlg& dialog, const std::string& type)
    {
        return dialog.PanelTypes()->FindPanelType(type);
    }
    QCheckBox* Box(CSaveAsPanelTypeDlg& dialog, const char* name)
    {
        return dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::FixtureSupportFiles support;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CViewController* vc = nullptr;
    std::int32_t panelId = 0;
    CPickerContext context;
};

}  // namespace

TEST_F(SaveAsPanelTypeDlgTest, ResolutionsExternalButtonsAndTheAspectRatioBoxFollowTheTarget)
{
    Start();
    CSaveAsPanelTypeDlg dialog(panelId, context, vc, nullptr);
    EXPECT_EQ(Row(dialog, "Alpha"), dialog.PanelTypes()->currentIndex());
    Ravlin5::CResolutionSlider* slider = dialog.Resolutions();
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(std::make_pair(800, 480), slider->GetResolutionSize(slider->value()));
    // Alpha's 800 x 480 offers two configurations; the default one is chosen.
    EXPECT_TRUE(dialog.ExternalButtons()->isEnabled());
    std::string key;
    dialog.ExternalButtons()->GetKey(dialog.ExternalButtons()->currentRow(), &key);
    EXPECT_EQ("0", key);
    EXPECT_FALSE(dialog.SaveButton()->isEnabled());
    // The same ratio: the aspect-ratio box is off and shows checked while scaling.
    EXPECT_FALSE(dialog.AspectRatioCheck()->isEnabled());
    EXPECT_TRUE(dialog.AspectRatioCheck()->isChecked());

    // 1024 x 600 has another ratio: the box is there, with what it had.
    slider->setValue(slider->FindShownResolution(1024, 600, ""));
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
    ASSERT_TRUE(dialog.AspectRatioCheck()->isEnabled());
    for (bool remembered : {false, true}) {
        SCOPED_TRACE(remembered);
        dialog.AspectRatioCheck()->setChecked(remembered);
        for (const char* name : {"ScaleButtons", "ScaleFonts", "ScaleImages"}) Box(dialog, name)->click();
        EXPECT_FALSE(dialog.AspectRatioCheck()->isEnabled());
        EXPECT_FALSE(dialog.AspectRatioCheck()->isChecked());
        Box(dialog, "ScaleFonts")->click();
        EXPECT_TRUE(dialog.AspectRatioCheck()->isEnabled());
        EXPECT_EQ(remembered, dialog.AspectRatioCheck()->isChecked());
        for (const char* name : {"ScaleButtons", "ScaleImages"}) Box(dialog, name)->click();
    }

    // Bare: one resolution, no external-button options.
    dialog.PanelTypes()->setCurrentIndex(Row(dialog, "Bare"));
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(std::make_pair(640, 480), slider->GetResolutionSize(slider->value()));
    EXPECT_FALSE(dialog.ExternalButtons()->isEnabled());
    ASSERT_EQ(1, dialog.ExternalButtons()->count());
    EXPECT_EQ("<none>", dialog.ExternalButtons()->item(0)->text().toStdString());
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
}

TEST_F(SaveAsPanelTypeDlgTest, KeysProgressAndFailureLeaveTheDialogUsable)
{
    Start();
    CSaveAsPanelTypeDlg dialog(panelId, context, vc, nullptr);
    dialog.show();
    // Enter in the file name neither saves nor closes.
    dialog.FileEdit()->setFocus();
    dialog.FileEdit()->setText(QStringLiteral("/nowhere/x"));
    QTest::keyClick(dialog.FileEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompt.messages.empty());

    // Totals above 65,535 keep their scale.
    ModelNotification n;
    n.secondRange = 100000;
    n.secondPosition = 70000;
    n.firstRange = 3;
    n.firstPosition = 1;
    n.text = "Processing Page -> Main Button 1 of 3";
    EXPECT_EQ(0, dialog.Notify(&n));
    EXPECT_EQ(100000, dialog.PanelBar()->maximum());
    EXPECT_EQ(70000, dialog.PanelBar()->value());
    EXPECT_EQ("70 percent complete", dialog.PanelText()->text().toStdString());
    EXPECT_EQ("33 percent complete", dialog.findChild<QLabel*>(QStringLiteral("PageText"))->text().toStdString());
    EXPECT_EQ(n.text, dialog.MessageText()->text().toStdString());

    dialog.OnConversionFailed(E_ACCESSDENIED);
    EXPECT_EQ(GetErrorMessageText(E_ACCESSDENIED), dialog.MessageText()->text().toStdString());
    EXPECT_FALSE(dialog.MessageText()->isHidden());
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("Close"))->isEnabled());
    EXPECT_TRUE(dialog.PanelBar()->isHidden());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SaveAsPanelTypeDlgTest, NoticesInQuickSuccessionShowTheLatestOnceTheWindowsEventsRun)
{
    Start();
    CSaveAsPanelTypeDlg dialog(panelId, context, vc, nullptr);
    dialog.show();
    const auto notice = [](std::int32_t page, std::int32_t pages) {
        ModelNotification n;
        n.secondRange = pages;
        n.secondPosition = page;
        n.firstRange = 100;
        n.firstPosition = 50;
        n.text = "Page " + std::to_string(page);
        return n;
    };
    // The first notice is shown at once; those within the interval wait.
    ModelNotification first = notice(1, 400);
    ASSERT_EQ(0, dialog.Notify(&first));
    EXPECT_EQ("Page 1", dialog.MessageText()->text().toStdString());
    for (std::int32_t page = 2; page <= 200; ++page) {
        ModelNotification n = notice(page, 400);
        ASSERT_EQ(0, dialog.Notify(&n));
    }
    EXPECT_EQ("Page 1", dialog.MessageText()->text().toStdString()) << "within the interval";
    QCoreApplication::processEvents();
    EXPECT_EQ("Page 200", dialog.MessageText()->text().toStdString());
    EXPECT_EQ(200, dialog.PanelBar()->value());
    EXPECT_EQ("50 percent complete", dialog.PanelText()->text().toStdString());

    // Once the interval has passed the next notice is shown at once.
    QTest::qWait(CSaveAsPanelTypeDlg::kProgressPaintMs + 50);
    ModelNotification later = notice(300, 400);
    ASSERT_EQ(0, dialog.Notify(&later));
    EXPECT_EQ("Page 300", dialog.MessageText()->text().toStdString());

    // The end of the conversion shows its last notice before the dialog ends.
    ModelNotification last = notice(400, 400);
    last.text = "Data level panel transformation complete";
    ASSERT_EQ(0, dialog.Notify(&last));
    std::string shownAtEnd;
    QObject::connect(&dialog, &QDialog::accepted, [&] { shownAtEnd = dialog.MessageText()->text().toStdString(); });
    dialog.OnHintObject(nullptr, VC_HINT_PANEL_CODES_PROCESSED, nullptr, 0, 0);
    EXPECT_EQ("Data level panel transformation complete", shownAtEnd);
}
