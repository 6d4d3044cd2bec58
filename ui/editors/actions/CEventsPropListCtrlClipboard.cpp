// The Events list's copy, paste and drag of one event's actions. The
// clipboard and a drag carry only a reference to the source event; its
// actions are read from the open model when they are pasted or dropped, and
// only references that name an event of an open object are followed.
#include "ui/editors/actions/CEventsPropListCtrl.h"

#include "model/actions/Q8EventTable.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/editors/actions/CActionEventsPropertyItem.h"
#include "ui/properties/grid/CPLCDropTarget.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CTargID.h"

#include <QMenu>
#include <QMimeData>

namespace {

// A result of zero or below from the format lookup becomes 0, so callers have one value to test
// for "no format" before touching the clipboard.
std::uint32_t PayloadFormat()
{
    const std::int32_t format = GetModelClipboardFormat(MCF_DataModelItem);
    return format > 0 ? static_cast<std::uint32_t>(format) : 0;
}

}  // namespace

QString CEventsPropListCtrl::PayloadMimeType() { return QStringLiteral("application/x-ravlin5-Q7DataModelItem"); }

// Packs a reference to the row's event, not its actions: one target naming panel, page and button,
// with the event id as its extra tag. Copy and drag both use these bytes, and ReadPayloadActions
// takes them apart again.
bool CEventsPropListCtrl::GetRowDragData(CPropertyItemBase* item, QByteArray* data) const
{
    if (item == nullptr || data == nullptr || m_panelId <= 0 ||
        !Q8DataModel::IsEventPropertyId(static_cast<std::int32_t>(item->GetItemData())))
        return false;
    CTargID target;
    // With several objects selected, the first entry of m_selection alone is the source. If it is
    // a button the reference is made at button level, otherwise at page level.
    if (!m_selection.empty() && m_selection.begin()->second.buttonId > 0) {
        const Target& first = m_selection.begin()->second;
        const std::int32_t page = TargetPage(first);
        target = CTargID(m_panelId, page, first.buttonId);
        target.SetLevel(CTargID::kLevelButton);
        target.SetPageID(page, CTargID::KindOfPageId(page));
    } else {
        // Without a usable page in the first selected entry, the list's own page is the source.
        const std::int32_t page =
            !m_selection.empty() && m_selection.begin()->second.pageId > 0 ? m_selection.begin()->second.pageId
                                                                            : m_pageId;
        target = CTargID(m_panelId, page, 0);
        // Page ids from 502 up count as popup pages: 501 gives kLevelPage, 502 gives
        // kLevelPopupPage. BuildObjectCommands splits the ids at the same place.
        target.SetLevel(page < 502 ? CTargID::kLevelPage : CTargID::kLevelPopupPage);
        target.SetPageID(page, CTargID::KindOfPageId(page));
    }
    target.SetExtraTag(static_cast<std::int32_t>(item->GetItemData()));
    CDragItemInfo info;
    info.kind = CDragItemInfo::kKindListRows;
    info.targets.push_back(target);
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> block = info.Pack(&length);
    if (!block) return false;
    *data = QByteArray(reinterpret_cast<const char*>(block.get()), static_cast<int>(length));
    return true;
}

// Follows a packed reference to the event's present actions. S_FALSE means that the source panel
// was not found, which PasteIntoCurrentRow reports with its own message; a malformed reference
// gives E_INVALIDARG. *out is set only together with S_OK.
HRESULT CEventsPropListCtrl::ReadPayloadActions(const QByteArray& payload,
                                                std::unique_ptr<CQ7DataModelItem>* out) const
{
    CQ7DocManager* dm = m_services.docManager;
    if (out == nullptr || dm == nullptr) return E_INVALIDARG;
    CDragItemInfo info;
    // The payload is bytes from outside this object, so it must unpack as list rows with exactly
    // one target before front() is used.
    if (info.Unpack(payload.constData(), static_cast<std::size_t>(payload.size())) != 1 ||
        info.kind != CDragItemInfo::kKindListRows || info.targets.size() != 1)
        return E_INVALIDARG;
    const CTargID& source = info.targets.front();
    const std::int32_t eventId = source.ExtraTag();
    if (!Q8DataModel::IsEventPropertyId(eventId) || source.PanelID() <= 0) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    if (dm->FindPanelObject(source.PanelID(), &panel) != S_OK || panel == nullptr) return S_FALSE;
    const std::int32_t page = source.PageID();
    // A button id counts only at button level. For a page or popup page it becomes 0, which
    // addresses the page itself.
    const std::int32_t button = source.Level() == CTargID::kLevelButton ? source.ButtonID() : 0;
    if (page <= 0 || button < 0 || dm->CheckActionContainer(source.PanelID(), page, button) != S_OK)
        return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> event;
    const HRESULT hr = dm->WriteEventData(source.PanelID(), &event, Q8DataModel::EventPropertyIdToIndex(eventId), page,
                                          button, 0);
    if (FAILED(hr)) return hr;
    // When the read succeeds without delivering an item, an empty one with the event's id takes
    // its place, so S_OK comes with a non-null item.
    if (!event) event = std::make_unique<CQ7DataModelItem>(eventId);
    if (!Q8DataModel::IsEventPropertyId(event->PropertyId())) return E_INVALIDARG;
    *out = std::move(event);
    return S_OK;
}

bool CEventsPropListCtrl::CanCopy() const
{
    const CPropertyItemBase* row = GetCurrentItem();
    return row != nullptr && row->GetItemType() == CPropertyItemBase::kPropertyRow;
}

bool CEventsPropListCtrl::CanPaste() const
{
    const CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    return clipboard != nullptr && PayloadFormat() != 0 && clipboard->IsFormatAvailable(PayloadFormat()) &&
           row != nullptr && row->GetItemType() == CPropertyItemBase::kPropertyRow && !row->IsReadOnly() && !m_locked;
}

bool CEventsPropListCtrl::CopyCurrentValue()
{
    CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    QByteArray bytes;
    // CanCopy refuses a null row, so it has to come before GetValueText below. The row's text goes
    // to the clipboard along with the reference.
    if (!CanCopy() || clipboard == nullptr || PayloadFormat() == 0 || !GetRowDragData(row, &bytes)) return false;
    return PutOnClipboard(*clipboard, PayloadFormat(), bytes, row->GetValueText());
}

// Resolves the clipboard's reference and hands the actions to the current row. Returns true only
// when PasteActions reports a nonzero result.
bool CEventsPropListCtrl::PasteIntoCurrentRow()
{
    CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    if (row == nullptr || clipboard == nullptr || PayloadFormat() == 0) return false;
    if (clipboard->Open() != S_OK) return false;
    std::string block;
    const HRESULT read =
        clipboard->IsFormatAvailable(PayloadFormat()) ? clipboard->GetData(PayloadFormat(), &block) : S_FALSE;
    // The clipboard is held just long enough to copy the block out, and is closed before the model
    // is read or a message box waits for the user.
    clipboard->Close();
    if (read != S_OK) return false;
    std::unique_ptr<CQ7DataModelItem> actions;
    const HRESULT hr =
        ReadPayloadActions(QByteArray(block.data(), static_cast<int>(block.size())), &actions);
    if (hr == S_FALSE) {
        ShowMessage(kClosedSourceText, MB_OK | MB_ICONWARNING);
        return false;
    }
    auto* events = dynamic_cast<CActionEventsPropertyItem*>(row);
    // The order matters: hr is tested first because actions stays null on failure, and events is
    // tested before CanPaste is called through it.
    if (hr != S_OK || events == nullptr || row->IsReadOnly() || m_locked || !events->CanPaste(actions.get())) {
        ShowMessage(kIncompatiblePasteText, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return events->PasteActions(actions.get(), true, true) != 0;
}

void CEventsPropListCtrl::OnContextMenu(CPropertyItemBase* item, int x, int y)
{
    if (item == nullptr) return;
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"));
    QAction* paste = menu.addAction(QStringLiteral("&Paste"));
    copy->setEnabled(CanCopy());
    paste->setEnabled(CanPaste());
    // exec blocks until the menu closes and returns null when it is dismissed, so neither branch
    // runs then.
    QAction* chosen = menu.exec(QPoint(x, y));
    if (chosen == copy)
        CopyCurrentValue();
    else if (chosen == paste)
        PasteIntoCurrentRow();
}

// ---- Drag and drop of event rows ----

bool CEventsPropListCtrl::GetDragData(CPropertyItemBase* item, QString* format, QByteArray* data, int* allowedEffects)
{
    if (!GetRowDragData(item, data)) return false;
    *format = PayloadMimeType();
    // Only copying is offered, so a drop leaves the source event's actions in place.
    if (allowedEffects != nullptr) *allowedEffects = DROPEFFECT_COPY;
    return true;
}

// Resolves the reference once on entry and keeps the result in m_draggedActions. OnDragOver and
// OnDropEx work from that item, and while it is null they leave the drag to the base class.
void CEventsPropListCtrl::OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat)
{
    CPropertyListCtrl::OnDragEnter(data, keyState, imageFormat);
    // Cleared before the checks, so a drag that fails one of them cannot go on with actions left
    // from an earlier drag.
    m_draggedActions.reset();
    // Actions are taken only from drags of this program.
    if (data == nullptr || !DropTarget().IsOwnDrag() || !data->hasFormat(PayloadMimeType())) return;
    std::unique_ptr<CQ7DataModelItem> actions;
    if (ReadPayloadActions(data->data(PayloadMimeType()), &actions) == S_OK) m_draggedActions = std::move(actions);
}

int CEventsPropListCtrl::OnDragOver(CPropertyItemBase* item, const QMimeData* data, std::uint32_t keyState,
                                    const QPoint& point)
{
    if (!m_draggedActions) return CPropertyListCtrl::OnDragOver(item, data, keyState, point);
    // The cast gives null for a null item too, so the test of events also guards the calls through
    // item that follow it.
    auto* events = dynamic_cast<CActionEventsPropertyItem*>(item);
    if (events == nullptr || item->IsReadOnly() || m_locked || item->GetItemType() != CPropertyItemBase::kPropertyRow ||
        !events->CanPaste(m_draggedActions.get()))
        return DROPEFFECT_NONE;
    return DROPEFFECT_COPY;
}

void CEventsPropListCtrl::OnDragLeave()
{
    m_draggedActions.reset();
    m_pageDrag = m_popupDrag = false;
    CPropertyListCtrl::OnDragLeave();
}

int CEventsPropListCtrl::OnDropEx(CPropertyItemBase* item, const QMimeData* data, int defaultEffect,
                                  int allowedEffects, const QPoint& point)
{
    if (!m_draggedActions) return CPropertyListCtrl::OnDropEx(item, data, defaultEffect, allowedEffects, point);
    // OnDragOver repeats the row checks for the drop. It must run before the move below, since
    // with m_draggedActions empty it would pass the question to the base class.
    const bool takes = defaultEffect == DROPEFFECT_COPY && OnDragOver(item, data, 0, point) == DROPEFFECT_COPY;
    // Moving the actions into a local ends the drag's state whether or not the drop is taken.
    const std::unique_ptr<CQ7DataModelItem> actions = std::move(m_draggedActions);
    if (!takes) return DROPEFFECT_NONE;
    // No null check is needed: takes is true only if OnDragOver made this same cast successfully.
    auto* events = dynamic_cast<CActionEventsPropertyItem*>(item);
    return events->PasteActions(actions.get(), true, true) != 0 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}
