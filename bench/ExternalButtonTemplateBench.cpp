// A property set on a template external button that reaches the copies of
// 500 page maps (one undoable command through Execute; every copy that
// follows the template takes the value through its generated set: a
// command made, the value set, the command queued for the views), against
// the same setter run on 500 buttons directly (goal: the template set at
// most 1.5 times it). For comparison also the bare property setter on the
// 500 buttons, without the commands the views are told of. Each side runs
// 10 times a sample, its commands deleted within the time; same run,
// interleaved rounds.
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

#include "BenchDocManager.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPageMaps = 500;
constexpr int kRepeats = 10;
constexpr std::int32_t kKey = 1;
constexpr std::int32_t kTemplateHolder = 1002;
constexpr std::int16_t kExternalType = 12;

// A panel whose template holds keys 1 to 4, copied for 500 pages.
struct Scene {
    CBenchDocManager dm;
    CQ7Panel* panel = nullptr;
    std::int32_t panelId = 0;
    std::vector<CQ7Button*> copies;
    int values = 0;

    Scene()
    {
        dm.manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        dm.manager->GetPreferences().SetUndoStackSize(VARIANT::I4(10));
        panel = dm.CreatePanel(&panelId);
        auto map = std::make_unique<CQ7ExternalButtonMap>(panel->ButtonServices(), 0, "Keys");
        for (std::int32_t id = 1; id <= 4; ++id) {
            auto b = std::make_unique<CQ7Button>(panel->ButtonServices());
            b->ChangeType(VARIANT::I2(kExternalType));
            b->CQ7DMBase::SetID(id);
            b->SetProperty(kPropButtonName, VARIANT::Bstr("Key " + std::to_string(id)));
            map->AddButton(b.release());
        }
        panel->AddExternalButtonMap(std::move(map));
        for (int p = 1; p <= kPageMaps; ++p) {
            panel->CopyExternalButtonTemplate(p, "P" + std::to_string(p));
            CQ7Button* copy = nullptr;
            if (panel->GetExternalButton(p, kKey, &copy) == S_OK && copy) copies.push_back(copy);
        }
    }
    ~Scene()
    {
        std::int32_t status = 0;
        dm.manager->RemovePanel(panel, &status);
    }

    VARIANT NextValue() { return VARIANT::Bstr("Key one " + std::to_string(++values)); }

    static double Since(CBenchThreadClock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    }

    double TemplateSet()
    {
        double ms = 0.0;
        for (int r = 0; r < kRepeats; ++r) {
            auto set = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonName),
                                                    NextValue(), panelId, kTemplateHolder, kKey, 0, 0, 0, 0, 0, 0,
                                                    0, 0, 0);
            set->SetUndoable(VARIANT_TRUE);
            const std::string value = set->DataItem()->Value().bstrVal();
            const auto start = CBenchThreadClock::now();
            dm.manager->Execute(set.get());
            set.reset();
            ms += Since(start);
            // The work was done: every copy took the value.
            std::string name;
            copies.back()->GetNameText(&name);
            if (name != value) std::printf("  (the copies kept their names)\n");
        }
        return ms;
    }

    double GeneratedSet()
    {
        double ms = 0.0;
        for (int r = 0; r < kRepeats; ++r) {
            const VARIANT value = NextValue();
            const auto start = CBenchThreadClock::now();
            for (CQ7Button* b : copies) b->SetGeneratedButtonCommand(kPropButtonName, value, nullptr);
            dm.manager->ClearQueuedCommands();
            ms += Since(start);
        }
        return ms;
    }

    double PropertySetter()
    {
        double ms = 0.0;
        for (int r = 0; r < kRepeats; ++r) {
            const VARIANT value = NextValue();
            const auto start = CBenchThreadClock::now();
            for (CQ7Button* b : copies) b->SetProperty(kPropButtonName, value);
            ms += Since(start);
        }
        return ms;
    }
};

void BM_TemplateSetReachingPageMaps(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) scene.TemplateSet();
}
BENCHMARK(BM_TemplateSetReachingPageMaps)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    Scene scene;
    CBenchRounds rounds;
    const std::size_t templateSet =
        rounds.AddSide("template set (500 page maps) x10", [&] { return scene.TemplateSet(); });
    const std::size_t generated =
        rounds.AddSide("generated set on 500 buttons x10", [&] { return scene.GeneratedSet(); });
    const std::size_t setter = rounds.AddSide("property setter on 500 buttons x10", [&] { return scene.PropertySetter(); });
    rounds.Run(15);
    std::printf("External-button template set:\n");
    rounds.PrintSide(templateSet, "ms");
    rounds.PrintSide(generated, "ms");
    rounds.PrintSide(setter, "ms");
    rounds.PrintRatioAtMost(templateSet, generated, 1.5);
    rounds.PrintRatio(templateSet, setter);
    return 0;
}
