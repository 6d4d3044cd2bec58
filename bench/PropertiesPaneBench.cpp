// The Properties pane in the program (offscreen, a new project whose first
// page holds 500 buttons), each figure against its peer in the same run
// (interleaved rounds):
//  - the edit focus moved to 500 buttons (Apply To All), the program's
//    whole hint road until the General and Programming lists are rebuilt,
//    against the 500 trees written by WriteObjectData plus a QTreeWidget
//    filled with the merged rows (goal: at most 1.5);
//  - one edit of Left across the 500 buttons, from the row's commit to the
//    refreshed rows, and its Undo, against the same composite command and
//    its Undo through ProcessCommand alone (goal: at most 1.3);
//  - the edit focus moved to one button, the whole hint fan-out of the
//    program (pane, lists, page window), against that button's
//    WriteObjectData plus a QTreeWidget of its rows (goal: at most 2).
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
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"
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

namespace {

constexpr int kButtons = 500;
constexpr int kRounds = 7;

CRavlin5* g_app = nullptr;
CPropertiesBar* g_bar = nullptr;
std::int32_t g_panel = 0, g_page = 0;
std::vector<std::int32_t> g_buttons;
std::vector<CGeneralPropListCtrl::Target> g_targets;
QTreeWidget* g_tree = nullptr;
int g_left = 0;

double Milliseconds(CBenchProcessClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - since).count();
}

CViewController* Vc() { return g_app->GetViewController(); }

void Select(const std::vector<std::int32_t>& buttons)
{
    CViewController::Targets targets;
    for (std::int32_t b : buttons) targets.emplace_back(g_panel, g_page, b);
    Vc()->SetSelectionSource(0);
    Vc()->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
}

// Fills the peer's tree with one row per property item of the tree.
void FillTree(const CQ7DataModelItem& tree)
{
    g_tree->clear();
    for (std::int32_t i = 0; i < tree.ChildCount(); ++i) {
        const CQ7DataModelItem* child = tree.ChildAt(i);
        const PROPERTYDESCRIPTOR* d = nullptr;
        if (FindPropertyDescriptor(child->PropertyId(), &d) != S_OK || d == nullptr) continue;
        VARIANT text;
        VariantChangeType(&text, &child->Value(), 0, VT_BSTR);
        new QTreeWidgetItem(g_tree, QStringList{QString::fromLatin1(d->name),
                                                QString::fromLatin1(text.vt() == VT_BSTR ? text.bstrVal().c_str() : "")});
    }
    g_tree->grab();
}

// ---- Loading 500 targets ----

// Both lists load the 500 targets of an edit-focus hint, as they do when
// the hint reaches them (the pane hears the hint first and forgets the tree
// of the hint before), until they are rebuilt and painted.
double LoadLists()
{
    CGeneralPropListCtrl* general = g_bar->GeneralList();
    CGeneralPropListCtrl* programming = g_bar->ProgrammingList();
    general->LoadTargets(0, 0, {});
    programming->LoadTargets(0, 0, {});
    g_bar->OnHintTargets(nullptr, VC_HINT_MOUSE_POSITION, nullptr, 0, 0);
    const auto start = CBenchProcessClock::now();
    general->LoadTargets(g_panel, g_page, g_targets);
    programming->LoadTargets(g_panel, g_page, g_targets);
    general->grab();
    const double spent = Milliseconds(start);
    if (general->GetPropertyItemCount() == 0) std::abort();
    return spent;
}

// The edit focus goes from one button to all 500 (Apply To All): the
// whole hint road of the program until both lists are rebuilt and painted.
double SelectAll()
{
    CGeneralPropListCtrl* general = g_bar->GeneralList();
    Select({g_buttons.front()});
    const auto start = CBenchProcessClock::now();
    Select(g_buttons);
    general->grab();
    const double spent = Milliseconds(start);
    if (general->Targets().size() != g_buttons.size() || g_bar->ProgrammingList()->Targets().size() != g_buttons.size())
        std::abort();
    return spent;
}

double WriteTreesAndFill()
{
    CQ7DocManager* dm = g_app->GetDocManager();
    const auto start = CBenchProcessClock::now();
    std::unique_ptr<CQ7DataModelItem> first;
    for (std::int32_t b : g_buttons) {
        auto tree = std::make_unique<CQ7DataModelItem>(kPropButtonButton);
        if (dm->WriteObjectData(tree.get(), g_panel, g_page, b, 0) != S_OK) std::abort();
        if (!first) first = std::move(tree);
    }
    FillTree(*first);
    return Milliseconds(start);
}

// ---- One edit across 500 buttons ----

double EditThroughRow()
{
    CGeneralPropListCtrl* general = g_bar->GeneralList();
    if (general->Targets().size() != g_buttons.size()) Select(g_buttons);
    CPropertyItemBase* row = general->FindRow(kPropButtonLeft);
    if (row == nullptr) std::abort();
    VARIANT value = VARIANT::I2(static_cast<std::int16_t>(++g_left % 50 + 1));
    const auto start = CBenchProcessClock::now();
    if (!row->SetValue(value, true, true)) std::abort();
    g_app->GetMainFrame()->RunCommand(ID_EDIT_UNDO);
    return Milliseconds(start);
}

double EditThroughProcessCommand()
{
    const auto value = static_cast<std::int16_t>(++g_left % 50 + 1);
    const auto start = CBenchProcessClock::now();
    std::unique_ptr<CQ8Command> root;
    for (std::int32_t b : g_buttons) {
        auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonLeft), VARIANT::I2(value),
                                              g_panel, g_page, b, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (!root)
            root = std::move(c);
        else
            root->AddSubCommand(std::move(c));
    }
    if (Vc()->ProcessCommand(root.get(), CViewController::kModeNormal) != S_OK) std::abort();
    g_app->GetMainFrame()->RunCommand(ID_EDIT_UNDO);
    return Milliseconds(start);
}

// ---- The edit focus on one button ----

int g_turn = 0;

int g_peerTurn = 0;

double FocusOneButton()
{
    const std::int32_t b = g_buttons[static_cast<std::size_t>(++g_turn % 2)];
    const auto start = CBenchProcessClock::now();
    Select({b});
    g_bar->GeneralList()->grab();
    const double spent = Milliseconds(start);
    if (g_bar->GeneralList()->Targets().size() != 1) std::abort();
    return spent;
}

double WriteOneAndFill()
{
    const std::int32_t b = g_buttons[static_cast<std::size_t>(++g_peerTurn % 2)];
    const auto start = CBenchProcessClock::now();
    CQ7DataModelItem tree(kPropButtonButton);
    if (g_app->GetDocManager()->WriteObjectData(&tree, g_panel, g_page, b, 0) != S_OK) std::abort();
    FillTree(tree);
    return Milliseconds(start);
}

void BM_LoadFiveHundredTargets(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(SelectAll());
}

BENCHMARK(BM_LoadFiveHundredTargets)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Pane");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    g_bar = app.GetMainFrame()->PropertiesBar();
    if (g_bar == nullptr) return 1;
    app.GetMainFrame()->show();
    g_panel = Vc()->GetOpenPanelIDs().front();
    g_page = Vc()->GetIndicated(0).PageID();
    for (int i = 0; i < kButtons; ++i) {
        CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (Vc()->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return 1;
        g_buttons.push_back(create.ButtonID());
        g_targets.push_back(CGeneralPropListCtrl::Target{0, create.ButtonID()});
    }
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.resize(250, 400);
    tree.show();
    g_tree = &tree;

    Vc()->SetApplyToAll(1, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds loads;
    const std::size_t lists = loads.AddSide("both lists, 500 targets (ms)", LoadLists);
    const std::size_t trees = loads.AddSide("500 WriteObjectData + QTreeWidget (ms)", WriteTreesAndFill);
    const std::size_t road = loads.AddSide("whole hint road, 500 targets (ms)", SelectAll);
    loads.Run(kRounds);
    std::printf("Edit focus on 500 buttons, medians of %d rounds:\n", kRounds);
    loads.PrintSide(lists, "ms");
    loads.PrintSide(trees, "ms");
    loads.PrintSide(road, "ms");
    loads.PrintRatioAtMost(lists, trees, 1.5);
    // For information: the program's whole road (selection of 500 items in
    // the view controller, the page window, the other panes) over the peer.
    loads.PrintRatio(road, trees);

    CBenchRounds edits;
    const std::size_t row = edits.AddSide("Left through the row + Undo (ms)", EditThroughRow);
    const std::size_t command = edits.AddSide("the composite alone + Undo (ms)", EditThroughProcessCommand);
    edits.Run(kRounds);
    std::printf("One edit across 500 buttons, medians of %d rounds:\n", kRounds);
    edits.PrintSide(row, "ms");
    edits.PrintSide(command, "ms");
    edits.PrintRatioAtMost(row, command, 1.3);

    Vc()->SetApplyToAll(0, false);
    CBenchRounds focus;
    const std::size_t fanOut = focus.AddSide("edit focus on one button (ms)", FocusOneButton);
    const std::size_t peer = focus.AddSide("its WriteObjectData + QTreeWidget (ms)", WriteOneAndFill);
    focus.Run(kRounds * 3);
    std::printf("Edit focus on one button, medians of %d rounds:\n", kRounds * 3);
    focus.PrintSide(fanOut, "ms");
    focus.PrintSide(peer, "ms");
    focus.PrintRatioAtMost(fanOut, peer, 2.0);
    benchmark::Shutdown();
    return 0;
}
