#include "transfer/CTransferSelection.h"

#include <gtest/gtest.h>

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
