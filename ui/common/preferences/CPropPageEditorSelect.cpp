/*
 * Shows the image or sound editors in a table and lets the user add, edit and remove them, without
 * touching the store until ApplyValues. Two working copies, m_images and m_sounds, hold the whole
 * state, and m_current is a third copy of whichever kind is on show. The add, edit and remove
 * handlers change m_current alone; RefreshList then redraws the table and copies m_current back
 * into its working copy. A change to m_current that is not followed by RefreshList is therefore
 * lost at the next switch of kind and never reaches ApplyValues.
 */
#include "ui/common/preferences/CPropPageEditorSelect.h"

#include "ui/common/preferences/CEditorSelectionDlg.h"
#include "ui/common/preferences/CPreferences.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

CPropPageEditorSelect::CPropPageEditorSelect(const CPreferencesSheetServices& services, QWidget* parent)
    : CPreferencePage(services, kHelpId, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Editors"), this);
    auto* g = new QVBoxLayout(group);
    auto* top = new QHBoxLayout;
    m_kindList = new QComboBox(this);
    m_add = new QPushButton(this);
    m_add->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_add->setToolTip(QStringLiteral("Add"));
    m_add->setFlat(true);
    m_remove = new QPushButton(this);
    m_remove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    m_remove->setToolTip(QStringLiteral("Remove"));
    m_remove->setFlat(true);
    top->addWidget(m_kindList, 1);
    top->addWidget(m_add);
    top->addWidget(m_remove);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSortingEnabled(false);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Default")});
    m_list->header()->resizeSection(0, 100);
    m_list->header()->resizeSection(1, 245);
    m_list->header()->resizeSection(2, 52);
    m_list->header()->setSectionsClickable(false);
    g->addLayout(top);
    g->addWidget(m_list);
    layout->addWidget(group);
    m_reset = new QPushButton(QStringLiteral("&Reset"), this);
    layout->addWidget(m_reset, 0, Qt::AlignRight);

    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        ResetValues();
        SetModified();
    });
    // Filling the combo box in OnInitDialog also raises this signal, so it is ignored until
    // m_initialised is set. An index of -1 means that the box has no current entry.
    connect(m_kindList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_initialised && index >= 0) SelectKind(m_kindList->itemData(index).toInt());
    });
    // The copies are filled here and not on first display, because ApplyValues writes both lists
    // without testing m_initialised. A page that was never opened thus hands back the lists it
    // read.
    ResetValues();
}

void CPropPageEditorSelect::OnInitDialog()
{
    m_kindList->addItem(QStringLiteral("Image Editors"), CResourceEditor::kImageEditor);
    m_kindList->addItem(QStringLiteral("Sound Editors"), CResourceEditor::kSoundEditor);
    m_kindList->setCurrentIndex(0);
    m_initialised = true;
    RefreshList();
}

void CPropPageEditorSelect::ResetValues()
{
    m_images = m_preferences->GetImageEditors();
    m_sounds = m_preferences->GetSoundEditors();
    // m_kind is kept, so a reset while the sound editors are on show stays on them.
    m_current = WorkingCopy(m_kind);
    if (m_initialised) RefreshList();
}

std::int32_t CPropPageEditorSelect::RefreshList()
{
    m_list->clear();
    const QIcon icon = style()->standardIcon(m_kind == CResourceEditor::kSoundEditor ? QStyle::SP_MediaVolume
                                                                                       : QStyle::SP_FileIcon);
    for (const CResourceEditor& editor : m_current.Editors()) {
        // Rows appear in the collection's order, with entries of the other kind skipped.
        if (editor.m_type != m_kind) continue;
        auto* row = new QTreeWidgetItem(m_list, {QString::fromStdString(editor.m_name), QString::fromStdString(editor.GetKeyName()),
                                                 editor.m_default ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
        row->setIcon(0, icon);
        // The key is kept on the row so that Selected can find the definition again without
        // relying on the displayed text.
        row->setData(0, Qt::UserRole, QString::fromStdString(editor.GetKeyName()));
    }
    // Commits the edits: after a sound editor is added, for example, m_sounds takes m_current
    // here, and ApplyValues later stores m_sounds.
    WorkingCopy(m_kind) = m_current;
    return 0;
}

void CPropPageEditorSelect::SelectKind(std::int32_t kind)
{
    // Any value other than kSoundEditor falls back to the image editors. Both m_kind and m_current
    // must change before RefreshList runs, since it would otherwise write one kind's list into the
    // other kind's copy.
    m_kind = kind == CResourceEditor::kSoundEditor ? kind : CResourceEditor::kImageEditor;
    m_current = WorkingCopy(m_kind);
    RefreshList();
}

bool CPropPageEditorSelect::Selected(CResourceEditor* out) const
{
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    if (rows.isEmpty()) return false;
    return m_current.Lookup(rows.front()->data(0, Qt::UserRole).toString().toStdString(), out);
}

void CPropPageEditorSelect::OnAdd()
{
    CEditorSelectionDlg dialog(m_kind, m_current, m_services, this);
    if (dialog.DoModal() != QDialog::Accepted) return;
    const CResourceEditor editor = dialog.GetEditor();
    m_current.SetEditor(editor.GetKeyName(), editor);
    SetModified();
    RefreshList();
}

void CPropPageEditorSelect::OnEdit()
{
    CResourceEditor editor;
    // Default entries cannot be edited: double-clicking a row marked TRUE does nothing.
    if (!Selected(&editor) || editor.m_default) return;
    CEditorSelectionDlg dialog(m_kind, m_current, m_services, this);
    if (dialog.DoModalEdit(editor) != QDialog::Accepted) return;
    const CResourceEditor edited = dialog.GetEditor();
    m_current.SetEditor(edited.GetKeyName(), edited);
    SetModified();
    RefreshList();
}

void CPropPageEditorSelect::OnRemove()
{
    CResourceEditor editor;
    if (!Selected(&editor)) return;
    m_current.RemoveEditor(editor.GetKeyName());
    // Removing the default passes the mark to the first remaining editor of the same kind. With A
    // (default), B and C, removing A makes B the default; if A was alone, no default is left.
    if (editor.m_default) {
        for (CResourceEditor other : m_current.Editors())
            if (other.m_type == m_kind) {
                other.m_default = true;
                m_current.SetEditor(other.GetKeyName(), other);
                // SetEditor changes the collection being walked, so the loop must end here and not
                // step on.
                break;
            }
    }
    SetModified();
    RefreshList();
}

void CPropPageEditorSelect::ApplyValues()
{
    m_preferences->SetImageEditors(m_images);
    m_preferences->SetSoundEditors(m_sounds);
}
