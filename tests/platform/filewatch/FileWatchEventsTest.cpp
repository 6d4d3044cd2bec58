/*
 * Builds inotify event buffers in memory and checks how ReadFileWatchEvents sorts them into
 * changed watches, gone watches and an overflow flag. Append lays the records end to end, as a
 * read from inotify returns them, and the tests pass the reader a byte count that may stop inside
 * a record. No real folder is watched.
 */
#include "platform/filewatch/FileWatchEvents.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using GenUtility::ReadFileWatchEvents;

void Append(std::vector<char>& out, int wd, std::uint32_t mask, const std::string& name = {})
{
    inotify_event event {};
    event.wd = wd;
    event.mask = mask;
    // The terminator counts and the field is rounded up to 16 bytes: "a.png" needs 6 and takes 16,
    // a 24-character name needs 25 and takes 32.
    event.len = name.empty() ? 0 : static_cast<std::uint32_t>((name.size() + 1 + 15) / 16 * 16);
    const std::size_t at = out.size();
    out.resize(at + sizeof event + event.len, '\0');
    std::memcpy(out.data() + at, &event, sizeof event);
    std::memcpy(out.data() + at + sizeof event, name.data(), name.size());
}

TEST(FileWatchEventsTest, ChangesGoneFoldersAndOverflowAreTold)
{
    std::vector<char> data;
    Append(data, 3, IN_CLOSE_WRITE, "a.png");
    Append(data, 5, IN_MOVED_TO, "logo.png");
    Append(data, 3, IN_ATTRIB, "a.png");
    Append(data, 5, IN_DELETE_SELF);
    Append(data, 5, IN_IGNORED);
    auto batch = ReadFileWatchEvents(data.data(), data.size());
    // Repeats stay, in order of arrival.
    EXPECT_EQ(batch.changed, (std::vector<int>{3, 5, 3, 5}));
    EXPECT_EQ(batch.gone, std::vector<int>{5});
    EXPECT_FALSE(batch.overflow);

    // The system's queue was full: the event carries no folder, and every
    // folder has to be looked at.
    Append(data, -1, IN_Q_OVERFLOW);
    batch = ReadFileWatchEvents(data.data(), data.size());
    EXPECT_TRUE(batch.overflow);
    // The overflow record adds no entry for its descriptor of -1.
    EXPECT_EQ(batch.changed.size(), 4u);
}

TEST(FileWatchEventsTest, AnEventCutShortIsNotRead)
{
    std::vector<char> data;
    Append(data, 3, IN_CREATE, "a.png");
    const std::size_t whole = data.size();
    Append(data, 4, IN_CREATE, "b-with-a-longer-name.png");
    // The cuts fall inside the second header, right after it, and one byte before its name field
    // ends.
    for (const std::size_t size : {whole + 4, whole + sizeof(inotify_event), data.size() - 1}) {
        SCOPED_TRACE(size);
        const auto batch = ReadFileWatchEvents(data.data(), size);
        EXPECT_EQ(batch.changed, std::vector<int>{3});
    }
    EXPECT_TRUE(ReadFileWatchEvents(data.data(), 0).changed.empty());
}

}  // namespace
