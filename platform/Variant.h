// The value layer: tagged values (VARIANT), 8-bit text (BSTR) and one- and
// two-dimensional safe arrays (SAFEARRAY), with the conversions the model
// relies on. Values have plain value semantics: copy, move, nothing to free.
// Text is 8-bit Windows-1252, as everywhere inside the program.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using VARTYPE = std::uint16_t;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_USERDEFINED = 29,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// VariantChangeType flags.
constexpr std::uint16_t VARIANT_NOVALUEPROP = 0x01;
constexpr std::uint16_t VARIANT_ALPHABOOL = 0x02;

// 8-bit text value (Windows-1252).
using BSTR = std::string;

class SAFEARRAY;

// A tagged value. The tag is one of the VT_ codes; arrays carry VT_ARRAY with
// their element type and own a SAFEARRAY.
class VARIANT {
public:
    VARIANT() noexcept = default;
    VARIANT(const VARIANT& other);
    VARIANT(VARIANT&& other) noexcept;
    VARIANT& operator=(const VARIANT& other);
    VARIANT& operator=(VARIANT&& other) noexcept;
    ~VARIANT();

    // Typed construction.
    static VARIANT Null();
    static VARIANT I1(std::int8_t v);
    static VARIANT I2(std::int16_t v);
    static VARIANT I4(std::int32_t v);
    static VARIANT I8(std::int64_t v);
    static VARIANT UI1(std::uint8_t v);
    static VARIANT UI2(std::uint16_t v);
    static VARIANT UI4(std::uint32_t v);
    static VARIANT UI8(std::uint64_t v);
    static VARIANT Int(std::int32_t v);
    static VARIANT UInt(std::uint32_t v);
    static VARIANT R4(float v);
    static VARIANT R8(double v);
    static VARIANT Bool(bool v);
    static VARIANT Bstr(std::string v);
    static VARIANT Error(HRESULT code);
    static VARIANT Array(SAFEARRAY array);

    VARTYPE vt() const noexcept { return m_vt; }
    bool IsEmpty() const noexcept { return m_vt == VT_EMPTY; }
    bool IsArray() const noexcept { return (m_vt & VT_ARRAY) != 0; }

    // Reads of the held value. Each answers the held value when the tag
    // matches and 0 / empty otherwise; callers check vt() first.
    std::int8_t cVal() const noexcept;
    std::int16_t iVal() const noexcept;
    std::int32_t lVal() const noexcept;
    std::int64_t llVal() const noexcept;
    std::uint8_t bVal() const noexcept;
    std::uint16_t uiVal() const noexcept;
    std::uint32_t ulVal() const noexcept;
    std::uint64_t ullVal() const noexcept;
    std::int32_t intVal() const noexcept;
    std::uint32_t uintVal() const noexcept;
    float fltVal() const noexcept;
    double dblVal() const noexcept;
    VARIANT_BOOL boolVal() const noexcept;
    const std::string& bstrVal() const noexcept;
    HRESULT scode() const noexcept;
    const SAFEARRAY* parray() const noexcept { return m_array.get(); }
    SAFEARRAY* parray() noexcept { return m_array.get(); }

    // Any integral, boolean or floating value as a 64-bit integer (floating
    // values truncated); false when the value is not numeric.
    bool GetInteger(std::int64_t& out) const noexcept;

    void Clear() noexcept;

    // Equal tag and equal value (arrays element by element).
    bool operator==(const VARIANT& other) const;
    bool operator!=(const VARIANT& other) const { return !(*this == other); }

private:
    friend HRESULT VariantChangeType(VARIANT*, const VARIANT*, std::uint16_t, VARTYPE);

    VARTYPE m_vt = VT_EMPTY;
    union {
        std::int64_t m_i = 0;
        std::uint64_t m_u;
        double m_d;
    };
    std::string m_str;
    std::unique_ptr<SAFEARRAY> m_array;

    void SetSigned(VARTYPE vt, std::int64_t v) noexcept { Clear(); m_vt = vt; m_i = v; }
    void SetUnsigned(VARTYPE vt, std::uint64_t v) noexcept { Clear(); m_vt = vt; m_u = v; }
    void SetDouble(VARTYPE vt, double v) noexcept { Clear(); m_vt = vt; m_d = v; }
    void SetText(std::string v) { Clear(); m_vt = VT_BSTR; m_str = std::move(v); }
};

// One bound of a safe array dimension.
struct SAFEARRAYBOUND {
    std::uint32_t cElements = 0;
    std::int32_t lLbound = 0;
};

// A one- or two-dimensional array of values of one element type. Elements are
// kept as VARIANTs of that type (VT_VARIANT arrays hold values of any type).
class SAFEARRAY {
public:
    SAFEARRAY() = default;
    SAFEARRAY(VARTYPE elementType, std::vector<SAFEARRAYBOUND> bounds);
    // With its elements in storage order, each a value of the element type
    // (cut to the bounds' count, or padded with values as the other constructor starts them).
    SAFEARRAY(VARTYPE elementType, std::vector<SAFEARRAYBOUND> bounds, std::vector<VARIANT> elements);

    VARTYPE ElementType() const noexcept { return m_vt; }
    std::uint32_t Dims() const noexcept { return static_cast<std::uint32_t>(m_bounds.size()); }
    const std::vector<SAFEARRAYBOUND>& Bounds() const noexcept { return m_bounds; }
    std::size_t ElementCount() const noexcept { return m_elements.size(); }

    // Bounds by 1-based dimension, as SafeArrayGetLBound / UBound.
    HRESULT GetLBound(std::uint32_t dim, std::int32_t* out) const;
    HRESULT GetUBound(std::uint32_t dim, std::int32_t* out) const;

    // Element access by index list (one index per dimension, first dimension
    // first). Put coerces the value to the element type.
    HRESULT GetElement(const std::int32_t* indices, VARIANT* out) const;
    HRESULT PutElement(const std::int32_t* indices, const VARIANT& value);

    // Flat access in storage order (the first dimension varies fastest).
    const VARIANT& At(std::size_t flat) const { return m_elements.at(flat); }
    VARIANT& At(std::size_t flat) { return m_elements.at(flat); }
    // All ElementCount() elements side by side in storage order, for a read
    // over the whole array without a bounds check per element; null when the
    // array is empty.
    const VARIANT* Data() const noexcept { return m_elements.empty() ? nullptr : m_elements.data(); }

    bool operator==(const SAFEARRAY& other) const;

private:
    HRESULT FlatIndex(const std::int32_t* indices, std::size_t* out) const;

    VARTYPE m_vt = VT_EMPTY;
    std::vector<SAFEARRAYBOUND> m_bounds;
    std::vector<VARIANT> m_elements;
};

// The moves, the typed construction and reads and Clear are inline: every
// property read makes, moves and clears values, and the calls cost more than
// the work.
inline VARIANT::VARIANT(VARIANT&& other) noexcept
    : m_vt(other.m_vt), m_str(std::move(other.m_str)), m_array(std::move(other.m_array))
{
    m_u = other.m_u;
    other.m_vt = VT_EMPTY;
    other.m_u = 0;
}

inline VARIANT& VARIANT::operator=(VARIANT&& other) noexcept
{
    if (this != &other) {
        m_vt = other.m_vt;
        m_u = other.m_u;
        m_str = std::move(other.m_str);
        m_array = std::move(other.m_array);
        other.m_vt = VT_EMPTY;
        other.m_u = 0;
        other.m_str.clear();
    }
    return *this;
}

inline VARIANT::~VARIANT() = default;

inline void VARIANT::Clear() noexcept
{
    m_vt = VT_EMPTY;
    m_u = 0;
    m_str.clear();
    m_array.reset();
}

inline VARIANT VARIANT::I1(std::int8_t x) { VARIANT v; v.SetSigned(VT_I1, x); return v; }
inline VARIANT VARIANT::I2(std::int16_t x) { VARIANT v; v.SetSigned(VT_I2, x); return v; }
inline VARIANT VARIANT::I4(std::int32_t x) { VARIANT v; v.SetSigned(VT_I4, x); return v; }
inline VARIANT VARIANT::I8(std::int64_t x) { VARIANT v; v.SetSigned(VT_I8, x); return v; }
inline VARIANT VARIANT::UI1(std::uint8_t x) { VARIANT v; v.SetUnsigned(VT_UI1, x); return v; }
inline VARIANT VARIANT::UI2(std::uint16_t x) { VARIANT v; v.SetUnsigned(VT_UI2, x); return v; }
inline VARIANT VARIANT::UI4(std::uint32_t x) { VARIANT v; v.SetUnsigned(VT_UI4, x); return v; }
inline VARIANT VARIANT::UI8(std::uint64_t x) { VARIANT v; v.SetUnsigned(VT_UI8, x); return v; }
inline VARIANT VARIANT::Int(std::int32_t x) { VARIANT v; v.SetSigned(VT_INT, x); return v; }
inline VARIANT VARIANT::UInt(std::uint32_t x) { VARIANT v; v.SetUnsigned(VT_UINT, x); return v; }
inline VARIANT VARIANT::R4(float x) { VARIANT v; v.SetDouble(VT_R4, x); return v; }
inline VARIANT VARIANT::R8(double x) { VARIANT v; v.SetDouble(VT_R8, x); return v; }
inline VARIANT VARIANT::Bool(bool x) { VARIANT v; v.SetSigned(VT_BOOL, x ? VARIANT_TRUE : VARIANT_FALSE); return v; }
inline VARIANT VARIANT::Bstr(std::string x) { VARIANT v; v.SetText(std::move(x)); return v; }
inline VARIANT VARIANT::Error(HRESULT code) { VARIANT v; v.SetSigned(VT_ERROR, code); return v; }
inline std::int8_t VARIANT::cVal() const noexcept { return m_vt == VT_I1 ? static_cast<std::int8_t>(m_i) : 0; }
inline std::int16_t VARIANT::iVal() const noexcept { return m_vt == VT_I2 ? static_cast<std::int16_t>(m_i) : 0; }
inline std::int32_t VARIANT::lVal() const noexcept { return m_vt == VT_I4 ? static_cast<std::int32_t>(m_i) : 0; }
inline std::int64_t VARIANT::llVal() const noexcept { return m_vt == VT_I8 ? m_i : 0; }
inline std::uint8_t VARIANT::bVal() const noexcept { return m_vt == VT_UI1 ? static_cast<std::uint8_t>(m_u) : 0; }
inline std::uint16_t VARIANT::uiVal() const noexcept { return m_vt == VT_UI2 ? static_cast<std::uint16_t>(m_u) : 0; }
inline std::uint32_t VARIANT::ulVal() const noexcept { return m_vt == VT_UI4 ? static_cast<std::uint32_t>(m_u) : 0; }
inline std::uint64_t VARIANT::ullVal() const noexcept { return m_vt == VT_UI8 ? m_u : 0; }
inline std::int32_t VARIANT::intVal() const noexcept { return m_vt == VT_INT ? static_cast<std::int32_t>(m_i) : 0; }
inline std::uint32_t VARIANT::uintVal() const noexcept { return m_vt == VT_UINT ? static_cast<std::uint32_t>(m_u) : 0; }
inline float VARIANT::fltVal() const noexcept { return m_vt == VT_R4 ? static_cast<float>(m_d) : 0.0f; }
inline double VARIANT::dblVal() const noexcept { return m_vt == VT_R8 ? m_d : 0.0; }
inline VARIANT_BOOL VARIANT::boolVal() const noexcept { return m_vt == VT_BOOL ? static_cast<VARIANT_BOOL>(m_i) : VARIANT_FALSE; }
inline HRESULT VARIANT::scode() const noexcept { return m_vt == VT_ERROR ? static_cast<HRESULT>(m_i) : S_OK; }

inline const std::string& VARIANT::bstrVal() const noexcept
{
    static const std::string empty;
    return m_vt == VT_BSTR ? m_str : empty;
}

// The familiar free functions of the value layer.
void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src to type vt into dest (which may be src). On failure dest is
// left as it was and the cause is returned (DISP_E_TYPEMISMATCH,
// DISP_E_OVERFLOW, DISP_E_BADVARTYPE).
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt);

std::unique_ptr<SAFEARRAY> SafeArrayCreate(VARTYPE vt, std::uint32_t dims, const SAFEARRAYBOUND* bounds);
std::unique_ptr<SAFEARRAY> SafeArrayCreateVector(VARTYPE vt, std::int32_t lowerBound, std::uint32_t count);
HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* out);
std::uint32_t SafeArrayGetDim(const SAFEARRAY* array);
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, std::uint32_t dim, std::int32_t* out);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, std::uint32_t dim, std::int32_t* out);
HRESULT SafeArrayGetElement(const SAFEARRAY* array, const std::int32_t* indices, VARIANT* out);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const std::int32_t* indices, const VARIANT& value);
