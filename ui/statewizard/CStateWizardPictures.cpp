/*
 * Paints the wizard's pictures in code, so no image files are loaded. Each public method starts
 * from a transparent pixmap, draws on it with an antialiased painter and returns the result.
 * Nothing is cached, so every call paints anew. Shapes are drawn back to front, since later ones
 * cover earlier ones.
 */
#include "ui/statewizard/CStateWizardPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>

namespace {

// A new pixmap's contents are undefined until filled, so it is cleared to transparent before use.
QPixmap Blank(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// An arrow pointing left (or right), filling the 16-pixel square.
void DrawArrow(QPainter& p, bool left)
{
    // The right arrow mirrors the left one about the middle of the 16-pixel square: 2.5 becomes
    // 13.5 and 9 becomes 7.
    const qreal tip = left ? 2.5 : 13.5, back = left ? 9.0 : 7.0, tail = left ? 13.5 : 2.5;
    QPolygonF arrow{QPointF(tip, 8.0),   QPointF(back, 2.5),  QPointF(back, 5.5), QPointF(tail, 5.5),
                    QPointF(tail, 10.5), QPointF(back, 10.5), QPointF(back, 13.5)};
    p.setPen(QPen(QColor(20, 60, 130), 1.0));
    p.setBrush(QColor(70, 130, 210));
    p.drawPolygon(arrow);
}

}  // namespace

QPixmap CStateWizardPictures::PagePicture()
{
    QPixmap pixmap = Blank(kPageWidth, kPageHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kPageHeight);
    sky.setColorAt(0.0, QColor(36, 74, 140));
    sky.setColorAt(1.0, QColor(120, 170, 225));
    p.fillRect(pixmap.rect(), sky);

    // A film strip running down the picture: three frames, a ball rising
    // and growing from one frame to the next.
    const QRectF strip(22, 34, kPageWidth - 44, kPageHeight - 68);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 28, 32));
    p.drawRoundedRect(strip, 4, 4);
    p.setBrush(QColor(235, 235, 225));
    // Holes are 6 high and 12 apart. Stopping before bottom minus 6 keeps the last hole inside the
    // strip.
    for (qreal y = strip.top() + 6; y < strip.bottom() - 6; y += 12) {
        p.drawRoundedRect(QRectF(strip.left() + 4, y, 6, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(strip.right() - 10, y, 6, 6), 1.5, 1.5);
    }
    const qreal frameLeft = strip.left() + 15, frameWidth = strip.width() - 30;
    // The 32 taken off covers four gaps of 8: above the first frame, between the frames and below
    // the last.
    const qreal frameHeight = (strip.height() - 32) / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF frame(frameLeft, strip.top() + 8 + i * (frameHeight + 8), frameWidth, frameHeight);
        QLinearGradient glass(frame.topLeft(), frame.bottomLeft());
        glass.setColorAt(0.0, QColor(250, 250, 240));
        glass.setColorAt(1.0, QColor(205, 215, 230));
        p.setBrush(glass);
        p.drawRect(frame);
        // The ball: low and small in the first frame, high and large in the last.
        const qreal radius = 6 + 3 * (2 - i);
        // The factor (2 - i) runs 2, 1, 0 from the top frame down. The radius goes 12, 9, 6 and
        // the centre moves from three quarters of the frame's width to one quarter.
        const qreal x = frame.left() + frame.width() * (0.25 + 0.25 * (2 - i));
        // In the top frame the ball's upper edge is 3 below the frame's top; in the bottom frame
        // its lower edge is 3 above the frame's bottom. The middle frame lies halfway between
        // these.
        const qreal y = frame.bottom() - radius - 3 - (frame.height() - 2 * radius - 6) * (2 - i) / 2.0;
        p.setBrush(QColor(30, 30, 30, 60));
        p.drawEllipse(QRectF(x - radius, frame.bottom() - 5, 2 * radius, 3));
        // The gradient's centre sits up and to the left of the ball's, which makes it look lit
        // from there.
        QRadialGradient ball(QPointF(x - radius / 3, y - radius / 3), radius * 1.4);
        ball.setColorAt(0.0, QColor(255, 210, 120));
        ball.setColorAt(1.0, QColor(215, 90, 20));
        p.setBrush(ball);
        p.drawEllipse(QPointF(x, y), radius, radius);
    }
    // A play mark at the foot of the picture.
    p.setBrush(QColor(255, 255, 255, 220));
    // The strip ends 34 above the picture's foot, so 17 centres the mark in the band below it.
    const qreal cx = kPageWidth / 2.0, cy = kPageHeight - 17;
    p.drawPolygon(QPolygonF{QPointF(cx - 6, cy - 8), QPointF(cx + 8, cy), QPointF(cx - 6, cy + 8)});
    return pixmap;
}

QPixmap CStateWizardPictures::WarningMark()
{
    QPixmap pixmap = Blank(kWarningSize, kWarningSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline and the mark's position follow the icon size, but pen width, bar width and dot
    // radius are fixed, so another size changes the proportions.
    const qreal s = kWarningSize;
    QPainterPath triangle;
    triangle.moveTo(s / 2, 1.5);
    triangle.lineTo(s - 1.5, s - 2.5);
    triangle.lineTo(1.5, s - 2.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(120, 80, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 205, 40));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    // The bar covers 32 to 66 percent of the height and the dot is centred at 78 percent, leaving
    // a gap between them.
    p.drawRoundedRect(QRectF(s / 2 - 1.5, s * 0.32, 3, s * 0.34), 1.2, 1.2);
    p.drawEllipse(QPointF(s / 2, s * 0.78), 1.7, 1.7);
    return pixmap;
}

// A value without a case of its own gives a fully transparent icon.
QIcon CStateWizardPictures::ButtonIconOf(ButtonIcon which)
{
    QPixmap pixmap = Blank(kButtonIconSize, kButtonIconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
    case kAdd: {
        // A frame with a green plus at its corner.
        p.setPen(QPen(QColor(60, 60, 70), 1.0));
        p.setBrush(QColor(245, 245, 235));
        p.drawRect(QRectF(1.5, 1.5, 10, 9));
        p.setPen(QPen(QColor(20, 120, 40), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11.5, 8), QPointF(11.5, 14.5));
        p.drawLine(QPointF(8.25, 11.25), QPointF(14.75, 11.25));
        break;
    }
    case kRemove: {
        p.setPen(QPen(QColor(60, 60, 70), 1.0));
        p.setBrush(QColor(245, 245, 235));
        p.drawRect(QRectF(1.5, 1.5, 10, 9));
        // The cross is drawn after the frame so that it lies over the frame's lower right corner.
        p.setPen(QPen(QColor(190, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.5, 8.5), QPointF(14, 14));
        p.drawLine(QPointF(14, 8.5), QPointF(8.5, 14));
        break;
    }
    case kMoveLeft: DrawArrow(p, true); break;
    case kMoveRight: DrawArrow(p, false); break;
    default: break;
    }
    // Ends painting before the icon is made from the pixmap, so that it takes the finished
    // drawing.
    p.end();
    return QIcon(pixmap);
}
