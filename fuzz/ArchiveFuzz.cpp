// Fuzz target for the archive container: opens the input as an archive,
// lists it and reads every member. Nothing may crash, hang or allocate
// without bound; damaged input is refused with a file error.
#include "storage/CFSFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::string g_folder;

void RemoveFolder()
{
    std::error_code ec;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
}

const std::string& InputPath()
{
    static const std::string path = [] {
        std::string base = std::filesystem::temp_directory_path().string() + "/rvl-fuzz-XXXXXX";
        std::vector<char> templ(base.begin(), base.end());
        templ.push_back('\0');
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        g_folder = templ.data();
        std::atexit(RemoveFolder);
        return g_folder + "/input.zu5";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = InputPath();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    if (size != 0) std::fwrite(data, 1, size, out);
    std::fclose(out);

    CFSFile archive;
    CFileException error;
    if (!archive.Open(path, CFile::modeRead | CFile::shareDenyNone, &error)) return 0;
    std::vector<const FSFileEntry*> entries;
    archive.List("", entries);
    std::vector<std::string> names;
    for (const FSFileEntry* entry : entries) names.emplace_back(entry->name);
    archive.List("*.xma", entries);
    for (const std::string& name : names) {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint32_t length = 0;
        try {
            archive.ReadData(name, bytes, length);
        } catch (const CFileException&) {
        }
    }
    archive.Close();
    return 0;
}
