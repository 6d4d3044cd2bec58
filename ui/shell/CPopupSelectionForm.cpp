// The choice of popup pages to show: the panel's popup pages on the left;
// pages moved into the ordered list on the right are shown in that order,
// otherwise the pages selected on the left, from the top.
#include "ui/shell/CQtUserPrompt.h"

#include "platform/TextCodec.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

QListWidgetItem* MakeRow(const QString& name, std::int32_t id)
{
    auto* row = new QListWidgetItem(name);
    row->setData(Qt::UserRole, id);
    return row;
}

std::int32_t RowId(const QListWidgetItem* row) { return row->data(Qt::UserRole).toInt(); }

bool HasName(const QListWidget* list, const QString& name)
{
    return !list->findItems(name, Qt::MatchExactly).isEmpty();
}

// The selected rows of a list, from the top.
std::vector<int> SelectedRows(const QListWidget* list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

}  // namespace

bool CQtUserPrompt::AskPopupPages(const std::vector<std::pair<std::int32_t, std::string>>& pages,
                                  std::vector<std::int32_t>* chosen)
{
    if (chosen == nullptr) return false;
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("Select popup pages to show"));
    auto* left = new QListWidget(&dialog);
    auto* ordered = new QListWidget(&dialog);
    for (QListWidget* list : {left, ordered}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setObjectName(list == left ? QStringLiteral("Pages") : QStringLiteral("Ordered pages"));
    }
    for (const auto& [id, name] : pages)
        left->addItem(MakeRow(QString::fromStdString(TextCodec::Cp1252ToUtf8(name)), id));
    if (left->count() > 0) left->item(0)->setSelected(true);

    auto* add = new QPushButton(QStringLiteral(">>"), &dialog);
    auto* remove = new QPushButton(QStringLiteral("<<"), &dialog);
    auto* up = new QPushButton(QStringLiteral("Up"), &dialog);
    auto* down = new QPushButton(QStringLiteral("Down"), &dialog);

    // A row moves unless a row of its name is there already; the rows moved
    // leave their list.
    const auto move = [](QListWidget* from, QListWidget* to, bool inIdOrder) {
        const std::vector<int> rows = SelectedRows(from);
        std::vector<int> moved;
        for (int r : rows) {
            QListWidgetItem* row = from->item(r);
            if (HasName(to, row->text())) continue;
            int at = to->count();
            if (inIdOrder) {
                at = 0;
                while (at < to->count() && RowId(to->item(at)) < RowId(row)) ++at;
            }
            to->insertItem(at, MakeRow(row->text(), RowId(row)));
            moved.push_back(r);
        }
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) delete from->takeItem(*it);
        from->clearSelection();
        if (from->count() > 0) from->item(0)->setSelected(true);
    };
    QObject::connect(add, &QPushButton::clicked, &dialog, [=] { move(left, ordered, false); });
    QObject::connect(remove, &QPushButton::clicked, &dialog, [=] { move(ordered, left, true); });
    QObject::connect(up, &QPushButton::clicked, &dialog, [ordered] {
        const std::vector<int> rows = SelectedRows(ordered);
        if (rows.empty() || rows.front() == 0) return;
        for (int r : rows) {
            QListWidgetItem* row = ordered->takeItem(r);
            ordered->insertItem(r - 1, row);
            row->setSelected(true);
        }
    });
    QObject::connect(down, &QPushButton::clicked, &dialog, [ordered] {
        const std::vector<int> rows = SelectedRows(ordered);
        if (rows.empty() || rows.back() == ordered->count() - 1) return;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            QListWidgetItem* row = ordered->takeItem(*it);
            ordered->insertItem(*it + 1, row);
            row->setSelected(true);
        }
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch();
    auto* order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(up);
    order->addWidget(down);
    order->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(left);
    lists->addLayout(moves);
    lists->addWidget(ordered);
    lists->addLayout(order);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(lists);
    auto* note = new QLabel(QStringLiteral("The order of the list above will be the order the popup pages will be "
                                           "shown. You can use the arrows on the right to move popup's up and down "
                                           "in the list."),
                            &dialog);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted) return false;
    chosen->clear();
    if (ordered->count() > 0) {
        for (int i = 0; i < ordered->count(); ++i) chosen->push_back(RowId(ordered->item(i)));
    } else {
        for (int r : SelectedRows(left)) chosen->push_back(RowId(left->item(r)));
    }
    return true;
}
