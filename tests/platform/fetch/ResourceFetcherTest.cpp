/*
 * Runs the resource fetcher against scripted loopback servers and checks what reaches the
 * completions. Start hands back an id at once; the outcome goes through the delivery queue, and
 * its completion runs when the test drains that queue on its own thread, so a test must drain
 * before it can see a result. The queue is declared before the fetcher that uses it and is
 * therefore destroyed after it.
 */
#include "LoopbackHttpServer.h"
#include "platform/fetch/CResourceFetcher.h"
#include "platform/threading/CDeliveryQueue.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A port on 127.0.0.1 where nothing listens.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The socket is closed by now, so a connection to the port is refused as long as nothing else
    // takes it.
    return ntohs(address.sin_port);
}

// Drains the queue as the user-interface loop would until every listed
// fetch completed or the time is up.
void DrainUntil(CDeliveryQueue& queue, const std::map<std::uint64_t, std::optional<SFetchResult>>& results,
                std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    // An entry without a value is a fetch still under way, so each id must be entered before the
    // drain starts.
    auto allDone = [&] {
        for (const auto& [id, result] : results)
            if (!result) return false;
        return true;
    };
    while (!allDone() && Clock::now() < end) {
        queue.WaitForPending(std::chrono::milliseconds(20));
        queue.RunPending();
    }
}

}  // namespace

TEST(ResourceFetcherTest, OutcomesOfScriptedServersArriveOnTheDrainingThread)
{
    LoopbackHttpServer server;
    // The length 15 takes the 14 characters and the literal's closing zero, so the test also
    // checks that a zero byte comes through.
    const std::string png("\x89PNG\r\n\x1a\n-body-", 15);
    server.Script("/ok.png", {LoopbackHttpServer::Response(200, "image/png", png)});
    server.Script("/big", {LoopbackHttpServer::Response(200, "image/png", std::string(5000, 'b'))});
    server.Script("/stall", {"", true});
    server.Script("/missing", {LoopbackHttpServer::Response(404, "text/html", "gone")});
    server.Script("/hop", {LoopbackHttpServer::Response(302, "text/plain", "", "Location: /ok.png\r\n")});
    server.Script("/to-file", {LoopbackHttpServer::Response(302, "text/plain", "", "Location: file:///etc/hostname\r\n")});

    struct Row {
        std::string what;
        std::string url;
        HRESULT code;
        long status;
        std::string body;
    };
    // A 404 is still S_OK, because an answer came. The redirect to a file keeps the 302 of the
    // answer that led there, while fetches that got no answer at all have status 0. The 5000 bytes
    // of /big exceed the 1000 allowed, which leaves the status but no body.
    const std::vector<Row> rows = {
        {"plain fetch", server.Url("/ok.png"), S_OK, 200, png},
        {"redirect on the same server", server.Url("/hop"), S_OK, 200, png},
        {"body beyond the cap", server.Url("/big"), CResourceFetcher::kTooLarge, 200, ""},
        {"stalled server", server.Url("/stall"), CResourceFetcher::kNoResponse, 0, ""},
        {"status kept for the caller", server.Url("/missing"), S_OK, 404, "gone"},
        {"redirect to a local file", server.Url("/to-file"), CResourceFetcher::kNoResponse, 302, ""},
        {"refused connection", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", CResourceFetcher::kNoResponse, 0, ""},
        {"local file scheme", "file:///etc/hostname", CResourceFetcher::kNoResponse, 0, ""},
    };

    CDeliveryQueue queue;
    CResourceFetcher fetcher(queue);
    std::map<std::uint64_t, std::optional<SFetchResult>> results;
    std::vector<std::uint64_t> ids;
    const auto uiThread = std::this_thread::get_id();
    // Held before the first Start, so that no scripted answer goes out while the fetches are being
    // started.
    server.HoldAnswers();
    for (const Row& row : rows) {
        SFetchRequest request;
        request.url = row.url;
        request.maxBytes = 1000;
        // Ends the stalled fetch well inside the 30 seconds that the drain allows.
        request.totalTimeoutMs = 700;
        const std::uint64_t id = fetcher.Start(request, [&results, uiThread](std::uint64_t done, SFetchResult r) {
            EXPECT_EQ(std::this_thread::get_id(), uiThread);
            results[done] = std::move(r);
        });
        ASSERT_NE(id, 0u);
        ids.push_back(id);
        // Enters the id with an empty result, which DrainUntil counts as outstanding. This cannot
        // overwrite an outcome, since completions run only once the queue is drained further down.
        results[id];
    }
    // Start answers at once: every fetch started while the server still
    // held its answers. The outcomes come while the queue is drained; the
    // stalled fetch ends by its time limit.
    EXPECT_TRUE(server.Holding()) << "Start waited for the server";
    EXPECT_TRUE(results[ids[0]] == std::nullopt);
    server.ReleaseAnswers();
    DrainUntil(queue, results, std::chrono::seconds(30));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        ASSERT_TRUE(results[ids[i]].has_value());
        const SFetchResult& result = *results[ids[i]];
        EXPECT_EQ(result.code, rows[i].code);
        EXPECT_EQ(result.responseCode, rows[i].status);
        EXPECT_EQ(result.body, rows[i].body);
        EXPECT_FALSE(fetcher.IsPending(ids[i]));
    }
    EXPECT_EQ(results[ids[0]]->contentType, "image/png");
}

TEST(ResourceFetcherTest, CancelledAndAbandonedFetchesNeverComplete)
{
    LoopbackHttpServer server;
    server.Script("/stall", {"", true});
    server.Script("/ok", {LoopbackHttpServer::Response(200, "text/plain", "done")});
    CDeliveryQueue queue;
    // Declared outside the block, as the completions refer to it and the queue is drained once
    // more after the fetcher is gone.
    int completions = 0;
    {
        CResourceFetcher fetcher(queue);
        SFetchRequest request;
        request.url = server.Url("/stall");
        const std::uint64_t stalled = fetcher.Start(request, [&](std::uint64_t, SFetchResult) { ++completions; });
        request.url = server.Url("/ok");
        const std::uint64_t quick = fetcher.Start(request, [&](std::uint64_t, SFetchResult) { ++completions; });
        // The quick one's outcome may already wait in the queue: cancelling
        // still keeps its completion from running.
        ASSERT_TRUE(queue.WaitForPending(std::chrono::seconds(5)));
        fetcher.Cancel(quick);
        fetcher.Cancel(stalled);
        EXPECT_FALSE(fetcher.IsPending(stalled));
        // Runs whatever the cancelled fetches left in the queue; it must not reach their
        // completions.
        queue.RunPending();
        request.url = server.Url("/stall");
        fetcher.Start(request, [&](std::uint64_t, SFetchResult) { ++completions; });
        // Leaving the scope stops the worker with a transfer still running.
    }
    // Gives a late outcome of the third fetch time to show up in the queue, which outlives the
    // fetcher.
    queue.WaitForPending(std::chrono::milliseconds(100));
    queue.RunPending();
    EXPECT_EQ(completions, 0);
}

TEST(ResourceFetcherTest, EndlessMultipartStreamStopsAtItsLimit)
{
    LoopbackHttpServer server;
    const std::string frames = "--f\r\n\r\nframe one\r\n--f\r\n\r\nframe two, and more to come";
    // No length and no end: a camera's stream.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=--f\r\n\r\n";
    // The fields are the raw bytes, no stall, no splits and keepOpen: the server goes silent
    // without closing, so only a limit can end the fetch.
    server.Script("/stream", {head + frames, false, {}, true});
    CDeliveryQueue queue;
    CResourceFetcher fetcher(queue);
    std::optional<SFetchResult> result;
    SFetchRequest request;
    request.url = server.Url("/stream");
    request.multipartMaxBytes = 20;
    request.totalTimeoutMs = 3000;
    const auto started = Clock::now();
    fetcher.Start(request, [&](std::uint64_t, SFetchResult r) { result = std::move(r); });
    while (!result && Clock::now() - started < std::chrono::seconds(30)) {
        queue.WaitForPending(std::chrono::milliseconds(20));
        queue.RunPending();
    }
    // Stopped by the limit, not by the time limit: complete and cut.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->code, S_OK);
    EXPECT_TRUE(result->truncated);
    // The body holds the bytes as received, not unwrapped: the first 20 take in the whole first
    // frame, its line break at 16 and 17 and the two dashes of the next boundary.
    EXPECT_EQ(result->body, frames.substr(0, 20));
}
