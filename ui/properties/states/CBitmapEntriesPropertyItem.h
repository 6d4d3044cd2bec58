// The Bitmaps row of the States list: its cell lists a state's bitmap names
// ("[empty]" for an entry without one, "name (dynamic)" for a dynamic
// image), and its button, Enter or Space open the "Bitmaps" dialog on a
// copy of the entries. The entries are the row's value; a new list is
// offered to the grid (the States list turns it into commands) before the
// row stores it.
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/states/CBitmapEntry.h"

class CQ7DataModelItem;

class CBitmapEntriesPropertyItem : public CPropertyItemBase {
public:
    CBitmapEntriesPropertyItem(const std::string& name, std::int32_t panelId, std::uint32_t propertyId);
    ~CBitmapEntriesPropertyItem() override;

    // Appends the entry a model item (property Bitmaps) describes; false
    // for another item or an entry without a bitmap.
    bool AddEntryFromModel(const CQ7DataModelItem* item);
    const BitmapEntryList& GetEntries() const { return m_entries; }
    std::int32_t GetPanelId() const { return m_panelId; }
    void OpenEntriesDialog();
    // Takes the entries (asking the grid first with notify).
    bool ApplyEntries(const BitmapEntryList& entries, bool notify, bool redraw);
    void FreeEntries() { m_entries.clear(); }

    VARIANT GetValue() const override;
    std::string GetValueText() const override;
    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    bool CanConvert(const VARIANT& value) const override;
    void OnButtonClicked(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;
    bool HasValue() const override;

    // The text of an entry list as the cell shows it.
    static std::string EntriesText(const BitmapEntryList& entries);

private:
    std::int32_t m_panelId = 0;
    BitmapEntryList m_entries;
};
