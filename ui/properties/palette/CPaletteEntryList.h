// The details view of a palette: one row per entry with its number ("#"),
// its name and a swatch of its colour ("Color"). Sorting by a column: by
// number; by name, ignoring letter case, empty names last; by colour, on
// hue, saturation, lightness and alpha; a second click reverses it. Rows
// tie on the entry number.
#pragma once

#include <QHeaderView>
#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CPaletteEntryList : public QTreeWidget {
    Q_OBJECT
public:
    explicit CPaletteEntryList(QWidget* parent = nullptr);

    // The rows of the entries {name, ARGB} in entry order (numbered from 1).
    void Fill(const std::vector<std::pair<std::string, std::uint32_t>>& entries);
    void UpdateRow(int entry, std::uint32_t argb, const std::string& name);
    // Selecting tells nobody.
    bool SelectRow(int entry, bool scroll);
    // The selected row's entry number (its name and value), -1 without one.
    int GetSelectedEntry(std::string* name, std::uint32_t* argb) const;
    // The entry number of the row at the position (for tests and keys).
    int EntryAt(int row) const;

    int SortColumn() const { return sortColumn(); }
    bool SortAscending() const { return header()->sortIndicatorOrder() == Qt::AscendingOrder; }
    void Sort(int column, bool ascending);

signals:
    // The designer selected another row: the entry being left first.
    void EntryLeft(int entry);
    void EntryPicked(int entry);

private:
    QTreeWidgetItem* RowOf(int entry) const;

    // The rows by entry number - 1.
    std::vector<QTreeWidgetItem*> m_rows;
};
