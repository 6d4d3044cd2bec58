// One system code of a panel type: a code number with its text and the
// advanced mark. The entry becomes valid once both a code in range and a
// text of 1 to 259 characters are known.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ7CodeEntry {
public:
    static constexpr std::int32_t kMaxCode = 32767;
    static constexpr std::size_t kMaxTextLength = 259;

    CQ7CodeEntry() = default;
    CQ7CodeEntry(const CQ7CodeEntry&) = default;
    CQ7CodeEntry& operator=(const CQ7CodeEntry&) = default;
    virtual ~CQ7CodeEntry() = default;

    // VT_I4 from 0 to 32767 only (else 1, unchanged); raises valid when a
    // text is already there.
    HRESULT SetCode(const VARIANT& value);
    // VT_BSTR shorter than 260 characters only (else 1); raises valid when
    // the code is in range.
    HRESULT SetText(const VARIANT& value);
    // VT_BOOL only (else 1).
    HRESULT SetAdvanced(const VARIANT& value);
    // Empties the text, sets the code to 0 and lowers valid; the advanced
    // mark stays.
    void Reset();
    VARIANT_BOOL IsValid() const { return m_valid; }

    HRESULT GetCode(VARIANT* out, std::int32_t mode) const;
    HRESULT GetAdvanced(VARIANT* out, std::int32_t mode) const;
    HRESULT GetCodeText(VARIANT* out, std::int32_t mode) const;

    std::int32_t Code() const { return m_code; }
    VARIANT_BOOL Advanced() const { return m_advanced; }
    const std::string& Text() const { return m_text; }

protected:
    bool HasUsableText() const { return !m_text.empty() && m_text.size() <= kMaxTextLength; }

    std::int32_t m_code = 0;
    VARIANT_BOOL m_advanced = VARIANT_FALSE;
    std::string m_text;
    VARIANT_BOOL m_valid = VARIANT_FALSE;
};
