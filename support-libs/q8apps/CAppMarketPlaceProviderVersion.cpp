// The catalogue's version file ("version.xma"): a short text with the
// elements "version" and "schema", read without an XML parser.
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"

#include "support-libs/q8apps/CAppCatalogueUpdate.h"

#include <cctype>
#include <climits>
#include <fstream>

namespace {

// The leading decimal integer after optional white space and sign; 0 without
// digits, clamped to the range of int.
int LeadingInteger(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The index moves past the sign in the same expression, so " -12b" reads as -12 and a lone "-"
    // as 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Before each multiplication n is at most INT_MAX, so the long long cannot overflow. Digits
    // after the clamp are not looked at: "99999999999" gives 2147483647, and with a minus sign
    // -2147483647.
    long long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > INT_MAX) {
            n = INT_MAX;
            break;
        }
    }
    return static_cast<int>(negative ? -n : n);
}

}  // namespace

HRESULT CAppMarketPlaceProvider::ExtractTagValue(const std::string& text, const std::string& tag, std::string* value)
{
    if (text.empty() || tag.empty() || !value) return E_INVALIDARG;
    const std::size_t at = text.find(tag);
    if (at == std::string::npos) return S_FALSE;
    const std::size_t open = text.find('>', at);
    if (open == std::string::npos) return S_FALSE;
    // In "<version>12</version>" the tag is found at 1, the ">" at 8 and the "<" at 11, so the two
    // characters from 9 on are taken. Nothing between the brackets is still S_OK, with an empty
    // value.
    const std::size_t close = text.find('<', open + 1);
    if (close == std::string::npos) return S_FALSE;
    *value = text.substr(open + 1, close - open - 1);
    return S_OK;
}

void CAppMarketPlaceProvider::ReadVersionText(const std::string& text, int* version, int* schema)
{
    // Both searches start from the same head, so the two elements may come in either order. An
    // element whose following "<" lies beyond the limit counts as missing.
    const std::string head = text.substr(0, kVersionFileLimit);
    std::string value;
    if (version && ExtractTagValue(head, "version", &value) == S_OK) *version = LeadingInteger(value);
    if (schema && ExtractTagValue(head, "schema", &value) == S_OK) *schema = LeadingInteger(value);
}

HRESULT CAppMarketPlaceProvider::ReadVersionFile(const VARIANT& path, int* version, int* schema)
{
    if (path.vt() != VT_BSTR || path.bstrVal().empty()) return E_INVALIDARG;
    std::ifstream in(path.bstrVal(), std::ios::binary);
    if (!in) return S_FALSE;
    std::string text(kVersionFileLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits but not the bad bit, so only bad()
    // means a failed read; gcount then cuts off the unused zero bytes.
    if (in.bad()) return S_FALSE;
    text.resize(static_cast<std::size_t>(in.gcount()));
    ReadVersionText(text, version, schema);
    return S_OK;
}

HRESULT CAppMarketPlaceProvider::UpdateCatalogue(const std::string& server, const std::string& supportFolder)
{
    CAppCatalogueUpdate::Settings settings;
    settings.server = server;
    settings.supportFolder = supportFolder;
    return CAppCatalogueUpdate(settings).Run();
}
