/*
 * Runs the modeless editor for drop-target groups: a list of groups, and three lists that are
 * refilled for the selected one. Commands go to the manager, and the lists change when its reports
 * come back, not in the click handlers. The manager also keeps the enable flags; handlers set them
 * and RefreshButtons copies them to the push buttons. A change of group passes through
 * SelectGroup, while m_filling makes the selection handlers ignore list changes made by code.
 */
#include "ui/editors/dropgroups/CDropGroupsDlg.h"

#include "ui/common/CContextHelp.h"
#include "ui/common/CStandardIcons.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/dialogs/CVQListCtrl.h"
#include "ui/common/dialogs/names/NameField.h"
#include "ui/editors/dropgroups/CDropGroupAddDlg.h"
#include "ui/editors/dropgroups/CDropGroupsMgr.h"
#include "ui/editors/dropgroups/CDropTargetListCtrl.h"
#include "model/core/PropertyIds.h"
#include "platform/Variant.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace Ravlin5 {

namespace {

using Flag = CDropGroupsMgr::Flag;

}  // namespace

// The order matters: the manager must exist before the lists are bound to it, BuildLayout must
// have created the lists before Initialise, and FillGroupList comes last because it fills all
// three lists even when there is no group.
CDropGroupsDlg::CDropGroupsDlg(CQ7DocManager* documents, CViewController* views, std::int32_t panelId,
                               QWidget* parent, CPreferences* preferences)
    : QDialog(parent), m_documents(documents), m_views(views), m_preferences(preferences), m_panelId(panelId)
{
    setObjectName(QStringLiteral("DropGroupsDlg"));
    setWindowTitle(QStringLiteral("Drop-Target Groups"));
    setModal(false);
    new CContextHelp(this, kHelpContext);
    m_manager = std::make_unique<CDropGroupsMgr>(this, documents, views, panelId);
    BuildLayout();
    // One stored option serves both the member list and the available list. Without preferences
    // both schemes start at 0.
    const int memberScheme = m_preferences != nullptr ? m_preferences->GetDialogOption(kMemberSchemeOption) : 0;
    const int draggableScheme = m_preferences != nullptr ? m_preferences->GetDialogOption(kDraggableSchemeOption) : 0;
    m_members->Initialise(m_manager.get(), CDropGroupsMgr::kMembers, memberScheme);
    m_available->Initialise(m_manager.get(), CDropGroupsMgr::kAvailable, memberScheme);
    m_draggable->Initialise(m_manager.get(), CDropGroupsMgr::kDraggable, draggableScheme);
    FillGroupList();
    // SelectGroup does not touch the New flag, so it gets its first value here.
    m_manager->SetEnabled(Flag::kFlagNew, !Locked());
    RefreshButtons();
}

CDropGroupsDlg::~CDropGroupsDlg()
{
    // The name dialog goes first, because its handlers reach the manager through this editor.
    EndNameDialog();
    m_manager.reset();
}

void CDropGroupsDlg::BuildLayout()
{
    auto* layout = new QGridLayout(this);
    auto* groupsBox = new QGroupBox(QStringLiteral("Drop Target Groups"), this);
    auto* groupsLayout = new QVBoxLayout(groupsBox);
    m_groups = new CVQListCtrl(groupsBox);
    m_groups->setObjectName(QStringLiteral("GroupList"));
    m_groups->setRootIsDecorated(false);
    m_groups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_groups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groups->setHeaderLabels({QStringLiteral("Drop-Target Groups")});
    m_groups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    groupsLayout->addWidget(m_groups, 1);
    auto* groupButtons = new QHBoxLayout;
    m_new = CStandardIcons::CommandButton("&New Group", "NewGroup", groupsBox, QStyle::SP_FileDialogNewFolder);
    m_delete = CStandardIcons::CommandButton("&Delete Group", "DeleteGroup", groupsBox, QStyle::SP_TrashIcon);
    m_rename = CStandardIcons::CommandButton("Rename &Group", "RenameGroup", groupsBox, QStyle::SP_FileDialogDetailedView);
    for (QPushButton* b : {m_new, m_delete, m_rename}) groupButtons->addWidget(b);
    groupsLayout->addLayout(groupButtons);
    layout->addWidget(groupsBox, 0, 0);

    auto* membersBox = new QGroupBox(QStringLiteral("Member Buttons"), this);
    auto* membersLayout = new QVBoxLayout(membersBox);
    m_members = new CDropTargetListCtrl(membersBox);
    m_members->setObjectName(QStringLiteral("MemberList"));
    membersLayout->addWidget(m_members);
    layout->addWidget(membersBox, 0, 1);

    auto* middle = new QHBoxLayout;
    m_add = CStandardIcons::CommandButton("&Add to Group", "AddToGroup", this, QStyle::SP_ArrowUp);
    m_remove = CStandardIcons::CommandButton("Remo&ve from Group", "RemoveFromGroup", this, QStyle::SP_ArrowDown);
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    layout->addLayout(middle, 1, 1);

    auto* availableBox = new QGroupBox(QStringLiteral("Available Drop-Target Buttons"), this);
    auto* availableLayout = new QVBoxLayout(availableBox);
    m_available = new CDropTargetListCtrl(availableBox);
    m_available->setObjectName(QStringLiteral("AvailableList"));
    availableLayout->addWidget(m_available);
    layout->addWidget(availableBox, 2, 1);

    auto* draggableBox = new QGroupBox(QStringLiteral("Associated Draggable Buttons"), this);
    auto* draggableLayout = new QVBoxLayout(draggableBox);
    m_draggable = new CDropTargetListCtrl(draggableBox);
    m_draggable->setObjectName(QStringLiteral("DraggableList"));
    // This list is for information only: no row can be selected, and no command reads from it.
    m_draggable->setSelectionMode(QAbstractItemView::NoSelection);
    draggableLayout->addWidget(m_draggable);
    // Spans two rows of the left column, beside the Add and Remove buttons and the available list.
    layout->addWidget(draggableBox, 1, 0, 2, 1);

    auto* bottom = new QHBoxLayout;
    m_undo = CStandardIcons::CommandButton("&Undo", "Undo", this, QStyle::SP_ArrowBack);
    m_redo = CStandardIcons::CommandButton("&Redo", "Redo", this, QStyle::SP_ArrowForward);
    m_close = CStandardIcons::CommandButton("Cl&ose", "Close", this);
    bottom->addWidget(m_undo);
    bottom->addWidget(m_redo);
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    layout->addLayout(bottom, 3, 0, 1, 2);

    connect(m_new, &QPushButton::clicked, this, &CDropGroupsDlg::OnNewGroup);
    connect(m_delete, &QPushButton::clicked, this, &CDropGroupsDlg::OnDeleteGroup);
    connect(m_rename, &QPushButton::clicked, this, &CDropGroupsDlg::OnRenameGroup);
    connect(m_add, &QPushButton::clicked, this, &CDropGroupsDlg::OnAddToGroup);
    connect(m_remove, &QPushButton::clicked, this, &CDropGroupsDlg::OnRemoveFromGroup);
    connect(m_undo, &QPushButton::clicked, this, &CDropGroupsDlg::OnUndo);
    connect(m_redo, &QPushButton::clicked, this, &CDropGroupsDlg::OnRedo);
    connect(m_close, &QPushButton::clicked, this, &CDropGroupsDlg::OnClose);
    connect(m_groups, &QTreeWidget::itemSelectionChanged, this, &CDropGroupsDlg::OnGroupSelectionChanged);
    // Ignored while code refills the lists, when rows may be half built; SelectGroup sets the Add
    // and Remove flags itself after its fill.
    connect(m_available, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_filling) return;
        m_manager->SetEnabled(Flag::kFlagAdd, !Locked() && m_available->SelectedRow() >= 0);
        RefreshButtons();
    });
    connect(m_members, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_filling) return;
        m_manager->SetEnabled(Flag::kFlagRemove, !Locked() && m_members->SelectedRow() >= 0);
        RefreshButtons();
    });
}

// Asked again at each use, so a change of the panel's lock is picked up at the next refresh.
// Without a manager the panel counts as unlocked.
bool CDropGroupsDlg::Locked() const { return m_manager != nullptr && m_manager->IsPanelLocked(); }

// Group ids are kept in the UserRole data of column 0, so a row is found whatever its name or
// position. Gives -1 when the group is not listed.
int CDropGroupsDlg::RowOfGroup(std::int32_t groupId) const
{
    for (int row = 0; row < m_groups->topLevelItemCount(); ++row)
        if (m_groups->topLevelItem(row)->data(0, Qt::UserRole).toInt() == groupId) return row;
    return -1;
}

// Only Undo and Redo are worked out anew here; the other five flags are shown as they were last
// set. A handler that changes a flag must therefore call this afterwards, or the button keeps its
// old state.
void CDropGroupsDlg::RefreshButtons()
{
    const bool locked = Locked();
    m_manager->SetEnabled(Flag::kFlagUndo, !locked && m_manager->CanUndo());
    m_manager->SetEnabled(Flag::kFlagRedo, !locked && m_manager->CanRedo());
    const std::pair<QPushButton*, Flag> buttons[] = {
        {m_new, Flag::kFlagNew},       {m_delete, Flag::kFlagDelete}, {m_rename, Flag::kFlagRename},
        {m_add, Flag::kFlagAdd},       {m_remove, Flag::kFlagRemove}, {m_undo, Flag::kFlagUndo},
        {m_redo, Flag::kFlagRedo},
    };
    for (const auto& [button, flag] : buttons) button->setEnabled(m_manager->IsEnabled(flag));
}

void CDropGroupsDlg::FillGroupList()
{
    // Clearing the list may drop the selection, and the handler would then make group 0 current in
    // the middle of the refill.
    m_filling = true;
    m_groups->clear();
    for (const auto& [id, name] : m_manager->LoadGroups()) {
        auto* row = new QTreeWidgetItem(QStringList{NameField::ToQt(name)});
        row->setData(0, Qt::UserRole, id);
        m_groups->addTopLevelItem(row);
    }
    m_filling = false;
    if (m_groups->topLevelItemCount() > 0) {
        m_manager->SetEnabled(Flag::kFlagRename, !Locked());
        m_manager->SetEnabled(Flag::kFlagDelete, !Locked());
        // The first group becomes the current one, whatever was current before. A caller that
        // wants another group must select it afterwards, as OnGroupRenamed does.
        SelectGroupRow(0);
    } else {
        // Id 0 stands for no group and switches off Rename, Delete, Add and Remove.
        SelectGroup(0);
    }
}

void CDropGroupsDlg::SelectGroupRow(int row)
{
    // One fill of the lists for the new selection, not one per signal.
    m_filling = true;
    m_groups->clearSelection();
    QTreeWidgetItem* item = m_groups->topLevelItem(row);
    if (item != nullptr) {
        m_groups->setCurrentItem(item);
        item->setSelected(true);
        m_groups->scrollToItem(item);
    }
    m_filling = false;
    // Called directly, since the signals above were ignored. If the row does not exist, nothing is
    // selected and the handler falls back to group 0.
    OnGroupSelectionChanged();
}

void CDropGroupsDlg::OnGroupSelectionChanged()
{
    if (m_filling) return;
    const QList<QTreeWidgetItem*> selected = m_groups->selectedItems();
    SelectGroup(selected.isEmpty() ? 0 : selected.front()->data(0, Qt::UserRole).toInt());
}

// The manager's current group is set here and nowhere else in this class, which keeps the
// selection, the list contents and the command flags in step.
void CDropGroupsDlg::SelectGroup(std::int32_t groupId)
{
    m_manager->SetCurrentGroup(groupId);
    m_filling = true;
    m_available->Fill(groupId);
    m_members->Fill(groupId);
    m_draggable->Fill(groupId);
    m_filling = false;
    const bool locked = Locked();
    if (groupId <= 0) {
        for (Flag f : {Flag::kFlagRename, Flag::kFlagDelete, Flag::kFlagAdd, Flag::kFlagRemove})
            m_manager->SetEnabled(f, false);
    } else {
        // Only one list gets a starting row. With 3 available buttons and 2 members, the first
        // available one is selected, ready for Add; with 0 available and 2 members, the first
        // member is selected, ready for Remove.
        if (m_available->topLevelItemCount() > 0) m_available->SelectRow(0);
        else if (m_members->topLevelItemCount() > 0) m_members->SelectRow(0);
        m_manager->SetEnabled(Flag::kFlagRename, !locked);
        m_manager->SetEnabled(Flag::kFlagDelete, !locked);
        // Set outright as well, because the selection handlers run only when a selection really
        // changes.
        m_manager->SetEnabled(Flag::kFlagAdd, !locked && m_available->SelectedRow() >= 0);
        m_manager->SetEnabled(Flag::kFlagRemove, !locked && m_members->SelectedRow() >= 0);
    }
    RefreshButtons();
}

// ---- Commands ----

void CDropGroupsDlg::StartNameDialog(bool rename)
{
    if (m_nameDialog != nullptr) return;
    // Window-modal over the editor, on this thread.
    m_nameDialog = new CDropGroupAddDlg(this, rename);
    m_nameDialog->setWindowModality(Qt::WindowModal);
    // show() returns at once, so the outcome arrives later through OnGroupCreated, OnGroupRenamed
    // or OnNameDialogCancelled, each of which calls EndNameDialog.
    m_nameDialog->show();
}

void CDropGroupsDlg::EndNameDialog()
{
    if (m_nameDialog == nullptr) return;
    CDropGroupAddDlg* dialog = m_nameDialog;
    // Cleared before hide(), so a nested call finds no dialog and returns, and OnRenameFailed no
    // longer writes to it.
    m_nameDialog = nullptr;
    dialog->hide();
    // Only stores the result; done() or reject() would also emit the dialog's finishing signals.
    dialog->setResult(QDialog::Rejected);
    // It may be inside its own OK handler now.
    dialog->deleteLater();
}

void CDropGroupsDlg::OnNewGroup()
{
    if (!m_manager->IsEnabled(Flag::kFlagNew) || m_nameDialog != nullptr) return;
    // New and Rename share the one name dialog, so both are off while it is open. OnGroupCreated
    // or the cancel brings New back; Rename returns with the cancel or when SelectGroup next gets
    // a real group.
    m_manager->SetEnabled(Flag::kFlagNew, false);
    m_manager->SetEnabled(Flag::kFlagRename, false);
    RefreshButtons();
    StartNameDialog(false);
}

void CDropGroupsDlg::OnRenameGroup()
{
    // A current group is required, because the dialog starts from its name and the rename request
    // carries no group id.
    if (!m_manager->IsEnabled(Flag::kFlagRename) || m_nameDialog != nullptr || m_manager->CurrentGroup() < 1) return;
    m_manager->SetEnabled(Flag::kFlagRename, false);
    m_manager->SetEnabled(Flag::kFlagNew, false);
    RefreshButtons();
    StartNameDialog(true);
}

void CDropGroupsDlg::OnDeleteGroup()
{
    if (!m_manager->IsEnabled(Flag::kFlagDelete)) return;
    // Switched off first, so that a second click cannot ask for the same deletion again. The flag
    // returns when SelectGroup gets another group.
    m_manager->SetEnabled(Flag::kFlagDelete, false);
    RefreshButtons();
    const QList<QTreeWidgetItem*> selected = m_groups->selectedItems();
    const std::int32_t groupId = selected.isEmpty() ? 0 : selected.front()->data(0, Qt::UserRole).toInt();
    if (groupId > 0) m_manager->DeleteGroup(groupId);
}

void CDropGroupsDlg::OnAddToGroup()
{
    // Tested before the flag: with no group, SelectGroup has already switched Add off, and the
    // flag test would return without the beep.
    if (m_manager->CurrentGroup() < 1) {
        QApplication::beep();
        return;
    }
    if (!m_manager->IsEnabled(Flag::kFlagAdd)) return;
    m_manager->SetEnabled(Flag::kFlagAdd, false);
    RefreshButtons();
    const CDropTargetEntry* entry = m_available->EntryOf(m_available->SelectedRow());
    if (entry == nullptr) return;
    const CDropTargetEntry copy = *entry;  // the list is filled anew by the hint
    m_manager->AddTarget(copy);
    RefreshButtons();
}

void CDropGroupsDlg::OnRemoveFromGroup()
{
    if (m_manager->CurrentGroup() < 1) {
        QApplication::beep();
        return;
    }
    if (!m_manager->IsEnabled(Flag::kFlagRemove)) return;
    m_manager->SetEnabled(Flag::kFlagRemove, false);
    RefreshButtons();
    const CDropTargetEntry* entry = m_members->EntryOf(m_members->SelectedRow());
    if (entry == nullptr) return;
    // Copied as in OnAddToGroup, because ShowMember fills the member list again and the entry
    // belongs to it.
    const CDropTargetEntry copy = *entry;
    m_manager->RemoveTarget(copy);
    RefreshButtons();
}

void CDropGroupsDlg::OnUndo()
{
    if (!m_manager->IsEnabled(Flag::kFlagUndo)) return;
    m_manager->SetEnabled(Flag::kFlagUndo, false);
    m_manager->Undo();
    // Asks the manager again what can be undone or redone, so the flag cleared above comes back if
    // more steps remain.
    RefreshButtons();
}

void CDropGroupsDlg::OnRedo()
{
    if (!m_manager->IsEnabled(Flag::kFlagRedo)) return;
    m_manager->SetEnabled(Flag::kFlagRedo, false);
    m_manager->Redo();
    RefreshButtons();
}

void CDropGroupsDlg::SaveSchemes()
{
    if (m_preferences == nullptr) return;
    // Stored as yes or no: scheme 1 gives true, any other scheme false. The available list's own
    // scheme is not saved; the next editor gives it the member list's.
    m_preferences->SetDialogOption(kMemberSchemeOption, m_members->GetScheme() == 1);
    m_preferences->SetDialogOption(kDraggableSchemeOption, m_draggable->GetScheme() == 1);
}

// The Close button, reject() and closeEvent all end here, so the schemes are saved on each of
// these ways out. The dialog does not hide itself; it only emits CloseRequested.
void CDropGroupsDlg::OnClose()
{
    SaveSchemes();
    emit CloseRequested();
}

// QDialog's own reject(), which Escape calls, would hide the dialog without saving the schemes or
// emitting CloseRequested.
void CDropGroupsDlg::reject() { OnClose(); }

void CDropGroupsDlg::closeEvent(QCloseEvent* event)
{
    // An accepted close event would let Qt hide the window on its own.
    event->ignore();
    OnClose();
}

void CDropGroupsDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter is swallowed, since QDialog would otherwise click its default button, and a stray key
    // press could start a command.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- What the manager and the name dialog report ----

void CDropGroupsDlg::OnUpdateGroupList(std::int32_t idAndFlags)
{
    // The low 16 bits hold the group id, for example 0x10005 gives group 5. The flag tests below
    // use the whole value.
    const std::int32_t groupId = idAndFlags & 0xFFFF;
    m_filling = true;
    // A listed group's row is taken out in every case, so an update replaces the row instead of
    // adding a second one. The taken item belongs to the caller and must be deleted.
    if (const int row = RowOfGroup(groupId); row >= 0) delete m_groups->takeTopLevelItem(row);
    m_filling = false;
    // The selection change caused by the removal was ignored above, so the next current group is
    // chosen here.
    if ((idAndFlags & CDropGroupsMgr::kGroupRemoved) != 0) {
        if (m_groups->topLevelItemCount() == 0) {
            SelectGroup(0);
        } else {
            SelectGroupRow(0);
        }
    } else {
        auto* row = new QTreeWidgetItem(QStringList{NameField::ToQt(m_manager->GroupName(groupId))});
        row->setData(0, Qt::UserRole, groupId);
        m_filling = true;
        m_groups->addTopLevelItem(row);
        m_filling = false;
        if ((idAndFlags & CDropGroupsMgr::kGroupSelect) != 0) SelectGroupRow(m_groups->indexOfTopLevelItem(row));
    }
    RefreshButtons();
}

void CDropGroupsDlg::OnGroupCreated(std::int32_t)
{
    // Only closes the dialog and frees New; the row for the group is added by OnUpdateGroupList.
    EndNameDialog();
    m_manager->SetEnabled(Flag::kFlagNew, !Locked());
    RefreshButtons();
}

void CDropGroupsDlg::OnGroupRenamed(std::int32_t groupId)
{
    EndNameDialog();
    m_manager->SetEnabled(Flag::kFlagNew, !Locked());
    // Read before FillGroupList, which makes the first group current. With groups 3, 7 and 9 and 7
    // current, the fill selects 3, and the saved id then leads back to 7.
    const std::int32_t current = m_manager->CurrentGroup();
    FillGroupList();
    const int row = RowOfGroup(current > 0 ? current : groupId);
    if (row >= 0) {
        // m_filling is off here, so these calls reach OnGroupSelectionChanged, which makes the
        // group current and fills the lists for it.
        m_groups->clearSelection();
        m_groups->setCurrentItem(m_groups->topLevelItem(row));
        m_groups->topLevelItem(row)->setSelected(true);
    }
    RefreshButtons();
}

void CDropGroupsDlg::OnGroupDeleted(std::int32_t) { RefreshButtons(); }

void CDropGroupsDlg::ShowMember(CDropTargetListCtrl* list, std::int32_t groupId, std::int32_t pageId,
                                std::int32_t buttonId)
{
    // For the current group the lists are filled directly, because selecting its row again would
    // emit no signal. For another listed group, selecting its row fills them through SelectGroup.
    if (groupId == m_manager->CurrentGroup()) {
        m_filling = true;
        m_available->Fill(groupId);
        m_members->Fill(groupId);
        m_draggable->Fill(groupId);
        m_filling = false;
    } else if (const int row = RowOfGroup(groupId); row >= 0) {
        m_groups->clearSelection();
        m_groups->setCurrentItem(m_groups->topLevelItem(row));
        m_groups->topLevelItem(row)->setSelected(true);
    }
    // Looked up only after the fill, which may have moved the button to another row. Selecting the
    // row also enables the opposite command: after an add, the new member is ready for Remove.
    const int row = list->RowOf(pageId, buttonId);
    if (row >= 0) {
        list->setFocus();
        list->SelectRow(row);
    }
    RefreshButtons();
}

void CDropGroupsDlg::OnMemberAdded(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId)
{
    ShowMember(m_members, groupId, pageId, buttonId);
}

void CDropGroupsDlg::OnMemberRemoved(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId)
{
    ShowMember(m_available, groupId, pageId, buttonId);
}

void CDropGroupsDlg::OnRenameRequested(const std::string& name)
{
    // Nothing in the list changes here; OnGroupRenamed or OnRenameFailed brings the outcome.
    m_manager->RenameGroup(kPropDropGroupName, VARIANT::Bstr(name));
}

void CDropGroupsDlg::OnRenameFailed(HRESULT result, std::int32_t)
{
    // The dialog stays open with the error text, so that the name can be corrected and sent again.
    if (m_nameDialog != nullptr) m_nameDialog->SetMessage(GetErrorMessageText(result));
}

void CDropGroupsDlg::OnNameDialogCancelled()
{
    EndNameDialog();
    // Gives back what OnNewGroup or OnRenameGroup switched off; Rename only if there is a group to
    // rename.
    m_manager->SetEnabled(Flag::kFlagNew, !Locked());
    if (m_manager->CurrentGroup() > 0) m_manager->SetEnabled(Flag::kFlagRename, !Locked());
    RefreshButtons();
    raise();
    activateWindow();
}

}  // namespace Ravlin5
