/*
 * Runs fetches on one worker thread that drives a curl multi handle. Start() and Cancel() leave
 * their orders in the mutex-guarded shared state and wake the worker; Run() collects them, moves
 * the transfers forward and passes each outcome to Deliver(). The entry in the completions map
 * decides whether a caller still hears of a fetch: removing it silences the fetch, even when its
 * result is already queued.
 */
#include "platform/fetch/CResourceFetcher.h"

#include "platform/Trace.h"
#include "platform/dynload/CCurlLibrary.h"
#include "platform/fetch/CMultipartUnwrapper.h"
#include "platform/threading/CDeliveryQueue.h"

#include <algorithm>
#include <cctype>
#include <climits>

// Curl holds raw pointers to this object and to its error buffer, so it must stay at one address
// until the easy handle is cleaned up.
struct CResourceFetcher::Transfer {
    std::uint64_t id = 0;
    SFetchRequest request;
    SFetchResult result;
    CURL* easy = nullptr;
    bool overflow = false;
    bool typeKnown = false;
    std::size_t limit = 0;  // the multipart limit, once the type is known
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

void GlobalInit()
{
    // A function-local static, so the global setup runs once per process however many fetchers
    // exist.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// The body is kept only up to the request's cap; a larger one aborts the
// transfer as soon as it is known.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<CResourceFetcher::Transfer*>(user);
    const size_t bytes = size * count;
    // The content type is asked for at the first body block, when the response headers have
    // arrived, and the answer holds for the rest of the transfer.
    if (!transfer->typeKnown) {
        transfer->typeKnown = true;
        char* type = nullptr;
        if (transfer->request.multipartMaxBytes != 0 &&
            curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type &&
            CMultipartUnwrapper::IsMultipart(type))
            transfer->limit = transfer->request.multipartMaxBytes;
    }
    // With a limit of 1000, 900 bytes held and a block of 200, the first 100 are kept and the
    // transfer ends. Returning 0 makes curl report CURLE_WRITE_ERROR, which Run() turns into
    // success because truncated is set. The body stays below the limit until then, so the
    // subtraction cannot wrap.
    if (transfer->limit != 0 && transfer->result.body.size() + bytes >= transfer->limit) {
        transfer->result.body.append(data, transfer->limit - transfer->result.body.size());
        transfer->result.truncated = true;
        return 0;
    }
    // A body of exactly maxBytes is still accepted.
    if (transfer->result.body.size() + bytes > transfer->request.maxBytes) {
        transfer->overflow = true;
        return 0;
    }
    transfer->result.body.append(data, bytes);
    return bytes;
}

}  // namespace

bool CResourceFetcher::IsAcceptedUrl(const std::string& url)
{
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ftps";
}

CResourceFetcher::CResourceFetcher(CDeliveryQueue& queue) : m_queue(queue), m_state(std::make_shared<SharedState>())
{
}

bool CResourceFetcher::StartWorker()
{
    // libcurl and the worker come with the first fetch, not with the
    // fetcher: most sessions never fetch anything.
    std::call_once(m_workerOnce, [this] {
        if (!CCurlLibrary::Functions()) {
            RVL_TRACE_WHERE();
            TraceMessage("no resource can be fetched: %s", CCurlLibrary::LoadError().c_str());
            return;
        }
        GlobalInit();
        m_multi = curl_multi_init();
        if (m_multi) m_worker = std::thread([this] { Run(); });
    });
    // When the setup failed, m_multi stays null and call_once does not repeat it, so later calls
    // to Start() return 0 as well.
    return m_multi && m_worker.joinable();
}

CResourceFetcher::~CResourceFetcher()
{
    {
        std::lock_guard guard(m_state->mutex);
        m_state->stop = true;
        // Deliveries already queued look their completion up here, so emptying the map keeps them
        // from calling back after the fetcher is gone.
        m_state->completions.clear();
    }
    if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    // The worker must have ended before the multi handle is cleaned up, since Run() still removes
    // its easy handles from it on the way out.
    if (m_worker.joinable()) m_worker.join();
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

std::uint64_t CResourceFetcher::Start(SFetchRequest request, Completion completion)
{
    if (!StartWorker()) return 0;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    std::uint64_t id = 0;
    {
        std::lock_guard guard(m_state->mutex);
        // Ids begin at 1, which leaves 0 free to mean failure. The completion and the transfer are
        // stored under one lock, so the worker cannot finish a fetch whose completion is not yet
        // registered.
        id = m_state->nextId++;
        transfer->id = id;
        m_state->completions[id] = std::move(completion);
        m_state->incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    return id;
}

void CResourceFetcher::Cancel(std::uint64_t id)
{
    {
        std::lock_guard guard(m_state->mutex);
        // An id that is unknown, completed or already cancelled has no entry and is ignored.
        if (m_state->completions.erase(id) == 0) return;
        m_state->cancelled.insert(id);
    }
    if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

bool CResourceFetcher::IsPending(std::uint64_t id) const
{
    std::lock_guard guard(m_state->mutex);
    return m_state->completions.count(id) != 0;
}

void CResourceFetcher::Deliver(std::uint64_t id, SFetchResult result)
{
    auto shared = std::make_shared<SFetchResult>(std::move(result));
    // The closure holds the shared state and not this, so it may run after the fetcher is
    // destroyed. Copies of it share one result instead of duplicating the body.
    m_queue.Post([state = m_state, id, shared] {
        Completion completion;
        {
            std::lock_guard guard(state->mutex);
            auto found = state->completions.find(id);
            if (found == state->completions.end()) return;  // cancelled meanwhile
            // Moved out and erased first, so the completion runs without the lock and may itself
            // call Start(), Cancel() or IsPending(), which take the same mutex.
            completion = std::move(found->second);
            state->completions.erase(found);
        }
        if (completion) completion(id, std::move(*shared));
    });
}

void CResourceFetcher::Run()
{
    CURLM* multi = static_cast<CURLM*>(m_multi);
    std::map<std::uint64_t, std::unique_ptr<Transfer>> running;
    auto finish = [&](std::map<std::uint64_t, std::unique_ptr<Transfer>>::iterator it, bool deliver) {
        Transfer& transfer = *it->second;
        // The order matters: the handle leaves the multi handle, then is freed, and only then is
        // the Transfer it points to erased. The returned iterator lets the final loop continue.
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        if (deliver) Deliver(transfer.id, std::move(transfer.result));
        return running.erase(it);
    };
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        std::set<std::uint64_t> cancelled;
        {
            std::lock_guard guard(m_state->mutex);
            if (m_state->stop) break;
            // Both lists are taken under one lock, so a fetch started and cancelled between two
            // rounds is seen in both and skipped below.
            incoming.swap(m_state->incoming);
            cancelled.swap(m_state->cancelled);
        }
        for (std::uint64_t id : cancelled) {
            auto it = running.find(id);
            if (it != running.end()) finish(it, false);
        }
        for (auto& transfer : incoming) {
            if (cancelled.count(transfer->id)) continue;
            const SFetchRequest& r = transfer->request;
            if (!IsAcceptedUrl(r.url) || !(transfer->easy = curl_easy_init())) {
                // A refused address is reported through the queue like any other outcome, never
                // from inside Start().
                transfer->result.code = kNoResponse;
                Deliver(transfer->id, std::move(transfer->result));
                continue;
            }
            CURL* easy = transfer->easy;
            curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
            // Narrower than the line above: an FTP address may be requested directly but not
            // reached through a redirect.
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
            if (!r.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, r.userAgent.c_str());
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
            curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!r.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, r.caFile.c_str());
            curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 1L);
            // Keeps curl from using signals for timeouts, which does not work reliably in a
            // program with several threads.
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, r.lowSpeedBytes);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, r.lowSpeedSeconds);
            // Lets curl refuse early when the server announces a larger size. The option takes a
            // long, so a cap beyond LONG_MAX is left to WriteBody alone.
            if (r.maxBytes <= static_cast<std::size_t>(LONG_MAX))
                curl_easy_setopt(easy, CURLOPT_MAXFILESIZE, static_cast<long>(r.maxBytes));
            if (!r.user.empty()) curl_easy_setopt(easy, CURLOPT_USERNAME, r.user.c_str());
            if (!r.password.empty()) curl_easy_setopt(easy, CURLOPT_PASSWORD, r.password.c_str());
            if (!r.ftpListCommand.empty()) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.ftpListCommand.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
            curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
            curl_multi_add_handle(multi, easy);
            // Only the owning pointer moves; the Transfer keeps the address given to curl above.
            running[transfer->id] = std::move(transfer);
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
            auto it = running.find(transfer->id);
            if (it == running.end()) continue;
            // Copied now because the message is no longer valid once finish() removes the handle.
            const CURLcode done = message->data.result;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->result.responseCode);
            char* type = nullptr;
            if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
                transfer->result.contentType = type;
            char* location = nullptr;
            if (!transfer->request.followRedirects &&
                curl_easy_getinfo(transfer->easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
                transfer->result.redirectUrl = location;
            // An HTTP error status is no transfer error here: a 404 page arrives with S_OK, and
            // the caller must look at responseCode.
            if (done == CURLE_OK || (done == CURLE_WRITE_ERROR && transfer->result.truncated))
                transfer->result.code = S_OK;
            else if (transfer->overflow || done == CURLE_FILESIZE_EXCEEDED)
                transfer->result.code = kTooLarge;
            else
                transfer->result.code = kNoResponse;
            transfer->result.remoteNotFound = done == CURLE_REMOTE_ACCESS_DENIED ||
                                              done == CURLE_REMOTE_FILE_NOT_FOUND ||
                                              done == CURLE_FTP_COULDNT_RETR_FILE;
            // A failed fetch hands over no partial body.
            if (transfer->result.code != S_OK) transfer->result.body.clear();
            finish(it, true);
        }
        // These are upper bounds on the wait: socket activity or curl_multi_wakeup() ends it
        // sooner, so a new order need not wait out the idle second.
        curl_multi_poll(multi, nullptr, 0, running.empty() ? 1000 : 100, nullptr);
    }
    // Reached on stop: what still runs is released without a delivery.
    for (auto it = running.begin(); it != running.end();) it = finish(it, false);
}
