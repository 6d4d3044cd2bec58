// The first drawing of a 500-button page, each button with a text and the
// shipped image border, in the program's page window (the open command,
// the frame and its design view, the buttons loaded from the model, drawn
// and painted into the window) against a page view of its own loading the
// same buttons from the model and drawing them into an image alone,
// interleaved in one run (goal: at most 1.2 times: the window adds little).
// Offscreen, in a project made by the program's New.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "tests/app/PageViewAlone.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kColumns = 25, kRows = 20;  // 500 buttons
constexpr int kRounds = 7;

CRavlin5* g_app = nullptr;
std::int32_t g_panel = 0, g_page = 0;
AppTest::SViewLook g_look;

CChildFrame* PageWindow()
{
    for (QMdiSubWindow* w : g_app->GetMainFrame()->MdiArea()->subWindowList())
        if (auto* child = dynamic_cast<CChildFrame*>(w); child && child->GetDesignView()->GetPageId() == g_page)
            return child;
    return nullptr;
}

void ClosePageWindow()
{
    if (CChildFrame* window = PageWindow()) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opens the page as the project tree does and paints its window; the
// window or null.
CChildFrame* OpenPageWindow()
{
    VARIANT name;
    g_app->GetDocManager()->GetProperty(kPropPageName, &name, g_panel, g_page, 0, 0, -1, 0);
    CQ8Command open(CA_Open, CT_Page, VARIANT::I4(kPropPageName), name, g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    open.SetUndoable(VARIANT_FALSE);
    g_app->GetViewController()->ProcessCommand(&open, CViewController::kModeNormal);
    CChildFrame* window = PageWindow();
    if (window) benchmark::DoNotOptimize(window->GetDesignViewWidget()->grab());
    return window;
}

// Milliseconds of one first drawing in the page window.
double InTheWindow()
{
    ClosePageWindow();
    const auto start = CBenchThreadClock::now();
    OpenPageWindow();
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
}

// Milliseconds of one drawing of the page by a page view of its own.
double Alone()
{
    const auto start = CBenchThreadClock::now();
    const QImage image = AppTest::DrawPageAlone(*g_app, g_panel, g_page, g_look);
    benchmark::DoNotOptimize(image.constBits());
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
}

void BM_FirstDrawInThePageWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ClosePageWindow();
        state.ResumeTiming();
        OpenPageWindow();
    }
}

void BM_FirstDrawByAPageViewAlone(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(AppTest::DrawPageAlone(*g_app, g_panel, g_page, g_look));
}

BENCHMARK(BM_FirstDrawInThePageWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstDrawByAPageViewAlone)->Unit(benchmark::kMillisecond);

bool Execute(CQ8Command& command)
{
    command.SetUndoable(VARIANT_FALSE);
    std::int32_t result = -1;
    return g_app->GetDocManager()->Execute(&command) == S_OK && command.GetResult(&result) == S_OK && result == 0;
}

bool Set(std::int32_t type, std::int32_t button, std::int32_t state, std::int32_t property, const VARIANT& value)
{
    CQ8Command c(CA_SetValue, type, VARIANT::I4(property), value, g_panel, g_page, button, state, 0, 0, 0, 0, 0, 0, 0,
                 0);
    return Execute(c);
}

// 500 buttons in a grid over the page, each with its number in DejaVu Sans
// and the "Bevel" image border of the shipped graphics.
bool MakeButtons()
{
    VARIANT width, height;
    g_app->GetDocManager()->GetProperty(kPropPageWidth, &width, g_panel, g_page, 0, 0, -1, 0);
    g_app->GetDocManager()->GetProperty(kPropPageHeight, &height, g_panel, g_page, 0, 0, -1, 0);
    std::int64_t w = 0, h = 0;
    if (!width.GetInteger(w) || !height.GetInteger(h)) return false;
    const int cellW = static_cast<int>(w) / kColumns, cellH = static_cast<int>(h) / kRows;
    for (int i = 0; i < kColumns * kRows; ++i) {
        CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (!Execute(create)) return false;
        const std::int32_t id = create.ButtonID();
        const auto i2 = [](int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); };
        const bool made = Set(CT_Button, id, 0, kPropButtonLeft, i2((i % kColumns) * cellW)) &&
                          Set(CT_Button, id, 0, kPropButtonTop, i2((i / kColumns) * cellH)) &&
                          Set(CT_Button, id, 0, kPropButtonWidth, i2(cellW - 1)) &&
                          Set(CT_Button, id, 0, kPropButtonHeight, i2(cellH - 1)) &&
                          Set(CT_Button, id, 0, kPropButtonBorderStyle, VARIANT::Bstr("Raised")) &&
                          Set(CT_State, id, 1, kPropStateBorderName, VARIANT::Bstr("Bevel")) &&
                          Set(CT_State, id, 1, kPropStateFillColor, VARIANT::Bstr("#305070")) &&
                          Set(CT_State, id, 1, kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf")) &&
                          Set(CT_State, id, 1, kPropStateFontSize, i2(8)) &&
                          Set(CT_State, id, 1, kPropStateTextColor, VARIANT::Bstr("#FFFF00")) &&
                          Set(CT_State, id, 1, kPropStateText, VARIANT::Bstr(std::to_string(i + 1)));
        if (!made) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CBenchProgram program("Five Hundred");
    if (!program.Started()) return 1;
    CRavlin5& app = program.App();
    g_app = &app;
    g_app->GetMainFrame()->resize(1600, 1200);
    g_panel = app.GetViewController()->GetOpenPanelIDs().front();
    g_page = app.GetViewController()->GetIndicated(0).PageID();
    // The buttons are made with no window open; the first opening draws them.
    ClosePageWindow();
    if (!MakeButtons()) {
        std::fprintf(stderr, "the buttons could not be made\n");
        return 1;
    }
    CChildFrame* window = OpenPageWindow();
    if (!window) {
        std::fprintf(stderr, "the page window did not open\n");
        return 1;
    }
    g_look = AppTest::SViewLook::Of(*window->GetDesignView(), window->GetDesignViewWidget()->palette());
    // Both sides draw the same picture.
    const QImage shown = window->GetDesignViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage alone = AppTest::DrawPageAlone(app, g_panel, g_page, g_look);
    const QImage overlap = alone.copy(0, 0, std::min(shown.width(), alone.width()), std::min(shown.height(), alone.height()));
    if (alone.isNull() || shown.copy(overlap.rect()) != overlap) {
        std::fprintf(stderr, "the page window and the page view alone draw different pictures\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t inWindow = rounds.AddSide("first draw in the page window (ms)", InTheWindow);
    const std::size_t byItself = rounds.AddSide("CFGView drawing into an image (ms)", Alone);
    rounds.Run(kRounds);
    std::printf("First drawing of a page of %d buttons with texts and image borders, medians of %d "
                "interleaved rounds:\n",
                kColumns * kRows, kRounds);
    rounds.PrintSide(inWindow, "ms");
    rounds.PrintSide(byItself, "ms");
    rounds.PrintRatio(inWindow, byItself, "(goal <= 1.2)");
    benchmark::Shutdown();
    ClosePageWindow();
    return 0;
}
