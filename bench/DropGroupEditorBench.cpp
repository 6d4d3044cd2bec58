// The drop-target group editor filled for a panel with 500 drop-target and
// 500 draggable buttons naming its one group (made and filled as the menu
// command makes it), against a QTableWidget filled with the same 1,000 rows
// of four cells (offscreen, interleaved rounds; goal: at most 2 times the
// peer).
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/editors/dropgroups/CDropGroupsDlg.h"
#include "ui/editors/dropgroups/CDropTargetListCtrl.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kButtons = 500;
constexpr int kRounds = 7;

CRavlin5* g_app = nullptr;
std::int32_t g_panel = 0, g_page = 0;

double Milliseconds(CBenchThreadClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - since).count();
}

// Takes an rvalue reference but moves nothing out of it, so a caller that passes a named command
// with std::move can still read from it the ids that processing filled in.
void Run(CQ8Command&& c)
{
    const HRESULT hr = g_app->GetViewController()->ProcessCommand(&c, CViewController::kModeNormal);
    if (hr != S_OK) {
        std::fprintf(stderr, "command %d of type %d failed: %x\n", c.Action(), c.Type(), static_cast<unsigned>(hr));
        // A panel with a missing button or property would make the comparison meaningless, so the
        // set-up ends here.
        std::abort();
    }
}

// A page holds at most 500 buttons: the draggable ones go on a second page.
void Button(std::int32_t page, std::int16_t dragDrop, int n)
{
    CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Run(std::move(create));
    // Valid after Run: the command was built with button id 0 and now holds the new button's id,
    // which the property commands below need.
    const std::int32_t b = create.ButtonID();
    const auto set = [&](std::int32_t property, const VARIANT& value) {
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), value, g_panel, page, b, 0, 0, 0, 0, 0, 0, 0, 0,
                       0));
    };
    set(kPropButtonName, VARIANT::Bstr("Button " + std::to_string(n)));
    set(kPropButtonDragDropType, VARIANT::I2(dragDrop));
    // Buttons with the other value name no group. Main creates the group "Pads" before the first
    // button, so the name refers to an existing one.
    if (dragDrop == 1) set(kPropButtonDropGroup, VARIANT::Bstr("Pads"));
    set(kPropButtonAddressPort, VARIANT::I4(1));
    set(kPropButtonAddressCode, VARIANT::I4(n + 1));
}

// What the program's event loop does between two openings: the events
// posted meanwhile are delivered (both sides start from an empty queue).
void Settle() { QCoreApplication::sendPostedEvents(); }

double Editor()
{
    // Before the clock starts, so that events left over from the previous pass are not charged to
    // this one.
    Settle();
    const auto start = CBenchThreadClock::now();
    {
        // The constructor fills both lists, which is why they can be counted straight afterwards
        // without showing the dialog or running the event loop. The inner block ends the dialog's
        // life before the clock is read, so its destruction is timed too, as it is for the peer.
        Ravlin5::CDropGroupsDlg editor(g_app->GetDocManager(), g_app->GetViewController(), g_panel);
        auto* available = editor.findChild<Ravlin5::CDropTargetListCtrl*>(QStringLiteral("AvailableList"));
        auto* draggable = editor.findChild<Ravlin5::CDropTargetListCtrl*>(QStringLiteral("DraggableList"));
        // Guards the measurement: an editor that listed fewer buttons would look fast for the
        // wrong reason. A list that is not found is printed as -1.
        if (!available || !draggable || available->topLevelItemCount() != kButtons ||
            draggable->topLevelItemCount() != kButtons) {
            std::fprintf(stderr, "the editor lists %d and %d buttons\n", available ? available->topLevelItemCount() : -1,
                         draggable ? draggable->topLevelItemCount() : -1);
            std::abort();
        }
    }
    return Milliseconds(start);
}

double Peer()
{
    Settle();
    const auto start = CBenchThreadClock::now();
    {
        QTableWidget table;
        table.setColumnCount(4);
        // The size must be set before the cells, because setItem does not store an item outside
        // the table.
        table.setRowCount(2 * kButtons);
        for (int row = 0; row < 2 * kButtons; ++row) {
            // The table takes ownership of the items, so its destructor frees all 4,000 of them
            // within the timed span.
            table.setItem(row, 0, new QTableWidgetItem(QStringLiteral("Page 1")));
            table.setItem(row, 1, new QTableWidgetItem(QStringLiteral("Button ") + QString::number(row)));
            table.setItem(row, 2, new QTableWidgetItem(QString::number(1)));
            table.setItem(row, 3, new QTableWidgetItem(QString::number(row + 1)));
        }
        benchmark::DoNotOptimize(table.rowCount());
    }
    return Milliseconds(start);
}

void BM_FillDropGroupEditor(benchmark::State& state)
{
    // The library times the whole call, including Settle. The returned milliseconds are used in
    // main's rounds and here merely kept from being optimized away.
    for (auto _ : state) benchmark::DoNotOptimize(Editor());
}
BENCHMARK(BM_FillDropGroupEditor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillTableWidget(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Peer());
}
BENCHMARK(BM_FillTableWidget)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // An existing setting wins; otherwise no display is needed. It must come before QApplication
    // is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Drops");
    if (!program.Started()) return 1;
    g_app = &program.App();
    g_panel = g_app->GetViewController()->GetOpenPanelIDs().front();
    g_page = g_app->GetViewController()->GetIndicated(0).PageID();
    Run(CQ8Command(CA_Create, CT_DropGroup, VARIANT::I4(kPropDropGroupName), VARIANT::Bstr("Pads"), g_panel, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0));
    // A named object, unlike the group's command above, because the new page's id is read from it
    // after Run.
    CQ8Command second(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Second"), g_panel, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0);
    Run(std::move(second));
    for (int i = 0; i < kButtons; ++i) Button(g_page, 2, i);
    // Numbers continue at 500, so the address codes, n + 1, run from 1 to 500 on the first page
    // and from 501 to 1,000 on this one, without duplicates.
    for (int i = 0; i < kButtons; ++i) Button(second.PageID(), 1, kButtons + i);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    // The panel was built once above, so a round opens and closes the editor over the same buttons
    // without creating any.
    const std::size_t editor = rounds.AddSide("drop-target group editor (ms)", Editor);
    const std::size_t peer = rounds.AddSide("QTableWidget, same rows (ms)", Peer);
    rounds.Run(kRounds);
    std::printf("500 drop targets and 500 draggable buttons, medians of %d rounds:\n", kRounds);
    rounds.PrintSide(editor, "ms");
    rounds.PrintSide(peer, "ms");
    rounds.PrintRatioAtMost(editor, peer, 2.0);
    benchmark::Shutdown();
    return 0;
}
