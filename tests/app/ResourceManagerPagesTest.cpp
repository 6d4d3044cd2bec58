// The Resource Manager's other pages through the real main window (Panel >
// Resource Manager...): dynamic images made and edited through the dynamic
// resource dialog and fetched with Get Live File from a loopback server,
// data sources with their list-view mapping, and sounds with Play and Stop.
#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ8DynDataMapping.h"
#include "model/resources/CQ8DynamicData.h"
#include "platform/fetch/LoopbackHttpServer.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "ui/editors/dynamicdata/CDynDataMapLVDlg.h"
#include "ui/editors/dynamicdata/CDynDataMappingMgr.h"
#include "ui/editors/dynamicdata/CDynDataSortListCtrl.h"
#include "ui/resources/CDynamicResourceDialog.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CReplacementValuesDialog.h"
#include "ui/resources/CResManDynImagePage.h"
#include "ui/resources/CResManImagePage.h"
#include "ui/resources/CResManSoundPage.h"
#include "ui/resources/CResManagerDlg.h"
#include "ui/resources/CResourceInUseDlg.h"
#include "ui/resources/CResMgrDynDataPage.h"
#include "ui/properties/rows/CDynDataSourcePropertyItem.h"
#include "ui/properties/rows/IResourceSelection.h"
#include "ui/resources/CResourceSelectionDlg.h"
#include "ui/resources/CResourceServices.h"
#include "ui/resources/CImportDlg.h"
#include "ui/resources/CSoundOutputGraph.h"
#include "ui/resources/ISoundGraph.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Answers the next modal dialog of the type once the event loop runs.
template <class Dialog>
void AnswerNext(std::function<void(Dialog&)> answer, bool* answered)
{
    // The zero timer fires once an event loop runs, so a caller arms it before the blocking call
    // that opens the dialog, and the dialog's own modal loop delivers it. The closure is copied
    // into the timer, but what it captures by reference and the flag behind the pointer have to
    // live until it has run.
    QTimer::singleShot(0, [answer, answered] {
        // This is the topmost modal widget, so calls can nest: a helper armed from inside one
        // answer finds the dialog opened by that answer, not the one below it.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog of the kind";
            // A dialog of another kind is closed because its modal loop would otherwise wait for
            // input that never comes, and the test would hang instead of failing.
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        *answered = true;
        answer(*dialog);
    });
}

// Sees each progress box the moment it is shown, however soon the work
// behind it ends.
class ProgressShowWatch : public QObject {
public:
    // Has to be set before the filter is installed: calling an empty std::function throws.
    std::function<void(QProgressDialog&)> shown;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter installed on the application sees the events of all objects in the main thread,
        // so the cheap test of the event type comes before the cast.
        if (event->type() == QEvent::Show)
            if (auto* progress = qobject_cast<QProgressDialog*>(watched)) shown(*progress);
        // Passing the event on with the base class's answer keeps the watch passive; returning
        // true would swallow the event.
        return QObject::eventFilter(watched, event);
    }
};

// Sets three fields and leaves the rest of the dialog as it stands. A path, user, password or rate
// therefore has to be set separately, and keeps its value when Fill is called again after a
// refusal.
void Fill(CDynamicResourceDialog& d, const std::string& name, const std::string& host, const std::string& file)
{
    d.Field(CDynamicResourceDialog::kName)->setText(QString::fromStdString(name));
    d.Field(CDynamicResourceDialog::kHost)->setText(QString::fromStdString(host));
    d.Field(CDynamicResourceDialog::kFile)->setText(QString::fromStdString(file));
}

// Starts the whole program anew for each test, as gtest builds one fixture object per test. Model,
// view controller, frame, prompt and temporary folder come from the base fixture.
class ResourceManagerPagesTest : public AppTest::ProgramFixture<> {
protected:
    ResourceManagerPagesTest()
    {
        Start();
        // Drops whatever the start reported, so that the tests count their own messages from zero.
        prompt.messages.clear();
    }

    // Runs the steps while the manager is open. The answer is armed first; the command then blocks
    // in the dialog's loop, the timer fires there, the steps run, and accept lets the command
    // return. That is why the steps may capture the caller's locals by reference.
    void InManager(const std::function<void(CResManagerDlg&)>& steps)
    {
        bool ran = false;
        AnswerNext<CResManagerDlg>(
            [&](CResManagerDlg& dialog) {
                // A failed ASSERT inside the steps returns from that lambda alone. The accept
                // after it still runs, so the modal loop ends, and the test goes on behind
                // InManager.
                steps(dialog);
                dialog.accept();
            },
            &ran);
        frame->UpdateCommandStates();
        EXPECT_TRUE(frame->RunCommand(32933));
        // Without this check a manager that never opened would skip all the expectations in the
        // steps, and their absence would look like success.
        EXPECT_TRUE(ran);
    }
    // Returns the texts in row order, so a comparison with a vector checks the content, the count
    // and the order of the list at once. An empty list gives an empty vector.
    static std::vector<std::string> Column(CListCtrlEx& list, int column)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetRowText(i, column));
        return rows;
    }
    // Reading empties the record. After one refusal the first call returns that one text and a
    // second call returns nothing, so each expectation covers just what was reported since the
    // last read.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : prompt.messages) texts.push_back(m.text);
        prompt.messages.clear();
        return texts;
    }
    // Runs the toolbar command with the dynamic resource dialog answered.
    bool WithResourceDialog(CResManagerDlg& manager, int command, const std::function<void(CDynamicResourceDialog&)>& answer)
    {
        bool answered = false;
        // Armed before the command, because RunCommand does not return until the dialog is closed.
        // The result tells that the dialog appeared, not whether it was accepted: an answer that
        // rejects gives true as well.
        AnswerNext<CDynamicResourceDialog>(answer, &answered);
        manager.RunCommand(command);
        return answered;
    }
};

}  // namespace

// One long walk over a single list, in which each step builds on the rows, the selection and the
// clipboard left by the one before. Inserting or reordering steps changes the row counts and
// selections expected further down.
TEST_F(ResourceManagerPagesTest, DynamicImagesAreMadeCheckedEditedAndFetchedThroughTheDialog)
{
    const std::string made = folder.File("door.png");
    // The pixel buffer holds width times height times channels bytes: 24 * 18 * 3 = 1296, all of
    // the same value.
    ASSERT_TRUE(ImageFileFixtures::WritePng(made, 24, 18, 3, std::vector<std::uint8_t>(24 * 18 * 3, 0x70)));
    std::ifstream in(made, std::ios::binary);
    // Reads the file back byte for byte, so the server sends a real picture. Binary mode matters:
    // a text stream may translate line ends and damage the PNG.
    const std::string png(std::istreambuf_iterator<char>(in), {});
    LoopbackHttpServer server;
    // Three outcomes for one fetch: a good picture, an error status, and a success status whose
    // body is no picture. The last one can be told from the first only by looking at the content.
    server.Script("/cams/door.png", {LoopbackHttpServer::Response(200, "image/png", png)});
    server.Script("/cams/gone.png", {LoopbackHttpServer::Response(404, "text/html", "missing")});
    server.Script("/cams/page.png", {LoopbackHttpServer::Response(200, "text/html", "<html>no image</html>")});
    // The server's port is known only at run time, so the host field carries name and port
    // together.
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());

    InManager([&](CResManagerDlg& manager) {
        CResManDynImagePage* page = manager.DynamicImagesPage();
        ASSERT_NE(page, nullptr) << "the panel type has dynamic images";
        ASSERT_NE(manager.DynamicDataPage(), nullptr);
        manager.Tabs()->setCurrentWidget(page);
        // On this page the Import button creates a resource instead of importing one, which is why
        // kImport opens the resource dialog throughout this test.
        EXPECT_EQ(manager.Button(CResManagerDlg::kImport)->text(), QStringLiteral("&New"));
        CListCtrlEx& list = *page->List();

        // New: the checks run in order, each with its text; the dialog stays open.
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kImport, [&](CDynamicResourceDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Create Dynamic Image"));
            // The force-reload box belongs to data sources; the data source test expects it
            // visible in the same dialog class.
            EXPECT_FALSE(d.ForceReloadBox()->isVisibleTo(&d));
            // Each row spoils one field and keeps the other two good, so the message can come from
            // that field's check alone. A dot in the name, a slash or blank in the host, a file of
            // two blanks and a tab in the file are all refused. The last member is the field that
            // has to receive the focus.
            const struct {
                std::string name, host, file, message;
                int focus;
            } refusals[] = {
                {"", host, "door.png", CDynamicResourceDialog::kEmptyName, CDynamicResourceDialog::kName},
                {"door.cam", host, "door.png", CDynamicResourceDialog::kInvalidName, CDynamicResourceDialog::kName},
                {"Door", "", "door.png", CDynamicResourceDialog::kEmptyHost, CDynamicResourceDialog::kHost},
                {"Door", "cams/host", "door.png", CDynamicResourceDialog::kHostNameOnly, CDynamicResourceDialog::kHost},
                {"Door", "my host", "door.png", CDynamicResourceDialog::kHostSpaces, CDynamicResourceDialog::kHost},
                {"Door", host, "  ", CDynamicResourceDialog::kEmptyFile, CDynamicResourceDialog::kFile},
                {"Door", host, "door\tx.png", "Resource file cannot contain control characters.",
                 CDynamicResourceDialog::kFile},
            };
            for (const auto& r : refusals) {
                SCOPED_TRACE(r.message);
                Fill(d, r.name, r.host, r.file);
                d.accept();
                // A refused accept leaves the dialog open, which lets the loop try all rows in the
                // same dialog.
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(Messages(), std::vector<std::string>{r.message});
                // The dialog's focusWidget remembers which child was given the focus even when the
                // window is not the active one, so the check does not depend on the window system.
                EXPECT_EQ(d.focusWidget(), d.Field(r.focus));
            }
            // Slashes around the host and the path are trimmed: two backslashes, the host and a
            // slash are stored as the bare host, and "/cams/" is stored as "cams".
            Fill(d, "Door", "\\\\" + host + "/", "door.png");
            d.Field(CDynamicResourceDialog::kPath)->setText(QStringLiteral("/cams/"));
            d.Field(CDynamicResourceDialog::kUser)->setText(QStringLiteral("guest"));
            d.Field(CDynamicResourceDialog::kPassword)->setText(QStringLiteral("secret"));
            // The rate goes to 5 and back to 0 to see the startup box change both ways. It is left
            // at 0, so the image is stored without a refresh rate until the edit below.
            d.RefreshBox()->setValue(5);
            EXPECT_FALSE(d.PreserveBox()->isVisibleTo(&d)) << "only a rate of 0 offers the startup flag";
            d.RefreshBox()->setValue(0);
            EXPECT_TRUE(d.PreserveBox()->isVisibleTo(&d));
            d.accept();
        }));
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        // Fatal, because the row accesses below need row 0 to exist.
        ASSERT_EQ(Column(list, 0), std::vector<std::string>{"Door"});
        // The address is put together from the separate fields, with the slashes that were trimmed
        // from host and path supplied again between the parts.
        EXPECT_EQ(list.GetRowText(0, 1), "http://guest@" + host + "/cams/door.png") << "no password shown";
        EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
        // The id is kept instead of the row number, since a rename may move the row. Later steps
        // reach the image by this id and its row by FindRow.
        const std::int32_t doorId = page->RowId(0);
        CQ7DynamicImage* door = nullptr;
        // The pointer belongs to the model. It is asked for again after each edit instead of being
        // reused, as the test does not count on the object surviving a command.
        ASSERT_EQ(dm->GetDynamicImage(panelId, doorId, &door), S_OK);
        EXPECT_EQ(door->Host(), host) << "the slashes went";
        EXPECT_EQ(door->Path(), "cams");
        EXPECT_EQ(door->Password(), "secret");

        // A second image: its own name in another case is fine, another's is not.
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kImport, [&](CDynamicResourceDialog& d) {
            // "DOOR" collides with the existing "Door": names are compared without regard to case.
            // The dialog stays open, so the same answer goes on with a free name.
            Fill(d, "DOOR", host, "gone.png");
            d.accept();
            EXPECT_EQ(Messages(), std::vector<std::string>{CDynamicResourceDialog::kNameInUse});
            Fill(d, "Gone", host, "gone.png");
            d.Field(CDynamicResourceDialog::kPath)->setText(QStringLiteral("cams"));
            d.accept();
        }));
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kImport, [&](CDynamicResourceDialog& d) {
            Fill(d, "Page", host, "page.png");
            // The path without slashes leads to the same stored form as "/cams/" did for the first
            // image, which is what the server's scripted addresses need.
            d.Field(CDynamicResourceDialog::kPath)->setText(QStringLiteral("cams"));
            d.accept();
        }));
        // Also settles that row 0 is "Door", which the selection for the edit below relies on.
        ASSERT_EQ(Column(list, 0), (std::vector<std::string>{"Door", "Gone", "Page"}));

        // Edit: renaming to its own name in other letters; only the rate changes.
        list.DeselectAllRows();
        // SelectRow adds to the selection, so the old one has to be cleared first for the edit to
        // act on this row alone.
        list.SelectRow(0, true);
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kRename, [&](CDynamicResourceDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Dynamic Image"));
            // The list hides the password, but the edit dialog is filled with it, so accepting an
            // edit does not lose it.
            EXPECT_EQ(d.Field(CDynamicResourceDialog::kPassword)->text(), QStringLiteral("secret"));
            // The same spelling was refused above for a new image. Here it passes, because the
            // name found in use is that of the image being edited.
            d.Field(CDynamicResourceDialog::kName)->setText(QStringLiteral("DOOR"));
            d.RefreshBox()->setValue(30);
            d.accept();
        }));
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        ASSERT_EQ(dm->GetDynamicImage(panelId, doorId, &door), S_OK);
        EXPECT_EQ(door->ResourceName(), "DOOR");
        EXPECT_EQ(door->Refresh(), 30);
        EXPECT_EQ(list.GetRowText(list.FindRow("DOOR", 0), 2), "30");

        // Get Live File on all three: progress for three, the failures by code.
        page->SelectAll();
        bool progressSeen = false;
        ProgressShowWatch watch;
        // The checks run inside the event filter at the moment the box appears. The flag is needed
        // because a box that never came up would skip them without a failure.
        watch.shown = [&](QProgressDialog& p) {
            progressSeen = true;
            EXPECT_EQ(&p, page->Progress());
            EXPECT_EQ(p.parent(), page);
            // The range equals the number of selected images, one step for each of the three.
            EXPECT_EQ(p.maximum(), 3);
        };
        // The filter is on for this one click, so no other progress box can reach the callback.
        qApp->installEventFilter(&watch);
        // The click returns after all fetches are done, so the report and the model can be checked
        // directly afterwards.
        page->LiveFileButton()->click();
        qApp->removeEventFilter(&watch);
        EXPECT_TRUE(progressSeen);
        // One box, a line per failed image in list order; the page that is
        // no picture is refused as not an image.
        ASSERT_EQ(prompt.messages.size(), 1u);
        // A reference into the message list, so the list may be cleared only after the last check
        // that uses the report.
        const std::string& report = prompt.messages[0].text;
        // rfind with position 0 looks at the start of the text alone, so a result of 0 means that
        // the report begins with these words.
        EXPECT_EQ(report.rfind("Gone - Unable", 0), 0u) << report;
        // The expected line comes from the page's own text function, so the test fixes the failure
        // code and the place in the report, not the wording. The leading line break shows that it
        // starts a new line.
        EXPECT_NE(report.find("\n" + page->FetchFailureText("Page", static_cast<HRESULT>(0xF0000838u))),
                  std::string::npos) << report;
        // Three images less one success leaves two lines, joined by one line break. A second break
        // would mean a trailing one or a line for the image that was fetched.
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
        prompt.messages.clear();
        ASSERT_EQ(dm->GetDynamicImage(panelId, doorId, &door), S_OK);
        // A filled working file is the sign that the fetch left a local copy. The row's key has to
        // follow it, which the comparison below checks.
        ASSERT_FALSE(door->WorkingFile().empty());
        std::string key;
        ASSERT_TRUE(list.GetRowKey(list.FindRow("DOOR", 0), &key));
        EXPECT_EQ(key, door->WorkingFile());
        EXPECT_EQ(list.GetRowImage(list.FindRow("Gone", 0)), page->FetchFailedImage());

        // Edit that changes the host drops the fetched copy.
        list.DeselectAllRows();
        list.SelectRow(list.FindRow("DOOR", 0), true);
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kRename, [&](CDynamicResourceDialog& d) {
            // "localhost" reaches the same server, so nothing but the text of the host differs.
            // That alone is enough to make the fetched copy outdated.
            d.Field(CDynamicResourceDialog::kHost)->setText(QString::fromStdString("localhost:" + std::to_string(server.Port())));
            d.accept();
        }));
        ASSERT_EQ(dm->GetDynamicImage(panelId, doorId, &door), S_OK);
        EXPECT_TRUE(door->WorkingFile().empty());

        // Copy and paste, one command each; then undo the paste on the page.
        EXPECT_FALSE(manager.Button(CResManagerDlg::kPaste)->isEnabled());
        manager.RunCommand(CResManagerDlg::kCopy);
        EXPECT_TRUE(manager.Button(CResManagerDlg::kPaste)->isEnabled()) << "the clipboard holds dynamic images";
        // The paste adds one row, 3 to 4, although the name copied is already taken in the list;
        // the undo takes the count back to 3.
        manager.RunCommand(CResManagerDlg::kPaste);
        EXPECT_EQ(list.GetItemCount(), 4);
        manager.RunCommand(CResManagerDlg::kUndo);
        EXPECT_EQ(list.GetItemCount(), 3);

        // Delete of the selection.
        list.DeselectAllRows();
        // Deselecting first matters here, because rows still selected from the copy and paste
        // steps would be deleted along with "Page".
        list.SelectRow(list.FindRow("Page", 0), true);
        manager.RunCommand(CResManagerDlg::kDelete);
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"DOOR", "Gone"}));
        // Whatever is still recorded at the end was not expected by any step, and its text becomes
        // the failure message.
        for (const std::string& m : Messages()) ADD_FAILURE() << m;
    });
}

// The dialog works in Unicode while the model keeps one byte per character, so a name is converted
// on the way in and back again when the edit dialog is filled.
TEST_F(ResourceManagerPagesTest, ADynamicImageNameTypedWithAccentsIsStoredAsWindows1252AndShownBack)
{
    InManager([&](CResManagerDlg& manager) {
        CResManDynImagePage* page = manager.DynamicImagesPage();
        ASSERT_NE(page, nullptr);
        manager.Tabs()->setCurrentWidget(page);
        CListCtrlEx& list = *page->List();
        // "Tür €" and "Größe"; a character the code page lacks becomes "?",
        // which a resource name cannot hold.
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kImport, [&](CDynamicResourceDialog& d) {
            d.Field(CDynamicResourceDialog::kName)->setText(QString::fromUtf8("Tür 日"));
            d.Field(CDynamicResourceDialog::kHost)->setText(QStringLiteral("cams.example"));
            d.Field(CDynamicResourceDialog::kFile)->setText(QString::fromUtf8("Größe.png"));
            d.accept();
            EXPECT_EQ(Messages(), std::vector<std::string>{CDynamicResourceDialog::kInvalidName});
            // Only the name is typed again. The host and the file typed before the refusal are
            // still in their fields and are stored by this accept.
            d.Field(CDynamicResourceDialog::kName)->setText(QString::fromUtf8("Tür €"));
            d.accept();
        }));
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        // In Windows-1252 "ü" is FC and the euro sign is 80. The euro sign tells the code page
        // from Latin-1, which has no such character.
        ASSERT_EQ(Column(list, 0), std::vector<std::string>{"T\xFCr \x80"});
        CQ7DynamicImage* image = nullptr;
        ASSERT_EQ(dm->GetDynamicImage(panelId, page->RowId(0), &image), S_OK);
        // The literal is split after DF because a hex escape takes all hex digits that follow, and
        // the "e" of the name would become part of the number.
        EXPECT_EQ(image->File(), "Gr\xF6\xDF" "e.png");
        // The edit dialog shows the same characters again.
        list.SelectRow(0, true);
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kRename, [&](CDynamicResourceDialog& d) {
            EXPECT_EQ(d.Field(CDynamicResourceDialog::kName)->text(), QString::fromUtf8("Tür €"));
            EXPECT_EQ(d.Field(CDynamicResourceDialog::kFile)->text(), QString::fromUtf8("Größe.png"));
            // Rejected, because this step checks just what the dialog is filled with.
            d.reject();
        }));
    });
}

// The file name holds placeholders starting with a dollar sign. The values dialog has to come up
// before the fetch, and the fetch itself is expected to fail, so no server is needed.
TEST_F(ResourceManagerPagesTest, GetLiveFileAsksForTheTokensTheNameHolds)
{
    InManager([&](CResManagerDlg& manager) {
        CResManDynImagePage* page = manager.DynamicImagesPage();
        ASSERT_NE(page, nullptr);
        manager.Tabs()->setCurrentWidget(page);
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kImport, [&](CDynamicResourceDialog& d) {
            Fill(d, "Cam", "127.0.0.1:9", "cam-$IP-$PX-$HN.png");
            d.accept();
        }));
        ASSERT_EQ(page->List()->GetItemCount(), 1);
        page->List()->SelectRow(0, true);
        bool asked = false;
        std::vector<std::int32_t> rows;
        AnswerNext<CReplacementValuesDialog>(
            [&](CReplacementValuesDialog& d) {
                // Copied out, because the dialog is gone when the rows are compared below.
                rows = d.RowTokens();
                EXPECT_EQ(d.List()->item(0, 0)->text(), QStringLiteral("$IP - IP Address"));
                // A control character is refused, a new text is kept.
                d.List()->item(0, 1)->setText(QStringLiteral("10.0.0.\x01"));
                // The first accept is refused and leaves the dialog open, so the same answer can
                // correct the cell and accept a second time. Without that second accept the modal
                // loop would not end.
                d.accept();
                EXPECT_TRUE(d.isVisible());
                d.List()->item(0, 1)->setText(QStringLiteral("10.0.0.7"));
                d.accept();
            },
            &asked);
        page->GetLiveFile();
        EXPECT_TRUE(asked);
        // The file name has three tokens but two rows are asked for; the ids are listed in row
        // order.
        EXPECT_EQ(rows, (std::vector<std::int32_t>{2, 3})) << "$PX has no stored value";
        VARIANT ip;
        // The accepted text outlives the dialog as the default for this token, held by the class
        // and not by the image.
        CQ7DynamicResource::GetDynamicImageDefault(2, &ip);
        EXPECT_EQ(ip.bstrVal(), "10.0.0.7");
        // The refused value has to come first and the failed fetch last. Messages between the two
        // are allowed, which is why the count is a lower bound.
        ASSERT_GE(prompt.messages.size(), 2u);
        EXPECT_EQ(prompt.messages[0].text, CReplacementValuesDialog::kControlCharacters);
        EXPECT_EQ(prompt.messages.back().text,
                  page->FetchFailureText("Cam", static_cast<HRESULT>(0xF0000844u)));
        prompt.messages.clear();
    });
    // The replacement values are static, so they would carry over into later tests in the same
    // process. The reset stands outside the manager's steps so that a failed ASSERT in them cannot
    // skip it.
    CQ7DynamicResource::ResetReplacementValues();
}

TEST_F(ResourceManagerPagesTest, DataSourcesAndTheirListviewMapping)
{
    InManager([&](CResManagerDlg& manager) {
        CResMgrDynDataPage* page = manager.DynamicDataPage();
        ASSERT_NE(page, nullptr);
        manager.Tabs()->setCurrentWidget(page);
        // Data sources can be neither exported nor fetched from this page, so one button is
        // disabled and the other is hidden.
        EXPECT_FALSE(manager.Button(CResManagerDlg::kExport)->isEnabled());
        EXPECT_FALSE(page->LiveFileButton()->isVisibleTo(page));
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kImport, [&](CDynamicResourceDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Create Dynamic Data Source"));
            // A new source starts with the first format; the click on button 3 below selects CSV.
            EXPECT_TRUE(d.FormatButton(1)->isChecked());
            EXPECT_FALSE(d.PreserveBox()->isVisibleTo(&d));
            EXPECT_TRUE(d.ForceReloadBox()->isVisibleTo(&d));
            Fill(d, "Rates", "rates.local", "rates*.csv");
            d.FormatButton(3)->click();
            d.ForceReloadBox()->setChecked(true);
            d.accept();
        }));
        CListCtrlEx& list = *page->List();
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetRowText(0, 2), "CSV");
        // This column tells whether the source has a list-view mapping. It turns to "yes" once the
        // mapping dialog has been accepted.
        EXPECT_EQ(list.GetRowText(0, 4), "no");
        const std::int32_t id = page->RowId(0);
        CQ8DynamicData* source = nullptr;
        ASSERT_EQ(dm->GetDynamicData(panelId, id, &source), S_OK);
        EXPECT_EQ(source->Format(), CQ8DynamicData::kFormatCsv);
        EXPECT_TRUE(source->ForceReload());
        EXPECT_FALSE(source->Newest()) << "HTTP never fetches by wildcard";

        // Data Maps: a new mapping named "listview #1".
        EXPECT_TRUE(manager.Button(CResManagerDlg::kDataMaps)->isEnabled());
        bool answered = false;
        AnswerNext<Ravlin5::CDynDataMapLVDlg>(
            [&](Ravlin5::CDynDataMapLVDlg& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Dynamic Data Mappings - Listview"));
                EXPECT_FALSE(d.SortList()->isEnabled()) << "sort none";
                // Button 3 brings up the query box and leaves the sort list off. Button 1 does the
                // reverse, and the rows below need it, since they are entered into the sort list.
                d.SortButton(3)->click();
                EXPECT_TRUE(d.QueryGroup()->isVisibleTo(&d));
                EXPECT_FALSE(d.SortList()->isEnabled());
                d.SortButton(1)->click();
                EXPECT_FALSE(d.QueryGroup()->isVisibleTo(&d));
                ASSERT_TRUE(d.AddButton()->isEnabled());
                // The list starts as "name", "price" and an empty row. Moving row 1 up gives
                // "price", "name" and the empty row, and the empty one is left out when the
                // mapping is stored.
                d.SortList()->InsertRow(0, "name", nullptr, false);
                d.SortList()->InsertRow(1, "price", nullptr, false);
                d.SortList()->InsertRow(2, "", nullptr, false);
                d.SortList()->setCurrentRow(1);
                d.UpButton()->click();
                // The CR LF pair is stored as a single line feed, as the check of entry 1 below
                // shows. Entries are kept under the number of their box, so 1 and 3 are filled and
                // 2 is passed over.
                d.EntryBox(1)->setPlainText(QStringLiteral("first\r\nline"));
                d.EntryBox(3)->setPlainText(QStringLiteral("icon"));
                d.accept();
            },
            &answered);
        manager.RunCommand(CResManagerDlg::kDataMaps);
        EXPECT_TRUE(answered);
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetRowText(0, 4), "yes");
        // The source has to stay selected, because the second Data Maps command below acts on the
        // selection.
        EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
        ASSERT_EQ(dm->GetDynamicData(panelId, id, &source), S_OK);
        CQ8DynDataMapping mapping;
        // Fills a local copy, so the checks below do not depend on the model's object, and the
        // same variable can be filled again after the next edit.
        ASSERT_EQ(source->CopyFirstMappingOfType(CQ8DynDataMapping::kTypeListView, &mapping), S_OK);
        EXPECT_EQ(mapping.MappingName(), "listview #1");
        EXPECT_EQ(mapping.Sort().SortType(), 1);
        EXPECT_EQ(mapping.Sort().SortItems(), (std::vector<std::string>{"price", "name"}));
        EXPECT_EQ(mapping.Entries().at(1), "first\nline");
        EXPECT_EQ(mapping.Entries().at(3), "icon");

        // A second edit sets the values of the same mapping.
        answered = false;
        AnswerNext<Ravlin5::CDynDataMapLVDlg>(
            [&](Ravlin5::CDynDataMapLVDlg& d) {
                // Two rows and not three: the empty row was not stored. Deleting row 0 removes
                // "price" and leaves "name".
                EXPECT_EQ(d.SortList()->RowCount(), 2);
                EXPECT_EQ(d.EntryBox(3)->toPlainText(), QStringLiteral("icon"));
                d.SortList()->DeleteRow(0);
                d.accept();
            },
            &answered);
        manager.RunCommand(CResManagerDlg::kDataMaps);
        EXPECT_TRUE(answered);
        ASSERT_EQ(dm->GetDynamicData(panelId, id, &source), S_OK);
        // Still one mapping: the second accept changed the existing one and did not add another.
        EXPECT_EQ(source->CountMappingsOfType(CQ8DynDataMapping::kTypeListView), 1);
        ASSERT_EQ(source->CopyFirstMappingOfType(CQ8DynDataMapping::kTypeListView, &mapping), S_OK);
        EXPECT_EQ(mapping.Sort().SortItems(), std::vector<std::string>{"name"});

        // Double-click edits; an edit never fetches by wildcard.
        EXPECT_TRUE(WithResourceDialog(manager, CResManagerDlg::kRename, [&](CDynamicResourceDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Dynamic Data Source"));
            EXPECT_TRUE(d.FormatButton(3)->isChecked());
            EXPECT_TRUE(d.ForceReloadBox()->isChecked());
            d.FormatButton(2)->click();
            d.accept();
        }));
        // Changing the format renames the type shown in the list but leaves the mapping alone, so
        // the next column checked still says "yes".
        EXPECT_EQ(list.GetRowText(0, 2), "CSV (Headers)");
        EXPECT_EQ(list.GetRowText(0, 4), "yes");
        for (const std::string& m : Messages()) ADD_FAILURE() << m;
    });
}

namespace {

// A player that plays until told to stop or until the test ends the sound.
class FakeSoundGraph : public ISoundGraph {
public:
    // The page owns and destroys the graph, so what the test wants to see is kept in its own
    // variables behind these pointers. They have to outlive every graph made with them.
    explicit FakeSoundGraph(std::vector<std::string>* played, std::function<void()>* finish)
        : m_played(played), m_finish(finish) {}
    // Emptying the callback shows the test that the player is gone, and keeps it from calling back
    // into an owner that has dropped it.
    ~FakeSoundGraph() override { *m_finish = {}; }
    // Records each path it is given, so the size of the vector tells how many times playing was
    // started.
    bool Render(const std::string& path) override
    {
        m_played->push_back(path);
        return true;
    }
    bool Run() override { return true; }
    bool Stop() override { return true; }
    // Hands the completion callback to the test, which calls it to act as the end of the sound.
    void SetCompletion(std::function<void()> done) override { *m_finish = std::move(done); }

private:
    std::vector<std::string>* m_played;
    std::function<void()>* m_finish;
};

}  // namespace

TEST_F(ResourceManagerPagesTest, SoundsPlayAndStopByTheirRules)
{
    // Two sounds in the project, brought in as the import command does.
    std::vector<std::string> paths;
    for (const char* name : {"bell.wav", "chime.wav"}) {
        const std::string path = folder.File(name);
        std::ofstream out(path, std::ios::binary);
        const char header[] = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0";
        // The header contains zero bytes, so its length comes from sizeof and not from a string
        // function. One is taken off for the zero that ends the literal.
        out.write(header, sizeof header - 1);
        paths.push_back(path);
    }
    std::unique_ptr<CQ8Command> import;
    // The document manager only builds the command; the sounds enter the project when the view
    // controller processes it. The test owns the command and passes a plain pointer.
    ASSERT_EQ(dm->CreateImportCommand(paths, CT_Sound, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);

    InManager([&](CResManagerDlg& manager) {
        CResManSoundPage* page = manager.SoundsPage();
        ASSERT_NE(page, nullptr) << "the panel type plays audio";
        manager.Tabs()->setCurrentWidget(page);
        CListCtrlEx& list = *page->List();
        ASSERT_EQ(Column(list, 0), (std::vector<std::string>{"bell.wav", "chime.wav"})) << "extensions stay";
        // The files are shorter than one kilobyte.
        EXPECT_EQ(list.GetRowText(0, 1), "0 KB");
        // The main window's player: where the machine has no audio output
        // it makes none, and Play fails quietly and stays disabled.
        CResourceServices& services = *frame->ResourceServices();
        ASSERT_TRUE(services.makeSoundGraph);
        list.SelectRow(0, true);
        // Asks for a real output first to learn which behaviour to expect on this machine. Both
        // branches end in the stopped state, so the part with the fake player starts the same
        // either way.
        if (CSoundOutputGraph::Make() == nullptr) {
            page->PlayOrStop();
            EXPECT_EQ(page->PlaybackState(), CResManSoundPage::kStopped);
            EXPECT_FALSE(page->GraphReady());
            // The buttons are brought up to date explicitly, as the expectation is about the state
            // after the failed start.
            page->UpdateButtons();
            EXPECT_FALSE(page->PlayButton()->isEnabled());
        } else {
            page->PlayOrStop();
            EXPECT_EQ(page->PlaybackState(), CResManSoundPage::kPlaying);
            page->StopPlayback();
            EXPECT_EQ(page->PlaybackState(), CResManSoundPage::kStopped);
        }

        std::vector<std::string> played;
        std::function<void()> finish;
        // Swaps the factory held by the main window's services, so the next start uses the fake.
        // The lambda refers to the two locals above, which is why it is taken out again before
        // they go.
        services.makeSoundGraph = [&] { return std::make_unique<FakeSoundGraph>(&played, &finish); };
        // Called directly and not through the button, which may have been disabled by the branch
        // for machines without audio.
        page->PlayOrStop();
        EXPECT_EQ(page->PlaybackState(), CResManSoundPage::kPlaying);
        EXPECT_TRUE(page->StopButton()->isVisibleTo(page));
        EXPECT_FALSE(page->PlayButton()->isVisibleTo(page));
        ASSERT_EQ(played.size(), 1u);
        EXPECT_NE(played[0].find("bell.wav"), std::string::npos);
        // The end of the sound turns Stop back into Play.
        ASSERT_TRUE(finish);
        finish();
        EXPECT_EQ(page->PlaybackState(), CResManSoundPage::kStopped);
        EXPECT_TRUE(page->PlayButton()->isVisibleTo(page));
        // A second selected sound stops the playback.
        page->PlayOrStop();
        EXPECT_EQ(page->PlaybackState(), CResManSoundPage::kPlaying);
        // This adds row 1 to the selected row 0. Play works on one sound, so with two selected it
        // stops the playback and the button goes off.
        list.SelectRow(1, true);
        EXPECT_EQ(page->PlaybackState(), CResManSoundPage::kStopped);
        EXPECT_FALSE(page->PlayButton()->isEnabled());
        // The services outlive the manager, while the lambda refers to locals of these steps.
        // Leaving it in place would keep references to variables that no longer exist.
        services.makeSoundGraph = nullptr;

        // Copying sounds offers Paste here, not on the images page.
        manager.RunCommand(CResManagerDlg::kCopy);
        EXPECT_TRUE(manager.Button(CResManagerDlg::kPaste)->isEnabled());
        // Paste depends on the current page as well as on the clipboard: the same copied sounds
        // enable it here and disable it there. Going back to the sounds page makes the delete act
        // on the sounds.
        manager.Tabs()->setCurrentWidget(manager.ImagesPage());
        EXPECT_FALSE(manager.Button(CResManagerDlg::kPaste)->isEnabled());
        manager.Tabs()->setCurrentWidget(page);
        // Delete asks nothing about the sounds' use.
        manager.RunCommand(CResManagerDlg::kDelete);
        // Both sounds were still selected from the playback step, so one delete empties the list.
        EXPECT_EQ(list.GetItemCount(), 0);
        for (const std::string& m : Messages()) ADD_FAILURE() << m;
    });
}

TEST_F(ResourceManagerPagesTest, TheImportDialogPlaysTheSelectedSound)
{
    const std::string wav = folder.File("bell.wav");
    {
        // The inner block closes the stream, so the bytes are on the disk before the dialog lists
        // the folder.
        std::ofstream out(wav, std::ios::binary);
        const char header[] = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0";
        out.write(header, sizeof header - 1);
    }
    // The Resource Manager's Import opens the dialog with the main window's
    // services.
    InManager([&](CResManagerDlg& manager) {
        CResourceServices& services = *frame->ResourceServices();
        ASSERT_TRUE(services.makeSoundGraph) << "the main window's player";
        std::vector<std::string> played;
        std::function<void()> finish;
        services.makeSoundGraph = [&] { return std::make_unique<FakeSoundGraph>(&played, &finish); };
        {
            // Lives in a block of its own, so that its destructor has run before the check behind
            // the block. The manager is its parent widget, but the block decides when it ends.
            CImportDlg importer(services, panelId, folder.Path(), &manager);
            importer.SetResourceKind(CImportDlg::kSounds);
            EXPECT_FALSE(importer.PlayButton()->isEnabled()) << "nothing selected";
            // Shown without a modal loop of its own, so the test drives it step by step instead of
            // arming an answer.
            importer.show();
            importer.setDirectory(QString::fromStdString(folder.Path()));
            // The user clicks the file once the folder's listing has arrived
            // from the file model's thread.
            auto* view = importer.findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(view, nullptr);
            QModelIndex file;
            // Waits at most 500 times 10 ms, about five seconds, and ends as soon as the file is
            // found.
            for (int i = 0; i < 500 && !file.isValid(); ++i) {
                // qWait keeps the event loop running, without which the listing could not be
                // delivered. The root index is read again on each round, since it may change while
                // the folder loads.
                QTest::qWait(10);
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    if (view->model()->index(row, 0, root).data().toString() == QStringLiteral("bell.wav"))
                        file = view->model()->index(row, 0, root);
            }
            ASSERT_TRUE(file.isValid());
            // The click goes to the viewport because visualRect is given in the viewport's
            // coordinates.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(file).center());
            ASSERT_TRUE(importer.PlayButton()->isEnabled());
            importer.OnPlay();
            ASSERT_TRUE(importer.IsPlaying());
            EXPECT_EQ(importer.PlayButton()->text(), QStringLiteral("&Stop"));
            ASSERT_EQ(played.size(), 1u);
            // Compares the file name alone, as the folder may be spelled differently in the
            // dialog's path.
            EXPECT_EQ(std::filesystem::path(played[0]).filename(), "bell.wav");
            // The end of the sound turns Stop back into Play.
            ASSERT_TRUE(finish);
            finish();
            EXPECT_FALSE(importer.IsPlaying());
            EXPECT_EQ(importer.PlayButton()->text(), QStringLiteral("&Play"));
            // Play, then Stop by the same button.
            importer.OnPlay();
            ASSERT_TRUE(importer.IsPlaying());
            // OnPlay is a toggle: called while the sound plays, it stops it.
            importer.OnPlay();
            EXPECT_FALSE(importer.IsPlaying());
            // Leaving the dialog while it plays stops the sound.
            importer.OnPlay();
            // Left playing on purpose; the closing brace destroys the dialog in this state.
            EXPECT_TRUE(importer.IsPlaying());
        }
        // The fake's destructor empties the callback, so an empty function proves that the dialog
        // destroyed its player.
        EXPECT_FALSE(finish) << "the player is gone with the dialog";
        services.makeSoundGraph = nullptr;
    });
}

TEST_F(ResourceManagerPagesTest, SelectResourceIsTheDialogOfThePropertyRows)
{
    const std::string png = folder.File("logo.png");
    ASSERT_TRUE(ImageFileFixtures::WritePng(png, 6, 4, 3, std::vector<std::uint8_t>(6 * 4 * 3, 90)));
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({png}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    for (const auto& [type, name] : {std::pair{CT_DynamicImage, "Cam"}, std::pair{CT_DynamicData, "Rates"},
                                     std::pair{CT_DynamicData, "News"}}) {
        // Made by commands and not through the dialog, so the resources have a name and no host or
        // file, which is enough for a selection by name.
        CQ8Command create(CA_Create, type, VARIANT::I4(kPropDynamicName), VARIANT::Bstr(name), panelId, 0, 0, 0, 0, 0,
                          0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
    }
    // Rates gets its list-view mapping.
    CQ8DynamicData* rates = nullptr;
    ASSERT_EQ(dm->FindDynamicDataByName(panelId, "Rates", &rates), S_OK);
    CQ8DynDataMapping mapping;
    // The type is all this mapping has set; the name is passed to the commit below. "News" gets no
    // mapping and serves as the counterexample.
    mapping.SetType(VARIANT::I2(CQ8DynDataMapping::kTypeListView));
    Ravlin5::CDynDataMappingMgr mappings(vc, panelId);
    ASSERT_EQ(mappings.CommitMapping(mapping, rates->ID(), true, "listview #1"), S_OK);

    // Opens a new dialog on each call and returns whether it ended with OK, together with the
    // chosen name. As the object is destroyed at the end of the call, a tab or view style that
    // shows up again in a later call must have been kept outside it.
    const auto open = [&](int kind, bool dynamic, const std::string& preselect,
                          const std::function<void(CResourceSelectionDlg&)>& steps) {
        std::unique_ptr<IResourceSelection> selection = MakeResourceSelection(panelId, frame);
        auto* dialog = dynamic_cast<CResourceSelectionDlg*>(selection.get());
        EXPECT_NE(dialog, nullptr) << "the program's own dialog, not the plain list";
        // An ASSERT returns without a value and cannot be used in a lambda with a result, so the
        // failure is recorded above and the lambda leaves by hand.
        if (dialog == nullptr) return std::pair<bool, std::string>{false, ""};
        selection->SetResourceType(kind, dynamic);
        // The kind and the preselected name are set before Run, which blocks until the answer
        // armed below has closed the dialog.
        selection->AddSelectedName(preselect, 0);
        bool answered = false;
        AnswerNext<CResourceSelectionDlg>(steps, &answered);
        const bool ok = selection->Run();
        EXPECT_TRUE(answered);
        return std::pair<bool, std::string>{ok, selection->GetSelectedName(0)};
    };

    // Images: "(None)" first; a dynamic image preselected opens its tab.
    auto chosen = open(IResourceSelection::kImages, true, "\x04" "Cam", [&](CResourceSelectionDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Resource"));
        EXPECT_EQ(Column(*d.ResourceList(), 0), (std::vector<std::string>{"(None)", "logo.png"}));
        EXPECT_EQ(d.ResourceList()->GetRowText(1, 2), "6x4");
        ASSERT_NE(d.Tabs(), nullptr);
        EXPECT_EQ(d.Tabs()->currentIndex(), 1);
        EXPECT_FALSE(d.ImportButton()->isEnabled()) << "nothing is imported as a dynamic image";
        // Row 1, because another row stands before the one dynamic image.
        EXPECT_EQ(d.DynamicImageList()->GetSelectedRows(), std::vector<int>{1});
        EXPECT_EQ(d.ViewStyle(), 2) << "images show as thumbnails";
        d.accept();
    });
    EXPECT_TRUE(chosen.first);
    // The byte 04 in front marks the name as that of a dynamic image, both going in and coming
    // back. The literal is in two parts because the "C" is a hex digit and would be taken into the
    // escape.
    EXPECT_EQ(chosen.second, "\x04" "Cam");
    EXPECT_EQ(CResourceSelectionDlg::LastTab(), 1);

    // A name no entry carries selects the first entry, "(None)": an empty name.
    chosen = open(IResourceSelection::kImages, true, "gone.png", [&](CResourceSelectionDlg& d) {
        // The last dialog ended on tab 1, but a preselected name without the mark opens tab 0.
        EXPECT_EQ(d.Tabs()->currentIndex(), 0);
        EXPECT_EQ(d.ResourceList()->GetSelectedRows(), std::vector<int>{0});
        // Leaves the images with style 0, which the last image dialog below looks for after the
        // sounds have been shown in between.
        d.ViewAs()->setCurrentIndex(0);
        d.accept();
    });
    EXPECT_TRUE(chosen.first);
    EXPECT_EQ(chosen.second, "");

    // Sounds keep their own view style; OK without a selection cancels.
    chosen = open(IResourceSelection::kSounds, false, "", [&](CResourceSelectionDlg& d) {
        // Without dynamic resources on offer there is one list and no tab control.
        EXPECT_EQ(d.Tabs(), nullptr);
        EXPECT_EQ(d.ViewStyle(), 1) << "the images' choice is not the sounds'";
        // An empty name may have selected an entry already, so the selection is cleared to reach
        // the case of OK with nothing selected.
        d.ResourceList()->DeselectAllRows();
        d.accept();
    });
    EXPECT_FALSE(chosen.first);
    chosen = open(IResourceSelection::kImages, false, "", [&](CResourceSelectionDlg& d) {
        EXPECT_EQ(d.ViewStyle(), 0) << "the images' style was kept";
        d.reject();
    });
    EXPECT_FALSE(chosen.first);

    // Data sources: the Mapping column and the disabled Import.
    chosen = open(IResourceSelection::kDataSources, false, "Rates", [&](CResourceSelectionDlg& d) {
        CListCtrlEx& list = *d.ResourceList();
        EXPECT_FALSE(d.ImportButton()->isEnabled());
        // "Yes" comes from the mapping committed at the start of the test, "No" from a source that
        // has none.
        EXPECT_EQ(list.GetRowText(list.FindRow("Rates", 0), 4), "Yes");
        EXPECT_EQ(list.GetRowText(list.FindRow("News", 0), 4), "No");
        EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{list.FindRow("Rates", 0)});
        d.accept();
    });
    EXPECT_TRUE(chosen.first);
    EXPECT_EQ(chosen.second, "Rates");

    // The "Dynamic Data Source" row refuses a source without a list-view mapping.
    CDynDataSourcePropertyItem row("Dynamic Data Source", VARIANT::Bstr(""), panelId, kPropButtonDynamicDataSource,
                                   kPropButtonDynamicDataMapping, dm);
    EXPECT_EQ(row.GetValueText(), "none");
    // Goes the way of the row's browse button: the dialog opens from the row, the named entry is
    // chosen, and OK hands it back. The old selection is cleared first, because the row's current
    // value may be selected already.
    const auto browseTo = [&](const std::string& name) {
        bool answered = false;
        AnswerNext<CResourceSelectionDlg>(
            [&](CResourceSelectionDlg& d) {
                CListCtrlEx& list = *d.ResourceList();
                list.DeselectAllRows();
                list.SelectRow(list.FindRow(name, 0), true);
                d.accept();
            },
            &answered);
        row.Browse();
        EXPECT_TRUE(answered);
    };
    prompt.messages.clear();
    browseTo("News");
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Invalid data source.\n\nThe source \"News\" does not have a defined Listview mapping."});
    // A refused source leaves the old value in place.
    EXPECT_EQ(row.GetValueText(), "none");
    browseTo("Rates");
    EXPECT_EQ(row.GetValueText(), "Rates");
    // Choosing the source also fills in the name of its list-view mapping; "(None)" below clears
    // both together.
    EXPECT_EQ(row.GetMappingValue().bstrVal(), "listview #1");
    browseTo("(None)");
    EXPECT_EQ(row.GetValueText(), "none");
    EXPECT_EQ(row.GetMappingValue().bstrVal(), "");
}

// The dialog's Import selects what it brought in by the name the project
// gave it: "\xC3\x83\xC2\xA9.png" on the disk ("\u00C3\u00A9.png") becomes the
// Windows-1252 bytes C3 A9, which must not be converted a second time.
TEST_F(ResourceManagerPagesTest, SelectResourceImportSelectsTheImportedNameAsTheProjectStoresIt)
{
    // The two stored bytes are also valid UTF-8 for the single character "é". A second conversion
    // would turn them into E9, which matches no row, so this name shows the mistake where a plain
    // one would not.
    const std::string disk = "\xC3\x83\xC2\xA9.png", stored = "\xC3\xA9.png";
    ASSERT_TRUE(ImageFileFixtures::WritePng(folder.File(disk), 5, 3, 3, std::vector<std::uint8_t>(5 * 3 * 3, 90)));
    ASSERT_TRUE(ImageFileFixtures::WritePng(folder.File("a.png"), 4, 4, 3, std::vector<std::uint8_t>(4 * 4 * 3, 40)));
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({folder.File("a.png")}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    std::unique_ptr<IResourceSelection> selection = MakeResourceSelection(panelId, frame);
    ASSERT_NE(dynamic_cast<CResourceSelectionDlg*>(selection.get()), nullptr);
    selection->SetResourceType(IResourceSelection::kImages, false);
    // Preselecting the image that is already there means the import has to move the selection, not
    // merely set one.
    selection->AddSelectedName("a.png", 0);
    bool answered = false, imported = false;
    std::vector<std::string> rows, selected;
    AnswerNext<CResourceSelectionDlg>(
        [&](CResourceSelectionDlg& d) {
            // Armed inside the first answer, just before the click. The click opens the import
            // dialog, whose loop delivers the second timer while the selection dialog is still
            // waiting below.
            AnswerNext<CImportDlg>(
                [&](CImportDlg& importer) {
                    importer.setDirectory(QString::fromStdString(folder.Path()));
                    // The file dialog works in Unicode, so the UTF-8 bytes are decoded here.
                    importer.selectFile(QLatin1Char('"') + QString::fromUtf8(disk.c_str()) + QLatin1Char('"'));
                    importer.accept();
                },
                &imported);
            d.ImportButton()->click();
            CListCtrlEx& list = *d.ResourceList();
            // Taken after the click has returned, when the import is finished, and copied out
            // because the list is not read again after the dialog has closed.
            rows = Column(list, 0);
            for (int row : list.GetSelectedRows()) selected.push_back(list.GetRowText(row, 0));
            d.accept();
        },
        &answered);
    EXPECT_TRUE(selection->Run());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(imported);
    for (const std::string& m : Messages()) ADD_FAILURE() << m;
    EXPECT_EQ(rows, (std::vector<std::string>{"(None)", "a.png", stored}));
    // The old row is no longer selected: the import replaces the selection and does not add to it.
    EXPECT_EQ(selected, std::vector<std::string>{stored});
    EXPECT_EQ(selection->GetSelectedName(0), stored);
}

TEST_F(ResourceManagerPagesTest, DeletingADynamicImageAButtonShowsAsksFirst)
{
    CQ8Command create(CA_Create, CT_DynamicImage, VARIANT::I4(kPropDynamicName), VARIANT::Bstr("Door"), panelId, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
    // The button needs the page it goes on, which is read from the current indication.
    const std::int32_t pageId = vc->GetIndicated(0).PageID();
    CQ8Command button(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Has to be processed before the entry below is built, because the entry takes the new
    // button's id from this command.
    ASSERT_EQ(vc->ProcessCommand(&button, CViewController::kModeNormal), S_OK);
    // Ties the image to one state of the button. The mark byte stands in a literal of its own,
    // since the "D" of the name is a hex digit.
    CQ8Command entry(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("\x04" "Door"), panelId,
                     pageId, button.ButtonID(), 1, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&entry, CViewController::kModeNormal), S_OK);

    InManager([&](CResManagerDlg& manager) {
        CResManDynImagePage* page = manager.DynamicImagesPage();
        ASSERT_NE(page, nullptr);
        manager.Tabs()->setCurrentWidget(page);
        page->List()->SelectRow(0, true);
        bool asked = false;
        int uses = 0;
        AnswerNext<Ravlin5::CResourceInUseDlg>(
            [&](Ravlin5::CResourceInUseDlg& inUse) {
                // Counted inside the answer, as the dialog is gone afterwards. One state uses the
                // image, so one top-level item is expected.
                uses = inUse.List()->topLevelItemCount();
                inUse.reject();
            },
            &asked);
        manager.RunCommand(CResManagerDlg::kDelete);
        EXPECT_TRUE(asked) << "the button's state names the image with its 0x04 mark";
        EXPECT_EQ(uses, 1);
        EXPECT_EQ(page->List()->GetItemCount(), 1) << "cancelled: nothing deleted";
        // Still true from the first round; without the reset the second check could not fail.
        asked = false;
        AnswerNext<Ravlin5::CResourceInUseDlg>([](Ravlin5::CResourceInUseDlg& inUse) { inUse.accept(); }, &asked);
        // The cancelled delete left the row selected, so the command is repeated without selecting
        // again.
        manager.RunCommand(CResManagerDlg::kDelete);
        EXPECT_TRUE(asked);
        EXPECT_EQ(page->List()->GetItemCount(), 0);
        CQ7DynamicImage* image = nullptr;
        // Looks in the model as well, since an empty list alone would not prove that the image
        // itself is gone.
        EXPECT_NE(dm->FindDynamicImageByName(panelId, "Door", &image), S_OK);
    });
}
