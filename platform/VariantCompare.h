// The ordering of two values as the value layer's comparison gives it:
// numbers (of any numeric or boolean type) by their value, texts by the
// collation of the user's locale, and a result that says less, equal,
// greater or "a null takes part". Values of which one is a number and the
// other a text compare as the number before the text.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

constexpr HRESULT VARCMP_LT = 0;
constexpr HRESULT VARCMP_EQ = 1;
constexpr HRESULT VARCMP_GT = 2;
constexpr HRESULT VARCMP_NULL = 3;

// Comparison flags.
constexpr std::uint32_t NORM_IGNORECASE = 0x00000001u;

// VARCMP_LT, VARCMP_EQ or VARCMP_GT; VARCMP_NULL when either side is
// VT_NULL; DISP_E_BADVARTYPE for arrays and types without an order. An
// empty value counts as 0 against a number and as "" against a text.
HRESULT VarCmp(const VARIANT& left, const VARIANT& right, std::uint32_t flags = 0);

// A key for finding equal values quickly: two values of the same type are
// VARCMP_EQ under VarCmp (no flags) exactly when their keys are equal. The
// key holds the type. E_INVALIDARG for a null key, DISP_E_BADVARTYPE for
// types without an order.
HRESULT VarCmpKey(const VARIANT& value, std::string* key);
