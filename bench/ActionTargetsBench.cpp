// The upkeep that must read pages not in memory, against the reads alone:
//   rename a page named by 1,000 page flips on 200 unread pages (goal: at
//   most 1.5 times the 200 reads alone);
//   delete a drop group named by 500 draggable buttons on 100 unread pages
//   (goal: at most 1.5 times the 100 reads alone).
// Both sides of each ratio read the same members from an in-memory storage
// through the XML transport and run in one process, interleaved in rounds.
#include "model/button/CQ7Button.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IProjectStorage.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "storage/CTransportController.h"

#include "BenchDocManager.h"
#include "BenchPageStorage.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// These give 200 x 5 = 1,000 flips and 100 x 5 = 500 draggable buttons. The side labels in main
// repeat the totals as text, so change both together.
constexpr int kFlipPages = 200, kFlipsPerPage = 5, kDropPages = 100, kDraggablesPerPage = 5;

// Adds a page file entry whose file is the name plus ".xml", and returns its page id, or 0 when
// the panel does not accept it. StorePage files the page's text under the same member name.
std::int32_t AddEntry(CQ7Panel& panel, const std::string& name)
{
    auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
    entry->SetName(VARIANT::Bstr(name));
    entry->SetFile(VARIANT::Bstr(name + ".xml"));
    // The plain pointer is taken first because the add is handed the owning pointer and may empty
    // it; the id is read from the entry after the add.
    CPageFileList* raw = entry.get();
    return panel.AddPageFileEntry(&entry, 0) == S_OK ? raw->EntryPageID() : 0;
}

// One panel with a loaded page "Target" and any number of pages that exist only as stored members.
// Each measurement builds a scene of its own, because reading the pages or running the command
// changes it. The transport is declared before the storage, which is constructed from it.
struct Scene {
    CTransportController transport;
    CBenchDocManager dm;
    CBenchPageStorage storage{transport};
    CQ7Panel* panel = nullptr;
    std::int32_t panelId = 0;
    std::int32_t target = 0;
    std::vector<std::int32_t> unread;

    Scene()
    {
        dm.manager->SetTransport(&transport);
        dm.manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        // Undo is on because the measured commands are marked undoable; its depth is kept to 10.
        dm.manager->GetPreferences().SetUndoStackSize(VARIANT::I4(10));
        panel = dm.CreatePanel(&panelId);
        // The entry comes first, since its id is the one the page is added under. This page is not
        // put through StorePage and so stays in memory.
        target = AddEntry(*panel, "Target");
        auto page = std::make_unique<CQ7Page>(panel);
        page->SetName(VARIANT::Bstr("Target"), VARIANT_FALSE);
        panel->AddPage(&page, target);
    }
    ~Scene()
    {
        // The destructor's body runs before the members are destroyed, so the document manager is
        // still there to remove the panel.
        std::int32_t status = 0;
        dm.manager->RemovePanel(panel, &status);
    }

    // A page built in memory, written as a member and taken out of memory;
    // what it filed in the panel stays.
    void StorePage(const std::string& name, const std::function<void(CQ7Page&)>& fill)
    {
        const std::int32_t id = AddEntry(*panel, name);
        auto made = std::make_unique<CQ7Page>(panel);
        made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        CQ7Page* page = made.get();
        panel->AddPage(&made, id);
        // The page is filled only after it has joined the panel, so that buttons and action
        // targets are added to a page the panel already has under its id.
        fill(*page);
        CQ7DataModelItem root(kPropPanelPanel);
        page->WritePageData(&root, 0, 1, 1, 0, -1, 0);
        VARIANT text;
        transport.FormatText(kTransportFormatXmlText, &text, &root, 0);
        // The key must equal the file name that AddEntry gave the entry: page "P7" is stored as
        // "P7.xml".
        storage.members[name + ".xml"] = text.bstrVal();
        std::int32_t removed = 0;
        panel->RemovePage(page, &removed);
        // From here on the page is known by its id only; the pointer is not used after the
        // removal.
        unread.push_back(id);
    }

    // The page is handed the button; the returned pointer is for setting it up and does not own
    // it.
    CQ7Button* AddButton(CQ7Page& page, std::int32_t id)
    {
        auto b = std::make_unique<CQ7Button>(panel->ButtonServices());
        CQ7Button* raw = b.get();
        page.AddButton(&b, id, CQ7Page::kAddLoad);
        return raw;
    }

    // Reads every stored page by its id and returns the milliseconds taken. This is the baseline
    // that the upkeep is compared with.
    double LoadAll()
    {
        const auto start = CBenchThreadClock::now();
        for (const std::int32_t id : unread) panel->LoadHolder(id);
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    }

    // Times the command alone, in milliseconds. The result of Execute is not looked at, so the
    // sides check afterwards that the work was done.
    double Run(CQ8Command& command)
    {
        const auto start = CBenchThreadClock::now();
        dm.manager->Execute(&command);
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    }
};

std::unique_ptr<Scene> FlipScene()
{
    auto scene = std::make_unique<Scene>();
    for (int p = 1; p <= kFlipPages; ++p)
        scene->StorePage("P" + std::to_string(p), [&](CQ7Page& page) {
            for (std::int32_t b = 1; b <= kFlipsPerPage; ++b) {
                // The action list asked for here and the registration below use the same number,
                // 2; keep them equal.
                Q8DataModel::CQ8ActionContainer* c = scene->AddButton(page, b)->GetActionContainer();
                Q8DataModel::CQ8ActionList* list = nullptr;
                c->GetActionList(2, &list);
                std::unique_ptr<Q8DataModel::CQ8Action> a;
                Q8DataModel::CreateActionOfType(5, &a);
                a->SetProperty(kPropActionPageFlip, VARIANT::Bstr("Target"));
                a->SetProperty(kPropActionAction, VARIANT::I2(1));
                // Kept because the list takes ownership in the next call, while the registration
                // after it still needs the action.
                Q8DataModel::CQ8Action* raw = a.get();
                std::int32_t item = -1;
                list->AddAction(std::move(a), &item, false);
                c->RegisterActionTarget(raw, 2);
            }
        });
    return scene;
}

std::unique_ptr<Scene> DropScene()
{
    auto scene = std::make_unique<Scene>();
    // The group is created before the pages are built, so it exists by the time their buttons name
    // it.
    CQ8Command create(CA_Create, CT_DropGroup, VARIANT::I4(kPropDropGroupName), VARIANT::Bstr("Pads"),
                      scene->panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    create.SetUndoable(VARIANT_TRUE);
    scene->dm.manager->Execute(&create);
    for (int p = 1; p <= kDropPages; ++p)
        scene->StorePage("D" + std::to_string(p), [&](CQ7Page& page) {
            for (std::int32_t b = 1; b <= kDraggablesPerPage; ++b) {
                CQ7Button* button = scene->AddButton(page, b);
                button->SetProperty(kPropButtonDragDropType, VARIANT::I2(1));
                button->SetProperty(kPropButtonDropGroup, VARIANT::Bstr("Pads"));
            }
        });
    return scene;
}

double RenameSide()
{
    // The scene is built before Run starts its clock, and it is destroyed after the time has been
    // taken, so neither is counted.
    auto scene = FlipScene();
    CQ8Command rename(CA_SetValue, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Goal"), scene->panelId,
                      scene->target, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    rename.SetUndoable(VARIANT_TRUE);
    const double ms = scene->Run(rename);
    // The work was done: every flip names the new name.
    const auto renamed = scene->panel->EventMaps().Keys(
        CQ8EventMap::kPageFlip, [](const CQ8EventMap& e) { return e.Target() == "Goal"; });
    // All 200 x 5 = 1,000 flips must name "Goal". A smaller count is printed beside the results,
    // and the time is returned all the same.
    if (renamed.size() != static_cast<std::size_t>(kFlipPages * kFlipsPerPage))
        std::printf("  (only %zu flips renamed)\n", renamed.size());
    return ms;
}

double DeleteGroupSide()
{
    auto scene = DropScene();
    CQ8Command remove(CA_Destroy, CT_DropGroup, VARIANT::I4(kPropDropGroupName), VARIANT::Bstr("Pads"),
                      scene->panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    remove.SetUndoable(VARIANT_TRUE);
    const double ms = scene->Run(remove);
    std::vector<CQ8ButtonDropGroupMap> left;
    // After the delete no button should still be mapped to a group; any that are left are reported
    // by number.
    if (scene->panel->ButtonServiceObject()->ButtonMaps().GetDropGroupMaps(&left) == S_OK && !left.empty())
        std::printf("  (%zu buttons kept the group)\n", left.size());
    return ms;
}

// The same rename under the benchmark library. The timer is paused while the scene is built and
// while it is torn down, so only Execute is timed.
void BM_RenamePageNamedOnUnreadPages(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = FlipScene();
        CQ8Command rename(CA_SetValue, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Goal"), scene->panelId,
                          scene->target, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        rename.SetUndoable(VARIANT_TRUE);
        state.ResumeTiming();
        scene->dm.manager->Execute(&rename);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
// The fixed count keeps the library from choosing its own number of iterations; each one builds
// 200 pages anew outside the timed part.
BENCHMARK(BM_RenamePageNamedOnUnreadPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // The property dictionary is set up before any scene is made, as the scenes work with property
    // ids throughout.
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds flips;
    const std::size_t rename = flips.AddSide("rename (1000 flips, 200 pages)", RenameSide);
    // The temporary scene lives until the end of the full expression, after LoadAll has computed
    // its time, so its destruction is not in the figure.
    const std::size_t loads = flips.AddSide("read 200 pages alone", [] { return FlipScene()->LoadAll(); });
    flips.Run(7);
    std::printf("Page rename upkeep:\n");
    flips.PrintSide(rename, "ms");
    flips.PrintSide(loads, "ms");
    // With the goal of 1.5, reads that take 100 ms allow the rename 150 ms.
    flips.PrintRatioAtMost(rename, loads, 1.5);

    // The drop group sides get rounds of their own, so each command is interleaved with the reads
    // of its own kind of scene.
    CBenchRounds drops;
    const std::size_t remove = drops.AddSide("delete group (500 buttons, 100 pages)", DeleteGroupSide);
    const std::size_t dropLoads = drops.AddSide("read 100 pages alone", [] { return DropScene()->LoadAll(); });
    drops.Run(7);
    std::printf("Drop group delete upkeep:\n");
    drops.PrintSide(remove, "ms");
    drops.PrintSide(dropLoads, "ms");
    drops.PrintRatioAtMost(remove, dropLoads, 1.5);
    return 0;
}
