// Copy, Paste and drags of one state value between rows, states, buttons
// and projects. A payload names one state property of an open panel; the
// value itself is read from the model.
#include "ui/properties/states/CStatePropListCtrl.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/grid/CPLCDropTarget.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/properties/states/CBitmapEntriesPropertyItem.h"
#include "ui/viewctl/CDragItemInfo.h"

#include <QMimeData>

#include <algorithm>

// Turns a property row into a small payload that names its panel, page, button, state and
// property, and turns such a payload back into a value another row can take. Copy and outgoing
// drags share GetDragData, so both carry the same block. Paste and incoming drags share
// ReadPayload, which fetches the value, and TakesValue, which decides whether the row accepts it.
// An incoming drag is read once in OnDragEnter; the result stays in m_dragHeld, m_dragProperty,
// m_dragValue and m_dragEntries until the drag leaves or drops.
bool CStatePropListCtrl::GetDragData(CPropertyItemBase* item, QString* format, QByteArray* data, int* allowedEffects)
{
    if (item == nullptr || item->GetItemType() != CPropertyItemBase::kPropertyRow || m_panelId <= 0) return false;
    // With several buttons the first entry of m_buttons is the source. With none, the empty Entry
    // makes the page itself the source, with button 0.
    const Entry first = m_buttons.empty() ? Entry{} : m_buttons.begin()->second;
    const std::int32_t page = EntryPage(first);
    std::int32_t state = RowState(item);
    // A payload must name one state, so a row without a state of its own, such as state 0, is
    // copied from state 1.
    if (state <= 0) state = 1;
    CTargID target(m_panelId, page, std::max(first.buttonId, 0));
    target.SetLevel(CTargID::kLevelState);
    target.SetPageID(page, IsPopupPageId(page) ? CTargID::kKindPopupPage : CTargID::kKindPage);
    target.SetStateID(state);
    target.SetExtraTag(RowPropertyId(item));
    CDragItemInfo info;
    info.kind = CDragItemInfo::kKindListRows;
    info.targets.push_back(target);
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> block = info.Pack(&length);
    if (!block) return false;
    *format = CGeneralPropListCtrl::ValueMimeType();
    *data = QByteArray(reinterpret_cast<const char*>(block.get()), static_cast<int>(length));
    if (allowedEffects != nullptr) *allowedEffects = DROPEFFECT_COPY;
    return true;
}

// Reads the entry count, then four properties per entry. A failed read returns false and may leave
// the earlier entries in out, so use out only after true. A source with no entries is a success
// with an empty list.
bool CStatePropListCtrl::ReadSourceEntries(const CTargID& source, BitmapEntryList* out) const
{
    out->clear();
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return false;
    // The item id wins over the page id: ItemID 0 with PageID 3 reads page 3, while ItemID 7 reads
    // page 7.
    const std::int32_t page = source.ItemID() >= 1 ? source.ItemID() : source.PageID();
    const std::int32_t button = std::max(source.ButtonID(), 0);
    VARIANT count;
    std::int64_t n = 0;
    if (dm->GetProperty(kPropStateBitmapEntryCount, &count, source.PanelID(), page, button, source.StateID(), -1, 0) !=
            S_OK ||
        !count.GetInteger(n))
        return false;
    // The count comes from the source: never more than a state can hold.
    n = std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(BitmapEntry::kMaxEntries));
    // Entries are numbered from 1, so a count of 3 reads 1, 2 and 3.
    for (std::int32_t index = 1; index <= n; ++index) {
        BitmapEntry entry;
        VARIANT v;
        if (dm->GetProperty(kPropBitmapBitmap, &v, source.PanelID(), page, button, source.StateID(), -1, index) != S_OK)
            return false;
        if (v.vt() == VT_BSTR) entry.fileName = v.bstrVal();
        std::int32_t* fields[] = {&entry.justification, &entry.xOffset, &entry.yOffset};
        const std::int32_t ids[] = {kPropBitmapJustification, kPropBitmapXOffset, kPropBitmapYOffset};
        for (int f = 0; f < 3; ++f) {
            VARIANT field;
            if (dm->GetProperty(ids[f], &field, source.PanelID(), page, button, source.StateID(), -1, index) != S_OK)
                return false;
            // A field of another type keeps the default of BitmapEntry and does not fail the list.
            if (field.vt() == VT_I2) *fields[f] = field.iVal();
        }
        out->push_back(std::move(entry));
    }
    return true;
}

// Tries the plain value first and falls back to the entries for kPropStateBitmaps on a valid
// panel. Other results pass through unchanged, because PasteIntoCurrentRow tells S_FALSE, a closed
// source, from other failures.
HRESULT CStatePropListCtrl::ReadPayload(const std::string& payload, std::int32_t* propertyId, VARIANT* value,
                                        BitmapEntryList* entries) const
{
    CTargID source;
    const HRESULT hr = CGeneralPropListCtrl::ReadPayloadValue(m_services.docManager, payload, &source, propertyId, value);
    if (hr == S_OK || *propertyId != kPropStateBitmaps || source.PanelID() <= 0) return hr;
    // Bitmap entries have no value of their own: their fields are read.
    return ReadSourceEntries(source, entries) ? S_OK : E_FAIL;
}

// Bitmap entries fit only the bitmap entries row, and that row takes nothing else. For entries the
// value is not looked at, as they travel in a separate list; other values must pass the row's
// CanConvert.
bool CStatePropListCtrl::TakesValue(const CPropertyItemBase* row, std::int32_t propertyId, const VARIANT& value) const
{
    if (row == nullptr || row->GetItemType() != CPropertyItemBase::kPropertyRow || row->IsReadOnly() || m_readOnly)
        return false;
    const bool bitmapsRow = dynamic_cast<const CBitmapEntriesPropertyItem*>(row) != nullptr;
    if (propertyId == kPropStateBitmaps) return bitmapsRow;
    return !bitmapsRow && row->CanConvert(value);
}

bool CStatePropListCtrl::CanCopy() const
{
    const CPropertyItemBase* row = GetCurrentItem();
    return row != nullptr && row->GetItemType() == CPropertyItemBase::kPropertyRow;
}

// Looks at the clipboard format and the row but not at the payload, so it can be true for a value
// that PasteIntoCurrentRow then refuses as incompatible.
bool CStatePropListCtrl::CanPaste() const
{
    const CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    const std::uint32_t format = CGeneralPropListCtrl::ValueFormat();
    return clipboard != nullptr && format != 0 && clipboard->IsFormatAvailable(format) && row != nullptr &&
           row->GetItemType() == CPropertyItemBase::kPropertyRow && !row->IsReadOnly() && !m_readOnly;
}

bool CStatePropListCtrl::CopyCurrentValue()
{
    CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    const std::uint32_t format = CGeneralPropListCtrl::ValueFormat();
    if (!CanCopy() || clipboard == nullptr || format == 0) return false;
    QString name;
    QByteArray bytes;
    int effects = 0;
    if (!GetDragData(row, &name, &bytes, &effects)) return false;
    return PutOnClipboard(*clipboard, format, bytes, row->GetValueText());
}

bool CStatePropListCtrl::PasteIntoCurrentRow()
{
    CPropertyItemBase* row = GetCurrentItem();
    IClipboard* clipboard = GetClipboard();
    const std::uint32_t format = CGeneralPropListCtrl::ValueFormat();
    if (!CanPaste() || clipboard == nullptr) return false;
    if (clipboard->Open() != S_OK) return false;
    std::string block;
    const HRESULT read = clipboard->GetData(format, &block);
    // Closed before the payload is resolved, so the clipboard is not held open while a message box
    // waits for the user.
    clipboard->Close();
    if (read != S_OK) return false;
    std::int32_t property = 0;
    VARIANT value;
    BitmapEntryList entries;
    const HRESULT hr = ReadPayload(block, &property, &value, &entries);
    if (hr == S_FALSE) {
        ShowMessage(kClosedSourceText, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (hr != S_OK) return false;
    if (!TakesValue(row, property, value)) {
        ShowMessage(kIncompatiblePasteText, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // TakesValue has tied this row type to kPropStateBitmaps, so entries was filled by ReadPayload
    // whenever this cast succeeds.
    if (auto* bitmaps = dynamic_cast<CBitmapEntriesPropertyItem*>(row)) return bitmaps->ApplyEntries(entries, true, true);
    return row->SetValue(value, true, true);
}

void CStatePropListCtrl::OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat)
{
    CPropertyListCtrl::OnDragEnter(data, keyState, imageFormat);
    // Whatever an earlier drag left is dropped first, since the early return below must leave
    // nothing held.
    m_dragHeld = false;
    m_dragEntries.clear();
    m_dragValue = VARIANT();
    const QString type = CGeneralPropListCtrl::ValueMimeType();
    if (data == nullptr || !DropTarget().IsOwnDrag() || !data->hasFormat(type)) return;
    const QByteArray bytes = data->data(type);
    // Reading here spares OnDragOver a model read on each mouse move. If the read fails,
    // m_dragHeld stays false and the base class handles the drag.
    m_dragHeld = ReadPayload(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), &m_dragProperty,
                             &m_dragValue, &m_dragEntries) == S_OK;
}

int CStatePropListCtrl::OnDragOver(CPropertyItemBase* item, const QMimeData* data, std::uint32_t keyState,
                                   const QPoint& point)
{
    if (!m_dragHeld) return CPropertyListCtrl::OnDragOver(item, data, keyState, point);
    return TakesValue(item, m_dragProperty, m_dragValue) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CStatePropListCtrl::OnDragLeave()
{
    m_dragHeld = false;
    m_dragEntries.clear();
    m_dragValue = VARIANT();
    CPropertyListCtrl::OnDragLeave();
}

int CStatePropListCtrl::OnDropEx(CPropertyItemBase* item, const QMimeData* data, int defaultEffect, int allowedEffects,
                                 const QPoint& point)
{
    if (!m_dragHeld) return CPropertyListCtrl::OnDropEx(item, data, defaultEffect, allowedEffects, point);
    // Decided before the moves below, because TakesValue reads m_dragValue. It also rejects a null
    // item, so item can be used once takes is true.
    const bool takes = defaultEffect == DROPEFFECT_COPY && TakesValue(item, m_dragProperty, m_dragValue);
    VARIANT value = std::move(m_dragValue);
    const BitmapEntryList entries = std::move(m_dragEntries);
    // The drag state is given up before the row is set, and the locals carry the value from here
    // on. A refused drop ends the drag in the same way.
    m_dragHeld = false;
    if (!takes) return DROPEFFECT_NONE;
    if (auto* bitmaps = dynamic_cast<CBitmapEntriesPropertyItem*>(item))
        return bitmaps->ApplyEntries(entries, true, true) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return item->SetValue(value, true, true) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}
