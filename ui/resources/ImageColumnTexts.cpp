/*
 * Fills the size and dimension texts of a list of images, reading the files on up to four threads.
 * Each thread writes just the slots of its own names, so no lock is needed, and both lists are
 * complete on return.
 */
#include "ui/resources/ImageColumnTexts.h"

#include "platform/imaging/CImagingLibrary.h"
#include "ui/resources/CResourceServices.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

void Read(const std::string& folder, const std::string& name, std::string* size, std::string* dimensions)
{
    std::string path;
    CImageFileInfo info;
    // A file that cannot be read leaves both texts empty.
    if (!ResourcePathIn(folder, name, &path) || CImagingLibrary::GetFileInfo(path, info) != S_OK) return;
    char text[64];
    // Whole kilobytes, rounded down: 1535 bytes show as 1 KB.
    std::snprintf(text, sizeof text, "%d KB", static_cast<int>(info.fileSize / 1024));
    *size = text;
    std::snprintf(text, sizeof text, "%dx%d", static_cast<int>(info.width), static_cast<int>(info.height));
    *dimensions = text;
}

}  // namespace

void ReadImageColumnTexts(const std::string& folder, const std::vector<std::string>& names,
                          std::vector<std::string>* sizes, std::vector<std::string>* dimensions)
{
    const std::size_t count = names.size();
    // Sized before the threads start, since growing later would move strings being written.
    sizes->assign(count, {});
    dimensions->assign(count, {});
    // One more thread per 256 names: 600 names give 3 if the processors allow.
    // hardware_concurrency may return 0, hence the 1.
    const std::size_t threads =
        std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), count / 256 + 1});
    const auto read = [&](std::size_t first) {
        for (std::size_t i = first; i < count; i += threads) Read(folder, names[i], &(*sizes)[i], &(*dimensions)[i]);
    };
    std::vector<std::thread> readers;
    for (std::size_t t = 1; t < threads; ++t) readers.emplace_back(read, t);
    // The caller reads share 0 itself, so a short list starts no thread.
    read(0);
    for (std::thread& reader : readers) reader.join();
}
