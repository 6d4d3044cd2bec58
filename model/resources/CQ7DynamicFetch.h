// The fetch of a dynamic resource, shared by dynamic images and data
// sources: the request built from the resource's fields (the file name's
// tokens expanded, credentials as separate fields, never in the address),
// the FTP "newest" listing step, and the shaping of the transfer's outcome
// on the user-interface thread (HTTP status, multipart unwrap, the result
// codes). The transfer itself runs on the panel's fetch host.
#pragma once

#include "model/resources/CQ7DynamicResource.h"
#include "platform/fetch/CResourceFetcher.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CQ7DynamicFetch {
public:
    enum class EKind { Image, Source };
    // The body (the part of a multipart body) or an error.
    using Done = std::function<void(HRESULT code, std::string body)>;

    // No connection, no response, or an error status for a data source.
    static constexpr HRESULT kNoResponse = MakeHResult(0xF0000844u);
    // FTP "newest": the folder cannot be entered, nothing matches or the
    // newest file cannot be opened.
    static constexpr HRESULT kNewestNotFound = MakeHResult(0xF0000807u);
    // The fetch started; the outcome comes to the observers.
    static constexpr HRESULT kStarted = E_PENDING;
    // The largest image that can pass the size check (2048 x 2048 pixels of
    // 16-bit RGBA, stored uncompressed) with room for its chunks.
    static constexpr std::size_t kImageMaxBytes = 2048u * (1u + 2048u * 8u) + (1u << 20);
    // Data sources are small texts.
    static constexpr std::size_t kSourceMaxBytes = 4u << 20;
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTotalTimeoutMs = 60000;

    // The request of the resource. E_INVALIDARG for a protocol the kind does
    // not fetch (images: HTTP and FTP; sources: HTTP); kNoResponse for a
    // host that is no plain server name with an optional port. With FTP,
    // "newest" set and a wildcard in the expanded file name, listNewest is
    // set, the request lists the folder and pattern holds the file name.
    static HRESULT BuildRequest(const CQ7DynamicResource& resource, EKind kind, SFetchRequest* request,
                                bool* listNewest, std::string* pattern);

    // Starts the fetch through the resource's panel: kStarted, or an error
    // at once (nothing started). done runs on the user-interface thread.
    static HRESULT Start(CQ7DynamicResource& resource, EKind kind, Done done);

    // The outcome of a transfer for the kind: a failed transfer keeps its
    // code; a data source answered with a status of 400 or more gives
    // kNoResponse; a multipart body is unwrapped. On success an image gives
    // S_OK and a data source E_NOTIMPL, with the body.
    static HRESULT ShapeOutcome(EKind kind, std::int32_t protocol, SFetchResult& result, std::string* body);

    // True when the name matches the pattern ("*" any run, "?" one
    // character; letters compare exactly).
    static bool MatchesPattern(const std::string& name, const std::string& pattern);
    // The newest file of a machine-readable folder listing (MLSD) whose name
    // matches the pattern: folders and "." and ".." skipped, times in whole
    // seconds, the first one listed wins a tie. False when none matches.
    static bool NewestInListing(const std::string& listing, const std::string& pattern, std::string* name);
    // True when the resource has a user or password and its protocol sends
    // them in clear.
    static bool SendsCredentialsInClear(const CQ7DynamicResource& resource);
};
