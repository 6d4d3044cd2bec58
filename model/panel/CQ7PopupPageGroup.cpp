// A popup page's membership in a popup group of its panel.
#include "model/panel/IQ7PagePanel.h"
#include "model/panel/CQ7PopupPage.h"

HRESULT CQ7PopupPage::GetGroup(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    if (mode == 1)
        *out = VARIANT::Bstr("");
    else if (mode == 2 && m_group.empty())
        *out = VARIANT();
    else
        *out = VARIANT::Bstr(m_group);
    return S_OK;
}

HRESULT CQ7PopupPage::SetGroup(const VARIANT& value)
{
    // On a panel the panel's rename service moves the popup page between
    // the panel's groups.
    if (m_panel) return m_panel->MovePopupPageGroup(*this, value);
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string name = value.bstrVal();
    if (name == m_group) return S_OK;
    if (name.size() > kMaxGroupNameLength) return S_FALSE;
    TakeGroup(name);
    return name.empty() ? S_FALSE : S_OK;
}

void CQ7PopupPage::TakeGroup(const std::string& name)
{
    const VARIANT old = VARIANT::Bstr(m_group);
    RecordUndo(&old);
    m_group = name;
}
