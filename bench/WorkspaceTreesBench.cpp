// The Workspace pane's trees against plain Qt, in the same run (interleaved
// rounds, offscreen):
//  - opening a generated project of 200 pages x 100 coded buttons (about
//    20,000 function-map items) until both trees are filled, against a
//    QStandardItemModel filled with the same labels and sorted once
//    (goal: at most 3 times);
//  - the same for 100 pages: the 200-page time is at most 2.5 times the
//    100-page time;
//  - Delete on 1,000 selected codes in the function-map tree, against the
//    same CA_SetValue commands as one hand-built composite run through the
//    view controller (goal: at most 1.5 times).
// The project is made through the document manager before the rounds; each
// round opens it in a new navigator with new trees.
#include "bench/BenchDocManager.h"
#include "bench/BenchRounds.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/core/PropertyIds.h"
#include "model/core/PropertyDictionary.h"
#include "ui/navigator/tree/CChannelMapTree.h"
#include "ui/navigator/tree/CPageTreeCtrl.h"
#include "ui/navigator/tree/CWorkspaceBar.h"
#include "ui/navigator/workspace/CNavController.h"
#include "ui/navigator/workspace/CWIFunctionMap.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The delete stage rests on this too: its 10 pages x 100 buttons give the 1,000 codes that
// SelectAllCodes and DeleteByHand are checked against, and main wants at least 19,000 codes from
// 200 pages.
constexpr int kButtonsPerPage = 100;
constexpr int kPorts = 10;
constexpr int kRounds = 5;

// Points at main's local manager, so it has to be set before MakeProject or Open runs.
CBenchDocManager* g_documents = nullptr;

void Execute(std::unique_ptr<CQ8Command> command)
{
    // Setup commands are marked not undoable, so that Undo() later finds the delete as the last
    // command and not a step of the project's making.
    command->SetUndoable(VARIANT_FALSE);
    const HRESULT hr = g_documents->manager->Execute(command.get());
    // Stops on anything but S_OK, other success codes included: a project with gaps would make the
    // times meaningless.
    if (hr != S_OK) {
        std::fprintf(stderr, "command %d/%d failed: %x\n", command->Type(), command->Action(), static_cast<unsigned>(hr));
        std::abort();
    }
}

// A project of the pages, each with coded buttons on ten ports; its id.
std::int32_t MakeProject(int pages)
{
    std::int32_t panelId = 0;
    if (g_documents->CreatePanel(&panelId) == nullptr) {
        std::fprintf(stderr, "no panel\n");
        std::abort();
    }
    for (int p = 0; p < pages; ++p) {
        auto page = CCommandBuilder(CA_Create, CT_Page)
                        .Property(kPropPageName)
                        .Value(VARIANT::Bstr("Page " + std::to_string(p)))
                        .Panel(panelId)
                        .Make();
        Execute(std::move(page));
    }
    // The page ids are read back from the manager, since Execute has already destroyed the create
    // commands.
    std::vector<std::int32_t> ids;
    g_documents->manager->GetPageIDs(panelId, &ids);
    // Counts through the whole project and is not reset per page, so the codes spread evenly over
    // the ports: 200 pages give 2,000 buttons on each port, 10 pages give 100.
    int n = 0;
    for (std::int32_t pageId : ids) {
        for (int b = 0; b < kButtonsPerPage; ++b, ++n) {
            // Run directly and not through Execute, which would destroy the command before the new
            // button's id could be read from it.
            auto create = CCommandBuilder(CA_Create, CT_Button).Panel(panelId).Page(pageId).Make();
            create->SetUndoable(VARIANT_FALSE);
            g_documents->manager->Execute(create.get());
            const std::int32_t button = create->ButtonID();
            Execute(CCommandBuilder(CA_SetValue, CT_Button).Property(kPropButtonChannelPort).Value(VARIANT::I4(1 + n % kPorts)).Panel(panelId).Page(pageId).Button(button).Make());
            // 3999 and the 10 ports share no factor, so a port and code pair comes back only after
            // 39,990 buttons and the 20,000 here all differ. Button n = 3999 gets port 10 and code
            // 1, while n = 0 has port 1 and code 1.
            Execute(CCommandBuilder(CA_SetValue, CT_Button).Property(kPropButtonChannelCode).Value(VARIANT::I4(1 + n % 3999)).Panel(panelId).Page(pageId).Button(button).Make());
        }
    }
    return panelId;
}

CProjectTreeCtrl::Services Services(CNavController* nav)
{
    CProjectTreeCtrl::Services services;
    services.navigator = nav;
    // The variable is looked up when the callback is called. Setting it to any value, even an
    // empty one, answers false.
    services.expandWorkspace = [] { return std::getenv("RVL_BENCH_COLLAPSED") == nullptr; };
    return services;
}

// The trees go before the navigator they follow.
struct Opened {
    std::unique_ptr<CNavController> nav;
    std::unique_ptr<CWorkspaceBar> bar;
    Opened() = default;
    // The declared destructor suppresses the implicit moves, and Open needs one to return its
    // local. A moved-from Opened holds two null pointers, so its destructor does nothing.
    Opened(Opened&&) = default;
    // Memberwise assignment would replace nav first and so destroy the old navigator while the old
    // trees still follow it.
    Opened& operator=(Opened&&) = delete;
    ~Opened() { bar.reset(); }
};

// Builds the trees on the navigator before the panel is opened, so that the opening and the
// filling of the trees fall into one timed call. The timed rounds pass no view controller; the
// delete stage passes its own, which must outlive the result.
Opened Open(std::int32_t panelId, CViewController* vc = nullptr)
{
    Opened o;
    o.nav = std::make_unique<CNavController>(vc, g_documents->manager.get(), nullptr);
    o.bar = std::make_unique<CWorkspaceBar>(Services(o.nav.get()), nullptr);
    if (!o.nav->OpenPanel(panelId)) {
        std::fprintf(stderr, "open of panel %d failed\n", panelId);
        std::abort();
    }
    return o;
}

// Counts all rows below the parent, not the parent itself: a folder with three leaves under the
// root gives 4.
std::size_t CountRows(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    std::size_t n = 0;
    for (int r = 0; r < model.rowCount(parent); ++r) n += 1 + CountRows(model, model.index(r, 0, parent));
    return n;
}

double OpenMilliseconds(std::int32_t panelId)
{
    const auto start = CBenchThreadClock::now();
    Opened o = Open(panelId);
    // Until the folders the build opened are shown open.
    QApplication::processEvents();
    // Read before the checks and before o is destroyed, so neither those nor the tear-down of the
    // trees count.
    const double spent = std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    if (o.bar->MapTree()->Model()->rowCount() != 1 || o.bar->PageTree()->Model()->rowCount() != 1) std::abort();
    return spent;
}

// The navigator's items alone, no tree.
double NavigatorMilliseconds(std::int32_t panelId)
{
    // The same opening as in Open but without the bar; set against the full open, it shows how
    // much of the time the trees take.
    const auto start = CBenchThreadClock::now();
    CNavController nav(nullptr, g_documents->manager.get(), nullptr);
    if (!nav.OpenPanel(panelId)) std::abort();
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
}

// The labels of both trees: (folder path, label) in tree order.
struct Labels {
    std::vector<std::string> pages;
    std::map<int, std::vector<std::string>> ports;  // port -> code labels
};

// Copies the labels out as strings, because the navigator and its items are gone when this
// returns.
Labels LabelsOf(std::int32_t panelId)
{
    Opened o = Open(panelId);
    Labels labels;
    CWIPanel* panel = o.nav->FindPanelItem(panelId);

    // Page labels are made from the ids, not from the pages' names; the peer needs as many rows
    // with text of a similar kind.
    for (const auto& [id, page] : panel->Pages()) labels.pages.push_back("Page " + std::to_string(id));
    for (CWIFunctionMap* m : panel->GetFunctionMaps(CWIFunctionMap::kChannel))
        labels.ports[m->GetPort()].push_back(m->GetLabel());
    return labels;
}

double PeerMilliseconds(const Labels& labels)
{
    const auto start = CBenchThreadClock::now();
    QStandardItemModel model;
    auto* pagesRoot = new QStandardItem(QStringLiteral("Project [Panel]"));
    model.appendRow(pagesRoot);
    auto* pagesFolder = new QStandardItem(QStringLiteral("Pages"));
    pagesRoot->appendRow(pagesFolder);
    for (const std::string& page : labels.pages) pagesFolder->appendRow(new QStandardItem(QString::fromStdString(page)));
    auto* mapsRoot = new QStandardItem(QStringLiteral("Project [Panel]"));
    model.appendRow(mapsRoot);
    auto* channels = new QStandardItem(QStringLiteral("Channel Codes"));
    mapsRoot->appendRow(channels);
    for (const auto& [port, codes] : labels.ports) {
        // The width of 3 pads with spaces, so text order is number order: "Port   2" sorts before
        // "Port  10", where unpadded "Port 10" would come first.
        auto* folder = new QStandardItem(QStringLiteral("Port %1").arg(port, 3));
        channels->appendRow(folder);
        for (const std::string& label : codes) folder->appendRow(new QStandardItem(QString::fromStdString(label)));
    }
    // One sort after the fill orders every level, as QStandardItemModel sorts children
    // recursively.
    model.sort(0);
    const double spent = std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    if (CountRows(model) < labels.pages.size()) std::abort();
    return spent;
}

// ---- Delete of 1,000 codes ----

struct DeleteStage {
    // Declared in main before the trees that use it, so it is destroyed after them.
    std::unique_ptr<CViewController> vc;
    // Not owned; points at main's local.
    Opened* opened = nullptr;
    std::int32_t panelId = 0;
};
DeleteStage* g_delete = nullptr;

// Takes back the last command on the panel, outside the timed part. One call has to restore all
// 1,000 codes, and the count check at the start of the next delete aborts if it did not.
void Undo()
{
    CTargID panel(g_delete->panelId, 0, 0);
    panel.SetLevel(CTargID::kLevelPanel);
    (void)g_delete->vc->ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {panel}, 0, 0);
}

std::size_t SelectAllCodes()
{
    CChannelMapTree* tree = g_delete->opened->bar->MapTree();
    QAbstractItemModel* model = tree->Model();
    // First child of the first top row: the panel, then its channel folder, whose children are the
    // ports.
    const QModelIndex channels = model->index(0, 0, model->index(0, 0));
    QItemSelection all;
    for (int p = 0; p < model->rowCount(channels); ++p) {
        const QModelIndex port = model->index(p, 0, channels);
        tree->expand(port);
        // One range per port, so 1,000 codes need 10 ranges and not 1,000 single selections. An
        // empty port is skipped, as its last row would be -1.
        if (model->rowCount(port) > 0) all.select(model->index(0, 0, port), model->index(model->rowCount(port) - 1, 0, port));
    }
    tree->expand(channels);
    tree->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
    return tree->SelectedItems().size();
}

double DeleteByTree()
{
    // Selecting is done before the clock starts; only DeleteSelection is timed.
    if (SelectAllCodes() != 1000) std::abort();
    const auto start = CBenchThreadClock::now();
    g_delete->opened->bar->MapTree()->DeleteSelection();
    const double spent = std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    if (!g_delete->opened->nav->FindPanelItem(g_delete->panelId)->GetFunctionMaps(CWIFunctionMap::kChannel).empty())
        std::abort();
    Undo();
    return spent;
}

double DeleteByHand()
{
    CWIPanel* panel = g_delete->opened->nav->FindPanelItem(g_delete->panelId);
    const CWIPanel::FunctionMapList maps = panel->GetFunctionMaps(CWIFunctionMap::kChannel);
    if (maps.size() != 1000) std::abort();
    std::vector<std::pair<std::int32_t, std::int32_t>> owners;
    // The ids are copied out first, since the command empties the very list these pointers come
    // from.
    for (const CWIFunctionMap* m : maps) owners.emplace_back(m->GetHolderId(), m->GetButtonId());
    const auto start = CBenchThreadClock::now();
    // Starts null and collects the 1,000 commands through AppendTo. Building it is timed along
    // with running it. Value 0 clears a code, which the check for an empty list below confirms.
    std::unique_ptr<CQ8Command> root;
    for (const auto& [holder, button] : owners)
        (void)CCommandBuilder(CA_SetValue, CT_Button)
            .Property(kPropButtonChannelCode)
            .Value(VARIANT::I4(0))
            .Panel(g_delete->panelId)
            .Page(holder)
            .Button(button)
            .AppendTo(&root);
    (void)g_delete->vc->ProcessCommand(root.get(), CViewController::kModeNormal);
    const double spent = std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    if (!panel->GetFunctionMaps(CWIFunctionMap::kChannel).empty()) std::abort();
    Undo();
    return spent;
}

std::int32_t g_small = 0, g_large = 0;
Labels* g_largeLabels = nullptr;

void BM_OpenLarge(benchmark::State& state)
{
    // The library times the whole call here, tear-down and checks included, so its figures run
    // higher than the milliseconds the function returns and the rounds use.
    for (auto _ : state) benchmark::DoNotOptimize(OpenMilliseconds(g_large));
}
void BM_PeerLarge(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PeerMilliseconds(*g_largeLabels));
}
BENCHMARK(BM_OpenLarge)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PeerLarge)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks the platform when constructed. The 0 keeps a
    // value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    InitializePropertyDictionary();
    CBenchDocManager documents;
    g_documents = &documents;
    // Undo has to be on before the delete rounds, as each delete is taken back to give the next
    // one its 1,000 codes.
    documents.manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
    documents.manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
    documents.manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    g_small = MakeProject(100);
    g_large = MakeProject(200);
    Labels large = LabelsOf(g_large);
    const Labels small = LabelsOf(g_small);
    g_largeLabels = &large;
    std::size_t codes = 0;
    for (const auto& [port, c] : large.ports) codes += c.size();
    std::fprintf(stderr, "large project: %zu pages, %zu channel codes\n", large.pages.size(), codes);
    // 200 pages x 100 buttons should give 20,000; far fewer would make the ratios describe a
    // smaller job.
    if (codes < 19000) std::abort();

    // A project of 10 pages x 100 codes, open in a view controller.
    DeleteStage stage;
    g_delete = &stage;
    stage.vc = std::make_unique<CViewController>(documents.manager.get());
    stage.panelId = MakeProject(10);
    stage.vc->AddPanelInfo(stage.panelId);
    // Declared after stage, so the trees and navigator go before the view controller they were
    // given.
    Opened deleteTrees = Open(stage.panelId, stage.vc.get());
    stage.opened = &deleteTrees;
    // Handles what this opening left pending, so that it does not fall into a timed round.
    QApplication::processEvents();

    // For a profile of the open alone: RVL_BENCH_OPEN_ONLY=n opens n times and ends.
    if (const char* only = std::getenv("RVL_BENCH_OPEN_ONLY")) {
        // Text that is not a number reads as 0 and ends the run without opening anything.
        for (int i = 0, n = std::atoi(only); i < n; ++i) OpenMilliseconds(g_large);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t openLarge = rounds.AddSide("open 200 pages x 100 codes, both trees", [] { return OpenMilliseconds(g_large); });
    const std::size_t peerLarge = rounds.AddSide("QStandardItemModel, same labels, sorted once", [&] { return PeerMilliseconds(large); });
    const std::size_t navLarge = rounds.AddSide("navigator items alone, 200 pages", [] { return NavigatorMilliseconds(g_large); });
    const std::size_t openSmall = rounds.AddSide("open 100 pages x 100 codes, both trees", [] { return OpenMilliseconds(g_small); });
    const std::size_t peerSmall = rounds.AddSide("QStandardItemModel, 100 pages", [&] { return PeerMilliseconds(small); });
    // Both delete sides undo their work, so each leaves the project as it found it and they can
    // alternate.
    const std::size_t tree = rounds.AddSide("Delete of 1,000 selected codes", DeleteByTree);
    const std::size_t hand = rounds.AddSide("hand-built composite of the same commands", DeleteByHand);
    rounds.Run(kRounds);
    std::printf("\nWorkspace trees, offscreen (%zu channel codes in the large project):\n",
                [&] { std::size_t n = 0; for (const auto& [p, c] : large.ports) n += c.size(); return n; }());
    for (std::size_t side : {openLarge, peerLarge, navLarge, openSmall, peerSmall, tree, hand}) rounds.PrintSide(side, "ms");
    rounds.PrintRatioAtMost(openLarge, peerLarge, 3.0);
    rounds.PrintRatioAtMost(openSmall, peerSmall, 3.0);
    // Twice the pages should take about twice the time; 2.5 leaves room for noise, while quadratic
    // growth would show as about 4.
    rounds.PrintRatioAtMost(openLarge, openSmall, 2.5);
    rounds.PrintRatioAtMost(tree, hand, 1.5);
    return 0;
}
