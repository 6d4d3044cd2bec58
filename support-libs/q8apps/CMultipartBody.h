// The first body part of a multipart HTTP answer, as RFC 2046 defines the
// form: the boundary parameter of the content type (a token or a quoted
// string), an optional preamble, the delimiter line "--boundary" (with
// optional white space before its CR LF), the part's header lines up to an
// empty line, and the content up to the CR LF that begins the next delimiter
// (which belongs to the delimiter, not to the content).
#pragma once

#include "platform/ResultCodes.h"

#include <string>

class CMultipartBody {
public:
    // True when the media type is "multipart/..." (any case).
    static bool IsMultipart(const std::string& contentType);
    // The boundary parameter; false without one, or one longer than 70 characters.
    static bool Boundary(const std::string& contentType, std::string* boundary);
    // S_OK with the first part's content (not empty); E_UNEXPECTED without a
    // usable boundary, delimiter, header end or closing delimiter, or for an
    // empty part.
    static HRESULT FirstPart(const std::string& contentType, const std::string& body, std::string* part);
};
