#include "model/tools/PaintResourceFiles.h"

#include "model/resources/QXDMUtil.h"
#include "platform/file/FilePaths.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool RegularFileSize(const std::string& path, off_t* size)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    *size = info.st_size;
    return true;
}

}  // namespace

bool SameFileContents(const std::string& first, const std::string& second)
{
    off_t a = 0, b = 0;
    if (!RegularFileSize(first, &a) || !RegularFileSize(second, &b) || a != b) return false;
    File one(std::fopen(first.c_str(), "rb"));
    File two(std::fopen(second.c_str(), "rb"));
    if (!one || !two) return false;
    std::array<char, 65536> x{}, y{};
    for (;;) {
        const std::size_t n = std::fread(x.data(), 1, x.size(), one.get());
        const std::size_t m = std::fread(y.data(), 1, y.size(), two.get());
        if (n != m || std::memcmp(x.data(), y.data(), n) != 0) return false;
        if (n < x.size()) return std::ferror(one.get()) == 0 && std::ferror(two.get()) == 0;
    }
}

PaintResourceChoice ChoosePaintResourceImport(const std::string& paintFolder, const std::string& targetFolder,
                                              const std::string& name, bool inProject)
{
    PaintResourceChoice choice;
    if (!IsPlainName(name) || MakeConfinedPath(paintFolder, name, &choice.sourcePath) != S_OK) {
        choice.sourcePath.clear();
        return choice;
    }
    choice.action = PaintResourceChoice::kImport;
    std::string existing;
    if (inProject && MakeConfinedPath(targetFolder, name, &existing) == S_OK &&
        SameFileContents(choice.sourcePath, existing))
        choice.action = PaintResourceChoice::kUseExisting;
    return choice;
}
