// Arrange and power assign on a page of 500 buttons through the document
// manager.
// - Align Left, Dec Horizontal Spacing and Make Same Size of all buttons,
//   each undone again, against the same new positions and sizes set by one
//   hand-built composite of property sets per request, also undone: per
//   button, goal at most 1.5 times the composites.
// - Power assign of channel codes (contiguous, begin at port 1 code 1) on a
//   panel whose port 1 is used from code 1 to 2,550 but for every hundredth
//   code, against 500 free-code searches on the same maps: goal at most 2
//   times; and the 1,000-button assign (two pages of 500, one command each
//   in one composite) at most 2.5 times the 500-button one.
// The ratios are taken from interleaved rounds. The power assigns and the
// searches run on a panel of their own: a command filed after an undo drops
// the records that could have been redone, and on a shared panel the power
// assign would pay for dropping the arrange composites of another side.
#include "BenchDocManager.h"
#include "BenchRounds.h"
#include "model/arrange/CArrangeItems.h"
#include "model/button/CQ7Button.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PanelTypeDatabase.h"
#include "tests/model/panel/TestCommands.h"
#include "tests/model/resources/ResourceTreeBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using PanelTest::MakeCommand;

constexpr std::int32_t kAlign = kPropToolAssistButtonToolAssist1701;
constexpr std::int32_t kSize = kPropToolAssistButtonToolAssist1702;
constexpr std::int32_t kAssign = kPropToolAssistButtonToolAssist1705;
constexpr std::int32_t kPageId = 1;
constexpr std::int32_t kUsedUpTo = 2550;
constexpr std::int32_t kForeignHolder = 900;

struct Geometry {
    std::int16_t l, t, w, h;
    bool operator==(const Geometry&) const = default;
};

struct Request {
    std::int32_t action, family, mode;
    const char* name;
};
constexpr Request kRequests[] = {
    {CA_Align, kAlign, 3, "Align Left"},
    {CA_Spacing, kAlign, 18, "Dec Horizontal Spacing"},
    {CA_Size, kSize, 3, "Make Same Size"},
};

struct Fixture : CBenchDocManager {
    // Pages of 500 buttons (a page holds no more) for that many buttons.
    explicit Fixture(std::int32_t buttons) : count(buttons)
    {
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
        panel = CreatePanel(&panelId);
        if (!panel) return;
        auto& database = const_cast<CQ7PanelTypeDatabase&>(manager->GetPanelTypeDatabase());
        const TreeNode root = Node(kPropPanelTypePpfDatabase,
                                   {Node(kPropPanelTypePanelEntry, {Text(kPropPanelTypePanelType, "Bench Panel")})});
        database.ReadPPFEntry(BuildTree(root).get());
        panel->SetPanelType(VARIANT::Bstr("Bench Panel"));
        for (std::int32_t pageId = kPageId; pageId <= (count + CQ7Page::kMaxButtons - 1) / CQ7Page::kMaxButtons;
             ++pageId) {
            const std::string name = "Page" + std::to_string(pageId);
            auto entry = std::make_unique<CPageFileList>();
            entry->SetName(VARIANT::Bstr(name));
            panel->AddPageFileEntry(&entry, pageId);
            auto added = std::make_unique<CQ7Page>(panel);
            added->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            panel->AddPage(&added, pageId);
            const std::int32_t onPage = std::min(CQ7Page::kMaxButtons, count - (pageId - 1) * CQ7Page::kMaxButtons);
            for (std::int32_t i = 0; i < onPage; ++i) {
                auto c = MakeCommand(CT_Button, CA_Create, panelId, pageId, 0);
                c->SetUndoable(VARIANT_FALSE);
                manager->Execute(c.get());
            }
            CQ7Page* other = nullptr;
            panel->GetPage(pageId, &other);
            std::vector<std::int32_t> onThis;
            for (CQ7Button* b : other->Buttons()) onThis.push_back(b->ID());
            pageIds.push_back(pageId);
            pageButtons.push_back(onThis);
            created += static_cast<std::int32_t>(onThis.size());
        }
        panel->GetPage(kPageId, &page);
        const std::int16_t W = page->Width(), H = page->Height();
        for (CQ7Button* b : page->Buttons()) {
            const std::int32_t i = static_cast<std::int32_t>(ids.size());
            ids.push_back(b->ID());
            b->SetBoundWidth(W);
            b->SetBoundHeight(H);
            b->SetWidth(VARIANT::I2(static_cast<std::int16_t>(10 + i % 7)));
            b->SetHeight(VARIANT::I2(static_cast<std::int16_t>(8 + i % 5)));
            const std::int16_t left = i == 0 ? static_cast<std::int16_t>(W / 4)
                                             : static_cast<std::int16_t>(1 + (i * 13) % (W / 2));
            b->SetLeft(VARIANT::I2(left));
            b->SetTop(VARIANT::I2(static_cast<std::int16_t>(1 + (i * 11) % (H - 30))));
        }
        // Port 1 used from code 1 on, with a free code every hundred.
        for (std::int32_t code = 1; code <= kUsedUpTo; ++code)
            if (code % 100 != 0) panel->AddChannelCodeMap(1, code, kForeignHolder, code, "Other", "Button");
    }

    std::vector<Geometry> Geometries() const
    {
        std::vector<Geometry> out;
        for (std::int32_t id : ids) {
            CQ7Button* b = nullptr;
            page->GetButton(id, &b);
            out.push_back(b ? Geometry{b->Left(), b->Top(), b->Width(), b->Height()} : Geometry{-1, -1, -1, -1});
        }
        return out;
    }

    HRESULT Step(std::int32_t action)
    {
        auto c = MakeCommand(CT_Panel, action, panelId);
        c->SetUndoable(VARIANT_FALSE);
        return manager->Execute(c.get());
    }

    std::int32_t Arrange(const Request& r)
    {
        auto c = MakeCommand(CT_Page, r.action, panelId, kPageId, 0, 0, r.family, VARIANT::I4(r.mode));
        std::vector<std::int32_t> packed;
        for (std::int32_t id : ids) packed.push_back(CArrangeItems::Pack(0, id));
        c->SetValueList(ArrangeLists::Make(VT_I4, packed));
        manager->Execute(c.get());
        return PanelTest::Result(*c);
    }

    // One composite of property sets that gives the buttons the geometry.
    std::unique_ptr<CQ8Command> Composite(const std::vector<Geometry>& from, const std::vector<Geometry>& to) const
    {
        std::unique_ptr<CQ8Command> root;
        const auto add = [&](std::int32_t id, std::int32_t property, std::int16_t value) {
            auto c = MakeCommand(CT_Button, CA_SetValue, panelId, kPageId, id, 0, property, VARIANT::I2(value));
            if (!root)
                root = std::move(c);
            else
                root->AddSubCommand(std::move(c));
        };
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (from[i].l != to[i].l) add(ids[i], kPropButtonLeft, to[i].l);
            if (from[i].t != to[i].t) add(ids[i], kPropButtonTop, to[i].t);
            if (from[i].w != to[i].w) add(ids[i], kPropButtonWidth, to[i].w);
            if (from[i].h != to[i].h) add(ids[i], kPropButtonHeight, to[i].h);
        }
        return root;
    }

    // One command per page in one composite, lower page id first, as the
    // Power Assign window sends it.
    std::unique_ptr<CQ8Command> PowerAssign() const
    {
        std::unique_ptr<CQ8Command> root;
        for (std::size_t k = 0; k < pageIds.size(); ++k) {
            auto c = MakeCommand(CT_Page, CA_PowerAssign, panelId, pageIds[k], 0, 0, kAssign, VARIANT::I4(1));
            c->SetValueList(ArrangeLists::Make(VT_I4, pageButtons[k]));
            // Begin at port 1 code 1, contiguous, split, no wrap, no reuse.
            c->SetSecondValueList(ArrangeLists::Make(VT_I4, {1, 1, 1, 1, 1, 0, 0}));
            if (!root)
                root = std::move(c);
            else
                root->AddSubCommand(std::move(c));
        }
        return root;
    }

    std::int32_t count;
    std::int32_t panelId = 0;
    CQ7Panel* panel = nullptr;
    CQ7Page* page = nullptr;
    std::vector<std::int32_t> ids;  // the buttons of the first page
    std::vector<std::int32_t> pageIds;
    std::vector<std::vector<std::int32_t>> pageButtons;
    std::int32_t created = 0;
};

using Clock = CBenchThreadClock;

double Micro(Clock::time_point start) { return std::chrono::duration<double, std::micro>(Clock::now() - start).count(); }

// Microseconds per button of the three requests with their undo.
double ArrangeRound(Fixture& f)
{
    const auto start = Clock::now();
    for (const Request& r : kRequests) {
        benchmark::DoNotOptimize(f.Arrange(r));
        benchmark::DoNotOptimize(f.Step(CA_Undo));
    }
    return Micro(start) / f.count;
}

// The same with the composites (built outside the timing).
double CompositeRound(Fixture& f, const std::vector<std::vector<Geometry>>& targets)
{
    const std::vector<Geometry> original = f.Geometries();
    std::vector<std::unique_ptr<CQ8Command>> composites;
    for (const auto& target : targets) composites.push_back(f.Composite(original, target));
    const auto start = Clock::now();
    for (auto& c : composites) {
        benchmark::DoNotOptimize(f.manager->Execute(c.get()));
        benchmark::DoNotOptimize(f.Step(CA_Undo));
    }
    return Micro(start) / f.count;
}

// Microseconds per button of one power assign (its undo untimed).
double AssignRound(Fixture& f, std::int32_t* firstCode = nullptr)
{
    auto c = f.PowerAssign();
    const auto start = Clock::now();
    f.manager->Execute(c.get());
    const double spent = Micro(start);
    if (firstCode) {
        std::vector<std::int32_t> ports, codes;
        *firstCode = ArrangeLists::ReadRows(c->SecondValueList(), VT_I4, &ports, &codes) && !codes.empty()
                         ? codes.front()
                         : -1;
    }
    f.Step(CA_Undo);
    return spent / f.count;
}

// Microseconds per call of free-code searches, each from the code after
// the one found before, one per button.
double FreeCodeRound(Fixture& f)
{
    std::int32_t port = 1, code = 0;
    const auto start = Clock::now();
    for (std::int32_t i = 0; i < f.count; ++i) {
        std::int32_t foundPort = 0, foundCode = 0;
        f.panel->FindFreeCode(CQ7Panel::CodeMapChannel, port, code + 1, 0, -1, &foundPort, &foundCode);
        port = foundPort;
        code = foundCode;
        benchmark::DoNotOptimize(code);
    }
    return Micro(start) / f.count;
}

void BM_ArrangeWithUndo(benchmark::State& state)
{
    Fixture f(500);
    for (auto _ : state) benchmark::DoNotOptimize(ArrangeRound(f));
}
BENCHMARK(BM_ArrangeWithUndo)->Unit(benchmark::kMillisecond);

void BM_PowerAssign(benchmark::State& state)
{
    Fixture f(static_cast<std::int32_t>(state.range(0)));
    // The assign alone: its undo is not timed.
    for (auto _ : state) state.SetIterationTime(AssignRound(f) * f.count * 1e-6);
}
BENCHMARK(BM_PowerAssign)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FreeCodeSearches(benchmark::State& state)
{
    Fixture f(500);
    for (auto _ : state) state.SetIterationTime(FreeCodeRound(f) * f.count * 1e-6);
}
BENCHMARK(BM_FreeCodeSearches)->UseManualTime()->Unit(benchmark::kMicrosecond);

int Run()
{
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Fixture f500(500);
    Fixture p500(500);
    Fixture f1000(1000);
    if (!f500.page || !p500.page || !f1000.page) {
        std::fprintf(stderr, "the page could not be made\n");
        return 1;
    }
    std::printf("buttons made: %d on %zu page(s), %d on %zu page(s)\n", f500.created, f500.pageIds.size(),
                f1000.created, f1000.pageIds.size());
    // The geometry each request gives, taken once; every request must
    // change the page and its undo must restore it.
    const std::vector<Geometry> original = f500.Geometries();
    std::vector<std::vector<Geometry>> targets;
    for (const Request& r : kRequests) {
        const std::int32_t result = f500.Arrange(r);
        targets.push_back(f500.Geometries());
        f500.Step(CA_Undo);
        std::size_t moved = 0;
        for (std::size_t i = 0; i < original.size(); ++i) moved += !(original[i] == targets.back()[i]);
        std::printf("%s: result %d, %zu of %zu buttons changed, undo %s\n", r.name, result, moved, original.size(),
                    f500.Geometries() == original ? "restores" : "DOES NOT RESTORE");
    }
    // The composites give the same geometry.
    for (std::size_t k = 0; k < targets.size(); ++k) {
        auto c = f500.Composite(original, targets[k]);
        f500.manager->Execute(c.get());
        const bool same = f500.Geometries() == targets[k];
        f500.Step(CA_Undo);
        std::printf("composite for %s: %s, undo %s\n", kRequests[k].name, same ? "same geometry" : "DIFFERENT",
                    f500.Geometries() == original ? "restores" : "DOES NOT RESTORE");
    }
    std::int32_t first500 = 0, first1000 = 0;
    AssignRound(p500, &first500);
    AssignRound(f1000, &first1000);
    std::printf("power assign: first code %d (500 buttons), %d (1,000 buttons); expected %d\n", first500, first1000,
                kUsedUpTo + 1);

    CBenchRounds rounds;
    const std::size_t arrange = rounds.AddSide("align, space, size + undo", [&] { return ArrangeRound(f500); });
    const std::size_t composite =
        rounds.AddSide("composites of property sets + undo", [&] { return CompositeRound(f500, targets); });
    const std::size_t assign500 = rounds.AddSide("power assign of 500", [&] { return AssignRound(p500); });
    const std::size_t assign1000 = rounds.AddSide("power assign of 1,000", [&] { return AssignRound(f1000); });
    const std::size_t search = rounds.AddSide("500 free-code searches", [&] { return FreeCodeRound(p500); });
    rounds.Run(9);
    std::printf("\nus per button (per search), median of %zu interleaved rounds:\n", rounds.Rounds());
    for (std::size_t side : {arrange, composite, assign500, assign1000, search}) rounds.PrintSide(side, "us");
    rounds.PrintRatioAtMost(arrange, composite, 1.5);
    rounds.PrintRatioAtMost(assign500, search, 2.0);
    // Per button the 1,000 may cost 1.25 times the 500 (2.5 times in all).
    const CBenchRounds::Spread scale = rounds.Ratio(assign1000, assign500);
    std::printf("  power assign of 1,000 / of 500 (whole times): ratio %.2f (%.2f..%.2f over %zu rounds), goal <= "
                "2.50: %s\n",
                2.0 * scale.median, 2.0 * scale.low, 2.0 * scale.high, rounds.Rounds(),
                CBenchRounds::Verdict(2.0 * scale.median <= 2.5));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The commands' values are typed by the property dictionary.
    InitializePropertyDictionary();
    const int result = Run();
    TerminatePropertyDictionary();
    return result;
}
