/*
 * Turns a dynamic resource into an HTTP or FTP request, passes it to the fetch host of the
 * resource's panel and reduces the result to one code and one body for the caller's completion.
 * Start drives the whole path: BuildRequest validates and fills the request, the host runs it, and
 * ShapeOutcome judges what came back. An FTP image that asks for the newest match of a wildcard
 * name takes two chained fetches, a folder listing and then the file NewestInListing picks from
 * it. No state is kept between calls; whatever a later step needs travels in the lambdas'
 * captures.
 */
#include "model/resources/CQ7DynamicFetch.h"

#include "model/core/ModelTrace.h"
#include "model/resources/IQ7DynamicFetchHost.h"
#include "model/resources/IQ7DynamicResourceHost.h"
#include "platform/fetch/CMultipartUnwrapper.h"

#include <cctype>
#include <string_view>
#include <memory>
#include <utility>

namespace {

bool IsServerCharacter(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_'; }

// Splits "server" or "server:port"; false for a server that is no plain
// name (so nothing of the host can reshape the address).
bool SplitHost(const std::string& host, std::string* server, unsigned* port)
{
    // Without a colon, find returns npos and substr takes the whole text, so one line serves both
    // forms.
    const std::size_t colon = host.find(':');
    *server = host.substr(0, colon);
    *port = 0;
    if (server->empty()) return false;
    for (unsigned char c : *server)
        if (!IsServerCharacter(c)) return false;
    if (colon == std::string::npos) return true;
    // A 16-bit number; text that is no number means the default port.
    unsigned value = 0;
    const std::string digits = host.substr(colon + 1);
    for (unsigned char c : digits) {
        if (!std::isdigit(c)) {
            value = 0;
            break;
        }
        // Builds the port digit by digit, "8080" giving 8, 80, 808, 8080; the mask keeps each step
        // within 16 bits. An empty port, as in "server:", leaves 0.
        value = (value * 10 + (c - '0')) & 0xFFFFu;
    }
    *port = value;
    return true;
}

// Escapes what an address cannot carry; an HTTP name keeps its query.
std::string EscapePath(const std::string& text, bool keepQuery)
{
    // Works byte by byte, so a multi-byte character becomes several escapes. A space (0x20)
    // becomes "%20" and a percent sign "%25", which means text that is already escaped gets
    // escaped again. Slashes stay, so a whole path can be passed in one call.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = std::isalnum(c) || std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) !=
                                                   std::string_view::npos;
        if (plain || (keepQuery && c == '?')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Origin(std::int32_t protocol, const std::string& server, unsigned port)
{
    std::string origin = protocol == CQ7DynamicResource::kProtocolFtp ? "ftp://" : "http://";
    origin += server;
    // Port 0 stands for the scheme's default and is left out of the address.
    if (port != 0) origin += ":" + std::to_string(port);
    return origin;
}

std::int16_t ListTypeOf(CQ7DynamicFetch::EKind kind)
{
    return kind == CQ7DynamicFetch::EKind::Image ? CQ7DynamicResource::kListImages
                                                 : CQ7DynamicResource::kListDataSources;
}

}  // namespace

// Every check that can fail runs before the request is assigned, so on an error the outputs keep
// their former values. Both listNewest and pattern may be null.
HRESULT CQ7DynamicFetch::BuildRequest(const CQ7DynamicResource& resource, EKind kind, SFetchRequest* request,
                                      bool* listNewest, std::string* pattern)
{
    if (!request) return E_INVALIDARG;
    const std::int32_t protocol = resource.Protocol();
    // HTTP serves both kinds, FTP only images; a data source with FTP ends here.
    if (protocol != CQ7DynamicResource::kProtocolHttp && (kind == EKind::Source || protocol != CQ7DynamicResource::kProtocolFtp))
        return E_INVALIDARG;
    std::string server;
    unsigned port = 0;
    if (!SplitHost(resource.Host(), &server, &port)) return kNoResponse;
    // Tokens are expanded before the wildcard test below, so that test and the pattern see the
    // final name. The path is used unexpanded.
    const std::string file = resource.ExpandTokens(resource.File());
    const std::string remote = resource.Path().empty() ? file : resource.Path() + "/" + file;
    const bool ftp = protocol == CQ7DynamicResource::kProtocolFtp;
    // Wildcards count only for FTP with the newest option set; otherwise "*" and "?" are ordinary
    // characters of the requested name.
    const bool newest = ftp && resource.Newest() && file.find_first_of("*?") != std::string::npos;
    *request = SFetchRequest{};
    // The credentials travel in their own fields, not in the address built below.
    request->user = resource.User();
    request->password = resource.Password();
    request->connectTimeoutMs = kConnectTimeoutMs;
    request->totalTimeoutMs = kTotalTimeoutMs;
    request->maxBytes = kind == EKind::Image ? kImageMaxBytes : kSourceMaxBytes;
    if (!ftp) request->multipartMaxBytes = CMultipartUnwrapper::kMaxGathered;
    if (newest) {
        // The folder is listed first; the newest match is fetched after.
        request->url = Origin(protocol, server, port) + "/" +
                       (resource.Path().empty() ? std::string() : EscapePath(resource.Path(), false) + "/");
        // The address ends in "/" here, and Start relies on that when it appends the chosen file
        // name.
        request->ftpListCommand = "MLSD";
    } else {
        request->url = Origin(protocol, server, port) + "/" + EscapePath(remote, !ftp);
    }
    if (listNewest) *listNewest = newest;
    if (pattern) *pattern = newest ? file : std::string();
    return S_OK;
}

// A failed transfer passes its code on and leaves body untouched. The body is moved out of result,
// so the caller must not read result.body afterwards.
HRESULT CQ7DynamicFetch::ShapeOutcome(EKind kind, std::int32_t protocol, SFetchResult& result, std::string* body)
{
    if (result.code != S_OK) return result.code;
    const bool http = protocol == CQ7DynamicResource::kProtocolHttp;
    // An image keeps whatever came (an error page fails the image check); a
    // data source must not take an error page for its data.
    if (http && kind == EKind::Source && result.responseCode >= 400) return kNoResponse;
    // Only the unwrapped part replaces the body; a failed unwrap returns its code and hands out
    // nothing.
    if (http && CMultipartUnwrapper::IsMultipart(result.contentType)) {
        std::string part;
        const HRESULT hr = CMultipartUnwrapper::Unwrap(result.contentType, result.body, &part);
        if (hr != S_OK) return hr;
        result.body.swap(part);
    }
    if (body) *body = std::move(result.body);
    return kind == EKind::Image ? S_OK : E_NOTIMPL;
}

// kStarted means the outcome arrives through done. With any other return value, Start itself has
// not called done, so the caller must handle the failure from the code.
HRESULT CQ7DynamicFetch::Start(CQ7DynamicResource& resource, EKind kind, Done done)
{
    SFetchRequest request;
    bool newest = false;
    std::string pattern;
    const HRESULT built = BuildRequest(resource, kind, &request, &newest, &pattern);
    if (built != S_OK) return built;
    IQ7DynamicResourceHost* panel = resource.GetPanel();
    IQ7DynamicFetchHost* host = panel ? panel->GetFetchHost() : nullptr;
    if (!host) return E_UNEXPECTED;
    const std::int16_t listType = ListTypeOf(kind);
    if (SendsCredentialsInClear(resource)) {
        // The address shown and traced never carries the password.
        const std::string shown = resource.GetUrl(false);
        RVL_TRACE_WHERE();
        TraceMessage("WARNING: The user name and password of \"%s\" are sent unencrypted\n", shown.c_str());
        host->ReportCleartextCredentials(listType, resource.ID(), shown);
    }
    CQ7DynamicResource* target = &resource;
    const std::int32_t protocol = resource.Protocol();
    // Captures by value because it runs after the host has taken over, when the locals of Start
    // may be gone.
    auto finish = [kind, protocol, done](SFetchResult result) {
        std::string body;
        const HRESULT code = ShapeOutcome(kind, protocol, result, &body);
        done(code, std::move(body));
    };
    if (!newest) return host->StartResourceFetch(target, std::move(request), finish) ? kStarted : kNoResponse;
    // The listing's completion starts the fetch of the newest match; both
    // steps run under the resource's one fetch, so cancelling stops either.
    SFetchRequest fileRequest = request;
    // Copied before the listing's size limit is set below, so the file keeps the limit of its
    // kind. Clearing the command turns the copy from a listing into a plain download.
    fileRequest.ftpListCommand.clear();
    auto listed = [host, target, fileRequest, pattern, finish, done](SFetchResult listing) mutable {
        if (listing.code != S_OK) {
            done(listing.remoteNotFound ? kNewestNotFound : listing.code, std::string());
            return;
        }
        std::string name;
        if (!NewestInListing(listing.body, pattern, &name)) {
            done(kNewestNotFound, std::string());
            return;
        }
        // The folder address plus the escaped name gives the file's address; "a b.png" is appended
        // as "a%20b.png". A "?" is escaped too, since FTP names have no query.
        fileRequest.url += EscapePath(name, false);
        auto opened = [finish, done](SFetchResult result) {
            // A file that was listed but is gone by the time it is fetched reports the same code
            // as a listing without a match.
            if (result.code != S_OK && result.remoteNotFound) {
                done(kNewestNotFound, std::string());
                return;
            }
            finish(std::move(result));
        };
        // The return value of Start only covers the listing, so a second fetch that cannot start
        // has to be reported through done.
        if (!host->StartResourceFetch(target, std::move(fileRequest), opened)) done(kNoResponse, std::string());
    };
    request.maxBytes = kSourceMaxBytes;
    return host->StartResourceFetch(target, std::move(request), listed) ? kStarted : kNoResponse;
}

// Case-sensitive match of the whole name: "?" takes one character, "*" any run, including none.
bool CQ7DynamicFetch::MatchesPattern(const std::string& name, const std::string& pattern)
{
    // Iterative glob match with one backtrack point for the last "*".
    std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // On a mismatch the last "*" swallows one more character and matching resumes behind
            // it. For "a*b" and "aXbb", the star first takes nothing, then "X", then "Xb", and the
            // final "b" completes the match.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Scans the listing once and keeps the best match so far. Returns false, with name untouched, when
// no file fits; name may be null.
bool CQ7DynamicFetch::NewestInListing(const std::string& listing, const std::string& pattern, std::string* name)
{
    bool found = false;
    std::string bestTime;
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // "fact=value;fact=value; name"
        const std::size_t space = line.find(' ');
        // The first space ends the facts, so a name may contain spaces itself.
        if (space == std::string::npos) continue;
        const std::string entry = line.substr(space + 1);
        // A name with a slash is refused, so the fetch stays in the listed folder.
        if (entry.empty() || entry == "." || entry == ".." || entry.find('/') != std::string::npos) continue;
        std::string type, modify;
        std::size_t f = 0;
        const std::string facts = line.substr(0, space);
        while (f < facts.size()) {
            std::size_t semi = facts.find(';', f);
            if (semi == std::string::npos) semi = facts.size();
            const std::string fact = facts.substr(f, semi - f);
            f = semi + 1;
            const std::size_t eq = fact.find('=');
            if (eq == std::string::npos) continue;
            std::string key = fact.substr(0, eq);
            // Fact names and the type value are compared in lower case, so "Type=File" counts as
            // well.
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (key == "type") {
                type = fact.substr(eq + 1);
                for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else if (key == "modify") {
                modify = fact.substr(eq + 1, 14);  // whole seconds: YYYYMMDDHHMMSS
            }
        }
        // Folders and entries without a type fact drop out here.
        if (type != "file" || !MatchesPattern(entry, pattern)) continue;
        bool digits = modify.size() == 14;
        for (unsigned char c : modify) digits = digits && std::isdigit(c);
        // A missing or malformed time counts as the oldest. Such a file can still be chosen when
        // no match has a valid time. With all times 14 digits long, plain string comparison gives
        // the order in time.
        if (!digits) modify = "00000000000000";
        // Strictly later only: of two files of the same second the first
        // one listed stays.
        if (!found || modify > bestTime) {
            found = true;
            bestTime = modify;
            if (name) *name = entry;
        }
    }
    return found;
}

// Either a user name or a password alone is enough to trigger the warning in Start.
bool CQ7DynamicFetch::SendsCredentialsInClear(const CQ7DynamicResource& resource)
{
    if (resource.User().empty() && resource.Password().empty()) return false;
    return resource.Protocol() == CQ7DynamicResource::kProtocolHttp ||
           resource.Protocol() == CQ7DynamicResource::kProtocolFtp;
}
