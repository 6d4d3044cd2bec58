// The animation wizard's sequence page opening over a project of 2,000
// numbered images (twenty sequences of a hundred frames: every header read,
// the sequences built, the box filled, the page painted), against
// CImagingLibrary::GetFileInfo over the same files in a loop (goal: at most
// 1.5 times). The page opens on its first activation, in a wizard made
// beforehand. Interleaved rounds, offscreen.
#include "bench/BenchDocManager.h"
#include "bench/BenchRounds.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "ui/resources/CResourceServices.h"
#include "ui/statewizard/CStateWizard.h"
#include "ui/statewizard/CStateWizardSequencePage.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmap>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr int kSequences = 20;
constexpr int kFrames = 100;
constexpr int kImages = kSequences * kFrames;
constexpr int kSide = 64;
constexpr int kRounds = 9;

std::string Name(int i)
{
    char name[40];
    std::snprintf(name, sizeof name, "walk%02d_%03d.png", i / kFrames, i % kFrames + 1);
    return name;
}

// The files are in the page cache after the first pass: both sides are the
// thread's own work, measured with its processor time (the machine is shared).
using Clock = CBenchThreadClock;

double Millis(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InitializePropertyDictionary();
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("rvl-wizard-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    CImageBitmap bitmap;
    bitmap.Create(kSide, kSide, 24);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide * 3; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
    std::vector<std::string> all;
    for (int i = 0; i < kImages; ++i) {
        all.push_back(folder + "/" + Name(i));
        if (CImagingLibrary::SaveFile(bitmap, all.back(), EImageFileFormat::Png, 0) != S_OK) return 1;
    }
    CBenchDocManager documents;
    std::int32_t panelId = 0;
    documents.CreatePanel(&panelId);
    std::unique_ptr<CQ8Command> import;
    if (documents.manager->CreateImportCommand(all, CT_Image, VARIANT_FALSE, &import, panelId) != S_OK) return 1;
    documents.manager->Execute(import.get());
    CResourceServices services;
    services.docManager = documents.manager.get();
    const std::string resources = services.PanelText(panelId, kPropMapResourceLocation);

    int offered = 0;
    CBenchRounds rounds;
    const std::size_t page = rounds.AddSide("sequence page to first paint", [&] {
        // The wizard is there when its first page's Next opens the page.
        CStateWizard wizard(services, panelId, 1, 1, nullptr);
        wizard.resize(620, 440);
        CStateWizardSequencePage* sequence = wizard.SequencePage();
        sequence->resize(600, 360);
        const auto start = Clock::now();
        sequence->Activate();
        const QPixmap painted = sequence->grab();
        (void)painted;
        offered = sequence->SequenceBox()->count() - 1;
        return Millis(start);
    });
    const std::size_t info = rounds.AddSide("GetFileInfo over the files", [&] {
        const auto start = Clock::now();
        CImageFileInfo fileInfo;
        for (int i = 0; i < kImages; ++i) (void)CImagingLibrary::GetFileInfo(resources + "/" + Name(i), fileInfo);
        return Millis(start);
    });
    rounds.Run(kRounds);

    std::printf("Opening the sequence page on %d images (%d sequences offered, %d expected):\n", kImages, offered,
                kSequences);
    rounds.PrintSide(page, "ms");
    rounds.PrintSide(info, "ms");
    rounds.PrintRatioAtMost(page, info, 1.5);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
