// The image folder's listing: only plain names of regular files in the folder
// itself lead to a path; links, folders and names that climb out do not.
#include "ui/statewizard/CImageFolderIndex.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ImageFolderIndexTest, OnlyRegularFilesOfTheFolderItselfAreListed)
{
    RavlinTestSupport::ScopedTempFolder scratch;
    const std::filesystem::path root = scratch.File("root");
    std::filesystem::create_directories(root / "images" / "sub");
    std::ofstream(root / "images" / "walk01.png") << "x";
    std::ofstream(root / "secret.png") << "x";
    std::filesystem::create_symlink(root / "secret.png", root / "images" / "link.png");
    CImageFolderIndex index;
    index.Build((root / "images").string() + "/");
    struct Row {
        const char* name;
        bool listed;
    };
    for (const Row& r : {Row{"walk01.png", true}, Row{"link.png", false}, Row{"sub", false},
                         Row{"../secret.png", false}, Row{"", false}, Row{"missing.png", false}}) {
        SCOPED_TRACE(r.name);
        std::string path;
        EXPECT_EQ(index.PathOf(r.name, &path), r.listed);
        if (r.listed) EXPECT_EQ(path, (root / "images" / r.name).string());
    }
    EXPECT_EQ(index.Size(), 1u);
    index.Build("");
    EXPECT_EQ(index.Size(), 0u);
}

}  // namespace
