// "Dynamic Data Mappings - Listview": edits a private copy of a data
// source's list-view mapping: the primary text, secondary text and image
// fields, the sort type, the sort entries and the advanced sort query.
// Nothing reaches the model before the caller commits the copy.
#pragma once

#include "model/resources/CQ8DynDataMapping.h"
#include "platform/ResultCodes.h"

#include <QDialog>

#include <bitset>

class CPreferences;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace Ravlin5 {

class CDynDataSortListCtrl;

class CDynDataMapLVDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Dynamic Data Mappings - Listview";
    static constexpr std::uint32_t kHelpId = 162;
    // Flags.
    static constexpr std::size_t kAdd = 0, kRemove = 1, kMoveUp = 2, kMoveDown = 3, kEditable = 4, kReadOnly = 5;
    // Entry ids.
    static constexpr std::int32_t kPrimaryText = 1, kSecondaryText = 2, kImage = 3;

    CDynDataMapLVDlg(CPreferences* preferences, bool readOnly, QWidget* parent);
    ~CDynDataMapLVDlg() override;

    // E_INVALIDARG unless the mapping is a list-view mapping.
    HRESULT SetMapping(const CQ8DynDataMapping& mapping);
    void GetMapping(CQ8DynDataMapping* out) const;
    bool Flag(std::size_t index) const { return m_flags.test(index); }

    QTextEdit* EntryBox(std::int32_t entryId) const;
    QTextEdit* QueryBox() const { return m_query; }
    QGroupBox* QueryGroup() const { return m_queryGroup; }
    QRadioButton* SortButton(int type) const { return m_sortButtons[type]; }
    CDynDataSortListCtrl* SortList() const { return m_sortList; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }

    int exec() override;

public slots:
    void accept() override;
    void reject() override;

private:
    void UpdateControls();
    void SetSortType(int type);
    int EditedRow() const;

    CPreferences* m_preferences;
    CQ8DynDataMapping m_mapping;
    std::bitset<6> m_flags;
    QTextEdit* m_entries[3] = {nullptr, nullptr, nullptr};
    QTextEdit* m_query = nullptr;
    QGroupBox* m_queryGroup = nullptr;
    QRadioButton* m_sortButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    CDynDataSortListCtrl* m_sortList = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};

}  // namespace Ravlin5
