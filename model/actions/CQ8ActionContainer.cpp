/*
 * Keeps one object's action lists, a slot per event, and serves lookups, tree reads and writes,
 * target checks and map registration on them. A bit in m_listsMade says that an event has a list,
 * while ListAt builds the list object on first use; the walks that must not build lists read
 * m_lists directly and take an empty slot as no actions. SupportedEvents narrows those walks to
 * the events the owner takes. Work that needs the panel reaches it through the owner link with
 * GetPanel and ends with E_FAIL, 1 or false when there is none.
 */
#include "model/actions/CQ8ActionContainer.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQXLaunchAction.h"
#include "model/actions/CQXPgFlipAction.h"
#include "model/actions/IQ8ActionDocManager.h"
#include "model/actions/IQ8ActionOwner.h"
#include "model/actions/IQ8ActionPanel.h"
#include "model/actions/Q8EventTable.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace Q8DataModel {

namespace {

// Also guards the shifts: 1u << eventIndex is undefined for a negative index or one of 32 and
// above, so an index that comes from a caller or a file is tested here before it meets a mask or
// m_lists.
bool ValidIndex(std::int32_t eventIndex) { return eventIndex >= 0 && eventIndex < kEventCount; }

// Page-flip codes that name a page or popup page: standard, show, hide and
// toggle popup, hide popups on page, forget, standard animated, password.
constexpr std::int32_t kPageFlipHidePopupGroup = 6;

bool PageFlipHasTarget(std::int32_t code)
{
    // Code 6 is left out because its text names a popup group; RegisterActionTarget lets it
    // through with a test of its own.
    switch (code) {
    case 1: case 3: case 4: case 5: case 7: case 9: case 10: case 12: return true;
    default: return false;
    }
}

// A target of two or more characters that begins with "__" names a system
// page or popup and is not looked up.
bool IsSystemTarget(const std::string& text) { return text.size() >= 2 && text.compare(0, 2, "__") == 0; }

// Compared with the type that FindPopupPageType reports: page flips 3, 4 and 5 need the first
// value, launches need the second.
constexpr std::int32_t kPopupTypePopup = 1;
constexpr std::int32_t kPopupTypeAppWindow = 3;

// 0 when the action's target exists, 1 when not, 0xF0000870 for an action
// whose class is not that of its type.
HRESULT VerifyTarget(const IQ8ActionPanel& panel, const CQ8Action& action)
{
    // The type number picks the class to cast to, so an action whose number and class disagree
    // ends as Q7_E_INVALID_ACTION instead of being read through the wrong class.
    const std::int32_t type = action.GetActionType();
    const std::string& text = action.GetTextValue();
    std::int32_t popupType = -1;
    if (type == kActionTypeLaunch) {
        const auto* launch = dynamic_cast<const CQXLaunchAction*>(&action);
        if (!launch) return Q7_E_INVALID_ACTION;
        const std::int32_t code = launch->GetLaunchActionValue();
        // Launch codes other than 1 and 2 name no target, so they count as verified.
        // RegisterActionTarget applies the same test and files no entry for them.
        if (code != 1 && code != 2) return S_OK;
        // Existence is not enough: a name that is found but has popup type 1 gives S_FALSE here. A
        // failed lookup ends in S_FALSE as well, so the caller sees one result for both.
        return panel.FindPopupPageType(text, &popupType) == S_OK && popupType == kPopupTypeAppWindow ? S_OK
                                                                                                      : S_FALSE;
    }
    if (type != kActionTypePageFlip) return S_OK;
    const auto* pageFlip = dynamic_cast<const CQXPgFlipAction*>(&action);
    if (!pageFlip) return Q7_E_INVALID_ACTION;
    // The code decides which namespace the text belongs to: popups for 3, 4 and 5, popup groups
    // for 6, pages for the rest that name something. Group names have no "__" exception, so a
    // group called "__x" is looked up like any other.
    switch (pageFlip->GetPgFlipActionValue()) {
    case 3: case 4: case 5:
        if (IsSystemTarget(text)) return S_OK;
        return panel.FindPopupPageType(text, &popupType) == S_OK && popupType == kPopupTypePopup ? S_OK : S_FALSE;
    case 6:
        return panel.FindPopupGroupByName(text) == S_OK ? S_OK : S_FALSE;
    case 1: case 7: case 9: case 10: case 12:
        if (IsSystemTarget(text)) return S_OK;
        return panel.FindPageTarget(text) == S_OK ? S_OK : S_FALSE;
    default:
        return S_OK;
    }
}

}  // namespace

HRESULT CQ8ActionContainer::VerifyActionTargets() const
{
    // Asked for once, ahead of the walk: without a panel no target can be looked up, even if the
    // container holds no actions.
    const IQ8ActionPanel* panel = GetPanel();
    if (!panel) return E_FAIL;
    const std::uint32_t supported = SupportedEvents();
    for (std::int32_t index = 0; index < kEventCount; ++index) {
        if (!(supported & (1u << index))) continue;
        // An event the owner takes must have had CreateActionList run for it. This can differ from
        // the constructor's mask, since a button's events follow its current type.
        if (!(m_listsMade & (1u << index))) return Q7_E_INVALID_ACTION_LIST;
        // A list never made holds no actions.
        CQ8ActionList* list = m_lists[static_cast<std::size_t>(index)].get();
        if (!list) continue;
        // The item ids present: a deletion leaves a gap, and files may too.
        for (const std::int32_t itemId : list->ItemIds()) {
            // Preset to null so that the test below catches both a failed lookup and a success
            // that delivers nothing.
            CQ8Action* action = nullptr;
            if (list->GetAction(itemId, &action) != S_OK || !action) return Q7_E_INVALID_ACTION_LIST;
            const HRESULT hr = VerifyTarget(*panel, *action);
            // The first result other than S_OK ends the walk, so S_FALSE for a missing target and
            // the error codes both come from the lowest event index that has a problem.
            if (hr != S_OK) return hr;
        }
    }
    return S_OK;
}

CQ8ActionContainer::CQ8ActionContainer(IQ8ActionOwner* owner, std::uint32_t eventMask)
    : m_owner(owner), m_eventMask(eventMask)
{
    // Marks the events of the mask without building a list. A mask of 0x5 marks events 0 and 2,
    // and bits from kEventCount upward are passed over.
    for (std::int32_t i = 0; i < kEventCount; ++i)
        if (eventMask & (1u << i)) CreateActionList(i);
}

CQ8ActionContainer::~CQ8ActionContainer() = default;

// Sets the mark alone; the slot stays empty until ListAt is asked for it. A second call for the
// same event changes nothing and returns S_FALSE.
HRESULT CQ8ActionContainer::CreateActionList(std::int32_t eventIndex)
{
    if (!ValidIndex(eventIndex)) return E_INVALIDARG;
    const std::uint32_t bit = 1u << eventIndex;
    if (m_listsMade & bit) return S_FALSE;
    m_listsMade |= bit;
    return S_OK;
}

// Fills the slot on first use, which is why m_lists is mutable and the const of this is cast away:
// the list keeps a link back to a container it can change. Null means a bad index or an event that
// was never marked. The pointer stays owned by the slot.
CQ8ActionList* CQ8ActionContainer::ListAt(std::int32_t eventIndex) const
{
    if (!ValidIndex(eventIndex) || !(m_listsMade & (1u << eventIndex))) return nullptr;
    auto& slot = m_lists[static_cast<std::size_t>(eventIndex)];
    if (!slot) slot = std::make_unique<CQ8ActionList>(eventIndex, const_cast<CQ8ActionContainer*>(this));
    return slot.get();
}

CQ8ActionContainer& CQ8ActionContainer::operator=(const CQ8ActionContainer& source)
{
    // Copying a container onto itself would assign each list from itself, so it ends here.
    if (&source == this) return *this;
    m_eventMask = source.m_eventMask;
    for (std::int32_t index = 0; index < kEventCount; ++index) {
        const std::uint32_t bit = 1u << index;
        if (!(source.m_listsMade & bit)) continue;
        // Ends the whole copy, not just this event. If the source has lists 0, 1 and 3 and this
        // container has 0 and 3, list 0 is copied, event 1 stops the loop and list 3 keeps what it
        // had.
        if (!(m_listsMade & bit)) break;
        // A source list never made is empty: copying it adds nothing.
        const auto& from = source.m_lists[static_cast<std::size_t>(index)];
        if (from) *ListAt(index) = *from;
    }
    return *this;
}

bool CQ8ActionContainer::SupportsEvent(std::int32_t eventIndex) const
{
    if (!ValidIndex(eventIndex)) return false;
    return (SupportedEvents() & (1u << eventIndex)) != 0;
}

// For a button the answer follows its current type and m_eventMask is not consulted; for other
// owners, or none, the mask decides. The result can change when a button's type does, so callers
// fetch it once per walk and do not store it.
std::uint32_t CQ8ActionContainer::SupportedEvents() const
{
    if (m_owner && m_owner->GetActionOwnerKind() == Q8ActionOwnerKind::Button) {
        VARIANT type;
        if (m_owner->GetType(&type, 0) != S_OK) return 0;
        std::int64_t t = 0;
        // The type is used as an array index into 32 entries, so a value that is no integer or
        // lies outside 0 to 31 yields no events at all.
        if (!type.GetInteger(t) || t < 0 || t > 31) return 0;
        // The events of each type, gathered from the event table once.
        static const std::array<std::uint32_t, 32> masks = [] {
            // Turns the table round, from button types per event to events per type. If events 0
            // and 5 both carry bit 3 in buttonTypeMask, made[3] becomes 0x21. The static is
            // initialized once, even when several threads arrive together.
            std::array<std::uint32_t, 32> made{};
            for (std::int32_t index = 0; index < kEventCount; ++index)
                for (std::int32_t bit = 0; bit < 32; ++bit)
                    if (EventInfo(index).buttonTypeMask & (1u << bit)) made[static_cast<std::size_t>(bit)] |= 1u << index;
            return made;
        }();
        return masks[static_cast<std::size_t>(t)];
    }
    // Cuts off mask bits that belong to no event: with n events the right-hand side has bits 0 to
    // n - 1 set, so n = 4 would give 0xF.
    return m_eventMask & ((1u << kEventCount) - 1);
}

HRESULT CQ8ActionContainer::GetActionList(std::int32_t eventIndex, CQ8ActionList** out) const
{
    // A bad index is an error, while a valid event without a list is S_FALSE with a null pointer.
    // Success may have built an empty list.
    if (!out || !ValidIndex(eventIndex)) return E_INVALIDARG;
    *out = ListAt(eventIndex);
    return *out ? S_OK : S_FALSE;
}

// When the event has no list, out is left untouched, so callers set their pointer to null first
// and test the result for S_OK.
HRESULT CQ8ActionContainer::FindAction(CQ8Action** out, std::int32_t eventIndex, std::int32_t itemId) const
{
    CQ8ActionList* list = nullptr;
    const HRESULT hr = GetActionList(eventIndex, &list);
    if (hr != S_OK) return hr;
    return list->GetAction(itemId, out);
}

HRESULT CQ8ActionContainer::GetActionProperty(VARIANT* out, std::int32_t propertyId, std::int32_t eventIndex,
                                              std::int32_t itemId) const
{
    if (!out) return E_INVALIDARG;
    CQ8Action* action = nullptr;
    const HRESULT hr = FindAction(&action, eventIndex, itemId);
    if (hr != S_OK) return hr;
    return action->GetProperty(propertyId, out);
}

HRESULT CQ8ActionContainer::CopyActionsOfType(std::int32_t eventIndex, std::int32_t type,
                                              CQ8ActionSequence* out) const
{
    // Tested ahead of GetActionList because the next test folds its results together: without this
    // line a bad index would come back as S_FALSE, like an event without a list.
    if (!ValidIndex(eventIndex)) return E_INVALIDARG;
    CQ8ActionList* list = nullptr;
    if (GetActionList(eventIndex, &list) != S_OK) return S_FALSE;
    return list->CopyActionsOfType(type, out);
}

HRESULT CQ8ActionContainer::GetEventData(std::int32_t eventIndex, std::unique_ptr<CQ7DataModelItem>* out,
                                         bool path) const
{
    if (!out || !ValidIndex(eventIndex)) return E_INVALIDARG;
    // Emptied before anything can fail, and filled once the tree is complete, so a caller never
    // receives a half-written tree.
    out->reset();
    CQ8ActionList* list = nullptr;
    if (GetActionList(eventIndex, &list) != S_OK) return S_FALSE;
    std::unique_ptr<CQ7DataModelItem> tree(
        new (std::nothrow) CQ7DataModelItem(path ? kPropPanelPanel : EventIndexToPropertyId(eventIndex)));
    if (!tree) return E_OUTOFMEMORY;
    const HRESULT hr = path ? list->WriteEventData(tree.get(), 0) : list->WriteActions(tree.get(), 0);
    // Only negative results stop here; a positive one such as S_FALSE still hands over the tree.
    if (hr < 0) return hr;
    *out = std::move(tree);
    return S_OK;
}

HRESULT CQ8ActionContainer::WriteData(CQ7DataModelItem* parent, std::int32_t mode) const
{
    // No parent means nothing to write, which counts as success.
    if (!parent) return S_OK;
    const std::uint32_t supported = SupportedEvents();
    for (std::int32_t index = 0; index < kEventCount; ++index) {
        // Both marks are needed: a button whose type no longer takes an event keeps that event's
        // list, but the list is not written.
        if (!(m_listsMade & (1u << index)) || !(supported & (1u << index))) continue;
        std::unique_ptr<CQ7DataModelItem> event(new (std::nothrow) CQ7DataModelItem(EventIndexToPropertyId(index)));
        if (!event) return E_OUTOFMEMORY;
        // A list never made holds no actions: its event is written empty.
        if (const auto& list = m_lists[static_cast<std::size_t>(index)]) {
            const HRESULT hr = list->WriteActions(event.get(), mode);
            if (hr < 0) return hr;
        }
        // Once the parent has accepted the item it owns it, so release follows success; on refusal
        // the unique_ptr still frees the item. Events appended before a failure stay in the
        // parent.
        if (parent->AddChild(event.get()) != S_OK) return E_OUTOFMEMORY;
        event.release();
    }
    return S_OK;
}

HRESULT CQ8ActionContainer::ReadEventData(const CQ7DataModelItem* eventItem, bool paste)
{
    if (!eventItem || !IsEventPropertyId(eventItem->PropertyId())) return E_INVALIDARG;
    const std::int32_t index = EventPropertyIdToIndex(eventItem->PropertyId());
    // The index test comes first because the shift is undefined for an index out of range. With
    // the mark confirmed here, ListAt cannot return null further down.
    if (!ValidIndex(index) || !(m_listsMade & (1u << index))) return E_FAIL;
    // An event without actions leaves a list never made as it is: empty.
    if (eventItem->ChildCount() == 0 && !m_lists[static_cast<std::size_t>(index)]) return S_OK;
    return ListAt(index)->ReadData(eventItem, paste);
}

IQ8ActionPanel* CQ8ActionContainer::GetPanel() const
{
    // An owner of kind Other has no panel, so the methods built on this one treat it like a
    // missing owner.
    if (!m_owner || m_owner->GetActionOwnerKind() == Q8ActionOwnerKind::Other) return nullptr;
    return m_owner->GetActionPanel();
}

HRESULT CQ8ActionContainer::GetOwnerIds(std::int32_t* pageId, std::int32_t* buttonId) const
{
    if (!pageId || !buttonId) return E_INVALIDARG;
    *pageId = 0;
    *buttonId = 0;
    // Both ids are already 0 here, so a caller that ignores the result still reads defined values.
    // A panel keeps 0 and 0, a page or popup page fills the page id, a button fills both.
    if (!m_owner) return E_FAIL;
    std::int32_t id = 0;
    switch (m_owner->GetActionOwnerKind()) {
    case Q8ActionOwnerKind::Panel: return S_OK;
    case Q8ActionOwnerKind::Page:
    case Q8ActionOwnerKind::PopupPage:
        m_owner->GetID(&id);
        *pageId = id;
        return S_OK;
    case Q8ActionOwnerKind::Button:
        m_owner->GetID(&id);
        *buttonId = id;
        *pageId = m_owner->GetHolderID();
        // A button whose holder id is 0 or less gives S_FALSE with the ids filled in.
        // RegisterActionTarget refuses such a button, while ResolveActionTargets goes on, since it
        // stops at negative results.
        return *pageId > 0 ? S_OK : S_FALSE;
    default: return S_FALSE;
    }
}

HRESULT CQ8ActionContainer::GetOwnerPanelProperty(std::int32_t propertyId, std::int32_t pageId, VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    // Cleared first so that the failures below leave no earlier value in out.
    out->Clear();
    IQ8ActionPanel* panel = GetPanel();
    if (!panel) return E_FAIL;
    IQ8ActionDocManager* docManager = panel->GetDocManager();
    const std::int32_t panelId = panel->GetPanelID();
    if (!docManager || panelId <= 0) return E_FAIL;
    VARIANT value;
    const HRESULT hr = docManager->GetProperty(propertyId, &value, panelId, pageId, 0, 0, -1, 0);
    // Copied whatever hr says, so the caller must test the result before using the value.
    VariantCopy(out, &value);
    return hr;
}

bool CQ8ActionContainer::RetainPageFlipReferences() const
{
    IQ8ActionPanel* panel = GetPanel();
    if (!panel || !panel->GetDocManager()) return false;
    return panel->GetDocManager()->GetPasteControl(PasteControl::RetainPageFlipReferences) == VARIANT_TRUE;
}

HRESULT CQ8ActionContainer::RegisterActionTarget(const CQ8Action* action, std::int32_t eventIndex) const
{
    if (!action) return E_INVALIDARG;
    IQ8ActionPanel* panel = GetPanel();
    if (!m_owner || !panel) return S_FALSE;
    // The ids come from the owner, not from a command, so a later removal has to use GetOwnerIds
    // too in order to name the same entry.
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    // A button on no page has no holder to file the entry under.
    if (GetOwnerIds(&pageId, &buttonId) != S_OK) return S_FALSE;
    if (const auto* launch = dynamic_cast<const CQXLaunchAction*>(action)) {
        const std::int32_t code = launch->GetLaunchActionValue();
        // Code 1 or 2 is filed with the action's text, the holder and the item id; a launch with
        // another code returns S_FALSE, which callers take as nothing to file.
        if (code != 1 && code != 2) return S_FALSE;
        return panel->AddLaunchActionMap(code, action->GetTextValue(), pageId, buttonId, eventIndex,
                                         action->GetItemID());
    }
    if (const auto* pageFlip = dynamic_cast<const CQXPgFlipAction*>(action)) {
        // Hide-popup-group actions are filed too: they name a popup group,
        // whose rename and removal must find them without reading pages.
        const std::int32_t code = pageFlip->GetPgFlipActionValue();
        // Code 6 passes by the second test and a code such as 2 by neither. A "__" target is filed
        // like any other text here, although VerifyTarget does not look it up.
        if (!PageFlipHasTarget(code) && code != kPageFlipHidePopupGroup) return S_FALSE;
        return panel->AddPageFlipActionMap(code, action->GetTextValue(), pageId, buttonId, eventIndex,
                                           action->GetItemID());
    }
    return S_FALSE;
}

}  // namespace Q8DataModel
