/*
 * User preferences are read through a settings store in a temporary folder, first with nothing
 * stored and then with values written behind the preferences object. Two helpers are tested beside
 * them: the password verifier, and the call queue that runs posted calls later.
 */
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CCallQueue.h"
#include "CViewPreferences.h"
#include "ui/viewctl/IUiPrompt.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ViewPreferencesTest, DefaultsAndStoredValues)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    CViewPreferences preferences(store);
    EXPECT_FALSE(preferences.IsUndoSelectionChangeOn());
    EXPECT_FALSE(preferences.IsShowAffectedPagesOn());
    EXPECT_TRUE(preferences.IsFlushPagesOnSaveOn());
    // The -7 is a marker: when no value is stored, ReadApplyToAll returns false and must leave the
    // caller's variable alone.
    std::int32_t value = -7;
    EXPECT_FALSE(preferences.ReadApplyToAll(&value));
    EXPECT_EQ(value, -7);

    const std::string key = "Software\\ORV Corp.\\Ravlin5\\Settings\\User Preferences";
    // The values are stored after the preferences object was built and its getters had been
    // called, so the getters must read the store anew and not keep an earlier answer.
    store.SetDword(SettingsHive::CurrentUser, key, "Undo selection change", 1);
    store.SetDword(SettingsHive::CurrentUser, key, "Show affected page(s) on Undo", 1);
    store.SetDword(SettingsHive::CurrentUser, key, "Flush Pages On Save", 0);
    EXPECT_TRUE(preferences.IsUndoSelectionChangeOn());
    EXPECT_TRUE(preferences.IsShowAffectedPagesOn());
    EXPECT_FALSE(preferences.IsFlushPagesOnSaveOn());
    preferences.WriteApplyToAll(1);
    std::uint32_t stored = 0;
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, key, "ApplyToAll", &stored), S_OK);
    EXPECT_EQ(stored, 1u);
    EXPECT_TRUE(preferences.ReadApplyToAll(&value));
    EXPECT_EQ(value, 1);
}

TEST(ViewPreferencesTest, PasswordVerifierComparesWholeTexts)
{
    CProtectionPasswordVerifier verifier("s3cret");
    EXPECT_FALSE(verifier.Verify("nope"));
    EXPECT_FALSE(verifier.WasAccepted());
    EXPECT_TRUE(verifier.Verify("s3cret"));
    EXPECT_TRUE(verifier.WasAccepted());
    // Near misses after an accepted password: empty, one character short, one too long, other
    // case, trailing line break, and a different first character.
    for (const char* wrong : {"", "s3cre", "s3crets", "S3cret", "s3cret\n", "x3cret"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(verifier.Verify(wrong));
    }
    EXPECT_TRUE(CProtectionPasswordVerifier::EqualInConstantTime("", ""));
    // The length 3 is needed to keep the zero byte and the "b" behind it; without it the string
    // would end at "a" and equal the other one.
    EXPECT_FALSE(CProtectionPasswordVerifier::EqualInConstantTime(std::string("a\0b", 3), "a"));
}

TEST(CallQueueTest, RunsPostedCallsInOrderIncludingLaterOnes)
{
    CCallQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    // An empty call is dropped when posted, so the size stays 2.
    queue.Post(nullptr);
    EXPECT_EQ(queue.Size(), 2u);
    // The call posted while the queue runs goes to the back and still belongs to this run, hence
    // three calls and the order 1, 2, 3.
    EXPECT_EQ(queue.RunPending(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.IsEmpty());
}
