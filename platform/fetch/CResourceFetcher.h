// Fetches a resource from an HTTP(S) or FTP(S) server without blocking the
// caller: one worker thread drives every transfer, and each outcome is
// posted to the delivery queue, so the completion runs on the thread that
// drains it (the user-interface thread). The worker touches no model
// object. Only http, https, ftp and ftps are fetched; redirects stay on
// http/https and few; certificates are verified; credentials are passed as
// options, never in the address, and are not sent on to another host.
#pragma once

#include "platform/ResultCodes.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class CDeliveryQueue;

struct SFetchRequest {
    std::string url;  // without user or password
    std::string user;
    std::string password;
    std::size_t maxBytes = 8u << 20;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;
    // Aborted when slower than lowSpeedBytes per second for lowSpeedSeconds.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 20;
    // Extra trust anchors (a PEM file), for servers of a private network.
    std::string caFile;
    // When non-zero and the response is multipart, the body ends there
    // without an error (a multipart stream may never end; its first part
    // lies at the start).
    std::size_t multipartMaxBytes = 0;
    // An FTP folder listing command sent instead of LIST (the address then
    // names the folder and ends in "/"), such as "MLSD".
    std::string ftpListCommand;
    // The User-Agent header; empty: libcurl sends none.
    std::string userAgent;
    // False: a redirect is not followed; its target is in the result.
    bool followRedirects = true;
};

struct SFetchResult {
    HRESULT code = E_FAIL;       // 0, or what went wrong
    long responseCode = 0;       // HTTP status or FTP reply
    std::string contentType;
    std::string body;
    bool truncated = false;       // a multipart body cut at its limit
    bool remoteNotFound = false;  // the server refused the folder or file
    std::string redirectUrl;      // where an unfollowed redirect points
};

class CResourceFetcher {
public:
    // No connection, no response, a refused scheme or an aborted transfer.
    static constexpr HRESULT kNoResponse = MakeHResult(0xF0000844u);
    // The body grew beyond the request's cap.
    static constexpr HRESULT kTooLarge = E_FAIL;

    using Completion = std::function<void(std::uint64_t id, SFetchResult result)>;

    explicit CResourceFetcher(CDeliveryQueue& queue);
    // Stops the worker; transfers still running are cancelled and their
    // completions never run.
    ~CResourceFetcher();
    CResourceFetcher(const CResourceFetcher&) = delete;
    CResourceFetcher& operator=(const CResourceFetcher&) = delete;

    // Queues the fetch and returns its id at once (0 when the worker could
    // not be started, as when libcurl cannot be loaded; the first fetch
    // loads it and starts the worker). The completion runs on the draining
    // thread.
    std::uint64_t Start(SFetchRequest request, Completion completion);
    // The fetch stops and its completion will not run (also when its
    // outcome is already queued).
    void Cancel(std::uint64_t id);
    // True while the fetch has not completed and is not cancelled.
    bool IsPending(std::uint64_t id) const;
    // True when the address's scheme is one the fetcher accepts.
    static bool IsAcceptedUrl(const std::string& url);

    // One transfer as the worker keeps it (the body callback fills it).
    struct Transfer;

private:
    bool StartWorker();
    void Run();
    void Deliver(std::uint64_t id, SFetchResult result);

    // What the worker, the caller and the queued deliveries share; the
    // deliveries keep it alive, since they may run after the fetcher is gone.
    struct SharedState {
        std::mutex mutex;
        std::vector<std::unique_ptr<Transfer>> incoming;
        std::set<std::uint64_t> cancelled;
        std::map<std::uint64_t, Completion> completions;
        std::uint64_t nextId = 1;
        bool stop = false;
    };

    CDeliveryQueue& m_queue;
    std::shared_ptr<SharedState> m_state;
    void* m_multi = nullptr;  // the curl multi handle, used by the worker
    std::thread m_worker;
    std::once_flag m_workerOnce;
};
