#include "storage/xml/XmlValueForms.h"

#include "model/core/PropertyDictionary.h"
#include "model/core/TextCompare.h"
#include "platform/Variant.h"

namespace XmlValueForms {

bool FromHexGroups(const std::string& text, std::u16string* out)
{
    if (text.size() % 4 != 0) return false;
    out->clear();
    for (std::size_t i = 0; i < text.size(); i += 4) {
        char16_t unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int d = TextCompare::HexDigitValue(text[i + k]);
            if (d < 0) return false;
            unit = static_cast<char16_t>((unit << 4) | d);
        }
        out->push_back(unit);
    }
    return true;
}

bool IsFlagTrue(std::int32_t id, const std::string& text)
{
    VARIANT v = VARIANT::Bstr(text);
    CoercePropertyValue(id, &v);
    if (v.vt() != VT_BOOL && FAILED(VariantChangeType(&v, &v, 0, VT_BOOL))) return false;
    return v.boolVal() == VARIANT_TRUE;
}

bool IsValidUtf8(const char* p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) { ++i; continue; }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(p[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace XmlValueForms
