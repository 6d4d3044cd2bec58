// The thumbnail list against a QListView in icon mode over a
// QStandardItemModel with the same captions and icons, in the same run
// (interleaved rounds, offscreen):
//  - filling, laying out and first painting 10,000 thumbnails of 100 x 100
//    with captions (goal: at most 1.5 times the view's time);
//  - repainting after one thumbnail is invalidated against a full repaint
//    of the same list (goal: at most 0.1);
//  - scrolling one page down in the 10,000-thumbnail list, painted,
//    against the same in the view (goal: at most 1.5 times).
#include "bench/BenchRounds.h"
#include "ui/navigator/CThumbListCtrl.h"
#include "ui/navigator/CThumbnailBase.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Times a thumbnail list widget and a QListView over the same captions and one shared icon, both
// inside one window. The first-paint functions build a new widget for every sample, while the
// repaint and paging functions work on two long-lived widgets that main fills before any timing.
// Each timing function returns milliseconds; main hands them to CBenchRounds as sides and prints
// the ratios. The builders and the thumbnails' drawing read g_window and g_icon without a check,
// so both must be set before anything is built.
constexpr int kThumbnails = 10000;
constexpr int kRounds = 9;
constexpr int kPages = 5;
const QSize kWindow(800, 600);

QWidget* g_window = nullptr;
QPixmap* g_icon = nullptr;

std::string Caption(int i) { return "Thumbnail " + std::to_string(i); }

// Every thumbnail paints the one pixmap behind g_icon, stretched to the rectangle it is given, so
// neither side pays for 10,000 separate images: the view's items share one QIcon in the same way.
class CIconThumbnail : public CThumbnailBase {
public:
    explicit CIconThumbnail(std::string caption) : CThumbnailBase(std::move(caption), nullptr) {}
    void Draw(QPainter& painter, const QRect& image) override { painter.drawPixmap(image, *g_icon); }
};

// The layout is asked for once, after the last thumbnail is in, and nothing is painted here;
// callers that time painting must trigger it themselves.
std::unique_ptr<CThumbListCtrl> BuildList()
{
    auto list = std::make_unique<CThumbListCtrl>();
    list->Create(TLC_WS_VISIBLE, QRect(QPoint(0, 0), kWindow), g_window, 1);
    for (int i = 0; i < kThumbnails; ++i) list->AddThumbnail(new CIconThumbnail(Caption(i)), false);
    list->RecalcLayout();
    return list;
}

// A view does not own its model, so the two travel together. Destruction runs against the order of
// declaration, which takes the view down before the model it shows.
struct ViewPeer {
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<QListView> view;
};

ViewPeer BuildView()
{
    ViewPeer peer;
    peer.model = std::make_unique<QStandardItemModel>();
    const QIcon icon(*g_icon);
    for (int i = 0; i < kThumbnails; ++i)
        peer.model->appendRow(new QStandardItem(icon, QString::fromStdString(Caption(i))));
    peer.view = std::make_unique<QListView>(g_window);
    peer.view->setViewMode(QListView::IconMode);
    peer.view->setIconSize(QSize(100, 100));
    // Icon mode by default lets items be dragged about; Static pins them to the grid.
    peer.view->setMovement(QListView::Static);
    peer.view->setResizeMode(QListView::Adjust);
    // The view's quickest layout: every item as large as the first.
    peer.view->setUniformItemSizes(true);
    peer.view->setGeometry(QRect(QPoint(0, 0), kWindow));
    // The rows arrive only after the options are set, so the view never lays them out under its
    // default settings.
    peer.view->setModel(peer.model.get());
    peer.view->show();
    return peer;
}

double Milliseconds(CBenchProcessClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - since).count();
}

// repaint() paints before it returns, unlike update(), so the painting falls inside the measured
// span. The check and the destruction of the list come after the time is taken. Fewer than two
// columns would mean the captions and icons were not laid out as a grid, and the sample would be
// worthless.
double FirstPaintList()
{
    const auto start = CBenchProcessClock::now();
    auto list = BuildList();
    list->viewport()->repaint();
    const double spent = Milliseconds(start);
    if (list->GetItemCount() != kThumbnails || list->GetColumns() < 2) std::abort();
    return spent;
}

// Same span as FirstPaintList: fill, layout and an immediate paint, with the teardown of the items
// left out.
double FirstPaintView()
{
    const auto start = CBenchProcessClock::now();
    ViewPeer peer = BuildView();
    peer.view->viewport()->repaint();
    const double spent = Milliseconds(start);
    if (peer.model->rowCount() != kThumbnails) std::abort();
    return spent;
}

// Built once in main, after the application exists, and reused by the repaint and paging samples,
// which therefore contain no filling.
std::unique_ptr<CThumbListCtrl> g_list;
ViewPeer g_view;

// Both repaints from the top of the list, where the thumbnail shows.
void ToTop()
{
    g_list->verticalScrollBar()->setValue(0);
    // Runs the paints that the scroll has posted, so that they are not charged to the caller's
    // timed loop.
    QApplication::processEvents();
}

double RepaintOne()
{
    ToTop();
    CThumbnailBase* thumb = g_list->GetThumbnail(5);
    // Invalidating a thumbnail out of view would paint nothing and make the ratio look far too
    // good.
    if (!g_list->IsThumbnailVisible(thumb)) std::abort();
    const auto start = CBenchProcessClock::now();
    for (int i = 0; i < 20; ++i) {
        g_list->SetRedraw(false);
        g_list->InvalidateThumbnail(thumb);
        g_list->SetRedraw(true);  // paints what is due at once
    }
    return Milliseconds(start) / 20;
}

// The yardstick for RepaintOne, averaged over the same 20 passes. If a full repaint takes 5 ms,
// one thumbnail has to stay within 0.5 ms to meet the goal of 0.1.
double RepaintAll()
{
    ToTop();
    const auto start = CBenchProcessClock::now();
    for (int i = 0; i < 20; ++i) g_list->RedrawAll();
    return Milliseconds(start) / 20;
}

double PagesList()
{
    QScrollBar* bar = g_list->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    const auto start = CBenchProcessClock::now();
    for (int i = 0; i < kPages; ++i) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // Paints after every step; without it Qt could merge the five scrolls into a single paint
        // of the last page.
        QApplication::processEvents();
    }
    const double spent = Milliseconds(start);
    // A bar still at zero has not scrolled, so the loop timed nothing.
    if (bar->value() == 0) std::abort();
    return spent / kPages;
}

// Mirrors PagesList step for step; each bar moves by its own page step.
double PagesView()
{
    QScrollBar* bar = g_view.view->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    const auto start = CBenchProcessClock::now();
    for (int i = 0; i < kPages; ++i) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
    }
    const double spent = Milliseconds(start);
    if (bar->value() == 0) std::abort();
    return spent / kPages;
}

void BM_ListFirstPaint(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(FirstPaintList());
}
void BM_ViewFirstPaint(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(FirstPaintView());
}
// Works on g_list, so main must have built it before the benchmarks run.
void BM_ListPageDown(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PagesList());
}
void BM_ViewPageDown(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PagesView());
}

BENCHMARK(BM_ListFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewPageDown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, whose constructor picks the platform plugin. The last argument,
    // 0, keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QWidget window;
    window.resize(kWindow);
    window.show();
    g_window = &window;
    QPixmap icon(100, 100);
    {
        // The enclosing block ends the painter before the pixmap is used as a source for drawing.
        QPainter painter(&icon);
        QLinearGradient gradient(0, 0, 100, 100);
        gradient.setColorAt(0, QColor(30, 90, 200));
        gradient.setColorAt(1, QColor(240, 200, 40));
        painter.fillRect(icon.rect(), gradient);
    }
    g_icon = &icon;
    g_list = BuildList();
    g_view = BuildView();
    // Handles the events that showing the two widgets has queued, before any sample starts.
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t listPaint = rounds.AddSide("list fill, layout, first paint", FirstPaintList);
    const std::size_t viewPaint = rounds.AddSide("QListView fill, layout, first paint", FirstPaintView);
    const std::size_t one = rounds.AddSide("list repaint of one thumbnail", RepaintOne);
    const std::size_t all = rounds.AddSide("list full repaint", RepaintAll);
    const std::size_t listPage = rounds.AddSide("list page down", PagesList);
    const std::size_t viewPage = rounds.AddSide("QListView page down", PagesView);
    rounds.Run(kRounds);
    std::printf("\n10,000 thumbnails of 100 x 100 with captions, %d x %d window, offscreen:\n", kWindow.width(),
                kWindow.height());
    for (std::size_t side : {listPaint, viewPaint, one, all, listPage, viewPage}) rounds.PrintSide(side, "ms");
    rounds.PrintRatioAtMost(listPaint, viewPaint, 1.5);
    rounds.PrintRatioAtMost(one, all, 0.1);
    rounds.PrintRatioAtMost(listPage, viewPage, 1.5);
    // The globals outlive main's window, which deletes its child widgets in its destructor.
    // Dropping both sides here, while the window and the application still stand, keeps the view
    // from being deleted a second time at exit.
    g_list.reset();
    g_view = ViewPeer();
    return 0;
}
