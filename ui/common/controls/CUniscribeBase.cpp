#include "ui/common/controls/CUniscribeBase.h"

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
    QString fontKey;
    const QPaintDevice* device = nullptr;
    bool rightToLeft = false;
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;
    qreal height = 0;
};

CUniscribeBase::CUniscribeBase() = default;
CUniscribeBase::~CUniscribeBase() = default;

const CUniscribeBase::CLayout* CUniscribeBase::LayOut(const QPainter& dc, const char16_t* text, qsizetype length) const
{
    const QString string = QString::fromUtf16(text, length);
    const QFont font = dc.font();
    const QString key = font.key();
    const bool rightToLeft = m_rightToLeft != 0;
    if (m_last && m_last->text == string && m_last->fontKey == key && m_last->device == dc.device() &&
        m_last->rightToLeft == rightToLeft)
        return m_last.get();
    auto made = std::make_unique<CLayout>();
    made->text = string;
    made->fontKey = key;
    made->device = dc.device();
    made->rightToLeft = rightToLeft;
    made->layout = std::make_unique<QTextLayout>(string, font, dc.device());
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
