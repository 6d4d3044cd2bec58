// The Events list: its rows from the model's item trees, the merge of
// several objects' events and the following of the view controller.
#include "ui/editors/actions/CEventsPropListCtrl.h"

#include "model/actions/Q8EventTable.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/editors/actions/CActionEventsPropertyItem.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/ViewHints.h"

#include <QDialog>
#include <QFocusEvent>
#include <QMetaObject>

#include <new>

namespace {

constexpr std::int32_t kFirstPopupPage = 502;
constexpr std::int32_t kExternalHolderPage = 1002;

// Holds only while the drag and drop event ids form one unbroken run from kPropEventDragStart to
// kPropEventDrop; AddEventRows walks the same run.
bool IsDragDropEvent(std::int32_t id) { return id >= kPropEventDragStart && id <= kPropEventDrop; }

// Two items equal in id, value and every child, in order; the model's own
// item ids (0x746) are left out, they differ from object to object.
bool SameTree(const CQ7DataModelItem* a, const CQ7DataModelItem* b)
{
    if (a->PropertyId() != b->PropertyId() || !(a->Value() == b->Value())) return false;
    // The item ids are filtered out before the counts are compared, so their number and position
    // have no effect on the result. The order of the remaining children does count.
    std::vector<const CQ7DataModelItem*> ca, cb;
    for (std::int32_t i = 0; i < a->ChildCount(); ++i)
        if (a->ChildAt(i)->PropertyId() != kPropActionItem) ca.push_back(a->ChildAt(i));
    for (std::int32_t i = 0; i < b->ChildCount(); ++i)
        if (b->ChildAt(i)->PropertyId() != kPropActionItem) cb.push_back(b->ChildAt(i));
    if (ca.size() != cb.size()) return false;
    for (std::size_t i = 0; i < ca.size(); ++i)
        if (!SameTree(ca[i], cb[i])) return false;
    return true;
}

}  // namespace

// Attaching makes the view controller's hints arrive here, and the destructor detaches again, so
// the controller has to outlive the list. Without a controller the list still works but follows
// nothing.
CEventsPropListCtrl::CEventsPropListCtrl(const Services& services, QWidget* parent)
    : CPropListCtrlBase(parent), m_services(services)
{
    SetFilter(0, true);
    SetFilter(1, false);
    if (m_services.viewController != nullptr) m_services.viewController->Attach(this);
}

CEventsPropListCtrl::~CEventsPropListCtrl()
{
    if (m_services.viewController != nullptr) m_services.viewController->Detach(this);
}

int CEventsPropListCtrl::ShowMessage(const std::string& text, unsigned style) const
{
    if (m_services.prompt != nullptr) return m_services.prompt->ShowMessage(text, style, {});
    return ShowUserMessage(text, style);
}

// The targets come out in key order, one for each key, not in the order ShowObjects was given
// them.
std::vector<CEventsPropListCtrl::Target> CEventsPropListCtrl::Targets() const
{
    std::vector<Target> out;
    for (const auto& [key, t] : m_selection) out.push_back(t);
    return out;
}

CActionEventsPropertyItem* CEventsPropListCtrl::FindRow(std::int32_t eventId) const
{
    const auto found = m_rows.find(eventId);
    return found == m_rows.end() ? nullptr : found->second;
}

// m_rows and m_deferredRows hold plain pointers to rows, so they are emptied together with the
// grid. m_rebuildPending is left alone: a rebuild already queued still runs, for whatever is shown
// by then.
void CEventsPropListCtrl::ResetContent()
{
    CPropertyListCtrl::ResetContent();
    m_panelId = 0;
    m_pageId = 0;
    m_locked = false;
    m_ownCommand = nullptr;
    m_selection.clear();
    m_rows.clear();
    m_deferredRows.clear();
}

void CEventsPropListCtrl::focusInEvent(QFocusEvent* event)
{
    CPropertyListCtrl::focusInEvent(event);
    // The flag pairs the calls: command focus is set once on gaining focus and cleared once on
    // losing it, even if focus events repeat.
    if (!m_commandFocus && m_services.viewController != nullptr) {
        m_commandFocus = true;
        SetCommandFocus(m_services.viewController);
    }
}

void CEventsPropListCtrl::focusOutEvent(QFocusEvent* event)
{
    CPropertyListCtrl::focusOutEvent(event);
    if (m_commandFocus) {
        m_commandFocus = false;
        if (m_services.viewController != nullptr) ClearCommandFocus(m_services.viewController);
    }
}

// ---- Rows ----

HRESULT CEventsPropListCtrl::WriteObjectTree(const Target& t, std::unique_ptr<CQ7DataModelItem>* out) const
{
    return WriteObjectItem(m_services.docManager, m_panelId, TargetPage(t), t.buttonId, out);
}

// Replaces the rows with those of the given objects and tries to keep the current event selected.
// Only a positive panel and page give rows; otherwise the list stays empty.
void CEventsPropListCtrl::ShowObjects(std::int32_t panelId, std::int32_t pageId, const std::vector<Target>& items)
{
    // Showing the same objects again is a no-op, compared by key so that order and duplicates in
    // items don't matter. Rebuild has to defeat this test to force a reload.
    if (panelId == m_panelId && pageId == m_pageId) {
        std::map<std::uint32_t, Target> incoming;
        for (const Target& t : items) incoming[KeyOf(t)] = t;
        if (incoming == m_selection) return;
    }
    // The event is remembered by id because the row itself does not survive ResetContent.
    const CPropertyItemBase* current = GetCurrentItem();
    const std::int32_t currentEvent = current != nullptr ? static_cast<std::int32_t>(current->GetItemData()) : 0;
    EndEdit(true);
    ResetContent();
    m_panelId = panelId;
    m_pageId = pageId;
    for (const Target& t : items) m_selection[KeyOf(t)] = t;
    if (m_panelId > 0 && m_services.docManager != nullptr) {
        VARIANT_BOOL locked = VARIANT_FALSE;
        if (m_services.docManager->GetLockEdits(m_panelId, &locked) == S_OK) m_locked = locked == VARIANT_TRUE;
        if (m_pageId > 0) {
            std::unique_ptr<CQ7DataModelItem> tree;
            HRESULT hr = E_FAIL;
            // Two or more objects are merged and a single button is read directly. In the
            // remaining cases the page itself is read: the selected target's page if it names one,
            // else m_pageId through TargetPage.
            if (m_selection.size() >= 2)
                hr = MergeSelectedEvents(&tree);
            else if (m_selection.size() == 1 && m_selection.begin()->second.buttonId > 0)
                hr = WriteObjectTree(m_selection.begin()->second, &tree);
            else {
                Target page;
                if (m_selection.size() == 1 && m_selection.begin()->second.pageId > 0)
                    page.pageId = m_selection.begin()->second.pageId;
                hr = WriteObjectTree(page, &tree);
            }
            if (hr == S_OK && tree) AddEventRows(tree.get());
        }
    }
    if (currentEvent != 0) {
        if (CActionEventsPropertyItem* row = FindRow(currentEvent)) {
            SelectPropertyItem(row, true);
        } else {
            // The new objects may offer the same event under its related id, so that row is
            // selected when the exact one is missing.
            const PROPERTYDESCRIPTOR* d = nullptr;
            if (FindPropertyDescriptor(currentEvent, &d) == S_OK && d != nullptr && d->relatedId != 0)
                if (CActionEventsPropertyItem* alias = FindRow(d->relatedId)) SelectPropertyItem(alias, true);
        }
    }
}

// Adds a row for each supported event below a panel, page or button item. A skipped child returns
// S_FALSE, which is not negative, so the loop goes on; a real failure ends it. The rows added
// until then stay and the result is still S_OK.
HRESULT CEventsPropListCtrl::AddEventRows(const CQ7DataModelItem* objectItem)
{
    if (objectItem == nullptr) return E_INVALIDARG;
    const std::int32_t id = objectItem->PropertyId();
    if (id != kPropPanelPanel && id != kPropPagePage && id != kPropButtonButton) return E_INVALIDARG;
    SetRedraw(false);
    for (std::int32_t i = 0; i < objectItem->ChildCount(); ++i)
        if (AddEventRow(objectItem->ChildAt(i)) < 0) break;
    SetRedraw(true);
    // Runs after all rows exist, since FindRow must be able to find them.
    if (id == kPropButtonButton)
        for (std::int32_t event = kPropEventDragStart; event <= kPropEventDrop; ++event)
            if (CActionEventsPropertyItem* row = FindRow(event)) UpdateDragDropRow(row);
    return S_OK;
}

// Returns S_FALSE for a child that gets no row: one of another pane, one that is no event, or one
// whose flags are neither 1 nor 2. Flags 1 give an editable row and 2 a read-only one; a locked
// panel makes both read-only.
HRESULT CEventsPropListCtrl::AddEventRow(const CQ7DataModelItem* eventItem)
{
    if (eventItem == nullptr) return S_FALSE;
    const std::int32_t id = eventItem->PropertyId();
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(id, &d) != S_OK || d == nullptr || d->pane != kPane) return S_FALSE;
    const std::int32_t flags = eventItem->Flags();
    if (flags != 1 && flags != 2) return S_FALSE;
    if (!Q8DataModel::IsEventPropertyId(id)) return S_FALSE;
    std::unique_ptr<CActionEventsPropertyItem> row;
    try {
        row = std::make_unique<CActionEventsPropertyItem>(d->name, m_panelId, id);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (std::int32_t i = 0; i < eventItem->ChildCount(); ++i) row->AddActionFromItem(eventItem->ChildAt(i));
    row->SetReadOnly(flags == 2 || m_locked);
    CActionEventsPropertyItem* raw = row.get();
    // The grid takes the row over here; m_rows keeps only a pointer for lookup by event id.
    if (!InsertPropertyItem(row.release())) return E_FAIL;
    m_rows[id] = raw;
    return S_OK;
}

// The first object's events serve as the base and each further object narrows them. An event stays
// only if every object has it, and keeps its actions only if they are the same everywhere;
// otherwise it stays as an empty row. With A and B both holding a press event but different
// actions, the merged press row is shown without actions.
HRESULT CEventsPropListCtrl::MergeSelectedEvents(std::unique_ptr<CQ7DataModelItem>* out)
{
    CQ7DocManager* dm = m_services.docManager;
    if (out == nullptr || dm == nullptr) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> base;
    for (const auto& [key, t] : m_selection) {
        const std::int32_t page = TargetPage(t);
        const std::int32_t button = t.buttonId > 0 ? t.buttonId : 0;
        HRESULT hr = dm->CheckActionContainer(m_panelId, page, button);
        // Only S_OK counts as valid. A success code such as S_FALSE is turned into E_FAIL so that
        // the caller does not take it for a result.
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        std::unique_ptr<CQ7DataModelItem> events;
        hr = dm->WriteActionContainerData(m_panelId, &events, page, button);
        if (FAILED(hr) || !events) return FAILED(hr) ? hr : E_FAIL;
        if (!base) {
            base = std::move(events);
            continue;
        }
        // Walks backwards because RemoveChild shifts the later children down; going forwards would
        // skip the one after each removal.
        for (std::int32_t i = base->ChildCount() - 1; i >= 0; --i) {
            CQ7DataModelItem* event = base->ChildAt(i);
            const std::int32_t id = event->PropertyId();
            CQ7DataModelItem* other = events->FindChild(id);
            if (other == nullptr) {
                const PROPERTYDESCRIPTOR* d = nullptr;
                // An event found only under its related id keeps its row, but loses its actions,
                // because CompareEventItems reports different ids as not the same.
                if (FindPropertyDescriptor(id, &d) == S_OK && d != nullptr && d->relatedId != 0)
                    other = events->FindChild(d->relatedId);
            }
            if (other == nullptr) {
                base->RemoveChild(event, true);
                continue;
            }
            // The stricter state wins: flags 1 here and 2 there give 2, and a later object with 1
            // does not change that back, so one read-only event makes the merged row read-only.
            if (other->Flags() != 1) event->SetFlags(other->Flags());
            const HRESULT same = CompareEventItems(event, other);
            if (same == S_FALSE)
                event->RemoveAllChildren(true);
            else if (same != S_OK)
                return same;
        }
    }
    if (!base) return E_FAIL;
    // The rows are made from an object item.
    try {
        // AddEventRows accepts only panel, page and button items, and updates the drag and drop
        // rows only for a button, hence the button id here.
        auto object = std::make_unique<CQ7DataModelItem>(kPropButtonButton);
        while (base->ChildCount() > 0) {
            CQ7DataModelItem* child = base->ChildAt(0);
            // Passing false detaches the child without deleting it, as object takes it over on the
            // next line. Child 0 is taken each time until base is empty.
            base->RemoveChild(child, false);
            object->AddChild(child);
        }
        *out = std::move(object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CEventsPropListCtrl::CompareEventItems(const CQ7DataModelItem* a, const CQ7DataModelItem* b)
{
    if (a == nullptr || b == nullptr || !Q8DataModel::IsEventPropertyId(a->PropertyId()) ||
        !Q8DataModel::IsEventPropertyId(b->PropertyId()))
        return E_INVALIDARG;
    // Different ids or action counts settle the answer before any action is read. Two events
    // without actions are equal.
    if (a->PropertyId() != b->PropertyId() || a->ChildCount() != b->ChildCount()) return S_FALSE;
    for (std::int32_t i = 0; i < a->ChildCount(); ++i) {
        const CQ7DataModelItem* x = a->ChildAt(i);
        const CQ7DataModelItem* y = b->ChildAt(i);
        const auto isAction = [](std::int32_t id) { return id >= kPropActionString && id <= kPropActionLaunch; };
        // A child that is no action is an error, not a difference. MergeSelectedEvents passes it
        // on, and ShowObjects then adds no rows.
        if (!isAction(x->PropertyId()) || !isAction(y->PropertyId())) return E_INVALIDARG;
        if (x->PropertyId() != y->PropertyId()) return S_FALSE;
        // Both must read as entries of their kind.
        auto ex = Ravlin5::MakeActionEntryForItem(x->PropertyId());
        auto ey = Ravlin5::MakeActionEntryForItem(y->PropertyId());
        HRESULT hr = ex->ReadData(x);
        if (hr == S_OK) hr = ey->ReadData(y);
        if (hr != S_OK) return hr;
        // Every field counts, not only kind, text and port: what the model
        // wrote for the two actions must be the same tree.
        if (!SameTree(x, y)) return S_FALSE;
    }
    return S_OK;
}

// Shows or hides a drag and drop row by the drag type of the first selected object. While a
// command is being examined the row is only noted, and OnHintObject updates it afterwards.
void CEventsPropListCtrl::UpdateDragDropRow(CPropertyItemBase* row)
{
    if (row == nullptr) return;
    if (m_examining) {
        m_deferredRows[row] = true;
        return;
    }
    bool show = false;
    if (!m_selection.empty() && m_services.docManager != nullptr) {
        const Target& first = m_selection.begin()->second;
        VARIANT v;
        if (m_services.docManager->GetProperty(kPropButtonDragDropType, &v, m_panelId, TargetPage(first),
                                               first.buttonId, 0, -1, 0) == S_OK &&
            v.vt() == VT_I2) {
            const std::int32_t id = static_cast<std::int32_t>(row->GetItemData());
            // Type 1 shows the events up to kPropEventDragCancel, type 2 those from
            // kPropEventDropEnter on. Any other type, a failed read or an empty selection hides
            // the row.
            show = (id <= kPropEventDragCancel && v.iVal() == 1) || (id >= kPropEventDropEnter && v.iVal() == 2);
        }
    }
    ShowPropertyItem(row, show);
}

void CEventsPropListCtrl::OnValueChanged(CPropertyItemBase* item, const VARIANT&)
{
    if (item != nullptr && IsDragDropEvent(static_cast<std::int32_t>(item->GetItemData()))) UpdateDragDropRow(item);
}

// ---- Following the view controller ----

bool CEventsPropListCtrl::IsShownTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId) const
{
    if (panelId != m_panelId) return false;
    if (pageId <= 0) return true;
    if (pageId == m_pageId) {
        // A change of the page itself matters only when no objects are selected, as the rows then
        // belong to the page.
        if (buttonId <= 0) return m_selection.empty();
        // Selection keys hold the button in the high 16 bits and the page in the low 16. Button 3
        // on the shown page is looked up as 0x30000, with low bits 0, except on
        // kExternalHolderPage, where the page id is part of the key.
        const std::uint32_t low = m_pageId == kExternalHolderPage ? static_cast<std::uint32_t>(pageId) & 0xFFFFu : 0;
        return m_selection.count((static_cast<std::uint32_t>(buttonId) << 16) | low) != 0;
    }
    // Covers popup pages shown on a normal page. Button 3 on popup page 502 gives the key 0x301F6.
    // A negative button id is raised to 0, the key of the popup page itself.
    if (pageId >= kFirstPopupPage && m_pageId <= 500)
        return m_selection.count((static_cast<std::uint32_t>(std::max(buttonId, 0)) << 16) |
                                 (static_cast<std::uint32_t>(pageId) & 0xFFFFu)) != 0;
    return false;
}

void CEventsPropListCtrl::LoadFromEditFocus()
{
    CViewController* vc = m_services.viewController;
    if (vc == nullptr) return;
    const std::int32_t panel = vc->GetSelectionPanel().PanelID();
    std::int32_t page = 0;
    std::vector<Target> items;
    if (panel > 0) {
        page = vc->GetSelectionPage().PageID();
        if (page > 0)
            for (const CVCPageItem* item : vc->GetEditFocusItems())
                if (item != nullptr) items.push_back(Target{item->holderId, item->buttonId});
    }
    // Without a panel or page the items are meaningless, so ShowObjects gets an empty list and
    // clears the rows.
    if (panel <= 0 || page <= 0) items.clear();
    ShowObjects(panel > 0 ? panel : 0, panel > 0 ? page : 0, items);
}

void CEventsPropListCtrl::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>*,
                                        std::int32_t, std::int32_t)
{
    if (hint == VC_HINT_EDITFOCUS_CHANGE) LoadFromEditFocus();
}

void CEventsPropListCtrl::OnHintTarget(CViewControllerObservable*, std::int32_t, const CTargID* target, std::int32_t,
                                       std::int32_t)
{
    // With a rebuild already queued there is nothing left to decide, as it reloads everything
    // anyway.
    if (target == nullptr || m_rebuildPending) return;
    // A positive item id takes the place of the page id, so a target inside a popup page is
    // matched by that popup page.
    const std::int32_t page = target->ItemID() > 0 ? target->ItemID() : target->PageID();
    if (IsShownTarget(target->PanelID(), page, target->ButtonID())) PostRebuild();
}

bool CEventsPropListCtrl::AsksForRebuild(const CQ8Command& command) const
{
    // Starts at 1 so that only a command that reports result 0 can ask for a rebuild. The list's
    // own command is left out by comparing addresses.
    std::int32_t result = 1;
    if (&command == m_ownCommand || command.GetResult(&result) != S_OK || result != 0) return false;
    if (command.PanelID() != m_panelId || command.Type() != CT_EventAction) return false;
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    return IsShownTarget(command.PanelID(), page, command.ButtonID());
}

// Looks through a command and its sub commands for changes that make the rows stale. Row updates
// are held back by m_examining until the walk is over, and the reload itself is queued, so no row
// disappears during the walk.
void CEventsPropListCtrl::OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command* command,
                                       std::int32_t, std::int32_t)
{
    if (command == nullptr) return;
    bool rebuild = false;
    m_examining = true;
    SetRedraw(false);
    {
        const auto examine = [&](const CQ8Command& c) {
            if (c.Type() == CT_Panel && c.Action() == CA_Close && c.PanelID() == m_panelId) {
                EndEdit(false);
                if (m_openDialog) m_openDialog->reject();
                return;
            }
            if (AsksForRebuild(c)) rebuild = true;
            // Undo and redo of this list's own change come back as other
            // commands, and the drag type decides the drag and drop rows.
            if (c.Type() == CT_Button && c.Action() == CA_SetValue && c.DataItem() != nullptr &&
                c.DataItem()->PropertyId() == kPropButtonDragDropType && c.PanelID() == m_panelId)
                rebuild = true;
        };
        if (command != m_ownCommand) examine(*command);
        command->ForEachSubCommand([&](const CQ8Command& sub) {
            if (!rebuild) examine(sub);
        });
    }
    SetRedraw(true);
    m_examining = false;
    if (rebuild) PostRebuild();
    // Moved to a local first, so the walk below does not depend on the member, which
    // UpdateDragDropRow can write to.
    const std::map<CPropertyItemBase*, bool> deferred = std::move(m_deferredRows);
    m_deferredRows.clear();
    for (const auto& [row, flag] : deferred)
        for (const auto& [id, shown] : m_rows)
            if (shown == row) UpdateDragDropRow(row);
}

// Only a row currently in m_rows causes a rebuild; another item, or a row already replaced, is
// ignored.
void CEventsPropListCtrl::NotifyActionsChanged(CPropertyItemBase* item)
{
    if (item == nullptr) return;
    for (const auto& [id, row] : m_rows)
        if (row == item) {
            PostRebuild();
            return;
        }
}

// Several changes in a row lead to one rebuild, since the flag stays set until it has run. The
// call is queued because callers may still be using rows that the rebuild replaces. Qt drops the
// queued call if the list is destroyed first.
void CEventsPropListCtrl::PostRebuild()
{
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
}

// The queued call is still delivered later, but finds the flag clear and returns, unless a new
// rebuild was posted by then.
void CEventsPropListCtrl::RunPostedRebuild()
{
    if (m_rebuildPending) Rebuild();
}

// Reloads the objects already shown. Panel, page and targets are copied first because the members
// are overwritten before ShowObjects runs.
void CEventsPropListCtrl::Rebuild()
{
    if (!m_rebuildPending) return;
    const std::vector<Target> items = Targets();
    const std::int32_t panel = m_panelId, page = m_pageId;
    // Cleared before the reload, so that a change reported while it runs can queue another
    // rebuild.
    m_rebuildPending = false;
    // ShowObjects would return early for an unchanged panel, page and selection; -1 matches no
    // shown panel and forces the reload.
    m_panelId = -1;
    m_pageId = -1;
    m_selection.clear();
    ShowObjects(panel, page, items);
}
