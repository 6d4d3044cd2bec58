/*
 * Keeps a row's own copies of one event's actions, shows them as a single line of text and swaps
 * them for a new list after an edit, a delete or a paste. Those three paths meet in SetActions,
 * which has the owning Events list commit first and replaces the copies afterwards.
 * AddActionFromItem fills the row from model items without a commit. The row may go away while the
 * dialog or the commit runs, so a watch taken beforehand is checked before members are used again.
 */
#include "ui/editors/actions/CActionEventsPropertyItem.h"

#include "model/actions/Q8EventTable.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "ui/editors/actions/CActionEventsDlg.h"
#include "ui/editors/actions/CEventsPropListCtrl.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/PropertyGridTypes.h"

#include <QDialog>
#include <QPointer>

CActionEventsPropertyItem::CActionEventsPropertyItem(const std::string& name, std::int32_t panelId,
                                                     std::int32_t eventId)
    : CPropertyItemBase(name, VT_USERDEFINED, static_cast<std::uint32_t>(eventId)), m_panelId(panelId)
{
    SetHasButton(true);
}

CActionEventsPropertyItem::~CActionEventsPropertyItem() = default;

// Shows the first action's description, with "+" added when more follow: three actions read as the
// first one's text and "+". An empty description gets no "+".
std::string CActionEventsPropertyItem::GetValueText() const
{
    if (m_entries.empty()) return "[empty]";
    std::string description;
    m_entries.front()->GetDescription(&description, true);
    if (m_entries.size() > 1 && !description.empty()) description += "+";
    return description;
}

bool CActionEventsPropertyItem::SetValue(VARIANT&, bool, bool) { return false; }

bool CActionEventsPropertyItem::CanConvert(const VARIANT&) const { return false; }

bool CActionEventsPropertyItem::HasValue() const { return !m_entries.empty(); }

void CActionEventsPropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) EditActions();
}

void CActionEventsPropertyItem::OnChar(const QRect&, int character)
{
    if (character == 13 || character == 32) EditActions();
}

void CActionEventsPropertyItem::OnDelete(const QRect&)
{
    if (!IsReadOnly()) ClearValue();
}

void CActionEventsPropertyItem::ClearValue()
{
    if (!m_entries.empty()) SetActions({}, true, true);
}

bool CActionEventsPropertyItem::AddActionFromItem(const CQ7DataModelItem* item)
{
    if (item == nullptr) return false;
    std::unique_ptr<Ravlin5::CActionListEntry> entry = Ravlin5::MakeActionEntryForItem(item->PropertyId());
    if (!entry) return false;
    // A malformed item is left out; the row still shows the others.
    if (entry->ReadData(item) != S_OK) return false;
    // Empty value text drops the entry, except for kind 5, the page flip, which is kept without
    // one.
    if (entry->GetValueText().empty() && entry->GetKind() != 5) return false;
    m_entries.push_back(std::move(entry));
    return true;
}

void CActionEventsPropertyItem::EditActions()
{
    auto* events = dynamic_cast<CEventsPropListCtrl*>(GetOwner());
    const bool readOnly = events != nullptr ? events->IsLocked() : false;
    const std::int32_t eventIndex = Q8DataModel::EventPropertyIdToIndex(GetEventId());
    Ravlin5::CActionEventsDlg::Services services;
    if (events != nullptr) {
        services.docManager = events->GetServices().docManager;
        services.prompt = events->GetServices().prompt;
        services.preferences = events->GetServices().preferences;
    }
    Ravlin5::CActionEventsDlg dialog(eventIndex, m_panelId, readOnly || IsReadOnly(), services, nullptr);
    dialog.SetEntries(m_entries);
    // exec runs its own event loop, in which the row or the list can be destroyed: the watch
    // covers the row, the QPointer the list.
    const CWatch watch = Watch();
    // The list closes the dialog without a commit when the panel closes.
    const QPointer<CEventsPropListCtrl> list(events);
    if (events != nullptr) events->SetOpenDialog(&dialog);
    const int result = dialog.exec();
    if (list) list->SetOpenDialog(nullptr);
    if (result == QDialog::Accepted && watch.Alive()) SetActions(dialog.Entries(), true, true);
    if (CPropertyListCtrl* owner = watch.Alive() ? GetOwner() : nullptr) owner->setFocus();
}

// Returns 0 when the commit is refused, and the old entries stay. Without a commit, or without an
// Events list as owner, the entries are replaced directly and the result is 1.
int CActionEventsPropertyItem::SetActions(const Ravlin5::CActionEntryList& entries, bool commit, bool redraw)
{
    auto* events = dynamic_cast<CEventsPropListCtrl*>(GetOwner());
    int result = 1;
    if (commit && events != nullptr) {
        const CWatch watch = Watch();
        result = events->CommitActions(this, &entries);
        if (result == 0 || !watch.Alive()) return result;
    }
    m_entries = Ravlin5::CopyActionEntries(entries);
    // Follows the replacement, so that whoever reads Entries() on this notice gets the new list.
    if (events != nullptr) events->NotifyActionsChanged(this);
    if (redraw) Redraw();
    return result;
}

bool CActionEventsPropertyItem::CanPaste(const CQ7DataModelItem* item) const
{
    return item != nullptr && Q8DataModel::IsEventPropertyId(item->PropertyId());
}

// All or nothing, unlike AddActionFromItem: one child that yields no entry or fails to read
// returns 0 before SetActions runs, so the row keeps its actions. An event item without children
// passes and empties the row.
int CActionEventsPropertyItem::PasteActions(const CQ7DataModelItem* eventItem, bool commit, bool redraw)
{
    if (!CanPaste(eventItem)) return 0;
    Ravlin5::CActionEntryList entries;
    for (std::int32_t i = 0; i < eventItem->ChildCount(); ++i) {
        const CQ7DataModelItem* child = eventItem->ChildAt(i);
        std::unique_ptr<Ravlin5::CActionListEntry> entry = Ravlin5::MakeActionEntryForItem(child->PropertyId());
        if (!entry) return 0;
        if (entry->ReadData(child) != S_OK) return 0;
        entries.push_back(std::move(entry));
    }
    return SetActions(entries, commit, redraw);
}
