// The property grid against a QTreeWidget with the same rows and texts, in
// the same run (interleaved rounds, offscreen):
//  - building 100 categories of 20 rows, expanding them all and painting
//    the widget once (grab) (goal: at most 1.5 times the tree's time);
//  - collapsing and expanding one category of 1,000 rows ten times, each
//    row's index known afterwards: the grid keeps its row indexes as it
//    goes, the tree lays its rows out when asked for the last row's place
//    (goal: at most 2 times).
#include "bench/BenchRounds.h"
#include "ui/properties/grid/CPropertyCategory.h"
#include "ui/properties/grid/CPropertyListCtrl.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// With these numbers a fully expanded grid has 100 * (20 + 1) = 2,100 rows, the total that
// BuildAndPaintGrid checks.
constexpr int kCategories = 100;
constexpr int kRowsPerCategory = 20;
constexpr int kLongCategory = 1000;
constexpr int kToggles = 10;
constexpr int kRounds = 11;
// The window, the grid and the tree all take this rectangle, so both sides paint the same number
// of pixels.
const QRect kArea(0, 0, 400, 600);

// Parent of every grid and tree built here. It points at a window on main's stack and must be set
// before the first BuildGrid or BuildTree.
QWidget* g_window = nullptr;

// Row 7 of category 3 gives "Property 307". Names stay distinct as long as a category has at most
// 100 rows or, as with the 1,000-row one, is the only category.
std::string RowName(int category, int row) { return "Property " + std::to_string(category * 100 + row); }
std::string RowValue(int category, int row) { return std::to_string(category * 1000 + row * 7); }

// Fills each category with its rows before inserting it, so the grid receives it whole. Used with
// 100 categories of 20 rows for building and with one category of 1,000 rows for toggling.
std::unique_ptr<CPropertyListCtrl> BuildGrid(int categories, int rows, bool expand)
{
    auto grid = std::make_unique<CPropertyListCtrl>();
    grid->Create(WS_VISIBLE, kArea, g_window, 1);
    for (int c = 0; c < categories; ++c) {
        auto* category = new CPropertyCategory("Category " + std::to_string(c), 0);
        for (int r = 0; r < rows; ++r) {
            auto* row = new CPropertyItemBase(RowName(c, r), VT_I4, 0);
            // The value goes in as text although the row is declared VT_I4. It is the same string
            // that the tree gets for its second column, for example "3049" for category 3, row 7.
            VARIANT value = VARIANT::Bstr(RowValue(c, r));
            row->SetValue(value, false, false);
            grid->AddChildItem(category, row);
        }
        grid->InsertPropertyItem(category);
    }
    // Expansion waits until every category is in. The index c must count categories and not
    // visible rows: after category 0 is open, visible row 1 is one of its children, and the
    // 2,100-row check would fail.
    if (expand)
        for (int c = 0; c < categories; ++c) grid->Expand(grid->GetPropertyItem(c));
    return grid;
}

// Peer of BuildGrid, with the same names, values and order. Any change to the rows of one must be
// made in the other, or the ratio compares different work.
std::unique_ptr<QTreeWidget> BuildTree(int categories, int rows, bool expand)
{
    auto tree = std::make_unique<QTreeWidget>(g_window);
    tree->setGeometry(kArea);
    tree->setColumnCount(2);
    tree->setHeaderHidden(true);
    // The tree's quickest layout: every row as high as the first, as the grid's.
    tree->setUniformRowHeights(true);
    // Shown before it is filled, as the grid is created with WS_VISIBLE before its rows arrive.
    tree->show();
    for (int c = 0; c < categories; ++c) {
        // Passing the parent to the constructor inserts the item and hands its ownership to the
        // tree, so no separate add call follows here or for the rows.
        auto* category = new QTreeWidgetItem(tree.get(), QStringList(QString::fromStdString("Category " + std::to_string(c))));
        for (int r = 0; r < rows; ++r)
            new QTreeWidgetItem(category, QStringList{QString::fromStdString(RowName(c, r)),
                                                      QString::fromStdString(RowValue(c, r))});
    }
    if (expand) tree->expandAll();
    return tree;
}

double Milliseconds(CBenchThreadClock::time_point since)
{
    // The double representation keeps fractions: 250 microseconds come out as 0.25 and not as 0.
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - since).count();
}

// Times construction, expansion and one paint. The clock is read before the check and before the
// grid is destroyed on return, so neither counts in the result.
double BuildAndPaintGrid()
{
    const auto start = CBenchThreadClock::now();
    auto grid = BuildGrid(kCategories, kRowsPerCategory, true);
    const QPixmap shot = grid->grab();
    const double spent = Milliseconds(start);
    // A grid that left a category closed would have less to paint and look faster than it is, so a
    // wrong row count ends the run instead of giving a figure.
    if (grid->GetRowCount() != kCategories * (kRowsPerCategory + 1) || shot.isNull()) std::abort();
    return spent;
}

double BuildAndPaintTree()
{
    const auto start = CBenchThreadClock::now();
    auto tree = BuildTree(kCategories, kRowsPerCategory, true);
    // QTreeWidget postpones its layout until it is needed, so the grab has to lie inside the timed
    // span for the layout to be paid for.
    const QPixmap shot = tree->grab();
    const double spent = Milliseconds(start);
    if (shot.isNull()) std::abort();
    return spent;
}

// Built once in main and reused by every toggle call. Each call ends with the category expanded,
// so the next one starts from the same state.
std::unique_ptr<CPropertyListCtrl> g_longGrid;
std::unique_ptr<QTreeWidget> g_longTree;

double ToggleGrid()
{
    CPropertyItemBase* category = g_longGrid->GetPropertyItem(0);
    CPropertyItemBase* last = category->GetChild(kLongCategory - 1);
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < kToggles; ++i) {
        g_longGrid->Collapse(category);
        g_longGrid->Expand(category);
    }
    const double spent = Milliseconds(start);
    // The category stands on row 0 and its children on rows 1 to 1,000, so child 999 must report
    // row 1,000 after the last expansion.
    if (last->GetRow() != kLongCategory) std::abort();
    return spent;
}

double ToggleTree()
{
    QTreeWidgetItem* category = g_longTree->topLevelItem(0);
    QTreeWidgetItem* last = category->child(kLongCategory - 1);
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < kToggles; ++i) {
        category->setExpanded(false);
        // Without the rectangle request after it, the tree could put off its layout and let the
        // ten rounds of the loop collapse into a single pass at the end.
        category->setExpanded(true);
        (void)g_longTree->visualItemRect(last);
    }
    return Milliseconds(start);
}

void BM_GridBuildExpandPaint(benchmark::State& state)
{
    // The library times the whole loop body, so its figure also includes the checks and the
    // destruction that the returned milliseconds leave out. DoNotOptimize keeps the result from
    // being discarded.
    for (auto _ : state) benchmark::DoNotOptimize(BuildAndPaintGrid());
}
void BM_TreeBuildExpandPaint(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(BuildAndPaintTree());
}
void BM_GridToggleThousand(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ToggleGrid());
}
void BM_TreeToggleThousand(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ToggleTree());
}

BENCHMARK(BM_GridBuildExpandPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeBuildExpandPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridToggleThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeToggleThousand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment. The call must precede
    // QApplication, which picks its platform plugin when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QWidget window;
    window.resize(kArea.size());
    window.show();
    g_window = &window;
    // Needs g_window. Both long widgets must exist before RunSpecifiedBenchmarks, because the
    // toggle benchmarks use them without a null check.
    g_longGrid = BuildGrid(1, kLongCategory, true);
    g_longTree = BuildTree(1, kLongCategory, true);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds build;
    // AddSide returns the handle by which the side is later printed and compared. Both sides must
    // be added before Run.
    const std::size_t grid = build.AddSide("grid: build, expand, paint (ms)", BuildAndPaintGrid);
    const std::size_t tree = build.AddSide("QTreeWidget: build, expand, paint (ms)", BuildAndPaintTree);
    build.Run(kRounds);
    std::printf("100 categories of 20 rows, built, expanded and painted once; medians of %d rounds:\n", kRounds);
    build.PrintSide(grid, "ms");
    build.PrintSide(tree, "ms");
    // The goal is passed as text, and main returns 0 whatever the ratio turns out to be.
    build.PrintRatio(grid, tree, "(goal <= 1.5)");

    CBenchRounds toggle;
    const std::size_t gridToggle = toggle.AddSide("grid: 10 collapses and expansions (ms)", ToggleGrid);
    const std::size_t treeToggle = toggle.AddSide("QTreeWidget: 10 collapses and expansions (ms)", ToggleTree);
    toggle.Run(kRounds);
    std::printf("One category of 1,000 rows collapsed and expanded ten times; medians of %d rounds:\n", kRounds);
    toggle.PrintSide(gridToggle, "ms");
    toggle.PrintSide(treeToggle, "ms");
    toggle.PrintRatio(gridToggle, treeToggle, "(goal <= 2)");

    // The tree is a child of the window but owned by a global pointer. Deleting it here detaches
    // it from its parent. Left alone, the window would delete it at the end of main and the global
    // would delete it a second time.
    g_longGrid.reset();
    g_longTree.reset();
    benchmark::Shutdown();
    return 0;
}
