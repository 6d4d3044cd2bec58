/*
 * Copies, compares and converts tagged values and keeps arrays of them. VariantChangeType is the
 * centre: it settles the empty, null and array cases first, writes text directly, and brings every
 * other source to one long double that is then rounded, range-checked and stored under the target
 * tag. SAFEARRAY holds its elements in one flat vector; it uses that conversion both to make start
 * values and to coerce what is put in. The free functions at the end check for a null array and
 * forward to the members.
 */
#include "platform/Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

namespace {

// The types whose value lives in m_i. VT_BOOL is kept there too but is not listed, so callers that
// want it test for it separately.
bool IsSignedType(VARTYPE vt)
{
    return vt == VT_I1 || vt == VT_I2 || vt == VT_I4 || vt == VT_I8 || vt == VT_INT || vt == VT_ERROR;
}

bool IsUnsignedType(VARTYPE vt)
{
    return vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UI8 || vt == VT_UINT;
}

bool IsFloatType(VARTYPE vt) { return vt == VT_R4 || vt == VT_R8; }

// VT_ERROR counts as integral here, which is why VariantChangeType excludes it by name as a
// target.
bool IsIntegralType(VARTYPE vt) { return IsSignedType(vt) || IsUnsignedType(vt); }

// The representable range of an integral type.
void IntegralRange(VARTYPE vt, long double& lo, long double& hi)
{
    switch (vt) {
    case VT_I1: lo = -128; hi = 127; break;
    case VT_I2: lo = -32768; hi = 32767; break;
    case VT_I4:
    case VT_INT: lo = -2147483648.0L; hi = 2147483647.0L; break;
    case VT_I8: lo = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
                hi = static_cast<long double>(std::numeric_limits<std::int64_t>::max()); break;
    case VT_UI1: lo = 0; hi = 255; break;
    case VT_UI2: lo = 0; hi = 65535; break;
    case VT_UI4:
    case VT_UINT: lo = 0; hi = 4294967295.0L; break;
    case VT_UI8: lo = 0; hi = static_cast<long double>(std::numeric_limits<std::uint64_t>::max()); break;
    // Not reached from VariantChangeType, which asks only for integral targets.
    default: lo = 0; hi = 0; break;
    }
}

// Rounds half to even, as the conversions of floating values to integers do.
long double RoundHalfEven(long double v)
{
    // For example 2.5 becomes 2 and 3.5 becomes 4.
    long double r = std::nearbyint(v);  // default rounding mode is to nearest even
    return r;
}

// Reads the whole text as one number, with blanks allowed around it. On false, out is left alone;
// blank text is not a number.
bool ParseNumber(const std::string& text, long double& out)
{
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '\0') return false;
    // "&H" hexadecimal and "&O" octal forms.
    if (s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(s + 2, &end, base);
        // An unmoved end means no digit followed the prefix; ERANGE means more than 64 bits.
        if (end == s + 2 || errno == ERANGE) return false;
        while (*end == ' ' || *end == '\t') ++end;
        if (*end != '\0') return false;
        // The digits are read as an unsigned value, so "&HFFFF" is 65535 and not -1, and a later
        // conversion to VT_I2 overflows.
        out = static_cast<long double>(v);
        return true;
    }
    // Only plain decimal forms: no "inf", "nan" or C hex floats.
    for (const char* p = s; *p; ++p) {
        char c = *p;
        // This filters characters, not their order. Something like "1 2" passes here and is
        // refused below, where strtold stops at the blank and a digit is left over.
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || c == ' ' || c == '\t'))
            return false;
    }
    char* end = nullptr;
    errno = 0;
    long double v = std::strtold(s, &end);
    if (end == s) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    // ERANGE is also set for values too small to hold; those are accepted as the tiny or zero
    // result, and only infinity is refused.
    if (errno == ERANGE && std::isinf(v)) return false;
    out = v;
    return true;
}

std::string FormatDouble(double v, int digits)
{
    char buf[64];
    // %G counts significant digits, drops trailing zeros and turns to exponent form for large
    // values: with 15 digits, 0.1 gives "0.1" and 1e15 gives "1E+15".
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    return buf;
}

}  // namespace

VARIANT::VARIANT(const VARIANT& other)
    : m_vt(other.m_vt), m_str(other.m_str)
{
    // The union is copied as its whole 64 bits, whichever member the tag selects. The array is
    // cloned, so no two values share one.
    m_u = other.m_u;
    if (other.m_array) m_array = std::make_unique<SAFEARRAY>(*other.m_array);
}

VARIANT& VARIANT::operator=(const VARIANT& other)
{
    if (this != &other) {
        // Copying first keeps this value intact if the copy throws, and lets the source be an
        // element of this value's own array, which is released only by the move.
        VARIANT copy(other);
        *this = std::move(copy);
    }
    return *this;
}

VARIANT VARIANT::Null() { VARIANT v; v.m_vt = VT_NULL; return v; }
VARIANT VARIANT::Array(SAFEARRAY array)
{
    VARIANT v;
    // The tag joins both parts: an array of VT_I4 is tagged 0x2003.
    v.m_vt = static_cast<VARTYPE>(VT_ARRAY | array.ElementType());
    v.m_array = std::make_unique<SAFEARRAY>(std::move(array));
    return v;
}


bool VARIANT::GetInteger(std::int64_t& out) const noexcept
{
    if (IsSignedType(m_vt) || m_vt == VT_BOOL) { out = m_i; return true; }
    if (IsUnsignedType(m_vt)) { out = static_cast<std::int64_t>(m_u); return true; }
    // The limit lies just under 2^63, about 9.22e18, so the cast stays in range. Infinity and NaN
    // fail isfinite, and out is then left alone.
    if (IsFloatType(m_vt) && std::isfinite(m_d) && std::fabs(m_d) < 9.2e18) { out = static_cast<std::int64_t>(m_d); return true; }
    return false;
}

bool VARIANT::operator==(const VARIANT& other) const
{
    // No conversion takes place: a VT_I2 of 1 and a VT_I4 of 1 differ.
    if (m_vt != other.m_vt) return false;
    if (IsArray()) {
        if (!m_array || !other.m_array) return m_array == other.m_array;
        return *m_array == *other.m_array;
    }
    switch (m_vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_BSTR: return m_str == other.m_str;
    case VT_R4:
    // Compared as numbers, not bits: 0.0 equals -0.0, and a NaN is not equal even to itself.
    case VT_R8: return m_d == other.m_d;
    default: return m_u == other.m_u;
    }
}

// Clears a value that is already constructed; it does not set up raw memory.
void VariantInit(VARIANT* v)
{
    if (v) v->Clear();
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v) return E_INVALIDARG;
    v->Clear();
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    try {
        *dest = *src;
    } catch (const std::bad_alloc&) {
        // Unlike a failed VariantChangeType, a failed copy does not keep the old value: dest ends
        // up as a VT_ERROR holding the code.
        dest->Clear();
        *dest = VARIANT::Error(E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt)
{
    if (!dest || !src) return E_INVALIDARG;
    const VARTYPE from = src->m_vt;
    // Refuses tag bits beyond the type and VT_ARRAY, VT_BYREF among them.
    if ((vt & ~(VT_ARRAY | VT_TYPEMASK)) != 0) return DISP_E_BADVARTYPE;

    // This stands before the array test, so an array can be copied to its own type, though never
    // converted to another one.
    if (from == vt) {
        if (dest != src) *dest = *src;
        return S_OK;
    }
    if ((from & VT_ARRAY) || (vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;

    // This comes before the null test below, so a null can still become empty.
    if (vt == VT_EMPTY) { dest->Clear(); return S_OK; }
    if (vt == VT_NULL) {
        if (from != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        VARIANT r = VARIANT::Null();
        *dest = std::move(r);
        return S_OK;
    }
    // Beyond empty, and null itself above, a null converts to nothing.
    if (from == VT_NULL) return DISP_E_TYPEMISMATCH;

    const bool toIntegral = IsIntegralType(vt) && vt != VT_ERROR;
    const bool toFloat = IsFloatType(vt);
    // Types such as VT_DATE, VT_CY and VT_DECIMAL have no conversion here as targets.
    if (!(toIntegral || toFloat || vt == VT_BOOL || vt == VT_BSTR)) return DISP_E_BADVARTYPE;
    if (from == VT_ERROR || from == VT_USERDEFINED || from == VT_DISPATCH || from == VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;

    // Built aside and moved into dest as the last step, because src may be the same object and is
    // read until then.
    VARIANT result;

    if (vt == VT_BSTR) {
        std::string text;
        if (from == VT_EMPTY) text.clear();
        else if (from == VT_BOOL) {
            bool b = src->m_i != 0;
            if (flags & VARIANT_ALPHABOOL) text = b ? "True" : "False";
            else text = b ? "-1" : "0";
        }
        else if (IsSignedType(from)) text = std::to_string(src->m_i);
        else if (IsUnsignedType(from)) text = std::to_string(src->m_u);
        else if (from == VT_R4) text = FormatDouble(src->m_d, 7);
        else if (from == VT_R8) text = FormatDouble(src->m_d, 15);
        else return DISP_E_TYPEMISMATCH;
        result.SetText(std::move(text));
        *dest = std::move(result);
        return S_OK;
    }

    // Numeric or boolean target: first bring the source to a number.
    long double number = 0;
    if (from == VT_EMPTY) number = 0;
    else if (from == VT_BOOL) number = src->m_i != 0 ? -1 : 0;
    else if (IsSignedType(from)) number = static_cast<long double>(src->m_i);
    else if (IsUnsignedType(from)) number = static_cast<long double>(src->m_u);
    else if (IsFloatType(from)) {
        if (!std::isfinite(src->m_d)) return DISP_E_OVERFLOW;
        number = src->m_d;
    }
    else if (from == VT_BSTR) {
        const std::string& s = src->m_str;
        if (vt == VT_BOOL) {
            // The trimmed copy serves only the two words; ParseNumber skips blanks itself and gets
            // the original text.
            std::string t = s;
            while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(t.begin());
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
            if (strcasecmp(t.c_str(), "true") == 0) number = -1;
            else if (strcasecmp(t.c_str(), "false") == 0) number = 0;
            else if (!ParseNumber(s, number)) return DISP_E_TYPEMISMATCH;
        }
        else if (!ParseNumber(s, number)) return DISP_E_TYPEMISMATCH;
    }
    else return DISP_E_TYPEMISMATCH;

    if (vt == VT_BOOL) {
        // Any number but zero is true, so "0.5" gives VARIANT_TRUE without being rounded first.
        result.SetSigned(VT_BOOL, number != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }
    else if (toFloat) {
        if (vt == VT_R4 && std::fabs(number) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
        // Passing through float drops the digits a VT_R4 cannot hold, so the result equals one
        // made by VARIANT::R4 from the same float.
        result.SetDouble(vt, vt == VT_R4 ? static_cast<double>(static_cast<float>(number)) : static_cast<double>(number));
    }
    else {
        // Rounding comes before the range check: for VT_UI1, 255.4 becomes 255 and fits, while
        // 255.5 becomes 256 and overflows.
        long double rounded = RoundHalfEven(number);
        // A boolean true (-1) converts to the all-ones pattern of an unsigned type.
        if (from == VT_BOOL && IsUnsignedType(vt) && rounded < 0) {
            long double lo, hi;
            IntegralRange(vt, lo, hi);
            // Without this, true would fail the range check below as -1; for VT_UI1 it gives 255.
            rounded = hi;
        }
        long double lo, hi;
        IntegralRange(vt, lo, hi);
        if (rounded < lo || rounded > hi) return DISP_E_OVERFLOW;
        if (IsSignedType(vt)) result.SetSigned(vt, static_cast<std::int64_t>(rounded));
        else result.SetUnsigned(vt, static_cast<std::uint64_t>(rounded));
    }
    *dest = std::move(result);
    return S_OK;
}

// ---------------------------------------------------------------------------
// SAFEARRAY

namespace {

std::size_t ElementCountOf(const std::vector<SAFEARRAYBOUND>& bounds)
{
    // No bounds means no elements, not the 1 an empty product would give. A dimension of size 0
    // also makes the count 0.
    std::size_t count = bounds.empty() ? 0 : 1;
    for (const auto& b : bounds) count *= b.cElements;
    return count;
}

// The value an element of the type starts as: the type's zero, or empty
// for variants and types without one.
VARIANT StartValueOf(VARTYPE vt)
{
    VARIANT typed;
    if (vt != VT_VARIANT && vt != VT_EMPTY) {
        VARIANT zero;
        // Converting an empty value yields the typed zero: 0 for VT_I4, "" for VT_BSTR. Where that
        // conversion is refused, as for VT_DATE, the element starts empty.
        if (VariantChangeType(&typed, &zero, 0, vt) == S_OK) return typed;
    }
    return VARIANT();
}

}  // namespace

SAFEARRAY::SAFEARRAY(VARTYPE elementType, std::vector<SAFEARRAYBOUND> bounds, std::vector<VARIANT> elements)
    : m_vt(elementType), m_bounds(std::move(bounds)), m_elements(std::move(elements))
{
    const std::size_t count = ElementCountOf(m_bounds);
    // Keeps the vector's length equal to the product of the bounds, which FlatIndex relies on.
    // Elements passed in are not converted to the type.
    if (m_elements.size() != count) m_elements.resize(count, StartValueOf(m_vt));
}

SAFEARRAY::SAFEARRAY(VARTYPE elementType, std::vector<SAFEARRAYBOUND> bounds)
    : SAFEARRAY(elementType, std::move(bounds), {})
{
}

HRESULT SAFEARRAY::GetLBound(std::uint32_t dim, std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    if (dim < 1 || dim > m_bounds.size()) return DISP_E_BADINDEX;
    *out = m_bounds[dim - 1].lLbound;
    return S_OK;
}

HRESULT SAFEARRAY::GetUBound(std::uint32_t dim, std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    if (dim < 1 || dim > m_bounds.size()) return DISP_E_BADINDEX;
    // Bounds are inclusive: lower bound 1 with 5 elements gives 5. With no elements the result is
    // one below the lower bound, so a loop from lower to upper does not run. The 64-bit sum keeps
    // a negative lower bound from mixing with the unsigned count.
    const auto& b = m_bounds[dim - 1];
    *out = static_cast<std::int32_t>(static_cast<std::int64_t>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

// Needs one index for each dimension, as the length of indices cannot be checked. With 3 elements
// from 1 and 2 elements from 0, the indices {2, 1} give (2-1)*1 + 1*3 = 4.
HRESULT SAFEARRAY::FlatIndex(const std::int32_t* indices, std::size_t* out) const
{
    if (!indices || !out) return E_INVALIDARG;
    std::size_t flat = 0;
    std::size_t stride = 1;
    for (std::size_t d = 0; d < m_bounds.size(); ++d) {
        // Widened to 64 bits so that the subtraction cannot overflow at extreme bounds.
        std::int64_t i = static_cast<std::int64_t>(indices[d]) - m_bounds[d].lLbound;
        if (i < 0 || i >= static_cast<std::int64_t>(m_bounds[d].cElements)) return DISP_E_BADINDEX;
        flat += static_cast<std::size_t>(i) * stride;
        stride *= m_bounds[d].cElements;
    }
    *out = flat;
    return S_OK;
}

HRESULT SAFEARRAY::GetElement(const std::int32_t* indices, VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    std::size_t flat = 0;
    HRESULT hr = FlatIndex(indices, &flat);
    if (FAILED(hr)) return hr;
    *out = m_elements[flat];
    return S_OK;
}

HRESULT SAFEARRAY::PutElement(const std::int32_t* indices, const VARIANT& value)
{
    std::size_t flat = 0;
    HRESULT hr = FlatIndex(indices, &flat);
    if (FAILED(hr)) return hr;
    // Values of any type are stored as they are, since VariantChangeType would refuse VT_VARIANT
    // as a target for them.
    if (m_vt == VT_VARIANT) {
        m_elements[flat] = value;
        return S_OK;
    }
    // Converting aside leaves the old element in place on failure: in a VT_I4 array "12" is stored
    // as 12, while "abc" returns DISP_E_TYPEMISMATCH.
    VARIANT converted;
    hr = VariantChangeType(&converted, &value, 0, m_vt);
    if (FAILED(hr)) return hr;
    m_elements[flat] = std::move(converted);
    return S_OK;
}

bool SAFEARRAY::operator==(const SAFEARRAY& other) const
{
    if (m_vt != other.m_vt || m_bounds.size() != other.m_bounds.size()) return false;
    // Lower bounds count too: equal elements indexed from 0 and from 1 make different arrays.
    for (std::size_t i = 0; i < m_bounds.size(); ++i)
        if (m_bounds[i].cElements != other.m_bounds[i].cElements || m_bounds[i].lLbound != other.m_bounds[i].lLbound)
            return false;
    return m_elements == other.m_elements;
}

std::unique_ptr<SAFEARRAY> SafeArrayCreate(VARTYPE vt, std::uint32_t dims, const SAFEARRAYBOUND* bounds)
{
    // Only one or two dimensions are made; otherwise the result is null, so callers must test it.
    // Ownership passes to the caller.
    if (dims < 1 || dims > 2 || !bounds) return nullptr;
    std::vector<SAFEARRAYBOUND> b(bounds, bounds + dims);
    return std::make_unique<SAFEARRAY>(vt, std::move(b));
}

std::unique_ptr<SAFEARRAY> SafeArrayCreateVector(VARTYPE vt, std::int32_t lowerBound, std::uint32_t count)
{
    // The count comes first in SAFEARRAYBOUND, the reverse of this function's parameters.
    SAFEARRAYBOUND b{count, lowerBound};
    return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* out)
{
    // The type returned is the bare element type, without VT_ARRAY.
    if (!array || !out) return E_INVALIDARG;
    *out = array->ElementType();
    return S_OK;
}

std::uint32_t SafeArrayGetDim(const SAFEARRAY* array) { return array ? array->Dims() : 0; }

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, std::uint32_t dim, std::int32_t* out)
{
    return array ? array->GetLBound(dim, out) : E_INVALIDARG;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, std::uint32_t dim, std::int32_t* out)
{
    return array ? array->GetUBound(dim, out) : E_INVALIDARG;
}

HRESULT SafeArrayGetElement(const SAFEARRAY* array, const std::int32_t* indices, VARIANT* out)
{
    return array ? array->GetElement(indices, out) : E_INVALIDARG;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const std::int32_t* indices, const VARIANT& value)
{
    // A null indices pointer is caught further down, in FlatIndex, with the same code.
    return array ? array->PutElement(indices, value) : E_INVALIDARG;
}
