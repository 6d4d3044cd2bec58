// The State Manager's thumbnails, offscreen in the program's main window:
//  - 1,000 state pictures (4 buttons of 400 x 300 with 250 states each, every
//    state with an image, a border and its own text) rendered by the lists'
//    worker threads into thumbnails of 100 x 75, against QPainter drawing
//    the same image scaled, the fill, a frame and the same text into
//    QImages of that size (interleaved rounds; goal: at most 2 times);
//  - the pictures rendered until idle after the fill colour of one state of
//    a 256-state button changes: exactly one.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/statebrowser/CStateBrowser.h"
#include "ui/statebrowser/CStateListCtrl.h"
#include "ui/statebrowser/CStateThumbnail.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kButtons = 4, kStates = 250, kRounds = 7;
constexpr int kWidth = 400, kHeight = 300, kThumbWidth = 100, kThumbHeight = 75;
// The states' text size: four times the thumbnail's, as the state is drawn
// at four times its size.
constexpr int kFontSize = 36;

CBenchProgram* g_program = nullptr;
std::int32_t g_panel = 0, g_page = 0;
std::vector<std::unique_ptr<CStateListCtrl>> g_lists;
QImage g_picture;

CViewController* Views() { return g_program->App().GetViewController(); }

bool Run(CQ8Command&& command)
{
    command.SetUndoable(VARIANT_FALSE);
    return Views()->ProcessCommand(&command, CViewController::kModeNormal) == S_OK;
}

bool SetState(std::int32_t button, std::int32_t state, std::int32_t property, const VARIANT& value)
{
    return Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(property), value, g_panel, g_page, button, state, 0, 0, 0,
                          0, 0, 0, 0, 0));
}

// A button of 400 x 300 whose 250 states show the image, a border and the
// state's own text.
std::int32_t MakeButton(int index)
{
    CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (Views()->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return 0;
    const std::int32_t b = create.ButtonID();
    const auto set = [&](std::int32_t property, const VARIANT& value) {
        return Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), value, g_panel, g_page, b, 0, 0, 0, 0, 0,
                              0, 0, 0, 0));
    };
    if (!set(kPropButtonType, VARIANT::I2(1)) || !set(kPropButtonLeft, VARIANT::I2(static_cast<std::int16_t>(index * 10))) ||
        !set(kPropButtonWidth, VARIANT::I2(kWidth)) || !set(kPropButtonHeight, VARIANT::I2(kHeight)))
        return 0;
    if (!Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("scene.png"), g_panel,
                        g_page, b, 1, 0, 0, 0, 0, 0, 0, 0, 0)) ||
        !SetState(b, 1, kPropStateBorderName, VARIANT::Bstr("Single Line")) ||
        !SetState(b, 1, kPropStateFillColor, VARIANT::Bstr("#204060FF")) ||
        !SetState(b, 1, kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf")) ||
        !SetState(b, 1, kPropStateFontSize, VARIANT::I2(kFontSize)) ||
        !SetState(b, 1, kPropStateTextColor, VARIANT::Bstr("#FFFFFF")))
        return 0;
    // The first state copied to the others in one command.
    std::unique_ptr<CQ8Command> root;
    for (int s = 3; s <= kStates; ++s) {
        auto c = std::make_unique<CQ8Command>(CA_Create, CT_State, VARIANT::I4(kPropStateNumber),
                                              VARIANT::I4(static_cast<std::int32_t>(1u << 16)), g_panel, g_page, b, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0);
        if (!root) root = std::move(c);
        else root->AddSubCommand(std::move(c));
    }
    if (!Run(std::move(*root))) return 0;
    for (int s = 1; s <= kStates; ++s)
        if (!SetState(b, s, kPropStateText, VARIANT::Bstr("State " + std::to_string(s)))) return 0;
    return b;
}

bool WaitIdle(CStateListCtrl& list)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        QCoreApplication::processEvents();
        if (list.IsRenderIdle()) return true;
        QThread::usleep(50);
    }
    return false;
}

// Waits for every requested picture of the list the way the program does:
// the main thread sleeps in its event loop until the worker's queued redraw
// call wakes it. The pictures are rendered in the order asked, so the last
// state's picture ends the run; the worker then only lets go of its locks.
bool WaitAllPictures(CStateListCtrl& list)
{
    const int last = list.GetItemCount() - 1;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        if (list.IsRenderIdle()) return true;
        if (last >= 0 && list.StateThumbnail(last)->HasPicture()) {
            while (!list.IsRenderIdle()) std::this_thread::yield();
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return false;
}

// Milliseconds of rendering every state of every list.
double ThroughTheWorker()
{
    const auto start = CBenchProcessClock::now();
    for (auto& list : g_lists) {
        list->DiscardAllPictures();
        for (int i = 0; i < list->GetItemCount(); ++i) list->StateThumbnail(i)->RequestRender();
        if (!WaitAllPictures(*list)) std::abort();
    }
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
}

// Milliseconds of QPainter drawing the same pictures.
double WithQPainter()
{
    const auto start = CBenchProcessClock::now();
    for (int b = 0; b < kButtons; ++b)
        for (int s = 1; s <= kStates; ++s) {
            QImage thumb(kThumbWidth, kThumbHeight, QImage::Format_RGB32);
            QPainter p(&thumb);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.fillRect(thumb.rect(), QColor(0x20, 0x40, 0x60));
            p.drawImage(thumb.rect(), g_picture);
            p.setPen(Qt::white);
            p.drawRect(thumb.rect().adjusted(0, 0, -1, -1));
            p.drawText(thumb.rect(), Qt::AlignCenter, QStringLiteral("State %1").arg(s));
            p.end();
            benchmark::DoNotOptimize(thumb.constBits());
        }
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
}

bool Prepare()
{
    CRavlin5& app = g_program->App();
    g_panel = Views()->GetOpenPanelIDs().front();
    g_page = Views()->GetIndicated(0).PageID();
    // The image every state shows, imported into the project.
    g_picture = QImage(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) g_picture.setPixel(x, y, qRgb(x * 255 / kWidth, y * 255 / kHeight, 128));
    const std::string file = g_program->File("scene.png");
    if (!g_picture.save(QString::fromStdString(file))) return false;
    std::unique_ptr<CQ8Command> import;
    if (app.GetDocManager()->CreateImportCommand({file}, CT_Image, VARIANT_FALSE, &import, g_panel) != S_OK ||
        Views()->ProcessCommand(import.get(), CViewController::kModeNormal) != S_OK)
        return false;
    std::vector<std::int32_t> buttons;
    for (int i = 0; i < kButtons; ++i) {
        const std::int32_t b = MakeButton(i);
        if (b == 0) return false;
        buttons.push_back(b);
    }
    // One list per button, as the pane makes it, at the 25 % size.
    for (std::int32_t b : buttons) {
        CStateListCtrl::Services services{Views(), app.GetDocManager(), app.GetPageViewController(),
                                          app.GetBorderCache(), nullptr, {}, {}};
        auto list = std::make_unique<CStateListCtrl>(services, app.GetMainFrame());
        list->resize(800, 600);
        list->SetSizeMode(1, 10);
        if (list->LoadButton(g_panel, g_page, b) != S_OK || list->GetItemCount() != kStates) return false;
        g_lists.push_back(std::move(list));
    }
    // Every picture is rendered, at the thumbnail size.
    ThroughTheWorker();
    for (auto& list : g_lists)
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const QImage picture = list->StateThumbnail(i)->Picture();
            if (picture.width() != kThumbWidth || picture.height() != kThumbHeight) {
                std::fprintf(stderr, "state %d rendered at %dx%d\n", i + 1, picture.width(), picture.height());
                return false;
            }
        }
    return true;
}

// A checksum over every picture's pixels (FNV-1a), printed so that runs of
// different builds can show that they draw the same thumbnails.
std::uint64_t PictureChecksum()
{
    std::uint64_t hash = 1469598103934665603ull;
    for (auto& list : g_lists)
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const QImage picture = list->StateThumbnail(i)->Picture();
            for (int y = 0; y < picture.height(); ++y) {
                const uchar* row = picture.constScanLine(y);
                for (qsizetype x = 0; x < picture.bytesPerLine(); ++x) hash = (hash ^ row[x]) * 1099511628211ull;
            }
        }
    return hash;
}

// The pictures rendered after one state's fill changes, in the pane.
int RendersAfterOneFillChange()
{
    CMainFrame* frame = g_program->App().GetMainFrame();
    CStateListCtrl* list = frame->StateBrowser() != nullptr ? frame->StateBrowser()->List() : nullptr;
    if (list == nullptr) return -1;
    frame->show();
    frame->Pane(ID_VIEW_STATE_MANAGER)->show();
    CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (Views()->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return -1;
    const std::int32_t b = create.ButtonID();
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonType), VARIANT::I2(1), g_panel, g_page, b, 0, 0, 0, 0,
                   0, 0, 0, 0, 0));
    std::unique_ptr<CQ8Command> root;
    for (int s = 3; s <= 256; ++s) {
        auto c = std::make_unique<CQ8Command>(CA_Create, CT_State, VARIANT::I4(kPropStateNumber), VARIANT::I4(0),
                                              g_panel, g_page, b, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (!root) root = std::move(c);
        else root->AddSubCommand(std::move(c));
    }
    Run(std::move(*root));
    Views()->SetSelectionSource(0);
    Views()->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {CTargID(g_panel, g_page, b)}, 0, 0);
    if (list->GetItemCount() != 256) return -1;
    list->repaint();
    if (!WaitIdle(*list)) return -1;
    list->ResetRenderCounts();
    SetState(b, 1, kPropStateFillColor, VARIANT::Bstr("#FF0000FF"));
    list->repaint();
    if (!WaitIdle(*list)) return -1;
    QCoreApplication::processEvents();
    list->repaint();
    if (!WaitIdle(*list)) return -1;
    return list->RenderCount();
}

void BM_StateThumbnails(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(ThroughTheWorker() / 1000.0);
}
BENCHMARK(BM_StateThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    CBenchProgram program("States");
    if (!program.Started()) return 1;
    g_program = &program;
    if (!Prepare()) {
        std::fprintf(stderr, "the states could not be made\n");
        return 1;
    }
    std::printf("checksum of the %d pictures: %016llx\n", kButtons * kStates,
                static_cast<unsigned long long>(PictureChecksum()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t worker = rounds.AddSide("state list worker", ThroughTheWorker);
    const std::size_t painter = rounds.AddSide("QPainter into QImages", WithQPainter);
    rounds.Run(kRounds);
    std::printf("\n%d state pictures of %dx%d into %dx%d thumbnails, interleaved rounds (process time):\n",
                kButtons * kStates, kWidth, kHeight, kThumbWidth, kThumbHeight);
    rounds.PrintSide(worker, "ms");
    rounds.PrintSide(painter, "ms");
    rounds.PrintRatioAtMost(worker, painter, 2.0);

    const int renders = RendersAfterOneFillChange();
    std::printf("\npictures rendered after one fill change of a 256-state button: %d (goal: exactly 1): %s\n", renders,
                renders == 1 ? "met" : "MISSED");
    g_lists.clear();
    return 0;
}
