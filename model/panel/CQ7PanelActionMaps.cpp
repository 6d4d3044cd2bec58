#include "model/panel/CQ7PanelActionMaps.h"

#include "model/command/Q8Command.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7PanelCodeMaps.h"
#include "model/panel/CQ7PanelEventMaps.h"
#include "model/panel/CQ7PopupPage.h"

#include <new>

namespace {

// The kinds of the removal of an event's entries.
constexpr std::int32_t kEventCommandCodes = 1;
constexpr std::int32_t kEventStringCodes = 2;

}  // namespace

std::int32_t CQ7PanelActionMaps::GetPanelID() const { return m_panel.GetPanelID(); }

Q8DataModel::IQ8ActionDocManager* CQ7PanelActionMaps::GetDocManager() const
{
    return m_panel.DocManager() ? const_cast<CQ7PanelActionMaps*>(this) : nullptr;
}

HRESULT CQ7PanelActionMaps::AddLaunchActionMap(std::int32_t code, const std::string& target, std::int32_t pageId,
                                               std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId)
{
    return m_panel.AddLaunchActionMap(code, target, pageId, buttonId, eventIndex, itemId);
}

HRESULT CQ7PanelActionMaps::AddPageFlipActionMap(std::int32_t code, const std::string& target, std::int32_t pageId,
                                                 std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId)
{
    return m_panel.AddPageFlipActionMap(code, target, pageId, buttonId, eventIndex, itemId);
}

HRESULT CQ7PanelActionMaps::RemoveActionTargetEntry(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                                                    std::int32_t eventIndex, std::int32_t itemId)
{
    return m_panel.EventMaps().RemoveEventMapEntry(kind, {pageId, buttonId, eventIndex, itemId});
}

HRESULT CQ7PanelActionMaps::FindPopupPageType(const std::string& name, std::int32_t* popupType) const
{
    if (!popupType) return E_INVALIDARG;
    CQ7PopupPage* loaded = nullptr;
    if (m_panel.FindPopupPageByName(VARIANT::Bstr(name), &loaded) == S_OK && loaded) {
        *popupType = loaded->PopupType();
        return S_OK;
    }
    CPageFileList* entry = nullptr;
    if (m_panel.FindPopupPageFileEntry(name, &entry) == S_OK && entry) {
        *popupType = entry->PopupType();
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PanelActionMaps::FindPopupGroupByName(const std::string& name) const
{
    CQ7PopupGroup* group = nullptr;
    return m_panel.FindPopupGroup(VARIANT::Bstr(name), &group) == S_OK ? S_OK : S_FALSE;
}

HRESULT CQ7PanelActionMaps::FindPageTarget(const std::string& name) const
{
    // A page that is not in memory is named by its list entry.
    CQ7Page* page = nullptr;
    CPageFileList* entry = nullptr;
    if (m_panel.FindPageByName(VARIANT::Bstr(name), &page) == S_OK) return S_OK;
    if (m_panel.FindPageFileEntry(name, &entry) == S_OK) return S_OK;
    return m_panel.FindPopupPageFileEntry(name, &entry) == S_OK ? S_OK : S_FALSE;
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
    if (kind != CQ7PanelCodeMaps::CodeMapStringOutput && kind != CQ7PanelCodeMaps::CodeMapCommandString) return S_FALSE;
    return m_panel.RemoveActionFromCodeMap(pageId, buttonId, kind, eventIndex, action);
}

HRESULT CQ7PanelActionMaps::RemoveEventMaps(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                                            std::int32_t eventIndex)
{
    if (kind == kEventCommandCodes)
        return m_panel.RemoveEventCodeMaps(pageId, buttonId, CQ7PanelCodeMaps::CodeMapCommandString, eventIndex);
    if (kind == kEventStringCodes)
        return m_panel.RemoveEventCodeMaps(pageId, buttonId, CQ7PanelCodeMaps::CodeMapStringOutput, eventIndex);
    return m_panel.RemoveEventMapEntries(kind, pageId, buttonId, eventIndex);
}

HRESULT CQ7PanelActionMaps::QueueCommand(std::unique_ptr<CQ8Command> command) { return m_panel.QueueCommand(std::move(command)); }

HRESULT CQ7PanelActionMaps::GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId,
                                        std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber,
                                        std::int32_t paletteKey, std::int32_t bitmapIndex)
{
    if (!out) return E_INVALIDARG;
    const IQ7PanelDocHost* manager = m_panel.DocManager();
    if (!manager) return E_FAIL;
    // The generic getter tells how far the ids resolved; an action needs to
    // know whether the object answered.
    const HRESULT hr =
        manager->GetProperty(propertyId, out, panelId, pageId, buttonId, stateNumber, paletteKey, bitmapIndex);
    if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
    return out->vt() == VT_EMPTY ? S_FALSE : S_OK;
}

VARIANT_BOOL CQ7PanelActionMaps::GetPasteControl(PasteControl control) const
{
    const IQ7PanelDocHost* manager = m_panel.DocManager();
    return manager ? manager->GetPasteControl(control) : VARIANT_FALSE;
}
