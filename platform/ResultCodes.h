// HRESULT-style result codes used across the program.
//
// Operations return 32-bit codes: 0 for success, 1 for "request not done /
// nothing found" (no error), negative values for failures. The program's own
// codes lie from 0xF0000800 and from 0xF0001000.
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;

constexpr HRESULT MakeHResult(std::uint32_t code) { return static_cast<HRESULT>(code); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;  // "not done", "not found", "nothing to do"

constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_ABORT = MakeHResult(0x80004004u);
constexpr HRESULT E_PENDING = MakeHResult(0x8000000Au);  // started; the outcome comes later
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
constexpr HRESULT E_HANDLE = MakeHResult(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);

// Conversion failures of the value layer (as VariantChangeType reports them).
constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeHResult(0x8002000Du);

// File-system causes turned into codes (HRESULT_FROM_WIN32 form).
constexpr HRESULT HRESULT_FROM_WIN32_CODE(std::uint32_t win32)
{
    return win32 == 0 ? S_OK : static_cast<HRESULT>((win32 & 0x0000FFFFu) | 0x80070000u);
}
constexpr HRESULT E_FILE_NOT_FOUND = MakeHResult(0x80070002u);
constexpr HRESULT E_PATH_NOT_FOUND = MakeHResult(0x80070003u);
constexpr HRESULT E_DISK_FULL = MakeHResult(0x80070070u);
constexpr HRESULT E_FILE_EXISTS = MakeHResult(0x80070050u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Booleans held by the model are 16-bit: -1 true, 0 false.
using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
