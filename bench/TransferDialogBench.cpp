// The send dialog's device list filled with 250 online devices and painted,
// against a QTableWidget of the same size given the same rows and painted
// (interleaved rounds, offscreen). Rows arriving change only the list: the
// rest of the open dialog is not painted again, so the figure with the goal
// paints the list; the whole dialog painted once more after the fill (its
// group boxes, option buttons and labels as well) is printed beside it.
// The raster engine paints on a thread pool, so each side is timed by the
// processor time of the whole process, which leaves out the time spent
// waiting for a processor on a shared machine. Goal: at most 1.5 times the
// peer's time.
#include "bench/BenchRounds.h"
#include "transfer/CTransferManager.h"
#include "ui/transfer/CTransferDialog.h"

#include <QApplication>
#include <QTableWidget>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDevices = 250;
constexpr int kRounds = 31;

std::vector<SOnlineDevice> g_devices;
std::unique_ptr<CTransferManager> g_manager;
std::unique_ptr<CTransferDialog> g_dialog;
std::unique_ptr<QTableWidget> g_peer;

double Milliseconds(CBenchProcessClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - since).count();
}

void Fill()
{
    g_dialog->DeviceList()->clear();
    // All devices pass the filter "All Devices".
    for (const SOnlineDevice& device : g_devices) g_dialog->OnDeviceOnline(1, device);
}

double FillDialog()
{
    const auto start = CBenchProcessClock::now();
    Fill();
    g_dialog->DeviceList()->grab();
    return Milliseconds(start);
}

double FillAndPaintWholeDialog()
{
    const auto start = CBenchProcessClock::now();
    Fill();
    g_dialog->grab();
    return Milliseconds(start);
}

double FillPeer()
{
    const auto start = CBenchProcessClock::now();
    g_peer->setRowCount(0);
    g_peer->setRowCount(kDevices);
    int row = 0;
    for (const SOnlineDevice& device : g_devices) {
        g_peer->setItem(row, 0, new QTableWidgetItem(QString::number(device.system)));
        g_peer->setItem(row, 1, new QTableWidgetItem(QString::number(device.device)));
        g_peer->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(device.name)));
        g_peer->setItem(row, 3, new QTableWidgetItem(QString::fromStdString(device.version)));
        g_peer->setItem(row, 4, new QTableWidgetItem(QString::fromStdString(device.manufacturer)));
        ++row;
    }
    g_peer->grab();
    return Milliseconds(start);
}

void BM_SendDialogFill(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(FillDialog());
}
void BM_TableWidgetFill(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(FillPeer());
}
BENCHMARK(BM_SendDialogFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableWidgetFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    for (int i = 0; i < kDevices; ++i) {
        SOnlineDevice device;
        device.device = static_cast<std::uint16_t>(10002 + i);
        device.system = 1;
        device.deviceId = 300;
        device.name = "Panel " + std::to_string(i);
        device.version = "v5.01.10";
        device.manufacturer = "ORV Corp.";
        g_devices.push_back(device);
    }
    g_manager = std::make_unique<CTransferManager>(nullptr, nullptr, nullptr);
    CTransferDialogServices services;
    services.manager = g_manager.get();
    g_dialog = std::make_unique<CTransferDialog>(services, false);
    g_dialog->PrepareReceive();
    g_dialog->SetFilter(0);
    g_dialog->show();
    g_peer = std::make_unique<QTableWidget>(0, 5);
    g_peer->resize(g_dialog->DeviceList()->size());
    g_peer->show();
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t ours = rounds.AddSide("send dialog: 250 devices listed and painted (ms)", FillDialog);
    const std::size_t peer = rounds.AddSide("QTableWidget: 250 rows set and painted (ms)", FillPeer);
    const std::size_t whole = rounds.AddSide("send dialog: the same, whole dialog painted (ms)", FillAndPaintWholeDialog);
    rounds.Run(kRounds);
    std::printf("The device list filled with %d devices; medians of %d rounds:\n", kDevices, kRounds);
    rounds.PrintSide(ours, "ms");
    rounds.PrintSide(peer, "ms");
    rounds.PrintSide(whole, "ms");
    rounds.PrintRatio(whole, peer);
    rounds.PrintRatioAtMost(ours, peer, 1.5);

    g_dialog.reset();
    g_peer.reset();
    g_manager.reset();
    benchmark::Shutdown();
    return 0;
}
