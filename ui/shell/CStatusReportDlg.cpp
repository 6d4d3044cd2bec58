#include "ui/shell/CStatusReportDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QTreeWidget* MakeList(QWidget* parent, const QString& name)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setColumnCount(0);
    list->setHeaderHidden(true);
    return list;
}

}  // namespace

CStatusReportDlg::CStatusReportDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("StatusReport"));
    setWindowTitle(QStringLiteral("Errors and Warnings"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Errors:"), this));
    m_errors = MakeList(this, QStringLiteral("Errors"));
    layout->addWidget(m_errors);
    layout->addWidget(new QLabel(QStringLiteral("Warnings:"), this));
    m_warnings = MakeList(this, QStringLiteral("Warnings"));
    layout->addWidget(m_warnings);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 420);
}

void CStatusReportDlg::PrepareList(QTreeWidget* list)
{
    if (list == nullptr) return;
    if (list->topLevelItemCount() != 0) {
        list->clear();
        return;
    }
    list->setColumnCount(4);
    list->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Level"), QStringLiteral("State"),
                           QStringLiteral("Description")});
    list->setHeaderHidden(false);
}
void CStatusReportDlg::AddReportLine(QTreeWidget* list, int index, const std::string& text)
{
    if (list == nullptr) return;
    const QStringList fields = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split(QLatin1Char('\t'));
    auto* item = new QTreeWidgetItem;
    const int columns = std::max(1, list->columnCount());
    if (fields.size() == 1) {
        item->setText(columns - 1, fields.front());
    } else {
        for (int c = 0; c < fields.size(); ++c) {
            if (c < columns - 1) {
                item->setText(c, fields[c]);
            } else {
                // Surplus fields stay with the description.
                item->setText(columns - 1, fields.mid(c).join(QLatin1Char('\t')));
                break;
            }
        }
    }
    const int at = std::clamp(index, 0, list->topLevelItemCount());
    list->insertTopLevelItem(at, item);
}

void CStatusReportDlg::done(int result)
{
    QDialog::done(result);
    emit Closed();
}
