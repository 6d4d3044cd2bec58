/*
 * Runs file watches against real files in a temporary folder. A watch ties a path to a receiver
 * and a delivery queue; a change puts a call on that queue, and the receiver hears of it when the
 * test's own thread runs the pending calls. Watches are shared by the whole process, so the
 * fixture stops them all before and after each test. The last test drives the queue alone, without
 * any watch.
 */
#include "platform/filewatch/FileWatch.h"
#include "platform/threading/CDeliveryQueue.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using GenUtility::AddFileWatch;
using GenUtility::FindWatchedPathIndex;
using GenUtility::RemoveFileWatch;

// Needs no lock: notices are added during RunPending, on the same thread that reads them.
struct Recorder : GenUtility::IFileWatchReceiver {
    std::vector<std::pair<std::uint32_t, std::string>> notices;
    void OnFileWatchNotice(std::uint32_t id, const std::string& path) override { notices.emplace_back(id, path); }
};

// Saves the file as editors do, a new file renamed over the old one, with a
// last-write time of its own: one change, whatever the file system's time
// resolution.
void Write(const std::string& path, const std::string& text, long seconds)
{
    const std::string temporary = path + ".saving";
    {
        // The inner block closes the stream before the time is set; a later flush would replace
        // that time with the current one.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // The time is set before the rename, so the new text never appears under the final name with
    // another time. A failed ASSERT leaves this helper, not the calling test.
    ASSERT_EQ(::utimensat(AT_FDCWD, temporary.c_str(), times, 0), 0);
    ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0);
}

class FileWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        GenUtility::StopAllFileWatches();
        folder = temp.Path() + "/";
        // Both files start at second 1000, so a test that writes 1000 again keeps the time and one
        // that writes 2000 changes it.
        Write(folder + "a.png", "a", 1000);
        Write(folder + "b.png", "b", 1000);
    }
    // Runs before the members are destroyed, so the watches stop while the queue they were given
    // by plain pointer still exists.
    void TearDown() override { GenUtility::StopAllFileWatches(); }

    // Every notice delivered within the time, drained on this thread.
    std::vector<std::pair<std::uint32_t, std::string>> Delivered(std::chrono::milliseconds within = 3000ms)
    {
        recorder->notices.clear();
        // The first wait covers the change's arrival; the loop then drains until 200 ms pass with
        // nothing pending. When nothing comes, the call takes the full time given.
        if (queue.WaitForPending(within)) {
            // Events of one change may arrive a moment apart.
            while (queue.WaitForPending(200ms)) queue.RunPending();
        }
        return recorder->notices;
    }

    RavlinTestSupport::ScopedTempFolder temp;
    std::string folder;
    CDeliveryQueue queue;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(FileWatchTest, AWriteTellsEveryWatchOfThatFileAndNoOther)
{
    const std::uint32_t a1 = AddFileWatch(folder + "a.png", recorder, &queue);
    const std::uint32_t a2 = AddFileWatch(folder + "a.png", recorder, &queue);
    const std::uint32_t b = AddFileWatch(folder + "b.png", recorder, &queue);
    ASSERT_NE(a1, 0u);
    EXPECT_GT(a2, a1);
    EXPECT_GT(b, a2);
    // One folder, one watch.
    EXPECT_EQ(FindWatchedPathIndex(folder), 0);
    // The folder is known by its path with the closing slash; without it the lookup finds nothing.
    EXPECT_EQ(FindWatchedPathIndex(temp.Path()), -1);

    Write(folder + "a.png", "edited", 2000);
    const auto notices = Delivered();
    // Two notices, in the order the watches were added; the watch on b.png shares the folder but
    // stays silent.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], std::make_pair(a1, folder + "a.png"));
    EXPECT_EQ(notices[1], std::make_pair(a2, folder + "a.png"));
}

TEST_F(FileWatchTest, OnlyANewLastWriteTimeIsTold)
{
    const std::uint32_t a = AddFileWatch(folder + "a.png", recorder, &queue);
    ASSERT_NE(a, 0u);
    // Touched without a new last-write time: attributes change, nothing told.
    ASSERT_EQ(::chmod((folder + "a.png").c_str(), 0600), 0);
    // A different file with different text takes the name, yet its time is again 1000, so it
    // counts as no change.
    Write(folder + "a.png", "same time", 1000);
    EXPECT_TRUE(Delivered(400ms).empty());
    // A save with a new time.
    Write(folder + "a.png", "saved", 3000);
    const auto notices = Delivered();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, a);
}

TEST_F(FileWatchTest, AFolderWatchIsToldOfEveryChangeInItsFolder)
{
    const std::uint32_t id = AddFileWatch(folder, recorder, &queue);
    ASSERT_NE(id, 0u);
    Write(folder + "new.wav", "x", 1000);
    auto notices = Delivered();
    // The count is left open, since one save makes several events in the folder: the temporary
    // file appears, is written and is renamed.
    ASSERT_FALSE(notices.empty());
    // The notice carries the watched folder's path, not the name of the file that changed.
    EXPECT_EQ(notices[0], std::make_pair(id, folder));
    ASSERT_EQ(std::remove((folder + "new.wav").c_str()), 0);
    EXPECT_FALSE(Delivered().empty());
}

TEST_F(FileWatchTest, RefusedPathsAndIdsThatAreNeverGivenTwice)
{
    EXPECT_EQ(AddFileWatch("", recorder, &queue), 0u);
    EXPECT_EQ(AddFileWatch(folder + "missing.png", recorder, &queue), 0u);
    EXPECT_EQ(AddFileWatch(folder + "a.png", recorder, nullptr), 0u);
    const std::uint32_t first = AddFileWatch(folder + "a.png", recorder, &queue);
    ASSERT_NE(first, 0u);
    // After the last watch is gone the worker ends; a new watch never gets
    // an id a stale record may still hold.
    RemoveFileWatch(first);
    RemoveFileWatch(first);  // unknown by now: nothing happens
    const std::uint32_t next = AddFileWatch(folder + "a.png", recorder, &queue);
    // Compared with greater-than, as ids must keep rising even when no watch was left in between.
    EXPECT_GT(next, first);
    EXPECT_TRUE(GenUtility::FileWatchWorkerRunning());
}

TEST_F(FileWatchTest, AFolderStaysWatchedWhileAnItemNeedsIt)
{
    const std::uint32_t a = AddFileWatch(folder + "a.png", recorder, &queue);
    const std::uint32_t b = AddFileWatch(folder + "b.png", recorder, &queue);
    RemoveFileWatch(a);
    // Both files share one folder entry, which lasts until the second watch is removed as well.
    EXPECT_EQ(FindWatchedPathIndex(folder), 0);
    Write(folder + "b.png", "edited", 2000);
    const auto notices = Delivered();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, b);
    RemoveFileWatch(b);
    EXPECT_EQ(FindWatchedPathIndex(folder), -1);
}

TEST_F(FileWatchTest, AReceiverThatIsGoneIsNotCalled)
{
    ASSERT_NE(AddFileWatch(folder + "a.png", recorder, &queue), 0u);
    std::weak_ptr<Recorder> watched = recorder;
    Write(folder + "a.png", "edited", 2000);
    // Waits without draining, so the call is already queued when the receiver goes away.
    ASSERT_TRUE(queue.WaitForPending(3000ms));
    recorder.reset();
    EXPECT_GE(queue.RunPending(), 1u);  // runs, calls nobody
    // Shows that neither the watch nor the queued call keeps the receiver alive.
    EXPECT_TRUE(watched.expired());
}

TEST(DeliveryQueueTest, CallsPostedFromWorkersRunInOrderOnTheDrainingThread)
{
    CDeliveryQueue queue;
    ASSERT_TRUE(queue.IsValid());
    EXPECT_FALSE(queue.WaitForPending(50ms));
    std::vector<int> seen;
    const auto drainer = std::this_thread::get_id();
    bool onDrainer = true;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            queue.Post([&, i] {
                seen.push_back(i);
                onDrainer = onDrainer && std::this_thread::get_id() == drainer;
            });
    });
    // Joining first means all 100 calls are queued, and that this thread alone touches seen and
    // onDrainer when they run.
    worker.join();
    ASSERT_TRUE(queue.WaitForPending(1000ms));
    // A call posted while the queue drains runs in the next drain.
    queue.Post([&] { queue.Post([&] { seen.push_back(-1); }); });
    // 100 calls from the worker plus the outer one posted here; the inner call is left for the
    // next drain.
    EXPECT_EQ(queue.RunPending(), 101u);
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.RunPending(), 1u);
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(seen.back(), -1);
    EXPECT_TRUE(onDrainer);
    // An empty call is refused and leaves nothing pending, as the short wait after it confirms.
    EXPECT_FALSE(queue.Post(nullptr));
    EXPECT_FALSE(queue.WaitForPending(20ms));
}

}  // namespace
