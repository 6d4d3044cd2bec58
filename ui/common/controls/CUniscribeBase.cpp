#include "ui/common/controls/CUniscribeBase.h"

#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

namespace Ravlin5 {

namespace {

// Lays the text out as one unwrapped line of the given width.
bool LayOut(QTextLayout& layout, bool rightToLeft, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return false;
    }
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return true;
}

}  // namespace

QSize& CUniscribeBase::MeasureString(QSize& out, const QPainter& dc, const char16_t* text) const
{
    out = QSize(0, 0);
    if (text == nullptr) return out;
    qsizetype length = 0;
    while (text[length] != 0) ++length;
    if (length == 0) return out;
    QTextLayout layout(QString::fromUtf16(text, length), dc.font(), dc.device());
    if (!LayOut(layout, m_rightToLeft != 0, 1.0e6)) return out;
    const QTextLine line = layout.lineAt(0);
    out = QSize(qRound(line.naturalTextWidth()), qRound(line.height()));
    return out;
}

void CUniscribeBase::DrawString(QPainter& dc, int x, int y, const QRect& clip, const char16_t* text, int length) const
{
    if (length < 1 || text == nullptr) return;
    QTextLayout layout(QString::fromUtf16(text, length), dc.font(), dc.device());
    const int width = clip.width() - 50;
    if (!LayOut(layout, m_rightToLeft != 0, width > 0 ? width : 0)) return;
    dc.save();
    dc.setClipRect(clip, Qt::IntersectClip);
    QPointF at(x, y);
    if (m_rightToLeft != 0) at.setX(x - layout.lineAt(0).naturalTextWidth());
    layout.draw(&dc, at);
    dc.restore();
}

}  // namespace Ravlin5
