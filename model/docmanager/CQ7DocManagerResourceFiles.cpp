// The document manager's forwarding of a panel's resource-file records
// (resources open in outside editors) and font table, by panel id.
#include "model/docmanager/CQ7DocManager.h"

#include "model/command/CommandTypes.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/Q7ResourceCommands.h"

// S_OK means that the panel was found and the record passed on to it. When the lookup fails, its
// code goes back unchanged and no record is stored.
HRESULT CQ7DocManager::SetResourceFile(std::int32_t panelId, const std::string& name, const CQ7ResourceFile& record)
{
    CQ7Panel* panel = nullptr;
    const HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    panel->AddResourceFile(name, record);
    return S_OK;
}

// An unknown panel id answers false, the same as a name the panel does not hold.
bool CQ7DocManager::HasResourceFile(std::int32_t panelId, const std::string& name) const
{
    CQ7Panel* panel = nullptr;
    return LookupPanel(panelId, &panel) == S_OK && panel->HasResourceFile(name);
}

// The panel is asked after a good lookup, so with an unknown panel id *out keeps what the caller
// had in it.
bool CQ7DocManager::GetResourceFile(std::int32_t panelId, const std::string& name, CQ7ResourceFile* out) const
{
    CQ7Panel* panel = nullptr;
    return LookupPanel(panelId, &panel) == S_OK && panel->GetResourceFile(name, out);
}

std::int32_t CQ7DocManager::RemoveResourceFile(std::int32_t panelId, const std::string& name)
{
    CQ7Panel* panel = nullptr;
    return LookupPanel(panelId, &panel) == S_OK ? panel->RemoveResourceFile(name) : 0;
}

bool CQ7DocManager::IsResourceWatchId(std::int32_t panelId, std::int32_t watchId) const
{
    CQ7Panel* panel = nullptr;
    return LookupPanel(panelId, &panel) == S_OK && panel->IsResourceWatchId(watchId);
}

// A result of 0 also stands for a failed lookup, and *out is then left alone.
std::int32_t CQ7DocManager::FindResourceFileByWatchId(std::int32_t panelId, std::int32_t watchId,
                                                      CQ7ResourceFile* out) const
{
    CQ7Panel* panel = nullptr;
    return LookupPanel(panelId, &panel) == S_OK ? panel->FindResourceFileByWatchId(watchId, out) : 0;
}

void CQ7DocManager::SetResourceNotifyWindow(std::int32_t panelId, std::int32_t window)
{
    // The window is stored before the lookup, so the manager remembers it even when no panel has
    // this id.
    m_resourceNotifyWindow = window;
    CQ7Panel* panel = nullptr;
    if (LookupPanel(panelId, &panel) == S_OK) panel->SetResourceNotifyWindow(window);
}

HRESULT CQ7DocManager::CreateResourceEditCommand(std::int32_t panelId, const std::string& fileName,
                                                 const std::string& resourceName, std::int32_t commandType,
                                                 std::unique_ptr<CQ8Command>* out) const
{
    if (!out) return E_INVALIDARG;
    // Images and sounds are the two types accepted here; another type is refused before the panel
    // is looked up, and *out is not written.
    if (commandType != CT_Image && commandType != CT_Sound) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    const HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    const CQ7ColImageMap* images = panel->ImageCollection();
    const CQ7ColSoundMap* sounds = panel->SoundCollection();
    // The builder takes both collections by reference whichever type is replaced, so both pointers
    // must be set before they are dereferenced.
    if (!images || !sounds) return E_UNEXPECTED;
    return BuildResourceReplaceCommand(*images, *sounds, panelId, resourceName, fileName, commandType, out);
}

void CQ7DocManager::GetFontList(std::int32_t panelId, std::vector<CQXFont>* list) const
{
    CQ7Panel* panel = nullptr;
    // With an unknown panel id the list stays as the caller passed it, and no error is reported.
    if (LookupPanel(panelId, &panel) == S_OK) panel->GetFontList(list);
}

HRESULT CQ7DocManager::FindPanelFont(std::int32_t panelId, const std::string& fullName, CQXFont** out) const
{
    CQ7Panel* panel = nullptr;
    const HRESULT hr = LookupPanel(panelId, &panel);
    return hr != S_OK ? hr : panel->FindFontByName(fullName, out);
}

HRESULT CQ7DocManager::GetPanelFontFileName(std::int32_t panelId, const std::string& fontFile, std::string* out) const
{
    CQ7Panel* panel = nullptr;
    const HRESULT hr = LookupPanel(panelId, &panel);
    return hr != S_OK ? hr : panel->GetFontFileName(fontFile, out);
}
