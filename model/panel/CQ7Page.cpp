#include "model/panel/CQ7Page.h"

#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Panel.h"

namespace {

constexpr std::int32_t kDefaultWidth = 640;
constexpr std::int32_t kDefaultHeight = 480;

}  // namespace

CQ7Page::CQ7Page() : CQ7Page(Q7ObjectClass::Page, nullptr) {}

CQ7Page::CQ7Page(CQ7Panel* panel) : CQ7Page(Q7ObjectClass::Page, panel) {}

CQ7Page::CQ7Page(Q7ObjectClass objectClass, CQ7Panel* panel) : CQ7DMBase(objectClass), m_panel(panel)
{
    m_name = "Page";
    m_width = kDefaultWidth;
    m_height = kDefaultHeight;
    if (panel) {
        m_docManager = panel->DocManager();
        SetTransport(panel->GetTransport());
        m_width = panel->Width();
        m_height = panel->Height();
        m_boundWidth = m_width;
        m_boundHeight = m_height;
    }
}

CQ7Page::CQ7Page(const CQ7Page& other) = default;
CQ7Page& CQ7Page::operator=(const CQ7Page& other) = default;
CQ7Page::~CQ7Page() = default;

HRESULT CQ7Page::GetPopupType(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::I2(0);
    else if (mode != 2 || m_popupType != 0)
        *out = VARIANT::I2(static_cast<std::int16_t>(m_popupType));
    return S_OK;
}

HRESULT CQ7Page::SetPopupType(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > kPopupTypeAppWindow) return S_FALSE;
    if (m_popupType == kPopupTypeAppWindow) return S_FALSE;
    const std::int32_t type = value.iVal();
    if (type == m_popupType) return S_OK;
    const VARIANT old = VARIANT::I2(static_cast<std::int16_t>(m_popupType));
    RecordUndo(&old);
    m_popupType = type;
    // The list entry of a popup page carries the same type.
    if (type != kPopupTypeNone && m_panel && GetObjectClass() == Q7ObjectClass::PopupPage) {
        CPageFileList* entry = nullptr;
        if (m_panel->GetPopupPageFileEntry(m_id, &entry) == S_OK) entry->SetPopupType(value);
    }
    return S_OK;
}

HRESULT CQ7Page::SetID(const VARIANT& value)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > 65535) return S_FALSE;
    if (value.lVal() == m_id) return S_OK;
    const VARIANT old = VARIANT::I4(m_id);
    RecordUndo(&old);
    m_id = value.lVal();
    return S_OK;
}
