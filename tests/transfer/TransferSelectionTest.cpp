#include "transfer/CTransferSelection.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

std::unique_ptr<CTransferFileEntry> E(const std::string& name, std::uint32_t size, std::uint32_t time = 0)
{
    return std::make_unique<CTransferFileEntry>(name, size, 0, time);
}

std::vector<std::string> Names(const std::vector<CTransferFileEntry*>& list)
{
    std::vector<std::string> names;
    for (const CTransferFileEntry* entry : list) names.push_back(entry->m_name);
    return names;
}

}  // namespace

TEST(TransferSelection, SendsWhatChangedAndRemovesOnlyWhatThePanelLists)
{
    CTransferFileList local, remote, tree;
    local.push_back(E("same.xml", 10, 5));       // unchanged: stays
    local.push_back(E("newer.xml", 10, 6));      // other time: sent, old one removed
    local.push_back(E("resized.png", 10, 5));    // listed with another size: sent, old one removed
    local.push_back(E("new.bin", 3));            // not on the panel: sent
    local.push_back(E("Lost.TTF", 4, 5));        // in the manifest, not listed: sent, nothing removed
    local.push_back(E("manifest.xma", 40));
    remote.push_back(E("SAME.xml", 10, 5));
    remote.push_back(E("newer.xml", 10, 5));
    remote.push_back(E("resized.png", 10, 5));
    remote.push_back(E("lost.ttf", 4, 5));
    remote.push_back(E("stale.xml", 7));         // gone from the project: removed
    remote.push_back(E("ghost.xml", 7));         // gone from both: neither removed nor counted
    tree.push_back(E("R/same.xml", 10));
    tree.push_back(E("R/newer.xml", 10));
    tree.push_back(E("R/images", 0));
    tree.back()->m_directory = 1;
    tree.back()->m_children.push_back(E("R/images/resized.png", 11));
    tree.push_back(E("R/stale.xml", 7));
    tree.push_back(E("R/manifest.xma", 99));
    STransferSelection selection;
    CTransferSelection::SelectSmartChanges(local, remote, tree, "R/", selection);
    EXPECT_EQ(Names(selection.sends),
              (std::vector<std::string>{"newer.xml", "resized.png", "new.bin", "Lost.TTF", "manifest.xma"}));
    EXPECT_EQ(Names(selection.removals), (std::vector<std::string>{"R/manifest.xma", "R/newer.xml",
                                                                  "R/images/resized.png", "R/stale.xml"}));
    // The unchanged file's and the lost file's entries are gone from the panel manifest.
    std::vector<std::string> left;
    for (const auto& entry : remote) left.push_back(entry->m_name);
    EXPECT_EQ(left, (std::vector<std::string>{"newer.xml", "resized.png", "stale.xml", "ghost.xml"}));
}

TEST(TransferSelection, IndexesTheFirstEntryOfAPathDepthFirst)
{
    CTransferFileList tree;
    tree.push_back(E("R/a", 0));
    tree.back()->m_children.push_back(E("R/a/x", 1));
    tree.push_back(E("R/A/X", 2));
    const CTransferTreeIndex index(tree);
    ASSERT_NE(index.Find("r/a/x"), nullptr);
    EXPECT_EQ(index.Find("r/a/x")->m_size, 1u);
    EXPECT_EQ(index.Find("R/none"), nullptr);
}

TEST(TransferSelection, NamesMatchWithLetterCaseAsideAtEveryLength)
{
    // Every length around the eight-byte steps; only ASCII letters fold.
    const std::string base = "aBcDeFgHiJkLmNoPqRsTuVwXyZ@[`{09";
    for (std::size_t n = 0; n <= base.size(); ++n) {
        const std::string name = base.substr(0, n);
        std::string upper = name, lower = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(SNoCaseEqual()(upper, lower)) << n;
        EXPECT_EQ(SNoCaseHash()(upper), SNoCaseHash()(lower)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            // One byte changed anywhere, also to its neighbours outside the letters.
            for (const char other : {'@', '[', '`', '{', '\xC1', '\xE1'}) {
                std::string changed = lower;
                if (std::tolower(static_cast<unsigned char>(changed[at])) == std::tolower(other)) continue;
                changed[at] = other;
                EXPECT_FALSE(SNoCaseEqual()(changed, upper)) << n << " " << at;
            }
        }
    }
    // Bytes above ASCII are compared as they are.
    EXPECT_FALSE(SNoCaseEqual()("caf\xC9", "caf\xE9"));
    EXPECT_FALSE(SNoCaseEqual()("abc", "abcd"));
}

TEST(TransferSelection, FindsAPathFromItsPieces)
{
    CTransferFileList tree;
    tree.push_back(E("R/images", 0));
    tree.back()->m_directory = 1;
    tree.back()->m_children.push_back(E("R/images/Logo.PNG", 7));
    tree.push_back(E("__system/graphics/logo.png", 8));
    tree.push_back(E("R/images/logo.png", 9));  // a second entry of one path: the first wins
    const CTransferTreeIndex index(tree);
    const std::size_t hash = SNoCaseHash()("logo.png");
    ASSERT_NE(index.Find("r/", "IMAGES/", "logo.png", hash), nullptr);
    EXPECT_EQ(index.Find("r/", "IMAGES/", "logo.png", hash)->m_size, 7u);
    EXPECT_EQ(index.Find("__system/", "graphics/", "LOGO.png", hash)->m_size, 8u);
    EXPECT_EQ(index.Find("R/", "sounds/", "logo.png", hash), nullptr);
    EXPECT_EQ(index.Find("R/images/logo.png")->m_size, 7u);
    EXPECT_EQ(index.Find("R/images")->m_directory, 1u);
    EXPECT_EQ(index.Find("images/logo.png"), nullptr);
}
