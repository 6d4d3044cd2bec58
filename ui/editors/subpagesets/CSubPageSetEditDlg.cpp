/*
 * Runs a two-pane dialog in which clicks become calls on the set manager and the manager's
 * callbacks redraw the lists. A handler works out the set and row from the current selection,
 * turns off the flags it has used and then calls the manager; the On... callbacks later refill the
 * list concerned and set the flags again. m_flags holds what is allowed, and nothing shows on the
 * widgets until RefreshButtons copies it there. While m_filling is set, the selection handlers of
 * the set list and the sub-page list return at once, so a half-filled list is not acted on. The
 * manager has to exist before the edits, the available list and RefreshButtons can be used.
 */
#include "ui/editors/subpagesets/CSubPageSetEditDlg.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Variant.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/CStandardIcons.h"
#include "ui/common/controls/CPopupPageListCtrl.h"
#include "ui/common/dialogs/CVQListCtrlEx.h"
#include "ui/common/dialogs/names/NameField.h"
#include "ui/editors/subpagesets/CSubPageSetAddDlg.h"
#include "ui/editors/subpagesets/CSubPageSetEdit.h"
#include "ui/editors/subpagesets/CSubPageSetItemList.h"
#include "ui/editors/subpagesets/CSubPageSetMgr.h"
#include "model/core/CUserPrompt.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace Ravlin5 {

namespace {

// Gives 0 for an empty variant, for a string (even one holding digits) and for a value GetInteger
// cannot read, so a real 0 and a missing value look the same to callers.
std::int32_t Number(const VARIANT& v)
{
    std::int64_t n = 0;
    if (v.vt() == VT_BSTR || v.IsEmpty() || !v.GetInteger(n)) return 0;
    return static_cast<std::int32_t>(n);
}

}  // namespace

// The order matters: the manager comes first because the lists and edits are handed its raw
// pointer, and BuildLayout has to create those widgets before Setup and SetManager can be called
// on them.
CSubPageSetEditDlg::CSubPageSetEditDlg(CQ7DocManager* documents, CViewController* views, std::int32_t panelId,
                                       QWidget* parent)
    : QDialog(parent), m_documents(documents), m_views(views), m_panelId(panelId)
{
    setObjectName(QStringLiteral("SubPageSetEditDlg"));
    setWindowTitle(QStringLiteral("Edit Sub-Page Sets"));
    setModal(false);
    new CContextHelp(this, kHelpContext);
    m_flags.set(kFlagNew);
    m_manager = std::make_unique<CSubPageSetMgr>(this, documents, views, panelId);
    BuildLayout();
    m_available->SetManager(m_manager.get(), 1);
    m_nameEdit->Setup(this, m_manager.get(), kPropSubPageSetName, CSubPageSetEdit::kTextKind);
    m_width->Setup(this, m_manager.get(), kPropSubPageSetWidth, CSubPageSetEdit::kNumberKind);
    m_height->Setup(this, m_manager.get(), kPropSubPageSetHeight, CSubPageSetEdit::kNumberKind);
    m_subPages->SetDocManager(documents);

    m_available->InitColumns();
    m_available->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The available pages are loaded before the sets, because FillSetList selects the first set,
    // which hides that set's pages here and counts the remaining rows to decide on Add.
    FillAvailableList();
    m_subPages->InitColumn();
    FillSetList();
    RefreshButtons();
    // Wipes the placeholder text that BuildLayout gave the label.
    m_message->clear();
}

// The edits were given a raw pointer to the manager in the constructor, so they are suppressed
// before it is destroyed. The widgets themselves are children and go later, in the base class
// destructor.
CSubPageSetEditDlg::~CSubPageSetEditDlg()
{
    EndNameDialog();
    for (CSubPageSetEdit* edit : {m_nameEdit, m_width, m_height}) edit->SetSuppress(true);
    // The manager detaches from the view controller before the lists go.
    m_manager.reset();
}

// Creates the widgets and connects them, but fills nothing. The signals are already connected when
// the constructor fills the lists, which is why the fill methods use m_filling.
void CSubPageSetEditDlg::BuildLayout()
{
    auto* layout = new QHBoxLayout(this);
    auto* setsBox = new QGroupBox(QStringLiteral("Sub-Page Sets"), this);
    auto* setsLayout = new QVBoxLayout(setsBox);
    auto* setButtons = new QHBoxLayout;
    m_new = CStandardIcons::CommandButton("&New", "New", setsBox, QStyle::SP_FileDialogNewFolder);
    m_delete = CStandardIcons::CommandButton("De&lete", "Delete", setsBox, QStyle::SP_TrashIcon);
    m_undo = CStandardIcons::CommandButton("Undo", "Undo", setsBox, QStyle::SP_ArrowBack);
    m_redo = CStandardIcons::CommandButton("Redo", "Redo", setsBox, QStyle::SP_ArrowForward);
    for (QPushButton* b : {m_new, m_delete, m_undo, m_redo}) setButtons->addWidget(b);
    setsLayout->addLayout(setButtons);
    m_setList = new CVQListCtrlEx(setsBox);
    m_setList->setObjectName(QStringLiteral("SetList"));
    m_setList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_setList->SetColumns({QStringLiteral("Sub-Page Sets")});
    setsLayout->addWidget(m_setList, 1);
    layout->addWidget(setsBox, 1);

    auto* pagesBox = new QGroupBox(QStringLiteral("Sub-Pages"), this);
    auto* pagesLayout = new QGridLayout(pagesBox);
    auto* nameLabel = new QLabel(QStringLiteral("&Set Name:"), pagesBox);
    m_nameEdit = new CSubPageSetEdit(pagesBox);
    // With the buddy set, the label's mnemonic Alt+S moves the focus to the name edit.
    nameLabel->setBuddy(m_nameEdit);
    pagesLayout->addWidget(nameLabel, 0, 0);
    pagesLayout->addWidget(m_nameEdit, 0, 1, 1, 2);
    auto* sizeRow = new QHBoxLayout;
    m_width = new CSubPageSetEdit(pagesBox);
    m_width->setObjectName(QStringLiteral("SlotWidth"));
    m_height = new CSubPageSetEdit(pagesBox);
    m_height->setObjectName(QStringLiteral("SlotHeight"));
    sizeRow->addWidget(new QLabel(QStringLiteral("Width"), pagesBox));
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), pagesBox));
    sizeRow->addWidget(m_height);
    sizeRow->addWidget(new QLabel(QStringLiteral("Height"), pagesBox));
    pagesLayout->addWidget(new QLabel(QStringLiteral("Slot Size:"), pagesBox), 1, 0);
    pagesLayout->addLayout(sizeRow, 1, 1, 1, 2);
    m_subPages = new CSubPageSetItemList(pagesBox);
    pagesLayout->addWidget(m_subPages, 2, 0, 1, 1);
    auto* itemButtons = new QVBoxLayout;
    // The set's own pages are in column 0 and the available ones in column 2, so adding moves a
    // page to the left and removing moves it to the right.
    m_add = CStandardIcons::CommandButton("&Add", "Add", pagesBox, QStyle::SP_ArrowLeft);
    m_remove = CStandardIcons::CommandButton("&Remove", "Remove", pagesBox, QStyle::SP_ArrowRight);
    m_moveUp = CStandardIcons::CommandButton("Move &Up", "MoveUp", pagesBox, QStyle::SP_ArrowUp);
    m_moveDown = CStandardIcons::CommandButton("Move &Down", "MoveDown", pagesBox, QStyle::SP_ArrowDown);
    for (QPushButton* b : {m_add, m_remove, m_moveUp, m_moveDown}) itemButtons->addWidget(b);
    itemButtons->addStretch(1);
    pagesLayout->addLayout(itemButtons, 2, 1);
    m_available = new CPopupPageListCtrl(pagesBox);
    m_available->setObjectName(QStringLiteral("AvailableList"));
    pagesLayout->addWidget(m_available, 2, 2);
    m_message = new QLabel(QStringLiteral("Message Text goes here..."), pagesBox);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    pagesLayout->addWidget(m_message, 3, 0, 1, 2);
    m_close = CStandardIcons::CommandButton("Cl&ose", "Close", pagesBox);
    pagesLayout->addWidget(m_close, 3, 2, Qt::AlignRight);
    // Stretch 2 against 1 for the sets box gives this half about two thirds of the width.
    layout->addWidget(pagesBox, 2);

    connect(m_new, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnNew);
    connect(m_delete, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnDelete);
    connect(m_undo, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnUndo);
    connect(m_redo, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnRedo);
    connect(m_add, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnAdd);
    connect(m_remove, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnRemove);
    connect(m_moveUp, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnMoveUp);
    connect(m_moveDown, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnMoveDown);
    connect(m_close, &QPushButton::clicked, this, &CSubPageSetEditDlg::OnClose);
    connect(m_setList, &QTreeWidget::itemSelectionChanged, this, &CSubPageSetEditDlg::OnSetSelectionChanged);
    connect(m_available, &QTreeWidget::itemSelectionChanged, this, &CSubPageSetEditDlg::OnAvailableSelectionChanged);
    connect(m_subPages, &QTreeWidget::itemSelectionChanged, this, &CSubPageSetEditDlg::OnSubPageSelectionChanged);
    // A double click reaches OnAdd and OnRemove even when their buttons are disabled, since the
    // lists stay enabled. Those handlers therefore test their flags themselves.
    connect(m_available, &QTreeWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    connect(m_subPages, &QTreeWidget::itemDoubleClicked, this, [this] { OnRemove(); });
}

// Without a manager, as after the destructor's reset, the panel counts as unlocked.
bool CSubPageSetEditDlg::Locked() const { return m_manager != nullptr && m_manager->IsPanelLocked(); }

void CSubPageSetEditDlg::SetFlag(std::size_t index, bool on)
{
    // std::bitset::set throws for an index out of range, and this test keeps that from happening.
    // The button itself does not change until RefreshButtons runs.
    if (index < m_flags.size()) m_flags.set(index, on);
}

void CSubPageSetEditDlg::ShowErrorBox(const std::string& text)
{
    // Without a prompt the text appears in a message box that blocks until it is dismissed.
    if (m_prompt != nullptr) {
        m_prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
        return;
    }
    QMessageBox::critical(this, windowTitle(), NameField::ToQt(text));
}

// The text lasts only until the next RefreshButtons, which clears the label, so call this after
// any refresh and not before.
void CSubPageSetEditDlg::ShowMessage(const std::string& text) { m_message->setText(NameField::ToQt(text)); }

// The id is kept in the row's Qt::UserRole data. Set ids start at 1, so callers take 0 or less as
// no set.
std::int32_t CSubPageSetEditDlg::SelectedSet() const
{
    const int row = m_setList->GetFirstSelectedItem();
    const QTreeWidgetItem* item = row >= 0 ? m_setList->topLevelItem(row) : nullptr;
    return item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Row order need not follow the ids, because a renamed set is taken out and appended again, so the
// row has to be searched for.
int CSubPageSetEditDlg::RowOfSet(std::int32_t setId) const
{
    for (int row = 0; row < m_setList->topLevelItemCount(); ++row)
        if (m_setList->topLevelItem(row)->data(0, Qt::UserRole).toInt() == setId) return row;
    return -1;
}

// Undo and Redo are asked of the manager afresh on each call, so a value set for them elsewhere
// lasts only until here. The other flags are shown just as the handlers left them.
void CSubPageSetEditDlg::RefreshButtons()
{
    const bool locked = Locked();
    m_flags.set(kFlagUndo, !locked && m_manager->CanUndo());
    m_flags.set(kFlagRedo, !locked && m_manager->CanRedo());
    m_new->setEnabled(m_flags.test(kFlagNew));
    m_delete->setEnabled(m_flags.test(kFlagDelete));
    m_undo->setEnabled(m_flags.test(kFlagUndo));
    m_redo->setEnabled(m_flags.test(kFlagRedo));
    // The slot size is edited with the name.
    for (CSubPageSetEdit* edit : {m_nameEdit, m_width, m_height}) edit->setEnabled(m_flags.test(kFlagName));
    m_add->setEnabled(m_flags.test(kFlagAdd));
    m_remove->setEnabled(m_flags.test(kFlagRemove));
    m_moveUp->setEnabled(m_flags.test(kFlagMoveUp));
    m_moveDown->setEnabled(m_flags.test(kFlagMoveDown));
    // Any refresh also removes the last message, which ties a message to the state it was shown
    // in.
    m_message->clear();
}

void CSubPageSetEditDlg::FillAvailableList()
{
    // The rows are shown only after a Load that returned S_OK.
    if (m_available->Load() == S_OK) m_available->ShowAll(true, true);
}

void CSubPageSetEditDlg::FillSetList()
{
    // Keeps OnSetSelectionChanged from running while rows are cleared and added, when a row may
    // not have its id yet.
    m_filling = true;
    m_setList->clear();
    // The result is not tested: if loading stops half way, the sets read up to then are still
    // listed.
    m_manager->LoadSets();
    for (const auto& [id, record] : m_manager->Sets()) {
        const int row = m_setList->AppendRow({record.name});
        m_setList->topLevelItem(row)->setData(0, Qt::UserRole, id);
    }
    m_filling = false;
    if (m_setList->topLevelItemCount() > 0) {
        SetFlag(kFlagDelete, !Locked());
        QTreeWidgetItem* first = m_setList->topLevelItem(0);
        m_setList->setCurrentItem(first);
        first->setSelected(true);
        // Called directly because Qt sends no signal when the selection does not change. When it
        // does change, the set is simply shown twice with the same result.
        OnSetSelectionChanged();
    } else {
        SetFlag(kFlagAdd, false);
        ClearSetSelection(true);
    }
}

// Empties the right half. noRow tells a list without a selected row from a row whose id is not a
// set; only the first turns Add off. Just flags are changed here, so the caller has to run
// RefreshButtons afterwards.
void CSubPageSetEditDlg::ClearSetSelection(bool noRow)
{
    for (CSubPageSetEdit* edit : {m_nameEdit, m_width, m_height}) {
        edit->SetTextQuietly("");
        // Id 0 unties the edits from the set they showed before.
        edit->SetSetId(0);
    }
    SetFlag(kFlagName, false);
    SetFlag(kFlagDelete, false);
    if (noRow) SetFlag(kFlagAdd, false);
    m_subPages->clear();
    for (std::size_t f : {kFlagRemove, kFlagMoveUp, kFlagMoveDown}) SetFlag(f, false);
    // Brings back the pages that were hidden because the previous set contained them.
    m_available->ShowAll(true, true);
}

// Loads the right half for the selected set: name, slot size, then pages. The steps build on each
// other, so keep their order.
void CSubPageSetEditDlg::OnSetSelectionChanged()
{
    if (m_filling) return;
    const int row = m_setList->GetFirstSelectedItem();
    const std::int32_t setId = SelectedSet();
    if (row < 0 || setId <= 0) {
        ClearSetSelection(row < 0);
        RefreshButtons();
        return;
    }
    const bool locked = Locked();
    VARIANT name;
    m_manager->GetSetProperty(setId, kPropSubPageSetName, &name);
    m_nameEdit->SetTextQuietly(name.vt() == VT_BSTR ? name.bstrVal() : std::string());
    m_nameEdit->SetSetId(setId);
    SetFlag(kFlagName, !locked);
    // Verification may change the stored width and height, so it comes before ShowSize reads them.
    // It is skipped on a locked panel because it runs commands that modify the set.
    if (m_manager->NeedsVerification(setId) == S_OK && !locked) m_manager->VerifySlotSize(setId);
    ShowSize(setId, kPropSubPageSetWidth);
    ShowSize(setId, kPropSubPageSetHeight);
    // All pages are shown again first, as FillSubPageList only hides the ones in the new set. The
    // other way round, pages of this set would reappear as available.
    m_available->ShowAll(true, true);
    FillSubPageList(setId, 0);
    SetFlag(kFlagDelete, !locked);
    // Counted after FillSubPageList has hidden the set's pages, so Add stays off when no page is
    // left to add.
    SetFlag(kFlagAdd, !locked && m_available->topLevelItemCount() > 0);
    RefreshButtons();
}

// Rebuilds the set's page list and hides the same pages in the available list. selectPage names
// the page to select, and 0 means none in particular. The flags for Remove and the moves are set,
// but the caller has to refresh the buttons.
void CSubPageSetEditDlg::FillSubPageList(std::int32_t setId, std::int32_t selectPage)
{
    m_filling = true;
    m_subPages->clear();
    std::vector<std::int32_t> pages;
    m_manager->GetSetPages(setId, &pages);
    bool hidden = false;
    int chosen = -1;
    for (const std::int32_t page : pages) {
        // Only notes that something was hidden, so that the available list is refreshed once after
        // the loop and not for each page.
        if (m_available->SetShown(page, false) == S_OK) hidden = true;
        VARIANT name;
        // The document manager is asked for the name first. If it has no string to give, the set
        // manager's GetPageProperty is tried, which can open the page to read it.
        if (m_documents == nullptr ||
            m_documents->GetProperty(kPropPagePopupName, &name, m_panelId, page, 0, 0, -1, 0) != S_OK ||
            name.vt() != VT_BSTR)
            m_manager->GetPageProperty(page, kPropPagePopupName, &name);
        const int row = m_subPages->AddPage(name.vt() == VT_BSTR ? name.bstrVal() : std::string(), page);
        if (page == selectPage) chosen = row;
    }
    // Falls back to the row remembered by OnRemove. With three pages, removing row 1 leaves two
    // and selects row 1 again, the page that followed; removing row 2 fails the test 2 < 2 and
    // selects row 0.
    if (chosen < 0) {
        const int remembered = m_subPages->RememberedRow();
        chosen = remembered >= 0 && remembered < m_subPages->topLevelItemCount() ? remembered : 0;
    }
    if (hidden) m_available->Refresh(false);
    // Cleared before SelectRow so that the selection made there reaches OnSubPageSelectionChanged.
    m_filling = false;
    // An empty list has no row 0, and -1 makes SelectRow and FollowSubPageRow treat it as no
    // selection.
    if (m_subPages->topLevelItemCount() == 0) chosen = -1;
    m_subPages->SelectRow(chosen);
    // The remembered row serves one refill only; kept longer, it would steer the selection after
    // an unrelated change.
    m_subPages->RememberRow(-1);
    FollowSubPageRow(chosen);
}

// With three pages, row 0 allows Move Down but not Move Up, row 2 the reverse, and row 1 both. A
// single page can only be removed, and row -1 turns all three off.
void CSubPageSetEditDlg::FollowSubPageRow(int row)
{
    const bool locked = Locked();
    const int count = m_subPages->topLevelItemCount();
    const bool exists = row >= 0 && row < count;
    SetFlag(kFlagRemove, !locked && exists);
    SetFlag(kFlagMoveUp, !locked && exists && row > 0);
    SetFlag(kFlagMoveDown, !locked && exists && row < count - 1);
}

void CSubPageSetEditDlg::OnAvailableSelectionChanged()
{
    // Losing the selection leaves Add as it is; OnAdd itself returns when there is no page to
    // take.
    if (m_available->selectedItems().isEmpty()) return;
    SetFlag(kFlagAdd, !Locked() && SelectedSet() > 0);
    RefreshButtons();
}

void CSubPageSetEditDlg::OnSubPageSelectionChanged()
{
    // Rows come and go while the list is refilled, and flags computed from them would be wrong;
    // FillSubPageList sets them at its end.
    if (m_filling) return;
    SetFlag(kFlagAdd, !Locked() && m_available->topLevelItemCount() > 0 && SelectedSet() > 0);
    FollowSubPageRow(m_subPages->GetFirstSelectedItem());
    RefreshButtons();
}

// Brings up the set a callback is about, which need not be the selected one. m_filling is not set
// here, so the selection change loads that set into the right half. If the set is not listed the
// selection stays, and callers check SelectedSet again for that reason.
void CSubPageSetEditDlg::SelectSetRow(std::int32_t setId)
{
    if (SelectedSet() == setId) return;
    const int row = RowOfSet(setId);
    if (row < 0) return;
    m_setList->clearSelection();
    m_setList->setCurrentItem(m_setList->topLevelItem(row));
    m_setList->topLevelItem(row)->setSelected(true);
}

// ---- Commands ----

void CSubPageSetEditDlg::OnNew()
{
    // The pointer test keeps a second name dialog from opening even if the New flag has been set
    // meanwhile through SetFlag.
    if (!m_flags.test(kFlagNew) || m_nameDialog != nullptr) return;
    SetFlag(kFlagNew, false);
    RefreshButtons();
    // The name dialog is window-modal over the editor, on this thread.
    m_nameDialog = new CSubPageSetAddDlg(this);
    m_nameDialog->setWindowModality(Qt::WindowModal);
    // show() returns at once. The dialog ends later, through OnSetCreated or
    // OnNameDialogCancelled, and both of them turn New on again.
    m_nameDialog->show();
}

void CSubPageSetEditDlg::EndNameDialog()
{
    if (m_nameDialog == nullptr) return;
    CSubPageSetAddDlg* dialog = m_nameDialog;
    // Cleared before hide(), so a nested call during hiding finds no dialog and returns.
    m_nameDialog = nullptr;
    dialog->hide();
    // setResult only stores the value; reject() would also send the dialog's signals.
    dialog->setResult(QDialog::Rejected);
    // It may be inside its own OK handler now.
    dialog->deleteLater();
}

void CSubPageSetEditDlg::OnNameDialogCancelled()
{
    EndNameDialog();
    SetFlag(kFlagNew, true);
    RefreshButtons();
    raise();
    activateWindow();
}

void CSubPageSetEditDlg::OnDelete()
{
    if (!m_flags.test(kFlagDelete)) return;
    const std::int32_t setId = SelectedSet();
    // Turned off before the command, so that callbacks arriving while it runs can turn it on
    // again. Done afterwards, it would undo their work.
    SetFlag(kFlagDelete, false);
    RefreshButtons();
    if (setId > 0) m_manager->DeleteSet(setId);
}

void CSubPageSetEditDlg::OnUndo()
{
    if (!m_flags.test(kFlagUndo)) return;
    // Blocks a second Undo until the next RefreshButtons, which asks the manager again whether a
    // step is left.
    SetFlag(kFlagUndo, false);
    m_manager->Undo();
    RefreshButtons();
}

void CSubPageSetEditDlg::OnRedo()
{
    if (!m_flags.test(kFlagRedo)) return;
    SetFlag(kFlagRedo, false);
    m_manager->Redo();
    RefreshButtons();
}

void CSubPageSetEditDlg::OnAdd()
{
    // Without a selected set the user hears a beep, while a disabled Add is ignored silently.
    const std::int32_t setId = SelectedSet();
    if (setId <= 0) {
        QApplication::beep();
        return;
    }
    if (!m_flags.test(kFlagAdd)) return;
    const QList<QTreeWidgetItem*> selected = m_available->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_available->indexOfTopLevelItem(selected.front());
    const std::int32_t page = m_available->PageOf(row);
    if (page <= 0) return;
    // Taken while the page is still in the list, since the callback for the added page hides it.
    m_available->RememberSelection();
    SetFlag(kFlagAdd, false);
    RefreshButtons();
    // A set that already has pages keeps its slot size. The first page gives the set its size, so
    // a 320 x 240 page sends 320 and 240 along with the add.
    if (m_subPages->topLevelItemCount() > 0) {
        m_manager->AddSubPage(setId, page);
        return;
    }
    std::int32_t width = 0, height = 0;
    m_available->GetSize(row, &width, &height);
    m_manager->AddFirstSubPage(setId, page, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
}

void CSubPageSetEditDlg::OnRemove()
{
    const std::int32_t setId = SelectedSet();
    const int row = m_subPages->GetFirstSelectedItem();
    if (!m_flags.test(kFlagRemove) || setId <= 0 || row < 0) {
        QApplication::beep();
        return;
    }
    // FillSubPageList uses this row after the removal to keep the selection near the same place.
    m_subPages->RememberRow(row);
    for (std::size_t f : {kFlagRemove, kFlagMoveUp, kFlagMoveDown}) SetFlag(f, false);
    RefreshButtons();
    // Whether this is the last page is worked out from the list before the command runs; the
    // manager then sets the empty set's size to 0 x 0.
    m_manager->RemoveSubPage(setId, m_subPages->PageOf(row), m_subPages->topLevelItemCount() == 1);
}

void CSubPageSetEditDlg::OnMoveUp() { Move(true); }

void CSubPageSetEditDlg::OnMoveDown() { Move(false); }

void CSubPageSetEditDlg::Move(bool up)
{
    const std::int32_t setId = SelectedSet();
    const int row = m_subPages->GetFirstSelectedItem();
    if (!m_flags.test(up ? kFlagMoveUp : kFlagMoveDown) || setId <= 0 || row < 0) {
        QApplication::beep();
        return;
    }
    for (std::size_t f : {kFlagRemove, kFlagMoveUp, kFlagMoveDown}) SetFlag(f, false);
    RefreshButtons();
    // Read before the command, because its callback refills the list and the row may then hold
    // another page.
    const std::int32_t page = m_subPages->PageOf(row);
    // Only a swap of rows 0 and 1 changes the first page. For A, B, C, moving B up or A down both
    // give B, A, C, so the new first page is the one now on row 1. That row exists: Move Up needs
    // row > 0 and Move Down needs a row below.
    if ((up && row == 1) || (!up && row == 0)) {
        // The page of row 1 becomes the first: the set takes its size.
        VARIANT width, height;
        const std::int32_t first = m_subPages->PageOf(1);
        m_manager->GetPageProperty(first, kPropPageWidth, &width);
        m_manager->GetPageProperty(first, kPropPageHeight, &height);
        m_manager->MoveSubPageWithSize(setId, page, up, static_cast<std::int16_t>(Number(width)),
                                       static_cast<std::int16_t>(Number(height)));
    } else {
        m_manager->MoveSubPage(setId, page, up);
    }
    // Remove is turned on again here, whereas Move Up and Move Down depend on the row and come
    // back through FollowSubPageRow.
    SetFlag(kFlagRemove, !Locked());
    RefreshButtons();
}

void CSubPageSetEditDlg::OnClose()
{
    // Nothing in the dialog lifts this again, so after CloseRequested the owner is expected to
    // take the editor down.
    for (CSubPageSetEdit* edit : {m_nameEdit, m_width, m_height}) edit->SetSuppress(true);
    emit CloseRequested();
}

// QDialog calls this for Escape. The override does not hide the dialog, so Escape takes the same
// path as the Close button.
void CSubPageSetEditDlg::reject() { OnClose(); }

void CSubPageSetEditDlg::closeEvent(QCloseEvent* event)
{
    // The window stays open until the owner acts on CloseRequested.
    event->ignore();
    OnClose();
}

void CSubPageSetEditDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter in an edit box does not press a button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog's own handler would click the default button; accepting the event here keeps it
        // from being passed on.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- What the manager reports ----

void CSubPageSetEditDlg::OnUpdateSetList(std::int32_t idAndFlags)
{
    // The low 16 bits hold the set id, and the flags lie above them.
    const std::int32_t setId = idAndFlags & 0xFFFF;
    m_filling = true;
    // The old row goes in both cases, so a rename appends the set anew: renaming set 3 in 2, 3, 5
    // gives 2, 5, 3. takeTopLevelItem hands the item over to the caller, hence the delete.
    if (const int row = RowOfSet(setId); row >= 0) delete m_setList->takeTopLevelItem(row);
    m_filling = false;
    if ((idAndFlags & CSubPageSetMgr::kSetRemoved) != 0) {
        if (m_setList->topLevelItemCount() > 0) {
            m_setList->clearSelection();
            m_setList->setCurrentItem(m_setList->topLevelItem(0));
            m_setList->topLevelItem(0)->setSelected(true);
            OnSetSelectionChanged();
        } else {
            ClearSetSelection(true);
        }
    } else {
        VARIANT name;
        m_manager->GetSetProperty(setId, kPropSubPageSetName, &name);
        // Set again around the append, because the row has no id until setData.
        m_filling = true;
        const int row = m_setList->AppendRow({name.vt() == VT_BSTR ? name.bstrVal() : std::string()});
        m_setList->topLevelItem(row)->setData(0, Qt::UserRole, setId);
        m_filling = false;
        if ((idAndFlags & CSubPageSetMgr::kSetSelect) != 0) {
            m_setList->clearSelection();
            m_setList->setCurrentItem(m_setList->topLevelItem(row));
            m_setList->topLevelItem(row)->setSelected(true);
            OnSetSelectionChanged();
        }
    }
    RefreshButtons();
}

void CSubPageSetEditDlg::OnSetCreated(std::int32_t)
{
    // Does nothing when no name dialog is open, as when a set appears by another route. The new
    // row is not in the list yet; the manager calls OnUpdateSetList right after this.
    EndNameDialog();
    SetFlag(kFlagNew, true);
    SetFlag(kFlagDelete, !Locked());
    RefreshButtons();
}

// The row itself is taken out by the OnUpdateSetList call that follows.
void CSubPageSetEditDlg::OnSetDeleted(std::int32_t) { RefreshButtons(); }

void CSubPageSetEditDlg::OnSubPageAdded(std::int32_t pageAndSet)
{
    // Set id in the low 16 bits, page id above: 32964611 is page 503 in set 3.
    const std::int32_t setId = pageAndSet & 0xFFFF;
    SelectSetRow(setId);
    if (SelectedSet() != setId) return;
    FillSubPageList(setId, pageAndSet >> 16);
    SetFlag(kFlagAdd, !Locked() && m_available->topLevelItemCount() > 0);
    RefreshButtons();
}

void CSubPageSetEditDlg::OnSubPageRemoved(std::int32_t pageAndSet)
{
    const std::int32_t setId = pageAndSet & 0xFFFF;
    SelectSetRow(setId);
    if (SelectedSet() != setId) return;
    // The page must be shown again before the refill, which only hides pages still in the set.
    if (m_available->SetShown(pageAndSet >> 16, true) == S_OK) m_available->Refresh(false);
    FillSubPageList(setId, 0);
    SetFlag(kFlagAdd, !Locked() && m_available->topLevelItemCount() > 0);
    RefreshButtons();
}

void CSubPageSetEditDlg::OnSubPageMoved(std::int32_t, std::int32_t pageAndSet)
{
    const std::int32_t setId = pageAndSet & 0xFFFF;
    SelectSetRow(setId);
    if (SelectedSet() != setId) return;
    const std::int32_t page = pageAndSet >> 16;
    // Passing the page keeps the selection on it at its new row, so the user can press the same
    // move button repeatedly.
    FillSubPageList(setId, page);
    FollowSubPageRow(m_subPages->RowOfPage(page));
    RefreshButtons();
}

// Any property other than the width goes to the height edit. A value that cannot be read is shown
// as 0.
void CSubPageSetEditDlg::ShowSize(std::int32_t setId, std::int32_t propertyId)
{
    CSubPageSetEdit* edit = propertyId == kPropSubPageSetWidth ? m_width : m_height;
    VARIANT value;
    m_manager->GetSetProperty(setId, propertyId, &value);
    edit->SetTextQuietly(std::to_string(Number(value)));
    edit->SetSetId(setId);
}

void CSubPageSetEditDlg::OnSetSizeChanged(std::int32_t setId, std::int32_t propertyId)
{
    // The size of another set is not on screen and is read afresh once that set is selected.
    if (setId != SelectedSet()) return;
    ShowSize(setId, propertyId);
}

void CSubPageSetEditDlg::OnPropertyChangeFailed(HRESULT result, std::int32_t propertyId)
{
    // RefreshButtons is not called in this method, as it would clear this message.
    ShowMessage(GetErrorMessageText(result));
    if (propertyId == kPropSubPageSetWidth || propertyId == kPropSubPageSetHeight) {
        // The id comes from the name edit and not from the list, so the value restored belongs to
        // the set the edits were last tied to.
        ShowSize(m_nameEdit->SetId(), propertyId);
        return;
    }
    if (propertyId != kPropSubPageSetName) return;
    VARIANT name;
    m_manager->GetSetProperty(m_nameEdit->SetId(), kPropSubPageSetName, &name);
    m_nameEdit->SetTextQuietly(name.vt() == VT_BSTR ? name.bstrVal() : std::string());
}

}  // namespace Ravlin5
