// Page > Copy Image to Clipboard and Panel > Export Page Images through the
// main frame, offscreen: the pictures are decoded and compared with a render
// of the same page through the page window directly.
#include "ProgramFixture.h"
#include "ModalScript.h"

#include "app/MenuCommandIds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CPageFileList.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/imaging/ClipboardPicture.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/dialogs/CPageExportDialog.h"
#include "ui/pageexport/CPageExport.h"
#include "ui/pageexport/CPageExportJob.h"
#include "ui/common/dialogs/CHelpWindow.h"
#include "ui/pageview/CQImageDevice.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/ViewHints.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <map>

#include <sys/stat.h>

namespace {

// True for whatever stat finds, a folder included; a path that cannot be examined counts as
// absent.
bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Each picture is checked the same way: DirectRender draws the page without the export code,
// FromBitmap turns the program's result into a QImage, and Differences compares the two pixel by
// pixel.
class PageImagesTest : public AppTest::ProgramFixture<> {
protected:
    PageImagesTest()
    {
        Start();
        // Two buttons with their own fill, so that the picture is not plain.
        const std::int32_t a = CreateButton();
        // Kept so that a test can change this button later and ask for its other state.
        power = a;
        SetButton(a, kPropButtonName, VARIANT::Bstr("Power"));
        SetState(a, 1, kPropStateFillColor, VARIANT::Bstr("#FF0000FF"));
        const std::int32_t b = CreateButton();
        SetButton(b, kPropButtonLeft, VARIANT::I2(200));
        SetButton(b, kPropButtonTop, VARIANT::I2(120));
        SetState(b, 1, kPropStateFillColor, VARIANT::Bstr("#00FF00FF"));
    }
    std::int32_t power = 0;

    // Accepts both integer widths in which a property may be held. Anything else gives -1, which
    // no real page size equals.
    std::int32_t Number(std::int32_t property)
    {
        VARIANT v;
        dm->GetProperty(property, &v, panelId, pageId, 0, 0, -1, 0);
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    // The page drawn by a page window of its own: page state 1, every button
    // in state 1 unless the map names another state for it.
    QImage DirectRender(const std::map<std::int32_t, std::int32_t>& shown = {})
    {
        const std::int32_t width = Number(kPropPageWidth), height = Number(kPropPageHeight);
        // A separate window for the same page, so the design window and what it shows are not
        // disturbed.
        CFGView view(panelId, pageId);
        EXPECT_EQ(view.Create(RECT{0, 0, width, height}, 1.0), 1);
        // The border cache, the panel access and the project folder come from the running program
        // and are set before the page is loaded, so that this render draws from the same sources
        // as the one it is compared with.
        view.SetBorderCache(app->GetBorderCache());
        view.SetPanelAccess(app->GetPageViewController()->GetPanelAccess(panelId));
        VARIANT folder;
        if (dm->GetProperty(kPropMapResourceLocation, &folder, panelId, 0, 0, 0, -1, 0) == S_OK &&
            folder.vt() == VT_BSTR)
            view.SetProjectFolder(folder.bstrVal());
        view.SetReadOnly(1);
        auto tree = CPageViewLoader::WritePage(*dm, panelId, pageId);
        EXPECT_NE(tree, nullptr);
        EXPECT_EQ(view.LoadPage(tree.get()), S_OK);
        VARIANT ids;
        EXPECT_EQ(dm->GetButtonIdArray(panelId, pageId, &ids), S_OK);
        // The buttons are not taken from the loaded page but added one by one, in the order of the
        // id array, after LoadPage.
        for (std::size_t i = 0; i < ids.parray()->ElementCount(); ++i) {
            std::int64_t id = 0;
            ids.parray()->At(i).GetInteger(id);
            auto button = CPageViewLoader::WriteButton(*dm, panelId, pageId, static_cast<std::int32_t>(id));
            view.AddButton(button.get(), static_cast<std::int32_t>(id), CFGButton::NotSelected);
            // With {{power, 2}} only that button changes its state. A button the map does not name
            // stays as it was added, and an id that is not on the page has no effect.
            if (const auto state = shown.find(static_cast<std::int32_t>(id)); state != shown.end())
                EXPECT_EQ(view.FindButton(state->first)->SetDisplayState(state->second), S_OK);
        }
        // Comes after the last button and state change, so the surface copied below holds them
        // all.
        view.RedrawAll();
        QImage image(width, height, QImage::Format_RGB888);
        // A new QImage has undefined pixels, so it is filled before the page is drawn on it.
        image.fill(Qt::white);
        CQImageDevice device(image);
        // This rectangle names the last column and row, not the size: a page 800 wide gives 0 to
        // 799. The RECT passed to Create above takes the full width and height.
        view.BlitSurface(&device, CFGRect(0, 0, width - 1, height - 1));
        return image;
    }
    // Expects 24 bits per pixel, stored as blue, green, red. Pixel x starts at byte 3 * x, so x =
    // 2 reads bytes 6 to 8. A picture loaded from a file must go through ConvertTo24 first.
    static QImage FromBitmap(const CImageBitmap& bitmap)
    {
        QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const std::uint8_t* p = bitmap.Row(y) + 3 * x;
                image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
            }
        return image;
    }
    // Counts the pixels that differ.
    static int Differences(const QImage& a, const QImage& b)
    {
        // Different sizes give -1, which fails a test for zero as well as one for more than zero.
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
};

TEST_F(PageImagesTest, CopyImagePutsTheActivePagesPictureOnTheClipboard)
{
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Command(ID_PAGE_COPY_IMAGE_TO_CLIPBOARD)->isEnabled());
    // Emptied first, so that a picture left from earlier cannot pass for the new one.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(frame->RunCommand(ID_PAGE_COPY_IMAGE_TO_CLIPBOARD));
    EXPECT_TRUE(prompt.messages.empty());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QImage expected = DirectRender();
    // Other programs read the image; the program's own block decodes to the same.
    const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(Number(kPropPageWidth), Number(kPropPageHeight)));
    EXPECT_EQ(Differences(image, expected), 0);
    // The same picture in the program's own format. The string is built with an explicit length
    // because the block may contain zero bytes, at which a plain C string would end.
    const QByteArray block = data->data(QStringLiteral("application/x-ravlin5-CF_DIB"));
    CImageBitmap bitmap;
    ASSERT_EQ(ClipboardPicture::ReadBlock(std::string(block.constData(), block.size()), &bitmap), S_OK);
    EXPECT_EQ(Differences(FromBitmap(bitmap), expected), 0);
    // Not a single colour: the buttons are there.
    EXPECT_NE(expected.pixel(0, 0), expected.pixel(expected.width() - 1, expected.height() - 1));
}

TEST_F(PageImagesTest, ExportWritesOneFilePerTickedRowAndStoresSettingsOnClose)
{
    // A popup page, and an application window that is not offered.
    Run(CQ8Command(CA_Create, CT_PopupPage, VARIANT::I4(kPropPagePopupName), VARIANT::Bstr("Volume"), panelId, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0));
    // Only the path is formed here. The folder must not exist yet, since the export has to ask
    // before creating it.
    const std::string out = folder.File("shots");  // made on request
    std::vector<std::string> asked;
    // Stands in for the question about existing files. It notes each file asked about and answers
    // "No All", so one answer has to cover the rest of the run.
    frame->SetPageExportOverwriteQuestion([&](const std::string& file) {
        asked.push_back(file);
        return static_cast<int>(CPageExportJob::kNoAll);
    });
    prompt.answers = {IDOK};  // create the folder
    std::string pageName, jobName = "Lobby";
    {
        VARIANT v;
        // The page still has the name it was created with, so the expected file name is taken from
        // the project and not written out here.
        dm->GetProperty(kPropPageName, &v, panelId, pageId, 0, 0, -1, 0);
        pageName = v.bstrVal();
    }
    // Follows the template "$P - $p", in which $P is the job name and $p the page name. The popup
    // page therefore becomes "Lobby - Volume.png".
    const std::string pagePng = out + "/" + jobName + " - " + pageName + ".png";
    const std::string popupPng = out + "/" + jobName + " - Volume.png";
    // The command runs the dialog modally and does not return until it is closed. The second
    // function works the controls meanwhile and has to end by closing the dialog.
    ASSERT_TRUE(AppTest::WithModal<CPageExportDialog>([&] { ASSERT_TRUE(frame->RunCommand(ID_PANEL_EXPORT_PAGE_IMAGES)); },
                                                      [&](CPageExportDialog& dialog) {
        ASSERT_GE(dialog.Pages()->count(), 1);
        ASSERT_EQ(dialog.PopupPages()->count(), 1);
        // The rows start ticked, so the first export needs no selection.
        EXPECT_EQ(dialog.PopupPages()->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog.Template()->text(), "$P - $p");
        EXPECT_EQ(dialog.Scale()->value(), 100);
        EXPECT_EQ(dialog.Format()->currentText(), "PNG (*.png)");
        EXPECT_FALSE(dialog.Compression()->isEnabled());  // JPEG only
        EXPECT_TRUE(dialog.DisplayStates()->isChecked());
        EXPECT_FALSE(dialog.Overlay()->isChecked());
        dialog.Folder()->setText(QString::fromStdString(out));
        // A template without "$p" is refused with its message.
        dialog.Template()->setText(QStringLiteral("$P only"));
        // This call raises two messages: first the question about the missing folder, which the
        // prepared answer accepts, and then the refusal of the template. The order is checked
        // after the dialog has closed.
        dialog.OnExport();
        dialog.Template()->setText(QStringLiteral("$P - $p"));
        dialog.OnExport();
        // Every row written and unticked; nothing asked, the files were new.
        for (QListWidget* list : {dialog.Pages(), dialog.PopupPages()})
            for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
        // Again at half scale: both files exist, "No All" keeps them without asking twice.
        dialog.Scale()->setValue(50);
        dialog.SelectAll(true);
        dialog.OnExport();
        // Closing the dialog stores the settings, so the store is read only after this.
        dialog.reject();
    }));
    ASSERT_GE(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[0].text, "Export Directory does not exist, create?");
    EXPECT_EQ(prompt.messages[1].text, "Filename Format must contain the Page name ($p).");
    // Two files existed, but there was only one question.
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_TRUE(Exists(pagePng));
    ASSERT_TRUE(Exists(popupPng));
    CImageBitmap written;
    ASSERT_EQ(CImagingLibrary::LoadFile(pagePng, written), S_OK);
    // FromBitmap reads three bytes per pixel, whatever depth the file was loaded with.
    CImagingLibrary::ConvertTo24(written);
    // Had the second export replaced the file, its half-size picture would differ in size and give
    // -1.
    EXPECT_EQ(Differences(FromBitmap(written), DirectRender()), 0);  // the full-size first export stays
    // Stored on Close: the scale of the last export and the folder.
    std::uint32_t scale = 0;
    const std::string key = std::string(CRavlin5::kUserKey) + "\\Settings\\Page Export";
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, key, "Scale", &scale), S_OK);
    // The scale of the second export is stored, although that run wrote no file.
    EXPECT_EQ(scale, 50u);
    std::string stored;
    EXPECT_EQ(store.GetText(SettingsHive::CurrentUser, key, "ExportDirectory", &stored), S_OK);
    EXPECT_EQ(stored, out);
}

TEST_F(PageImagesTest, TheDisplayStateSwitchTakesTheStateTheDesignWindowShows)
{
    // "Power" becomes a two-state button, blue in state 2, and its design
    // window shows state 2.
    SetButton(power, kPropButtonType, VARIANT::I2(1));
    // State 2 can be coloured only now that the button's type gives it a second state.
    SetState(power, 2, kPropStateFillColor, VARIANT::Bstr("#0000FFFF"));
    CPageViewController* views = app->GetPageViewController();
    // Changes what the design window shows and not the project, so DirectRender without a map
    // still draws state 1.
    ASSERT_EQ(views->SetDisplayState({CTargID(panelId, pageId, power)}, VC_HINT_SET_DISPLAY_STATE, 2), S_OK);
    CFGView* design = views->GetView(panelId, pageId);
    ASSERT_NE(design, nullptr);
    // Checked before the number is read through the same pointer.
    ASSERT_NE(design->FindButton(power)->GetCurrentState(), nullptr);
    ASSERT_EQ(design->FindButton(power)->GetCurrentState()->GetNumber(), 2);
    const QImage stateOne = DirectRender(), stateTwo = DirectRender({{power, 2}});
    // If both references looked alike, the comparisons below could not tell the two positions of
    // the switch apart.
    ASSERT_GT(Differences(stateOne, stateTwo), 0);

    // Both positions of the switch through the dialog of the menu entry.
    const std::string out = folder.File("states");
    // Made in advance, so the export has no folder to ask about and the list of messages must stay
    // empty.
    ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
    ASSERT_TRUE(AppTest::WithModal<CPageExportDialog>([&] { ASSERT_TRUE(frame->RunCommand(ID_PANEL_EXPORT_PAGE_IMAGES)); },
                                                      [&](CPageExportDialog& dialog) {
        dialog.Folder()->setText(QString::fromStdString(out));
        // Two exports in one visit to the dialog. The templates give them different file names, so
        // the second neither overwrites the first nor asks about it.
        for (bool on : {true, false}) {
            // Needed in both passes, because the export in the first one takes the ticks away.
            dialog.SelectAll(true);
            dialog.DisplayStates()->setChecked(on);
            dialog.Template()->setText(on ? QStringLiteral("shown $p") : QStringLiteral("first $p"));
            dialog.OnExport();
        }
        dialog.reject();
    }));
    EXPECT_TRUE(prompt.messages.empty());
    VARIANT name;
    ASSERT_EQ(dm->GetProperty(kPropPageName, &name, panelId, pageId, 0, 0, -1, 0), S_OK);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        CImageBitmap written;
        ASSERT_EQ(CImagingLibrary::LoadFile(out + (on ? "/shown " : "/first ") + name.bstrVal() + ".png", written), S_OK);
        CImagingLibrary::ConvertTo24(written);
        // With the switch on, the file must match the state in the design window; with it off, the
        // first state.
        EXPECT_EQ(Differences(FromBitmap(written), on ? stateTwo : stateOne), 0);
    }
    // The design window still shows state 2: the export only read it.
    EXPECT_EQ(design->FindButton(power)->GetCurrentState()->GetNumber(), 2);
}

TEST_F(PageImagesTest, TheDialogsRowsHavePicturesAndF1ShowsItsHelp)
{
    Run(CQ8Command(CA_Create, CT_PopupPage, VARIANT::I4(kPropPagePopupName), VARIANT::Bstr("Volume"), panelId, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(AppTest::WithModal<CPageExportDialog>([&] { ASSERT_TRUE(frame->RunCommand(ID_PANEL_EXPORT_PAGE_IMAGES)); },
                                                      [&](CPageExportDialog& dialog) {
        ASSERT_GE(dialog.Pages()->count(), 1);
        ASSERT_EQ(dialog.PopupPages()->count(), 1);
        const QImage page = dialog.Pages()->item(0)->icon().pixmap(16, 16).toImage();
        const QImage popup = dialog.PopupPages()->item(0)->icon().pixmap(16, 16).toImage();
        EXPECT_FALSE(page.isNull());
        EXPECT_FALSE(popup.isNull());
        // Pages and popup pages need different pictures, so it is not enough that both lists have
        // one.
        EXPECT_NE(page, popup);
        // Sent to an edit field inside the dialog, as when the user is typing there. The dialog
        // has to answer the key although one of its controls receives it.
        QTest::keyClick(dialog.Template(), Qt::Key_F1);
        dialog.reject();
    }));
    // The help window is reached through the frame and must still be there after the dialog has
    // closed.
    auto* help = qobject_cast<CHelpWindow*>(frame->HelpWindow());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->ShownTopic(), CMainFrame::HelpTopicOf(CPageExportDialog::kHelpId));
    // The check above only shows that window and mapping agree. The fixed number also catches a
    // change in the mapping itself.
    EXPECT_EQ(help->ShownTopic(), 44u);
}

TEST_F(PageImagesTest, RenderScalesSavesTheFormatsAndRefusesBadCodes)
{
    // Used without the dialog, so the return codes can be checked directly.
    CPageExport exporter(dm, app->GetPageViewController(), app->GetBorderCache());
    const std::int32_t width = Number(kPropPageWidth), height = Number(kPropPageHeight);
    // Page id 0 is refused and leaves no picture held, which is why the save on the next line
    // reports S_FALSE.
    EXPECT_EQ(exporter.Render(panelId, 0, true, true, false, 100), E_INVALIDARG);
    EXPECT_EQ(exporter.SaveImage(folder.File("none.png"), 75, 0), S_FALSE);  // nothing held
    ASSERT_EQ(exporter.Render(panelId, pageId, true, true, false, 50), S_OK);
    // The scaled size is rounded to the nearest pixel: at 50 percent a width of 801 gives 400.5,
    // plus 0.5 is 401, while 800 gives exactly 400.
    EXPECT_EQ(exporter.Image().Width(), static_cast<std::int32_t>(50.0 * width / 100 + 0.5));
    EXPECT_EQ(exporter.Image().Height(), static_cast<std::int32_t>(50.0 * height / 100 + 0.5));
    // A picture is held by now, so the refusal comes from the format code.
    EXPECT_EQ(exporter.SaveImage(folder.File("x.gif"), 4, 0), E_INVALIDARG);
    struct Row {
        std::int32_t code;
        const char* name;
        EImageFileFormat format;
    };
    // Two of the codes write the same format, BMP; each needs its own row. The format is read back
    // from the written file and not taken from its name.
    for (const Row& row : {Row{75, "a.png", EImageFileFormat::Png}, Row{6, "a.bmp", EImageFileFormat::Bmp},
                           Row{84, "b.bmp", EImageFileFormat::Bmp}, Row{10, "a.jpg", EImageFileFormat::Jpeg}}) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(exporter.SaveImage(folder.File(row.name), row.code, CPageExport::QualityFactor(5, 10)), S_OK);
        CImageFileInfo info;
        ASSERT_EQ(CImagingLibrary::GetFileInfo(folder.File(row.name), info), S_OK);
        EXPECT_EQ(info.format, row.format);
        EXPECT_EQ(info.width, exporter.Image().Width());
    }
    // The factor falls as the quality rises, from 255 at the lowest setting to 2 at the highest.
    // Halfway lies 128.5, and the result is 129.
    EXPECT_EQ(CPageExport::QualityFactor(0, 10), 255);
    EXPECT_EQ(CPageExport::QualityFactor(5, 10), 129);
    EXPECT_EQ(CPageExport::QualityFactor(10, 10), 2);
    // A folder that is a file: the save fails and nothing is left behind.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("plain"), "x"));
    EXPECT_EQ(exporter.SaveImage(folder.File("plain/a.png"), 75, 0), E_FAIL);
}

TEST_F(PageImagesTest, PopupPagesShownInTheDesignViewAreDrawnOnlyByTheSwitch)
{
    Run(CQ8Command(CA_Create, CT_PopupPage, VARIANT::I4(kPropPagePopupName), VARIANT::Bstr("Volume"), panelId, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0));
    std::vector<CPageFileList> popups;
    ASSERT_EQ(dm->GetPopupPageList(panelId, &popups, VARIANT_FALSE, VARIANT_FALSE), S_OK);
    // The list must hold just this page, since its first entry supplies the id.
    ASSERT_EQ(popups.size(), 1u);
    const std::int32_t popupId = popups.front().EntryPageID();
    // Kept in a variable, unlike the commands passed straight to Run, because the new button's id
    // is read from it afterwards.
    CQ8Command make(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, popupId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&make, CViewController::kModeNormal), S_OK);
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#FFFF00FF"), panelId,
                   popupId, make.ButtonID(), 1, 0, 0, 0, 0, 0, 0, 0, 0));
    CFGView* design = app->GetPageViewController()->GetView(panelId, pageId);
    ASSERT_NE(design, nullptr);
    // The right and bottom edges lie outside: the popup covers columns 300 to 419 and rows 200 to
    // 299.
    const RECT at{300, 200, 420, 300};
    // Shows the popup in the design window only. DirectRender uses a window of its own, so its
    // picture stays without it.
    ASSERT_EQ(CPageViewLoader::ShowPopupPage(*dm, *design, CTargID(panelId, popupId, 0), at), S_OK);

    const QImage alone = DirectRender();
    CPageExport exporter(dm, app->GetPageViewController(), app->GetBorderCache());
    // This call and the next differ only in the fourth argument, the switch for what the design
    // view shows. Off, the popup must not appear.
    ASSERT_EQ(exporter.Render(panelId, pageId, true, false, false, 100), S_OK);
    EXPECT_EQ(Differences(FromBitmap(exporter.Image()), alone), 0);
    ASSERT_EQ(exporter.Render(panelId, pageId, true, true, false, 100), S_OK);
    const QImage withPopup = FromBitmap(exporter.Image());
    ASSERT_EQ(withPopup.size(), alone.size());
    // Differing pixels are counted by place. Some must lie within the popup's rectangle, or it was
    // not drawn; none may lie beyond it, or the page itself was altered. Column 419 counts as
    // inside, column 420 as outside.
    int inside = 0, outside = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            if (withPopup.pixel(x, y) == alone.pixel(x, y)) continue;
            (x >= at.left && x < at.right && y >= at.top && y < at.bottom ? inside : outside)++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    // A popup page row is drawn alone.
    ASSERT_EQ(exporter.Render(panelId, popupId, true, true, false, 100), S_OK);
    VARIANT width;
    ASSERT_EQ(dm->GetProperty(kPropPageWidth, &width, panelId, popupId, 0, 0, -1, 0), S_OK);
    // The picture has the popup page's own width, not that of the page it was shown on. The
    // property may be held in either integer width.
    EXPECT_EQ(exporter.Image().Width(), width.vt() == VT_I2 ? width.iVal() : width.lVal());
}

TEST(PageExportJob, TemplateChecksAndPlainNames)
{
    CPageExportJob::SSettings s;
    s.folder = "/tmp";
    s.jobName = "Lobby";
    s.nameTemplate = "$P - $p";
    std::string path;
    ASSERT_TRUE(CPageExportJob::FileName(s, "Main", &path));
    // No format has been set in the settings, so the extension shown here is that of the default.
    EXPECT_EQ(path, "/tmp/Lobby - Main.png");
    s.folder = "/tmp/";  // a trailing separator gets no second one
    ASSERT_TRUE(CPageExportJob::FileName(s, "Main", &path));
    EXPECT_EQ(path, "/tmp/Lobby - Main.png");
    // Names from the project that would leave the folder are refused.
    EXPECT_FALSE(CPageExportJob::FileName(s, "../../etc/x", &path));
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01b"
    // would be read as one character.
    EXPECT_FALSE(CPageExportJob::FileName(s, std::string("a\x01") + "b", &path));
    // Common Linux file systems allow at most 255 bytes for one file name.
    EXPECT_FALSE(CPageExportJob::FileName(s, std::string(300, 'n'), &path));

    struct Row {
        const char* nameTemplate;
        const char* message;  // empty: accepted
    };
    // The first row also lacks "$p" but must give only the message about the empty name, so
    // emptiness is checked first. The last two rows contain "$p", which leaves the forbidden
    // character as the only reason for refusal.
    const std::vector<Row> rows = {
        {"", "Filename Format cannot be empty."},
        {"$P", "Filename Format must contain the Page name ($p)."},
        {"$p?", ""},  // the question mark is allowed
        {"a'$p", "Filename Format cannot contain any of the following characters:\n\\/:*'\"<>|"},
        {"a/$p", "Filename Format cannot contain any of the following characters:\n\\/:*'\"<>|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nameTemplate);
        s.nameTemplate = row.nameTemplate;
        std::vector<std::string> said;
        CPageExportJob::SHooks hooks;
        // Takes the place of the message box: it keeps the text and answers OK, so Validate runs
        // without a window.
        hooks.message = [&](const std::string& text, unsigned) {
            said.push_back(text);
            return IDOK;
        };
        const bool ok = CPageExportJob::Validate(s, {"Main"}, hooks);
        EXPECT_EQ(ok, std::string(row.message).empty());
        if (!ok) {
            // A refused template gives one message and not a list of all that is wrong with it.
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said.front(), row.message);
        }
    }
}

}  // namespace
