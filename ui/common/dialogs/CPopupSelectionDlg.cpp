#include "ui/common/dialogs/CPopupSelectionDlg.h"

#include "platform/TextCodec.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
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
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name) return true;
    return false;
}

std::vector<int> SelectedRows(const QListWidget* list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

void SelectOnly(QListWidget* list, int row)
{
    list->clearSelection();
    if (row < 0 || row >= list->count()) return;
    list->item(row)->setSelected(true);
    list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    list->scrollToItem(list->item(row));
}

QListWidget* MakeList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setUniformItemSizes(true);
    return list;
}

}  // namespace

CPopupSelectionDlg::CPopupSelectionDlg(const std::vector<Page>& pages, QWidget* parent)
    : QDialog(parent),
      m_left(MakeList(this, QStringLiteral("Pages"))),
      m_ordered(nullptr),
      m_orderPart(new QWidget(this)),
      m_order(new QPushButton(QStringLiteral("Order >>"), this))
{
    setObjectName(QStringLiteral("PopupSelectionDlg"));
    setWindowTitle(QStringLiteral("Select popup pages to show"));
    m_ordered = MakeList(m_orderPart, QStringLiteral("Ordered pages"));
    m_order->setObjectName(QStringLiteral("Order"));
    for (const auto& [id, name] : pages)
        m_left->addItem(MakeRow(QString::fromStdString(TextCodec::Cp1252ToUtf8(name)), id));
    SelectOnly(m_left, 0);

    auto* add = new QPushButton(QStringLiteral(">>"), m_orderPart);
    auto* remove = new QPushButton(QStringLiteral("<<"), m_orderPart);
    auto* up = new QPushButton(m_orderPart);
    auto* down = new QPushButton(m_orderPart);
    add->setObjectName(QStringLiteral("Add"));
    remove->setObjectName(QStringLiteral("Remove"));
    up->setObjectName(QStringLiteral("Up"));
    down->setObjectName(QStringLiteral("Down"));
    up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    up->setToolTip(QStringLiteral("Up"));
    down->setToolTip(QStringLiteral("Down"));
    connect(add, &QPushButton::clicked, this, &CPopupSelectionDlg::MoveRight);
    connect(remove, &QPushButton::clicked, this, &CPopupSelectionDlg::MoveLeft);
    connect(up, &QPushButton::clicked, this, &CPopupSelectionDlg::MoveUp);
    connect(down, &QPushButton::clicked, this, &CPopupSelectionDlg::MoveDown);
    connect(m_order, &QPushButton::clicked, this, &CPopupSelectionDlg::ToggleOrder);
    connect(m_left, &QListWidget::itemDoubleClicked, this, [this] { DoubleClickPages(); });
    connect(m_ordered, &QListWidget::itemDoubleClicked, this, [this] { DoubleClickOrdered(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->addButton(m_order, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPopupSelectionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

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
    lists->addLayout(moves);
    lists->addWidget(m_ordered);
    lists->addLayout(order);
    auto* orderLayout = new QVBoxLayout(m_orderPart);
    orderLayout->setContentsMargins(0, 0, 0, 0);
    orderLayout->addLayout(lists);
    auto* note = new QLabel(QStringLiteral("The order of the list above will be the order the popup pages will be "
                                           "shown. You can use the arrows on the right to move popup's up and down "
                                           "in the list."),
                            m_orderPart);
    note->setWordWrap(true);
    orderLayout->addWidget(note);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_left);
    layout->addWidget(buttons);
    layout->addWidget(m_orderPart);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_orderPart->hide();
}

void CPopupSelectionDlg::ToggleOrder()
{
    m_orderShown = !m_orderShown;
    m_orderPart->setVisible(m_orderShown);
    m_order->setText(m_orderShown ? QStringLiteral("<< Hide ") : QStringLiteral("Order >>"));
    if (m_orderShown) return;
    // Back on the left: the pages that were ordered are the selection.
    m_left->clearSelection();
    for (int i = 0; i < m_left->count(); ++i)
        if (HasName(m_ordered, m_left->item(i)->text())) {
            m_left->item(i)->setSelected(true);
            m_left->scrollToItem(m_left->item(i));
        }
}

int CPopupSelectionDlg::MoveSelected(QListWidget* from, QListWidget* to, bool inIdOrder)
{
    std::vector<int> moved;
    for (const int r : SelectedRows(from)) {
        const QListWidgetItem* row = from->item(r);
        if (HasName(to, row->text())) continue;
        int at = to->count();
        if (inIdOrder) {
            at = 0;
            while (at < to->count() && RowId(to->item(at)) <= RowId(row)) ++at;
        }
        to->insertItem(at, MakeRow(row->text(), RowId(row)));
        moved.push_back(r);
    }
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) delete from->takeItem(*it);
    return moved.empty() ? -1 : moved.back();
}

void CPopupSelectionDlg::MoveRight()
{
    (void)MoveSelected(m_left, m_ordered, false);
    if (m_left->count() > 0) SelectOnly(m_left, 0);
    // The order part stays open while pages are ordered.
    if (m_ordered->count() > 0) m_order->setEnabled(false);
}

void CPopupSelectionDlg::MoveLeft()
{
    (void)MoveSelected(m_ordered, m_left, true);
    if (m_ordered->count() > 0)
        SelectOnly(m_ordered, 0);
    else
        m_order->setEnabled(true);
}

void CPopupSelectionDlg::DoubleClickPages()
{
    if (!m_orderShown) return;
    const int last = MoveSelected(m_left, m_ordered, false);
    if (last >= 0) SelectOnly(m_left, std::max(0, last - 1));
    if (m_ordered->count() > 0) m_order->setEnabled(false);
}

void CPopupSelectionDlg::DoubleClickOrdered()
{
    const int last = MoveSelected(m_ordered, m_left, true);
    if (last >= 0) SelectOnly(m_ordered, std::max(0, last - 1));
    if (m_ordered->count() == 0) m_order->setEnabled(true);
}

void CPopupSelectionDlg::MoveUp()
{
    const std::vector<int> rows = SelectedRows(m_ordered);
    if (rows.empty() || rows.front() == 0) return;
    for (const int r : rows) {
        QListWidgetItem* row = m_ordered->takeItem(r);
        m_ordered->insertItem(r - 1, row);
        row->setSelected(true);
    }
}

void CPopupSelectionDlg::MoveDown()
{
    const std::vector<int> rows = SelectedRows(m_ordered);
    if (rows.empty() || rows.back() == m_ordered->count() - 1) return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        QListWidgetItem* row = m_ordered->takeItem(*it);
        m_ordered->insertItem(*it + 1, row);
        row->setSelected(true);
    }
}

void CPopupSelectionDlg::accept()
{
    m_result.clear();
    if (m_orderShown && m_ordered->count() > 0) {
        for (int i = 0; i < m_ordered->count(); ++i) m_result.push_back(RowId(m_ordered->item(i)));
    } else {
        for (const int r : SelectedRows(m_left)) m_result.push_back(RowId(m_left->item(r)));
    }
    QDialog::accept();
}
