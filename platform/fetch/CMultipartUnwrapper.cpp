#include "platform/fetch/CMultipartUnwrapper.h"

#include <algorithm>
#include <cctype>
#include <utility>

bool CMultipartUnwrapper::IsMultipart(const std::string& contentType)
{
    static const char kPrefix[] = "multipart/";
    constexpr std::size_t length = sizeof kPrefix - 1;
    if (contentType.size() < length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(contentType[i])) != kPrefix[i]) return false;
    return true;
}

bool CMultipartUnwrapper::BoundaryOf(const std::string& contentType, std::string* boundary)
{
    const std::size_t at = contentType.find("boundary=");
    if (at == std::string::npos) return false;
    std::string text = contentType.substr(at + 9);
    const std::size_t lineEnd = text.find("\r\n");
    if (lineEnd != std::string::npos) text.erase(lineEnd);
    const std::size_t first = text.find_first_not_of('"');
    const std::size_t last = text.find_last_not_of('"');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (boundary) *boundary = std::move(text);
    return true;
}

HRESULT CMultipartUnwrapper::Unwrap(const std::string& contentType, const std::string& body, std::string* part)
{
    std::string boundary;
    if (!BoundaryOf(contentType, &boundary)) return E_UNEXPECTED;
    CMultipartUnwrapper unwrapper(std::move(boundary));
    for (std::size_t at = 0; at < body.size(); at += kBlockSize)
        if (!unwrapper.Feed(body.data() + at, std::min(kBlockSize, body.size() - at))) break;
    return unwrapper.Finish(part);
}

CMultipartUnwrapper::CMultipartUnwrapper(std::string boundary)
    : m_boundary(std::move(boundary)), m_searchFrom(m_boundary.size())
{
    // An empty boundary would "match" anywhere: no part can be told apart.
    if (m_boundary.empty()) m_state = EState::Refused;
}

bool CMultipartUnwrapper::Feed(const char* data, std::size_t size)
{
    if (m_state != EState::Opening && m_state != EState::Searching) return false;
    // Never more than the limit is kept, whatever the block sizes.
    const std::size_t room = kMaxGathered - m_data.size();
    m_data.append(data, std::min(size, room));
    const std::size_t length = m_boundary.size();
    if (m_state == EState::Opening) {
        if (m_data.size() < length) return true;
        if (m_data.compare(0, length, m_boundary) != 0) {
            m_state = EState::Refused;
            return false;
        }
        m_state = EState::Searching;
    }
    const std::size_t found = m_data.find(m_boundary, m_searchFrom);
    if (found != std::string::npos) {
        m_closing = found;
        m_state = EState::Found;
        return false;
    }
    // The next search starts where a boundary could still begin, so that one
    // split across two blocks is found.
    if (m_data.size() >= length) m_searchFrom = std::max(m_searchFrom, m_data.size() - length + 1);
    if (m_data.size() >= kMaxGathered) {
        m_state = EState::TooLong;
        return false;
    }
    return true;
}

HRESULT CMultipartUnwrapper::Finish(std::string* part) const
{
    if (m_state == EState::TooLong) return kPartTooLong;
    if (m_state != EState::Found) return E_FAIL;
    // The blank line that ends the part's headers must come before the
    // closing boundary; one found only after it belongs to the next part.
    const std::size_t blank = m_data.find("\r\n\r\n", m_boundary.size());
    if (blank == std::string::npos || blank + 4 > m_closing) return E_FAIL;
    const std::size_t begin = blank + 4;
    if (begin == m_closing) return E_FAIL;
    if (part) part->assign(m_data, begin, m_closing - begin);
    return S_OK;
}
