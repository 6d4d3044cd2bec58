#include "ui/common/controls/CUniscribeBase.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

namespace Ravlin5 {

namespace {

// Lines are laid out unwrapped; their width then only bounds alignment,
// which is left (or right for right-to-left text) at the drawing point.
constexpr qreal kLineWidth = 1.0e6;

}  // namespace

struct CUniscribeBase::CLayout {
    QString text;
    QFont font;
    // The device's resolution decides the font's pixel size: layouts for
    // devices of the same resolution are the same.
    int dpiX = 0;
    int dpiY = 0;
    bool rightToLeft = false;
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;
    qreal height = 0;
};

CUniscribeBase::CUniscribeBase() = default;
CUniscribeBase::~CUniscribeBase() = default;

const CUniscribeBase::CLayout* CUniscribeBase::LayOut(const QPainter& dc, const char16_t* text, qsizetype length) const
{
    const QStringView string(text, length);
    const QFont& font = dc.font();
    QPaintDevice* device = dc.device();
    const int dpiX = device != nullptr ? device->logicalDpiX() : 0;
    const int dpiY = device != nullptr ? device->logicalDpiY() : 0;
    const bool rightToLeft = m_rightToLeft != 0;
    if (m_last && m_last->dpiX == dpiX && m_last->dpiY == dpiY && m_last->rightToLeft == rightToLeft &&
        m_last->text == string && m_last->font == font)
        return m_last.get();
    auto made = std::make_unique<CLayout>();
    made->text = string.toString();
    made->font = font;
    made->dpiX = dpiX;
    made->dpiY = dpiY;
    made->rightToLeft = rightToLeft;
    made->layout = std::make_unique<QTextLayout>(made->text, font, device);
    // The shaped glyphs are kept, so that drawing the line again does not
    // shape the text again.
    made->layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    made->layout->setTextOption(option);
    made->layout->beginLayout();
    QTextLine line = made->layout->createLine();
    if (!line.isValid()) {
        made->layout->endLayout();
        return nullptr;
    }
    line.setLineWidth(kLineWidth);
    line.setPosition(QPointF(0, 0));
    made->layout->endLayout();
    made->width = line.naturalTextWidth();
    made->height = line.height();
    m_last = std::move(made);
    return m_last.get();
}

QSize& CUniscribeBase::MeasureString(QSize& out, const QPainter& dc, const char16_t* text) const
{
    out = QSize(0, 0);
    if (text == nullptr) return out;
    qsizetype length = 0;
    while (text[length] != 0) ++length;
    if (length == 0) return out;
    if (const CLayout* laid = LayOut(dc, text, length)) out = QSize(qRound(laid->width), qRound(laid->height));
    return out;
}

void CUniscribeBase::DrawString(QPainter& dc, int x, int y, const QRect& clip, const char16_t* text, int length) const
{
    if (length < 1 || text == nullptr) return;
    const CLayout* laid = LayOut(dc, text, length);
    if (laid == nullptr) return;
    dc.save();
    dc.setClipRect(clip, Qt::IntersectClip);
    QPointF at(x, y);
    // A right-to-left line is aligned to the right end of its width, which
    // is placed at the drawing point.
    if (laid->rightToLeft) at.setX(x - kLineWidth);
    laid->layout->draw(&dc, at);
    dc.restore();
}

}  // namespace Ravlin5
