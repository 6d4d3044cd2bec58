/*
 * Lets the base list paint first and then, while there are no top-level items and a text is set,
 * draws that text over the viewport. EmptyTextRect decides both whether and where to draw.
 */
#include "ui/common/controls/CEmptyListCtrl.h"

#include "platform/TextCodec.h"

#include <QPainter>

namespace {

// Measuring and drawing must share these flags, or the text could wrap differently from the block
// that was measured.
constexpr int kTextFlags = Qt::AlignHCenter | Qt::TextWordWrap;

}  // namespace

void CEmptyListCtrl::SetEmptyText(const std::string& text)
{
    m_emptyText = text;
    m_shownText = QString::fromStdString(TextCodec::Cp1252ToUtf8(text));
    viewport()->update();
}

QRect CEmptyListCtrl::EmptyTextRect(const QRect& area) const
{
    if (topLevelItemCount() != 0 || m_emptyText.empty()) return {};
    const QRect inset = area.adjusted(kInset, kInset, -kInset, -kInset);
    const QRect measured = QFontMetrics(font()).boundingRect(inset, kTextFlags, m_shownText);
    QRect placed = inset;
    // setTop keeps the bottom edge, so the height must be set after it. An area 100 high from 0
    // with 30 of text gives top 35.
    placed.setTop(area.top() + (area.height() - measured.height()) / 2);
    placed.setHeight(measured.height());
    return placed;
}

void CEmptyListCtrl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    const QRect placed = EmptyTextRect(viewport()->rect());
    if (placed.isEmpty()) return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setBackground(palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(placed, kTextFlags, m_shownText);
}
