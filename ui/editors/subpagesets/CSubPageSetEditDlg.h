// "Edit Sub-Page Sets": the modeless editor of one panel's sub-page sets.
// The left half lists the sets (New, Delete, Undo, Redo); the right half
// shows the selected set's name, slot size and sub-pages (Add, Remove, Move
// Up, Move Down) beside the sub-pages still available. Every change is a
// command of the set manager; the lists change only when its hint comes
// back. A button is turned off when used and comes back with that hint.
#pragma once

#include "platform/ResultCodes.h"

#include <QDialog>

#include <bitset>
#include <cstdint>
#include <memory>

class CQ7DocManager;
class CViewController;
class IUiPrompt;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ravlin5 {

class CPopupPageListCtrl;
class CSubPageSetAddDlg;
class CSubPageSetEdit;
class CSubPageSetItemList;
class CSubPageSetMgr;
class CVQListCtrlEx;

class CSubPageSetEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t kHelpContext = 37;
    // The command-enable flags.
    enum Flag : std::size_t {
        kFlagNew = 0,
        kFlagDelete = 1,
        kFlagUndo = 2,
        kFlagRedo = 3,
        kFlagName = 4,
        kFlagAdd = 5,
        kFlagRemove = 6,
        kFlagMoveUp = 7,
        kFlagMoveDown = 8,
    };

    CSubPageSetEditDlg(CQ7DocManager* documents, CViewController* views, std::int32_t panelId,
                       QWidget* parent = nullptr);
    ~CSubPageSetEditDlg() override;

    std::int32_t PanelId() const { return m_panelId; }
    CSubPageSetMgr* Manager() const { return m_manager.get(); }
    // An index above 8 is ignored.
    void SetFlag(std::size_t index, bool on);
    // Throws std::out_of_range for an index above 8.
    bool GetFlag(std::size_t index) const { return m_flags.test(index); }
    // The selected set's id, 0 for none.
    std::int32_t SelectedSet() const;
    CSubPageSetAddDlg* NameDialog() const { return m_nameDialog; }

    // What the manager reports of executed commands.
    void OnUpdateSetList(std::int32_t idAndFlags);
    void OnSetCreated(std::int32_t setId);
    void OnSetDeleted(std::int32_t setId);
    void OnSubPageAdded(std::int32_t pageAndSet);
    void OnSubPageRemoved(std::int32_t pageAndSet);
    void OnSubPageMoved(std::int32_t flags, std::int32_t pageAndSet);
    void OnSetSizeChanged(std::int32_t setId, std::int32_t propertyId);
    // A failed change of an edit: the message, and the stored value back.
    void OnPropertyChangeFailed(HRESULT result, std::int32_t propertyId);
    // The name dialog was cancelled.
    void OnNameDialogCancelled();

    // The program's prompt for the editor's error boxes (null: a message box).
    void SetPrompt(IUiPrompt* prompt) { m_prompt = prompt; }
    void ShowErrorBox(const std::string& text);

    void RefreshButtons();
    void ShowMessage(const std::string& text);

signals:
    // The owner closes and deletes the editor.
    void CloseRequested();

public slots:
    void OnNew();
    void OnDelete();
    void OnUndo();
    void OnRedo();
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnClose();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    void FillAvailableList();
    void FillSetList();
    void OnSetSelectionChanged();
    void ClearSetSelection(bool noRow);
    void FillSubPageList(std::int32_t setId, std::int32_t selectPage);
    void OnAvailableSelectionChanged();
    void OnSubPageSelectionChanged();
    void FollowSubPageRow(int row);
    void Move(bool up);
    void EndNameDialog();
    void SelectSetRow(std::int32_t setId);
    int RowOfSet(std::int32_t setId) const;
    bool Locked() const;
    void ShowSize(std::int32_t setId, std::int32_t propertyId);

    CQ7DocManager* m_documents;
    CViewController* m_views;
    std::int32_t m_panelId;
    std::unique_ptr<CSubPageSetMgr> m_manager;
    IUiPrompt* m_prompt = nullptr;
    CSubPageSetAddDlg* m_nameDialog = nullptr;
    std::bitset<9> m_flags;

    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_redo = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_moveUp = nullptr;
    QPushButton* m_moveDown = nullptr;
    QPushButton* m_close = nullptr;
    CVQListCtrlEx* m_setList = nullptr;
    CSubPageSetEdit* m_nameEdit = nullptr;
    CSubPageSetEdit* m_width = nullptr;
    CSubPageSetEdit* m_height = nullptr;
    CSubPageSetItemList* m_subPages = nullptr;
    CPopupPageListCtrl* m_available = nullptr;
    QLabel* m_message = nullptr;
    bool m_filling = false;
};

}  // namespace Ravlin5
