// A report list with one stretched column of a given full width: while the
// vertical scroll bar shows, that column is narrowed by the bar's width, so
// that no horizontal bar is needed, and it gets its full width back once
// the vertical bar goes. The owner sets the column and its full width after
// it has made the columns.
#pragma once

#include <QTreeWidget>

namespace Ravlin5 {

class CVQListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CVQListCtrl(QWidget* parent = nullptr);

    void SetStretchedColumn(int column, int fullWidth);
    int StretchedColumn() const { return m_column; }
    int FullWidth() const { return m_fullWidth; }
    // Whether the column is narrowed for the vertical bar.
    bool IsAdjusted() const { return m_adjusted; }
    // Follows the vertical bar (also run on every change of the list's size
    // or rows).
    void AdjustStretchedColumn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    bool m_adjusted = false;
    int m_column = 0;
    int m_fullWidth = 0;
};

}  // namespace Ravlin5
