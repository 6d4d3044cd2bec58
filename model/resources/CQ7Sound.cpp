/*
 * Keeps the list of states that play one sound file and carries changes of the file out to them.
 * Adding, removing and moving entries maintain m_entries, which holds at most one entry per page,
 * button and state. Detaching and renaming walk that list, turn the stored ids back into live
 * objects through the panel and set the sound there. Those setter calls can change the same list,
 * so neither walk relies on iterators into m_entries staying valid. The result 1 passes a
 * SUCCEEDED() test, so callers must compare with S_OK.
 */
#include "model/resources/CQ7Sound.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/resources/IQ7ResourceHost.h"
#include "model/resources/Q7ResourceUsers.h"
#include "model/core/PropertyIds.h"

#include <new>

CQ7Sound::CQ7Sound(const std::string& fileName, std::int32_t fileSize, IQ7ResourceHost* panel)
    : CQ7ResourceRecord(fileName, fileSize, panel)
{
}

CQ7Sound::CQ7Sound(const std::string& fileName, IQ7ResourceHost* panel) : CQ7Sound(fileName, 0, panel) {}

// A triple that is already listed counts as success and adds nothing, which is why RemoveMapEntry
// may stop at its first match. The button id is not checked, because a page's own state has no
// button id above 0.
HRESULT CQ7Sound::AddMapEntry(IQ7ResourceHost* panel, std::int32_t pageId, std::int32_t buttonId,
                              std::int32_t stateNumber, const std::string& pageName, const std::string& buttonName)
{
    if (!CQ7SoundMap::IsValid(pageId, stateNumber))
        return 1;
    for (const auto& entry : m_entries)
        if (entry->Matches(pageId, buttonId, stateNumber))
            return S_OK;
    try {
        m_entries.push_back(std::make_shared<CQ7SoundMap>(panel, pageId, buttonId, stateNumber, pageName, buttonName));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Sound::RemoveMapEntry(std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber)
{
    if (!CQ7SoundMap::IsValid(pageId, stateNumber) || m_entries.empty())
        return 1;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->Matches(pageId, buttonId, stateNumber)) {
            m_entries.erase(it);
            return S_OK;
        }
    }
    return 1;
}

// An old state that is not listed ends the move with 1 before anything is added. The empty names
// make the new entry look both up again when a panel is given. If the new state is already listed,
// the two entries become one.
HRESULT CQ7Sound::MoveMapEntry(std::int32_t pageId, std::int32_t buttonId, std::int32_t oldState,
                               std::int32_t newState, IQ7ResourceHost* panel)
{
    if (pageId <= 0 || oldState <= 0 || m_entries.empty() || oldState == newState)
        return 1;
    const HRESULT removed = RemoveMapEntry(pageId, buttonId, oldState);
    if (removed != S_OK)
        return removed;
    return AddMapEntry(panel, pageId, buttonId, newState, std::string(), std::string());
}

HRESULT CQ7Sound::SetDuration(const VARIANT& value)
{
    if (value.vt() != VT_I4 || value.lVal() == m_duration)
        return 1;
    m_duration = value.lVal();
    return S_OK;
}

HRESULT CQ7Sound::DetachReferences(std::int32_t* changed)
{
    std::int32_t changedLocal = 0;
    // A null argument is pointed at a local, so the rest can write *changed without testing it.
    if (!changed)
        changed = &changedLocal;
    *changed = 0;
    if (m_entries.empty() || !m_panel)
        return 1;
    HRESULT result = 1;
    CQ8Command* executing = GetCommand();
    const std::int32_t panelId = m_panel->GetResourcePanelID();
    while (!m_entries.empty()) {
        // The shared pointer is copied, because the setter below may erase the list node while the
        // entry's ids are still needed.
        const std::shared_ptr<CQ7SoundMap> entry = m_entries.front();
        CQ7DMBase* page = entry->IsValid() ? FindReferencePage(m_panel, entry->PageID()) : nullptr;
        CQ7DMBase* button = nullptr;
        CQ7DMBase* state = nullptr;
        if (page) {
            if (entry->ButtonID() > 0) {
                button = m_panel->GetReferenceButton(page, entry->ButtonID());
                if (button)
                    state = m_panel->GetReferenceState(page, button, entry->StateNumber());
            } else {
                state = m_panel->GetReferenceState(page, nullptr, entry->StateNumber());
            }
        }
        if (!state) {
            // Invalid, or the page, button or state is gone: drop it.
            m_entries.pop_front();
            continue;
        }
        auto command = MakeResourceSetValueCommand(CT_State, kPropStateSound, std::string(), panelId, entry->PageID(),
                                                   entry->ButtonID(), entry->StateNumber(), 0);
        state->SetCommand(command.get());
        const HRESULT hr = m_panel->SetSound(state, VARIANT::Bstr(std::string()), true);
        state->SetCommand(nullptr);
        *changed = 1;
        // On failure the entry stays listed, and *changed is already 1 although the sound was not
        // cleared.
        if (hr != S_OK)
            return hr;
        result = hr;
        FoldAndQueueGeneratedCommand(m_panel, executing, std::move(command));
        // The state's setter normally drops the reference itself.
        RemoveMapEntry(entry->PageID(), entry->ButtonID(), entry->StateNumber());
        // Each pass must take its entry off the list, or the loop would meet the same front entry
        // again without end. If the entry is already gone, this does nothing.
        m_entries.remove(entry);
    }
    return result;
}

HRESULT CQ7Sound::RenameFile(std::string* newName, bool allowExisting)
{
    const HRESULT copied = CopyFileForRename(newName, allowExisting, "sound");
    if (copied != S_OK)
        return copied;
    const std::string name = *newName;
    m_fileName = name;
    if (m_entries.empty())
        return S_OK;
    HRESULT result = S_OK;
    const std::int32_t panelId = m_panel->GetResourcePanelID();
    // The walk uses a copy of the list, since SetSound may add or remove entries in m_entries.
    // Entries whose page, button or state can't be found are skipped but stay listed.
    const EntryList entries = m_entries;
    for (const auto& entry : entries) {
        if (!entry->IsValid())
            continue;
        CQ7DMBase* page = FindReferencePage(m_panel, entry->PageID());
        if (!page)
            continue;
        CQ7DMBase* button = entry->ButtonID() > 0 ? m_panel->GetReferenceButton(page, entry->ButtonID()) : nullptr;
        if (entry->ButtonID() > 0 && !button)
            continue;
        CQ7DMBase* state = m_panel->GetReferenceState(page, button, entry->StateNumber());
        if (!state)
            continue;
        state->SetCommand(nullptr);
        // A failed state does not stop the others, and the method returns the result of the last
        // state that was set.
        result = m_panel->SetSound(state, VARIANT::Bstr(name), false);
        m_panel->QueueCommand(MakeResourceSetValueCommand(CT_State, kPropStateSound, name, panelId, entry->PageID(),
                                                          entry->ButtonID(), entry->StateNumber(), 0));
    }
    return result;
}
