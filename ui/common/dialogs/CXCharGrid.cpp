/*
 * Draws the characters as square cells and turns mouse input into Notify signals. Cells are kept
 * as points with the column in x and the row in y, while method arguments and signals give the row
 * first. A move sets the hot cell, a left release inside the widget makes it the selected and
 * reported one, and a double click reports m_reported again. When the hot or selected cell
 * changes, the old and the new one are both marked for repainting.
 */
#include "ui/common/dialogs/CXCharGrid.h"

#include "platform/TextCodec.h"
#include <QGuiApplication>
#include <QPalette>

#include <QMouseEvent>
#include <QPainter>

namespace {

// The system colours of the cells, from the application's palette.
QColor SystemColour(QPalette::ColorRole role) { return QGuiApplication::palette().color(QPalette::Active, role); }

}  // namespace

CXCharGrid::CXCharGrid(int reportedRow, int reportedColumn, QWidget* parent)
    : QWidget(parent), m_reported(reportedColumn, reportedRow)
{
    // Without tracking, moves arrive only while a button is held, and the hot cell would not
    // follow the mouse.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // Qt then no longer clears the background, so paintEvent has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CXCharGrid::~CXCharGrid() = default;

bool CXCharGrid::CreateGrid(int x, int y, QWidget* parent, int controlId)
{
    setParent(parent);
    setProperty("controlId", controlId);
    setGeometry(x, y, m_columns * m_cellSize + 2 * m_margin, m_rows * m_cellSize + 2 * m_margin);
    // setParent hides the widget, so it has to be shown again.
    show();
    return true;
}

void CXCharGrid::SetGridFont(const QFont* font)
{
    // The grid keeps its own copy, so the caller's font need not outlive the call; null drops the
    // copy.
    m_font = font ? std::make_unique<QFont>(*font) : nullptr;
    if (m_font) setFont(*m_font);
    update();
}

QRect CXCharGrid::CellRect(int row, int column) const
{
    // With cells of 24 and no margin, row 2, column 3 starts at x 72, y 48.
    return QRect(column * m_cellSize + m_margin, row * m_cellSize + m_margin, m_cellSize, m_cellSize);
}

QPoint CXCharGrid::CellCentre(int row, int column) const { return CellRect(row, column).center(); }

void CXCharGrid::DrawCell(QPainter& p, int row, int column)
{
    const QRect cell = CellRect(row, column);
    p.fillRect(cell, SystemColour(QPalette::Button));
    const QPoint here(column, row);
    if (here == m_hot) {
        // A raised edge: light at the top and left, dark at the bottom and right.
        const int right = cell.left() + cell.width() - 1, bottom = cell.top() + cell.height() - 1;
        p.setPen(SystemColour(QPalette::Light));
        p.drawLine(cell.left(), cell.top(), right, cell.top());
        p.drawLine(cell.left(), cell.top(), cell.left(), bottom);
        p.setPen(SystemColour(QPalette::Shadow));
        p.drawLine(cell.left(), bottom, right, bottom);
        p.drawLine(right, cell.top(), right, bottom);
    }
    const int inset = m_margin + 1;
    // Leaves the cell's outermost pixels to the raised edge: with an inset of 1 in a cell from 0
    // to 23 the rectangle runs from 1 to 21, and the outline drawn by drawRect reaches 22.
    const QRect frame = cell.adjusted(inset, inset, -inset - 1, -inset - 1);
    const bool selected = here == m_selected;
    p.setPen(SystemColour(QPalette::Dark));
    p.setBrush(selected ? SystemColour(QPalette::Highlight) : QColor(255, 255, 255));
    p.drawRect(frame);
    // Row 4, column 1 gives 65, the letter A. Code 0 is left as an empty frame.
    const int code = row * m_columns + column;
    if (code == 0) return;
    const char32_t cp = TextCodec::Cp1252ToCodePoint(static_cast<unsigned char>(code));
    if (m_font) p.setFont(*m_font);
    p.setPen(SystemColour(selected ? QPalette::HighlightedText : QPalette::WindowText));
    p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, QString::fromUcs4(&cp, 1));
}

void CXCharGrid::RedrawCell(const QPoint& cell)
{
    if (cell.x() >= 0 && cell.y() >= 0) update(CellRect(cell.y(), cell.x()));
}

void CXCharGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), SystemColour(QPalette::Button));
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) DrawCell(p, row, column);
}

void CXCharGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = (at.y() - m_margin) / m_cellSize;
    const int column = (at.x() - m_margin) / m_cellSize;
    // The lower bounds are tested in pixels because the division rounds towards zero: x = -5 would
    // give column 0. Outside the cells the last hot cell stays hot.
    if (at.x() < m_margin || at.y() < m_margin || row >= m_rows || column >= m_columns) return;
    const QPoint cell(column, row);
    if (cell == m_hot) return;
    const QPoint old = m_hot;
    m_hot = cell;
    RedrawCell(old);
    RedrawCell(m_hot);
    emit Notify(kHotCellChanged, row, column);
}

void CXCharGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The cell under the button counts as hot even when no move came first.
    mouseMoveEvent(event);
    // True when the release falls outside the cells and none has been hot yet.
    if (m_hot.x() < 0) return;
    if (rect().contains(event->position().toPoint())) {
        const QPoint old = m_selected;
        m_selected = m_hot;
        RedrawCell(old);
        RedrawCell(m_selected);
        m_reported = m_hot;
        emit Notify(kCellChosen, m_reported.y(), m_reported.x());
    }
    else {
        // The selection stays as it was; only the reported cell moves to the last hot one.
        m_reported = m_hot;
        emit Notify(kReleasedOutside, m_reported.y(), m_reported.x());
    }
}

void CXCharGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The release of the first click has already set m_reported, so this names the cell that was
    // clicked.
    emit Notify(kDoubleClicked, m_reported.y(), m_reported.x());
}
