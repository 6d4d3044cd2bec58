/*
 * Fills a list with the display states that all the selected buttons can show and turns the picked
 * row into a state number. The constructor does all the reading, so the list does not follow later
 * changes of the selection. The accept slot serves both OK and a double click, and it stores the
 * state before it closes with result 1.
 */
#include "ui/common/dialogs/CChooseStateDialog.h"

#include "ui/common/CContextHelp.h"
#include "ui/common/dialogs/CDisplayStateChoices.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

CChooseStateDialog::CChooseStateDialog(CViewController* views, CPageViewController* pageViews,
                                       CQ7DocManager* documents, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ChooseStateDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("States"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CChooseStateDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CChooseStateDialog::reject);
    layout->addWidget(buttons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    new CContextHelp(this, kHelpId);

    // The null tests come first, so GetSelectionPage is asked only when both controllers are
    // there.
    CFGView* view = views != nullptr && pageViews != nullptr ? pageViews->GetViewOfTarget(views->GetSelectionPage())
                                                              : nullptr;
    if (view == nullptr || views->GetSelection().empty()) return;
    // Buttons that are gone (none of the selection drawn) have no states to show.
    bool drawn = false;
    for (const CTargID& t : views->GetSelection()) drawn = drawn || CDisplayStateChoices::FindShown(*view, t) != nullptr;
    if (!drawn) return;
    const CDisplayStateChoices choices =
        CDisplayStateChoices::Collect(*view, views->GetSelection(), documents, false);
    for (std::int32_t s = 1; s <= choices.count; ++s)
        m_list->addItem(QString::fromStdString(CDisplayStateChoices::Label(choices.kind, s)));
    // States count from 1 and rows from 0: with 4 states, common 3 selects row 2. Common 0 (the
    // buttons differ) or 5 (beyond the list) selects row 0.
    const int selected = choices.common >= 1 && choices.common <= choices.count ? choices.common - 1 : 0;
    m_list->setCurrentRow(selected);
}

void CChooseStateDialog::accept()
{
    const int row = m_list->currentRow();
    // Ctrl+click can deselect an entry that stays the current row, so the selection is tested as
    // well. In an empty list the row is -1.
    if (row < 0 || m_list->currentItem() == nullptr || !m_list->currentItem()->isSelected()) {
        reject();
        return;
    }
    m_state = row + 1;
    done(1);
}
