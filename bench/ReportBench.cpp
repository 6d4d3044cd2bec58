// The programmer's report of a generated project (pages of 100 coded buttons,
// each with a command action) in each form, written to a file, against
// std::ofstream writing the same number of lines of the same length; and the
// report of 200 pages against the report of 100.
#include "BenchDocManager.h"
#include "BenchRounds.h"

#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/button/CQ7Button.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Page.h"
#include "reports/CProgrammersReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Shared by both projects, so their size differs only in pages: 100 pages hold 10,000 buttons and
// 200 pages hold 20,000.
constexpr int kButtonsPerPage = 100;

// The panel is a plain pointer obtained from documents and is not deleted here, so use it only
// while this struct lives.
struct SProject {
    CBenchDocManager documents;
    CQ7Panel* panel = nullptr;
    std::int32_t panelId = 0;
};

// The rvalue parameter lets a caller pass a temporary command, whose address the manager needs;
// the temporary lives until the call returns.
void Execute(SProject& p, CQ8Command&& c) { p.documents.manager->Execute(&c); }

// Pages, buttons and their properties go through commands, as each new id is read back from its
// executed command. The actions are put directly on the button model instead.
std::unique_ptr<SProject> MakeProject(int pages)
{
    auto p = std::make_unique<SProject>();
    p->panel = p->documents.CreatePanel(&p->panelId);
    for (int n = 1; n <= pages; ++n) {
        CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Page " + std::to_string(n)),
                        p->panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        p->documents.manager->Execute(&page);
        const std::int32_t pageId = page.PageID();
        CQ7Page* model = nullptr;
        p->panel->GetPage(pageId, &model);
        for (int b = 1; b <= kButtonsPerPage; ++b) {
            CQ8Command make(CA_Create, CT_Button, VARIANT(), VARIANT(), p->panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0);
            p->documents.manager->Execute(&make);
            const std::int32_t id = make.ButtonID();
            // The name and the channel code restart at 1 on each page, so button 7 has code 7 on
            // every page.
            const std::pair<std::int32_t, VARIANT> values[] = {
                {kPropButtonName, VARIANT::Bstr("Button " + std::to_string(b))},
                {kPropButtonChannelCode, VARIANT::I4(b)},
                {kPropButtonDescription, VARIANT::Bstr("Turns the zone on")}};
            for (const auto& [property, value] : values)
                Execute(*p, CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), value, p->panelId, pageId, id, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0));
            CQ7Button* button = nullptr;
            // A button that can't be fetched stays in the project without an action; only the rest
            // of this pass is skipped.
            if (!model || model->GetButton(id, &button) != S_OK || !button) continue;
            Q8DataModel::CQ8ActionContainer* actions = button->GetActionContainer();
            Q8DataModel::CQ8ActionList* list = nullptr;
            if (!actions) continue;
            // The list is created only when the first lookup fails, then looked up again, because
            // the creating call does not hand back the pointer.
            if (actions->GetActionList(2, &list) != S_OK) actions->CreateActionList(2);
            if (actions->GetActionList(2, &list) != S_OK) continue;
            std::unique_ptr<Q8DataModel::CQ8Action> action;
            Q8DataModel::CreateActionOfType(Q8DataModel::kActionTypeCommand, &action);
            action->SetProperty(Q8DataModel::ActionTypeToPropertyId(Q8DataModel::kActionTypeCommand),
                                VARIANT::Bstr("ZONE" + std::to_string(b) + " ON"));
            std::int32_t item = -1;
            list->AddAction(std::move(action), &item, false);
        }
    }
    return p;
}

// Set once in main before any round runs; Report and Peer both build their file paths from it.
std::string g_folder;

// Seconds of one report written to its file.
double Report(SProject& p, std::int32_t form)
{
    CProgrammersReport report;
    const auto start = std::chrono::steady_clock::now();
    report.Write(*p.panel, g_folder + "/report", form);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of the report's text alone, not written.
double Compose(SProject& p, std::int32_t form)
{
    // The temporary report object is built inside the timed span here, whereas Report builds its
    // own before the clock starts.
    const auto start = std::chrono::steady_clock::now();
    const std::string text = CProgrammersReport().Compose(*p.panel, form);
    benchmark::DoNotOptimize(text.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of std::ofstream writing lines of the report's shape.
double Peer(std::size_t lines, std::size_t length)
{
    // The length includes the line ending, so 50 gives 48 characters plus CR LF. The max keeps the
    // unsigned subtraction from wrapping for lengths 0 and 1.
    const std::string line(std::max<std::size_t>(length, 2) - 2, 'x');
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner block closes the stream before the clock is read, so the final flush is part
        // of the measured time.
        std::ofstream out(g_folder + "/peer", std::ios::binary | std::ios::trunc);
        for (std::size_t n = 0; n < lines; ++n) out << line << "\r\n";
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the projects are made, and its counterpart at the end must come after they
    // are gone.
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/rvl5-report-bench-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    g_folder = folder;
    auto small = MakeProject(100);
    auto large = MakeProject(200);
    const char* names[] = {"plain text", "comma-separated", "web page"};
    bool met = true;
    for (std::int32_t form = 0; form < 3; ++form) {
        // Composed once outside the rounds, only to give the peer its line count and average
        // length. The division rounds down: 1,005 bytes in 100 lines count as 10 each.
        const std::string text = CProgrammersReport().Compose(*large->panel, form);
        const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        const std::size_t length = lines ? text.size() / lines : text.size();
        // Fresh rounds for each form keep the medians of one form out of the next.
        CBenchRounds rounds;
        const std::size_t report200 =
            rounds.AddSide(std::string("report of 200 pages, ") + names[form], [&] { return Report(*large, form); });
        const std::size_t report100 =
            rounds.AddSide(std::string("report of 100 pages, ") + names[form], [&] { return Report(*small, form); });
        const std::size_t peer = rounds.AddSide("std::ofstream, same lines", [&] { return Peer(lines, length); });
        const std::size_t text200 =
            rounds.AddSide("the text of 200 pages alone", [&] { return Compose(*large, form); });
        rounds.Run(7);
        std::printf("\n%s: %zu lines of %zu bytes on average, seconds per report:\n", names[form], lines, length);
        for (std::size_t side : {report200, report100, peer, text200}) rounds.PrintSide(side, "s");
        // The ratio call stands before "&& met" so that it still runs and prints after an earlier
        // goal was missed.
        met = rounds.PrintRatioAtMost(report200, peer, 3.0).median <= 3.0 && met;
        // Twice the pages should cost about twice the time; 2.2 leaves 10 % above that for noise.
        met = rounds.PrintRatioAtMost(report200, report100, 2.2).median <= 2.2 && met;
    }
    // Released by hand, since as locals they would otherwise outlive the property dictionary.
    small.reset();
    large.reset();
    // With an error code, remove_all reports a failed cleanup without throwing, so it can't change
    // the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    // A single missed ratio in any form makes the exit status 1.
    return met ? 0 : 1;
}
