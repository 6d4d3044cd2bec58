#include "support-libs/q8apps/CMultipartBody.h"

#include <cctype>

namespace {

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool CMultipartBody::IsMultipart(const std::string& contentType)
{
    return Lower(contentType.substr(0, 10)) == "multipart/";
}

bool CMultipartBody::Boundary(const std::string& contentType, std::string* boundary)
{
    // Parameters after the media type: ";" name "=" (token | quoted string).
    std::size_t at = contentType.find(';');
    while (at != std::string::npos) {
        std::size_t i = at + 1;
        while (i < contentType.size() && (contentType[i] == ' ' || contentType[i] == '\t')) ++i;
        const std::size_t equals = contentType.find('=', i);
        if (equals == std::string::npos) return false;
        std::string name = Lower(contentType.substr(i, equals - i));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        std::size_t v = equals + 1;
        std::string value;
        std::size_t next;
        if (v < contentType.size() && contentType[v] == '"') {
            for (++v; v < contentType.size() && contentType[v] != '"'; ++v) {
                if (contentType[v] == '\\' && v + 1 < contentType.size()) ++v;
                value.push_back(contentType[v]);
            }
            if (v >= contentType.size()) return false;  // an open quote
            next = contentType.find(';', v);
        } else {
            next = contentType.find(';', v);
            value = contentType.substr(v, next == std::string::npos ? std::string::npos : next - v);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        }
        if (name == "boundary") {
            if (value.empty() || value.size() > 70) return false;
            *boundary = value;
            return true;
        }
        at = next;
    }
    return false;
}

HRESULT CMultipartBody::FirstPart(const std::string& contentType, const std::string& body, std::string* part)
{
    std::string boundary;
    if (!part || !Boundary(contentType, &boundary)) return E_UNEXPECTED;
    const std::string dash = "--" + boundary;
    // The first delimiter: at the start of the body or after a preamble line.
    std::size_t at = body.compare(0, dash.size(), dash) == 0 ? 0 : std::string::npos;
    if (at == std::string::npos) {
        const std::size_t found = body.find("\r\n" + dash);
        if (found == std::string::npos) return E_UNEXPECTED;
        at = found + 2;
    }
    std::size_t i = at + dash.size();
    if (body.compare(i, 2, "--") == 0) return E_UNEXPECTED;  // a close delimiter: no part at all
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) ++i;  // transport padding
    if (body.compare(i, 2, "\r\n") != 0) return E_UNEXPECTED;
    i += 2;
    // Header lines up to the empty line (none at all: the empty line at once).
    std::size_t content;
    if (body.compare(i, 2, "\r\n") == 0) {
        content = i + 2;
    } else {
        const std::size_t end = body.find("\r\n\r\n", i);
        if (end == std::string::npos) return E_UNEXPECTED;
        content = end + 4;
    }
    // The content ends at the CR LF of the next delimiter; a part that is
    // empty has the delimiter right after its headers.
    std::size_t close = std::string::npos;
    if (body.compare(content, dash.size(), dash) == 0) return E_UNEXPECTED;
    close = body.find("\r\n" + dash, content);
    if (close == std::string::npos) return E_UNEXPECTED;
    if (close == content) return E_UNEXPECTED;
    *part = body.substr(content, close - content);
    return S_OK;
}
