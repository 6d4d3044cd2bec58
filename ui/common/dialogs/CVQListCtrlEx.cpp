#include "ui/common/dialogs/CVQListCtrlEx.h"

#include "platform/TextCodec.h"

#include <QHeaderView>

CVQListCtrlEx::CVQListCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    SetNoHorizontalScrollBar(true);
}

void CVQListCtrlEx::SetNoHorizontalScrollBar(bool on)
{
    m_noHorizontalBar = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void CVQListCtrlEx::SetColumns(const QStringList& titles)
{
    setColumnCount(static_cast<int>(titles.size()));
    setHeaderLabels(titles);
    for (int i = 0; i < titles.size(); ++i) headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
}

int CVQListCtrlEx::AppendRow(const std::vector<std::string>& texts)
{
    auto* item = new QTreeWidgetItem(this);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Control characters would move or hide the rest of the row.
        std::string shown = texts[i];
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        item->setText(static_cast<int>(i), QString::fromStdString(TextCodec::Cp1252ToUtf8(shown)));
    }
    return indexOfTopLevelItem(item);
}

int CVQListCtrlEx::GetFirstSelectedItem() const
{
    int first = -1;
    for (const QTreeWidgetItem* item : selectedItems()) {
        const int row = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
        if (row >= 0 && (first < 0 || row < first)) first = row;
    }
    return first;
}

std::string CVQListCtrlEx::Text(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item == nullptr ? std::string() : TextCodec::Utf8ToCp1252(item->text(column).toStdString());
}
