/*
 * Checks a warning that each CLowMemoryWarning object shows at most once, when its reader callback
 * reports too little free memory. Two tests feed chosen byte counts through the callback and catch
 * the message box in a RecordingPrompt; the last one reads the real machine.
 */
#include "model/core/CLowMemoryWarning.h"

#include "support/RecordingPrompt.h"

#include <gtest/gtest.h>

using namespace RavlinTestSupport;

TEST(LowMemoryWarning, WarnsOnceBelowTheLimit)
{
    struct Row {
        std::uint64_t free;
        bool warns;
    };
    // The limit itself does not warn: 5119999 does, 5120000 does not.
    for (const Row& row : std::vector<Row>{{5119999, true}, {0, true}, {5120000, false}, {1ull << 40, false}}) {
        SCOPED_TRACE(row.free);
        RecordingPrompt prompt;
        CLowMemoryWarning warning([&](std::uint64_t* bytes) {
            *bytes = row.free;
            return true;
        });
        EXPECT_EQ(warning.Check(), row.warns);
        EXPECT_FALSE(warning.Check());  // never a second time, even while memory stays low
        ASSERT_EQ(prompt.messages.size(), row.warns ? 1u : 0u);
        if (row.warns) {
            EXPECT_EQ(prompt.messages[0].text,
                      "WARNING: Your system resources are running low.\n\n"
                      "We suggest you save your project file(s) and/or close other running programs.");
            EXPECT_EQ(prompt.messages[0].style, MB_OK | MB_ICONWARNING);
        }
    }
}

TEST(LowMemoryWarning, StaysDueWhileNobodyCanSeeIt)
{
    // This amount stays below the limit throughout, so only the reader's result and the prompt
    // decide.
    std::uint64_t free = 1000;
    bool readable = false;
    CLowMemoryWarning warning([&](std::uint64_t* bytes) {
        *bytes = free;
        return readable;
    });
    EXPECT_FALSE(warning.Check());  // memory cannot be read
    readable = true;
    EXPECT_FALSE(warning.Check());  // no prompt registered yet
    EXPECT_FALSE(warning.WasShown());
    RecordingPrompt prompt;
    // The two failed checks above must not have used up the single warning.
    EXPECT_TRUE(warning.Check());
    EXPECT_TRUE(warning.WasShown());
}

TEST(LowMemoryWarning, ReadsThisMachinesMemory)
{
    std::uint64_t bytes = 0;
    ASSERT_TRUE(CLowMemoryWarning::ReadAvailablePhysicalMemory(&bytes));
    EXPECT_GT(bytes, 0u);
    EXPECT_FALSE(CLowMemoryWarning::ReadAvailablePhysicalMemory(nullptr));
}
