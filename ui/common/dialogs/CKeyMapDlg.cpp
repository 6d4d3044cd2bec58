/*
 * Shows a table of commands with their keys, filtered by the chosen category. ShowCategory
 * rebuilds the table from m_rows each time the category changes, and ShownText reads the table
 * back, so Copy and Print hand out exactly the rows on show. The rows are fixed when the dialog is
 * made.
 */
#include "ui/common/dialogs/CKeyMapDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Both arguments are moved into members, so the body has to use m_rows and m_printText. The print
// function is kept as long as the dialog, and whatever it refers to must live as long.
CKeyMapDlg::CKeyMapDlg(std::vector<Row> rows, std::function<void(const QString& text)> print, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)), m_printText(std::move(print))
{
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("&Category:"), this));
    m_categories = new QComboBox(this);
    m_categories->addItem(QString::fromLatin1(kAllCategories));
    // Each category is added once, in the order in which the rows first name it.
    for (const Row& row : m_rows)
        if (m_categories->findText(row.category) < 0) m_categories->addItem(row.category);
    top->addWidget(m_categories, 1);
    layout->addLayout(top);

    m_table = new QTableWidget(this);
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keys"), QStringLiteral("Description")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_print = new QPushButton(QStringLiteral("&Print..."), this);
    // Without a print function the button is hidden, not left out, so PrintButton never returns
    // null. The click handler tests the function again because code can still click a hidden
    // button.
    m_print->setVisible(static_cast<bool>(m_printText));
    auto* copy = new QPushButton(QStringLiteral("C&opy"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    buttons->addWidget(m_print);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Connected only after the box is filled: adding the first entry changes the index from -1 to
    // 0, which would run ShowCategory before the table exists. The first fill is therefore the
    // explicit call at the end.
    connect(m_categories, &QComboBox::currentIndexChanged, this, [this] { ShowCategory(); });
    connect(copy, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (m_printText) m_printText(ShownText());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 420);
    ShowCategory();
}

void CKeyMapDlg::ShowCategory()
{
    // Index 0 is the "All Commands" entry, which is no category of its own and so must not be
    // compared with the rows.
    const bool all = m_categories->currentIndex() <= 0;
    const QString category = m_categories->currentText();
    // Dropping the rows also deletes their items, which the table owns.
    m_table->setRowCount(0);
    for (const Row& row : m_rows) {
        if (!all && row.category != category) continue;
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        m_table->setItem(r, 0, new QTableWidgetItem(row.command));
        m_table->setItem(r, 1, new QTableWidgetItem(row.keys));
        m_table->setItem(r, 2, new QTableWidgetItem(row.description));
    }
    m_table->resizeColumnToContents(0);
    m_table->resizeColumnToContents(1);
}

// A missing cell gives an empty field but keeps its tab, so the columns stay aligned when the text
// is pasted into a spreadsheet.
QString CKeyMapDlg::ShownText() const
{
    QString text = QStringLiteral("Command\tKeys\tDescription\n");
    for (int r = 0; r < m_table->rowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            if (c > 0) text += QLatin1Char('\t');
            if (const QTableWidgetItem* item = m_table->item(r, c)) text += item->text();
        }
        text += QLatin1Char('\n');
    }
    return text;
}

void CKeyMapDlg::CopyToClipboard() const
{
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(ShownText());
}
