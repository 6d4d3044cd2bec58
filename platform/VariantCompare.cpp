#include "platform/VariantCompare.h"

#include "platform/TextCodec.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

bool IsNumeric(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
    case VT_R4: case VT_R8: case VT_BOOL:
        return true;
    default: return false;
    }
}

HRESULT Order(long double a, long double b)
{
    if (a < b) return VARCMP_LT;
    if (a > b) return VARCMP_GT;
    return VARCMP_EQ;
}

// The value as a long double; unsigned 64-bit values keep their size.
long double NumberOf(const VARIANT& v)
{
    switch (v.vt()) {
    case VT_UI8: return static_cast<long double>(v.ullVal());
    case VT_UI4: return v.ulVal();
    case VT_UINT: return v.uintVal();
    case VT_R4: return v.fltVal();
    case VT_R8: return v.dblVal();
    case VT_BOOL: return v.boolVal() != 0 ? -1 : 0;
    default: {
        std::int64_t n = 0;
        v.GetInteger(n);
        return static_cast<long double>(n);
    }
    }
}

// One collator per process for the user's locale; ICU collators are not
// safe to share between threads without a lock.
class CLocaleCollator {
public:
    static CLocaleCollator& Get()
    {
        static CLocaleCollator instance;
        return instance;
    }
    HRESULT Compare(const std::string& a, const std::string& b, bool ignoreCase)
    {
        const std::u16string ua = TextCodec::Cp1252ToUtf16(a);
        const std::u16string ub = TextCodec::Cp1252ToUtf16(b);
        std::lock_guard<std::mutex> lock(m_mutex);
        icu::Collator* collator = ignoreCase ? m_secondary.get() : m_tertiary.get();
        if (!collator) {
            // Without a collator the texts compare by their code units.
            const int c = ua.compare(ub);
            return c < 0 ? VARCMP_LT : c > 0 ? VARCMP_GT : VARCMP_EQ;
        }
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = collator->compare(icu::UnicodeString(ua.data(), static_cast<int32_t>(ua.size())),
                                                     icu::UnicodeString(ub.data(), static_cast<int32_t>(ub.size())),
                                                     status);
        if (U_FAILURE(status)) return VARCMP_EQ;
        return r == UCOL_LESS ? VARCMP_LT : r == UCOL_GREATER ? VARCMP_GT : VARCMP_EQ;
    }
    // The collation key of the text under the case-sensitive collator.
    std::string Key(const std::string& text)
    {
        const std::u16string u = TextCodec::Cp1252ToUtf16(text);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_tertiary) return std::string(reinterpret_cast<const char*>(u.data()), u.size() * 2);
        const icu::UnicodeString s(u.data(), static_cast<int32_t>(u.size()));
        std::string key(64, '\0');
        int32_t n = m_tertiary->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        if (n > static_cast<int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(n));
            n = m_tertiary->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), n);
        }
        key.resize(static_cast<std::size_t>(n > 0 ? n : 0));
        return key;
    }

private:
    // The user's locale; a process without one (the C or POSIX locale) takes
    // the root collation rather than the byte order of the POSIX locale.
    static icu::Locale UserLocale()
    {
        const icu::Locale& locale = icu::Locale::getDefault();
        const std::string name = locale.getName();
        if (name.empty() || name == "en_US_POSIX" || name == "c" || name == "C") return icu::Locale::getRoot();
        return locale;
    }
    CLocaleCollator()
    {
        const icu::Locale locale = UserLocale();
        UErrorCode status = U_ZERO_ERROR;
        m_tertiary.reset(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status)) m_tertiary.reset();
        status = U_ZERO_ERROR;
        m_secondary.reset(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status)) m_secondary.reset();
        else m_secondary->setStrength(icu::Collator::SECONDARY);
    }
    std::mutex m_mutex;
    std::unique_ptr<icu::Collator> m_tertiary;
    std::unique_ptr<icu::Collator> m_secondary;
};

}  // namespace

HRESULT VarCmp(const VARIANT& left, const VARIANT& right, std::uint32_t flags)
{
    const VARTYPE a = left.vt(), b = right.vt();
    if (a == VT_NULL || b == VT_NULL) return VARCMP_NULL;
    const auto ordered = [](VARTYPE t) { return t == VT_EMPTY || t == VT_BSTR || IsNumeric(t); };
    if (!ordered(a) || !ordered(b)) return DISP_E_BADVARTYPE;
    if (a == VT_EMPTY && b == VT_EMPTY) return VARCMP_EQ;
    const bool textA = a == VT_BSTR || (a == VT_EMPTY && b == VT_BSTR);
    const bool textB = b == VT_BSTR || (b == VT_EMPTY && a == VT_BSTR);
    if (textA && textB)
        return CLocaleCollator::Get().Compare(left.bstrVal(), right.bstrVal(), (flags & NORM_IGNORECASE) != 0);
    // A number before a text.
    if (textA) return VARCMP_GT;
    if (textB) return VARCMP_LT;
    const long double x = a == VT_EMPTY ? 0 : NumberOf(left);
    const long double y = b == VT_EMPTY ? 0 : NumberOf(right);
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y) ? VARCMP_EQ : std::isnan(x) ? VARCMP_LT : VARCMP_GT;
    return Order(x, y);
}

HRESULT VarCmpKey(const VARIANT& value, std::string* key)
{
    if (!key) return E_INVALIDARG;
    const VARTYPE vt = value.vt();
    std::string k = std::to_string(vt) + ":";
    if (vt == VT_EMPTY || vt == VT_NULL) {
    }
    else if (vt == VT_BSTR) {
        k += CLocaleCollator::Get().Key(value.bstrVal());
    }
    else if (vt == VT_R4 || vt == VT_R8) {
        const double d = vt == VT_R4 ? value.fltVal() : value.dblVal();
        if (std::isnan(d)) k += "nan";
        else {
            const double positiveZero = d == 0 ? 0.0 : d;
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%a", positiveZero);
            k += buffer;
        }
    }
    else if (vt == VT_UI8) {
        k += std::to_string(value.ullVal());
    }
    else if (IsNumeric(vt)) {
        std::int64_t n = 0;
        value.GetInteger(n);
        if (vt == VT_UI4) n = value.ulVal();
        else if (vt == VT_UINT) n = value.uintVal();
        k += std::to_string(n);
    }
    else {
        return DISP_E_BADVARTYPE;
    }
    *key = std::move(k);
    return S_OK;
}
