// The grid of the 256 characters of the 8-bit code page, 16 by 16 square
// cells drawn in a chosen font, from which a character map dialog takes
// the character to insert. It tracks one hot cell under the mouse, one
// selected cell, and the cell last reported to its parent, and tells the
// parent of each through its signals.
#pragma once

#include <QFont>
#include <QPoint>
#include <QWidget>

#include <memory>

class CXCharGrid : public QWidget {
    Q_OBJECT
public:
    // The notifications, as the parent receives them.
    static constexpr int kCellChosen = 2025;
    static constexpr int kDoubleClicked = 2026;
    static constexpr int kHotCellChanged = 2027;
    static constexpr int kReleasedOutside = 2029;

    // The reported cell starts at (row, column).
    CXCharGrid(int reportedRow, int reportedColumn, QWidget* parent = nullptr);
    ~CXCharGrid() override;

    // Places the grid at (x, y) of the parent, sized to its cells.
    bool CreateGrid(int x, int y, QWidget* parent, int controlId);
    virtual void SetGridFont(const QFont* font);
    const QFont* GetGridFont() const { return m_font.get(); }

    int GetCellSize() const { return m_cellSize; }
    int GetMargin() const { return m_margin; }
    QPoint GetSelectedCell() const { return m_selected; }  // (column, row); -1 none
    QPoint GetHotCell() const { return m_hot; }
    QPoint GetReportedCell() const { return m_reported; }
    // The character code of the reported cell (row × 16 + column).
    int GetReportedCode() const { return m_reported.y() * m_columns + m_reported.x(); }
    // The centre of a cell in the grid's coordinates.
    QPoint CellCentre(int row, int column) const;

signals:
    // One of the notifications with the cell it reports.
    void Notify(int code, int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawCell(QPainter& painter, int row, int column);
    void RedrawCell(const QPoint& cell);
    QRect CellRect(int row, int column) const;

    QPoint m_selected{-1, -1};
    int m_characters = 256;
    int m_columns = 16;
    int m_rows = 16;
    int m_cellSize = 24;
    int m_margin = 0;
    QPoint m_hot{-1, -1};
    QPoint m_reported;
    std::unique_ptr<QFont> m_font;
};
