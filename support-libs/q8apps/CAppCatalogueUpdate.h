// Fetches a newer application catalogue from the application-update server
// and installs it in the catalogue folder. Everything is fetched and checked
// before anything is installed: the version file (its version and schema
// decide whether there is an update), the catalogue (it must read), and
// every image it names (each must decode, each is fetched once, names that
// would leave the catalogue folder are skipped). Then the images and the
// catalogue are renamed into place from temporary files, and the version
// file last, so that an update that fails anywhere is tried again next time.
// Any failed fetch fails the update; bodies are capped; connect and transfer
// have deadlines. HTTPS with verified certificates unless the server setting
// names "http://" itself. Runs on a thread of its own: progress goes to the
// observer, which may cancel.
#pragma once

#include "platform/ResultCodes.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CAppCatalogueUpdate {
public:
    // Result codes besides the general ones.
    static constexpr HRESULT kNoUpdate = 512;
    static constexpr HRESULT kCorrupt = MakeHResult(0xF0001001u);
    static constexpr HRESULT kNoConnection = MakeHResult(0xF0001002u);
    static constexpr HRESULT kNewerSchema = MakeHResult(0xF0001003u);

    static constexpr const char* kRemoteFolder = "ZezarIzuvoVoru/";
    static constexpr const char* kUserAgent = "ZU5";
    static constexpr int kSchema = 2;
    static constexpr int kLowestVersion = 15;

    struct Settings {
        std::string server;         // host[:port], or a URL beginning with https:// or http://
        std::string supportFolder;  // holds "Q8Apps/"
        std::string caFile;         // extra trust anchors (tests, private servers)
        long connectTimeoutMs = 10000;
        long totalTimeoutMs = 60000;
        std::size_t maxVersionBytes = 4096;
        std::size_t maxCatalogueBytes = 16u << 20;
        std::size_t maxImageBytes = 8u << 20;
        int maxRedirects = 3;
    };

    // One GET: the status, content type and body (or the failure).
    struct Response {
        HRESULT code = E_FAIL;  // S_OK when an answer came
        long status = 0;
        std::string contentType;
        std::string body;
        std::string location;  // of a redirect
    };
    using Fetch = std::function<Response(const std::string& url, std::size_t maxBytes)>;
    // (files done, files known so far, what is being fetched)
    using Progress = std::function<void(int done, int total, const std::string& what)>;

    explicit CAppCatalogueUpdate(Settings settings);

    // The fetch the update uses; the default runs CResourceFetcher.
    void SetFetch(Fetch fetch) { m_fetch = std::move(fetch); }
    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    // From any thread: the update stops at its next step with E_ABORT.
    void Cancel() { m_cancelled = true; }

    // 0 when a new catalogue was installed, kNoUpdate, or a failure code;
    // nothing is changed on any path but 0.
    HRESULT Run();

    // The address of a remote file.
    std::string RemoteUrl(const std::string& name) const;
    // A body of one GET, following same-host redirects, 2xx only, a
    // multipart answer's first part: S_OK, kNoConnection, E_UNEXPECTED,
    // E_ABORT.
    HRESULT Download(const std::string& name, std::size_t maxBytes, std::string* body);

private:
    Response FetchWithCurl(const std::string& url, std::size_t maxBytes) const;

    Settings m_settings;
    Fetch m_fetch;
    Progress m_progress;
    std::atomic<bool> m_cancelled{false};
};
