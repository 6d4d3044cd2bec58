// The palette editor's cost. Opening "Edit Palettes" on a panel of 255
// palettes in the details view sorted by colour, until painted, against a
// combo box of 255 items beside a tree view of 256 rows with a swatch
// delegate, sorted by colour through a QSortFilterProxyModel, and painted
// (goal: at most 2). One entry commit from the click to the refreshed grid
// and list against the same composite command run through the view
// controller alone (goal: at most 1.5). Interleaved rounds (BenchRounds.h);
// the painting sides in processor time of the process (QPainter draws on
// threads of its own), the commits in the thread's.
#include "app/CRavlin5.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/CAppProfile.h"
#include "ui/properties/palette/CPaletteDialog.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kRounds = 15;
constexpr int kCommits = 200;

CRavlin5* g_app = nullptr;
std::int32_t g_panel = 0;
std::vector<std::pair<std::string, std::uint32_t>> g_entries;

template <class Clock> double Since(typename Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

CPaletteEditorServices Services()
{
    CPaletteEditorServices services;
    services.docManager = g_app->GetDocManager();
    services.viewController = g_app->GetViewController();
    services.prompt = g_app->UiPrompt();
    services.pasteKind = [] { return CRavlin5::GetClipboardPasteKind(); };
    return services;
}

// Milliseconds from making the editor to its first painting.
double OpenEditor()
{
    const auto start = CBenchProcessClock::now();
    CPaletteDialog editor(g_panel, Services());
    editor.show();
    benchmark::DoNotOptimize(editor.grab());
    const double ms = Since<CBenchProcessClock>(start);
    editor.reject();
    return ms;
}

class Swatch : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const std::uint32_t argb = index.data(Qt::UserRole).toUInt();
        painter->save();
        painter->setBrush(QColor::fromRgba(argb));
        painter->drawRect(option.rect.adjusted(2, 2, -2, -2));
        painter->restore();
    }
};

// The same amount of widgets and rows, made and painted plainly.
double OpenPeer()
{
    const auto start = CBenchProcessClock::now();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new QComboBox(&window);
    CQ7DocManager* dm = g_app->GetDocManager();
    std::vector<std::int32_t> numbers;
    dm->GetPaletteIDs(g_panel, &numbers);
    for (const std::int32_t n : numbers) {
        VARIANT name;
        dm->GetProperty(kPropPaletteListName, &name, g_panel, 0, 0, 0, n << 8, 0);
        combo->addItem(QString::fromStdString(name.bstrVal()), n);
    }
    layout->addWidget(combo);
    QStandardItemModel model(0, 3);
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    dm->GetPaletteEntries(g_panel, 0, &entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* number = new QStandardItem(QString::number(i + 1));
        auto* name = new QStandardItem(QString::fromStdString(entries[i].first));
        auto* colour = new QStandardItem;
        colour->setData(entries[i].second, Qt::UserRole);
        // Sorted by hue, then the value.
        colour->setData(
            QColor::fromRgba(entries[i].second).hslHue() * 0x100000000LL + entries[i].second, Qt::UserRole + 1);
        model.appendRow({number, name, colour});
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(Qt::UserRole + 1);
    auto* tree = new QTreeView(&window);
    tree->setModel(&proxy);
    tree->setRootIsDecorated(false);
    tree->setItemDelegateForColumn(2, new Swatch(tree));
    tree->setSortingEnabled(true);
    tree->sortByColumn(2, Qt::AscendingOrder);
    layout->addWidget(tree);
    window.resize(760, 420);
    window.show();
    benchmark::DoNotOptimize(window.grab());
    return Since<CBenchProcessClock>(start);
}

// One editor kept open for the commits.
std::unique_ptr<CPaletteDialog> g_editor;
int g_flip = 0;

// Microseconds of one commit of a new name and colour, from the click.
double CommitInEditor()
{
    double total = 0;
    for (int i = 0; i < kCommits; ++i) {
        ++g_flip;
        g_editor->NameField()->setText(QStringLiteral("Entry %1").arg(g_flip));
        g_editor->ColorField(0)->setValue(g_flip & 0xFF);
        const auto start = CBenchThreadClock::now();
        g_editor->Button(CPaletteDialog::kCommit)->click();
        total += Since<CBenchThreadClock>(start);
    }
    return total * 1000.0 / kCommits;
}

// The same composite run through the view controller alone.
double CommitAlone()
{
    CViewController* vc = g_app->GetViewController();
    const std::int32_t code = g_editor->SelectedPalette() << 8 | (g_editor->GetEntryNumber() - 1);
    double total = 0;
    for (int i = 0; i < kCommits; ++i) {
        ++g_flip;
        // The same untimed typing as before a commit in the editor, so that
        // both sides leave the panes' background work the same time.
        g_editor->NameField()->setText(QStringLiteral("Typed %1").arg(g_flip));
        g_editor->ColorField(0)->setValue(g_flip & 0xFF);
        const auto start = CBenchThreadClock::now();
        auto command = CCommandBuilder(CA_SetValue, CT_PaletteEntry)
                           .Property(kPropPaletteName)
                           .Value(VARIANT::Bstr("Entry " + std::to_string(g_flip)))
                           .Panel(g_panel)
                           .PaletteCode(code)
                           .Make();
        (void)command->AddSubCommand(
            CCommandBuilder(CA_SetValue, CT_PaletteEntry)
                .Property(kPropPaletteColorValue)
                .Value(VARIANT::I4(static_cast<std::int32_t>(0xFF000000u | (g_flip & 0xFF) << 16)))
                .Panel(g_panel)
                .PaletteCode(code)
                .Make());
        (void)command->SetNameIfEmpty("Palette Entry Change");
        benchmark::DoNotOptimize(vc->ProcessCommand(command.get(), CViewController::kModeNormal));
        total += Since<CBenchThreadClock>(start);
    }
    return total * 1000.0 / kCommits;
}

void BM_OpenEditor(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(OpenEditor());
}
void BM_OpenPeer(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(OpenPeer());
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenPeer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Palettes");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    CViewController* vc = app.GetViewController();
    g_panel = vc->GetOpenPanelIDs().front();
    std::vector<std::int32_t> numbers;
    app.GetDocManager()->GetPaletteIDs(g_panel, &numbers);
    while (numbers.size() < 255) {
        auto create = CCommandBuilder(CA_Create, CT_Palette).Property(0).Panel(g_panel).Make();
        if (vc->ProcessCommand(create.get(), CViewController::kModeNormal) != S_OK) return 1;
        numbers.clear();
        app.GetDocManager()->GetPaletteIDs(g_panel, &numbers);
    }
    // The details view sorted by colour.
    if (CSettingsStore* store = CAppProfile::GetStore()) {
        const std::string key = CAppProfile::SectionKey(CPaletteDialog::kSettingsSection);
        store->SetDword(SettingsHive::CurrentUser, key, "ViewStyle", 2);
        store->SetDword(SettingsHive::CurrentUser, key, "SortColumn", 2);
        store->SetDword(SettingsHive::CurrentUser, key, "SortAscending", 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    g_editor = std::make_unique<CPaletteDialog>(g_panel, Services());
    g_editor->show();
    CBenchRounds rounds;
    const std::size_t open = rounds.AddSide("open on 255 palettes, painted (ms)", OpenEditor);
    const std::size_t peer = rounds.AddSide("combo box and sorted tree view, painted (ms)", OpenPeer);
    const std::size_t commit = rounds.AddSide("one commit in the editor (us)", CommitInEditor);
    const std::size_t alone = rounds.AddSide("the same command alone (us)", CommitAlone);
    rounds.Run(kRounds);
    std::printf("The palette editor, medians of %d interleaved rounds:\n", kRounds);
    for (std::size_t side : {open, peer, commit, alone}) rounds.PrintSide(side, side < 2 ? "ms" : "us");
    rounds.PrintRatioAtMost(open, peer, 2.0);
    rounds.PrintRatioAtMost(commit, alone, 1.5);
    g_editor.reset();
    benchmark::Shutdown();
    return 0;
}
