/*
 * Edits a gradient's colours as rows of a grid and hands them back as texts. The caller sets the
 * opacity flag first, then adds the colours, runs the dialog and reads the result. While the
 * dialog is open the rows hold the working colours; m_colors is filled in accept, so GetColorCount
 * is 0 until then. Selection changes and the button handlers meet in UpdateButtons, which derives
 * Delete and the Move buttons from the current row, while Add depends on the row count and is set
 * separately.
 */
#include "ui/properties/states/CGradientColorsDialog.h"

#include "model/core/CUserPrompt.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/states/EntriesDialogParts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using EntriesDialogParts::MakeButton;
using EntriesDialogParts::Numbered;

CGradientColorsListCtrl::CGradientColorsListCtrl(CGradientColorsDialog& dialog)
    : CPropertyListCtrl(&dialog), m_dialog(dialog)
{
    EntriesDialogParts::SetGridColours(*this);
}

void CGradientColorsListCtrl::OnSelectionChanged(CPropertyItemBase* item, bool selected)
{
    CPropertyListCtrl::OnSelectionChanged(item, selected);
    m_dialog.UpdateButtons();
}

CGradientColorsDialog::CGradientColorsDialog(std::int32_t panelId, QWidget* parent) : QDialog(parent), m_panelId(panelId)
{
    setWindowTitle(QStringLiteral("Fill Colors"));
    setObjectName(QStringLiteral("GradientColorsDialog"));
    m_list = new CGradientColorsListCtrl(*this);
    m_list->Create(CPropertyListCtrl::kRememberSplitter | CPropertyListCtrl::kSelectionWithoutFocus | WS_VISIBLE,
                   QRect(0, 0, 320, 200), this, 1698);
    m_add = MakeButton(this, "&Add", 1695, true);
    m_delete = MakeButton(this, "&Delete", 1696, false);
    m_moveUp = MakeButton(this, "Move &Up", 1697, false);
    m_moveDown = MakeButton(this, "Move Do&wn", 1699, false);
    auto* ok = MakeButton(this, "OK", 1, true);
    ok->setDefault(true);
    auto* cancel = MakeButton(this, "Cancel", 2, true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok, cancel, m_add, m_delete, m_moveUp, m_moveDown}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(470, 230);
    // The lambda drops the checked argument of clicked. Connected directly, OnAdd would receive it
    // as openColourDialog, and false would keep the colour dialog shut.
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_moveUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_moveDown, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

CGradientColorsDialog::~CGradientColorsDialog() = default;

int CGradientColorsDialog::RowCount() const { return m_list->GetPropertyItemCount(); }

// An index outside the accepted colours gives an empty string.
std::string CGradientColorsDialog::GetColor(int index) const
{
    return index >= 0 && index < GetColorCount() ? m_colors[static_cast<std::size_t>(index)] : std::string();
}

void CGradientColorsDialog::AppendRow(const std::string& text)
{
    // The number is taken before the insertion, so with three rows present the new one is "Color
    // 4".
    auto* row = new CQ8ColorPropertyItem(Numbered("Color %d", RowCount() + 1), VARIANT::Bstr(text), m_panelId, 0);
    // The flag is copied into the row here; a later SetOpacityFlag does not reach rows that
    // already exist.
    row->SetOpacityFlag(m_opacity);
    // The grid owns the row once it is inserted; a refused row is still ours to delete.
    if (!m_list->InsertPropertyItem(row)) delete row;
    m_add->setEnabled(RowCount() < kMaxColors);
}

void CGradientColorsDialog::AddColor(const std::string& text)
{
    m_list->SetRedraw(false);
    AppendRow(text);
    m_list->SetRedraw(true);
}

void CGradientColorsDialog::OnAdd(bool openColourDialog)
{
    // The limit is tested here as well as through the disabled button, since OnAdd can be called
    // directly.
    if (RowCount() > kMaxColors - 1) {
        ShowUserMessage(Numbered(kMaximumText, kMaxColors), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The first row starts with kFirstColor; later ones copy the colour of the last row, not of
    // the selected one.
    std::string text = kFirstColor;
    if (RowCount() > 0) {
        const VARIANT last = m_list->GetPropertyItem(RowCount() - 1)->GetValue();
        if (last.vt() == VT_BSTR) text = last.bstrVal();
    }
    AppendRow(text);
    CPropertyItemBase* row = m_list->GetPropertyItem(RowCount() - 1);
    m_list->SelectPropertyItem(row, true, false);
    UpdateButtons();
    // The character goes last, when the selection and buttons already match the new row.
    if (openColourDialog) m_list->SendCharToItem(row, 13);
}

void CGradientColorsDialog::Renumber()
{
    // Closes the gap after a deletion: without "Color 2" of three, the former "Color 3" becomes
    // "Color 2".
    for (int i = 0; i < RowCount(); ++i) m_list->GetPropertyItem(i)->SetName(Numbered("Color %d", i + 1));
    m_list->update();
}

void CGradientColorsDialog::OnDelete()
{
    CPropertyItemBase* current = m_list->GetCurrentItem();
    if (current == nullptr) return;
    m_list->RemovePropertyItem(current, true);
    Renumber();
    // Removing a row makes room for another, and UpdateButtons does not handle Add.
    m_add->setEnabled(true);
    UpdateButtons();
}

void CGradientColorsDialog::Move(int by)
{
    CPropertyItemBase* current = m_list->GetCurrentItem();
    const int i = current != nullptr ? m_list->GetPropertyItemIndex(current) : -1;
    if (i < 0 || i + by < 0 || i + by >= RowCount()) return;
    // The rows keep their places; their colours change places.
    CPropertyItemBase* other = m_list->GetPropertyItem(i + by);
    // Both values are read before either is written, otherwise one colour would be lost. The names
    // stay in place, so no renumbering is needed.
    VARIANT a = current->GetValue(), b = other->GetValue();
    current->SetValue(b, false, true);
    other->SetValue(a, false, true);
    // The selection follows the moved colour, so repeated clicks carry the same colour further.
    m_list->SelectPropertyItem(other, true, false);
    UpdateButtons();
}

void CGradientColorsDialog::OnMoveUp() { Move(-1); }
void CGradientColorsDialog::OnMoveDown() { Move(1); }

void CGradientColorsDialog::UpdateButtons()
{
    CPropertyItemBase* current = m_list->GetCurrentItem();
    // The grid can have a current row that is not selected; the buttons need both.
    if (current == nullptr || !current->IsSelected()) {
        for (QPushButton* b : {m_delete, m_moveUp, m_moveDown}) b->setEnabled(false);
        return;
    }
    const int i = m_list->GetPropertyItemIndex(current);
    m_delete->setEnabled(true);
    m_moveUp->setEnabled(i > 0);
    m_moveDown->setEnabled(i < RowCount() - 1);
}

void CGradientColorsDialog::accept()
{
    // Too few rows keep the dialog open and leave m_colors as it was.
    if (RowCount() < kMinColors) {
        ShowUserMessage(Numbered(kMinimumText, kMinColors), MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_colors.clear();
    for (int i = 0; i < RowCount(); ++i) {
        const VARIANT v = m_list->GetPropertyItem(i)->GetValue();
        if (v.vt() == VT_BSTR) m_colors.push_back(v.bstrVal());
    }
    QDialog::accept();
}
