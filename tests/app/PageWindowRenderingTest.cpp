// The running program draws its page windows as the renderer draws the
// page: a project made and saved by the program (texts in two fonts and
// three justifications, a line border and an image border of the shipped
// graphics, a bitmap, a bar graph with its slider, a sub-page view of a set
// of two pages, an application-window popup page and a dynamic image
// fetched from a loopback server) is opened again from its file; each page
// window's picture equals the page drawn by a CFGView in the test, and the
// picture itself shows the texts in their regions, the borders on their
// rings, the image in its rectangle and the sub-page slots.
// The panel's header comes before Qt's keyword macros.
#include "model/panel/CQ7Panel.h"

#include "AppTestSupport.h"
#include "PageViewAlone.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/IQ7DynamicFetchObserver.h"
#include "platform/fetch/LoopbackHttpServer.h"
#include "platform/settings/CSettingsStore.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CFGSliderDef.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using RavlinTestSupport::ScopedTempFolder;

constexpr std::uint32_t kPageFill = 0x204060;
constexpr std::uint32_t kTextColour = 0xFFFF00;
constexpr std::uint32_t kLayoutColour = 0xF0F000;
constexpr std::uint32_t kLogoColour = 0x30C050;
constexpr std::uint32_t kDoorColour = 0xD04090;

std::string Hex(std::uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
    return text;
}

// A button of the page as the test made it.
struct SButton {
    const char* what;
    std::int32_t left, top, width, height;
    std::int16_t type = 0;
    std::uint32_t fill = 0;
    const char* border = "";
    const char* font = "";
    const char* text = "";
    std::int16_t justification = 5;
    std::int32_t id = 0;
};

class FetchOutcome : public IQ7DynamicFetchObserver {
public:
    void OnDynamicResourceFetched(std::int16_t, std::int32_t, HRESULT r) override { results.push_back(r); }
    void OnCleartextCredentials(std::int16_t, std::int32_t, const std::string&) override {}
    std::vector<HRESULT> results;
};

class PageWindowRenderingTest : public ::testing::Test {
protected:
    PageWindowRenderingTest() : store(folder.File("settings")) {}
    ~PageWindowRenderingTest() override
    {
        if (CQ7Panel* panel = Panel()) panel->DynamicImages().FetchHost().RemoveObserver(&fetched);
        if (app) app->ExitInstance();
    }

    CQ7Panel* Panel()
    {
        IDocumentPanel* document = nullptr;
        CQ7DocManager* dm = app ? app->GetDocManager() : nullptr;
        return dm && dm->FindPanel(panelId, &document) == S_OK ? dynamic_cast<CQ7Panel*>(document) : nullptr;
    }
    // A command through the view controller, as the program's windows run
    // them; its own result.
    std::int32_t Run(CQ8Command& command)
    {
        EXPECT_EQ(vc->ProcessCommand(&command, CViewController::kModeNormal), S_OK);
        std::int32_t result = -1;
        command.GetResult(&result);
        return result;
    }
    std::int32_t Set(std::int32_t type, std::int32_t holder, std::int32_t button, std::int32_t state,
                     std::int32_t property, const VARIANT& value)
    {
        CQ8Command c(CA_SetValue, type, VARIANT::I4(property), value, panelId, holder, button, state, 0, 0, 0, 0, 0,
                     0, 0, 0);
        return Run(c);
    }
    std::int32_t Make(std::int32_t type, std::int32_t holder)
    {
        CQ8Command c(CA_Create, type, VARIANT(), VARIANT(), panelId, holder, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(Run(c), 0);
        return type == CT_Button ? c.ButtonID() : c.PopupPageID();
    }
    void MakeButton(std::int32_t holder, SButton& b)
    {
        SCOPED_TRACE(b.what);
        b.id = Make(CT_Button, holder);
        ASSERT_GT(b.id, 0);
        const std::pair<std::int32_t, std::int32_t> place[] = {
            {kPropButtonLeft, b.left}, {kPropButtonTop, b.top}, {kPropButtonWidth, b.width}, {kPropButtonHeight, b.height}};
        for (const auto& [property, value] : place)
            EXPECT_EQ(Set(CT_Button, holder, b.id, 0, property, VARIANT::I2(static_cast<std::int16_t>(value))), 0);
        if (b.type != 0) {
            EXPECT_EQ(Set(CT_Button, holder, b.id, 0, kPropButtonType, VARIANT::I2(b.type)), 0);
        }
        EXPECT_EQ(Set(CT_State, holder, b.id, 1, kPropStateFillColor, VARIANT::Bstr(Hex(b.fill))), 0);
        if (*b.border) {
            // A border of the shipped styles: the line borders frame, the image border is raised.
            const char* style = std::string(b.border) == "Bevel" ? "Raised" : "Frame";
            EXPECT_EQ(Set(CT_Button, holder, b.id, 0, kPropButtonBorderStyle, VARIANT::Bstr(style)), 0);
            EXPECT_EQ(Set(CT_State, holder, b.id, 1, kPropStateBorderName, VARIANT::Bstr(b.border)), 0);
            EXPECT_EQ(Set(CT_State, holder, b.id, 1, kPropStateBorderColor, VARIANT::Bstr("#E0E0E0")), 0);
        }
        if (*b.text) {
            EXPECT_EQ(Set(CT_State, holder, b.id, 1, kPropStateFont, VARIANT::Bstr(b.font)), 0);
            EXPECT_EQ(Set(CT_State, holder, b.id, 1, kPropStateFontSize, VARIANT::I2(14)), 0);
            EXPECT_EQ(Set(CT_State, holder, b.id, 1, kPropStateText, VARIANT::Bstr(b.text)), 0);
            EXPECT_EQ(Set(CT_State, holder, b.id, 1, kPropStateTextColor, VARIANT::Bstr(Hex(kTextColour))), 0);
            EXPECT_EQ(Set(CT_State, holder, b.id, 1, kPropStateTextJustification, VARIANT::I2(b.justification)), 0);
        }
    }
    // A bitmap entry of state 1, centred.
    void AddBitmap(std::int32_t holder, std::int32_t button, const std::string& name)
    {
        CQ8Command entry(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr(name), panelId, holder,
                         button, 1, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(Run(entry), 0);
        CQ8Command centre(CA_SetValue, CT_BitmapEntry, VARIANT::I4(kPropBitmapJustification), VARIANT::I2(5), panelId,
                          holder, button, 1, 0, 0, 0, 0, 1, 0, 0, 0);
        EXPECT_EQ(Run(centre), 0);
    }
    std::int32_t Read(std::int32_t property, std::int32_t holder)
    {
        VARIANT v;
        app->GetDocManager()->GetProperty(property, &v, panelId, holder, 0, 0, -1, 0);
        std::int64_t n = 0;
        return v.GetInteger(n) ? static_cast<std::int32_t>(n) : -1;
    }
    CChildFrame* WindowOf(std::int32_t pageId)
    {
        for (QMdiSubWindow* w : app->GetMainFrame()->MdiArea()->subWindowList())
            if (auto* child = dynamic_cast<CChildFrame*>(w); child && child->GetDesignView() &&
                                                              child->GetDesignView()->GetPanelId() == panelId &&
                                                              child->GetDesignView()->GetPageId() == pageId)
                return child;
        return nullptr;
    }
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CViewController* vc = nullptr;
    std::int32_t panelId = 0;
    FetchOutcome fetched;
};

// The pixels of a rectangle (page coordinates, inclusive) of a window picture.
struct SArea {
    const QImage& image;
    QPoint origin;  // the page's top left in the picture
    QRgb At(int x, int y) const { return image.pixel(origin.x() + x, origin.y() + y) & 0xFFFFFFu; }
    // How many pixels of the rectangle satisfy the test.
    template <class F>
    int Count(int l, int t, int r, int b, F test) const
    {
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

bool Near(QRgb a, std::uint32_t b, int tolerance = 6)
{
    return std::abs(qRed(a) - int((b >> 16) & 0xFF)) <= tolerance &&
           std::abs(qGreen(a) - int((b >> 8) & 0xFF)) <= tolerance && std::abs(qBlue(a) - int(b & 0xFF)) <= tolerance;
}

}  // namespace

TEST_F(PageWindowRenderingTest, EveryPageWindowShowsThePageAsTheRendererDrawsIt)
{
    // The dynamic image's picture, served on loopback.
    const std::string door = folder.File("door.png");
    ASSERT_TRUE(ImageFileFixtures::WritePng(door, 24, 18, 3,
                                            [] {
                                                std::vector<std::uint8_t> p;
                                                for (int i = 0; i < 24 * 18; ++i)
                                                    p.insert(p.end(), {0xD0, 0x40, 0x90});
                                                return p;
                                            }()));
    std::ifstream in(door, std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(in), {});
    LoopbackHttpServer server;
    server.Script("/cams/door.png", {LoopbackHttpServer::Response(200, "image/png", png)});

    app = std::make_unique<CRavlin5>(store, nullptr);
    app->SetUiPrompt(&prompt);
    ASSERT_TRUE(app->InitInstance({"ravlin5"}));
    vc = app->GetViewController();
    // A main window large enough for the page windows to show their pages.
    app->GetMainFrame()->resize(1600, 1200);
    prompt.newProjectJob = "Rendering";
    ASSERT_TRUE(app->OnFileNew());
    panelId = vc->GetOpenPanelIDs().front();
    auto* first = dynamic_cast<CChildFrame*>(app->GetMainFrame()->MdiArea()->activeSubWindow());
    ASSERT_NE(first, nullptr);
    const std::int32_t pageId = first->GetDesignView()->GetPageId();

    // ---- The project, made through the program's commands ----
    EXPECT_EQ(Set(CT_State, pageId, 0, 1, kPropStateFillColor, VARIANT::Bstr(Hex(kPageFill))), 0);
    std::vector<SButton> buttons = {
        {"left text, line border", 10, 10, 160, 44, 0, 0x803030, "Single Line", "DejaVuSans.ttf", "West", 4},
        {"middle text, image border", 180, 10, 160, 44, 0, 0x306030, "Bevel", "DejaVuSerif.ttf", "Centre", 5},
        {"right text, line border", 350, 10, 160, 44, 0, 0x303080, "Double Line", "DejaVuSans.ttf", "East", 6},
        {"bitmap", 10, 70, 100, 60, 0, 0x404040},
        {"bar graph", 120, 70, 200, 40, 2, 0x505050},
        {"sub-page view", 10, 140, 300, 90, 11, 0x202020},
        {"dynamic image", 330, 70, 100, 60, 0, 0x606060},
    };
    for (SButton& b : buttons) MakeButton(pageId, b);
    SButton& bitmap = buttons[3];
    SButton& bar = buttons[4];
    SButton& subPages = buttons[5];
    SButton& live = buttons[6];

    // The bitmap: an image file imported into the project.
    const std::string logo = folder.File("logo.png");
    ASSERT_TRUE(ImageFileFixtures::WritePng(logo, 40, 30, 3, [] {
        std::vector<std::uint8_t> p;
        for (int i = 0; i < 40 * 30; ++i) p.insert(p.end(), {0x30, 0xC0, 0x50});
        return p;
    }()));
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(app->GetDocManager()->CreateImportCommand({logo}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    EXPECT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    CQ7Panel* made = Panel();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->IsImageInProject("logo.png"), VARIANT_TRUE);
    AddBitmap(pageId, bitmap.id, "logo.png");

    // The bar graph's slider.
    EXPECT_EQ(Set(CT_Button, pageId, bar.id, 0, kPropButtonSliderName, VARIANT::Bstr("Ball")), 0);
    EXPECT_EQ(Set(CT_Button, pageId, bar.id, 0, kPropButtonSliderColor, VARIANT::Bstr("#C0C020")), 0);

    // Two sub-pages of 100 x 60 in a set, shown from the left.
    std::vector<std::int32_t> subPageIds;
    for (const char* name : {"Tile A", "Tile B"}) {
        const std::int32_t id = Make(CT_PopupPage, 0);
        ASSERT_GE(id, 502);
        EXPECT_EQ(Set(CT_PopupPage, id, 0, 0, kPropPagePopupName, VARIANT::Bstr(name)), 0);
        EXPECT_EQ(Set(CT_PopupPage, id, 0, 0, kPropPagePopupType, VARIANT::I2(2)), 0);
        EXPECT_EQ(Set(CT_PopupPage, id, 0, 0, kPropPageWidth, VARIANT::I2(100)), 0);
        EXPECT_EQ(Set(CT_PopupPage, id, 0, 0, kPropPageHeight, VARIANT::I2(60)), 0);
        subPageIds.push_back(id);
    }
    CQ8Command makeSet(CA_Create, CT_SubPageSet, VARIANT::I4(kPropSubPageSetName), VARIANT::Bstr("Tiles"), panelId, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(Run(makeSet), 0);
    std::int32_t setId = 0;
    makeSet.GetSubPageSetID(&setId);
    ASSERT_GT(setId, 0);
    for (const auto& [property, value] : {std::pair{kPropSubPageSetWidth, 100}, std::pair{kPropSubPageSetHeight, 60}}) {
        CQ8Command size(CA_SetValue, CT_SubPageSet, VARIANT::I4(property), VARIANT::I2(static_cast<std::int16_t>(value)),
                        panelId, 0, 0, 0, 0, 0, 0, setId, 0, 0, 0, 0);
        EXPECT_EQ(Run(size), 0);
    }
    for (const std::int32_t id : subPageIds) {
        CQ8Command add(CA_Create, CT_SubPageSet, VARIANT::I4(kPropSubPageSetItem), VARIANT(), panelId, 0, 0, 0, 0, 0, 0,
                       setId, 0, 0, 0, 0);
        VARIANT page = VARIANT::I4(id);
        add.DataItem()->AddChild(std::make_unique<CQ7DataModelItem>(kPropSubPageSetItemPageId, &page).release());
        EXPECT_EQ(Run(add), 0);
    }
    // The first sub-page has a fill and a text of its own.
    EXPECT_EQ(Set(CT_State, subPageIds[0], 0, 1, kPropStateFillColor, VARIANT::Bstr("#503020")), 0);
    SButton tile{"sub-page text", 5, 10, 90, 40, 0, 0x205070, "Single Line", "DejaVuSerif.ttf", "Tile", 5};
    MakeButton(subPageIds[0], tile);
    EXPECT_EQ(Set(CT_Button, pageId, subPages.id, 0, kPropButtonSubPageSet, VARIANT::I4(setId)), 0);
    EXPECT_EQ(Set(CT_Button, pageId, subPages.id, 0, kPropButtonAnchorPosition, VARIANT::I2(0)), 0);
    EXPECT_EQ(Set(CT_State, pageId, subPages.id, 1, kPropStateSubPageLayoutColor, VARIANT::Bstr(Hex(kLayoutColour))),
              0);

    // The dynamic image and the button that shows it.
    CQ8Command makeDoor(CA_Create, CT_DynamicImage, VARIANT::I4(kPropDynamicName), VARIANT::Bstr("Door"), panelId, 0,
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(Run(makeDoor), 0);
    std::int32_t doorId = 0;
    makeDoor.GetDynamicResourceID(&doorId);
    const std::pair<std::int32_t, std::string> address[] = {
        {kPropDynamicHost, "127.0.0.1:" + std::to_string(server.Port())}, {kPropDynamicPath, "cams"},
        {kPropDynamicFile, "door.png"}};
    for (const auto& [property, value] : address) {
        CQ8Command c(CA_SetValue, CT_DynamicImage, VARIANT::I4(property), VARIANT::Bstr(value), panelId, 0, 0, 0, 0, 0,
                     doorId, 0, 0, 0, 0, 0);
        EXPECT_EQ(Run(c), 0);
    }
    AddBitmap(pageId, live.id, std::string(1, '\x04') + "Door");

    // An application window: a popup page that hosts one, with a text.
    const std::int32_t appWindow = Make(CT_PopupPage, 0);
    ASSERT_GE(appWindow, 502);
    EXPECT_EQ(Set(CT_PopupPage, appWindow, 0, 0, kPropPagePopupName, VARIANT::Bstr("Clock")), 0);
    EXPECT_EQ(Set(CT_PopupPage, appWindow, 0, 0, kPropPageWidth, VARIANT::I2(240)), 0);
    EXPECT_EQ(Set(CT_PopupPage, appWindow, 0, 0, kPropPageHeight, VARIANT::I2(160)), 0);
    EXPECT_EQ(Set(CT_PopupPage, appWindow, 0, 0, kPropPagePopupType, VARIANT::I2(3)), 0);
    EXPECT_EQ(Set(CT_PopupPage, appWindow, 0, 0, kPropPageWindowType, VARIANT::I2(0)), 0);
    EXPECT_EQ(Set(CT_PopupPage, appWindow, 0, 0, kPropPageAppWindowId, VARIANT::Bstr("clock")), 0);

    // Saved by the program, closed and opened again from the file.
    std::string path = folder.File("Rendering.ZU5");
    const bool saved = app->GetMainFrame()->SaveToPath(&path, panelId);
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    ASSERT_TRUE(saved);
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0);
    close.SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(vc->ProcessCommand(&close, CViewController::kModeNormal), S_OK);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(vc->GetPanelCount(), 0);
    prompt.messages.clear();
    ASSERT_TRUE(app->OpenProjectFromShell(path));
    panelId = vc->GetOpenPanelIDs().front();

    // Before its fetch the dynamic image shows the program's placeholder
    // picture, framed in 0x405070.
    {
        CChildFrame* window = WindowOf(pageId);
        ASSERT_NE(window, nullptr);
        const POINT origin = window->GetDesignView()->PointToView(POINT{0, 0});
        const QImage before = window->GetDesignViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const SArea area{before, QPoint(origin.x, origin.y)};
        const int l = live.left + (live.width - 32) / 2, t = live.top + (live.height - 32) / 2;
        ASSERT_GE(before.width(), origin.x + l + 32);
        ASSERT_GE(before.height(), origin.y + t + 32);
        const auto placeholderFrame = [](QRgb p) { return Near(p, 0x405070, 0); };
        EXPECT_EQ(area.Count(l, t, l + 31, t + 1, placeholderFrame), 64);
        EXPECT_EQ(area.Count(l, t + 30, l + 31, t + 31, placeholderFrame), 64);
    }

    // The dynamic image is fetched from the server; its outcome comes in
    // through the event loop, and the program draws the panel's views again.
    CQ7Panel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    panel->DynamicImages().FetchHost().AddObserver(&fetched);
    CQ7DynamicImage* image = nullptr;
    ASSERT_EQ(app->GetDocManager()->FindDynamicImageByName(panelId, "Door", &image), S_OK);
    CQ8Command fetch(CA_Open, CT_DynamicImage, VARIANT::I4(kPropDynamicWorkingFile), VARIANT::Bstr(""), panelId, 0, 0,
                     0, 0, 0, image->ID(), 0, 0, 0, 0, 0);
    fetch.SetUndoable(VARIANT_FALSE);
    EXPECT_EQ(Run(fetch), E_PENDING);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fetched.results.empty() && std::chrono::steady_clock::now() < deadline) QTest::qWait(20);
    ASSERT_EQ(fetched.results, std::vector<HRESULT>{S_OK});

    // ---- Each page window against the renderer ----
    std::map<std::int32_t, QImage> windows;
    std::map<std::int32_t, QPoint> origins;
    for (const std::int32_t shownId : {pageId, subPageIds[0], appWindow}) {
        SCOPED_TRACE(shownId);
        if (!WindowOf(shownId)) {
            // Opened as the project tree opens a page: by its name.
            const bool popup = CTargID::IsPopupPageId(shownId);
            VARIANT name;
            app->GetDocManager()->GetProperty(popup ? kPropPagePopupName : kPropPageName, &name, panelId, shownId, 0, 0,
                                              -1, 0);
            CQ8Command open(CA_Open, popup ? CT_PopupPage : CT_Page, VARIANT::I4(kPropPageName), name, panelId, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 0);
            if (popup) open.SetPopupPageID(shownId);
            else open.SetPageID(shownId);
            open.SetUndoable(VARIANT_FALSE);
            EXPECT_EQ(Run(open), 0);
        }
        CChildFrame* window = WindowOf(shownId);
        ASSERT_NE(window, nullptr);
        CDesignViewWidget* widget = window->GetDesignViewWidget();
        const QImage grabbed = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = AppTest::DrawPageAlone(
            *app, panelId, shownId, AppTest::SViewLook::Of(*window->GetDesignView(), widget->palette()));
        ASSERT_FALSE(drawn.isNull());
        // The window shows what the main window's area lets it: at least
        // everything the test looks at (the page's buttons, a popup page whole).
        const POINT origin = window->GetDesignView()->PointToView(POINT{0, 0});
        int needRight = Read(kPropPageWidth, shownId), needBottom = Read(kPropPageHeight, shownId);
        if (shownId == pageId) {
            needRight = needBottom = 0;
            for (const SButton& b : buttons)
                needRight = std::max(needRight, b.left + b.width), needBottom = std::max(needBottom, b.top + b.height);
        }
        ASSERT_GE(grabbed.width(), origin.x + needRight);
        ASSERT_GE(grabbed.height(), origin.y + needBottom);
        const int width = std::min(grabbed.width(), drawn.width()), height = std::min(grabbed.height(), drawn.height());
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((grabbed.pixel(x, y) & 0xFFFFFFu) != (drawn.pixel(x, y) & 0xFFFFFFu) && ++differing <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") window " << std::hex << grabbed.pixel(x, y)
                                  << " renderer " << drawn.pixel(x, y);
        EXPECT_EQ(differing, 0);
        windows[shownId] = grabbed;
        origins[shownId] = QPoint(origin.x, origin.y);
    }
    const SArea main{windows[pageId], origins[pageId]};
    const SArea tileWindow{windows[subPageIds[0]], origins[subPageIds[0]]};
    const SArea appWindowArea{windows[appWindow], origins[appWindow]};

    // ---- What the page window shows ----
    // Texts: yellow pixels, inside each text region (the button less its
    // border's text insets, less 4 pixels at the standard rendering kind),
    // placed by the justification.
    const auto isText = [](QRgb p) { return qRed(p) - qBlue(p) > 80 && qGreen(p) - qBlue(p) > 80; };
    for (const auto& [area, b] : {std::pair{&main, &buttons[0]}, std::pair{&main, &buttons[1]},
                                  std::pair{&main, &buttons[2]}, std::pair{&tileWindow, &tile}}) {
        SCOPED_TRACE(b->what);
        CBorderDef* border = nullptr;
        EXPECT_EQ(app->GetBorderCache()->GetBorder(b->border, &border), S_OK);
        CBorderDef::Insets insets;
        if (border) border->GetTextInsets(&insets);
        // Inside the border's text insets, 4 pixels in: the standard kind
        // narrows its region by them, the other kind's drawer starts its
        // lines 4 pixels in.
        const QRect region(QPoint(b->left + insets.left + 4, b->top + insets.top + 4),
                           QPoint(b->left + b->width - insets.right - 5, b->top + b->height - insets.bottom - 5));
        QRect ink;
        for (int y = b->top; y < b->top + b->height; ++y)
            for (int x = b->left; x < b->left + b->width; ++x)
                if (isText(area->At(x, y))) ink |= QRect(x, y, 1, 1);
        EXPECT_FALSE(ink.isEmpty());
        if (ink.isEmpty()) continue;
        EXPECT_GE(area->Count(ink.left(), ink.top(), ink.right(), ink.bottom(), isText), 30);
        EXPECT_TRUE(region.contains(ink)) << ink.left() << "," << ink.top() << " - " << ink.right() << "," << ink.bottom();
        EXPECT_LE(std::abs(ink.center().y() - region.center().y()), 3);
        switch (b->justification) {
        case 4: EXPECT_LE(ink.left() - region.left(), 4); break;  // the first glyph's side bearing
        case 6: EXPECT_LE(region.right() - ink.right(), 4); break;
        default: EXPECT_LE(std::abs(ink.center().x() - region.center().x()), 2); break;
        }
    }

    // Borders: the ring of the border's piece size around each bordered
    // button shows neither the button's fill nor the page behind it.
    for (const auto& [area, b] : {std::pair{&main, &buttons[0]}, std::pair{&main, &buttons[1]},
                                  std::pair{&main, &buttons[2]}, std::pair{&tileWindow, &tile}}) {
        SCOPED_TRACE(b->what);
        // The ring is as wide as the border's corner piece (8 pixels in
        // the shipped graphics).
        CBorderDef* border = nullptr;
        EXPECT_EQ(app->GetBorderCache()->GetBorder(b->border, &border), S_OK);
        unsigned char* pixels = nullptr;
        std::int32_t ring = 8, pieceHeight = 0;
        if (border) {
            if (!border->IsLoaded()) border->Load();
            border->GetPiece(CBorderDef::TopLeft, EFGPieceBuffer::Colour, &pixels, &ring, &pieceHeight);
        }
        EXPECT_EQ(ring, 8);
        const int l = b->left, t = b->top, r = b->left + b->width - 1, btm = b->top + b->height - 1;
        const auto isBorder = [&](QRgb p) { return !Near(p, b->fill, 0) && !Near(p, kPageFill, 0); };
        int pixelsOnRing = 0, borderPixels = 0;
        for (int y = t; y <= btm; ++y)
            for (int x = l; x <= r; ++x) {
                const bool onRing = x < l + ring || x > r - ring || y < t + ring || y > btm - ring;
                if (!onRing) continue;
                ++pixelsOnRing;
                borderPixels += isBorder(area->At(x, y)) ? 1 : 0;
            }
        EXPECT_GE(borderPixels * 100, pixelsOnRing * 95) << borderPixels << " of " << pixelsOnRing;
        // Just inside the ring, away from the text, the fill.
        EXPECT_TRUE(Near(area->At(l + ring + 1, t + ring + 1), b->fill, 0)) << std::hex << area->At(l + ring + 1, t + ring + 1);
    }

    // Images: the bitmap and the fetched dynamic image fill their centred
    // rectangles, and the button's fill lies around them.
    struct SImage {
        const SButton& button;
        int width, height;
        std::uint32_t colour;
    };
    for (const SImage& image : {SImage{bitmap, 40, 30, kLogoColour}, SImage{live, 24, 18, kDoorColour}}) {
        SCOPED_TRACE(image.button.what);
        const int l = image.button.left + (image.button.width - image.width) / 2;
        const int t = image.button.top + (image.button.height - image.height) / 2;
        const int r = l + image.width - 1, b = t + image.height - 1;
        EXPECT_EQ(main.Count(l, t, r, b, [&](QRgb p) { return Near(p, image.colour, 0); }), image.width * image.height);
        for (const QPoint outside : {QPoint(l - 1, t), QPoint(r + 1, b), QPoint(l, t - 1), QPoint(r, b + 1)})
            EXPECT_TRUE(Near(main.At(outside.x(), outside.y()), image.button.fill, 0)) << outside.x() << "," << outside.y();
    }

    // The bar graph at its middle level, growing upwards: state 1 above the
    // boundary, state 2 below it, and the slider's lying strip (start cap,
    // middle tiles, end cap, as high as its start cap) across the whole bar
    // at (height - cap height) / 2 from the top, over the boundary.
    {
        SCOPED_TRACE(bar.what);
        CFGSliderDef* slider = nullptr;
        ASSERT_EQ(app->GetSliderCache()->GetSlider("Ball", &slider), S_OK);
        ASSERT_NE(slider, nullptr);
        if (!slider->IsLoaded()) slider->Load();
        unsigned char* pixels = nullptr;
        std::int32_t capWidth = 0, capHeight = 0;
        ASSERT_EQ(slider->GetPiece(CFGSliderDef::L, EFGPieceBuffer::Colour, &pixels, &capWidth, &capHeight), S_OK);
        ASSERT_GT(capHeight, 0);
        const int sliderTop = bar.top + (bar.height - capHeight) / 2, sliderBottom = sliderTop + capHeight - 1;
        const int l = bar.left, r = bar.left + bar.width - 1;
        const auto offFill = [&](QRgb p) { return Near(p, bar.fill, 0); };
        EXPECT_EQ(main.Count(l, bar.top, r, sliderTop - 1, offFill), bar.width * (sliderTop - bar.top));
        const QRgb on = main.At(l, sliderBottom + 1);
        EXPECT_FALSE(Near(on, bar.fill, 0));
        EXPECT_EQ(main.Count(l, sliderBottom + 1, r, bar.top + bar.height - 1, [&](QRgb p) { return p == on; }),
                  bar.width * (bar.top + bar.height - 1 - sliderBottom));
        EXPECT_GE(main.Count(l, sliderTop, r, sliderBottom, [&](QRgb p) { return !offFill(p) && p != on; }) * 10,
                  bar.width * capHeight * 9);
    }

    // Sub-page slots: two slots of the set's page size, from the left of the
    // view and centred across it, outlined in the layout colour.
    const int slotTop = subPages.top + (subPages.height - 60) / 2, slotBottom = slotTop + 59;
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        const int l = subPages.left + slot * 100, r = l + 99;
        const auto layout = [](QRgb p) { return Near(p, kLayoutColour, 0); };
        EXPECT_EQ(main.Count(l, slotTop, r, slotTop, layout), 100);
        EXPECT_EQ(main.Count(l, slotBottom, r, slotBottom, layout), 100);
        EXPECT_EQ(main.Count(l, slotTop, l, slotBottom, layout), 60);
        EXPECT_EQ(main.Count(r, slotTop, r, slotBottom, layout), 60);
        EXPECT_GT(main.Count(l + 1, slotTop + 1, r - 1, slotBottom - 1, layout), 100);  // the dots
    }
    // Beyond the two slots, only the view's fill.
    const int beyond = subPages.left + 200;
    EXPECT_EQ(main.Count(beyond, subPages.top, subPages.left + subPages.width - 1, subPages.top + subPages.height - 1,
                         [&](QRgb p) { return Near(p, subPages.fill, 0); }),
              (subPages.width - 200) * subPages.height);

    // The application window shows its page in one solid fill, for the
    // window frame to go over it: (near) white, the fill a page view gives a popup
    // page whose popup type (asked of the program's document manager) says
    // it hosts an application window, in place of the popup pages' default
    // grey. Without an application catalogue no frame is drawn over it.
    const int appWidth = Read(kPropPageWidth, appWindow), appHeight = Read(kPropPageHeight, appWindow);
    const QRgb appFill = appWindowArea.At(0, 0);
    EXPECT_TRUE(Near(appFill, 0xFFFFFF, 2)) << std::hex << appFill;
    EXPECT_EQ(appWindowArea.Count(0, 0, appWidth - 1, appHeight - 1, [&](QRgb p) { return p == appFill; }),
              appWidth * appHeight);
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
}

// A page or popup page that the project has not read (the save let go of
// it, as it lets go of every page no window shows) is read when its window
// opens and shows its buttons as the renderer draws them.
TEST_F(PageWindowRenderingTest, APageNotReadIsReadAndDrawnWhenItsWindowOpens)
{
    app = std::make_unique<CRavlin5>(store, nullptr);
    app->SetUiPrompt(&prompt);
    ASSERT_TRUE(app->InitInstance({"ravlin5"}));
    vc = app->GetViewController();
    app->GetMainFrame()->resize(1600, 1200);
    prompt.newProjectJob = "Unread";
    ASSERT_TRUE(app->OnFileNew());
    panelId = vc->GetOpenPanelIDs().front();

    const std::int32_t popupId = Make(CT_PopupPage, 0);
    ASSERT_GE(popupId, 502);
    EXPECT_EQ(Set(CT_PopupPage, popupId, 0, 0, kPropPagePopupName, VARIANT::Bstr("Keypad")), 0);
    EXPECT_EQ(Set(CT_PopupPage, popupId, 0, 0, kPropPageWidth, VARIANT::I2(200)), 0);
    EXPECT_EQ(Set(CT_PopupPage, popupId, 0, 0, kPropPageHeight, VARIANT::I2(120)), 0);
    CQ8Command makePage(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Lounge"), panelId, 0, 0, 0, 0,
                        0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(Run(makePage), 0);
    const std::int32_t pageId = makePage.PageID();
    ASSERT_GT(pageId, 0);
    ASSERT_LT(pageId, 502);
    // The new page's window opened with it; the save keeps shown pages.
    if (CChildFrame* shown = WindowOf(pageId)) {
        shown->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(WindowOf(pageId), nullptr);
    SButton keys[] = {{"popup key", 20, 20, 120, 50, 0, 0x303080, "Single Line", "DejaVuSans.ttf", "Enter", 5},
                      {"page key", 30, 40, 120, 50, 0, 0x308030, "Bevel", "DejaVuSerif.ttf", "Lights", 5}};
    MakeButton(popupId, keys[0]);
    MakeButton(pageId, keys[1]);

    std::string path = folder.File("Unread.ZU5");
    ASSERT_TRUE(app->GetMainFrame()->SaveToPath(&path, panelId));
    CQ7PopupPage* unreadPopup = nullptr;
    CQ7Page* unreadPage = nullptr;
    ASSERT_NE(Panel()->GetPopupPage(popupId, &unreadPopup), S_OK);
    ASSERT_NE(Panel()->GetPage(pageId, &unreadPage), S_OK);

    const std::pair<std::int32_t, const SButton*> rows[] = {{popupId, &keys[0]}, {pageId, &keys[1]}};
    for (const auto& [shownId, key] : rows) {
        SCOPED_TRACE(key->what);
        ASSERT_EQ(WindowOf(shownId), nullptr);
        // Opened as the project tree opens a page it is told of.
        vc->ProcessRequest(VC_HINT_OPEN_OR_ACTIVATE_PAGE, {CPageViewController::PageTarget(panelId, shownId)}, 0, 0);
        CChildFrame* window = WindowOf(shownId);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(vc->GetButtonIDs(CPageViewController::PageTarget(panelId, shownId)), std::vector<std::int32_t>{key->id});
        CDesignViewWidget* widget = window->GetDesignViewWidget();
        const QImage grabbed = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const POINT origin = window->GetDesignView()->PointToView(POINT{0, 0});
        ASSERT_GE(grabbed.width(), origin.x + key->left + key->width);
        ASSERT_GE(grabbed.height(), origin.y + key->top + key->height);
        const SArea area{grabbed, QPoint(origin.x, origin.y)};
        EXPECT_TRUE(Near(area.At(key->left + 12, key->top + 12), key->fill, 0))
            << std::hex << area.At(key->left + 12, key->top + 12);
        const auto isText = [](QRgb p) { return qRed(p) - qBlue(p) > 80 && qGreen(p) - qBlue(p) > 80; };
        EXPECT_GE(area.Count(key->left, key->top, key->left + key->width - 1, key->top + key->height - 1, isText), 30);
        // And it is the page the renderer draws.
        const QImage drawn = AppTest::DrawPageAlone(*app, panelId, shownId,
                                                    AppTest::SViewLook::Of(*window->GetDesignView(), widget->palette()));
        ASSERT_FALSE(drawn.isNull());
        int differing = 0;
        for (int y = 0; y < std::min(grabbed.height(), drawn.height()); ++y)
            for (int x = 0; x < std::min(grabbed.width(), drawn.width()); ++x)
                differing += (grabbed.pixel(x, y) & 0xFFFFFFu) != (drawn.pixel(x, y) & 0xFFFFFFu) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
    // Reading a page is no change to the project.
    EXPECT_FALSE(Panel()->IsDirty());
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
}
