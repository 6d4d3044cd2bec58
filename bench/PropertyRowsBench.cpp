// The property grid's drop-downs against Qt's own, in the same run
// (interleaved rounds, offscreen), each measured from the key press to the
// painted frame:
//  - a list row of 1,000 entries dropped down with Space, against
//    QComboBox::showPopup with the same 1,000 items (goal: at most 1.5
//    times the combo box's time);
//  - a tree row of 30 families of 30 borders, against a QTreeWidget popup
//    filled with the same nodes and shown (goal: at most 1.5 times).
#include "bench/BenchRounds.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/rows/CDropDownFrame.h"
#include "ui/properties/rows/CListDropDown.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CTreeDropDown.h"
#include "ui/properties/rows/CTreePropertyItem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The list row and the combo box are both filled from this count, and ListRowDropDown checks it
// against the entries in the opened list.
constexpr int kEntries = 1000;
constexpr int kFamilies = 30;
constexpr int kMembers = 30;
constexpr int kRounds = 15;

// These pointers are set in main and lead to objects that live only inside its inner block, so the
// timing functions may run only there.
QWidget* g_window = nullptr;
CPropertyListCtrl* g_grid = nullptr;
CListPropertyItem* g_listRow = nullptr;
CTreePropertyItem* g_treeRow = nullptr;
QComboBox* g_combo = nullptr;
CDropDownFrame* g_peerFrame = nullptr;
QTreeWidget* g_peerTree = nullptr;

std::string EntryText(int i) { return "Entry number " + std::to_string(i); }
// Border 7 of family 3 reads "Border 3.7" in the row's tree and in the peer's alike.
std::string MemberText(int f, int m) { return "Border " + std::to_string(f) + "." + std::to_string(m); }

double Milliseconds(CBenchProcessClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - since).count();
}

// The key event goes to the grid and names no row, so the selection made first decides which row
// drops down. sendEvent delivers before it returns, which lets the caller ask for the frame at
// once and lets the event live on the stack.
void PressSpace(CPropertyItemBase* row)
{
    g_grid->SelectPropertyItem(row);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(g_grid, &press);
}

// Times the key press, the opening and one paint of the frame. Checking and closing come after the
// clock has been read.
double ListRowDropDown()
{
    const auto start = CBenchProcessClock::now();
    PressSpace(g_listRow);
    CDropDownFrame* frame = CListDropDown::Get().Frame(false);
    // If no frame came up, the pixmap stays null and the check below aborts, so the frame pointer
    // is valid by the time it is hidden.
    const QPixmap shot = frame ? frame->grab() : QPixmap();
    const double spent = Milliseconds(start);
    if (shot.isNull() || CListDropDown::Get().List()->count() != kEntries) std::abort();
    // The drop-down is closed and the edit ended before returning, so that the next round starts
    // from a closed row again.
    frame->HideQuietly();
    g_listRow->EndEdit(false);
    return spent;
}

// The combo box was filled in main, so this covers showing and painting the popup but not adding
// the 1,000 items.
double ComboPopup()
{
    const auto start = CBenchProcessClock::now();
    g_combo->showPopup();
    // The view sits inside the popup's own top-level window. Grabbing that window includes the
    // popup's frame, as the grab of the row's drop-down frame does.
    const QPixmap shot = g_combo->view()->window()->grab();
    const double spent = Milliseconds(start);
    if (shot.isNull()) std::abort();
    g_combo->hidePopup();
    return spent;
}

// Same course as ListRowDropDown, but through the tree's drop-down. The check counts the 30
// families at the top level and not the 900 borders below them.
double TreeRowDropDown()
{
    const auto start = CBenchProcessClock::now();
    PressSpace(g_treeRow);
    CDropDownFrame* frame = CTreeDropDown::Get().Frame(false);
    const QPixmap shot = frame ? frame->grab() : QPixmap();
    const double spent = Milliseconds(start);
    if (shot.isNull() || CTreeDropDown::Get().Tree()->topLevelItemCount() != kFamilies) std::abort();
    // Closes outside the timed span, so the next call has to open the drop-down anew.
    g_treeRow->HideDropDown();
    return spent;
}

// Unlike ComboPopup, this fills its widget again on every call, and the filling is part of the
// time. From the second call on, clearing the 930 nodes of the call before counts too.
double TreePopup()
{
    const auto start = CBenchProcessClock::now();
    g_peerTree->clear();
    for (int f = 0; f < kFamilies; ++f) {
        // The family is created without a tree and added once its borders hang below it. The tree
        // therefore takes in 30 finished branches instead of 930 single nodes, and owns them from
        // then on.
        auto* family = new QTreeWidgetItem(QStringList(QString::fromStdString("Family " + std::to_string(f))));
        for (int m = 0; m < kMembers; ++m) new QTreeWidgetItem(family, QStringList(QString::fromStdString(MemberText(f, m))));
        g_peerTree->addTopLevelItem(family);
    }
    // Has to follow the filling, because the height comes from the first row. With rows 16 pixels
    // high the frame is 5 * 16 + 4 = 84 high and the tree 82, so five of the 30 closed families
    // are in view.
    g_peerFrame->setGeometry(100, 100, 220, 5 * g_peerTree->sizeHintForRow(0) + 4);
    g_peerTree->setGeometry(0, 0, 218, 5 * g_peerTree->sizeHintForRow(0) + 2);
    g_peerFrame->show();
    const QPixmap shot = g_peerFrame->grab();
    const double spent = Milliseconds(start);
    if (shot.isNull()) std::abort();
    g_peerFrame->HideQuietly();
    return spent;
}

void BM_ListRowDropDown(benchmark::State& state)
{
    // The library's own timing spans the whole call, including the closing of the drop-down, so it
    // can exceed the milliseconds the function returns.
    for (auto _ : state) benchmark::DoNotOptimize(ListRowDropDown());
}
void BM_ComboBoxPopup(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ComboPopup());
}
void BM_TreeRowDropDown(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TreeRowDropDown());
}
void BM_TreeWidgetPopup(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TreePopup());
}

BENCHMARK(BM_ListRowDropDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComboBoxPopup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRowDropDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeWidgetPopup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed. The 0 lets a platform chosen in the
    // environment win.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    {
        // The combo box belongs to this window and the peer's tree to peerFrame, so both go with
        // their parents at the end of the block, while the QApplication still exists.
        QWidget window;
        window.resize(600, 400);
        g_window = &window;
        auto* grid = new CPropertyListCtrl;
        grid->Create(WS_VISIBLE, QRect(0, 0, 300, 200), &window, 1);
        g_grid = grid;
        g_listRow = new CListPropertyItem("List", CListPropertyItem::kFixedList, VT_I4, 0);
        // Entry 42 carries the text "Entry number 42" and the value 42, so no two entries share a
        // value.
        for (int i = 0; i < kEntries; ++i) g_listRow->AddEntry(EntryText(i), VARIANT::I4(i), 0);
        grid->InsertPropertyItem(g_listRow);
        g_treeRow = new CTreePropertyItem("Border", VT_I4, 0);
        for (int f = 0; f < kFamilies; ++f) {
            // A null parent puts the family at the top level, and its value is an empty VARIANT.
            // The returned node is then the parent of its borders.
            auto* family = g_treeRow->AddNode("Family " + std::to_string(f), VARIANT(), nullptr);
            // Border 7 of family 3 gets the value 307. The factor 100 keeps values distinct as
            // long as a family has at most 100 borders.
            for (int m = 0; m < kMembers; ++m) g_treeRow->AddNode(MemberText(f, m), VARIANT::I4(f * 100 + m), family);
        }
        grid->InsertPropertyItem(g_treeRow);
        auto* combo = new QComboBox(&window);
        // Starts at x = 310, to the right of the grid, which is 300 wide, so the two do not
        // overlap.
        combo->setGeometry(310, 10, 200, 24);
        for (int i = 0; i < kEntries; ++i) combo->addItem(QString::fromStdString(EntryText(i)));
        g_combo = combo;
        CDropDownFrame peerFrame;
        g_peerFrame = &peerFrame;
        g_peerTree = new QTreeWidget(&peerFrame);
        g_peerTree->setHeaderHidden(true);
        // Lets the tree take the first row's height for all rows instead of measuring each, which
        // gives the peer its quickest layout.
        g_peerTree->setUniformRowHeights(true);
        window.show();
        grid->setFocus();

        benchmark::Initialize(&argc, argv);
        // Runs the registered benchmarks first. The medians and ratios printed below come from the
        // separate CBenchRounds runs.
        benchmark::RunSpecifiedBenchmarks();

        CBenchRounds lists;
        const std::size_t row = lists.AddSide("list row: Space to painted drop-down (ms)", ListRowDropDown);
        const std::size_t peer = lists.AddSide("QComboBox::showPopup to painted popup (ms)", ComboPopup);
        lists.Run(kRounds);
        std::printf("1,000 entries; medians of %d rounds:\n", kRounds);
        lists.PrintSide(row, "ms");
        lists.PrintSide(peer, "ms");
        lists.PrintRatio(row, peer, "(goal <= 1.5)");

        CBenchRounds trees;
        const std::size_t treeRow = trees.AddSide("tree row: Space to painted drop-down (ms)", TreeRowDropDown);
        const std::size_t treePeer = trees.AddSide("QTreeWidget popup: filled, shown, painted (ms)", TreePopup);
        // The functions put their drop-downs away before returning, so the two sides can alternate
        // without one popup being open during the other's turn.
        trees.Run(kRounds);
        std::printf("30 families of 30 borders; medians of %d rounds:\n", kRounds);
        trees.PrintSide(treeRow, "ms");
        trees.PrintSide(treePeer, "ms");
        // The goal is only passed along as text. A ratio above it does not change the exit code
        // returned by main.
        trees.PrintRatio(treeRow, treePeer, "(goal <= 1.5)");
        benchmark::Shutdown();
    }
    return 0;
}
