#include "ui/properties/grid/CompareVariants.h"

#include "platform/TextCodec.h"

#include <cstddef>
#include <string>

namespace {

template <typename T>
int Order(T a, T b)
{
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

// Texts are 8-bit Windows-1252 inside the program; the order is that of
// the UTF-16 code units they stand for, so the bytes are mapped one by one.
int CompareTexts(const std::string& a, const std::string& b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const char32_t ca = TextCodec::Cp1252ToCodePoint(static_cast<unsigned char>(a[i]));
        const char32_t cb = TextCodec::Cp1252ToCodePoint(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return Order(a.size(), b.size());
}

}  // namespace

int CompareVariants(const VARIANT& a, const VARIANT& b)
{
    if (a.vt() != b.vt()) return -1;
    switch (a.vt()) {
    case VT_EMPTY:
    case VT_NULL: return 0;
    case VT_I1: return Order(a.cVal(), b.cVal());
    case VT_I2: return Order(a.iVal(), b.iVal());
    case VT_BOOL: return Order(a.boolVal(), b.boolVal());
    case VT_I4: return Order(a.lVal(), b.lVal());
    case VT_INT: return Order(a.intVal(), b.intVal());
    case VT_UI1: return Order(a.bVal(), b.bVal());
    case VT_UI2: return Order(a.uiVal(), b.uiVal());
    case VT_UI4: return Order(a.ulVal(), b.ulVal());
    case VT_UINT: return Order(a.uintVal(), b.uintVal());
    // A NaN is neither less nor greater, so it counts as equal.
    case VT_R4: return Order(a.fltVal(), b.fltVal());
    case VT_R8: return Order(a.dblVal(), b.dblVal());
    case VT_BSTR: return CompareTexts(a.bstrVal(), b.bstrVal());
    default: return -1;
    }
}
