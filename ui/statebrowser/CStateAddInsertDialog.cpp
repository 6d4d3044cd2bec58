/*
 * Asks for a number of states and a state to duplicate, and keeps the last accepted pair apart
 * from what the edits show. The setters bring the stored values into range and Apply() copies them
 * to the labels and edits; only accept() copies the edits back. Changes to the duplicate edit go
 * on to the owning list, which marks and scrolls to that state.
 */
#include "ui/statebrowser/CStateAddInsertDialog.h"

#include "ui/common/CContextHelp.h"
#include "ui/statebrowser/CStateListCtrl.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

CStateAddInsertDialog::CStateAddInsertDialog(CStateListCtrl* owner, QWidget* parent)
    : QDialog(parent), m_owner(owner)
{
    m_countLabel = new QLabel(this);
    m_duplicateLabel = new QLabel(this);
    m_countEdit = new QSpinBox(this);
    m_countEdit->setObjectName(QStringLiteral("1123"));
    m_duplicateEdit = new QSpinBox(this);
    m_duplicateEdit->setObjectName(QStringLiteral("1125"));
    auto* grid = new QGridLayout;
    grid->addWidget(m_countLabel, 0, 0);
    grid->addWidget(m_countEdit, 0, 1);
    grid->addWidget(m_duplicateLabel, 1, 0);
    grid->addWidget(m_duplicateEdit, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CStateAddInsertDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CStateAddInsertDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    connect(m_duplicateEdit, qOverload<int>(&QSpinBox::valueChanged), this,
            &CStateAddInsertDialog::OnDuplicateChanged);
    Apply();
}

void CStateAddInsertDialog::SetCommand(std::uint32_t command)
{
    m_command = command;
    Apply();
}

void CStateAddInsertDialog::SetStateCount(std::int32_t states)
{
    // At least one state is assumed, so the clamp below has a valid range even for 0. With 3
    // states, a stored duplicate of 5 becomes 3.
    m_states = std::max(1, states);
    m_duplicate = std::clamp(m_duplicate, 1, m_states);
    Apply();
}

void CStateAddInsertDialog::SetLargestCount(std::int32_t largest)
{
    m_largest = std::max(1, largest);
    m_count = std::min(m_count, m_largest);
    Apply();
}

void CStateAddInsertDialog::SetDuplicate(std::int32_t state)
{
    m_duplicate = std::clamp(state, 1, m_states);
    Apply();
    // Apply() keeps the edit's signal quiet, so the list has to be told here. While the dialog is
    // hidden this is left to showEvent().
    if (isVisible()) OnDuplicateChanged(m_duplicate);
}

// Rewrites both edits from the stored values, so a number typed but not yet accepted is lost when
// a setter runs.
void CStateAddInsertDialog::Apply()
{
    const bool insert = m_command == kCmdInsertStates;
    setWindowTitle(insert ? QStringLiteral("Insert States") : QStringLiteral("Add States"));
    char text[96];
    std::snprintf(text, sizeof text, "Number of States to %s (1-%d):", insert ? "Insert" : "Add", m_largest);
    m_countLabel->setText(QString::fromLatin1(text));
    std::snprintf(text, sizeof text, "State to duplicate (1-%d):", m_states);
    m_duplicateLabel->setText(QString::fromLatin1(text));
    // The edits take any number; OK checks the ranges.
    m_countEdit->setRange(1, m_largest);
    m_countEdit->setValue(m_count);
    // Without the block, a changed value would reach OnDuplicateChanged() and mark a thumbnail
    // even while the dialog is hidden.
    m_duplicateEdit->blockSignals(true);
    m_duplicateEdit->setRange(1, m_states);
    m_duplicateEdit->setValue(m_duplicate);
    m_duplicateEdit->blockSignals(false);
}

void CStateAddInsertDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // F1 names the topic of the command; the state to copy is marked.
    if (!m_help) m_help = new CContextHelp(this, m_command == kCmdInsertStates ? kInsertHelpId : kAddHelpId);
    OnDuplicateChanged(m_duplicateEdit->value());
    m_countEdit->setFocus();
    m_countEdit->selectAll();
}

void CStateAddInsertDialog::OnDuplicateChanged(int value)
{
    if (m_owner == nullptr) return;
    // States count from 1 here and list positions from 0, so state 3 is position 2.
    m_owner->SetHotThumbnailAt(value - 1);
    m_owner->EnsureVisibleAt(value - 1);
}

void CStateAddInsertDialog::accept()
{
    // Text still being typed is turned into a value first, so that value() below gives what the
    // user sees.
    m_countEdit->interpretText();
    m_duplicateEdit->interpretText();
    const int count = m_countEdit->value(), duplicate = m_duplicateEdit->value();
    if (count < 1 || count > m_largest || duplicate < 1 || duplicate > m_states) return;
    m_count = count;
    m_duplicate = duplicate;
    QDialog::accept();
}
