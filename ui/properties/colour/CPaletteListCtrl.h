// The details list of a palette: one row per entry with its number, its
// name and a swatch of its colour. Clicking a column header sorts by it,
// clicking it again reverses the order; the name column puts empty names
// last, the colour column sorts by hue, saturation, lightness and alpha.
#pragma once

#include "platform/ResultCodes.h"

#include <QTreeWidget>

#include <cstdint>
#include <map>
#include <string>

class CQ7DocManager;
class CColorSwatchDelegate;

class CPaletteListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { kNumber = 0, kName = 1, kColor = 2 };

    explicit CPaletteListCtrl(QWidget* parent = nullptr);

    void SetDocuments(CQ7DocManager* documents) { m_documents = documents; }
    void InitColumns();
    // Fills the rows from the palette (0: the panel's active one); alpha is
    // shown only with useAlpha. E_INVALIDARG for a panel below 1 or a
    // negative palette, a failed read's code, else 0.
    HRESULT Fill(std::int32_t panelId, std::int32_t palette, bool useAlpha);
    bool SelectRow(int entryNumber, bool scroll);
    void UpdateRow(int entryNumber, std::uint32_t argb, const std::string& name);
    // The selected row's entry number (and its name and value); -1 for none.
    int GetSelectedEntry(std::string* name, std::uint32_t* argb) const;

    // The sort order of two entry numbers by a column, before the direction
    // is applied (negative: a comes first).
    int OnCompareItems(int a, int b, int column) const;
    void Sort(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }
    // The entry numbers in row order.
    std::vector<int> RowOrder() const;
    bool GetUseAlpha() const { return m_useAlpha; }

signals:
    // A row became selected.
    void rowSelected();

private:
    struct SEntry {
        std::string name;
        std::uint32_t value;
    };
    QTreeWidgetItem* RowOf(int entryNumber) const;

    CQ7DocManager* m_documents = nullptr;
    std::int32_t m_panelId = 0;
    std::int32_t m_palette = 0;
    bool m_useAlpha = true;
    std::map<int, SEntry> m_entries;
    int m_sortColumn = 0;
    bool m_sortAscending = false;
    bool m_quiet = false;
    CColorSwatchDelegate* m_swatches;
};
