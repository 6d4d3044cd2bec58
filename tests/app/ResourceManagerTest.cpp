// Panel > Resource Manager... through the real main window: the images
// page lists the project's images, Import brings a PNG in through the
// import dialog and selects it, Rename keeps the file type, and deleting an
// image that a button uses asks first: Cancel deletes nothing, OK with
// "Don't show me this again." deletes it and switches the warning off.
#include "ProgramFixture.h"
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7Image.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ImageFileFixtures.h"
#include "support/PollUntil.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/dialogs/CMessageDlg.h"
#include "ui/resources/CImagePreviewDlg.h"
#include "ui/resources/CImportDlg.h"
#include "ui/resources/CResPropertyPage.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResManImagePage.h"
#include "ui/resources/CResManDynImagePage.h"
#include "ui/resources/CResManSoundPage.h"
#include "ui/resources/CResManagerDlg.h"
#include "ui/resources/CResourceInUseDlg.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "app/MenuCommandIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <sys/stat.h>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// Answers the rename question from a script, so that no input box opens. The other questions and
// messages stay with ScriptedPrompt, whose messages and answers the tests use as well.
class RenamingPrompt : public AppTest::ScriptedPrompt {
public:
    // Each call takes the next name from the front of the queue. With the queue empty it returns
    // false and leaves *name untouched.
    bool AskEditName(const std::string& caption, const std::string& oldName, const std::string&,
                     std::string* name) override
    {
        // Recorded before the queue is looked at, so a question that finds no name left is in the
        // record too.
        asked.push_back(caption + ":" + oldName);
        if (names.empty()) return false;
        *name = names.front();
        names.pop_front();
        return true;
    }
    // Must be filled before the command that asks runs. One command can use up several names when
    // it refuses the first and asks again.
    std::deque<std::string> names;
    // One "caption:old name" string for each question, in the order asked.
    std::vector<std::string> asked;
};

// Answers the next modal dialog of the type once the event loop runs.
template <class Dialog>
void AnswerNext(std::function<void(Dialog&)> answer, bool* answered)
{
    // Must be called before the command that opens the dialog: that command blocks in the dialog's
    // own event loop, and the timer fires there. The lambda holds copies of the function and the
    // pointer, so the bool behind the pointer has to live until the dialog has been answered.
    QTimer::singleShot(0, [answer, answered] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // ASSERT leaves only this lambda, not the test. With no dialog of the type active,
        // *answered keeps its value, which is why callers check the flag once the command has
        // returned.
        ASSERT_NE(dialog, nullptr);
        *answered = true;
        // Called after the flag is set: the flag says that the dialog came up, even when a failed
        // ASSERT ends the answer early.
        answer(*dialog);
    });
}

// Starts the program for each test and gives the tests their shared steps. Images and buttons are
// made through commands, as the program's own edits are, and the manager is driven inside its
// modal loop. ProjectImages reads the document and Rows reads the list control, so a test can tell
// a wrong project from a list that did not follow it.
class ResourceManagerTest : public AppTest::ProgramFixture<RenamingPrompt> {
protected:
    void SetUp() override { Start(); }

    // Writes a square grey picture, every byte 90, and returns its full path. The side is what
    // tests recognise the picture by: side 4 gives 4 * 4 * 3 = 48 bytes and later shows as "4x4"
    // in the list.
    std::string Png(const std::string& name, int side)
    {
        const std::string path = folder.File(name);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(ImageFileFixtures::WritePng(path, side, side, 3, std::vector<std::uint8_t>(side * side * 3, 90)));
        return path;
    }
    // The file names as the document manager holds them, in its order, without going through the
    // dialog.
    std::vector<std::string> ProjectImages()
    {
        std::vector<CQ7Image> images;
        dm->GetImageList(panelId, &images, VARIANT_FALSE);
        std::vector<std::string> names;
        for (const CQ7Image& i : images) names.push_back(i.FileName());
        return names;
    }
    // A button of the first page whose state 1 shows the image.
    void UseOnButton(const std::string& name)
    {
        // The button has to exist first: its id is known only once the command has run, and the
        // entry below is addressed with create.ButtonID().
        CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
        // Puts the image into state 1 of the new button. The image should be in the project by
        // then, as the entry refers to it by file name only.
        CQ8Command entry(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr(name), panelId,
                         pageId, create.ButtonID(), 1, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&entry, CViewController::kModeNormal), S_OK);
    }
    // Runs the command with the steps done inside the open manager.
    void InManager(const std::function<void(CResManagerDlg&)>& steps)
    {
        // Set by AnswerNext when the manager opens. The lambda can capture it and the steps by
        // reference because RunCommand below returns only after the dialog has closed.
        bool ran = false;
        AnswerNext<CResManagerDlg>(
            [&](CResManagerDlg& dialog) {
                steps(dialog);
                // Reached even when an ASSERT in the steps fails, since that returns from the
                // steps alone. Without it the modal loop would go on and RunCommand would not
                // return.
                dialog.accept();
            },
            &ran);
        // Brings the command states up to date first, so that the check below sees the project as
        // the test has just left it.
        frame->UpdateCommandStates();
        ASSERT_TRUE(frame->Command(32933)->isEnabled());
        EXPECT_TRUE(frame->RunCommand(32933));
        EXPECT_TRUE(ran);
        // Once the command is over, the frame no longer hands out a manager, so dialog pointers
        // must not be kept beyond the steps.
        EXPECT_EQ(frame->ResourceManager(), nullptr);
    }
    // The manager's Import, with the files of the test's folder the import
    // dialog's file box names (each quoted, space between).
    void ImportFromFolder(CResManagerDlg& dialog, const QString& files)
    {
        // Lives on the stack across the blocking RunCommand below, which is as long as the queued
        // answer needs it.
        bool answered = false;
        AnswerNext<CImportDlg>(
            [this, files](CImportDlg& importer) {
                // The folder comes before the selection, because the names in the file box are
                // relative to it.
                importer.setDirectory(QString::fromStdString(folder.Path()));
                importer.selectFile(files);
                importer.accept();
            },
            &answered);
        dialog.RunCommand(CResManagerDlg::kImport);
        EXPECT_TRUE(answered);
    }
    // Saves the project under a new name, starts the program again and opens
    // the saved file from the shell, on the page that was current.
    void SaveAndReopen()
    {
        // Lies in the test's folder and not in the program's state, so the file is still there
        // after Stop().
        const std::string saved = folder.File("restored.ZU5");
        // Installed before Save As runs, so that the command gets its file name from here.
        app->SetSaveFileChooser([saved](const std::string&) { return saved; });
        ASSERT_TRUE(frame->RunCommand(ID_FILE_SAVE_AS));
        Stop();
        // An ASSERT that fails inside Start ends only Start. The wrapper ends this helper too,
        // before it uses a program that is not running.
        ASSERT_NO_FATAL_FAILURE(Start(false));
        ASSERT_TRUE(app->OpenProjectFromShell(saved));
        // The panel id is read again, as the new run gives the opened project its own. The page id
        // is kept from before the save, so the reopened page must still answer to it.
        panelId = vc->GetOpenPanelIDs().front();
        ASSERT_EQ(vc->OpenPage(CTargID(panelId, pageId, 0), nullptr), S_OK);
    }
    // The texts of one column from top to bottom, in the order the list shows them. Column 0 is
    // the file name and column 2 the picture's width and height.
    static std::vector<std::string> Rows(CListCtrlEx& list, int column = 0)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetRowText(i, column));
        return rows;
    }
};

// One long session in which each step builds on the one before: used.png is there from the start,
// logo.png is imported and becomes banner.png, then used.png is deleted and brought back.
TEST_F(ResourceManagerTest, ImportRenameAndTheInUseQuestionThroughTheMainWindow)
{
    const std::string used = Png("used.png", 4);
    std::unique_ptr<CQ8Command> import;
    // Imported by command and not by dialog, so that the image is in the project and on a button
    // before the manager opens.
    ASSERT_EQ(dm->CreateImportCommand({used}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    UseOnButton("used.png");
    // Only written to disk here; it enters the project through the import dialog further down.
    const std::string logo = Png("logo.png", 6);

    InManager([&](CResManagerDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Resource Manager"));
        CResManImagePage* page = dialog.ImagesPage();
        ASSERT_NE(page, nullptr);
        CListCtrlEx& list = *page->List();
        EXPECT_EQ(Rows(list), std::vector<std::string>{"used.png"});
        EXPECT_EQ(list.GetRowText(0, 2), "4x4");
        EXPECT_EQ(dialog.StatusText(), "1 item(s)");
        EXPECT_FALSE(dialog.Button(CResManagerDlg::kDelete)->isEnabled()) << "nothing selected";

        // Import: the dialog shows the image filters; the new row is selected.
        bool answered = false;
        AnswerNext<CImportDlg>(
            [&](CImportDlg& importer) {
                EXPECT_EQ(importer.nameFilters().size(), 8);
                EXPECT_FALSE(importer.GetOverwrite());
                importer.setDirectory(QString::fromStdString(folder.Path()));
                // A full path here, as Png returns it, where ImportFromFolder passes bare names.
                importer.selectFile(QString::fromStdString(logo));
                importer.accept();
            },
            &answered);
        dialog.RunCommand(CResManagerDlg::kImport);
        EXPECT_TRUE(answered);
        EXPECT_EQ(ProjectImages().size(), 2u);
        // The list is sorted by name, so the new logo.png goes in above used.png and the selected
        // row is 0, not 1.
        ASSERT_EQ(Rows(list), (std::vector<std::string>{"logo.png", "used.png"}));
        ASSERT_EQ(list.GetSelectedRows(), std::vector<int>{0});
        EXPECT_EQ(list.GetRowText(0, 2), "6x6");
        EXPECT_EQ(dialog.StatusText(), "2 item(s)");
        EXPECT_TRUE(dialog.Button(CResManagerDlg::kRename)->isEnabled());
        EXPECT_TRUE(dialog.Button(CResManagerDlg::kUndo)->isEnabled()) << "the import is a resource command";

        // Rename: a name without the extension keeps the file type.
        prompt.names = {"ban:ner", "banner"};
        dialog.RunCommand(CResManagerDlg::kRename);
        ASSERT_FALSE(prompt.messages.empty());
        EXPECT_NE(prompt.messages.back().text.find("cannot contain"), std::string::npos) << "the colon is refused";
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"banner.png", "used.png"}));
        const std::vector<std::string> images = ProjectImages();
        // Searched for and not compared as a whole, so the check does not depend on the order in
        // which the project keeps its images.
        EXPECT_NE(std::find(images.begin(), images.end(), "banner.png"), images.end());

        // Delete of the used image: the in-use dialog names the button; Cancel keeps it.
        list.DeselectAllRows();
        list.SelectRow(1, true);
        ASSERT_TRUE(dialog.Button(CResManagerDlg::kDelete)->isEnabled());
        std::vector<std::string> described;
        AnswerNext<Ravlin5::CResourceInUseDlg>(
            [&](Ravlin5::CResourceInUseDlg& inUse) {
                // Joins the three columns of each use with bars. One button shows the image in one
                // state, so exactly one line is expected.
                for (int row = 0; row < inUse.List()->topLevelItemCount(); ++row)
                    described.push_back(inUse.List()->Text(row, 0) + "|" + inUse.List()->Text(row, 1) + "|" +
                                        inUse.List()->Text(row, 2));
                EXPECT_TRUE(inUse.CheckBox()->isVisible());
                inUse.reject();
            },
            &answered);
        // Resetting the flag after the answer is queued is fine: the timer cannot fire before
        // RunCommand below lets an event loop run.
        answered = false;
        dialog.RunCommand(CResManagerDlg::kDelete);
        EXPECT_TRUE(answered);
        ASSERT_EQ(described.size(), 1u);
        // rfind with position 0 is a test for "starts with". The page's name follows the prefix
        // and is left open.
        EXPECT_EQ(described.front().rfind("Bitmap|used.png|Page: ", 0), 0u) << described.front();
        EXPECT_NE(described.front().find(", Button: "), std::string::npos);
        // UseOnButton put the image into state 1, which the dialog calls "Off".
        EXPECT_NE(described.front().find(", State: Off"), std::string::npos);
        EXPECT_EQ(ProjectImages().size(), 2u) << "Cancel deletes nothing";
        EXPECT_EQ(Rows(list).size(), 2u);

        // OK with the box ticked deletes it and switches the warning off.
        AnswerNext<Ravlin5::CResourceInUseDlg>(
            [](Ravlin5::CResourceInUseDlg& inUse) {
                inUse.CheckBox()->setChecked(true);
                inUse.accept();
            },
            &answered);
        dialog.RunCommand(CResManagerDlg::kDelete);
        // The answer lets the deletion go ahead this time, and only the renamed image is left in
        // the project and the list.
        EXPECT_EQ(ProjectImages(), std::vector<std::string>{"banner.png"});
        EXPECT_EQ(Rows(list), std::vector<std::string>{"banner.png"});
        EXPECT_FALSE(app->GetPreferences()->GetInUseWarning());

        // Undo in the dialog brings the image back into the list.
        ASSERT_TRUE(dialog.Button(CResManagerDlg::kUndo)->isEnabled());
        // Takes back the deletion alone. The earlier rename stands, so the list shows banner.png
        // and not logo.png.
        page->Undo();
        EXPECT_EQ(ProjectImages().size(), 2u);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"banner.png", "used.png"}));
    });
    // The list style and sort survive the dialog.
    EXPECT_EQ(app->GetPreferences()->GetImagesListStyle(), 2);
}

// Runs the same pair of files through Import twice, first without and then with overwriting. The
// valid file clashes with an image of the project and the other is no picture at all.
TEST_F(ResourceManagerTest, ImportReportsInvalidFilesAndRenamesButNothingWhenOverwriting)
{
    const std::string photo = Png("photo.png", 4);
    const std::string broken = folder.File("broken.png");
    // Plain text under a .png name: the import has to judge the file by its content and not by its
    // extension.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(broken, "no picture"));
    std::unique_ptr<CQ8Command> first;
    // Puts photo.png into the project beforehand, so that importing it again meets a name already
    // in use.
    ASSERT_EQ(dm->CreateImportCommand({photo}, CT_Image, VARIANT_FALSE, &first, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(first.get(), CViewController::kModeNormal), S_OK);
    bool answered = false;
    // Only queues the answer to the import dialog. The caller has to run the Import command
    // afterwards, and the reset flag then tells whether the dialog came.
    const auto importing = [&](const std::vector<std::string>& files, bool overwrite) {
        answered = false;
        AnswerNext<CImportDlg>(
            [this, files, overwrite](CImportDlg& importer) {
                importer.SetOverwrite(overwrite);
                importer.setDirectory(QString::fromStdString(folder.Path()));
                QStringList names;
                // Quotes each name and joins them with spaces, the form in which a file box takes
                // several files: "photo.png" "broken.png".
                for (const std::string& f : files) names << QLatin1Char('"') + QString::fromStdString(f) + QLatin1Char('"');
                importer.selectFile(names.join(QLatin1Char(' ')));
                importer.accept();
            },
            &answered);
    };
    InManager([&](CResManagerDlg& dialog) {
        CListCtrlEx& list = *dialog.ImagesPage()->List();
        // photo.png again (it gets another name) and a broken file: the error
        // box names the broken one, the rename report the other.
        bool reported = false;
        std::string details;
        importing({"photo.png", "broken.png"}, false);
        QTimer watcher;
        // The rename report opens after the import dialog has closed, still inside the same
        // RunCommand. A single-shot timer would fire too early for it, so this one looks every 10
        // ms until a CMessageDlg is the active modal window.
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto* report = qobject_cast<CMessageDlg*>(QApplication::activeModalWidget())) {
                // Stopped at the first hit, so that the report is read and accepted once.
                watcher.stop();
                reported = true;
                // Read before accept(), while the dialog is surely still there.
                details = report->Details()->toPlainText().toStdString();
                report->accept();
            }
        });
        watcher.start();
        prompt.messages.clear();
        dialog.RunCommand(CResManagerDlg::kImport);
        EXPECT_TRUE(answered);
        // The error box goes through the scripted prompt and is found in its messages, while the
        // rename report is a real dialog that the watcher has to close.
        ASSERT_FALSE(prompt.messages.empty());
        EXPECT_EQ(prompt.messages.front().text.rfind(CResPropertyPage::kInvalidImages, 0), 0u);
        EXPECT_NE(prompt.messages.front().text.find("broken.png"), std::string::npos);
        EXPECT_TRUE(reported);
        // The new name is left open; only the old one and the wording before it are checked.
        EXPECT_EQ(details.rfind("'photo.png' renamed to '", 0), 0u) << details;
        // photo.png and its renamed copy make two. The broken file adds no row, and one row is
        // selected.
        EXPECT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetSelectedCount(), 1);
        EXPECT_TRUE(app->GetPreferences()->GetImportDirectory().size() > 0);
        // With the overwrite box set: the file replaces photo.png, nothing is said.
        prompt.messages.clear();
        // The watcher has stopped by now, so a report box opening here would find nobody to close
        // it. The broken file is passed over without a message in this mode.
        importing({"photo.png", "broken.png"}, true);
        dialog.RunCommand(CResManagerDlg::kImport);
        EXPECT_TRUE(prompt.messages.empty());
        // Still two: the file replaced photo.png in place and did not add a third image.
        EXPECT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(app->GetPreferences()->GetImportOverwriteMode(), 1);
    });
}

// Imports two files in one go: the bitmap is converted and keeps its base name, while the Targa
// file ends up in the error box and does not hold up the other.
TEST_F(ResourceManagerTest, ABitmapComesInAsPngAndATargaWithoutAReaderIsReportedInvalid)
{
    CImageBitmap bitmap;
    // Width and height differ, so a mix-up of the two would show as "3x7" in the list.
    ASSERT_EQ(bitmap.Create(7, 3, 24), S_OK);
    ASSERT_EQ(CImagingLibrary::SaveFile(bitmap, folder.File("pic.bmp"), EImageFileFormat::Bmp, 0), S_OK);
    // A Targa header and pixels: no reader of this program reads the format.
    std::string targa(18, '\0');
    targa[2] = 2;
    targa[12] = 2;
    targa[14] = 2;
    targa[16] = 24;
    // 2 * 2 * 3 = 12 bytes of pixels complete the picture, so the file is refused for its format
    // and not for being cut short.
    targa += std::string(2 * 2 * 3, '\x40');
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("pic.tga"), targa));
    InManager([&](CResManagerDlg& dialog) {
        CListCtrlEx& list = *dialog.ImagesPage()->List();
        ImportFromFolder(dialog, QStringLiteral("\"pic.bmp\" \"pic.tga\""));
        EXPECT_EQ(Rows(list), std::vector<std::string>{"pic.png"});
        EXPECT_EQ(list.GetRowText(0, 2), "7x3");
        EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
        ASSERT_FALSE(prompt.messages.empty());
        EXPECT_EQ(prompt.messages.back().text.rfind(CResPropertyPage::kInvalidImages, 0), 0u);
        EXPECT_NE(prompt.messages.back().text.find("pic.tga"), std::string::npos);
    });
}

// A file that fails to come in is named in the error box by its file name
// alone, in the box's Windows-1252 text: "Caf\u00E9.bmp", not the folder and
// the name's UTF-8 bytes.
TEST_F(ResourceManagerTest, AFailedImportNamesTheFileInThePromptsCodePage)
{
    // On disk the last letter is two UTF-8 bytes, C3 A9; the message below must carry it as the
    // single byte E9.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("Caf\xC3\xA9.bmp"), "no picture"));
    // A valid file beside the failing one, to show that the import goes on past the failure.
    Png("ok.png", 3);
    InManager([&](CResManagerDlg& dialog) {
        prompt.messages.clear();
        ImportFromFolder(dialog, QStringLiteral("\"Caf\u00E9.bmp\" \"ok.png\""));
        EXPECT_EQ(ProjectImages(), std::vector<std::string>{"ok.png"});
        ASSERT_EQ(prompt.messages.size(), 1u);
        // The whole text is compared, so a folder in front of the name or a second file listed
        // would fail the test.
        EXPECT_EQ(prompt.messages.front().text, std::string(CResPropertyPage::kInvalidImages) + "\n\nCaf\xE9.bmp");
    });
}

TEST_F(ResourceManagerTest, DoubleClickPreviewsAndTheDialogRemembersItsSettings)
{
    const std::string photo = Png("photo.png", 12);
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({photo}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    InManager([&](CResManagerDlg& dialog) {
        CResManImagePage* page = dialog.ImagesPage();
        EXPECT_EQ(page->GetListStyle(), 2) << "thumbnails at first";
        page->List()->SelectRow(0, true);
        // The list's signal is emitted by hand in place of a double click on the row.
        emit page->List()->rowActivated(0);
        ASSERT_NE(dialog.PreviewWindow(), nullptr);
        EXPECT_TRUE(dialog.PreviewWindow()->isVisible());
        // The picture is shown at its own size, so the width of the pixmap tells which version of
        // the file is on display: 12 now, 20 after the rewrite.
        EXPECT_EQ(dialog.PreviewWindow()->Picture()->pixmap().width(), 12);
        // The file changes on disk: the preview reads it again.
        const std::string shown = dialog.PreviewWindow()->ImagePath();
        ASSERT_TRUE(ImageFileFixtures::WritePng(shown, 20, 20, 3, std::vector<std::uint8_t>(20 * 20 * 3, 30)));
        // The reload arrives through the event loop, so the wait has to process events between its
        // looks; sleeping alone would never let it happen.
        EXPECT_TRUE(RavlinTestSupport::PollUntil(
            [&] { return dialog.PreviewWindow()->Picture()->pixmap().width() == 20; },
            [] {
                QApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }));
        // Details, sorted descending by size.
        dialog.ListStyleMenu()->actions().at(1)->trigger();
        EXPECT_EQ(page->List()->ViewStyle(), CListCtrlEx::kDetails);
        // Column 1, with false for descending. Both values are looked up in the preferences below.
        page->List()->SortRows(1, false);
    });
    EXPECT_EQ(app->GetPreferences()->GetImagesListStyle(), 1);
    EXPECT_EQ(app->GetPreferences()->GetImageSortColumn(), 1);
    EXPECT_FALSE(app->GetPreferences()->GetImageSortAscending());
    // A second manager is a new dialog, so what it shows can only come from the stored settings.
    InManager([&](CResManagerDlg& dialog) {
        EXPECT_EQ(dialog.ImagesPage()->List()->ViewStyle(), CListCtrlEx::kDetails);
        EXPECT_TRUE(dialog.ListStyleMenu()->actions().at(1)->isChecked());
    });
}

// The bitmap names of a state of a button on the first page, in order.
std::vector<std::string> StateBitmaps(CQ7DocManager* dm, std::int32_t panel, std::int32_t page, std::int32_t button,
                                      std::int32_t state)
{
    std::vector<std::string> names;
    // Entries are numbered from 1. At most eight are read, which is enough for the four that the
    // tests put into one state.
    for (std::int32_t entry = 1; entry <= 8; ++entry) {
        // A fresh value for each entry, so that a name from the round before cannot pass for this
        // one.
        VARIANT v;
        dm->GetProperty(kPropBitmapBitmap, &v, panel, page, button, state, -1, entry);
        // An entry that does not exist leaves no string, and as entries move up when one is
        // cleared, the first gap is the end.
        if (v.vt() != VT_BSTR) break;
        names.push_back(v.bstrVal());
    }
    return names;
}

// Deleting an image that states show clears their bitmap entries; Undo
// brings the image and every entry back in its place, Redo clears them
// again, and the restored project saves and reopens as it was. Clearing an
// entry's name in the properties undoes the same way.
TEST_F(ResourceManagerTest, UndoingTheDeletionOfAUsedImageBringsBackItsEntries)
{
    const std::string logo = Png("logo.png", 4), photo = Png("photo.png", 5);
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({logo, photo}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
    const std::int32_t button = create.ButtonID();
    // logo.png stands at 1 and 3 with photo.png between. Deleting it moves photo.png up to 1, so
    // Undo has to put entries back on both sides of it.
    const std::vector<std::string> all = {"logo.png", "photo.png", "logo.png"};
    for (const std::string& name : all) {
        CQ8Command entry(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr(name), panelId,
                         pageId, button, 1, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&entry, CViewController::kModeNormal), S_OK);
    }
    ASSERT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), all);
    // The number of uses recorded for an image, or -1 when the project has no such image, which
    // keeps that case apart from an image nobody uses (0).
    const auto users = [&](const std::string& name) {
        std::vector<CQ7Image> images;
        dm->GetImageList(panelId, &images, VARIANT_FALSE);
        for (const CQ7Image& i : images)
            if (i.FileName() == name) return static_cast<int>(i.MapEntries().size());
        return -1;
    };
    // One use, although two entries of the state show the image.
    ASSERT_EQ(users("logo.png"), 1);

    // With the warning on, Delete would open the in-use dialog, and no answer is queued for it
    // here.
    app->GetPreferences()->SetInUseWarning(false);
    InManager([&](CResManagerDlg& dialog) {
        CListCtrlEx& list = *dialog.ImagesPage()->List();
        ASSERT_EQ(Rows(list), (std::vector<std::string>{"logo.png", "photo.png"}));
        list.SelectRow(0, true);
        dialog.RunCommand(CResManagerDlg::kDelete);
        EXPECT_EQ(Rows(list), std::vector<std::string>{"photo.png"});
    });
    EXPECT_EQ(ProjectImages(), std::vector<std::string>{"photo.png"});
    EXPECT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), std::vector<std::string>{"photo.png"});

    // Runs from the main window with the manager closed: the deletion made in the manager is on
    // the same undo list as other edits.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    EXPECT_EQ(ProjectImages(), (std::vector<std::string>{"logo.png", "photo.png"}));
    EXPECT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), all);
    EXPECT_EQ(users("logo.png"), 1);
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_REDO));
    EXPECT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), std::vector<std::string>{"photo.png"});
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    // ASSERT, because the next step addresses photo.png by its place and needs the original order.
    ASSERT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), all);

    // The entry cleared by name: Undo makes it again at its place.
    CQ8Command clear(CA_SetValue, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr(""), panelId, pageId,
                     button, 1, 0, 0, 0, 0, 2, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&clear, CViewController::kModeNormal), S_OK);
    EXPECT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), (std::vector<std::string>{"logo.png", "logo.png"}));
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    EXPECT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), all);
    // The record of uses has to come back together with the entry.
    EXPECT_EQ(users("photo.png"), 1);
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_REDO));
    EXPECT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), (std::vector<std::string>{"logo.png", "logo.png"}));
    // Leaves the project complete again before it is saved.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));

    // Saved and opened again, the project has both images and all entries.
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(ProjectImages(), (std::vector<std::string>{"logo.png", "photo.png"}));
    EXPECT_EQ(StateBitmaps(dm, panelId, pageId, button, 1), all);
}

// Every clearing of one command moves the entries after it up, so the
// entries come back in their order only when the undo makes the last one
// cleared first: an image shown twice in a state among others, and two
// images deleted at once that share a state, each come back as they were
// after Undo, Redo and Undo, and after the project is saved and reopened.
TEST_F(ResourceManagerTest, UndoingADeletionThatClearsSeveralEntriesOfAStateKeepsTheirOrder)
{
    const std::string logo = Png("logo.png", 4), photo = Png("photo.png", 5);
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({logo, photo}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    using Names = std::vector<std::string>;
    // The first button shows both images twice in turn, the second each once, so one deletion has
    // to clear several entries of one state and entries of two buttons.
    const std::vector<Names> shown = {{"logo.png", "photo.png", "logo.png", "photo.png"}, {"logo.png", "photo.png"}};
    std::vector<std::int32_t> buttons;
    for (const Names& names : shown) {
        CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
        // The id is there only after the command has run.
        buttons.push_back(create.ButtonID());
        for (const std::string& name : names) {
            CQ8Command entry(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr(name), panelId,
                             pageId, buttons.back(), 1, 0, 0, 0, 0, 0, 0, 0, 0);
            ASSERT_EQ(vc->ProcessCommand(&entry, CViewController::kModeNormal), S_OK);
        }
    }
    // Reads every button anew, in the order of shown, so that the two can be compared directly.
    const auto states = [&] {
        std::vector<Names> all;
        for (std::int32_t button : buttons) all.push_back(StateBitmaps(dm, panelId, pageId, button, 1));
        return all;
    };
    ASSERT_EQ(states(), shown);

    app->GetPreferences()->SetInUseWarning(false);
    // The rows to delete together, and the names each button still shows afterwards, in the order
    // of buttons.
    struct Case {
        std::vector<int> rows;  // of the images page, sorted by name
        std::vector<Names> left;
    };
    // Row 0 is logo.png: without it the first button keeps photo.png twice and the second once.
    // Rows 0 and 1 together leave both states empty.
    const Case cases[] = {
        {{0}, {{"photo.png", "photo.png"}, {"photo.png"}}},
        {{0, 1}, {{}, {}}},
    };
    // Each round ends with an Undo, so the next one starts from the complete project; the ASSERT
    // at its end guards that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        InManager([&](CResManagerDlg& dialog) {
            CListCtrlEx& list = *dialog.ImagesPage()->List();
            // The row numbers of a case mean the right images only while the list has this order.
            ASSERT_EQ(Rows(list), (Names{"logo.png", "photo.png"}));
            for (int row : c.rows) list.SelectRow(row, true);
            dialog.RunCommand(CResManagerDlg::kDelete);
        });
        EXPECT_EQ(states(), c.left);
        ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
        EXPECT_EQ(ProjectImages(), (Names{"logo.png", "photo.png"}));
        // Take logo.png cleared at 1 and then, as the rest moved up, at 2. Putting back 2 first
        // gives photo, logo, photo, and then 1 gives the old order; the other way round would give
        // logo, logo, photo, photo.
        EXPECT_EQ(states(), shown);
        ASSERT_TRUE(frame->RunCommand(ID_EDIT_REDO));
        EXPECT_EQ(states(), c.left);
        ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
        ASSERT_EQ(states(), shown);
    }

    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(ProjectImages(), (Names{"logo.png", "photo.png"}));
    EXPECT_EQ(states(), shown);
}

// A print (CMYK) JPEG is stored as it is: the manager previews it in colour.
TEST_F(ResourceManagerTest, AFourInkJpegImportedAsItIsPreviewsInColour)
{
    std::vector<std::uint8_t> inks;
    // Four bytes for each of the 52 pixels, in the order cyan, magenta, yellow, black. Inverted,
    // 255 means no ink and 0 full ink.
    for (int i = 0; i < 13 * 4; ++i) inks.insert(inks.end(), {255, 0, 255, 255});  // inverted: magenta ink only
    const std::string print = folder.File("print.jpg");
    ASSERT_TRUE(ImageFileFixtures::WriteCmykJpeg(print, 13, 4, inks, false, true));
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({print}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    // The name keeps its .jpg, unlike a bitmap, which comes in as .png.
    EXPECT_EQ(ProjectImages(), std::vector<std::string>{"print.jpg"});
    InManager([&](CResManagerDlg& dialog) {
        CListCtrlEx& list = *dialog.ImagesPage()->List();
        ASSERT_EQ(Rows(list), std::vector<std::string>{"print.jpg"});
        list.SelectRow(0, true);
        emit list.rowActivated(0);
        ASSERT_NE(dialog.PreviewWindow(), nullptr);
        const QImage shown = dialog.PreviewWindow()->Picture()->pixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(13, 4));
        // The middle of 13 x 4. Magenta ink alone must show as high red and blue with hardly any
        // green; the limits leave room for JPEG loss and colour conversion.
        const QColor centre = shown.pixelColor(6, 2);
        EXPECT_GT(centre.red(), 240);
        EXPECT_LT(centre.green(), 15);
        EXPECT_GT(centre.blue(), 240);
    });
}

TEST_F(ResourceManagerTest, CopyAndPasteRunOneImageCommandEachAndTheListFollows)
{
    const std::string photo = Png("photo.png", 5);
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({photo}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    InManager([&](CResManagerDlg& dialog) {
        CListCtrlEx& list = *dialog.ImagesPage()->List();
        list.SelectRow(0, true);
        dialog.RunCommand(CResManagerDlg::kCopy);
        EXPECT_TRUE(dialog.Button(CResManagerDlg::kPaste)->isEnabled()) << "the copied image is on the clipboard";
        dialog.RunCommand(CResManagerDlg::kPaste);
        const std::vector<std::string> images = ProjectImages();
        ASSERT_EQ(images.size(), 2u);
        ASSERT_EQ(list.GetItemCount(), 2);
        ASSERT_EQ(list.GetSelectedCount(), 1);
        // The pasted image is the one selected row. Its name is not fixed here, only that it
        // differs from the original, which is still in the project.
        const std::string pasted = list.GetRowText(list.GetSelectedRows().front(), 0);
        EXPECT_NE(pasted, "photo.png");
        EXPECT_NE(std::find(images.begin(), images.end(), pasted), images.end());
        EXPECT_EQ(list.GetRowText(list.GetSelectedRows().front(), 2), "5x5");
        // Cut takes it out of the project and the list.
        dialog.RunCommand(CResManagerDlg::kCut);
        EXPECT_EQ(ProjectImages(), std::vector<std::string>{"photo.png"});
        EXPECT_EQ(Rows(list), std::vector<std::string>{"photo.png"});
    });
}

TEST_F(ResourceManagerTest, TheTwoSortButtonsOfEachPageAreToldApartByTheirArrows)
{
    InManager([&](CResManagerDlg& dialog) {
        // Held as plain widgets so that one loop can search three different page types; the text
        // names the page in a failure.
        const std::vector<std::pair<const char*, QWidget*>> pages = {
            {"images", dialog.ImagesPage()}, {"dynamic images", dialog.DynamicImagesPage()}, {"sounds", dialog.SoundsPage()}};
        for (const auto& [what, page] : pages) {
            SCOPED_TRACE(what);
            ASSERT_NE(page, nullptr);
            QPushButton* up = nullptr;
            QPushButton* down = nullptr;
            for (QPushButton* b : page->findChildren<QPushButton*>()) {
                // The captions differ only in the place of the mnemonic, Alt+S against Alt+O, and
                // that is what tells the buttons apart here.
                if (b->text() == QStringLiteral("&Sort")) up = b;
                if (b->text() == QStringLiteral("S&ort")) down = b;
            }
            ASSERT_NE(up, nullptr);
            ASSERT_NE(down, nullptr);
            // Both read "Sort": only the pictures say which way each sorts.
            ASSERT_FALSE(up->icon().isNull());
            ASSERT_FALSE(down->icon().isNull());
            // QIcon has no comparison of its own, so both are drawn at 16 x 16 and their pixels
            // compared.
            EXPECT_NE(up->icon().pixmap(16, 16).toImage(), down->icon().pixmap(16, 16).toImage());
        }
    });
}

TEST_F(ResourceManagerTest, LockedEditsDisableTheEditingButtons)
{
    // Addressed to the panel alone, with no page or button, and run before the manager opens so
    // that its buttons start out locked.
    CQ8Command lock(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelLockEdits), VARIANT::Bool(true), panelId, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&lock, CViewController::kModeNormal), S_OK);
    InManager([&](CResManagerDlg& dialog) {
        for (int id : {CResManagerDlg::kImport, CResManagerDlg::kPaste, CResManagerDlg::kCut, CResManagerDlg::kDelete,
                       CResManagerDlg::kRename}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(dialog.Button(id)->isEnabled());
        }
    });
}

// Follows an image through an outside editor: the saved file replaces the image as a command, and
// the link to the editor then makes both overwriting and cutting ask first.
TEST_F(ResourceManagerTest, AnOutsideEditorsSaveComesBackAsOneUndoableCommand)
{
    const std::string used = Png("used.png", 4);
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({used}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    // The editor stand-in writes a new 8 x 8 picture over its one argument.
    const std::string fresh = Png("fresh.png", 8);
    const std::string editor = folder.File("editor.sh");
    // The program passes the file to edit as the first argument. The script copies the 8 x 8
    // picture over it and ends, which stands for a save.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(editor, "#!/bin/sh\ncp '" + fresh + "' \"$1\"\n"));
    // The script is started by its path, so it needs the execute permission.
    ASSERT_EQ(::chmod(editor.c_str(), 0700), 0);
    CEditorCol editors;
    CResourceEditor definition;
    definition.m_name = "Stand-in";
    definition.m_path = editor;
    // As the default editor it is the one that EditImage(-1) below starts.
    definition.m_default = true;
    editors.SetEditor(editor, definition);
    // Stored before the manager opens, so that the page finds an editor and enables its Edit
    // button.
    app->GetPreferences()->SetImageEditors(editors);
    InManager([&](CResManagerDlg& dialog) {
        CResManImagePage* page = dialog.ImagesPage();
        CListCtrlEx& list = *page->List();
        list.SelectRow(0, true);
        EXPECT_TRUE(page->EditButton()->isEnabled());
        page->EditImage(-1);
        EXPECT_NE(page->LastEditorProcess(), 0);
        // The editor is a process of its own, and its save comes back through the event loop. The
        // size column going from "4x4" to "8x8" shows that project and list have both followed.
        const bool back = RavlinTestSupport::PollUntil([&] { return list.GetRowText(0, 2) == "8x8"; }, [] {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        EXPECT_TRUE(back) << "the replace came back and the row followed";
        std::int32_t type = 0;
        // The last command to undo is an image command, so the editor's save can be undone like an
        // import.
        EXPECT_EQ(dm->GetUndoCommandType(&type, panelId), S_OK);
        EXPECT_EQ(type, CT_Image);
        EXPECT_TRUE(dialog.Button(CResManagerDlg::kUndo)->isEnabled());

        // Overwriting the edited image from the import dialog asks first; No keeps the dialog open.
        bool answered = false, stayed = false;
        AnswerNext<CImportDlg>(
            [this, &stayed, used](CImportDlg& importer) {
                // Overwriting has to be on for the question to arise, and the chosen file has the
                // same name as the edited image.
                importer.SetOverwrite(true);
                importer.selectFile(QString::fromStdString(used));
                // Set before accept(), which asks while it runs.
                prompt.answers = {IDNO};
                importer.accept();
                // Read straight after accept(): with No the dialog has to be still open. The
                // reject() that follows then ends it, as Import would not return otherwise.
                stayed = importer.isVisible();
                importer.reject();
            },
            &answered);
        prompt.messages.clear();
        dialog.RunCommand(CResManagerDlg::kImport);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, CImportDlg::kEditLinkQuestion);
        // Cutting it asks whether to break the link; No leaves everything.
        prompt.messages.clear();
        // A new answer for a new question: this one comes from the images page, not from the
        // import dialog.
        prompt.answers = {IDNO};
        dialog.RunCommand(CResManagerDlg::kCut);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, CResManImagePage::kBreakLinksQuestion);
        EXPECT_EQ(ProjectImages(), std::vector<std::string>{"used.png"});
        EXPECT_EQ(list.GetItemCount(), 1);
    });
}

}  // namespace
