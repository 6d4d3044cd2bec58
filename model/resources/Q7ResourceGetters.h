// The getter modes shared by the resource records: the output is cleared
// first; mode 1 yields the default, mode 2 the current value only when it
// differs from the default (otherwise the output stays empty), any other
// mode the current value. A null output answers 1.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kGetterModeCurrent = 0;
constexpr std::int32_t kGetterModeDefault = 1;
constexpr std::int32_t kGetterModeChanged = 2;

inline HRESULT ResourceGetI2(VARIANT* out, std::int32_t mode, std::int32_t value, std::int32_t defaultValue)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == kGetterModeDefault) {
        *out = VARIANT::I2(static_cast<std::int16_t>(defaultValue));
    } else if (mode != kGetterModeChanged || value != defaultValue) {
        *out = VARIANT::I2(static_cast<std::int16_t>(value));
    }
    return S_OK;
}

inline HRESULT ResourceGetI4(VARIANT* out, std::int32_t mode, std::int32_t value, std::int32_t defaultValue)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == kGetterModeDefault) {
        *out = VARIANT::I4(defaultValue);
    } else if (mode != kGetterModeChanged || value != defaultValue) {
        *out = VARIANT::I4(value);
    }
    return S_OK;
}

// Numbers of the system graphics records: the default is a 16-bit 0, the
// value travels as a 32-bit integer.
inline HRESULT ResourceGetNumber(VARIANT* out, std::int32_t mode, std::int32_t value)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == kGetterModeDefault) {
        *out = VARIANT::I2(0);
    } else if (mode != kGetterModeChanged || value != 0) {
        *out = VARIANT::I4(value);
    }
    return S_OK;
}

inline HRESULT ResourceGetBool(VARIANT* out, std::int32_t mode, bool value, bool defaultValue)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == kGetterModeDefault) {
        *out = VARIANT::Bool(defaultValue);
    } else if (mode != kGetterModeChanged || value != defaultValue) {
        *out = VARIANT::Bool(value);
    }
    return S_OK;
}

// Texts default to empty; mode 2 reports a text only when it is not empty.
inline HRESULT ResourceGetText(VARIANT* out, std::int32_t mode, const std::string& value)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == kGetterModeDefault) {
        *out = VARIANT::Bstr(std::string());
    } else if (mode != kGetterModeChanged || !value.empty()) {
        *out = VARIANT::Bstr(value);
    }
    return S_OK;
}

// Surrounding blanks (spaces, tabs, line ends) removed.
inline std::string ResourceTrim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Value setters of the system graphics records: 0, or 1 and no change when
// the value is not of the field's type (texts BSTR, numbers a 16-bit
// integer, sign-extended, flags a VARIANT boolean).
inline HRESULT ResourceSetText(std::string* field, const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    *field = value.bstrVal();
    return S_OK;
}

inline HRESULT ResourceSetNumber(std::int32_t* field, const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    *field = value.iVal();
    return S_OK;
}

inline HRESULT ResourceSetFlag(bool* field, const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    *field = value.boolVal() != VARIANT_FALSE;
    return S_OK;
}

// An image file of a definition: the folder joined with the piece's file
// name; an empty piece gives an empty text (and nothing in mode 2).
inline HRESULT ResourceGetImageFile(VARIANT* out, std::int32_t mode, const std::string& folder,
                                    const std::string& piece)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == kGetterModeDefault) {
        *out = VARIANT::Bstr(std::string());
    } else if (!piece.empty()) {
        *out = VARIANT::Bstr(folder + piece);
    } else if (mode != kGetterModeChanged) {
        *out = VARIANT::Bstr(std::string());
    }
    return S_OK;
}

// Q6 equivalents: one 16-bit integer is appended when the kind accepts it;
// an array of them replaces the list with its accepted elements. Refused
// numbers are simply left out; 1 for any other type.
template <typename Accepts>
HRESULT ResourceAddQ6Equivalent(std::vector<std::int16_t>* list, const VARIANT& value, Accepts accepts)
{
    if (value.vt() == VT_I2) {
        if (accepts(value.iVal())) list->push_back(value.iVal());
        return S_OK;
    }
    if (value.vt() == (VT_ARRAY | VT_I2) && value.parray()) {
        list->clear();
        const SAFEARRAY* array = value.parray();
        for (std::size_t i = 0; i < array->ElementCount(); ++i) {
            std::int16_t number = array->At(i).iVal();
            if (accepts(number)) list->push_back(number);
        }
        return S_OK;
    }
    return S_FALSE;
}
