// The grid row whose value is chosen from a list of entries, each a text
// shown in the row and the list with a value behind it. The list drops
// down under the row; the two editable styles also take typed text,
// completed from the entries, in an edit box over the value cell, and the
// number style keeps each typed character within the range of the value
// type. Two styles carry the fixed lists "true"/"false" and "yes"/"no".
// One drop-down, edit box and arrow button serve every list row of the
// process (CListDropDown).
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/rows/NumberTyping.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CListPropertyItem : public CPropertyItemBase {
public:
    // Styles.
    static constexpr int kFixedList = 0;
    static constexpr int kEditableText = 1;
    static constexpr int kEditableNumber = 2;
    static constexpr int kTrueFalse = 3;
    static constexpr int kYesNo = 4;
    // Sort modes.
    static constexpr int kInsertionOrder = 0;
    static constexpr int kByText = 1;
    static constexpr int kByTextIgnoringCase = 2;
    static constexpr int kByValue = 3;
    static constexpr int kByCompareEntries = 4;
    // Control ids inside the grid and the drop-down.
    static constexpr int kArrowButtonId = 1001;
    static constexpr int kListId = 2000;
    static constexpr int kListButtonId = 1008;
    static constexpr int kEditId = 256;

    struct ListEntry {
        std::string text;
        VARIANT value;
        char mnemonic = 0;
    };

    CListPropertyItem(const std::string& name, const VARIANT& value, int style, VARTYPE type, std::uint32_t propertyId);
    CListPropertyItem(const std::string& name, int style, VARTYPE type, std::uint32_t propertyId);
    ~CListPropertyItem() override;

    void SetListStyle(int style);
    int GetListStyle() const { return m_style; }
    bool IsEditableStyle() const { return m_style == kEditableText || m_style == kEditableNumber; }
    void SetSortMode(int mode);
    int GetSortMode() const { return m_sortMode; }
    void SetListButtonText(const std::string& caption);
    const std::string& GetListButtonText() const { return m_listButtonText; }
    bool HasListButton() const { return m_hasListButton; }
    char GetMnemonic() const { return m_mnemonic; }
    void SetAutoComplete(bool on) { m_autoComplete = on; }
    bool GetAutoComplete() const { return m_autoComplete; }
    void SetAddNewValues(bool on) { m_addNewValues = on; }
    void SetMaxVisibleRows(int rows) { m_maxVisibleRows = rows; }
    int GetMaxVisibleRows() const { return m_maxVisibleRows; }
    void SetMaxTextLength(int length) { m_maxTextLength = length <= 0 ? 2147483647 : length; }
    int GetMaxTextLength() const { return m_maxTextLength; }
    const CNumberRange& GetNumberRange() const { return m_range; }
    int FindEntryIndex(const ListEntry* entry) const;
    std::size_t GetEntryCount() const { return m_entries.size(); }
    const ListEntry* GetEntry(std::size_t index) const
    {
        return index < m_entries.size() ? m_entries[index].get() : nullptr;
    }
    const ListEntry* GetCurrentEntry() const { return m_current; }

    // Replaced operations of the row.
    std::string GetValueText() const override;
    bool SetValueType(VARTYPE type) override;
    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    void ShowButton(const QRect& buttonCell) override;
    void HideButton() override;
    void OnButtonDown(int controlId) override;
    void BeginEdit(const QRect& valueCell) override;
    bool EndEdit(bool commit) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;
    void MoveControls(const QRect& valueCell, const QRect& buttonCell) override;
    bool PreTranslateMessage(QEvent* event) override;

    // Added operations.
    virtual bool SelectEntry(const ListEntry* entry, bool notify, bool redraw);
    virtual bool AddEntry(const std::string& text, const VARIANT& value, char mnemonic);
    virtual bool AddValue(const VARIANT& value, char mnemonic);
    virtual bool RemoveEntry(const VARIANT& value);
    virtual void RemoveAllEntries();
    virtual bool FillDropDownList();
    virtual int CompareEntries(const ListEntry& first, const ListEntry& second) const;
    virtual void OnListButton();
    virtual bool GetTextForValue(const VARIANT& value, std::string* text) const;

    // The drop-down and the edit box.
    bool ShowDropDown(bool focusList);
    void HideDropDown();
    bool CommitEditText();
    bool SelectFromDropDown();
    void AutoCompleteEditText(int character);
    bool IsDroppedDown() const;
    bool IsEditing() const;
    // The edit box's typing rule for one character over the selection.
    bool AcceptsTypedCharacter(const std::string& text, int start, int end, unsigned char character) const;
    // The drop-down closed without the row asking (a click outside it).
    void OnDropDownClosed();
    bool InEndEdit() const { return m_endEditGuard; }
    // The entry whose value, as text, begins with the text (ignoring case).
    const ListEntry* FindCompletion(const std::string& text, std::string* valueText) const;

protected:
    // Appends an entry the caller knows to be new: its value already of the
    // row's type, and neither its value nor its text among the entries. It
    // goes at the end, whatever the sort mode, without a look-up; the
    // look-up tables are made again when a change next needs them. For
    // long lists built in their order (codes, ports).
    void AppendNewEntry(std::string text, VARIANT value);
    void ReserveEntries(std::size_t count) { m_entries.reserve(count); }

private:
    void Initialise(int style, VARTYPE type);
    // Makes the look-up tables again after entries were appended unchecked.
    void EnsureIndex() const;
    // While the tables are stale, the first few look-ups walk the entries
    // (a list built once is mostly asked once or twice); then they are made.
    bool WalkWhileStale() const;
    bool HasValueOrText(const VARIANT& value, const std::string& text) const;
    // The entry with an equal value (both VT_NULL, or the same type and
    // equal by the value layer's comparison), or none.
    const ListEntry* FindEntryByValue(const VARIANT& value) const;
    int Compare(const ListEntry& a, const ListEntry& b) const;
    void Sort();
    void Index(const ListEntry& entry);
    void Unindex(const ListEntry& entry);
    void Reindex();
    void StepTo(const ListEntry* entry);
    void SendToEdit(int character);

    int m_style = kFixedList;
    int m_sortMode = kInsertionOrder;
    bool m_hasListButton = false;
    std::string m_listButtonText;
    char m_mnemonic = 0;
    bool m_autoComplete = true;
    bool m_addNewValues = true;
    const ListEntry* m_current = nullptr;
    int m_maxVisibleRows = 5;
    bool m_endEditGuard = false;
    int m_maxTextLength = 2147483647;
    CNumberRange m_range;
    std::vector<std::unique_ptr<ListEntry>> m_entries;
    // Quick look-ups of the duplicates rule: the texts, and the values by
    // their comparison key.
    // Stale after unchecked appends: a value is then found by a walk over
    // the entries, and a change that needs the tables makes them again.
    mutable std::unordered_multiset<std::string> m_texts;
    mutable std::unordered_multimap<std::string, const ListEntry*> m_values;
    mutable bool m_indexStale = false;
    mutable int m_staleWalks = 0;
};
