// The id lists on their own, without a panel: tables that start empty grow
// in steps of 100 slots, and the name and member-file checks count every
// entry, so that a name stays taken while one entry of it is left and a
// rename frees the old name.
#include "model/panel/CQ7PanelIdLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr HRESULT kNameUsedByPage = MakeHResult(0xF000080Bu);
constexpr HRESULT kNameUsedByPopupPage = MakeHResult(0xF000080Cu);

std::unique_ptr<CPageFileList> Entry(const std::string& name, const std::string& file)
{
    auto entry = std::make_unique<CPageFileList>();
    entry->SetName(VARIANT::Bstr(name));
    entry->SetFile(VARIANT::Bstr(file));
    return entry;
}

}  // namespace

TEST(PanelIdLists, BareListsGrowInStepsAndCountNamesAndFiles)
{
    CQ7PanelIdLists lists;
    auto first = Entry("Lobby", "Lobby.xml");
    CPageFileList* firstRaw = first.get();
    ASSERT_EQ(lists.AddPageFileEntry(&first, 0, nullptr), S_OK);
    EXPECT_EQ(firstRaw->EntryPageID(), 1);
    EXPECT_EQ(lists.PageList().capacity, 100);

    // Popup slot 777 - 501 = 276 needs the third step.
    auto popup = Entry("Menu", "Menu.xml");
    ASSERT_EQ(lists.AddPopupPageFileEntry(&popup, 777, nullptr), S_OK);
    EXPECT_EQ(lists.PopupList().capacity, 300);

    auto second = Entry("LOBBY", "Lobby2.xml");
    CPageFileList* secondRaw = second.get();
    ASSERT_EQ(lists.AddPageFileEntry(&second, 0, nullptr), S_OK);
    EXPECT_EQ(secondRaw->EntryPageID(), 2);

    EXPECT_EQ(lists.CheckListedName("lobby"), kNameUsedByPage);
    EXPECT_EQ(lists.CheckListedName("MENU"), kNameUsedByPopupPage);
    EXPECT_TRUE(lists.IsFileNameInUse("LOBBY.XML"));

    std::int32_t removed = 0;
    ASSERT_EQ(lists.RemovePageFileEntry(firstRaw, &removed), S_OK);
    EXPECT_EQ(lists.CheckListedName("Lobby"), kNameUsedByPage);  // the second entry holds it
    EXPECT_FALSE(lists.IsFileNameInUse("lobby.xml"));
    ASSERT_EQ(lists.RemovePageFileEntry(secondRaw, &removed), S_OK);
    EXPECT_EQ(lists.CheckListedName("Lobby"), S_OK);
    const auto& gone = lists.RemovedPageFiles();
    EXPECT_NE(std::find(gone.begin(), gone.end(), "lobby.xml"), gone.end());
    // The freed slot is the next automatic id.
    std::int32_t next = 0;
    EXPECT_EQ(lists.GetFirstFreePageFileID(&next), S_OK);
    EXPECT_EQ(next, 1);

    // A rename moves the count from the old name to the new one.
    lists.ReplaceListedName(true, "menu", "main menu");
    EXPECT_EQ(lists.CheckListedName("Menu"), S_OK);
    EXPECT_EQ(lists.CheckListedName("MAIN MENU"), kNameUsedByPopupPage);
}
