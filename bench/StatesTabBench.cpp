// The "States " tab of the Properties pane in the program (offscreen, a new
// project), each figure against its peer in the same run (interleaved
// rounds):
//  - an "All States" Fill Color edit on 500 buttons of 4 states (2,000
//    state commands), from the row's commit to the refreshed rows, and its
//    Undo, against the same composite and its Undo through ProcessCommand
//    alone (the list not listening; goal: at most 1.3);
//  - a 256-state button selected and its "All States" category expanded
//    until painted, against its 256 state trees written by WriteObjectData,
//    merged, and a QTreeWidget filled with the merged rows (goal: at most
//    1.5). The list's own share is measured with the selection hint handed
//    to the list alone; the program's whole selection road (page window,
//    State Manager, the other lists) is printed beside it.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/states/CStatePropListCtrl.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#define FAIL_HERE() Fail(__LINE__)

namespace {

[[noreturn]] void Fail(int line)
{
    std::fprintf(stderr, "states tab benchmark failed at line %d\n", line);
    std::abort();
}

constexpr int kButtons = 500;
constexpr int kStatesEach = 4;
constexpr int kBigStates = 256;
constexpr int kRounds = 7;
constexpr std::int16_t kMultiState = 1;

CRavlin5* g_app = nullptr;
CStatePropListCtrl* g_states = nullptr;
std::int32_t g_panel = 0, g_page = 0;
std::vector<std::int32_t> g_buttons;
std::int32_t g_big = 0;
QTreeWidget* g_tree = nullptr;
int g_colour = 0;

double Milliseconds(CBenchProcessClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - since).count();
}

CViewController* Vc() { return g_app->GetViewController(); }

void Run(CQ8Command&& command)
{
    if (Vc()->ProcessCommand(&command, CViewController::kModeNormal) != S_OK) FAIL_HERE();
}

void Select(const std::vector<std::int32_t>& buttons)
{
    Vc()->SetApplyToAll(buttons.size() > 1 ? 1 : 0, false);
    Vc()->SetSelectionSource(0);
    CViewController::Targets targets;
    for (std::int32_t b : buttons) targets.emplace_back(g_panel, g_page, b);
    Vc()->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
    QCoreApplication::processEvents();
}

void AddStates(std::int32_t id, int from, int to)
{
    for (int i = from; i < to; ++i)
        Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), g_panel, g_page, id, 0, 0, 0, 0,
                       0, 0, 0, 0, 0));
}

std::int32_t CreateButton(int stateCount)
{
    CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (Vc()->ProcessCommand(&c, CViewController::kModeNormal) != S_OK) FAIL_HERE();
    const std::int32_t id = c.ButtonID();
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonType), VARIANT::I2(kMultiState), g_panel, g_page, id,
                   0, 0, 0, 0, 0, 0, 0, 0, 0));
    AddStates(id, 2, stateCount);
    return id;
}

VARIANT NextColour()
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06XFF", (++g_colour * 0x10305) & 0xFFFFFF);
    return VARIANT::Bstr(text);
}

// The 500 buttons selected with "All States" expanded, as the edit needs.
CPropertyItemBase* AllStatesFillRow()
{
    if (g_states->PanelID() != g_panel || g_states->FindCategory(0) == nullptr ||
        g_states->FindRow(0, kPropStateFillColor) == nullptr) {
        Select(g_buttons);
        CPropertyItemBase* all = g_states->FindCategory(0);
        if (all == nullptr) FAIL_HERE();
        g_states->Expand(all);
        QCoreApplication::processEvents();
    }
    CPropertyItemBase* row = g_states->FindRow(0, kPropStateFillColor);
    if (row == nullptr) FAIL_HERE();
    return row;
}

// ---- The "All States" edit on 500 buttons ----

double EditThroughRow()
{
    CPropertyItemBase* row = AllStatesFillRow();
    VARIANT value = NextColour();
    const auto start = CBenchProcessClock::now();
    if (!row->SetValue(value, true, true)) FAIL_HERE();
    QCoreApplication::processEvents();
    if (!g_app->GetMainFrame()->RunCommand(ID_EDIT_UNDO)) FAIL_HERE();
    QCoreApplication::processEvents();
    const double spent = Milliseconds(start);
    return spent;
}

double EditThroughProcessCommand()
{
    AllStatesFillRow();
    VARIANT value = NextColour();
    Vc()->Detach(g_states);
    const auto start = CBenchProcessClock::now();
    std::unique_ptr<CQ8Command> root;
    for (std::int32_t b : g_buttons)
        for (std::int32_t s = 1; s <= kStatesEach; ++s) {
            auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), value,
                                                  g_panel, g_page, b, s, 0, 0, 0, 0, 0, 0, 0, 0);
            if (!root)
                root = std::move(c);
            else
                root->AddSubCommand(std::move(c));
        }
    if (Vc()->ProcessCommand(root.get(), CViewController::kModeNormal) != S_OK) FAIL_HERE();
    QCoreApplication::processEvents();
    if (!g_app->GetMainFrame()->RunCommand(ID_EDIT_UNDO)) FAIL_HERE();
    QCoreApplication::processEvents();
    const double spent = Milliseconds(start);
    Vc()->Attach(g_states);
    return spent;
}

// ---- A 256-state button's "All States" ----

void ExpandAllStates()
{
    CPropertyItemBase* all = g_states->FindCategory(0);
    if (all == nullptr) FAIL_HERE();
    g_states->Expand(all);
    QCoreApplication::processEvents();
    g_states->grab();
    if (g_states->FindRow(0, kPropStateFillColor) == nullptr || g_states->FindCategory(kBigStates) == nullptr)
        FAIL_HERE();
}

// The whole selection road of the program, then the expansion.
double SelectAndExpandRoad()
{
    Select({g_buttons.front()});
    const auto start = CBenchProcessClock::now();
    Select({g_big});
    ExpandAllStates();
    return Milliseconds(start);
}

// The list alone: the selection handed to it as its hint does, then the
// expansion.
double SelectAndExpandList()
{
    g_states->ShowSelection(g_panel, g_page, {CStatePropListCtrl::Entry{0, g_buttons.front()}}, {}, false);
    const auto start = CBenchProcessClock::now();
    g_states->ShowSelection(g_panel, g_page, {CStatePropListCtrl::Entry{0, g_big}}, {}, false);
    ExpandAllStates();
    return Milliseconds(start);
}

std::string TextOf(const VARIANT& value)
{
    VARIANT text;
    if (VariantChangeType(&text, &value, 0, VT_BSTR) != S_OK || text.vt() != VT_BSTR) return {};
    return text.bstrVal();
}

double WriteStatesAndFill()
{
    CQ7DocManager* dm = g_app->GetDocManager();
    const auto start = CBenchProcessClock::now();
    std::unique_ptr<CQ7DataModelItem> first;
    // The merged values: one per property of the first state, emptied
    // where another state differs.
    std::vector<std::pair<std::int32_t, VARIANT>> merged;
    for (std::int32_t s = 1; s <= kBigStates; ++s) {
        auto tree = std::make_unique<CQ7DataModelItem>(kPropStateState);
        if (dm->WriteObjectData(tree.get(), g_panel, g_page, g_big, s) != S_OK) FAIL_HERE();
        if (!first) {
            for (std::int32_t i = 0; i < tree->ChildCount(); ++i)
                merged.emplace_back(tree->ChildAt(i)->PropertyId(), tree->ChildAt(i)->Value());
            first = std::move(tree);
            continue;
        }
        for (auto& [id, value] : merged) {
            if (value.IsEmpty()) continue;
            const CQ7DataModelItem* other = tree->FindChild(id);
            if (other == nullptr || !(other->Value() == value)) value = VARIANT();
        }
    }
    g_tree->clear();
    auto* category = new QTreeWidgetItem(g_tree, QStringList{QStringLiteral("All States")});
    for (const auto& [id, value] : merged) {
        const PROPERTYDESCRIPTOR* d = nullptr;
        if (FindPropertyDescriptor(id, &d) != S_OK || d == nullptr) continue;
        new QTreeWidgetItem(category,
                            QStringList{QString::fromLatin1(d->name), QString::fromLatin1(TextOf(value).c_str())});
    }
    category->setExpanded(true);
    g_tree->grab();
    return Milliseconds(start);
}

void BM_AllStatesEditFiveHundredButtons(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(EditThroughRow());
}

BENCHMARK(BM_AllStatesEditFiveHundredButtons)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("States");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    CPropertiesBar* bar = app.GetMainFrame()->PropertiesBar();
    if (bar == nullptr || bar->StatesList() == nullptr) return 1;
    g_states = bar->StatesList();
    app.GetMainFrame()->show();
    g_panel = Vc()->GetOpenPanelIDs().front();
    g_page = Vc()->GetIndicated(0).PageID();
    for (int i = 0; i < kButtons; ++i) g_buttons.push_back(CreateButton(kStatesEach));
    app.GetMainFrame()->RunCommand(ID_VIEW_GOTO_STATE_PROPERTIES);
    QCoreApplication::processEvents();
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.resize(250, 400);
    tree.show();
    g_tree = &tree;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds edits;
    const std::size_t row = edits.AddSide("All States Fill Color + Undo (ms)", EditThroughRow);
    const std::size_t command = edits.AddSide("the 2,000 commands alone + Undo (ms)", EditThroughProcessCommand);
    edits.Run(kRounds);
    std::printf("All States Fill Color on 500 buttons of 4 states, medians of %d rounds:\n", kRounds);
    edits.PrintSide(row, "ms");
    edits.PrintSide(command, "ms");
    edits.PrintRatioAtMost(row, command, 1.3);

    // A page holds at most 500 buttons: the last of them grows to 256
    // states for the second figure.
    g_big = g_buttons.back();
    AddStates(g_big, kStatesEach, kBigStates);
    QCoreApplication::processEvents();
    CBenchRounds expands;
    const std::size_t list = expands.AddSide("256 states: select, All States (ms)", SelectAndExpandList);
    const std::size_t peer = expands.AddSide("256 WriteObjectData + QTreeWidget (ms)", WriteStatesAndFill);
    const std::size_t road = expands.AddSide("whole selection road + All States (ms)", SelectAndExpandRoad);
    expands.Run(kRounds);
    std::printf("A 256-state button's All States, medians of %d rounds:\n", kRounds);
    expands.PrintSide(list, "ms");
    expands.PrintSide(peer, "ms");
    expands.PrintSide(road, "ms");
    expands.PrintRatioAtMost(list, peer, 1.5);
    // For information: the program's whole road over the peer.
    expands.PrintRatio(road, peer);
    benchmark::Shutdown();
    return 0;
}
