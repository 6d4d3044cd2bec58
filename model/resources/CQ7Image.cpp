/*
 * Keeps a counted list of the places that use an image, and walks it to clear the image from its
 * users or to point them at a new name. AddMapEntry, RemoveMapEntry and MoveMapEntry maintain the
 * counts; DetachReferences uses the list up, while Retarget works from a copy of it. Both walks
 * look up page, button and state by id through the panel host, change the user through RunSetter
 * and pass on a matching set-value command. RenameFile and RetargetReferences store the record's
 * new name before they start Retarget.
 */
#include "model/resources/CQ7Image.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/resources/IQ7ResourceHost.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/Q7ResourceUsers.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace {

// Runs a user's setter with the given command as the object's current
// command (null: none), restoring the one it had.
template <typename Setter>
HRESULT RunSetter(CQ7DMBase* object, CQ8Command* command, Setter setter)
{
    CQ8Command* previous = object->GetCommand();
    object->SetCommand(command);
    const HRESULT hr = setter();
    object->SetCommand(command ? nullptr : previous);
    return hr;
}

}  // namespace

CQ7Image::CQ7Image(const std::string& fileName, std::int32_t width, std::int32_t height, std::int32_t fileSize,
                   std::int32_t colourDepth, IQ7ResourceHost* panel)
    : CQ7ResourceRecord(fileName, fileSize, panel), m_colourDepth(colourDepth)
{
    // The setters keep only 16 signed bits, so sizes up to 32767 pass unchanged and 40000 would be
    // stored as -25536.
    SetWidth(width);
    SetHeight(height);
}

// One place has one entry, found by kind and ids; adding it again raises the count, and the page
// and button names given then are ignored. An entry with count 1 that is added with count 2 ends
// at 3.
HRESULT CQ7Image::AddMapEntry(IQ7ResourceHost* panel, std::int32_t kind, std::int32_t pageId,
                              std::int32_t buttonId, std::int32_t stateNumber, const std::string& pageName,
                              const std::string& buttonName, std::int32_t count)
{
    if (!CQXImageMapEntry::IsValid(kind, pageId, buttonId, stateNumber))
        return 1;
    for (const auto& entry : m_entries) {
        if (entry->Matches(kind, pageId, buttonId, stateNumber)) {
            entry->SetCount(entry->Count() + count);
            return S_OK;
        }
    }
    try {
        m_entries.push_back(std::make_shared<CQXImageMapEntry>(panel, kind, pageId, buttonId, stateNumber, pageName,
                                                               buttonName, count));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Takes back one use, not the whole entry: after a count of 3, the third call erases it. The
// result is 1 when nothing matches.
HRESULT CQ7Image::RemoveMapEntry(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                                 std::int32_t stateNumber)
{
    if (!CQXImageMapEntry::IsValid(kind, pageId, buttonId, stateNumber) || m_entries.empty())
        return 1;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->Matches(kind, pageId, buttonId, stateNumber)) {
            (*it)->SetCount((*it)->Count() - 1);
            if ((*it)->Count() <= 0)
                m_entries.erase(it);
            return S_OK;
        }
    }
    return 1;
}

// Carries the whole count to the new state number. The entry is taken out and added again through
// AddMapEntry, so a count already held by the new state is summed with it: 2 moved onto 1 gives 3.
// The new entry is made with empty page and button names.
HRESULT CQ7Image::MoveMapEntry(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId, std::int32_t oldState,
                               std::int32_t newState, IQ7ResourceHost* panel)
{
    if (pageId <= 0 || oldState <= 0 || oldState == newState || m_entries.empty())
        return 1;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->Matches(kind, pageId, buttonId, oldState)) {
            const std::int32_t count = (*it)->Count();
            m_entries.erase(it);
            if (!CQXImageMapEntry::IsValid(kind, pageId, buttonId, newState))
                return 1;
            return AddMapEntry(panel, kind, pageId, buttonId, newState, std::string(), std::string(), count);
        }
    }
    return 1;
}

void CQ7Image::ClearMapEntries()
{
    m_entries.clear();
}

// The copies are separate objects, so changing them does not reach the entries that copies of this
// record share. After an error the list may hold the copies made so far.
HRESULT CQ7Image::GetMapEntries(EntryCopies* list) const
{
    if (!list)
        return E_INVALIDARG;
    list->clear();
    if (m_entries.empty())
        return 1;
    try {
        for (const auto& entry : m_entries) {
            if (!entry)
                return E_POINTER;
            list->push_back(std::make_unique<CQXImageMapEntry>(*entry));
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Image::DetachReferences(std::int32_t* changed)
{
    std::int32_t changedLocal = 0;
    // A caller may pass null; the local stands in so that the steps below can write without
    // checking.
    if (!changed)
        changed = &changedLocal;
    *changed = 0;
    if (m_entries.empty() || !m_panel)
        return 1;
    HRESULT result = 1;
    CQ8Command* executing = GetCommand();
    const std::int32_t panelId = m_panel->GetResourcePanelID();
    // Each pass works on the front entry and ends by taking one use off it, so an entry with count
    // 3 is visited three times; the later visits usually find the image already cleared and only
    // count down.
    while (!m_entries.empty()) {
        // This own pointer keeps the reference alive while its list node is erased, since its ids
        // are still read afterwards.
        const std::shared_ptr<CQXImageMapEntry> entry = m_entries.front();
        // An invalid reference can never be removed by its count: it is
        // dropped outright, so the walk always ends.
        if (!entry->IsValid()) {
            m_entries.pop_front();
            continue;
        }
        CQ7DMBase* page = FindReferencePage(m_panel, entry->PageID());
        if (!page) {
            m_entries.pop_front();
            continue;
        }
        CQ7DMBase* button = nullptr;
        CQ7DMBase* state = nullptr;
        if (entry->ButtonID() > 0) {
            button = m_panel->GetReferenceButton(page, entry->ButtonID());
            if (button && entry->StateNumber() > 0)
                state = m_panel->GetReferenceState(page, button, entry->StateNumber());
        } else if (entry->StateNumber() > 0) {
            // A reference without a button id names a state of the page itself, hence the null
            // button. With a button id whose button is not found, state stays null and only the
            // reference is taken off.
            state = m_panel->GetReferenceState(page, nullptr, entry->StateNumber());
        }
        // The kind of the reference is not consulted: touch map, bitmap entries and mask image are
        // all compared by name, so one pass clears each use of the image in this button and state.
        if (button) {
            std::string touchMap;
            if (m_panel->GetTouchMap(button, &touchMap) == S_OK && ResourceNamesEqual(touchMap, m_fileName)) {
                auto command = MakeResourceSetValueCommand(CT_Button, kPropButtonTouchMap, std::string(), panelId,
                                                           entry->PageID(), entry->ButtonID(), 0, 0);
                const HRESULT hr = RunSetter(button, command.get(), [&] {
                    return m_panel->SetTouchMap(button, VARIANT::Bstr(std::string()), true);
                });
                *changed = 1;
                // Anything but S_OK, 1 included, ends the walk. This reference and those behind it
                // stay listed, the command just made is dropped, and *changed already reads 1.
                if (hr != S_OK)
                    return hr;
                result = hr;
                FoldAndQueueGeneratedCommand(m_panel, executing, std::move(command));
            }
        }
        if (state) {
            // Runs from the last entry down because clearing one moves those after it up. With the
            // image at 0 and 1, an upward walk would clear 0, find the second one moved to 0, and
            // pass it by at index 1.
            for (std::int32_t index = m_panel->GetBitmapEntryCount(state) - 1; index >= 0; --index) {
                std::string name;
                if (m_panel->GetBitmapEntryFileName(state, index, &name) != S_OK || !ResourceNamesEqual(name, m_fileName))
                    continue;
                // The command counts bitmap entries from 1, the host's calls from 0, hence index +
                // 1.
                auto command = MakeResourceSetValueCommand(CT_BitmapEntry, kPropBitmapBitmap, std::string(),
                                                           panelId, entry->PageID(), entry->ButtonID(),
                                                           entry->StateNumber(), index + 1);
                const HRESULT hr = RunSetter(state, command.get(), [&] {
                    return m_panel->SetBitmapEntryFileName(state, index, VARIANT::Bstr(std::string()), true);
                });
                *changed = 1;
                if (hr != S_OK)
                    return hr;
                result = hr;
                // Only the way back is kept: the redo of the deletion detaches
                // the image again, and a second clearing by index would take
                // the entry that has moved up into the cleared one's place.
                // Each clearing moves the entries after it up, so the entries
                // made again come back in their order only when the last
                // one cleared is made first.
                if (CQXMemento* memento = command->Memento()) {
                    std::unique_ptr<CQ8Command> dropped(memento->ReleaseRedoCommand());
                    if (CQ8Command* undo = memento->UndoCommand(); undo && undo->Action() == CA_Create)
                        undo->MarkReplayedBackwards();
                }
                FoldAndQueueGeneratedCommand(m_panel, executing, std::move(command));
            }
            std::string mask;
            if (m_panel->GetMaskImage(state, &mask) == S_OK && ResourceNamesEqual(mask, m_fileName)) {
                auto command = MakeResourceSetValueCommand(CT_State, kPropStateTintmaskImage, std::string(), panelId,
                                                           entry->PageID(), entry->ButtonID(), entry->StateNumber(),
                                                           0);
                const HRESULT hr = RunSetter(state, command.get(), [&] {
                    return m_panel->SetMaskImage(state, VARIANT::Bstr(std::string()), true);
                });
                *changed = 1;
                if (hr != S_OK)
                    return hr;
                result = hr;
                FoldAndQueueGeneratedCommand(m_panel, executing, std::move(command));
            }
        }
        // When no entry matches any more, the reference is removed by its pointer instead, so the
        // front always advances and the loop ends.
        if (RemoveMapEntry(entry->Kind(), entry->PageID(), entry->ButtonID(), entry->StateNumber()) != S_OK)
            m_entries.remove(entry);
    }
    return result;
}

HRESULT CQ7Image::RenameFile(std::string* newName, bool allowExisting)
{
    // Nothing in the record changes unless the copy succeeds. The name is read back from *newName
    // only afterwards, because the copy may have corrected it.
    const HRESULT copied = CopyFileForRename(newName, allowExisting, "image");
    if (copied != S_OK)
        return copied;
    const std::string name = *newName;
    const std::string oldName = m_fileName;
    m_fileName = name;
    return Retarget(oldName, name);
}

HRESULT CQ7Image::RetargetReferences(const std::string& newName)
{
    // The old name is saved before it is overwritten, since Retarget needs it to recognise the
    // bitmap entries to change.
    const std::string oldName = m_fileName;
    m_fileName = newName;
    return Retarget(oldName, newName);
}

// Expects m_fileName to hold the new name already. Gives 1 without users and S_OK without a panel,
// with only the record renamed in both cases. A setter's failure does not stop the walk; the
// result is that of the last setter run, or E_UNEXPECTED if an unknown kind came last.
HRESULT CQ7Image::Retarget(const std::string& oldName, const std::string& newName)
{
    if (m_entries.empty())
        return 1;
    if (!m_panel)
        return S_OK;
    HRESULT result = S_OK;
    const std::int32_t panelId = m_panel->GetResourcePanelID();
    // The walk works on its own list: queued commands may reach back into
    // the collection.
    const EntryList entries = m_entries;
    for (const auto& entry : entries) {
        if (!entry->IsValid())
            continue;
        CQ7DMBase* page = FindReferencePage(m_panel, entry->PageID());
        if (!page)
            continue;
        CQ7DMBase* button = entry->ButtonID() > 0 ? m_panel->GetReferenceButton(page, entry->ButtonID()) : nullptr;
        // A missing button must end this reference here: passing null on to GetReferenceState
        // would ask for a state of the page instead.
        if (entry->ButtonID() > 0 && !button)
            continue;
        const VARIANT value = VARIANT::Bstr(newName);
        switch (entry->Kind()) {
        case CQXImageMapEntry::kTouchMap:
            if (!button)
                continue;
            // With a null command the setter runs while the button has no current command, and the
            // earlier one is put back after it. The change is queued as its own command next.
            // Unlike the bitmap case, the present touch map is not compared with the old name.
            result = RunSetter(button, nullptr, [&] { return m_panel->SetTouchMap(button, value, false); });
            m_panel->QueueCommand(MakeResourceSetValueCommand(CT_Button, kPropButtonTouchMap, newName, panelId,
                                                              entry->PageID(), entry->ButtonID(), 0, 0));
            break;
        case CQXImageMapEntry::kMaskImage: {
            CQ7DMBase* state = m_panel->GetReferenceState(page, button, entry->StateNumber());
            if (!state)
                continue;
            result = RunSetter(state, nullptr, [&] { return m_panel->SetMaskImage(state, value, false); });
            m_panel->QueueCommand(MakeResourceSetValueCommand(CT_State, kPropStateTintmaskImage, newName, panelId,
                                                              entry->PageID(), entry->ButtonID(),
                                                              entry->StateNumber(), 0));
            break;
        }
        case CQXImageMapEntry::kBitmapEntry: {
            CQ7DMBase* state = m_panel->GetReferenceState(page, button, entry->StateNumber());
            if (!state)
                continue;
            const std::int32_t count = m_panel->GetBitmapEntryCount(state);
            // A state can hold several bitmaps, so the old name picks out the ones to change, and
            // each gets its own command. Entries showing other images are left alone.
            for (std::int32_t index = 0; index < count; ++index) {
                std::string name;
                if (m_panel->GetBitmapEntryFileName(state, index, &name) != S_OK || !ResourceNamesEqual(name, oldName))
                    continue;
                result = RunSetter(state, nullptr,
                                   [&] { return m_panel->SetBitmapEntryFileName(state, index, value, false); });
                m_panel->QueueCommand(MakeResourceSetValueCommand(CT_BitmapEntry, kPropBitmapBitmap, newName,
                                                                  panelId, entry->PageID(), entry->ButtonID(),
                                                                  entry->StateNumber(), index + 1));
            }
            break;
        }
        default:
            result = E_UNEXPECTED;
            break;
        }
    }
    return result;
}
