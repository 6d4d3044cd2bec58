#include "model/button/CQ7ButtonPageFlip.h"

CQ7ButtonPageFlip& CQ7ButtonPageFlip::operator=(const CQ7ButtonPageFlip& other)
{
    m_kind = other.m_kind;
    m_value = other.m_value;
    m_target = other.m_target;
    return *this;
}

HRESULT CQ7ButtonPageFlip::SetPanel(IQ7ButtonPanel* panel)
{
    if (!panel) return E_INVALIDARG;
    m_panel = panel;
    return S_OK;
}

HRESULT CQ7ButtonPageFlip::SetButton(CQ7Button* button)
{
    if (!button) return E_INVALIDARG;
    m_button = button;
    return S_OK;
}
