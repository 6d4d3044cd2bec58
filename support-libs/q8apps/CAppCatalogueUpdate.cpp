/*
 * Brings the local application catalogue up to date in one pass of Run: compare versions, download
 * into memory, check, then write to disk. Run passes plain catalogue names to Download, which
 * builds the address, follows redirects, unpacks multipart answers and gets each body through
 * m_fetch. That is FetchWithCurl unless SetFetch replaced it. The m_cancelled flag is polled in
 * all three, so another thread can stop the work while it downloads. The disk is not written until
 * all downloads have passed their checks, and the version file is put in place last because its
 * number decides whether the next run does anything.
 */
#include "support-libs/q8apps/CAppCatalogueUpdate.h"

#include "platform/Trace.h"
#include "platform/fetch/CResourceFetcher.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFileException.h"
#include "platform/file/FilePaths.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/threading/CDeliveryQueue.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "support-libs/q8apps/CMultipartBody.h"
#include "support-libs/q8apps/Q8Apps.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <set>

namespace {

// scheme://host[:port] of an address; empty when it has none.
std::string Origin(const std::string& url)
{
    // The search for the end starts past "://" so that its slashes do not count. Without a path
    // the end is npos and the whole address is taken. Lower case lets two spellings of one host
    // compare equal in Download.
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const std::size_t end = url.find_first_of("/?#", scheme + 3);
    std::string origin = url.substr(0, end);
    for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

// A catalogue name as a path of the address: "\" becomes "/", every byte
// outside the unreserved set is percent-encoded.
std::string EncodePath(const std::string& name)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The byte is unsigned, which keeps isalnum defined and both hex indexes within 0 to 15. The
    // backslash is replaced before the test, so it survives as a separator: "Icons\a b.png"
    // becomes "Icons/a%20b.png", the space being 0x20. A percent sign is itself encoded, so names
    // must arrive unencoded.
    for (unsigned char c : name) {
        if (c == '\\') c = '/';
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

CAppCatalogueUpdate::CAppCatalogueUpdate(Settings settings) : m_settings(std::move(settings))
{
    // The default fetch keeps this object's address. The atomic member makes the class neither
    // copyable nor movable, so the address stays right as long as m_fetch exists.
    m_fetch = [this](const std::string& url, std::size_t maxBytes) { return FetchWithCurl(url, maxBytes); };
}

std::string CAppCatalogueUpdate::RemoteUrl(const std::string& name) const
{
    std::string base = m_settings.server;
    // A server given as a bare host gets https, so plain http has to be asked for explicitly.
    // After this step base is not empty, which the back() below relies on.
    if (base.rfind("https://", 0) != 0 && base.rfind("http://", 0) != 0) base = "https://" + base;
    if (base.back() != '/') base += '/';
    return base + kRemoteFolder + EncodePath(name);
}

CAppCatalogueUpdate::Response CAppCatalogueUpdate::FetchWithCurl(const std::string& url, std::size_t maxBytes) const
{
    // A fetcher of this update's own, drained on this thread.
    CDeliveryQueue queue;
    // The queue is declared first so that it outlives the fetcher built on it.
    CResourceFetcher fetcher(queue);
    SFetchRequest request;
    request.url = url;
    request.maxBytes = maxBytes;
    request.connectTimeoutMs = m_settings.connectTimeoutMs;
    request.totalTimeoutMs = m_settings.totalTimeoutMs;
    // A third of the total time, in seconds: 60000 ms gives 20. Totals below 3000 ms would divide
    // to 0, so 1 is the floor.
    request.lowSpeedSeconds = static_cast<long>(std::max(1L, m_settings.totalTimeoutMs / 3000));
    request.caFile = m_settings.caFile;
    request.userAgent = kUserAgent;
    // Redirects come back as answers, because Download has to compare the origin before it follows
    // one.
    request.followRedirects = false;
    Response response;
    bool done = false;
    // Runs inside RunPending on this thread, so it can write the locals without a lock. A body
    // over the limit stays distinct as E_UNEXPECTED; other failures become kNoConnection.
    const std::uint64_t id = fetcher.Start(request, [&](std::uint64_t, SFetchResult result) {
        response.code = result.code == S_OK ? S_OK : (result.code == CResourceFetcher::kTooLarge ? E_UNEXPECTED : kNoConnection);
        response.status = result.responseCode;
        response.contentType = result.contentType;
        response.body = std::move(result.body);
        response.location = result.redirectUrl;
        done = true;
    });
    // Nothing was started, so no result would ever set done and the loop would only run into its
    // deadline.
    if (id == 0) {
        response.code = kNoConnection;
        return response;
    }
    // Two seconds beyond the transfer's own limit, 62 s by default, so that the fetcher's timeout
    // normally reports first. This one ends the loop if no result arrives at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_settings.totalTimeoutMs + 2000);
    while (!done) {
        if (m_cancelled) {
            fetcher.Cancel(id);
            response.code = E_ABORT;
            return response;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            fetcher.Cancel(id);
            response.code = kNoConnection;
            return response;
        }
        // The bounded wait brings the loop back to the cancel and deadline tests about every 50
        // ms.
        if (queue.WaitForPending(std::chrono::milliseconds(50))) queue.RunPending();
    }
    return response;
}

HRESULT CAppCatalogueUpdate::Download(const std::string& name, std::size_t maxBytes, std::string* body)
{
    std::string url = RemoteUrl(name);
    // Taken once from the first address, so a chain of redirects is measured against the
    // configured server and not against the previous hop.
    const std::string origin = Origin(url);
    // Counts the redirects already followed. With maxRedirects 3 there are at most four requests,
    // and a redirect in the fourth answer is refused.
    for (int redirects = 0;; ++redirects) {
        if (m_cancelled) return E_ABORT;
        Response r = m_fetch(url, maxBytes);
        if (r.code == E_ABORT) return E_ABORT;
        if (r.code != S_OK) {
            TraceMessage("Application Windows Update: %s could not be fetched\n", url.c_str());
            return r.code == E_UNEXPECTED ? E_UNEXPECTED : kNoConnection;
        }
        // A 3xx answer without a location falls through to the status test and fails there.
        if (r.status >= 300 && r.status < 400 && !r.location.empty()) {
            // Followed only on the same scheme, host and port, and few times.
            std::string next = r.location;
            // A location starting with a slash is completed with the origin. A relative one
            // without it has no origin of its own and is refused by the comparison below.
            if (!next.empty() && next.front() == '/') next = origin + next;
            if (redirects >= m_settings.maxRedirects || Origin(next) != origin) {
                TraceMessage("Application Windows Update: a redirect to another server was refused\n");
                return kNoConnection;
            }
            url = next;
            continue;
        }
        if (r.status < 200 || r.status > 299) {
            TraceMessage("Application Windows Update: %s answered %ld\n", url.c_str(), r.status);
            return kNoConnection;
        }
        if (CMultipartBody::IsMultipart(r.contentType)) return CMultipartBody::FirstPart(r.contentType, r.body, body);
        *body = std::move(r.body);
        return S_OK;
    }
}

HRESULT CAppCatalogueUpdate::Run()
{
    const std::string folder = m_settings.supportFolder +
                               (m_settings.supportFolder.empty() || m_settings.supportFolder.back() == '/' ? "" : "/") +
                               CAppMarketPlaceProvider::kCatalogueFolderName;
    // The catalogue folder must already exist; only folders for the files inside it are made
    // later.
    if (!IsFolder(folder)) return E_INVALIDARG;
    const auto progress = [this](int done, int total, const std::string& what) {
        if (m_progress) m_progress(done, total, what);
    };

    int localVersion = 0, localSchema = 0;
    // A missing or unreadable local version file counts as version 0, so an accepted remote
    // version is then newer and gets installed.
    if (CAppMarketPlaceProvider::ReadVersionFile(VARIANT::Bstr(folder + CAppMarketPlaceProvider::kVersionFileName),
                                                 &localVersion, &localSchema) != S_OK)
        localVersion = localSchema = 0;

    progress(0, 2, CAppMarketPlaceProvider::kVersionFileName);
    std::string versionText;
    HRESULT hr = Download(CAppMarketPlaceProvider::kVersionFileName, m_settings.maxVersionBytes, &versionText);
    if (hr != S_OK) return hr;
    int version = 0, schema = 0;
    CAppMarketPlaceProvider::ReadVersionText(versionText, &version, &schema);
    // Both numbers start at 0, so a text that yields no version ends here.
    if (version == 0) return kCorrupt;
    // Equal versions are no update: local 20 against remote 20 stops. So does a remote version 14,
    // whatever is installed, since 15 is the lowest accepted.
    if (localVersion >= version || version < kLowestVersion) return kNoUpdate;
    // Only schema 2 goes on. With schema 2 installed, a remote 3 reports kNewerSchema, while a
    // remote 1 is simply no update.
    if (schema != kSchema) return schema > localSchema ? kNewerSchema : kNoUpdate;

    progress(1, 2, CAppMarketPlaceProvider::kCatalogueFileName);
    std::string catalogueText;
    hr = Download(CAppMarketPlaceProvider::kCatalogueFileName, m_settings.maxCatalogueBytes, &catalogueText);
    if (hr != S_OK) return hr;
    std::unique_ptr<Q8Apps::StockRoom> room;
    try {
        // Nothing is validated here, so a catalogue is refused only when reading it throws; the
        // catch turns that into a result code.
        room = Q8Apps::ReadStockRoom(catalogueText, Q8Apps::kDontValidate);
    } catch (const std::exception& e) {
        TraceMessage("Application Windows Update: the fetched catalogue is refused: %s\n", e.what());
        return kCorrupt;
    }

    // The images in order: each application's thumbnail and window image,
    // then the window frames' button images sorted; each name once; a name
    // that leaves the catalogue folder is never fetched.
    std::vector<std::string> images;
    std::set<std::string> seen;
    // The set answers whether a name was taken before, while the vector keeps the order of
    // fetching. A missing or empty name is dropped silently, a refused one leaves a trace, and
    // neither fails the update.
    const auto addImage = [&](const std::optional<Q8Apps::Value>& v) {
        if (!v || v->Text().empty()) return;
        if (CAppMarketPlaceProvider::ContainedPath(folder, v->Text()).empty()) {
            TraceMessage("Application Windows Update: the image name \"%s\" is skipped\n", v->Text().c_str());
            return;
        }
        if (seen.insert(v->Text()).second) images.push_back(v->Text());
    };
    for (const Q8Apps::App& app : room->Apps_.App_) {
        addImage(app.Images_.ThumbImage);
        addImage(app.Images_.WindowImage);
    }
    std::set<std::string> buttons;
    for (const Q8Apps::WindowFrame& frame : room->WindowFrames_.WindowFrame_)
        for (const Q8Apps::Button& b : frame.Buttons_.Button_) buttons.insert(b.ButtonImage.Text());
    for (const std::string& name : buttons) addImage(Q8Apps::Value(name));

    // Holds a checked file in memory together with its final path until everything has been
    // fetched.
    struct Staged {
        std::string target;
        std::string bytes;
    };
    std::vector<Staged> staged;
    // The version and catalogue files count as the first two done: with 5 images the total is 7,
    // and the first image is reported as 2 of 7.
    const int total = 2 + static_cast<int>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        progress(2 + static_cast<int>(i), total, images[i]);
        std::string bytes;
        hr = Download(images[i], m_settings.maxImageBytes, &bytes);
        if (hr != S_OK) return hr;
        CImageBitmap bitmap;
        // Decoding is only a test. The bitmap is dropped, and the bytes as received are what gets
        // installed.
        if (FAILED(CImagingLibrary::LoadMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), bitmap))) {
            TraceMessage("Application Windows Update: the image \"%s\" does not decode\n", images[i].c_str());
            return kCorrupt;
        }
        staged.push_back({CAppMarketPlaceProvider::ContainedPath(folder, images[i]), std::move(bytes)});
    }
    // The last look at the cancel flag; once writing begins the run goes through to its end or to
    // a failure.
    if (m_cancelled) return E_ABORT;
    progress(total, total, "");

    // Installed from temporary files: images, the catalogue, the version file last.
    staged.push_back({folder + CAppMarketPlaceProvider::kCatalogueFileName, std::move(catalogueText)});
    // Files are committed in the order of this list. If a run stops before this entry, the old
    // version number stays on disk and the next run tries again.
    staged.push_back({folder + CAppMarketPlaceProvider::kVersionFileName, std::move(versionText)});
    std::vector<std::unique_ptr<CAtomicFile>> files;
    try {
        // All files are opened and written before the first Commit, so a failed open or write ends
        // the run before any target is replaced.
        for (const Staged& s : staged) {
            const std::size_t slash = s.target.rfind('/');
            // Image names may contain subfolders, which must exist before the file can be opened
            // in them.
            if (slash != std::string::npos && MakeFolderPath(s.target.substr(0, slash), 0755) != 0) return 1;
            auto file = std::make_unique<CAtomicFile>();
            if (!file->Open(s.target)) return 1;
            file->File().Write(s.bytes.data(), s.bytes.size());
            files.push_back(std::move(file));
        }
        for (auto& file : files) file->Commit();
    } catch (const CFileException&) {
        return E_UNEXPECTED;
    }
    return S_OK;
}
