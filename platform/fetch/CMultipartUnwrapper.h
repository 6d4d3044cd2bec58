// Takes the first part out of a multipart HTTP body (a camera's
// "multipart/x-mixed-replace" stream, say). The body is fed in blocks as
// it arrives, so an opening or closing boundary may be split across blocks.
// The body must begin with the boundary text; the part runs from the blank
// line after the opening boundary up to the next boundary. At most 256 KiB
// are gathered: a body without a second boundary by then is refused.
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <string>

class CMultipartUnwrapper {
public:
    // No closing boundary within the first kMaxGathered bytes.
    static constexpr HRESULT kPartTooLong = MakeHResult(0xF0000852u);
    static constexpr std::size_t kMaxGathered = 0x40000;
    static constexpr std::size_t kBlockSize = 8192;

    // True when the content type starts with "multipart/" (any case).
    static bool IsMultipart(const std::string& contentType);
    // The text after "boundary=", cut before a line break, '"' trimmed from
    // both ends; false when the type has no "boundary=".
    static bool BoundaryOf(const std::string& contentType, std::string* boundary);
    // The whole body through an unwrapper in blocks: S_OK and the part,
    // E_UNEXPECTED without a boundary parameter, E_FAIL for a body that does
    // not begin with the boundary, ends before the second one, has no blank
    // line before it or an empty part, kPartTooLong as above.
    static HRESULT Unwrap(const std::string& contentType, const std::string& body, std::string* part);

    explicit CMultipartUnwrapper(std::string boundary);

    // The next block of the body; false once nothing more is wanted (the
    // part is complete or the body is refused).
    bool Feed(const char* data, std::size_t size);
    // The outcome after the last block (see Unwrap).
    HRESULT Finish(std::string* part) const;

private:
    enum class EState { Opening, Searching, Found, Refused, TooLong };

    std::string m_boundary;
    std::string m_data;
    std::size_t m_searchFrom = 0;
    std::size_t m_closing = 0;
    EState m_state = EState::Opening;
};
