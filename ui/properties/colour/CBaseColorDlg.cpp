/*
 * Turns a colour given as a number, a text or nothing into the text and value the dialog keeps,
 * and picks the page and palette entry to start with. SetColor formats a number as text so that
 * both kinds pass through SetColorText. The second constructor runs the first, so the default
 * colour has been set before the one given is tried and possibly refused.
 */
#include "ui/properties/colour/CBaseColorDlg.h"

#include "model/core/PropertyDictionary.h"
#include "model/docmanager/CQ7DocManager.h"

#include <cctype>

namespace Ravlin5 {

namespace {

// The leading decimal number of a text (0 without one), held far from
// overflowing: only 1..256 name an entry.
int LeadingNumber(const std::string& text)
{
    long long n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > 1000000) break;
    }
    return static_cast<int>(n);
}

}  // namespace

CBaseColorDlg::CBaseColorDlg(std::int32_t panelId, bool opacity, QWidget* parent, CQ7DocManager* documents)
    : QDialog(parent), m_panelId(panelId), m_opacity(opacity),
      m_documents(documents != nullptr ? documents : panelId > 0 ? CQ7DocManager::GetInstance() : nullptr)
{
    CBaseColorDlg::SetColor(VARIANT::Bstr(kDefaultColor));
}

CBaseColorDlg::CBaseColorDlg(const VARIANT& color, std::int32_t panelId, bool opacity, QWidget* parent,
                             CQ7DocManager* documents)
    : CBaseColorDlg(panelId, opacity, parent, documents)
{
    CBaseColorDlg::SetColor(color);
}

HRESULT CBaseColorDlg::SetColor(const VARIANT& color)
{
    switch (color.vt()) {
    case VT_I4: {
        std::string text;
        FormatColorText(static_cast<std::uint32_t>(color.lVal()), &text);
        m_pageToShow = kPageRGB;
        return SetColorText(text);
    }
    case VT_BSTR: return SetColorText(color.bstrVal());
    case VT_EMPTY:
    case VT_NULL: {
        std::uint32_t value = 0;
        ParseColorText(kDefaultColor, 0, 0, &value);
        m_colorValue = value;
        m_colorText = kDefaultColor;
        return S_OK;
    }
    default: return E_INVALIDARG;
    }
}

HRESULT CBaseColorDlg::SetColorText(const std::string& text)
{
    // isalpha needs the value of an unsigned char; a negative char passed directly would be
    // undefined behaviour. An empty text gives 0 and takes the palette branch.
    const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    if (first == '#') {
        m_pageToShow = kPageRGB;
    } else if (first != 0 && std::isalpha(first)) {
        m_pageToShow = kPageName;
    } else {
        m_pageToShow = kPagePalette;
        // Entry numbers count from 1: the text 12 gives 13, an empty text 1. Page and number are
        // set before parsing, so they change even when the text is refused.
        m_entryNumber = LeadingNumber(text) + 1;
    }
    std::uint32_t value = 0;
    const HRESULT hr = ParseColorText(text, m_panelId, 0, &value);
    if (hr != S_OK) return hr;
    m_colorValue = value;
    m_colorText = text;
    return S_OK;
}

}  // namespace Ravlin5
