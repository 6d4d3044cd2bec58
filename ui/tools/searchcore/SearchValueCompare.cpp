#include "ui/tools/searchcore/SearchValueCompare.h"

#include "platform/VariantCompare.h"

namespace SearchValues {

bool Equal(const VARIANT& a, const VARIANT& b)
{
    if (a.vt() == VT_NULL || b.vt() == VT_NULL) return a.vt() == VT_NULL && b.vt() == VT_NULL;
    if (a.vt() != b.vt()) return false;
    switch (a.vt()) {
    case VT_EMPTY: return true;
    case VT_BSTR: return a.bstrVal() == b.bstrVal();
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
    case VT_R4: case VT_R8: case VT_BOOL:
        return VarCmp(a, b, 0) == VARCMP_EQ;
    default: return a == b;
    }
}

bool Differ(const VARIANT& a, const VARIANT& b) { return !Equal(a, b); }

std::string TextOf(const VARIANT& v) { return v.vt() == VT_BSTR ? std::string(v.bstrVal()) : std::string(); }

}  // namespace SearchValues
