// Fuzz target for the multipart unwrapper of fetched bodies. The input is a
// content type, a line feed, and the body. The whole body unwrapped in
// blocks and the same body fed in block sizes taken from the input must
// agree; an accepted part lies in the body after a blank line, ends where
// the next boundary begins.
#include "platform/fetch/CMultipartUnwrapper.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string::npos) return 0;
    const std::string type = input.substr(0, newline);
    const std::string body = input.substr(newline + 1);

    std::string part;
    const HRESULT whole = CMultipartUnwrapper::Unwrap(type, body, &part);
    std::string boundary;
    if (!CMultipartUnwrapper::BoundaryOf(type, &boundary)) {
        if (whole != E_UNEXPECTED) std::abort();
        return 0;
    }
    // Block sizes from the body's own bytes (1 to 64), so every split of a
    // boundary across blocks gets tried.
    CMultipartUnwrapper unwrapper(boundary);
    std::size_t at = 0, step = 0;
    while (at < body.size()) {
        const std::size_t length = 1 + static_cast<unsigned char>(body[step++ % body.size()]) % 64;
        const std::size_t take = length < body.size() - at ? length : body.size() - at;
        if (!unwrapper.Feed(body.data() + at, take)) break;
        at += take;
    }
    std::string split;
    const HRESULT pieces = unwrapper.Finish(&split);
    if (pieces != whole) std::abort();
    if (whole != S_OK) return 0;
    if (split != part || part.empty() || boundary.empty()) std::abort();
    if (body.compare(0, boundary.size(), boundary) != 0) std::abort();
    // The part starts after the first blank line past the opening boundary
    // and ends at the first boundary after the opening one.
    const std::size_t blank = body.find("\r\n\r\n", boundary.size());
    const std::size_t closing = body.find(boundary, boundary.size());
    if (blank == std::string::npos || closing == std::string::npos) std::abort();
    if (blank + 4 + part.size() != closing || body.compare(blank + 4, part.size(), part) != 0) std::abort();
    if (closing + boundary.size() > CMultipartUnwrapper::kMaxGathered) std::abort();
    return 0;
}
