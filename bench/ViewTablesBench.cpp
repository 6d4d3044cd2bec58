// The dispatch of the view controller's requests and of the page view
// controller's updates, on an open page of 500 buttons, in nanoseconds per
// call:
//   - light requests: pointer and property notifications passed on to the
//     observers, state-selection notices and a code without a row;
//   - selection requests: selections changed, added, removed and cleared;
//   - set values applied to the open view: button positions, a state's fill
//     colour, the page's name, the panel's folder and a colour of a palette
//     that is not the active one; and the same without a view (the
//     dispatch and the panel-wide updates alone).
//
// Before and after a change of the dispatch: with --peer=PATH (the same
// benchmark built from the other tree) both builds measure in interleaved
// rounds (BenchRounds.h), each side in a child process of its own that
// gives the fastest of its batches; the medians over the rounds and the
// ratio of this build to the peer are printed per figure with the goal of
// at most 1.05. Without a peer the figures of this build are printed alone.
#include "BenchPageViews.h"
#include "BenchRounds.h"
#include "model/core/PropertyDictionary.h"
#include "ui/viewctl/ViewHints.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFigures = 4;
const char* const kFigureNames[kFigures] = {"light requests", "selection requests", "set values applied",
                                            "set values, no view"};
constexpr int kCallsPerBatch[kFigures] = {2000, 200, 1000, 2000};
// Each child keeps the fastest of its batches: on a shared machine a batch
// is slowed by the others' work, never sped up.
constexpr int kWarmBatches = 3, kBatches = 15;
constexpr std::int32_t kUnknownRequest = 300;

// The scene with its view open and the calls of each figure.
class CDispatchScene {
public:
    CDispatchScene()
    {
        m_view = m_scene.Open();
        if (!m_view) return;
        m_page = CTargID(m_scene.panel, m_scene.pageId, 0);
        for (std::size_t i = 0; i < m_scene.ids.size(); ++i) {
            m_buttons.push_back(CTargID(m_scene.panel, m_scene.pageId, m_scene.ids[i]));
            const std::int32_t id = m_scene.ids[i];
            const std::int16_t left = static_cast<std::int16_t>((i % CBenchPageScene::kColumns) * 25 + 4);
            const std::int16_t top = static_cast<std::int16_t>((i / CBenchPageScene::kColumns) * 24 + 4);
            m_setValues.push_back(Command(CT_Button, id, 0, 778, VARIANT::I2(static_cast<std::int16_t>(left + 1))));
            m_setValues.push_back(Command(CT_Button, id, 0, 778, VARIANT::I2(left)));
            m_setValues.push_back(Command(CT_Button, id, 0, 779, VARIANT::I2(static_cast<std::int16_t>(top + 1))));
            m_setValues.push_back(Command(CT_Button, id, 0, 779, VARIANT::I2(top)));
            m_setValues.push_back(Command(CT_State, id, 1, 0x40a, VARIANT::Bstr(i % 2 ? "Red" : "Blue")));
            if (i % 25 == 0) {
                m_setValues.push_back(Command(CT_Page, 0, 0, 517, VARIANT::Bstr("Main")));
                auto folder = Command(CT_Panel, 0, 0, 288, VARIANT::Bstr("/tmp/"));
                folder->SetPageID(0);
                m_setValues.push_back(std::move(folder));
                auto colour = Command(CT_PaletteEntry, 0, 0, 0x703, VARIANT::I4(0x00FF00));
                colour->SetPageID(0);
                colour->SetPaletteCode(0x7F01);  // palette 127, not the active one
                m_setValues.push_back(std::move(colour));
            }
        }
    }
    bool Ready() const { return m_view != nullptr; }

    // One call of the figure; the n-th of its cycle.
    void Call(int figure, std::size_t n)
    {
        switch (figure) {
        case 0: LightRequest(n); break;
        case 1: SelectionRequest(n); break;
        case 2: ApplySetValue(n, m_scene.pvc.GetDesignView(m_scene.panel, m_scene.pageId)); break;
        default: ApplySetValue(n, nullptr); break;
        }
    }
    // Work the view queued while the calls ran (outside the measured time).
    void Settle() { m_view->ProcessInvalidQueue(); }

private:
    std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t button, std::int32_t state,
                                        std::int32_t property, VARIANT value) const
    {
        return std::make_unique<CQ8Command>(CA_SetValue, type, VARIANT::I4(property), value, m_scene.panel,
                                            m_scene.pageId, button, state, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    const CTargID& Button(std::size_t n) const { return m_buttons[n % m_buttons.size()]; }

    void LightRequest(std::size_t n)
    {
        CViewController& vc = m_scene.vc;
        switch (n % 8) {
        case 0: vc.ProcessRequest(VC_HINT_MOUSE_POSITION, {m_page}, static_cast<std::int32_t>(n & 0xFF), 0); break;
        case 1: vc.ProcessRequest(VC_HINT_MOUSE_OVER_BUTTON, {Button(n)}, 0, 0); break;
        case 2: vc.ProcessRequest(VC_HINT_MOUSE_OVER_PAGE, {m_page}, 0, 0); break;
        case 3: vc.ProcessRequest(VC_HINT_SELECT_PROPERTY, {Button(n)}, 0, 0); break;
        case 4: vc.ProcessRequest(VC_HINT_SET_INDICATED, {Button(n)}, 0, 0); break;
        case 5: vc.ProcessRequest(kUnknownRequest, {m_page}, 0, 0); break;
        case 6: vc.ProcessRequest(VC_HINT_ACTIVATE_STATE_SELECTIONS, {}, 0, 0); break;
        default: vc.ProcessRequest(VC_HINT_EDIT_PROPERTY, {}, 65, 1); break;
        }
    }
    void SelectionRequest(std::size_t n)
    {
        CViewController& vc = m_scene.vc;
        switch (n % 4) {
        case 0: vc.ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {Button(n)}, 0, 0); break;
        case 1: vc.ProcessRequest(VC_HINT_ADD_SELECTIONS, {Button(n + 7)}, 0, 0); break;
        case 2: vc.ProcessRequest(VC_HINT_REMOVE_SELECTIONS, {Button(n + 6)}, 0, 0); break;
        default: vc.ProcessRequest(VC_HINT_CLEAR_PAGE_SELECTION, {m_page}, 0, 0); break;
        }
    }
    // Without a view only the dispatch and the panel-wide updates run.
    void ApplySetValue(std::size_t n, IDesignView* view)
    {
        bool changed = false;
        RECT rect{};
        m_scene.pvc.ApplyCommandToView(view, VC_HINT_SETVALUE, m_setValues[n % m_setValues.size()].get(), &changed,
                                       &rect, false, false, nullptr);
    }

    CBenchPageScene m_scene;
    CFGView* m_view = nullptr;
    CTargID m_page;
    std::vector<CTargID> m_buttons;
    std::vector<std::unique_ptr<CQ8Command>> m_setValues;
};

// Nanoseconds per call of one batch.
double MeasureBatch(CDispatchScene& scene, int figure, std::size_t* next)
{
    const int calls = kCallsPerBatch[figure];
    const auto t0 = CBenchThreadClock::now();
    for (int i = 0; i < calls; ++i) scene.Call(figure, (*next)++);
    const double ns = std::chrono::duration<double, std::nano>(CBenchThreadClock::now() - t0).count();
    scene.Settle();
    return ns / calls;
}

// The fastest batch after the warm ones, per call, for every figure (or for
// the one asked for, the others 0).
bool MeasureFigures(int only, std::array<double, kFigures>* figures)
{
    CDispatchScene scene;
    if (!scene.Ready()) return false;
    for (int figure = 0; figure < kFigures; ++figure) {
        if (only >= 0 && figure != only) continue;
        std::size_t next = 0;
        for (int i = 0; i < kWarmBatches; ++i) MeasureBatch(scene, figure, &next);
        double fastest = MeasureBatch(scene, figure, &next);
        for (int i = 1; i < kBatches; ++i) fastest = std::min(fastest, MeasureBatch(scene, figure, &next));
        (*figures)[figure] = fastest;
    }
    return true;
}

// Runs the benchmark binary with --measure and reads its figures; false when
// it could not be run or printed none.
bool MeasureInChild(const std::string& binary, std::array<double, kFigures>* figures)
{
    int out[2];
    if (::pipe(out) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        char measure[] = "--measure";
        char* argv[] = {const_cast<char*>(binary.c_str()), measure, nullptr};
        ::execv(binary.c_str(), argv);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return std::sscanf(text.c_str(), "%lf %lf %lf %lf", &(*figures)[0], &(*figures)[1], &(*figures)[2],
                       &(*figures)[3]) == kFigures;
}

void BM_Dispatch(benchmark::State& state)
{
    const int figure = static_cast<int>(state.range(0));
    CDispatchScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no view opened");
        return;
    }
    state.SetLabel(kFigureNames[figure]);
    std::size_t next = 0;
    for (auto _ : state) {
        scene.Call(figure, next++);
        if (next % 256 == 0) {
            state.PauseTiming();
            scene.Settle();
            state.ResumeTiming();
        }
    }
}

// Both builds, interleaved; a side's run records all its figures and gives
// the first to the rounds.
void CompareWithPeer(const std::string& self, const std::string& peer)
{
    std::array<std::vector<double>, kFigures> samples[2];
    bool failed = false;
    const auto side = [&](int which, const std::string& binary) {
        return [&, which, binary] {
            std::array<double, kFigures> figures{};
            if (!MeasureInChild(binary, &figures)) failed = true;
            for (int f = 0; f < kFigures; ++f) samples[which][f].push_back(figures[f]);
            return figures[0];
        };
    };
    CBenchRounds rounds;
    rounds.AddSide("this build", side(0, self));
    rounds.AddSide("peer build", side(1, peer));
    constexpr int kRounds = 21;
    rounds.Run(kRounds);
    if (failed) {
        std::printf("\nA build could not be measured (%s or %s).\n", self.c_str(), peer.c_str());
        return;
    }
    std::printf("\nThis build against the peer %s; ns per call, median of %d interleaved rounds (low..high)\n",
                peer.c_str(), kRounds);
    for (int f = 0; f < kFigures; ++f) {
        // The first sample of each side is the pass that is not kept.
        std::vector<double> mine(samples[0][f].begin() + 1, samples[0][f].end());
        std::vector<double> theirs(samples[1][f].begin() + 1, samples[1][f].end());
        std::vector<double> ratios;
        for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) ratios.push_back(mine[i] / theirs[i]);
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        const double ratio = median(ratios);
        std::printf("  %-20s this %9.1f ns  peer %9.1f ns  ratio %.3f (%.3f..%.3f), goal <= 1.05: %s\n",
                    kFigureNames[f], median(mine), median(theirs), ratio,
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    ratio <= 1.05 ? "met" : "MISSED");
    }
}

}  // namespace

BENCHMARK(BM_Dispatch)->DenseRange(0, kFigures - 1);

int main(int argc, char** argv)
{
    // --measure: print this build's figures for a comparing parent
    // (--measure=N: figure N alone, as for a profiler).
    // --peer=PATH: compare with the other build after the benchmarks.
    bool measure = false;
    int only = -1;
    std::string peer;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--measure") == 0) measure = true;
        else if (std::strncmp(argv[i], "--measure=", 10) == 0) measure = true, only = std::atoi(argv[i] + 10);
        else if (std::strncmp(argv[i], "--peer=", 7) == 0) peer = argv[i] + 7;
        else rest.push_back(argv[i]);
    }
    InitializePropertyDictionary();
    if (measure) {
        std::array<double, kFigures> figures{};
        const bool ok = MeasureFigures(only, &figures);
        TerminatePropertyDictionary();
        if (!ok) return 1;
        for (const double figure : figures) std::printf("%.3f ", figure);
        std::printf("\n");
        return 0;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    if (peer.empty()) {
        std::printf("\nNo peer given (--peer=PATH to the same benchmark of the other tree): no comparison.\n");
        return 0;
    }
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';
    CompareWithPeer(self, peer);
    return 0;
}
