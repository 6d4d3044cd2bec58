// The send dialog's device list filled with 250 online devices and painted,
// against a QTableWidget given the same rows and painted (interleaved
// rounds, offscreen, wall clock). Goal: at most 1.5 times the peer's time.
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
constexpr int kRounds = 11;

std::vector<SOnlineDevice> g_devices;
std::unique_ptr<CTransferManager> g_manager;
std::unique_ptr<CTransferDialog> g_dialog;
std::unique_ptr<QTableWidget> g_peer;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double FillDialog()
{
    const auto start = std::chrono::steady_clock::now();
    g_dialog->DeviceList()->clear();
    // All devices pass the filter "All Devices".
    for (const SOnlineDevice& device : g_devices) g_dialog->OnDeviceOnline(1, device);
    g_dialog->grab();
    return Milliseconds(start);
}

double FillPeer()
{
    const auto start = std::chrono::steady_clock::now();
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
    rounds.Run(kRounds);
    std::printf("The device list filled with %d devices; medians of %d rounds:\n", kDevices, kRounds);
    rounds.PrintSide(ours, "ms");
    rounds.PrintSide(peer, "ms");
    rounds.PrintRatioAtMost(ours, peer, 1.5);

    g_dialog.reset();
    g_peer.reset();
    g_manager.reset();
    benchmark::Shutdown();
    return 0;
}
