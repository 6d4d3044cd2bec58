// The queries and the side-command slot the view controller reads after each
// executed command: undo and redo names, whether a panel has a project file,
// and the user's answer to the protection prompt for a project's next open.
#include "model/docmanager/CQ7DocManager.h"

#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"

// Lends the command while the slot keeps ownership: the pointer is dead after ReleaseSideCommand
// or a replacing SetSideCommand. An empty slot gives null and S_FALSE.
HRESULT CQ7DocManager::GetSideCommand(CQ8Command** out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_sideCommand.get();
    return m_sideCommand ? S_OK : S_FALSE;
}

void CQ7DocManager::ReleaseSideCommand()
{
    m_sideCommand.reset();
}

// Ownership moves to the caller and the slot is left empty, so a following GetSideCommand returns
// S_FALSE.
std::unique_ptr<CQ8Command> CQ7DocManager::TakeSideCommand()
{
    return std::unique_ptr<CQ8Command>(m_sideCommand.release());
}

void CQ7DocManager::SetSideCommand(std::unique_ptr<CQ8Command> command)
{
    // The command held before is destroyed here; a null argument just empties the slot.
    m_sideCommand.reset(command.release());
}

HRESULT CQ7DocManager::GetUndoName(std::string* out, std::int32_t panelId) const
{
    if (!out) return E_INVALIDARG;
    // Cleared before the lookup, so an unknown panel leaves an empty text, not the caller's old
    // one.
    out->clear();
    CQ7Panel* panel = nullptr;
    if (LookupPanel(panelId, &panel) != S_OK) return S_FALSE;
    return panel->UndoHistory().GetUndoText(out);
}

HRESULT CQ7DocManager::GetRedoName(std::string* out, std::int32_t panelId) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    CQ7Panel* panel = nullptr;
    if (LookupPanel(panelId, &panel) != S_OK) return S_FALSE;
    return panel->UndoHistory().GetRedoText(out);
}

void CQ7DocManager::GetUndoDescriptions(std::int32_t panelId, std::vector<std::string>* list, std::int32_t count)
{
    CQ7Panel* panel = nullptr;
    if (!list || count <= 0 || LookupPanel(panelId, &panel) != S_OK) return;
    std::vector<std::string> names;
    panel->UndoHistory().GetUndoNames(&names, count);
    // Appended behind what the caller's list already holds; the list is not cleared, even on the
    // early return.
    list->insert(list->end(), names.begin(), names.end());
}

void CQ7DocManager::GetRedoDescriptions(std::int32_t panelId, std::vector<std::string>* list,
                                        std::int32_t count) const
{
    CQ7Panel* panel = nullptr;
    if (!list || count <= 0 || LookupPanel(panelId, &panel) != S_OK) return;
    std::vector<std::string> names;
    panel->UndoHistory().GetRedoNames(&names, count);
    list->insert(list->end(), names.begin(), names.end());
}

bool CQ7DocManager::IsUndoEmpty(std::int32_t panelId) const
{
    CQ7Panel* panel = nullptr;
    // An unknown panel counts as empty, and the short circuit keeps its null pointer from being
    // used.
    return LookupPanel(panelId, &panel) != S_OK || panel->UndoHistory().IsUndoEmpty();
}

bool CQ7DocManager::IsRedoEmpty(std::int32_t panelId) const
{
    CQ7Panel* panel = nullptr;
    return LookupPanel(panelId, &panel) != S_OK || panel->UndoHistory().IsRedoEmpty();
}

// S_OK comes with VARIANT_TRUE (no project file), S_FALSE with VARIANT_FALSE. Both are success
// codes, so SUCCEEDED cannot tell them apart. On E_INVALIDARG the output is not written.
HRESULT CQ7DocManager::GetUntitledState(std::int32_t panelId, VARIANT_BOOL* out) const
{
    CQ7Panel* panel = nullptr;
    if (!out || LookupPanel(panelId, &panel) != S_OK) return E_INVALIDARG;
    if (panel->GetHasFile() == VARIANT_TRUE) {
        *out = VARIANT_FALSE;
        return S_FALSE;
    }
    *out = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7DocManager::SetProjectAccess(const std::string& path, bool accessGranted, bool readOnly)
{
    if (path.empty()) return E_INVALIDARG;
    // The two answers are passed on independently: access refused with readOnly set gives 0 and 1.
    return UpdateProjectFileInfo(path, accessGranted ? 1 : 0, readOnly ? 1 : 0);
}
