/*
 * Takes a settings key through create, write, read, enumerate and delete on a store in a temporary
 * folder. Two keys and the store itself work on the same data, so what one of them writes or
 * deletes shows in the others. A key that is not open, whether never opened or closed again,
 * answers E_HANDLE.
 */
#include "platform/settings/CSettingsKey.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

using namespace RavlinTestSupport;

TEST(SettingsKey, OpenCreateReadWrite)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    const std::string prefs = "Software\\ORV Corp.\\Ravlin5\\Settings\\User Preferences";
    CSettingsKey key;
    EXPECT_EQ(key.SetDword("x", 1), E_HANDLE);
    EXPECT_EQ(key.Open(SettingsHive::CurrentUser, prefs, &store), E_FILE_NOT_FOUND);
    EXPECT_FALSE(key.IsOpen());
    // A name this long is refused as an argument, not reported as a key that was not found.
    EXPECT_EQ(key.Open(SettingsHive::CurrentUser, std::string(300, 'k'), &store), E_INVALIDARG);

    ASSERT_EQ(key.Create(SettingsHive::CurrentUser, prefs, &store), S_OK);
    EXPECT_EQ(key.SetDword("Undo Stack Size", 500), S_OK);
    EXPECT_EQ(key.SetText("Default page font", "Arial"), S_OK);
    EXPECT_EQ(key.SetBinary("Placement", {1, 2}), S_OK);
    std::uint32_t n = 0;
    std::string text;
    // Value names match without regard to case.
    EXPECT_EQ(key.QueryDword("undo stack size", &n), S_OK);
    EXPECT_EQ(n, 500u);
    EXPECT_EQ(key.QueryText("Default page font", &text), S_OK);
    EXPECT_EQ(text, "Arial");
    std::vector<std::string> names;
    EXPECT_EQ(key.EnumValues(&names), S_OK);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(key.DeleteValue("Placement"), S_OK);

    CSettingsKey reader;
    // Key paths ignore case too, yet the subkey is listed in the spelling it was created with.
    ASSERT_EQ(reader.Open(SettingsHive::CurrentUser, "software\\orv corp.\\ravlin5\\settings", &store), S_OK);
    EXPECT_EQ(reader.EnumSubKeys(&names), S_OK);
    EXPECT_EQ(names, std::vector<std::string>{"User Preferences"});

    // A write through a key deleted meanwhile fails and does not make it again.
    ASSERT_EQ(store.DeleteKey(SettingsHive::CurrentUser, prefs), S_OK);
    // The key object is still open here, so the error is E_FILE_NOT_FOUND and not E_HANDLE.
    EXPECT_EQ(key.SetDword("Undo Stack Size", 1), E_FILE_NOT_FOUND);
    EXPECT_FALSE(store.KeyExists(SettingsHive::CurrentUser, prefs));
    key.Close();
    EXPECT_EQ(key.QueryDword("x", &n), E_HANDLE);
}
