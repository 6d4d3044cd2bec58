// The property painter's paint on a page of 500 buttons through the document
// manager: 40 ticked properties (button properties and the properties of
// both states) painted onto every button in one paint command, then undone,
// against the same values set by one hand-built composite of CA_SetValue
// commands, also undone. Goal: at most 1.5 times the composite, per button.
// The ratio is taken from interleaved rounds.
//
// Second figure: a paint from another project bringing in 50 images (the
// Tintmask images of 50 states, from the paint folder) onto a button of a
// fresh project, against CreateImportCommand of the same 50 files into a
// fresh project. Goal: at most 1.5 times the import.
#include "BenchDocManager.h"
#include "BenchRounds.h"
#include "model/button/CQ7Button.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "tests/model/panel/TestCommands.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using PanelTest::MakeCommand;

constexpr std::int32_t kPageId = 1;
constexpr std::int32_t kSourcePageId = 2;
constexpr std::int32_t kButtons = 500;
// The upper limit for ticked values. ChooseProperties takes at most 10 from the button and fills
// up from the states: with 10 taken, 30 remain, which is 15 properties in each of two states. A
// property ticked in both states counts twice.
constexpr std::size_t kProperties = 40;

// One painted value: the state (0 for the button itself), the id, the value.
struct Painted {
    std::int32_t state;
    std::int32_t id;
    VARIANT value;
};

// A project with 500 target buttons on one page and a source button on another. The constructor
// creates them, gives the source its values and picks the properties; Paint and Composite then
// build two commands that carry the same values to the same targets. If the panel cannot be made,
// the constructor stops with panel null and ids empty, which Run checks.
struct Fixture : CBenchDocManager {
    Fixture()
    {
        // Undo must be on because each timed round ends with one.
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
        panel = CreatePanel(&panelId);
        if (!panel) return;
        // The targets fill one page; the source button sits on a page of its own.
        for (std::int32_t pageId : {kPageId, kSourcePageId}) {
            const std::string name = pageId == kPageId ? "Main" : "Source";
            auto entry = std::make_unique<CPageFileList>();
            entry->SetName(VARIANT::Bstr(name));
            // The file entry and the page are added under the same id and name, the entry first.
            // Both calls get the address of the unique_ptr, so the panel can take the object over.
            panel->AddPageFileEntry(&entry, pageId);
            auto added = std::make_unique<CQ7Page>(panel);
            added->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            panel->AddPage(&added, pageId);
        }
        // Runs to kButtons inclusive, 501 creations in all: pass 0 makes the source, passes 1 to
        // 500 the targets. The id is read from the command after Execute.
        for (std::int32_t i = 0; i <= kButtons; ++i) {
            auto c = MakeCommand(CT_Button, CA_Create, panelId, i == 0 ? kSourcePageId : kPageId, 0);
            // The setup commands are not undoable, so that Undo in a round meets the paint or the
            // composite and not a creation or a property set.
            c->SetUndoable(VARIANT_FALSE);
            manager->Execute(c.get());
            if (i == 0) source = c->ButtonID(); else ids.push_back(c->ButtonID());
        }
        // The source button's values differ from the new buttons'.
        Set(CT_Button, source, 0, kPropButtonDescription, VARIANT::Bstr("Painted"));
        Set(CT_Button, source, 0, kPropButtonLeft, VARIANT::I2(12));
        Set(CT_Button, source, 0, kPropButtonTop, VARIANT::I2(34));
        Set(CT_Button, source, 0, kPropButtonWidth, VARIANT::I2(56));
        Set(CT_Button, source, 0, kPropButtonHeight, VARIANT::I2(78));
        // The two states get different fill colours and texts, so a paint that mixed up the states
        // would show in the snapshots.
        for (std::int32_t n : {1, 2}) {
            Set(CT_State, source, n, kPropStateFillColor, VARIANT::Bstr(n == 1 ? "#10203040" : "#50607080"));
            Set(CT_State, source, n, kPropStateTextColor, VARIANT::Bstr("#0A0B0C0D"));
            Set(CT_State, source, n, kPropStateText, VARIANT::Bstr("Text " + std::to_string(n)));
        }
        // Comes last because it copies the source's values into painted; a Set after it would not
        // reach the commands.
        ChooseProperties();
    }

    // Writes to the source page whatever button is passed, so it suits the source button alone.
    // The state is 0 for a property of the button itself.
    void Set(std::int32_t type, std::int32_t button, std::int32_t state, std::int32_t id, const VARIANT& value)
    {
        auto c = MakeCommand(type, CA_SetValue, panelId, kSourcePageId, button, state, id, value);
        c->SetUndoable(VARIANT_FALSE);
        manager->Execute(c.get());
    }

    // The grabbed tree of the source button with the first 40 listed
    // properties ticked (the button's own first, then the states').
    void ChooseProperties()
    {
        tree = std::make_unique<CQ7DataModelItem>(kPropButtonButton);
        manager->WriteObjectData(tree.get(), panelId, kSourcePageId, source, 0);
        for (std::int32_t n : {1, 2}) {
            auto* state = new CQ7DataModelItem(kPropStateState);
            manager->WriteObjectData(state, panelId, kSourcePageId, source, n);
            tree->AddChild(state);
        }
        // Type, name, state count, bitmaps, state number and enumerations are left out, so none of
        // them is ticked. The lookup needs the property dictionary, which main sets up before Run;
        // the pointer is tested before it is used.
        const auto listed = [](std::int32_t id) {
            const PROPERTYDESCRIPTOR* d = nullptr;
            return FindPropertyDescriptor(id, &d) == S_OK && d && d->listed == 1 && id != kPropButtonType &&
                   id != kPropButtonName && id != kPropButtonStateCount && id != kPropStateBitmaps &&
                   id != kPropStateNumber && !d->enumeration;
        };
        std::vector<CQ7DataModelItem*> states;
        for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
            CQ7DataModelItem* item = tree->ChildAt(i);
            if (item->PropertyId() == kPropStateState) {
                states.push_back(item);
            } else if (painted.size() < 10 && listed(item->PropertyId()) && !item->Value().IsEmpty()) {
                // The second value serves as the tick. Paint looks only at its type, VT_BOOL, so a
                // stored false would count as ticked too.
                item->SetSecondValue(VARIANT::Bool(true));
                painted.push_back({0, item->PropertyId(), item->Value()});
            }
        }
        // Goes through the properties of the first state and ticks each one in all states before
        // the next, so both states are painted with the same set. If an odd number of places is
        // left, the last property is ticked in state 1 alone. If the tree runs out first, painted
        // stays shorter than 40; Run prints the real number.
        for (std::int32_t i = 0; painted.size() < kProperties && i < states[0]->ChildCount(); ++i) {
            const std::int32_t id = states[0]->ChildAt(i)->PropertyId();
            if (!listed(id) || states[0]->ChildAt(i)->Value().IsEmpty()) continue;
            for (std::size_t n = 0; n < states.size() && painted.size() < kProperties; ++n)
                if (CQ7DataModelItem* item = states[n]->FindChild(id)) {
                    item->SetSecondValue(VARIANT::Bool(true));
                    // The index plus one is the state number, so the state items must stand in the
                    // tree in state order. Paint relies on the same order when it counts them.
                    painted.push_back({static_cast<std::int32_t>(n + 1), id, item->Value()});
                }
        }
    }

    // The paint command as the property clipboard builds it.
    std::unique_ptr<CQ8Command> Paint() const
    {
        // The command carries three things: the panel the values come from in the value list, the
        // target button ids in the second list, and the values as a button item below its data
        // item. Here the source panel is the command's own panel; CrossFixture passes another one.
        auto command = std::make_unique<CQ8Command>(CA_PaintProperties, CT_Page, VARIANT::I4(kPropPagePage), VARIANT(),
                                                    panelId, kPageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        command->SetName("Paint Properties");
        command->SetValueList(VARIANT::I4(panelId));
        auto array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(ids.size()));
        for (std::size_t i = 0; i < ids.size(); ++i) array->At(i) = VARIANT::I4(ids[i]);
        command->SetSecondValueList(VARIANT::Array(std::move(*array)));
        auto* button = new CQ7DataModelItem(kPropButtonButton);
        command->DataItem()->AddChild(button);
        std::int32_t number = 0;
        for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
            const CQ7DataModelItem* item = tree->ChildAt(i);
            if (item->PropertyId() == kPropStateState) {
                auto* state = new CQ7DataModelItem(kPropStateState);
                VARIANT n = VARIANT::I4(++number);
                // The state number goes in ahead of the values to say which state they are for. A
                // state without ticks still gets an item with its number.
                state->AddChild(new CQ7DataModelItem(kPropStateNumber, &n));
                for (std::int32_t s = 0; s < item->ChildCount(); ++s)
                    if (item->ChildAt(s)->SecondValue().vt() == VT_BOOL) {
                        // The constructor wants the address of a VARIANT that may be changed, and
                        // the tree is const here, so a local copy is handed over. The tree stays
                        // as it was and serves the next round.
                        VARIANT v = item->ChildAt(s)->Value();
                        state->AddChild(new CQ7DataModelItem(item->ChildAt(s)->PropertyId(), &v));
                    }
                button->AddChild(state);
            } else if (item->SecondValue().vt() == VT_BOOL) {
                VARIANT v = item->Value();
                button->AddChild(new CQ7DataModelItem(item->PropertyId(), &v));
            }
        }
        return command;
    }

    // The same values as one composite of property sets.
    std::unique_ptr<CQ8Command> Composite() const
    {
        // One set-value for each button and property: 500 times 40 gives 20,000 commands, the
        // first of them being the root with the others below it. With no ids or nothing painted
        // the result is null.
        std::unique_ptr<CQ8Command> root;
        for (std::int32_t id : ids)
            for (const Painted& p : painted) {
                auto c = MakeCommand(p.state ? CT_State : CT_Button, CA_SetValue, panelId, kPageId, id, p.state, p.id,
                                     p.value);
                if (!root)
                    root = std::move(c);
                else
                    root->AddSubCommand(std::move(c));
            }
        return root;
    }

    // Takes back the newest undoable command. The undo request is itself marked as not undoable,
    // so that it does not become the next thing to undo.
    HRESULT Undo()
    {
        auto c = MakeCommand(CT_Panel, CA_Undo, panelId);
        c->SetUndoable(VARIANT_FALSE);
        return manager->Execute(c.get());
    }

    // Puts the painted properties of one button into a text, so that two buttons, or one button at
    // two times, can be compared with ==. Strings go in by value. A VT_I2 of 12 gives the id, then
    // "=2;12", the type number followed by the value. Other types contribute their type number
    // alone.
    std::string Snapshot(std::int32_t button, std::int32_t page = kPageId) const
    {
        std::string text;
        for (const Painted& p : painted) {
            VARIANT v;
            manager->GetProperty(p.id, &v, panelId, page, button, p.state, -1, 0);
            text += std::to_string(p.id) + "=" + (v.vt() == VT_BSTR ? v.bstrVal() : std::to_string(v.vt())) + ";";
            if (v.vt() == VT_I2) text += std::to_string(v.iVal());
        }
        return text;
    }

    std::int32_t panelId = 0;
    // Not owned here; null means that the setup failed.
    CQ7Panel* panel = nullptr;
    std::int32_t source = 0;
    std::vector<std::int32_t> ids;
    std::unique_ptr<CQ7DataModelItem> tree;
    std::vector<Painted> painted;
};

using Clock = CBenchThreadClock;

double Micro(Clock::time_point start) { return std::chrono::duration<double, std::micro>(Clock::now() - start).count(); }

// Microseconds per button of the paint and its undo (the command is built
// outside the timing).
double PaintRound(Fixture& f)
{
    auto c = f.Paint();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(f.manager->Execute(c.get()));
    // The undo belongs to the measured work and also puts the old values back, so the next round
    // starts from the same page.
    benchmark::DoNotOptimize(f.Undo());
    return Micro(start) / kButtons;
}

// The counterpart of PaintRound, with the same clock, undo and division by 500, so the two results
// can be set against each other. Neither building nor freeing the 20,000 commands is counted: the
// clock starts after the first and is read before the second.
double CompositeRound(Fixture& f)
{
    auto c = f.Composite();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(f.manager->Execute(c.get()));
    benchmark::DoNotOptimize(f.Undo());
    return Micro(start) / kButtons;
}

// The fixture is made before the loop and is not timed. The library does time the building of the
// command, which PaintRound leaves out of its own result, so this figure is not the one that the
// rounds print.
void BM_PaintWithUndo(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(PaintRound(f));
}
BENCHMARK(BM_PaintWithUndo)->Unit(benchmark::kMillisecond);

void BM_CompositeWithUndo(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(CompositeRound(f));
}
BENCHMARK(BM_CompositeWithUndo)->Unit(benchmark::kMillisecond);

// Also the number of states of the target button: each image belongs to one state.
constexpr std::int32_t kImages = 50;
constexpr int kImageSide = 96;

// Two projects' worth of a document manager: the paint folder holds the 50
// grabbed images; each round paints or imports into a project of its own.
struct CrossFixture : CBenchDocManager {
    CrossFixture()
    {
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        paintFolder = settingsFolder + "/Paint";
        std::filesystem::create_directories(paintFolder);
        manager->GetPreferences().SetPaintFolder(VARIANT::Bstr(paintFolder));
        CImageBitmap bitmap;
        bitmap.Create(kImageSide, kImageSide, 24);
        for (std::int32_t i = 0; i < kImages; ++i) {
            // At 24 bits a row has 96 * 3 = 288 bytes. The term i * 29 makes the images differ:
            // the first byte is 0 in image 0, 29 in image 1 and 261 & 255 = 5 in image 9.
            for (int y = 0; y < kImageSide; ++y)
                for (int x = 0; x < kImageSide * 3; ++x)
                    bitmap.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13 + i * 29) & 0xFF);
            files.push_back(paintFolder + "/" + Name(i));
            // A failed save empties the list, and later images are still added. If image 10 fails,
            // 39 paths remain at the end; any failure leaves fewer than 50, which RunCrossProject
            // tests for.
            if (CImagingLibrary::SaveFile(bitmap, files.back(), EImageFileFormat::Png, 0) != S_OK) files.clear();
        }
        source = CreatePanel(&sourceId) != nullptr;
    }
    static std::string Name(std::int32_t i) { return "frame" + std::to_string(i + 1) + ".png"; }

    // A fresh project with one page and a button of 50 states.
    std::int32_t Target(std::int32_t* button)
    {
        // Returns the panel id, or 0 with the button id untouched if no panel could be made.
        // Nothing here closes the project again, so each round adds one to the manager.
        std::int32_t panelId = 0;
        CQ7Panel* panel = CreatePanel(&panelId);
        if (!panel) return 0;
        auto entry = std::make_unique<CPageFileList>();
        entry->SetName(VARIANT::Bstr("Main"));
        panel->AddPageFileEntry(&entry, kPageId);
        auto added = std::make_unique<CQ7Page>(panel);
        added->SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
        panel->AddPage(&added, kPageId);
        auto create = MakeCommand(CT_Button, CA_Create, panelId, kPageId, 0);
        create->SetUndoable(VARIANT_FALSE);
        manager->Execute(create.get());
        *button = create->ButtonID();
        // The paint addresses states 1 to 50, so the button must have them before the command
        // runs.
        for (const auto& [id, value] : {std::pair{kPropButtonType, 1}, {kPropButtonStateCount, kImages}}) {
            auto set = MakeCommand(CT_Button, CA_SetValue, panelId, kPageId, *button, 0, id,
                                   VARIANT::I2(static_cast<std::int16_t>(value)));
            set->SetUndoable(VARIANT_FALSE);
            manager->Execute(set.get());
        }
        return panelId;
    }

    // The paint command of a grab in the source project: each state's
    // Tintmask image ticked.
    std::unique_ptr<CQ8Command> Paint(std::int32_t panelId, std::int32_t button) const
    {
        auto command = std::make_unique<CQ8Command>(CA_PaintProperties, CT_Page, VARIANT::I4(kPropPagePage), VARIANT(),
                                                    panelId, kPageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        command->SetName("Paint Properties");
        // The source panel differs from the command's panel, which makes this a paint between
        // projects.
        command->SetValueList(VARIANT::I4(sourceId));
        auto array = SafeArrayCreateVector(VT_I4, 0, 1);
        array->At(0) = VARIANT::I4(button);
        command->SetSecondValueList(VARIANT::Array(std::move(*array)));
        auto* item = new CQ7DataModelItem(kPropButtonButton);
        command->DataItem()->AddChild(item);
        for (std::int32_t n = 1; n <= kImages; ++n) {
            auto* state = new CQ7DataModelItem(kPropStateState);
            // States count from 1 and names from index 0: state 1 gets Name(0), "frame1.png", and
            // state 50 gets "frame50.png". These are bare names; the files themselves lie in the
            // paint folder.
            VARIANT number = VARIANT::I4(n), image = VARIANT::Bstr(Name(n - 1));
            state->AddChild(new CQ7DataModelItem(kPropStateNumber, &number));
            state->AddChild(new CQ7DataModelItem(kPropStateTintmaskImage, &image));
            item->AddChild(state);
        }
        return command;
    }

    std::string Tintmask(std::int32_t panelId, std::int32_t button, std::int32_t state) const
    {
        VARIANT v;
        manager->GetProperty(kPropStateTintmaskImage, &v, panelId, kPageId, button, state, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    std::size_t ImagesIn(std::int32_t panelId) const
    {
        VARIANT folder;
        manager->GetProperty(kPropMapResourceLocation, &folder, panelId, 0, 0, 0, -1, 0);
        if (folder.vt() != VT_BSTR) return 0;
        std::size_t count = 0;
        std::error_code ignored;
        // With the error code passed in, a folder that cannot be opened gives an empty range, and
        // the count stays 0.
        for (const auto& e : std::filesystem::directory_iterator(folder.bstrVal(), ignored))
            if (e.path().extension() == ".png") ++count;
        return count;
    }

    std::string paintFolder;
    // Full paths, for the import.
    std::vector<std::string> files;
    std::int32_t sourceId = 0;
    bool source = false;
};

// Milliseconds of the paint into a fresh project (made outside the timing).
double CrossPaintRound(CrossFixture& f)
{
    std::int32_t button = 0;
    const std::int32_t panelId = f.Target(&button);
    auto c = f.Paint(panelId, button);
    // steady_clock also counts the time spent waiting for the disk, which matters for work that
    // brings in files. PaintRound and CompositeRound measure with CBenchThreadClock, so their
    // figures are not comparable with these.
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f.manager->Execute(c.get()));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double ImportRound(CrossFixture& f)
{
    std::int32_t button = 0;
    const std::int32_t panelId = f.Target(&button);
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CQ8Command> import;
    // Creating the import command is part of the measured work, unlike building the paint command.
    // If creation fails, the round returns the time of the attempt alone.
    if (f.manager->CreateImportCommand(f.files, CT_Image, VARIANT_FALSE, &import, panelId) == S_OK)
        benchmark::DoNotOptimize(f.manager->Execute(import.get()));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int RunCrossProject()
{
    CrossFixture f;
    if (!f.source || f.files.size() != static_cast<std::size_t>(kImages)) {
        std::fprintf(stderr, "the images could not be made\n");
        return 1;
    }
    // The paint brings every image in and paints the names it came by.
    std::int32_t button = 0;
    const std::int32_t panelId = f.Target(&button);
    auto paint = f.Paint(panelId, button);
    f.manager->Execute(paint.get());
    std::size_t named = 0;
    // Each comparison adds 1 or 0, so named ends as the number of states that carry their own
    // image's name; a swapped pair would lower it by two. The counts are printed and do not affect
    // the result.
    for (std::int32_t n = 1; n <= kImages; ++n) named += f.Tintmask(panelId, button, n) == CrossFixture::Name(n - 1);
    std::printf("\ncross-project paint: %zu of %d images brought in, %zu of %d states painted\n", f.ImagesIn(panelId),
                kImages, named, kImages);

    CBenchRounds rounds;
    const std::size_t paintSide = rounds.AddSide("paint bringing in 50 images", [&] { return CrossPaintRound(f); });
    const std::size_t importSide = rounds.AddSide("CreateImportCommand of the 50 files", [&] { return ImportRound(f); });
    rounds.Run(9);
    std::printf("ms per project, median of %zu interleaved rounds:\n", rounds.Rounds());
    rounds.PrintSide(paintSide, "ms");
    rounds.PrintSide(importSide, "ms");
    rounds.PrintRatioAtMost(paintSide, importSide, 1.5);
    return 0;
}

int Run()
{
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture f;
    if (!f.panel || f.ids.size() != static_cast<std::size_t>(kButtons)) {
        std::fprintf(stderr, "the page could not be made\n");
        return 1;
    }
    std::printf("properties painted: %zu onto %zu buttons\n", f.painted.size(), f.ids.size());
    // Both sides give the buttons the source's values, and undo restores.
    const std::string before = f.Snapshot(f.ids.back());
    // Paint, undo, composite, undo, with a snapshot of the last target in between: both commands
    // start from the same values, and the page is back in its first state when the rounds begin.
    // Differences are reported in the printed line and do not stop the run.
    auto paint = f.Paint();
    f.manager->Execute(paint.get());
    const std::string painted = f.Snapshot(f.ids.back());
    f.Undo();
    const bool restored = f.Snapshot(f.ids.back()) == before;
    auto composite = f.Composite();
    f.manager->Execute(composite.get());
    const std::string set = f.Snapshot(f.ids.back());
    f.Undo();
    // The source button lies on the other page, so its snapshot needs the page id as well.
    std::printf("paint %s the composite's values (%s the source's), undo %s\n", painted == set ? "gives" : "DIFFERS FROM",
                painted == f.Snapshot(f.source, kSourcePageId) ? "equal to" : "NOT", restored ? "restores" : "DOES NOT RESTORE");

    CBenchRounds rounds;
    const std::size_t paintSide = rounds.AddSide("paint 40 properties + undo", [&] { return PaintRound(f); });
    const std::size_t compositeSide =
        rounds.AddSide("composite of property sets + undo", [&] { return CompositeRound(f); });
    rounds.Run(9);
    std::printf("\nus per button, median of %zu interleaved rounds:\n", rounds.Rounds());
    rounds.PrintSide(paintSide, "us");
    rounds.PrintSide(compositeSide, "us");
    rounds.PrintRatioAtMost(paintSide, compositeSide, 1.5);
    // The cross-project part has a manager of its own, and its result becomes the exit code.
    return RunCrossProject();
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Set up after the arguments are accepted and before any fixture looks up a descriptor. Run
    // has destroyed its fixtures by the time it returns, so the dictionary outlives them.
    InitializePropertyDictionary();
    const int result = Run();
    TerminatePropertyDictionary();
    return result;
}
