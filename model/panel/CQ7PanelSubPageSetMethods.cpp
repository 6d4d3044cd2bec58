// The panel's sub-page sets seen from the rest of the panel: the lookups,
// the sub-page view buttons that lose a deleted set, and the removal of a
// deleted popup page from every set. Buttons and sets change through
// ordinary commands folded into the running command's undo record, so one
// undo step brings them back; pages are read first when not in memory.
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PopupPage.h"

#include <new>
#include <set>
#include <utility>
#include <vector>

HRESULT CQ7Panel::GetSubPageSet(std::int32_t setId, CQ7SubPageSet** out) const
{
    return m_subPageSets.GetSubPageSet(setId, out);
}

HRESULT CQ7Panel::GetSubPageSets(std::map<std::int32_t, CQ7SubPageSet>* out) const
{
    return m_subPageSets.GetSubPageSets(out);
}

HRESULT CQ7Panel::ExecuteSubPageSetCommand(CQ8Command* command) { return m_subPageSets.ExecuteCommand(command); }

// The result comes from the last button command. It is S_FALSE when there is no button service,
// when the view button records cannot be read, or when no record names the set. setId must be
// positive.
HRESULT CQ7Panel::ClearSubPageSetButtons(std::int32_t setId)
{
    if (setId <= 0) return E_INVALIDARG;
    CQ7PanelButtonServices* services = ButtonServiceObject();
    std::vector<CQ7SubPageViewButtonMap> records;
    if (!services || services->ButtonMaps().GetSubPageViewButtonMaps(&records) != S_OK) return S_FALSE;
    // A copy: each command's setter takes its button's record out.
    std::vector<std::pair<std::int32_t, std::int32_t>> buttons;
    // A set, so a page that holds several of these buttons is loaded once.
    std::set<std::int32_t> holders;
    for (const CQ7SubPageViewButtonMap& r : records) {
        if (r.setId != setId) continue;
        buttons.emplace_back(r.pageId, r.buttonId);
        holders.insert(r.pageId);
    }
    HRESULT result = S_FALSE;
    // A holder that cannot be read is passed over; its buttons keep the set.
    for (const std::int32_t holderId : holders) result = LoadHolder(holderId);
    // Taken once before the loop, so the commands made for all buttons fold into the same running
    // command.
    CQ8Command* running = GetCommand();
    for (const auto& [pageId, buttonId] : buttons) {
        std::unique_ptr<CQ8Command> command;
        result = ClearButtonSubPageSetByCommand(pageId, buttonId, &command);
        if (command) FoldGeneratedCommand(std::move(command), result, running);
    }
    return result;
}

// Once the setter has run, the command goes out whatever the setter answered. The caller must
// therefore look at the returned result as well as the pointer.
HRESULT CQ7Panel::ClearButtonSubPageSetByCommand(std::int32_t pageId, std::int32_t buttonId,
                                                 std::unique_ptr<CQ8Command>* out)
{
    if (!out) return E_INVALIDARG;
    out->reset();
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    // The id range decides the kind of holder: from kFirstPopupPageID on it is a popup page, below
    // that a page. Only one of the two pointers is asked for, and the command carries 0 as the id
    // of the other kind.
    const HRESULT found = pageId < kFirstPopupPageID ? GetPage(pageId, &page) : GetPopupPage(pageId, &popup);
    if (found != S_OK) return found;
    CQ7Page* holder = page ? page : popup;
    CQ7Button* button = nullptr;
    if (!holder || holder->GetButton(buttonId, &button) != S_OK || !button) return S_FALSE;
    const VARIANT value = VARIANT::I4(0);
    auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_Button, VARIANT::I4(kPropButtonSubPageSet), value, this, page, popup, button, m_id,
        page ? pageId : 0, popup ? pageId : 0, buttonId));
    if (!command) return E_OUTOFMEMORY;
    CQ8Command* current = GetCommand();
    // With no running command, or one that is not undoable, the generated command is not undoable
    // either.
    command->SetUndoable(current && current->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    // The button carries the new command only while its setter runs. The earlier one must go back
    // afterwards, because the caller owns the new command and may destroy it.
    CQ8Command* previous = button->SetCommand(command.get());
    const HRESULT hr = button->SetSubPageSet(value);
    button->SetCommand(previous);
    *out = std::move(command);
    return hr;
}

// Unlike the button variant, this hands the command out only on S_OK. On any other result the
// command dies here and *out keeps what it held.
HRESULT CQ7Panel::RemovePageFromSetByCommand(std::int32_t setId, std::int32_t pageId,
                                             std::unique_ptr<CQ8Command>* out)
{
    if (setId < 1 || pageId < 1 || !out) return E_INVALIDARG;
    if (m_subPageSets.Count() == 0) return E_FAIL;
    CQ7SubPageSet* set = nullptr;
    const HRESULT found = m_subPageSets.GetSubPageSet(setId, &set);
    if (found != S_OK) return found;
    // The command mirrors an ordinary remove-page command: a kPropSubPageSetItem root whose first
    // child holds the page id as a 32-bit integer.
    auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_Destroy, CT_SubPageSet, VARIANT::I4(kPropSubPageSetItem), VARIANT(), m_id, 0, 0, 0, 0, 0, 0, setId, 0, 0,
        0, 0));
    if (!command || !command->DataItem()) return E_OUTOFMEMORY;
    VARIANT page = VARIANT::I4(pageId);
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(kPropSubPageSetItemPageId, &page));
    if (!child || command->DataItem()->AddChild(child.get()) != S_OK) return E_OUTOFMEMORY;
    // The parent item owns the child from here on, so the unique_ptr must let go of it.
    child.release();
    CQ8Command* previous = GetCommand();
    command->SetUndoable(previous && previous->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    command->SetPanel(this);
    command->SetSubPageSetID(setId);
    // RecordUndo gets only the page id, so the command and its set must be in place on the panel
    // first. Recording comes before the removal, while the set still holds the page.
    SetCommand(command.get());
    command->SetSubPageSet(set);
    RecordUndo(&page);
    command->SetSubPageSet(nullptr);
    const HRESULT hr = m_subPageSets.RemovePageFromSubPageSet(setId, page);
    // Restored on success and failure alike; after a failure the panel would otherwise keep a
    // pointer to a command destroyed on return.
    SetCommand(previous);
    if (hr == S_OK) *out = std::move(command);
    return hr;
}

HRESULT CQ7Panel::RemovePageFromAllSubPageSets(std::int32_t pageId)
{
    if (pageId <= 0) return E_INVALIDARG;
    if (m_subPageSets.Count() == 0) return S_FALSE;
    std::vector<std::int32_t> setIds;
    // The ids are collected before anything changes. A page found in sets 2 and 5 gives two
    // commands, both folded into the running one; a page in no set gives S_FALSE.
    HRESULT result = m_subPageSets.SubPageSetsContaining(pageId, &setIds);
    CQ8Command* running = GetCommand();
    for (const std::int32_t setId : setIds) {
        if (setId <= 0) continue;
        std::unique_ptr<CQ8Command> command;
        result = RemovePageFromSetByCommand(setId, pageId, &command);
        if (command) FoldGeneratedCommand(std::move(command), result, running);
        // The first failure ends the loop. Removals made for earlier sets stay in effect and have
        // already been folded.
        if (FAILED(result)) break;
    }
    SetCommand(running);
    return result;
}

HRESULT CQ7Panel::DestroySubPageViewButtonMap()
{
    CQ7PanelButtonServices* services = ButtonServiceObject();
    return services ? services->ButtonMaps().DestroySubPageViewButtonMap() : S_FALSE;
}
