// The Resource Manager's images, each against its peer in the same run
// (interleaved rounds, offscreen):
//  - opening the Images page on a project of 2,000 images until its first
//    paint, against CImagingLibrary::GetFileInfo over the same files in a
//    loop (goal: at most 1.5 times);
//  - their thumbnails with a warm cache (the PNG files of the thumbnail
//    folder, newer than their sources) against a cold one (every source
//    decoded, composed and cached) (goal: at most 0.2);
//  - importing 200 PNG files in one command, against
//    std::filesystem::copy_file of the same files (goal: at most 3 times);
//  - opening "Select Resource" over the 2,000 images with a warm thumbnail
//    cache until its first paint, against the Images page opening over the
//    same project (goal: at most 1.2 times).
#include "bench/BenchDocManager.h"
#include "bench/BenchRounds.h"
#include "model/core/PropertyIds.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResManImagePage.h"
#include "ui/resources/CResourceSelectionDlg.h"
#include "ui/resources/CResourceServices.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "ui/resources/CThumbnailWorker.h"

#include <QApplication>
#include <QPixmap>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr int kImages = 2000;
constexpr int kSide = 160;
constexpr int kRounds = 3;
constexpr int kImports = 200;

std::string Name(int i) { return "image" + std::to_string(i) + ".png"; }

// All thumbnails of the folder through one worker; milliseconds.
double Pass(const std::string& folder, bool cold)
{
    const std::string thumbs = folder + "/_THUMB";
    if (cold) std::filesystem::remove_all(thumbs);
    std::filesystem::create_directories(thumbs);
    std::atomic<int> done {0};
    const auto start = std::chrono::steady_clock::now();
    {
        CThumbnailWorker worker([&](const std::string&, const QImage&) { ++done; });
        worker.Configure(folder, thumbs, 80, 80);
        for (int i = 0; i < kImages; ++i) worker.Request(Name(i));
        while (done.load() < kImages) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// A fresh panel imports the files in one command; milliseconds.
double ImportPass(const std::vector<std::string>& files)
{
    CBenchDocManager documents;
    std::int32_t panelId = 0;
    if (documents.CreatePanel(&panelId) == nullptr) return 0.0;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CQ8Command> command;
    if (documents.manager->CreateImportCommand(files, CT_Image, VARIANT_FALSE, &command, panelId) != S_OK) return 0.0;
    documents.manager->Execute(command.get());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double CopyPass(const std::vector<std::string>& files, const std::string& target)
{
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& f : files)
        std::filesystem::copy_file(f, target + "/" + std::filesystem::path(f).filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Arguments: none for every part, or one of page, select, import, thumbnails.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // One part alone when named: page, import or thumbnails.
    const std::string only = argc > 1 ? argv[1] : "";
    const auto wanted = [&only](const char* part) { return only.empty() || only == part; };
    const std::string folder = (std::filesystem::temp_directory_path() / ("rvl-thumb-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    CImageBitmap bitmap;
    bitmap.Create(kSide, kSide, 24);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide * 3; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
    for (int i = 0; i < kImages; ++i)
        if (CImagingLibrary::SaveFile(bitmap, folder + "/" + Name(i), EImageFileFormat::Png, 0) != S_OK) return 1;
    // The Images page over a project holding the 2,000 images.
    std::vector<std::string> all;
    for (int i = 0; i < kImages; ++i) all.push_back(folder + "/" + Name(i));
    CBenchDocManager documents;
    std::int32_t panelId = 0;
    documents.CreatePanel(&panelId);
    std::unique_ptr<CQ8Command> import;
    if (documents.manager->CreateImportCommand(all, CT_Image, VARIANT_FALSE, &import, panelId) != S_OK) return 1;
    documents.manager->Execute(import.get());
    CResourceServices services;
    services.docManager = documents.manager.get();
    const std::string resources = services.PanelText(panelId, kPropMapResourceLocation);
    if (wanted("page")) {
    CBenchRounds opening;
    const std::size_t page = opening.AddSide("Images page to first paint", [&] {
        const auto start = std::chrono::steady_clock::now();
        CResManImagePage images(services, panelId, nullptr);
        images.resize(800, 500);
        images.SetListStyle(CListCtrlEx::kDetails);
        const QPixmap painted = images.grab();
        (void)painted;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    });
    const std::size_t info = opening.AddSide("GetFileInfo over the files", [&] {
        const auto start = std::chrono::steady_clock::now();
        CImageFileInfo fileInfo;
        for (int i = 0; i < kImages; ++i) (void)CImagingLibrary::GetFileInfo(resources + "/" + Name(i), fileInfo);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    });
    opening.Run(kRounds);
    std::printf("Opening the Images page on %d images:\n", kImages);
    opening.PrintSide(page, "ms");
    opening.PrintSide(info, "ms");
    opening.PrintRatioAtMost(page, info, 1.5);
    }

    if (wanted("select")) {
    // The cache is made warm first: every thumbnail in the folder.
    (void)Pass(resources, true);
    const auto openPage = [&] {
        const auto start = std::chrono::steady_clock::now();
        CResManImagePage images(services, panelId, nullptr);
        images.resize(800, 500);
        images.SetListStyle(CListCtrlEx::kThumbnails);
        const QPixmap painted = images.grab();
        (void)painted;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    CBenchRounds selecting;
    const std::size_t dialog = selecting.AddSide("Select Resource to first paint", [&] {
        const auto start = std::chrono::steady_clock::now();
        CResourceSelectionDlg selection(services, panelId, nullptr);
        selection.SetResourceType(0, false);
        if (selection.Open() < 0) return 0.0;
        selection.resize(800, 500);
        const QPixmap painted = selection.grab();
        (void)painted;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    });
    const std::size_t page = selecting.AddSide("Images page to first paint", openPage);
    selecting.Run(kRounds);
    std::printf("Opening Select Resource on %d images, warm thumbnails:\n", kImages);
    selecting.PrintSide(dialog, "ms");
    selecting.PrintSide(page, "ms");
    selecting.PrintRatioAtMost(dialog, page, 1.2);
    }

    if (wanted("import")) {
    const std::vector<std::string> some(all.begin(), all.begin() + kImports);
    CBenchRounds importing;
    const std::size_t imported = importing.AddSide("import command of the files", [&] { return ImportPass(some); });
    const std::size_t copied =
        importing.AddSide("copy_file of the files", [&] { return CopyPass(some, folder + "/copies"); });
    importing.Run(kRounds);
    std::printf("Importing %d PNG files:\n", kImports);
    importing.PrintSide(imported, "ms");
    importing.PrintSide(copied, "ms");
    importing.PrintRatioAtMost(imported, copied, 3.0);
    std::filesystem::remove_all(folder + "/copies");
    }

    if (wanted("thumbnails")) {
    CBenchRounds rounds;
    const std::size_t cold = rounds.AddSide("cold cache (decode, compose, save)", [&] { return Pass(folder, true); });
    const std::size_t warm = rounds.AddSide("warm cache (cached PNG files)", [&] { return Pass(folder, false); });
    rounds.Run(kRounds);
    std::printf("Thumbnails of %d images of %d x %d:\n", kImages, kSide, kSide);
    rounds.PrintSide(cold, "ms");
    rounds.PrintSide(warm, "ms");
    rounds.PrintRatioAtMost(warm, cold, 0.2);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
