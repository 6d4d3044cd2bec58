// Deleting a sub-page set shown by 500 sub-page view buttons on 100 pages
// not in memory: the delete reads the pages and sets every button's set to
// 0, folded into one undo step. Against it, in the same run and interleaved,
// the 100 pages read alone (goal: the delete at most 1.5 times the reads).
// Both sides read the same members from an in-memory storage through the
// XML transport.
#include "model/button/CQ7Button.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PanelSubPageSets.h"
#include "storage/CTransportController.h"

#include "BenchDocManager.h"
#include "BenchPageStorage.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The product, 100 × 5 = 500, is the record count DeleteSide expects before the delete; the side
// names in main spell out both figures as text, so change them together.
constexpr int kPages = 100, kViewsPerPage = 5;
constexpr std::int16_t kSubPageViewType = 11;

// Returns the new entry's page id, or 0 if the panel refuses it. The file name is the page name
// plus ".xml", so "S7" gives "S7.xml", the key under which StorePage puts the page's text.
std::int32_t AddEntry(CQ7Panel& panel, const std::string& name)
{
    auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
    entry->SetName(VARIANT::Bstr(name));
    entry->SetFile(VARIANT::Bstr(name + ".xml"));
    CPageFileList* raw = entry.get();
    return panel.AddPageFileEntry(&entry, 0) == S_OK ? raw->EntryPageID() : 0;
}

// Creating and deleting go through the same name, "Strip", so the delete finds the set the Scene
// constructor made. The caller owns the command and must keep it alive through Execute.
std::unique_ptr<CQ8Command> SetCommand(std::int32_t action, std::int32_t panelId)
{
    auto c = std::make_unique<CQ8Command>(action, CT_SubPageSet, VARIANT::I4(kPropSubPageSetName),
                                          VARIANT::Bstr("Strip"), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    c->SetUndoable(VARIANT_TRUE);
    return c;
}

// A panel with the set "Strip", a loaded page "Main" and 100 pages, each
// with 5 sub-page view buttons showing the set, stored and taken out of
// memory; their records stay with the panel.
struct Scene {
    // Declared before the manager and the storage, which both refer to it: members are destroyed
    // in reverse order, so the transport goes last.
    CTransportController transport;
    CBenchDocManager dm;
    CBenchPageStorage storage{transport};
    CQ7Panel* panel = nullptr;
    std::int32_t panelId = 0;
    std::int32_t setId = 0;
    std::vector<std::int32_t> unread;

    Scene()
    {
        dm.manager->SetTransport(&transport);
        // With undo on, the timed delete includes the cost of recording its undo step.
        dm.manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        dm.manager->GetPreferences().SetUndoStackSize(VARIANT::I4(10));
        panel = dm.CreatePanel(&panelId);
        const std::int32_t main = AddEntry(*panel, "Main");
        auto page = std::make_unique<CQ7Page>(panel);
        page->SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
        panel->AddPage(&page, main);
        // The set has to exist before the first StorePage call, because each button is given setId
        // and that value goes into the stored text.
        dm.manager->Execute(SetCommand(CA_Create, panelId).get());
        CQ7SubPageSet* set = nullptr;
        if (panel->SubPageSets().FindSubPageSetByName("Strip", &set) == S_OK && set) setId = set->ID();
        for (int p = 1; p <= kPages; ++p) StorePage("S" + std::to_string(p));
    }
    // The panel is removed in the destructor body, while manager, storage and transport still
    // exist.
    ~Scene()
    {
        std::int32_t status = 0;
        dm.manager->RemovePanel(panel, &status);
    }

    // Builds a page in memory, writes it out as XML text and then removes it, leaving its entry in
    // the panel so that the id can be loaded later.
    void StorePage(const std::string& name)
    {
        const std::int32_t id = AddEntry(*panel, name);
        auto made = std::make_unique<CQ7Page>(panel);
        made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        CQ7Page* page = made.get();
        panel->AddPage(&made, id);
        for (std::int32_t b = 1; b <= kViewsPerPage; ++b) {
            auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
            // AddButton is handed the address of the owning pointer, so the raw pointer is taken
            // first for the property calls that follow.
            CQ7Button* raw = button.get();
            page->AddButton(&button, b, CQ7Page::kAddLoad);
            raw->SetProperty(kPropButtonType, VARIANT::I2(kSubPageViewType));
            raw->SetProperty(kPropButtonSubPageSet, VARIANT::I4(setId));
        }
        CQ7DataModelItem root(kPropPanelPanel);
        page->WritePageData(&root, 0, 1, 1, 0, -1, 0);
        VARIANT text;
        transport.FormatText(kTransportFormatXmlText, &text, &root, 0);
        // The text must be stored before RemovePage, since the page pointer is not to be used
        // after that.
        storage.members[name + ".xml"] = text.bstrVal();
        std::int32_t removed = 0;
        panel->RemovePage(page, &removed);
        unread.push_back(id);
    }

    std::size_t Records() const
    {
        std::vector<CQ7SubPageViewButtonMap> records;
        panel->ButtonServiceObject()->ButtonMaps().GetSubPageViewButtonMaps(&records);
        return records.size();
    }

    // Times only the loads, one per stored page; "Main" is not in the list.
    double LoadAll()
    {
        const auto start = CBenchThreadClock::now();
        for (const std::int32_t id : unread) panel->LoadHolder(id);
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    }

    double Delete()
    {
        // Built before the clock starts, so that only Execute is timed.
        auto remove = SetCommand(CA_Destroy, panelId);
        const auto start = CBenchThreadClock::now();
        dm.manager->Execute(remove.get());
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    }
};

// A delete uses up its set, so each sample builds a new Scene. Building it, counting the records
// and tearing it down all fall outside the returned time.
double DeleteSide()
{
    Scene scene;
    const std::size_t before = scene.Records();
    const double ms = scene.Delete();
    // The work was done: the set and every record are gone.
    CQ7SubPageSet* set = nullptr;
    if (before != static_cast<std::size_t>(kPages * kViewsPerPage) || scene.Records() != 0 ||
        scene.panel->SubPageSets().FindSubPageSetByName("Strip", &set) == S_OK)
        std::printf("  (delete incomplete: %zu records before, %zu after)\n", before, scene.Records());
    return ms;
}

void BM_DeleteSubPageSetShownOnUnreadPages(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        // Scene and command are made while the timer is paused, and the scene is also destroyed
        // while paused. The last ResumeTiming leaves the timer running for the next pass, which
        // begins by pausing it.
        auto remove = SetCommand(CA_Destroy, scene->panelId);
        state.ResumeTiming();
        scene->dm.manager->Execute(remove.get());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// while every pass also pays for building 100 pages.
BENCHMARK(BM_DeleteSubPageSetShownOnUnreadPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t remove = rounds.AddSide("delete set (500 buttons, 100 pages)", DeleteSide);
    // The temporary Scene lives until LoadAll has returned its time, so its teardown is not
    // counted.
    const std::size_t loads = rounds.AddSide("read 100 pages alone", [] { return Scene().LoadAll(); });
    rounds.Run(7);
    std::printf("Sub-page set delete upkeep:\n");
    rounds.PrintSide(remove, "ms");
    rounds.PrintSide(loads, "ms");
    // If the reads take 20 ms, for example, the delete may take up to 30 ms.
    rounds.PrintRatioAtMost(remove, loads, 1.5);
    return 0;
}
