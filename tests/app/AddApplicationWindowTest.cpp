// Panel > Add Application Window... through the real main window: the
// catalogue's applications as thumbnails rendered by the list's workers,
// the proposed name, presets and window types of the chosen application,
// the size checks, one undoable create of the window with its parameters,
// the design view it opens in, and the duplicate-name message.
#include "ModalScript.h"
#include "ProjectDialogsTestSupport.h"
#include "model/core/PropertyIds.h"
#include "support/AppUpdateServer.h"
#include "support/ImageFileFixtures.h"
#include "support/PythonTestServer.h"
#include "support-libs/q8apps/Q8Apps.h"
#include "support-libs/fggraphics/IFGAppCatalogue.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/CQ7DMPreferences.h"
#include "ui/editors/appwindows/CAddApplicationDlg.h"
#include "ui/editors/appwindows/CImageFileListCtrl.h"
#include "ui/shell/CChildFrame.h"
#include "RecordingHelpHost.h"
#include "ui/common/preferences/CPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/resources/CQ7Image.h"
#include "ui/editors/appparams/CAppParametersDlgEx.h"
#include "ui/editors/appparams/CParameterListCtrl.h"
#include "ui/properties/lists/CAppParametersPropertyItem.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"

#include <QListWidget>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <optional>
#include <fstream>
#include <set>

namespace {

using AppTest::Child;
using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

constexpr std::uint32_t kAddApplicationWindow = 33192;
constexpr std::uint32_t kUndo = 57643;
constexpr std::uint32_t kRedo = 57644;

// The two applications differ on purpose. Camera has a fixed aspect and two images that exist,
// while Weather has a free size, parameters and image names that lead to no usable file. Both
// window frames share one type but have different sizes, so a test can tell which of them was
// taken. The text edgeSize="4" occurs once, and the renderer test relies on that when it edits the
// catalogue.
const char* kCatalogue =
    "<StockRoom xmlns=\"urn:orvcorp:ravlin5:Q8Apps\" version=\"20\"><Apps xmlns=\"\">"
    "<App name=\"Camera\" appID=\"cam\"><Info>Shows a camera</Info><Window aspectFixed=\"true\">"
    "<AspectRatioLimits minWidth=\"100\" minHeight=\"60\"/><AspectRatios><AspectRatio percent=\"0.5\" "
    "ratioWidth=\"16\" ratioHeight=\"9\"/></AspectRatios></Window><Images><ThumbImage>cam.png</ThumbImage>"
    "<WindowImage>frames\\camwin.png</WindowImage></Images></App>"
    "<App name=\"Weather\" appID=\"wx\"><Info>Forecast</Info><Window aspectFixed=\"false\">"
    "<AspectRatioLimits minWidth=\"200\" minHeight=\"120\"/></Window><Images><ThumbImage>missing.png</ThumbImage>"
    "<WindowImage>escape.png</WindowImage></Images><Parameters><Parameter name=\"City\" eDataType=\"String\" value=\"Oslo\"/>"
    "<Parameter name=\"Days\" eDataType=\"Integer\" value=\"3\"/></Parameters></App>"
    "</Apps><WindowFrames xmlns=\"\">"
    "<WindowFrame eType=\"DockLeftFixedNonmove\" edgeSize=\"4\" barSize=\"12\"><Buttons>"
    "<Button eLocation=\"Center\" spacing=\"3\" order=\"2\"><ButtonImage>frames\\close.png</ButtonImage></Button>"
    "<Button eLocation=\"Top\" spacing=\"1\"><ButtonImage>menu.png</ButtonImage></Button></Buttons></WindowFrame>"
    "<WindowFrame eType=\"DockLeftFixedNonmove\" edgeSize=\"9\" barSize=\"9\"><Buttons/></WindowFrame>"
    "</WindowFrames></StockRoom>";

// Runs the real application on a temporary folder. SetUp writes the catalogue and its images,
// starts the application and creates a project; the tests then send commands through the main
// frame and read the result back from the document manager. The member order matters: folder comes
// first because store and support take paths from it, and prompt and store come before app, so
// they are still alive when app is destroyed.
class AddApplicationWindowTest : public ::testing::Test {
protected:
    AddApplicationWindowTest() : store(folder.File("settings")), support(folder.File("support")) {}
    ~AddApplicationWindowTest() override
    {
        // app is null when SetUp stopped before creating it, as it does when the derived fixture
        // skips for lack of Python. A test that restarts the application exits the old instance
        // itself, so this one ends the replacement.
        if (app) app->ExitInstance();
    }
    void SetUp() override
    {
        const std::string catalogue = folder.File("support/Q8Apps/");
        // The folder has to exist already, as a file stream creates no directories. The temporary
        // stream closes at the end of the statement, so the file is complete before the
        // application reads it.
        std::ofstream(catalogue + "Q8Apps.xma", std::ios::trunc) << kCatalogue;
        // Three bytes per pixel without row padding: 32 x 20 x 3 = 1920 bytes of one grey.
        std::vector<std::uint8_t> pixels(32 * 20 * 3, 0x80);
        ASSERT_TRUE(ImageFileFixtures::WritePng(catalogue + "cam.png", 32, 20, 3, pixels));
        std::filesystem::create_directories(catalogue + "frames");
        ASSERT_TRUE(ImageFileFixtures::WritePng(catalogue + "frames/camwin.png", 40, 30, 3,
                                                std::vector<std::uint8_t>(40 * 30 * 3, 0x40)));
        // A link inside the catalogue folder to an image outside it.
        ASSERT_TRUE(ImageFileFixtures::WritePng(folder.File("outside.png"), 8, 8, 3,
                                                std::vector<std::uint8_t>(8 * 8 * 3, 0x20)));
        // The catalogue names escape.png as Weather's window image. The path lies inside the
        // catalogue folder but resolves outside it, which lets the image test check that the
        // target is not imported.
        std::filesystem::create_symlink(folder.File("outside.png"), catalogue + "escape.png");
        app = std::make_unique<CRavlin5>(store, nullptr);
        // Set before InitInstance, so that messages raised during start-up also go to the script
        // and do not wait for a user.
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        dm = app->GetDocManager();
        vc = app->GetViewController();
        ASSERT_EQ(dm->ReloadAppCatalogue(), S_OK);  // the catalogue of this fixture
        // The answer for the new project must be in place before OnFileNew asks for it.
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        // The tests work on the first open panel; its id is passed to each property read below.
        panel = vc->GetOpenPanelIDs().front();
        // Page 0 addresses the panel itself and not one of its pages. The size is read and not
        // assumed, because the expected presets and limits are computed from it.
        screenWidth = Number(kPropPanelScreenWidth, 0);
        screenHeight = Number(kPropPanelScreenHeight, 0);
        ASSERT_GT(screenWidth, 0);
    }
    // Reads an integer property whichever of three variant types holds it. Any other type gives
    // -1, so a property that is not a number does not pass for 0; the size check in SetUp would
    // stop on it.
    std::int32_t Number(std::int32_t id, std::int32_t page)
    {
        VARIANT v;
        dm->GetProperty(id, &v, panel, page, 0, 0, -1, 0);
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : v.vt() == VT_UI4 ? static_cast<std::int32_t>(v.ulVal()) : -1;
    }
    // A value that is not a string comes back as an empty string, so an empty result does not tell
    // a missing property from an empty one.
    std::string Text(std::int32_t id, std::int32_t page)
    {
        VARIANT v;
        dm->GetProperty(id, &v, panel, page, 0, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // The names of the panel's images that are part of it (not excluded).
    std::set<std::string> Images()
    {
        std::vector<CQ7Image> list;
        std::set<std::string> names;
        // A failed call gives an empty set. As a set drops duplicates, comparing two results shows
        // which names are present but not how often.
        if (dm->GetImageList(panel, &list, VARIANT_FALSE) != S_OK) return names;
        for (const CQ7Image& image : list)
            if (image.IsExcluded() != VARIANT_TRUE) names.insert(image.FileName());
        return names;
    }
    std::int32_t PopupNamed(const std::string& name)
    {
        // Stays 0 when no page has the name, since the result of the search is not checked. The
        // tests read 0 as "no such window" and demand a value above 0 for one that exists.
        std::int32_t id = 0;
        dm->FindPageIdByName(panel, VARIANT::Bstr(name), &id);
        return id;
    }
    void Add(const std::function<void(CAddApplicationDlg&)>& script)
    {
        // The command blocks while the modal dialog is open, so the script is handed over first
        // and runs against the live dialog. An ASSERT here or in a script leaves just that
        // function: the calling test goes on, and has to check the outcome itself.
        ASSERT_TRUE(AppTest::WithModal<CAddApplicationDlg>([&] { frame->RunCommand(kAddApplicationWindow); }, script));
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::FixtureSupportFiles support;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    // These pointers are borrowed from app. They are fetched once in SetUp and not refreshed when
    // a test replaces app, so they must not be used after that.
    CMainFrame* frame = nullptr;
    CQ7DocManager* dm = nullptr;
    CViewController* vc = nullptr;
    std::int32_t panel = 0;
    std::int32_t screenWidth = 0, screenHeight = 0;
};

}  // namespace

TEST_F(AddApplicationWindowTest, ChoosingAnApplicationFillsTheFormAndOkMakesOneUndoableWindow)
{
    // A square panel counts as landscape.
    const bool landscape = !(screenWidth < screenHeight);
    // Declared outside the script because the name is needed after the dialog has closed.
    std::string madeName;
    Add([&](CAddApplicationDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), " Add Application Window");
        CImageFileListCtrl* list = dialog.List();
        ASSERT_EQ(list->GetItemCount(), 2);
        // Painting asks the priority worker; the image arrives as a queued repaint.
        for (int i = 0; i < 200 && list->GetRedrawCount() < 1; ++i) QTest::qWait(10);
        EXPECT_EQ(list->GetRedrawCount(), 1) << "the camera's thumbnail; the missing image stays blank";
        // The first application is chosen: fixed aspect, so no floating type and the preset's size.
        ASSERT_NE(dialog.ChosenApp(), nullptr);
        EXPECT_EQ(dialog.ChosenApp()->appID, "cam");
        auto* type = Child<QComboBox>(dialog, "windowType");
        EXPECT_EQ(type->count(), 6);
        EXPECT_EQ(type->itemData(0).toInt(), 1);
        auto* aspect = Child<QComboBox>(dialog, "aspectRatios");
        ASSERT_EQ(aspect->count(), 1);
        // The preset takes half of the panel's shorter side and derives the other side from 16:9.
        // A 1920 x 1080 panel gives height 540 and width 540 / 9 * 16 = 960; a 1080 x 1920 panel
        // gives width 540 and height 960. In landscape the height is cut to a whole number before
        // the width is derived: a panel height of 1079 gives 539 and then 958, where the uncut
        // 539.5 would give 959. Keep this order, or the text comparison can be off by one.
        const int presetH = landscape ? static_cast<int>(screenHeight * 0.5f) : static_cast<int>(screenWidth * 0.5f * 16 / 9);
        const int presetW = landscape ? static_cast<int>(static_cast<float>(presetH) / 9.0f * 16.0f)
                                      : static_cast<int>(screenWidth * 0.5f);
        if (landscape) EXPECT_EQ(aspect->itemText(0), QStringLiteral("%1 x %2").arg(presetW).arg(presetH));
        // With a fixed aspect the size comes from the preset, so the width cannot be typed.
        EXPECT_FALSE(Child<QLineEdit>(dialog, "width")->isEnabled());
        EXPECT_TRUE(Child<QPlainTextEdit>(dialog, "description")->toPlainText().contains("Shows a camera"));
        EXPECT_TRUE(Child<QPushButton>(dialog, "checkForUpdates")->isVisible());

        // The second: custom size from its minimum, editable.
        list->SelectOnlyAt(1, true, true);
        ASSERT_EQ(dialog.ChosenApp()->appID, "wx");
        EXPECT_EQ(Child<QLineEdit>(dialog, "name")->text(), "Weather");
        EXPECT_EQ(Child<QComboBox>(dialog, "aspectRatios")->currentText(), "Custom");
        EXPECT_FALSE(Child<QComboBox>(dialog, "aspectRatios")->isEnabled());
        // One more than for Camera: a free size also allows the floating type.
        EXPECT_EQ(type->count(), 7);
        auto* width = Child<QLineEdit>(dialog, "width");
        auto* left = Child<QLineEdit>(dialog, "left");
        // The catalogue's minimum of 200 x 120 is turned with the panel, so in portrait the width
        // starts at 120.
        EXPECT_EQ(width->text().toInt(), landscape ? 200 : 120);
        EXPECT_TRUE(width->isEnabled());

        // Too small, then too wide for the panel: the dialog stays.
        width->setText("10");
        Child<QPushButton>(dialog, "ok")->click();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text,
                  "Application window must be at least " + std::to_string(dialog.MinWidth()) + " pixels in width.");
        width->setText("300");
        // The width of 300 passes the minimum, and the left edge puts the window 200 pixels over:
        // (screenWidth - 100) + 300 = screenWidth + 200, the total the message must quote.
        left->setText(QString::number(screenWidth - 100));
        Child<QPushButton>(dialog, "ok")->click();
        ASSERT_EQ(prompt.messages.size(), 2u);
        EXPECT_EQ(prompt.messages[1].text, "Application window's width and left values total " +
                                               std::to_string(screenWidth + 200) +
                                               " pixels.\nThis does not fit on the given panel, max " +
                                               std::to_string(screenWidth) + " pixels.");
        EXPECT_TRUE(dialog.isVisible());
        // Brings the right edge to 10 + 300 = 310, so the third click can succeed.
        left->setText("10");
        Child<QLineEdit>(dialog, "top")->setText("20");
        // Read just before OK, so the window is looked up under the name the dialog really
        // submitted.
        madeName = Child<QLineEdit>(dialog, "name")->text().toStdString();
        Child<QPushButton>(dialog, "ok")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    // Still the two refusals from above: the successful OK added no message. The streamed text is
    // evaluated on failure alone.
    ASSERT_EQ(prompt.messages.size(), 2u) << prompt.messages.back().text;
    const std::int32_t window = PopupNamed(madeName);
    ASSERT_GT(window, 0);
    EXPECT_EQ(Number(kPropPagePopupType, window), 3);
    EXPECT_EQ(Text(kPropPageAppWindowId, window), "wx");
    EXPECT_EQ(Number(kPropPageLeft, window), 10);
    EXPECT_EQ(Number(kPropPageWidth, window), 300);
    // Creating the window must also open and activate its design view, so the active sub-window is
    // expected to be a child frame with the new name in its title.
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->GetTitle().find(madeName), std::string::npos) << child->GetTitle();

    // One step undoes the whole window.
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(PopupNamed(madeName), 0);
}

TEST_F(AddApplicationWindowTest, TheApplicationsImagesComeInWithTheWindowInOneStep)
{
    // Taken before the first window, so that images the new project may already hold do not upset
    // the comparisons.
    const std::set<std::string> before = Images();
    std::string camera, weather;
    Add([&](CAddApplicationDlg& dialog) {
        camera = Child<QLineEdit>(dialog, "name")->text().toStdString();
        Child<QPushButton>(dialog, "ok")->click();
    });
    // front() is evaluated only if the assertion fails, and then the list has at least one entry;
    // on success the empty list is not touched.
    ASSERT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    std::set<std::string> want = before;
    // The model lists plain file names: frames\camwin.png from the catalogue appears as
    // camwin.png.
    want.insert({"cam.png", "camwin.png"});
    EXPECT_EQ(Images(), want) << "the thumbnail and the window image (a sub-folder, either separator)";

    // Weather's thumbnail is missing and its window image leads outside the
    // catalogue folder: the window comes without images.
    Add([&](CAddApplicationDlg& dialog) {
        dialog.List()->SelectOnlyAt(1, true, true);
        weather = Child<QLineEdit>(dialog, "name")->text().toStdString();
        Child<QPushButton>(dialog, "ok")->click();
    });
    // Images that cannot be used are passed over without a message, and they do not stop the
    // window from being made.
    ASSERT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    EXPECT_GT(PopupNamed(weather), 0);
    EXPECT_EQ(Images(), want);

    // Undo takes the Weather window; the next undo the camera window and its images together.
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(PopupNamed(weather), 0);
    ASSERT_GT(PopupNamed(camera), 0);
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(PopupNamed(camera), 0);
    EXPECT_EQ(Images(), before);
    // Redo brings both back.
    ASSERT_TRUE(frame->RunCommand(kRedo));
    EXPECT_GT(PopupNamed(camera), 0);
    EXPECT_EQ(Images(), want);
}

TEST_F(AddApplicationWindowTest, TheRendererDrawsWindowFramesFromTheLoadedCatalogue)
{
    // The same catalogue pointer is used through both reloads below; a reload changes what it
    // returns, not the object the renderer holds.
    IFGAppCatalogue* catalogue = GetRenderAppCatalogue();
    ASSERT_NE(catalogue, nullptr) << "registered at start-up";
    // Frames are looked up by number, while the catalogue file names the type in words;
    // DockLeftFixedNonmove is type 3.
    const FGAppWindowFrame* frame = catalogue->GetWindowFrame(3);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->name, "DockLeftFixedNonmove");
    EXPECT_EQ(frame->type, 3);
    // edgeSize becomes edgeWidth and barSize becomes freeEdgeWidth. The second frame of this type
    // has 9 for both, so 4 and 12 prove that the first one is kept.
    EXPECT_EQ(frame->edgeWidth, 4) << "the first frame of the type";
    EXPECT_EQ(frame->freeEdgeWidth, 12);
    ASSERT_EQ(frame->decorations.size(), 2u);
    // The backslash in the catalogue's path is turned into a forward slash.
    EXPECT_EQ(frame->decorations[0].imageFile, "frames/close.png");
    // For each button, spacing becomes the offset, order the repeat index and eLocation a
    // placement number: Center is 4 and Top, on the second button, is 2.
    EXPECT_EQ(frame->decorations[0].offset, 3);
    EXPECT_EQ(frame->decorations[0].repeatIndex, 2);
    EXPECT_EQ(frame->decorations[0].placement, 4);
    EXPECT_EQ(frame->decorations[1].repeatIndex, 0) << "no order";
    EXPECT_EQ(frame->decorations[1].placement, 2);
    // A type without a frame in the catalogue gives null, so callers have to check the pointer.
    EXPECT_EQ(catalogue->GetWindowFrame(0), nullptr);
    std::string icon;
    EXPECT_TRUE(catalogue->GetIconImage("cam", &icon));
    EXPECT_EQ(icon, "frames/camwin.png");
    EXPECT_FALSE(catalogue->GetIconImage("nobody", &icon));

    // A reloaded catalogue replaces the frames; a damaged one leaves none.
    const std::string file = folder.File("support/Q8Apps/Q8Apps.xma");
    std::string text = kCatalogue;
    // 12 is the length of edgeSize="4" with its quotes. The replacement is equally long, and the
    // rest of the catalogue stays as it was.
    text.replace(text.find("edgeSize=\"4\""), 12, "edgeSize=\"7\"");
    std::ofstream(file, std::ios::trunc) << text;
    ASSERT_EQ(dm->ReloadAppCatalogue(), S_OK);
    // Asked for again and not read through the earlier frame pointer, because the reload has
    // replaced the frames.
    ASSERT_NE(catalogue->GetWindowFrame(3), nullptr);
    EXPECT_EQ(catalogue->GetWindowFrame(3)->edgeWidth, 7);
    // An element that is never closed is not well-formed XML, so the reload must fail. The old
    // frames and icons must go too, and not linger from the last good load.
    std::ofstream(file, std::ios::trunc) << "<StockRoom";
    EXPECT_NE(dm->ReloadAppCatalogue(), S_OK);
    EXPECT_EQ(catalogue->GetWindowFrame(3), nullptr);
    EXPECT_FALSE(catalogue->GetIconImage("cam", &icon));
}

TEST_F(AddApplicationWindowTest, TheImageImportRefusesUnsafeOrMissingFiles)
{
    const std::string catalogue = folder.File("support/Q8Apps/");
    // Created so that the folder row is refused for being a folder and not for being missing.
    std::filesystem::create_directories(catalogue + "sub");
    // The file that decides a row stands last in its list, and the trace below prints that one.
    // The last row starts with a good file to show that one bad name refuses the whole import.
    const struct {
        std::vector<std::string> files;
        HRESULT result;
    } rows[] = {
        {{catalogue + "cam.png"}, S_OK},
        {{"cam.png"}, E_ACCESSDENIED},                       // not absolute
        {{catalogue + "gone.png"}, E_ACCESSDENIED},          // missing
        {{catalogue + "sub"}, E_ACCESSDENIED},               // a folder
        {{catalogue + "cam.png", catalogue + "a\\b.png"}, E_ACCESSDENIED},  // no plain name
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.files.back());
        std::vector<std::unique_ptr<CQ8Command>> commands;
        EXPECT_EQ(dm->CreateImageImportCommands(row.files, 8, -1, &commands, panel), row.result);
        // Commands come out exactly when the call succeeds; a refused list leaves none behind, not
        // even for its good files.
        EXPECT_EQ(commands.empty(), row.result != S_OK);
    }
    std::vector<std::unique_ptr<CQ8Command>> commands;
    // The same file was accepted above, so the failure here is down to the panel id.
    EXPECT_NE(dm->CreateImageImportCommands({catalogue + "cam.png"}, 8, -1, &commands, panel + 1000), S_OK);
}

TEST_F(AddApplicationWindowTest, ADuplicateNameKeepsTheDialogOpen)
{
    // Accepts the proposed name, which puts a first window called Camera into the project.
    Add([&](CAddApplicationDlg& dialog) { Child<QPushButton>(dialog, "ok")->click(); });
    ASSERT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    Add([&](CAddApplicationDlg& dialog) {
        // The proposal is unique; the name of the first window is not.
        EXPECT_NE(Child<QLineEdit>(dialog, "name")->text(), "Camera");
        Child<QLineEdit>(dialog, "name")->setText("Camera");
        Child<QPushButton>(dialog, "ok")->click();
        EXPECT_TRUE(dialog.isVisible());
    });
    ASSERT_EQ(prompt.messages.size(), 1u);
    // rfind with position 0 tests for a prefix, so any text that follows this sentence is left
    // open.
    EXPECT_EQ(prompt.messages[0].text.rfind("The application window name is a duplicate of an existing name.", 0), 0u)
        << prompt.messages[0].text;
}

namespace {

// name -> value text of a window's parameters in the model.
std::map<std::string, std::string> Parameters(CQ7DocManager* dm, std::int32_t panel, std::int32_t window)
{
    // Flattens the window's parameter tree into a map for easy comparison. A failed read gives an
    // empty map, a parameter without a value child gives an empty text, and if a name occurred
    // twice the later one would win.
    CQ7DataModelItem item(kPropPageAppParameters);
    std::map<std::string, std::string> out;
    if (dm->GetAppWindowParameters(&item, panel, window) != S_OK) return out;
    // The list may arrive as the first child of item, under the same property id, or as item
    // itself. Both shapes are accepted; without this step the nested shape would yield no
    // parameters.
    const CQ7DataModelItem* list = item.PropertyId() == kPropPageAppParameters && item.ChildCount() > 0 &&
                                           item.ChildAt(0)->PropertyId() == kPropPageAppParameters
                                       ? item.ChildAt(0)
                                       : &item;
    for (std::int32_t i = 0; i < list->ChildCount(); ++i) {
        const CQ7DataModelItem* p = list->ChildAt(i);
        // Children with other property ids are skipped, since they carry no parameter name.
        if (p->PropertyId() != kPropPageAppParameter) continue;
        std::string value;
        for (std::int32_t c = 0; c < p->ChildCount(); ++c)
            if (p->ChildAt(c)->PropertyId() == kPropPageAppParameterValue) value = p->ChildAt(c)->Value().bstrVal();
        out[p->Value().bstrVal()] = value;
    }
    return out;
}

}  // namespace

TEST_F(AddApplicationWindowTest, TheParametersRowEditsTheListAsOneUndoableCommand)
{
    std::string madeName;
    Add([&](CAddApplicationDlg& dialog) {
        dialog.List()->SelectOnlyAt(1, true, true);
        madeName = Child<QLineEdit>(dialog, "name")->text().toStdString();
        Child<QPushButton>(dialog, "ok")->click();
    });
    ASSERT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    const std::int32_t window = PopupNamed(madeName);
    ASSERT_GT(window, 0);
    const std::map<std::string, std::string> made = {{"City", "Oslo"}, {"Days", "3"}};
    // The window starts with the parameters and default values the catalogue declares for Weather.
    ASSERT_EQ(Parameters(dm, panel, window), made);

    frame->show();
    QCoreApplication::processEvents();
    CGeneralPropListCtrl* general = frame->PropertiesBar()->GeneralList();
    // The list rebuilds itself through a posted request. Running it here makes the rows current
    // before they are searched, whether or not the event has been handled yet.
    general->RunPostedRebuild();
    ASSERT_EQ(general->PageID(), window);
    auto* row = dynamic_cast<CAppParametersPropertyItem*>(general->FindRow(kPropPageAppParameters));
    ASSERT_NE(row, nullptr);
    // The row sums up the list by its first parameter, City with the value Oslo.
    EXPECT_EQ(row->GetValueText(), "City - Oslo+");

    ASSERT_TRUE(AppTest::WithModal<Ravlin5::CAppParametersDlgEx>([&] { row->EditParameters(); },
                                                                  [&](Ravlin5::CAppParametersDlgEx& dialog) {
        Ravlin5::CParameterListCtrl* list = dialog.List();
        ASSERT_EQ(list->Count(), 2);
        EXPECT_EQ(list->Entry(0)->userDefined, 0) << "declared by the application: stock";
        EXPECT_EQ(dialog.StockList()->count(), 0) << "every stock parameter is in the list";
        auto* addUser = Child<QPushButton>(dialog, "addUserDefined");
        // Two clicks add two rows, 2 + 2 = 4, and the second gets a number because parameter names
        // must stay unique.
        addUser->click();
        addUser->click();
        ASSERT_EQ(list->Count(), 4);
        EXPECT_EQ(list->Entry(2)->name, "Parameter Name");
        EXPECT_EQ(list->Entry(3)->name, "Parameter Name (2)");
        // Deleting a stock parameter offers it again.
        list->selectRow(1);
        ASSERT_EQ(dialog.EditedRow(), 1);
        Child<QPushButton>(dialog, "deleteParameter")->click();
        ASSERT_EQ(list->Count(), 3);
        ASSERT_EQ(dialog.StockList()->count(), 1);
        EXPECT_EQ(dialog.StockList()->item(0)->text(), "Days");
        // A new value for City; then an integer that is no integer is refused.
        list->selectRow(0);
        dialog.CommitValue("Bergen");
        EXPECT_EQ(list->Entry(0)->ValueText(), "Bergen");
        list->selectRow(1);  // "Parameter Name", an integer 0
        // Leading zeros, trailing letters and an empty text are each refused, and the row keeps
        // its old value of 0.
        for (const char* refused : {"007", "12a", ""}) {
            dialog.CommitValue(refused);
            EXPECT_EQ(list->Entry(1)->ValueText(), "0") << refused;
        }
        dialog.CommitValue("-5");
        EXPECT_EQ(list->Entry(1)->ValueText(), "-5");
        // A rename onto another row's name puts the old name back.
        dialog.CommitName("Parameter Name (2)");
        EXPECT_EQ(list->Entry(1)->name, "Parameter Name");
        Child<QPushButton>(dialog, "ok")->click();
    }));
    // Reports each unexpected message as its own failure and lets the test go on to compare the
    // parameters.
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    // Days is gone because it was deleted, and the second added parameter keeps its initial 0.
    const std::map<std::string, std::string> edited = {
        {"City", "Bergen"}, {"Parameter Name", "-5"}, {"Parameter Name (2)", "0"}};
    EXPECT_EQ(Parameters(dm, panel, window), edited);
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Parameters(dm, panel, window), made) << "one step undoes the whole list";
}

TEST_F(AddApplicationWindowTest, F1GivesEachDialogsHelpAndTheParameterColoursAreKept)
{
    // Help goes to the recorder until the program restarts below.
    std::optional<AppTest::RecordingHelpHost> host;
    // The recorder is given the id 7, which is checked again at the end. It sits in an optional so
    // that it can be removed before the application restarts.
    host.emplace(7);
    std::string madeName;
    Add([&](CAddApplicationDlg& dialog) {
        dialog.List()->SelectOnlyAt(1, true, true);
        // The key goes to an edit field and not to the dialog, so this also shows that F1 in a
        // child control reaches the dialog's help.
        QTest::keyClick(Child<QLineEdit>(dialog, "name"), Qt::Key_F1);
        madeName = Child<QLineEdit>(dialog, "name")->text().toStdString();
        Child<QPushButton>(dialog, "ok")->click();
    });
    ASSERT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    frame->show();
    QCoreApplication::processEvents();
    CGeneralPropListCtrl* general = frame->PropertiesBar()->GeneralList();
    general->RunPostedRebuild();
    auto* row = dynamic_cast<CAppParametersPropertyItem*>(general->FindRow(kPropPageAppParameters));
    ASSERT_NE(row, nullptr);

    // A store without the value holds the default mask 0.
    const auto stored = [&] {
        // The result of the read is ignored on purpose: if the value is absent, mask keeps its 0.
        std::uint32_t mask = 0;
        store.GetDword(SettingsHive::CurrentUser, CPreferences::kKey, "ListCtrl Colors", &mask);
        return mask;
    };
    const std::uint32_t initial = stored();
    // Holds the row colours before the switch. The expected mask and the restart check are both
    // worked out from it, so the test runs with either starting colour.
    int scheme = -1;
    ASSERT_TRUE(AppTest::WithModal<Ravlin5::CAppParametersDlgEx>([&] { row->EditParameters(); },
                                                                  [&](Ravlin5::CAppParametersDlgEx& dialog) {
        QTest::keyClick(dialog.List(), Qt::Key_F1);
        scheme = dialog.List()->ColourScheme();
        QTest::keyClick(dialog.List(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_NE(dialog.List()->ColourScheme(), scheme) << "Ctrl+K flips the row colours";
        // The dialog is cancelled, yet the colour switch must last: it is a preference and not
        // part of the parameter edit.
        Child<QPushButton>(dialog, "cancel")->click();
    }));
    // The order counts: first the request from the Add Application Window dialog, then the one
    // from the parameters dialog.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> want = {{57670, 142}, {57670, 143}};
    EXPECT_EQ(host->sent, want);
    EXPECT_EQ(host->id, 7u);
    host.reset();
    // The switch is the fourth bit of "ListCtrl Colors" in the settings store, the others as they were.
    const std::uint32_t flipped = scheme != 0 ? (initial & ~0x08u) : (initial | 0x08u);
    EXPECT_EQ(stored(), flipped);

    // The next run reads it from the store.
    app->ExitInstance();
    // The new instance is constructed before the assignment destroys the old one, so the old one
    // has to be shut down by ExitInstance first. From here on frame, dm and vc still refer to the
    // old instance.
    app = std::make_unique<CRavlin5>(store, nullptr);
    app->SetUiPrompt(&prompt);
    ASSERT_TRUE(app->InitInstance({"ravlin5"}));
    CPreferences* preferences = app->GetPreferences();
    ASSERT_NE(preferences, nullptr);
    // The option must be the opposite of the scheme the dialog opened with, read this time by an
    // application that did not make the change.
    EXPECT_EQ(preferences->GetDialogOption(4), scheme != 0 ? 0 : 1);
}

namespace {

constexpr std::uint32_t kApplicationWindowsUpdate = 33202;

// The same window with a plain-HTTP update server named in "AppsServer".
class AppWindowsUpdateTest : public AddApplicationWindowTest {
protected:
    // The server, its address and the installed version are all set up before the base SetUp, so
    // they are in place when the application starts.
    void SetUp() override
    {
        bool anyPython = false;
        const std::string python = RavlinTestSupport::PythonTestServer::FindPython({"http.server"}, &anyPython);
        // The skip returns before the base SetUp, which leaves app null; the base destructor
        // allows for that.
        if (python.empty()) GTEST_SKIP() << "no Python 3 to run the update server";
        root = folder.File("server");
        // The folder Offer writes to. It must exist first, because the streams there do not create
        // it.
        std::filesystem::create_directories(root + "/files/ZezarIzuvoVoru");
        std::ofstream(folder.File("server.py")) << RavlinTestSupport::kAppUpdateServerScript;
        server = std::make_unique<RavlinTestSupport::PythonTestServer>(python, folder.File("server.py"),
                                                                      std::vector<std::string>{root, "plain", "-"});
        // Port 0 means the server did not come up; its log is printed to show why.
        ASSERT_NE(server->Port(), 0) << server->Log();
        // The port is known only once the server runs, so the address cannot be written earlier.
        CSettingsStore::Instance().SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey,
                                           "AppsServer", "http://127.0.0.1:" + std::to_string(server->Port()));
        // The installed version that offers are measured against: an offer of 16 brings nothing
        // new, one of 30 does.
        std::ofstream(folder.File("support/Q8Apps/version.xma"), std::ios::trunc) << "<version>16</version><schema>2</schema>";
        AddApplicationWindowTest::SetUp();
    }
    // Replaces both files on the server. The streams close at the end of each statement, so a
    // command run afterwards finds them complete.
    void Offer(const std::string& version, const std::string& catalogue)
    {
        std::ofstream(root + "/files/ZezarIzuvoVoru/version.xma", std::ios::trunc) << version;
        std::ofstream(root + "/files/ZezarIzuvoVoru/Q8Apps.xma", std::ios::trunc) << catalogue;
    }
    int AppCount()
    {
        // The provider and catalogue are looked up on each call, so the count is right after a
        // reload. -1 means there is no catalogue, as distinct from 0 for one without applications.
        auto* provider = CAppMarketPlaceProvider::From(GetAppCatalogueProvider());
        return provider && provider->GetCatalogue() ? static_cast<int>(provider->GetCatalogue()->Apps_.App_.size()) : -1;
    }
    std::string root;
    // Destroyed before the base class part, so the server stops while its script and folder still
    // exist. The application exits after that and can no longer reach it.
    std::unique_ptr<RavlinTestSupport::PythonTestServer> server;
};

// Holds one application against the fixture's two, so the count alone shows which catalogue is
// loaded.
const char* kNewCatalogue =
    "<StockRoom xmlns=\"urn:orvcorp:ravlin5:Q8Apps\" version=\"30\"><Apps xmlns=\"\">"
    "<App name=\"Only\" appID=\"only\"><Info/><Window aspectFixed=\"0\"><AspectRatioLimits minWidth=\"10\" "
    "minHeight=\"10\"/></Window><Images/></App></Apps><WindowFrames xmlns=\"\"/></StockRoom>";

}  // namespace

TEST_F(AppWindowsUpdateTest, TheHelpCommandUpdatesAndReloadsTheCatalogue)
{
    ASSERT_EQ(AppCount(), 2);
    // The server already has the new catalogue but names the installed version, so the version
    // decides and the catalogue stays as it was.
    Offer("<version>16</version><schema>2</schema>", kNewCatalogue);
    ASSERT_TRUE(frame->RunCommand(kApplicationWindowsUpdate));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "There are no updates available at this time.");
    EXPECT_EQ(AppCount(), 2);

    Offer("<version>30</version><schema>2</schema>", kNewCatalogue);
    ASSERT_TRUE(frame->RunCommand(kApplicationWindowsUpdate));
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1].text, "The Application Windows feature has been updated.");
    EXPECT_EQ(AppCount(), 1) << "reloaded";
    std::ifstream installed(folder.File("support/Q8Apps/version.xma"));
    // The version file is replaced along with the catalogue; otherwise the same update would be
    // offered again.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(installed), {}), "<version>30</version><schema>2</schema>");

    // Well-formed XML with a newer version but no applications. It must be reported as corrupt,
    // and the catalogue from the previous update must stay in use.
    Offer("<version>31</version><schema>2</schema>", "<StockRoom/>");
    ASSERT_TRUE(frame->RunCommand(kApplicationWindowsUpdate));
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(prompt.messages[2].text.rfind("The update for Application Windows appears to be corrupt", 0), 0u);
    EXPECT_EQ(AppCount(), 1);
}

TEST_F(AppWindowsUpdateTest, CheckForUpdatesUpdatesAndReopensTheDialog)
{
    Offer("<version>30</version><schema>2</schema>", kNewCatalogue);
    int opened = 0;
    std::vector<int> counts;
    // Each time the dialog shows: the first asks for updates, the second is cancelled.
    std::function<void()> watch = [&] {
        auto* dialog = qobject_cast<CAddApplicationDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // No dialog of this kind is up, for example during the update itself. It looks again
            // after 10 ms, and the polling ends once the second dialog has been seen.
            if (opened < 2) QTimer::singleShot(10, watch);
            return;
        }
        ++opened;
        counts.push_back(dialog->List()->GetItemCount());
        if (opened == 1) {
            Child<QPushButton>(*dialog, "checkForUpdates")->click();
            QTimer::singleShot(10, watch);
        } else {
            // Ends the second dialog, which lets the blocked command return.
            dialog->reject();
        }
    };
    // Queued before the command, because RunCommand does not return until the dialogs are done.
    QTimer::singleShot(0, watch);
    ASSERT_TRUE(frame->RunCommand(kAddApplicationWindow));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(counts, (std::vector<int>{2, 1})) << "the dialog opens again with the reloaded catalogue";
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "The Application Windows feature has been updated.");
}
