// Find and replace over a project of 500 pages x 100 buttons (50,000
// buttons), each ratio from interleaved rounds (BenchRounds.h):
//   - Find All with one text criterion (Name) and one colour criterion
//     (Fill Color), against a plain loop that reads the same two properties
//     of every button through CQ7DocManager::GetProperty (goal <= 3);
//   - Replace All of Fill Color on every button, against the same
//     CA_SetValue commands as one hand-built composite run through
//     CViewController::ProcessCommand (goal <= 1.5), and the undo of each
//     (goal <= 1.5).
#include "BenchPageViews.h"
#include "BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CPageFileList.h"
#include "ui/tools/searchcore/CSearchEngine.h"
#include "ui/viewctl/ViewHints.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs everything inside one benchmark function: it builds a project, checks the search result,
// then times three pairs of operations in rounds of their own. All sides work on the same
// document, so each replace is undone before the next side starts, and every side finds the fills
// red. Results go to three global arrays that main prints after the library's own report.
constexpr int kPages = 500;
constexpr int kButtonsPerPage = 100;

double Millis(CBenchThreadClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count();
}

// In each array, index 0 is the engine's side, 1 the baseline and 2 the ratio of the first to the
// second. BM_Search writes them in this order and print in main reads them so.
CBenchRounds::Spread g_find[3], g_replace[3], g_undo[3];

struct Project {
    CQ7DocManager m;
    // Takes the address of m, so m must stay declared above it: members are built in order and
    // destroyed in reverse.
    CViewController vc{&m};
    std::int32_t panel = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> buttons;  // page, button

    Project() : m(*settings.store)
    {
        m.GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        m.GetPreferences().SetUndoStackSize(VARIANT::I4(20));
        CQ8Command created(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        vc.ProcessCommand(&created, CViewController::kModeNormal);
        panel = created.PanelID();
        for (int p = 0; p < kPages; ++p) {
            CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Page " + std::to_string(p)),
                            panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            // Undo is off for the 500 page creates, 50,000 button creates and 100,000 property
            // sets, so these commands do not stand between Undo and the replace being measured.
            page.SetUndoable(VARIANT_FALSE);
            m.Execute(&page);
            const std::int32_t pageId = page.PageID();
            for (int i = 0; i < kButtonsPerPage; ++i) {
                CQ8Command b(CA_Create, CT_Button, VARIANT(), VARIANT(), panel, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
                b.SetUndoable(VARIANT_FALSE);
                m.Execute(&b);
                buttons.emplace_back(pageId, b.ButtonID());
                // Buttons 0, 10, 20 up to 90 of a page are named Volume: 10 of 100, or 5,000 in
                // the project. All fills are red, so the name alone decides a match.
                Set(CT_Button, pageId, b.ButtonID(), kPropButtonName, VARIANT::Bstr(i % 10 == 0 ? "Volume" : "Other"), 0);
                // The fill belongs to a state of the button, hence CT_State and state 1; the reads
                // and the composites below use the same state.
                Set(CT_State, pageId, b.ButtonID(), kPropStateFillColor, VARIANT::Bstr("Red"), 1);
            }
        }
    }
    void Set(std::int32_t type, std::int32_t page, std::int32_t button, std::int32_t id, const VARIANT& v,
             std::int32_t state)
    {
        CQ8Command c(CA_SetValue, type, VARIANT::I4(id), v, panel, page, button, state, 0, 0, 0, 0, 0, 0, 0, 0);
        c.SetUndoable(VARIANT_FALSE);
        m.Execute(&c);
    }
    HRESULT Undo() { return vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panel, 0, 0)}, 1, 0); }

    struct Settings {
        Settings()
        {
            // mkdtemp overwrites the X characters in place, so this must be a writable array. If
            // it fails, path stays empty and the destructor removes no folder.
            char folder[] = "/tmp/rvl5-bench-XXXXXX";
            if (::mkdtemp(folder)) path = folder;
            store = std::make_unique<CSettingsStore>(path + "/settings");
        }
        ~Settings()
        {
            // The store is released before its folder goes; the error_code overload then keeps a
            // failed removal from throwing out of a destructor.
            store.reset();
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
        std::string path;
        std::unique_ptr<CSettingsStore> store;
    };
    // One for the process, built before main and destroyed after it, so the store exists for as
    // long as any Project does.
    static inline Settings settings;
};

std::unique_ptr<CQ7DataModelItem> Tree(const std::vector<std::pair<std::int32_t, VARIANT>>& entries)
{
    auto root = std::make_unique<CQ7DataModelItem>(kPropCollection);
    for (const auto& [id, value] : entries) {
        VARIANT v = value;
        root->AddChild(new CQ7DataModelItem(id, &v));
    }
    return root;
}

void BM_Search(benchmark::State& state)
{
    Project project;
    CSearchEngine engine(&project.m, &project.vc, nullptr);
    engine.SetScope(project.panel, 0, nullptr);
    engine.SetFindCriteria(
        Tree({{kPropButtonName, VARIANT::Bstr("Volume")}, {kPropStateFillColor, VARIANT::Bstr("Red")}}));
    std::vector<CTargID> found;
    for (auto _ : state) engine.FindAll(&found);
    // Expects 50,000 / 10 = 5,000 hits. A search that finds a different number stops here, before
    // its time is compared with anything.
    if (found.size() != project.buttons.size() / 10) {
        state.SkipWithError("Find All found the wrong buttons");
        return;
    }

    CBenchRounds finds;
    const std::size_t findAll = finds.AddSide("Find All", [&] {
        const auto t0 = CBenchThreadClock::now();
        engine.FindAll(&found);
        return Millis(t0);
    });
    std::size_t matches = 0;
    const std::size_t loop = finds.AddSide("GetProperty loop", [&] {
        const auto t0 = CBenchThreadClock::now();
        // Reset for each round, as matches lives outside the lambda and would otherwise add up
        // over the rounds.
        matches = 0;
        for (const auto& [page, button] : project.buttons) {
            VARIANT name, fill;
            project.m.GetProperty(kPropButtonName, &name, project.panel, page, button, 0, -1, 0);
            project.m.GetProperty(kPropStateFillColor, &fill, project.panel, page, button, 1, -1, 0);
            if (name.vt() == VT_BSTR && name.bstrVal() == "Volume" && fill.vt() == VT_BSTR && fill.bstrVal() == "Red")
                ++matches;
        }
        benchmark::DoNotOptimize(matches);
        return Millis(t0);
    });
    // The heading printed in main says 5 rounds as fixed text, so this and the other two Run calls
    // must change with it.
    finds.Run(5);
    g_find[0] = finds.Of(findAll);
    g_find[1] = finds.Of(loop);
    g_find[2] = finds.Ratio(findAll, loop);

    // Replace All of every button's fill, and its undo, against the same
    // set-values as one composite.
    int flip = 0;
    const char* colours[2] = {"Red", "Green"};
    const auto next = [&] { return colours[flip % 2]; };
    const auto other = [&] { return colours[(flip + 1) % 2]; };
    CBenchRounds replaces;
    const std::size_t replaceAll = replaces.AddSide("Replace All", [&] {
        engine.ResetSearch();
        engine.SetReplaceCriteria(Tree({{kPropStateFillColor, VARIANT::Bstr(next())}}),
                                  Tree({{kPropStateFillColor, VARIANT::Bstr(other())}}));
        std::int32_t count = 0;
        const auto t0 = CBenchThreadClock::now();
        engine.ReplaceAll(&count);
        const double ms = Millis(t0);
        // Runs after the time is taken. Without it the fills would stay green, and the next
        // round's search for red would find nothing to replace.
        project.Undo();
        return ms;
    });
    const std::size_t composite = replaces.AddSide("hand-built composite", [&] {
        std::unique_ptr<CQ8Command> root;
        for (const auto& [page, button] : project.buttons) {
            auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor),
                                                  VARIANT::Bstr(other()), project.panel, page, button, 1, 0, 0, 0, 0,
                                                  0, 0, 0, 0);
            // The first button's command becomes the root and does its own set as well; the other
            // 49,999 are its subcommands.
            if (!root) root = std::move(c);
            else root->AddSubCommand(std::move(c));
        }
        root->SetNameIfEmpty(CSearchEngine::kReplaceCommandName);
        const auto t0 = CBenchThreadClock::now();
        project.vc.ProcessCommand(root.get(), CViewController::kModeNormal);
        // root lives until the lambda returns, so destroying the composite falls outside the
        // measured time.
        const double ms = Millis(t0);
        project.Undo();
        return ms;
    });
    replaces.Run(5);
    g_replace[0] = replaces.Of(replaceAll);
    g_replace[1] = replaces.Of(composite);
    g_replace[2] = replaces.Ratio(replaceAll, composite);
    // The undo figures come from their own interleaved rounds: each side
    // replaces and measures only its undo.
    CBenchRounds undoRounds;
    const std::size_t undoAll = undoRounds.AddSide("undo of Replace All", [&] {
        engine.ResetSearch();
        engine.SetReplaceCriteria(Tree({{kPropStateFillColor, VARIANT::Bstr(next())}}),
                                  Tree({{kPropStateFillColor, VARIANT::Bstr(other())}}));
        std::int32_t count = 0;
        engine.ReplaceAll(&count);
        // The clock starts only now, so the replace that gives Undo its work is left out.
        const auto t0 = CBenchThreadClock::now();
        project.Undo();
        return Millis(t0);
    });
    const std::size_t undoComposite = undoRounds.AddSide("undo of the composite", [&] {
        std::unique_ptr<CQ8Command> root;
        for (const auto& [page, button] : project.buttons) {
            auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor),
                                                  VARIANT::Bstr(other()), project.panel, page, button, 1, 0, 0, 0, 0,
                                                  0, 0, 0, 0);
            if (!root) root = std::move(c);
            else root->AddSubCommand(std::move(c));
        }
        project.vc.ProcessCommand(root.get(), CViewController::kModeNormal);
        const auto t0 = CBenchThreadClock::now();
        project.Undo();
        return Millis(t0);
    });
    undoRounds.Run(5);
    g_undo[0] = undoRounds.Of(undoAll);
    g_undo[1] = undoRounds.Of(undoComposite);
    g_undo[2] = undoRounds.Ratio(undoAll, undoComposite);
}

}  // namespace

// One iteration, because BM_Search builds its 50,000 buttons and runs all rounds on every call;
// letting the library search for an iteration count could repeat that.
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Project is local to BM_Search, so no document is left when the dictionary goes.
    TerminatePropertyDictionary();
    const auto print = [](const char* title, const CBenchRounds::Spread* s, const char* a, const char* b,
                          double goal) {
        std::printf("\n%s; median ms of 5 interleaved rounds (low..high)\n", title);
        std::printf("  %-28s %10.2f ms (%.2f..%.2f)\n", a, s[0].median, s[0].low, s[0].high);
        std::printf("  %-28s %10.2f ms (%.2f..%.2f)\n", b, s[1].median, s[1].low, s[1].high);
        // The goal is tested on the unrounded median: with a goal of 1.5, a median of 1.504 prints
        // as 1.50 and still reads MISSED. A missed goal does not change the exit status.
        std::printf("  ratio %.2f (%.2f..%.2f), goal <= %.1f: %s\n", s[2].median, s[2].low, s[2].high, goal,
                    s[2].median <= goal ? "met" : "MISSED");
    };
    print("Find All over 50,000 buttons, text and colour criteria", g_find, "Find All", "GetProperty loop", 3.0);
    print("Replace All of 50,000 fills", g_replace, "Replace All", "hand-built composite", 1.5);
    print("Undo of the replace", g_undo, "undo of Replace All", "undo of the composite", 1.5);
    return 0;
}
