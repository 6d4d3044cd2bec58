/*
 * Shows a state's bitmap entries as one line of text and takes new lists from the "Bitmaps" dialog
 * or the Delete key. Entries arrive one at a time from model items while the row is built; later
 * changes go through ApplyEntries, which may ask the grid first, stores the list, refreshes the
 * cell text and tells the grid. The generic value path is closed: GetValue returns an empty
 * VARIANT, and SetValue and CanConvert refuse everything.
 */
#include "ui/properties/states/CBitmapEntriesPropertyItem.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/states/CBitmapEntriesDialog.h"
#include "ui/properties/states/IBitmapEntriesOwner.h"

CBitmapEntriesPropertyItem::CBitmapEntriesPropertyItem(const std::string& name, std::int32_t panelId,
                                                       std::uint32_t propertyId)
    : CPropertyItemBase(name, VT_USERDEFINED, propertyId), m_panelId(panelId)
{
    SetHasButton(true);
}

CBitmapEntriesPropertyItem::~CBitmapEntriesPropertyItem() = default;

bool CBitmapEntriesPropertyItem::AddEntryFromModel(const CQ7DataModelItem* item)
{
    // Other children of a state item can be passed in too; they are refused here and leave the
    // list unchanged.
    if (item == nullptr || item->PropertyId() != kPropStateBitmaps) return false;
    BitmapEntry entry;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* field = item->ChildAt(i);
        const VARIANT& v = field->Value();
        switch (field->PropertyId()) {
        case kPropBitmapBitmap:
            // A field of an unexpected type is ignored, so the entry keeps its default there:
            // justification 5 or offset 0.
            if (v.vt() == VT_BSTR) entry.fileName = v.bstrVal();
            break;
        case kPropBitmapJustification:
            if (v.vt() == VT_I2) entry.justification = v.iVal();
            break;
        case kPropBitmapXOffset:
            if (v.vt() == VT_I2) entry.xOffset = v.iVal();
            break;
        case kPropBitmapYOffset:
            if (v.vt() == VT_I2) entry.yOffset = v.iVal();
            break;
        default: break;
        }
    }
    if (entry.fileName.empty()) return false;
    m_entries.push_back(std::move(entry));
    m_valueText = EntriesText(m_entries);
    return true;
}

std::string CBitmapEntriesPropertyItem::EntriesText(const BitmapEntryList& entries)
{
    // For example, the names "a.png", "" and the marker byte followed by "logo" give "a.png,
    // [empty], logo (dynamic)".
    std::string text;
    for (const BitmapEntry& e : entries) {
        if (!text.empty()) text += ", ";
        if (e.fileName.empty())
            text += "[empty]";
        else if (e.fileName[0] == BitmapEntry::kDynamicMarker)
            text += e.fileName.substr(1) + " (dynamic)";
        else
            text += e.fileName;
    }
    return text;
}

VARIANT CBitmapEntriesPropertyItem::GetValue() const { return VARIANT(); }

std::string CBitmapEntriesPropertyItem::GetValueText() const { return EntriesText(m_entries); }

// New lists must come through ApplyEntries, because a VARIANT does not carry the entries here.
bool CBitmapEntriesPropertyItem::SetValue(VARIANT&, bool, bool) { return false; }

bool CBitmapEntriesPropertyItem::CanConvert(const VARIANT&) const { return false; }

bool CBitmapEntriesPropertyItem::HasValue() const { return true; }

void CBitmapEntriesPropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) OpenEntriesDialog();
}

void CBitmapEntriesPropertyItem::OnChar(const QRect&, int character)
{
    if (character == 13 || character == 32) OpenEntriesDialog();
}

void CBitmapEntriesPropertyItem::OnDelete(const QRect&)
{
    if (!m_entries.empty() && !IsReadOnly()) ApplyEntries({}, true, true);
}

void CBitmapEntriesPropertyItem::OpenEntriesDialog()
{
    if (IsReadOnly()) return;
    CPropertyListCtrl* grid = GetOwner();
    // The dialog runs a nested event loop in which this row may be destroyed. The result is
    // therefore kept in locals, and no member is touched before the watch confirms that the row
    // still exists.
    const CWatch watch = Watch();
    BitmapEntryList result;
    bool ok = false;
    {
        CBitmapEntriesDialog dialog(m_entries, m_panelId, grid);
        ok = dialog.exec() == QDialog::Accepted;
        if (ok) result = dialog.GetResult();
    }
    if (!watch.Alive()) return;
    if (ok) ApplyEntries(result, true, true);
    // Checked again because ApplyEntries calls into the grid, which may have removed the row.
    if (watch.Alive() && GetOwner() != nullptr) GetOwner()->setFocus(Qt::OtherFocusReason);
}

bool CBitmapEntriesPropertyItem::ApplyEntries(const BitmapEntryList& entries, bool notify, bool redraw)
{
    // A grid without IBitmapEntriesOwner gives null here, and the entries are then stored without
    // asking. With notify false the question is skipped, but an owner still hears of the stored
    // list.
    auto* owner = dynamic_cast<IBitmapEntriesOwner*>(GetOwner());
    if (notify && owner != nullptr) {
        const CWatch watch = Watch();
        if (!owner->OnBitmapEntriesChanging(this, entries) || !watch.Alive()) return false;
    }
    m_entries = entries;
    m_valueText = EntriesText(m_entries);
    if (owner != nullptr) owner->OnBitmapEntriesChanged(this, m_entries);
    if (redraw) Redraw();
    return true;
}
