#include "model/panel/CQ7PanelActionMaps.h"

#include "model/CQ7DocManager.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"

#include <new>

namespace {

constexpr std::int32_t kPageName = 0x205;
constexpr std::int32_t kButtonName = 0x307;
// The kinds of the removal of an event's entries.
constexpr std::int32_t kEventCommandCodes = 1;
constexpr std::int32_t kEventStringCodes = 2;

}  // namespace

std::int32_t CQ7PanelActionMaps::GetPanelID() const { return m_panel.GetPanelID(); }

Q8DataModel::IQ8ActionDocManager* CQ7PanelActionMaps::GetDocManager() const
{
    return m_panel.DocManager() ? const_cast<CQ7PanelActionMaps*>(this) : nullptr;
}

HRESULT CQ7PanelActionMaps::AddLaunchActionMap(std::int32_t, const std::string&, std::int32_t, std::int32_t,
                                               std::int32_t eventIndex, std::int32_t itemId)
{
    if (eventIndex < 0 || eventIndex > 21 || itemId < 0) return E_INVALIDARG;
    return S_FALSE;
}

HRESULT CQ7PanelActionMaps::AddPageFlipActionMap(std::int32_t, const std::string&, std::int32_t, std::int32_t,
                                                 std::int32_t eventIndex, std::int32_t itemId)
{
    if (eventIndex < 0 || eventIndex > 21 || itemId < 0) return E_INVALIDARG;
    return S_FALSE;
}

HRESULT CQ7PanelActionMaps::AddCommandCodeMap(std::int32_t port, std::int32_t pageId, std::int32_t buttonId,
                                              const std::string& pageName, const std::string& buttonName,
                                              std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return m_panel.AddCommandActionCodeMap(port, pageId, buttonId, pageName, buttonName, eventIndex, action);
}

HRESULT CQ7PanelActionMaps::AddStringCodeMap(std::int32_t port, std::int32_t pageId, std::int32_t buttonId,
                                             const std::string& pageName, const std::string& buttonName,
                                             std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return m_panel.AddStringActionCodeMap(port, pageId, buttonId, pageName, buttonName, eventIndex, action);
}

HRESULT CQ7PanelActionMaps::RemoveCodeMapEntry(std::int32_t pageId, std::int32_t buttonId, std::int32_t kind,
                                               std::int32_t eventIndex, const Q8DataModel::CQ8Action* action)
{
    if (kind != CQ7Panel::CodeMapStringOutput && kind != CQ7Panel::CodeMapCommandString) return S_FALSE;
    return m_panel.RemoveActionFromCodeMap(pageId, buttonId, kind, eventIndex, action);
}

HRESULT CQ7PanelActionMaps::RemoveEventMaps(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                                            std::int32_t eventIndex)
{
    if (kind == kEventCommandCodes)
        return m_panel.RemoveEventCodeMaps(pageId, buttonId, CQ7Panel::CodeMapCommandString, eventIndex);
    if (kind == kEventStringCodes)
        return m_panel.RemoveEventCodeMaps(pageId, buttonId, CQ7Panel::CodeMapStringOutput, eventIndex);
    return S_FALSE;  // no page-flip or launch maps to clean
}

HRESULT CQ7PanelActionMaps::QueueCommand(CQ8Command* command) { return m_panel.QueueCommand(command); }

HRESULT CQ7PanelActionMaps::GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId,
                                        std::int32_t pageId, std::int32_t buttonId, std::int32_t, std::int32_t,
                                        std::int32_t)
{
    if (!out) return E_INVALIDARG;
    if (panelId != m_panel.GetPanelID()) return E_FAIL;
    const bool popup = pageId >= CQ7Panel::kFirstPopupPageID && pageId <= CQ7Panel::kLastPopupPageID;
    if (propertyId == kPageName && buttonId == 0) {
        std::string name;
        const HRESULT hr = popup ? m_panel.GetPopupPageFileInfo(pageId, &name, nullptr, nullptr)
                                 : m_panel.GetPageFileInfo(pageId, &name, nullptr, nullptr);
        if (hr != S_OK) return S_FALSE;
        *out = VARIANT::Bstr(name);
        return S_OK;
    }
    if (propertyId == kButtonName && buttonId > 0) {
        CQ7Button* button = nullptr;
        if (popup) {
            CQ7PopupPage* page = nullptr;
            if (m_panel.GetPopupPage(pageId, &page) != S_OK || !page || page->GetButton(buttonId, &button) != S_OK)
                return S_FALSE;
        } else {
            CQ7Page* page = nullptr;
            if (m_panel.GetPage(pageId, &page) != S_OK || !page || page->GetButton(buttonId, &button) != S_OK)
                return S_FALSE;
        }
        if (!button) return S_FALSE;
        *out = VARIANT::Bstr(button->Name());
        return S_OK;
    }
    return E_FAIL;
}

VARIANT_BOOL CQ7PanelActionMaps::GetPasteControl(CQ7DocManager::PasteControl control) const
{
    const CQ7DocManager* manager = m_panel.DocManager();
    return manager ? manager->GetPasteControl(control) : VARIANT_FALSE;
}

// ---- The panel's side ----

Q8DataModel::IQ8ActionPanel* CQ7Panel::GetActionPanel()
{
    if (!m_actionMaps) m_actionMaps = std::unique_ptr<CQ7PanelActionMaps>(new (std::nothrow) CQ7PanelActionMaps(*this));
    return m_actionMaps.get();
}
