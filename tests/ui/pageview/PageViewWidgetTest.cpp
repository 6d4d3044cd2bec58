// The Qt page view widget on the offscreen platform: the surface's pixels at
// zoom 1.0 and 2.0, mouse and key events reaching the view, and the polling
// timer ending a drag whose release happened elsewhere, and the paints
// UpdateNow makes at once.
#include "ui/pageview/CQtPageViewWidget.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The application lives from the first test to the end of the run and is
// destroyed before the process exits.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_ui_pageview";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        InitializePropertyDictionary();  // as the application does at start-up
    }
    void TearDown() override
    {
        TerminatePropertyDictionary();
        app.reset();
    }
    std::unique_ptr<QApplication> app;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

void App() { (void)g_environment; }

class RecordingView : public CFGView {
public:
    using CFGView::CFGView;
    void OnDrawButtonRect(const CFGRect& r) override { drawn.push_back(r); }
    void OnItemsMoved(const std::vector<FGItemRecord>& items, std::int32_t kind) override
    {
        moved = items;
        movedKind = kind;
    }
    std::vector<CFGRect> drawn;
    std::vector<FGItemRecord> moved;
    std::int32_t movedKind = 0;
};

void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v) { parent.AddChild(new CQ7DataModelItem(id, &v)); }

CQ7DataModelItem* StateItem(const std::string& fill)
{
    auto* state = new CQ7DataModelItem(0x401);
    Add(*state, kPropStateNumber, VARIANT::I4(1));
    Add(*state, kPropStateFillColor, VARIANT::Bstr(fill));
    return state;
}

CQ7DataModelItem* ButtonItem(int id, int l, int t, int w, int h, const std::string& fill)
{
    auto* button = new CQ7DataModelItem(0x301);
    Add(*button, 0x304, VARIANT::I2(0));
    Add(*button, 0x302, VARIANT::I4(id));
    Add(*button, 0x30A, VARIANT::I2(static_cast<std::int16_t>(l)));
    Add(*button, 0x30B, VARIANT::I2(static_cast<std::int16_t>(t)));
    Add(*button, 0x30C, VARIANT::I2(static_cast<std::int16_t>(w)));
    Add(*button, 0x30D, VARIANT::I2(static_cast<std::int16_t>(h)));
    button->AddChild(StateItem(fill));
    return button;
}

class PageViewWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        view = std::make_unique<RecordingView>(1, 5);
        widget = std::make_unique<CQtPageViewWidget>();
        widget->SetView(view.get());
    }
    void TearDown() override
    {
        widget.reset();
        view.reset();
    }
    void Load(double zoom)
    {
        ASSERT_EQ(view->Create(RECT{0, 0, 60, 40}, zoom), 1);
        auto root = std::make_unique<CQ7DataModelItem>(0x200);
        auto* page = new CQ7DataModelItem(0x201);
        page->AddChild(StateItem("#203040"));
        root->AddChild(page);
        ASSERT_EQ(view->LoadPage(root.get()), S_OK);
        std::unique_ptr<CQ7DataModelItem> button(ButtonItem(1, 10, 10, 20, 10, "#FF0000"));
        ASSERT_EQ(view->AddButton(button.get(), 1, 1), S_OK);
        view->RedrawAll();
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }
    QRgb At(const QImage& image, int x, int y) const { return image.pixel(x, y) & 0xFFFFFFu; }

    std::unique_ptr<RecordingView> view;
    std::unique_ptr<CQtPageViewWidget> widget;
};

}  // namespace

TEST_F(PageViewWidgetTest, ShowsTheSurfaceAtZoomOneAndTwo)
{
    struct Row {
        double zoom;
    };
    for (const Row& row : std::vector<Row>{{1.0}, {2.0}}) {
        SCOPED_TRACE(row.zoom);
        TearDown();
        SetUp();
        Load(row.zoom);
        const int z = static_cast<int>(row.zoom);
        EXPECT_EQ(widget->width(), 70 * z + 2);
        EXPECT_EQ(widget->height(), 50 * z + 2);
        const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Button pixels at page (15, 12), page fill at page (50, 30), margin at (1, 1).
        EXPECT_EQ(At(shown, (5 + 15) * z, (5 + 12) * z), 0xFF0000u);
        EXPECT_EQ(At(shown, (5 + 50) * z, (5 + 30) * z), 0x203040u);
        EXPECT_EQ(At(shown, 1, 1), 0u);
        // Right of the surface: the surround colour (black until set).
        EXPECT_EQ(At(shown, widget->width() - 1, 10), 0u);
        if (z == 2) {
            // Each surface pixel covers 2 x 2 window pixels: the button's left
            // edge at surface x 15 starts at window x 30.
            EXPECT_EQ(At(shown, 31, (5 + 12) * 2), 0xFF0000u);
            EXPECT_EQ(At(shown, 28, (5 + 12) * 2), 0x203040u);
        }
    }
}

TEST_F(PageViewWidgetTest, MouseAndKeyEventsReachTheView)
{
    Load(1.0);
    view->SetToolMode(0);
    QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5 + 30, 5 + 20));
    QTest::qWait(40);
    QTest::mouseMove(widget.get(), QPoint(5 + 45, 5 + 35));
    QTest::qWait(40);
    QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5 + 45, 5 + 35));
    ASSERT_EQ(view->drawn.size(), 1u);
    EXPECT_EQ(view->drawn[0].left, 30);
    EXPECT_EQ(view->drawn[0].top, 20);
    EXPECT_EQ(view->drawn[0].right, 44);
    EXPECT_EQ(view->drawn[0].bottom, 34);
    // Ctrl+Right nudges the selection by one grid spacing.
    view->SetToolMode(2);
    view->SetPageButtonSelectionFlags(1, 2);
    QTest::keyClick(widget.get(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(view->moved.size(), 1u);
    EXPECT_EQ(view->movedKind, 5);
    EXPECT_EQ(view->moved[0].buttonId, 1);
    EXPECT_EQ(view->moved[0].rect.right, 37);
    EXPECT_EQ(view->moved[0].rect.left, 18);
}

TEST_F(PageViewWidgetTest, TheTimerEndsADragReleasedElsewhere)
{
    Load(1.0);
    view->SetToolMode(0);
    QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5 + 10, 5 + 10));
    QTest::qWait(30);
    QTest::mouseMove(widget.get(), QPoint(5 + 30, 5 + 30));
    QTest::qWait(30);
    EXPECT_EQ(view->IsTracking(), 1);
    // The release goes to another window: only the polling notices it.
    QWidget other;
    other.resize(50, 50);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::mouseRelease(&other, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::qWait(60);
    EXPECT_EQ(view->IsTracking(), 0);
    ASSERT_EQ(view->drawn.size(), 1u);
    EXPECT_EQ(view->drawn[0].right, 29);
}

TEST_F(PageViewWidgetTest, NamedCursorsAreDrawnPixmaps)
{
    Load(1.0);
    for (const char* name : {"BUTTON_DRAW", "BUTTON_NO_DRAW", "POPUP_DRAW", "POPUP_NO_DRAW", "GRAB_CURSOR",
                             "FILL_CURSOR", "MOVE_CURSOR"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(widget->SetNamedCursor(name));
        EXPECT_EQ(widget->cursor().shape(), Qt::BitmapCursor);
        EXPECT_FALSE(widget->cursor().pixmap().isNull());
    }
    EXPECT_FALSE(widget->SetNamedCursor("NO_SUCH_CURSOR"));
    // Hovering in draw mode sets the drawing cursor through the view.
    view->SetToolMode(0);
    widget->setCursor(Qt::ArrowCursor);
    QTest::mouseMove(widget.get(), QPoint(5 + 40, 5 + 30));
    EXPECT_EQ(widget->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(PageViewWidgetTest, PopupPagesLieOnThePalettesCheckerboard)
{
    RecordingView popup(1, 600);
    widget->SetView(&popup);
    ASSERT_EQ(popup.Create(RECT{0, 0, 40, 30}, 1.0), 1);
    popup.RedrawAll();
    CFGSurface* surface = CFGSurfaceKit::Instance().GetSurface(popup.MainSurface());
    const QColor base = widget->palette().color(QPalette::Base), button = widget->palette().color(QPalette::Button);
    EXPECT_EQ(surface->GetPixel(5 + 2, 5 + 2), button.rgb() & 0xFFFFFFu);  // squares start at the page corner
    EXPECT_EQ(surface->GetPixel(5 + 14, 5 + 2), base.rgb() & 0xFFFFFFu);
    widget->SetView(view.get());
}

// The paints the widget receives.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(PageViewWidgetTest, UpdateNowPaintsAtOnceWhatWaitsAndNothingWhenNothingDoes)
{
    Load(1.0);
    QApplication::processEvents();
    PaintCount count;
    widget->installEventFilter(&count);
    const auto screenPixel = [&](int x, int y) {
        const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage();
        return shown.pixel(x, y) & 0xFFFFFFu;
    };
    // Nothing asked for since the last paint: no paint, now or later.
    widget->UpdateNow();
    EXPECT_EQ(count.paints, 0);
    QApplication::processEvents();
    EXPECT_EQ(count.paints, 0);
    EXPECT_EQ(screenPixel(widget->width() - 1, 10), 0u);
    // A change the view invalidates is on the screen at once.
    view->SetSurroundColour(0x00FF00u);
    widget->InvalidateClientRect(RECT{0, 0, widget->width(), widget->height()}, true);
    widget->UpdateNow();
    EXPECT_EQ(count.paints, 1);
    EXPECT_EQ(screenPixel(widget->width() - 1, 10), 0x00FF00u);
    widget->UpdateNow();
    EXPECT_EQ(count.paints, 1);
    // So is an outline drawn, and its erasing by the next invalidation even
    // where that invalidates nothing inside the window.
    widget->DrawOutline(RECT{20, 20, 40, 30});
    widget->UpdateNow();
    EXPECT_EQ(count.paints, 2);
    widget->InvalidateClientRect(RECT{-10, -10, -5, -5}, true);
    widget->UpdateNow();
    EXPECT_EQ(count.paints, 3);
    widget->InvalidateClientRect(RECT{-10, -10, -5, -5}, true);
    widget->UpdateNow();
    EXPECT_EQ(count.paints, 3);
    widget->removeEventFilter(&count);
}
