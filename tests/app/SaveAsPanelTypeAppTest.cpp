// File > Save As Different Panel Type through the running program: the
// dialog opens on the project's panel type and resolution with Save off,
// another resolution turns Save on, Save converts the project with progress
// shown and writes it under the new name (the extension added), the
// original file stays as it was, the new file is a recent file and opens
// as the converted project; paths that are folders, read-only, the open
// project's own file or without a folder are refused with their messages
// and the dialog stays usable.
#include "ProgramFixture.h"

#include "model/core/PropertyIds.h"
#include "ui/common/controls/CPanelComboBox.h"
#include "ui/common/controls/CResolutionSlider.h"
#include "ui/common/dialogs/CHelpWindow.h"
#include "ui/common/dialogs/CSaveAsPanelTypeDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace AppTest;

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string("<missing>");
}

class SaveAsPanelTypeAppTest : public ProgramFixture<> {
protected:
    // Runs 32958 and the script on its dialog; a dialog still open when the
    // script's events have run is closed. False when no dialog came.
    bool WithDialog(const std::function<void(CSaveAsPanelTypeDlg&)>& script)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CSaveAsPanelTypeDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            ran = true;
            script(*dialog);
            // Whatever the script started (the queued request) runs first.
            QTimer::singleShot(0, dialog, [dialog] {
                if (dialog->isVisible()) dialog->reject();
            });
        });
        frame->UpdateCommandStates();
        frame->RunCommand(32958);
        return ran;
    }
    std::int32_t PanelNumber(std::int32_t id)
    {
        VARIANT v;
        if (dm->GetProperty(id, &v, panelId, 0, 0, 0, -1, 0) != S_OK) return -1;
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    std::int32_t ButtonNumber(std::int32_t button, std::int32_t id)
    {
        VARIANT v;
        if (dm->GetProperty(id, &v, panelId, pageId, button, 0, -1, 0) != S_OK) return -1;
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    void SaveProject(const std::string& path)
    {
        CQ8Command save(CA_Save, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(path), panelId, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0, 0);
        save.SetUndoable(VARIANT_FALSE);
        Run(std::move(save));
    }
    std::string Projects() const { return folder.File("projects"); }
};

}  // namespace

TEST_F(SaveAsPanelTypeAppTest, ConvertsWithProgressAndSavesUnderTheNewNameKeepingTheOriginal)
{
    Start();
    ASSERT_EQ(0, ::mkdir(Projects().c_str(), 0700));
    const std::int32_t button = CreateButton();
    for (const auto& [id, value] : std::vector<std::pair<std::int32_t, std::int16_t>>{
             {kPropButtonWidth, 100}, {kPropButtonHeight, 40}, {kPropButtonLeft, 100}, {kPropButtonTop, 100}})
        SetButton(button, id, VARIANT::I2(value));
    const std::string original = Projects() + "/Lobby.ZU5";
    SaveProject(original);
    const std::string before = FileBytes(original);
    ASSERT_NE("<missing>", before);

    std::string panelText, statusText;
    bool accepted = false;
    ASSERT_TRUE(WithDialog([&](CSaveAsPanelTypeDlg& dialog) {
        EXPECT_EQ(QString::fromLatin1(CSaveAsPanelTypeDlg::kCaption), dialog.windowTitle());
        // Opened on the source: its type, its resolution, its file; Save off.
        const std::string* type = dialog.PanelTypes()->GetPanelTypeAt(dialog.PanelTypes()->currentIndex());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ("RT-700 Touch Panel", *type);
        Ravlin5::CResolutionSlider* slider = dialog.Resolutions();
        EXPECT_EQ(std::make_pair(800, 480), slider->GetResolutionSize(slider->value()));
        EXPECT_EQ(original, dialog.FileEdit()->text().toStdString());
        EXPECT_FALSE(dialog.SaveButton()->isEnabled());
        // Another resolution: Save on; 800/480 and 1024/600 differ, so the
        // aspect-ratio box is there to choose.
        slider->setValue(slider->FindShownResolution(1024, 600, ""));
        EXPECT_TRUE(dialog.SaveButton()->isEnabled());
        EXPECT_TRUE(dialog.AspectRatioCheck()->isEnabled());
        EXPECT_TRUE(dialog.AspectRatioCheck()->isChecked());
        dialog.FileEdit()->setText(QString::fromStdString(Projects() + "/Lobby Large"));
        QObject::connect(&dialog, &QDialog::accepted, [&] {
            accepted = true;
            panelText = dialog.PanelText()->text().toStdString();
            statusText = dialog.MessageText()->text().toStdString();
        });
        dialog.SaveButton()->click();
        EXPECT_EQ(Projects() + "/Lobby Large.ZU5", dialog.FileEdit()->text().toStdString());
        EXPECT_FALSE(dialog.SaveButton()->isEnabled());
        EXPECT_TRUE(dialog.PanelBar()->isVisibleTo(&dialog));
    }));
    EXPECT_TRUE(accepted);
    EXPECT_NE(std::string::npos, panelText.find("percent complete")) << panelText;
    EXPECT_EQ("Data level panel transformation complete", statusText);

    const std::string converted = Projects() + "/Lobby Large.ZU5";
    EXPECT_NE("<missing>", FileBytes(converted));
    EXPECT_EQ(before, FileBytes(original));
    ASSERT_FALSE(app->GetRecentFiles().empty());
    EXPECT_EQ(converted, app->GetRecentFiles().front());
    // The open project is the converted one: the uniform factor 1.25 (the
    // height's) on the button, the new size on the panel.
    EXPECT_EQ(1024, PanelNumber(kPropPanelScreenWidth));
    EXPECT_EQ(600, PanelNumber(kPropPanelScreenHeight));
    EXPECT_EQ(125, ButtonNumber(button, kPropButtonLeft));
    EXPECT_EQ(125, ButtonNumber(button, kPropButtonWidth));
    EXPECT_EQ(50, ButtonNumber(button, kPropButtonHeight));
}

TEST_F(SaveAsPanelTypeAppTest, RefusedPathsSayWhyAndWriteNothing)
{
    Start();
    ASSERT_EQ(0, ::mkdir(Projects().c_str(), 0700));
    const std::string original = Projects() + "/Lobby.ZU5";
    SaveProject(original);
    const std::string readOnly = Projects() + "/Locked.ZU5";
    std::ofstream(readOnly) << "x";
    ASSERT_EQ(0, ::chmod(readOnly.c_str(), 0400));
    ASSERT_EQ(0, ::mkdir((Projects() + "/Folder.ZU5").c_str(), 0700));
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Projects())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> files = listing();

    struct Row {
        std::string path;
        std::string message;
    };
    const std::vector<Row> rows = {
        {original, "The project file \n\n\t" + original +
                       "\n\nis currently open and in use.\n\nTo continue, you must either close that project or "
                       "enter a different file name."},
        {Projects() + "/Folder.ZU5",
         "The target file, " + Projects() + "/Folder.ZU5, is a directory.\nPlease choose a different file name."},
        {readOnly, "Project file " + readOnly +
                       " is read-only.\nPlease change file permissions or choose a different file name."},
        {"Nowhere", "Invalid target.\nPlease enter a valid path and filename for the new project."},
        {Projects() + "/Bad\x01Name", "Invalid path and/or filename: " + Projects() +
                                         "/Bad\x01Name.ZU5\nPlease enter a valid path and filename for the new project."},
    };
    ASSERT_TRUE(WithDialog([&](CSaveAsPanelTypeDlg& dialog) {
        Ravlin5::CResolutionSlider* slider = dialog.Resolutions();
        slider->setValue(slider->FindShownResolution(1024, 600, ""));
        for (const Row& r : rows) {
            SCOPED_TRACE(r.path);
            prompt.messages.clear();
            dialog.FileEdit()->setText(QString::fromStdString(r.path));
            dialog.SaveButton()->click();
            ASSERT_FALSE(prompt.messages.empty());
            EXPECT_EQ(r.message, prompt.messages.back().text);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.SaveButton()->isEnabled());
        }
    }));
    EXPECT_EQ(files, listing());
    EXPECT_EQ(800, PanelNumber(kPropPanelScreenWidth));
}

TEST_F(SaveAsPanelTypeAppTest, F1InTheDialogShowsItsHelpTopicThroughTheMainWindow)
{
    Start();
    frame->SetContextHelpId(0);
    const auto help = [&] { return qobject_cast<CHelpWindow*>(frame->HelpWindow()); };
    ASSERT_TRUE(WithDialog([&](CSaveAsPanelTypeDlg& dialog) {
        // With a modifier held the request is not answered.
        QTest::keyClick(dialog.FileEdit(), Qt::Key_F1, Qt::ControlModifier);
        EXPECT_EQ(help(), nullptr);
        QTest::keyClick(dialog.FileEdit(), Qt::Key_F1);
        ASSERT_NE(help(), nullptr);
        EXPECT_TRUE(help()->isVisible());
        EXPECT_EQ(help()->ShownTopic(), 83u);
        EXPECT_EQ(frame->GetContextHelpId(), 0u) << "the main window's own id is back";
    }));
}

// The file field holds a native path: a project under "Büro/Küche.ZU5" shows
// as its characters, a name typed with accents is written with them, and a
// refusal names the path in its Windows-1252 text.
TEST_F(SaveAsPanelTypeAppTest, TheFileFieldShowsAndTakesNonAsciiNamesAsTheirCharacters)
{
    Start();
    const std::string office = folder.File("B\xC3\xBCro");
    ASSERT_EQ(0, ::mkdir(office.c_str(), 0700));
    const std::string original = office + "/K\xC3\xBC" "che.ZU5";
    SaveProject(original);
    std::string shown, refusal;
    ASSERT_TRUE(WithDialog([&](CSaveAsPanelTypeDlg& dialog) {
        shown = dialog.FileEdit()->text().toStdString();
        Ravlin5::CResolutionSlider* slider = dialog.Resolutions();
        slider->setValue(slider->FindShownResolution(1024, 600, ""));
        prompt.messages.clear();
        dialog.SaveButton()->click();
        if (!prompt.messages.empty()) refusal = prompt.messages.back().text;
        dialog.FileEdit()->setText(QString::fromUtf8(office.c_str()) + QStringLiteral("/K\u00FCche gro\u00DF"));
        dialog.SaveButton()->click();
    }));
    EXPECT_EQ(original, shown);
    EXPECT_EQ(0u, refusal.find("The project file \n\n\t" + folder.File("B\xFCro/K\xFC" "che.ZU5") + "\n\nis currently open"))
        << refusal;
    const std::string converted = office + "/K\xC3\xBC" "che gro\xC3\x9F.ZU5";
    EXPECT_NE("<missing>", FileBytes(converted));
    ASSERT_FALSE(app->GetRecentFiles().empty());
    EXPECT_EQ(converted, app->GetRecentFiles().front());
}
