// "Drop-Target Groups": the modeless editor of one panel's drop-target
// groups. The groups (New, Delete, Rename), the members of the selected
// group (Remove), the drop-target buttons still available (Add) and the
// draggable buttons that name the group. Every change is a command of the
// manager; the lists change only when its hint comes back.
#pragma once

#include "platform/ResultCodes.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class CPreferences;
class CQ7DocManager;
class CViewController;
class QPushButton;

namespace Ravlin5 {

class CDropGroupAddDlg;
class CDropGroupsMgr;
class CDropTargetListCtrl;
class CVQListCtrl;

class CDropGroupsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t kHelpContext = 166;

    // The list-colour switches 2 (members and available buttons) and 3
    // (draggable buttons) of the preferences give the lists' colour schemes;
    // closing the editor stores the schemes back there.
    static constexpr std::int32_t kMemberSchemeOption = 2;
    static constexpr std::int32_t kDraggableSchemeOption = 3;

    CDropGroupsDlg(CQ7DocManager* documents, CViewController* views, std::int32_t panelId, QWidget* parent = nullptr,
                   CPreferences* preferences = nullptr);
    ~CDropGroupsDlg() override;

    std::int32_t PanelId() const { return m_panelId; }
    CDropGroupsMgr* Manager() const { return m_manager.get(); }
    CDropGroupAddDlg* NameDialog() const { return m_nameDialog; }

    // What the manager and the name dialog report.
    void OnUpdateGroupList(std::int32_t idAndFlags);
    void OnGroupCreated(std::int32_t groupId);
    void OnGroupRenamed(std::int32_t groupId);
    void OnGroupDeleted(std::int32_t groupId);
    void OnMemberAdded(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId);
    void OnMemberRemoved(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId);
    void OnRenameRequested(const std::string& name);
    void OnRenameFailed(HRESULT result, std::int32_t propertyId);
    void OnNameDialogCancelled();

    void RefreshButtons();

signals:
    // The owner closes and deletes the editor.
    void CloseRequested();

public slots:
    void OnNewGroup();
    void OnDeleteGroup();
    void OnRenameGroup();
    void OnAddToGroup();
    void OnRemoveFromGroup();
    void OnUndo();
    void OnRedo();
    void OnClose();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();
    void FillGroupList();
    void SelectGroup(std::int32_t groupId);
    void SelectGroupRow(int row);
    void OnGroupSelectionChanged();
    void StartNameDialog(bool rename);
    void EndNameDialog();
    void ShowMember(CDropTargetListCtrl* list, std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId);
    int RowOfGroup(std::int32_t groupId) const;
    bool Locked() const;
    void SaveSchemes();

    CQ7DocManager* m_documents;
    CViewController* m_views;
    CPreferences* m_preferences;
    std::int32_t m_panelId;
    std::unique_ptr<CDropGroupsMgr> m_manager;
    CDropGroupAddDlg* m_nameDialog = nullptr;

    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_redo = nullptr;
    QPushButton* m_close = nullptr;
    CVQListCtrl* m_groups = nullptr;
    CDropTargetListCtrl* m_members = nullptr;
    CDropTargetListCtrl* m_available = nullptr;
    CDropTargetListCtrl* m_draggable = nullptr;
    bool m_filling = false;
};

}  // namespace Ravlin5
