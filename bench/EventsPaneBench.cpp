// The Events list in the program (offscreen, a new project whose first page
// holds 500 buttons), each figure against its peer in the same run
// (interleaved rounds):
//  - ten page-flip actions committed to the 500 selected buttons (about
//    35,000 commands in one composite), its Undo and its Redo, each against
//    as many CA_SetValue commands on the same buttons as one hand-built
//    composite through ProcessCommand and its Undo and Redo (goal: at most
//    1.5 for each step);
//  - the rows for the 500 selected buttons, merge included, against
//    WriteActionContainerData of the same buttons alone (goal: at most 2).
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/editors/actions/CActionEventsPropertyItem.h"
#include "ui/editors/actions/CEventsPropListCtrl.h"
#include "ui/editors/actions/CPgFlipctionListEntry.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Together with kActions this fixes the work of a step: 500 * (1 + 10 * 7) = 35,500 commands, the
// number Peer builds by hand.
constexpr int kButtons = 500;
constexpr int kActions = 10;
constexpr int kRounds = 5;

CRavlin5* g_app = nullptr;
// Set once in main from the properties bar; the steps and the registered benchmark use these
// globals, so main fills them before any benchmark runs.
CEventsPropListCtrl* g_events = nullptr;
std::int32_t g_panel = 0, g_page = 0;
std::vector<std::int32_t> g_buttons;
std::vector<CEventsPropListCtrl::Target> g_targets;
// main puts only CPgFlipctionListEntry objects in here, which is what makes the static_cast in
// Commit valid.
Ravlin5::CActionEntryList g_entries;
int g_commands = 0;
// Advanced by both Commit and Peer to vary the values they write.
int g_turn = 0;

double Milliseconds(CBenchProcessClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - since).count();
}

CViewController* Vc() { return g_app->GetViewController(); }

// Selects the buttons on the one page, then handles the pending events and runs the list's posted
// rebuild at once, so that the caller can read the list's targets straight after.
void Select(const std::vector<std::int32_t>& buttons)
{
    CViewController::Targets targets;
    for (std::int32_t b : buttons) targets.emplace_back(g_panel, g_page, b);
    Vc()->SetSelectionSource(0);
    Vc()->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
    QCoreApplication::processEvents();
    g_events->RunPostedRebuild();
}

// Commit, Peer, Undo and Redo all end here, so the refresh that follows a change counts in the
// step that caused it and does not spill into the next measurement.
void Settle()
{
    QCoreApplication::processEvents();
    g_events->RunPostedRebuild();
}

// A command that is refused ends the program, since an undo or redo that did not run would give a
// meaningless time.
void Run(std::uint32_t command)
{
    if (!g_app->GetMainFrame()->RunCommand(command)) std::abort();
}

// ---- The commit and its peer ----

void Commit()
{
    // Looked up again for each commit, because Settle runs a rebuild of the list in between and no
    // row pointer is kept across it.
    CActionEventsPropertyItem* row = g_events->FindRow(kPropEventButtonPress);
    if (row == nullptr) std::abort();
    // The flips differ from round to round so that every commit changes the model.
    for (auto& e : g_entries) static_cast<Ravlin5::CPgFlipctionListEntry&>(*e).SetDuration(10 + (++g_turn % 10));
    if (row->SetActions(g_entries, true, false) != 1) std::abort();
    Settle();
}

void Peer()
{
    std::unique_ptr<CQ8Command> root;
    // The base value lies in 1 to 50, and i / kButtons adds 0 to 70, so the largest value is 120
    // and fits the 16-bit cast.
    const auto value = static_cast<std::int16_t>(++g_turn % 50 + 1);
    for (int i = 0; i < g_commands; ++i) {
        // Goes round the buttons, 71 passes in all: i = 1234 addresses button index 234 with value
        // + 2. Each pass writes a value one higher, so no command repeats the one before it on the
        // same button.
        const std::int32_t b = g_buttons[static_cast<std::size_t>(i % kButtons)];
        auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonLeft),
                                              VARIANT::I2(static_cast<std::int16_t>(value + i / kButtons)), g_panel,
                                              g_page, b, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // The first command is itself the root, so the composite holds 35,499 subcommands beside
        // it and g_commands in total.
        if (!root)
            root = std::move(c);
        else
            root->AddSubCommand(std::move(c));
    }
    // The root stays owned here and is destroyed on return, so a timed Peer covers building,
    // running and freeing the composite.
    if (Vc()->ProcessCommand(root.get(), CViewController::kModeNormal) != S_OK) std::abort();
    Settle();
}

template <class Step>
double Timed(Step step)
{
    const auto start = CBenchProcessClock::now();
    step();
    return Milliseconds(start);
}

void Undo()
{
    Run(ID_EDIT_UNDO);
    Settle();
}

void Redo()
{
    Run(ID_EDIT_REDO);
    Settle();
}

// Each of these six steps ends with as many undos as it needs to take back its own change, so the
// sides can alternate in any order from the same model state. Only the part inside Timed counts;
// the preparing commit and the closing undo do not.
double CommitStep() { const double t = Timed(Commit); Undo(); return t; }
double PeerStep() { const double t = Timed(Peer); Undo(); return t; }
double CommitUndo() { Commit(); return Timed(Undo); }
double PeerUndo() { Peer(); return Timed(Undo); }
double CommitRedo() { Commit(); Undo(); const double t = Timed(Redo); Undo(); return t; }
double PeerRedo() { Peer(); Undo(); const double t = Timed(Redo); Undo(); return t; }

// ---- The rows and their peer ----

double Rows()
{
    // Clears the shown objects outside the timing, so that the measured call goes from no targets
    // to all 500. The rows hold merged actions only if a commit is in place, which main leaves
    // before these rounds.
    g_events->ShowObjects(0, 0, {});
    const auto start = CBenchProcessClock::now();
    g_events->ShowObjects(g_panel, g_page, g_targets);
    const double spent = Milliseconds(start);
    if (g_events->FindRow(kPropEventButtonPress) == nullptr) std::abort();
    return spent;
}

double WriteContainers()
{
    CQ7DocManager* dm = g_app->GetDocManager();
    const auto start = CBenchProcessClock::now();
    for (std::int32_t b : g_buttons) {
        // Declared inside the loop, so freeing each container is part of the measured time.
        std::unique_ptr<CQ7DataModelItem> events;
        if (FAILED(dm->WriteActionContainerData(g_panel, &events, g_page, b)) || !events) std::abort();
    }
    return Milliseconds(start);
}

void BM_CommitToFiveHundredButtons(benchmark::State& state)
{
    // The loop runs the whole of CommitStep, so the time reported here includes the undo; the
    // commit alone is what the rounds in main compare.
    for (auto _ : state) benchmark::DoNotOptimize(CommitStep());
}
BENCHMARK(BM_CommitToFiveHundredButtons)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which reads the variable when it is constructed; the last
    // argument 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Events");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    CPropertiesBar* bar = app.GetMainFrame()->PropertiesBar();
    if (bar == nullptr) return 1;
    g_events = bar->EventsList();
    app.GetMainFrame()->show();
    g_panel = Vc()->GetOpenPanelIDs().front();
    g_page = Vc()->GetIndicated(0).PageID();
    for (int i = 0; i < kButtons; ++i) {
        CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (Vc()->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return 1;
        // The new button's id is read back from the executed command, which was sent with button
        // id 0.
        g_buttons.push_back(create.ButtonID());
        g_targets.push_back(CEventsPropListCtrl::Target{0, create.ButtonID()});
    }
    for (int i = 0; i < kActions; ++i) {
        auto flip = std::make_unique<Ravlin5::CPgFlipctionListEntry>();
        flip->SetFlipAction(10);
        // Cycles through 1 to 9, so the tenth flip has animation 1 again.
        flip->SetAnimation(1 + i % 9);
        flip->SetOrigin(1);
        flip->SetValueText("n/a");
        g_entries.push_back(std::move(flip));
    }
    // Per button: the clear, then per action its creation, five fields and
    // the map refresh.
    g_commands = kButtons * (1 + kActions * 7);
    Vc()->SetApplyToAll(1, false);
    Select(g_buttons);
    // With fewer targets the commit would do less work than the peer's 35,500 commands, and the
    // ratios would mean nothing.
    if (g_events->Targets().size() != g_buttons.size()) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("%d buttons, %d actions each: %d commands in one composite\n", kButtons, kActions, g_commands);
    const struct {
        const char* name;
        double (*list)();
        double (*peer)();
    } steps[] = {{"commit", CommitStep, PeerStep}, {"undo", CommitUndo, PeerUndo}, {"redo", CommitRedo, PeerRedo}};
    for (const auto& s : steps) {
        // New rounds for each step keep the medians of commit, undo and redo apart. The name
        // strings live to the end of the loop body, past the last print.
        CBenchRounds rounds;
        const std::string listName = std::string("Events list ") + s.name + " (ms)";
        const std::string peerName = std::string("hand-built composite ") + s.name + " (ms)";
        const std::size_t list = rounds.AddSide(listName.c_str(), s.list);
        const std::size_t peer = rounds.AddSide(peerName.c_str(), s.peer);
        rounds.Run(kRounds);
        std::printf("%s, medians of %d rounds:\n", s.name, kRounds);
        rounds.PrintSide(list, "ms");
        rounds.PrintSide(peer, "ms");
        rounds.PrintRatioAtMost(list, peer, 1.5);
    }

    // The rows merge ten equal actions per event of every button.
    Commit();
    CBenchRounds rows;
    const std::size_t shown = rows.AddSide("rows for 500 buttons, merged (ms)", Rows);
    const std::size_t written = rows.AddSide("500 WriteActionContainerData (ms)", WriteContainers);
    rows.Run(kRounds);
    std::printf("Rows for 500 buttons, medians of %d rounds:\n", kRounds);
    rows.PrintSide(shown, "ms");
    rows.PrintSide(written, "ms");
    rows.PrintRatioAtMost(shown, written, 2.0);
    benchmark::Shutdown();
    return 0;
}
