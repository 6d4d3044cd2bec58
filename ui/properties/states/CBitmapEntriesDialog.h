// The "Bitmaps" dialog: a state's bitmap entries (at most five), each a
// collapsible category of its own grid with the bitmap, its justification
// and, for "absolute", its X and Y offsets. Add, Delete, Move Up, Move Down
// and Clear work on copies; OK hands the entries back only when every one
// has a bitmap.
#pragma once

#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/states/CBitmapEntry.h"

#include <QDialog>

#include <memory>
#include <vector>

class CBitmapEntriesDialog;
class QPushButton;

// The dialog's grid: its selection updates the buttons, its edits write
// into the entries.
class CBitmapEntriesListCtrl : public CPropertyListCtrl {
    Q_OBJECT
public:
    explicit CBitmapEntriesListCtrl(CBitmapEntriesDialog& dialog);
    void OnSelectionChanged(CPropertyItemBase* item, bool selected) override;
    void OnValueChanged(CPropertyItemBase* item, const VARIANT& value) override;

private:
    CBitmapEntriesDialog& m_dialog;
};

class CBitmapEntriesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpId = 149;
    static constexpr const char* kMaximumText = "You have reached the maximum of %d Bitmaps.";
    static constexpr const char* kNoBitmapText = "Each entry must be assigned a bitmap.";

    CBitmapEntriesDialog(const BitmapEntryList& source, std::int32_t panelId, QWidget* parent);
    ~CBitmapEntriesDialog() override;

    BitmapEntryList GetResult() const { return m_result; }
    CBitmapEntriesListCtrl* List() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* MoveUpButton() const { return m_moveUp; }
    QPushButton* MoveDownButton() const { return m_moveDown; }
    QPushButton* ClearButton() const { return m_clear; }
    int EntryCount() const;
    // The entry of a category row.
    BitmapEntry* EntryOf(const CPropertyItemBase* category) const;

    void OnAdd();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void OnClear();
    void accept() override;
    void UpdateButtons();
    // Rows of an entry (position -1 appends); false when the designer
    // cancelled the bitmap chooser of a new entry.
    bool AddEntryRows(BitmapEntry* entry, int position, bool expand, bool choose);
    void RenumberEntries();
    void WriteField(CPropertyItemBase* row, const VARIANT& value);

private:
    CPropertyItemBase* CurrentCategory() const;
    int PositionOf(const CPropertyItemBase* category) const;
    void RemoveEntry(BitmapEntry* entry);
    void Move(int by);

    std::int32_t m_panelId = 0;
    std::vector<std::unique_ptr<BitmapEntry>> m_entries;
    BitmapEntryList m_result;
    CBitmapEntriesListCtrl* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_moveUp = nullptr;
    QPushButton* m_moveDown = nullptr;
    QPushButton* m_clear = nullptr;
};
