/*
 * Keeps a colour as RGB and as hue, saturation and lightness side by side, draws it through an
 * off-screen buffer and changes it by mouse. SetRGB and SetHLS set both forms together, and other
 * changes of the current colour go through them. A press takes the focus, then calls HandlePress
 * and HandleMove; while the button is held, moves go to HandleMove, which computes the new value,
 * notifies the parent and repaints. Derived controls override DrawForm, DrawCursor and the two
 * handlers to add their types.
 */
#include "ui/properties/colour/CColorPickerCtrl.h"

#include "ui/properties/colour/CColorSpace.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

CColorPickerCtrl::CColorPickerCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt then erases nothing before paintEvent, which must cover the whole widget; the filled
    // buffer does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorPickerCtrl::SetType(Type type)
{
    m_type = type;
    update();
}

void CColorPickerCtrl::SetRGB(std::uint32_t rgb)
{
    m_rgb = rgb & 0xFFFFFFu;
    // A grey has no hue of its own, so it comes back with hue and saturation 0 and moves the
    // picker's cross to the lower left corner.
    CColorSpace::RGBtoHSL(m_rgb, &m_hue, &m_saturation, &m_luminance);
    update();
}

void CColorPickerCtrl::SetOriginalColor(std::uint32_t rgb)
{
    m_original = rgb & 0xFFFFFFu;
    update();
}

void CColorPickerCtrl::SetHLS(double hue, double lightness, double saturation, bool redraw)
{
    m_hue = std::clamp(hue, 0.0, 1.0);
    m_luminance = std::clamp(lightness, 0.0, 1.0);
    m_saturation = std::clamp(saturation, 0.0, 1.0);
    // The given hue and saturation are kept, not derived again from the colour: at lightness 0 the
    // RGB is black, yet raising the lightness brings the former hue back.
    m_rgb = CColorSpace::HLStoRGB_ONE(m_hue, m_luminance, m_saturation) & 0xFFFFFFu;
    if (redraw) update();
}

void CColorPickerCtrl::SetHue(double hue) { SetHLS(hue, m_luminance, m_saturation); }
void CColorPickerCtrl::SetLuminance(double luminance) { SetHLS(m_hue, luminance, m_saturation); }
void CColorPickerCtrl::SetSaturation(double saturation) { SetHLS(m_hue, m_luminance, saturation); }

void CColorPickerCtrl::SetLuminanceBarWidth(int width)
{
    m_luminanceBarWidth = std::max(1, width);
    update();
}

void CColorPickerCtrl::resizeEvent(QResizeEvent* event)
{
    m_pickerImage = QImage();
    QWidget::resizeEvent(event);
}

void CColorPickerCtrl::paintEvent(QPaintEvent*)
{
    const QSize size = this->size();
    if (size.isEmpty()) return;
    if (m_buffer.size() != size) m_buffer = QImage(size, QImage::Format_RGB32);
    // The parent's background first, then the control's form.
    m_buffer.fill(palette().color(QPalette::Window));
    {
        // The inner block ends this painter before the buffer is drawn to the screen; an image
        // should not be read while a painter is active on it.
        QPainter painter(&m_buffer);
        DrawForm(painter, QRect(QPoint(0, 0), size));
    }
    QPainter onScreen(this);
    onScreen.drawImage(0, 0, m_buffer);
}

void CColorPickerCtrl::DrawForm(QPainter& painter, const QRect& client)
{
    if (m_type == PICKER)
        DrawPicker(painter, client);
    else if (m_type == LUMINANCE)
        DrawLuminance(painter, client);
}

void CColorPickerCtrl::DrawPicker(QPainter& painter, const QRect& client)
{
    // Hue from left to right, saturation from the top (full) down, at half
    // lightness; made once per size.
    if (m_pickerImage.size() != client.size()) {
        m_pickerImage = QImage(client.size(), QImage::Format_RGB32);
        // Dividing by the size less one puts hue 1.0 on the last column, red as on the first; max
        // avoids a division by zero at one pixel.
        const int w = std::max(1, client.width() - 1), h = std::max(1, client.height() - 1);
        for (int y = 0; y < client.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_pickerImage.scanLine(y));
            for (int x = 0; x < client.width(); ++x)
                line[x] = CColorSpace::HLStoRGB_ONE(static_cast<double>(x) / w, 0.5, 1.0 - static_cast<double>(y) / h);
        }
    }
    painter.drawImage(client.topLeft(), m_pickerImage);
    DrawCursor(painter, client);
}

void CColorPickerCtrl::DrawLuminance(QPainter& painter, const QRect& client)
{
    const int bar = std::min(m_luminanceBarWidth, client.width());
    const int h = std::max(1, client.height() - 1);
    for (int y = 0; y < client.height(); ++y) {
        const double l = 1.0 - static_cast<double>(y) / h;
        painter.setPen(QColor::fromRgb(CColorSpace::HLStoRGB_ONE(m_hue, l, m_saturation)));
        painter.drawLine(client.left(), client.top() + y, client.left() + bar - 1, client.top() + y);
    }
    DrawCursor(painter, client);
}

void CColorPickerCtrl::DrawCursor(QPainter& painter, const QRect& client)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_type == PICKER) {
        const int x = client.left() + static_cast<int>(m_hue * (client.width() - 1) + 0.5);
        const int y = client.top() + static_cast<int>((1.0 - m_saturation) * (client.height() - 1) + 0.5);
        painter.setPen(Qt::black);
        painter.drawLine(x - 6, y, x - 2, y);
        painter.drawLine(x + 2, y, x + 6, y);
        painter.drawLine(x, y - 6, x, y - 2);
        painter.drawLine(x, y + 2, x, y + 6);
    } else if (m_type == LUMINANCE) {
        const int bar = std::min(m_luminanceBarWidth, client.width());
        const int y = client.top() + static_cast<int>((1.0 - m_luminance) * (client.height() - 1) + 0.5);
        // The arrow fills columns bar + 1 to bar + 6, so with the bar at 20 the control must be at
        // least 27 pixels wide to show it whole.
        const int x = client.left() + bar + 1;
        QPolygon arrow;
        arrow << QPoint(x, y) << QPoint(x + 5, y - 4) << QPoint(x + 5, y + 4);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.setBrush(palette().color(QPalette::ButtonText));
        painter.drawPolygon(arrow);
    }
    painter.restore();
}

void CColorPickerCtrl::HandlePress(const QPoint&) {}

void CColorPickerCtrl::HandleMove(const QPoint& point)
{
    const QRect client = rect();
    if (m_type == PICKER) {
        const double w = std::max(1, client.width() - 1), h = std::max(1, client.height() - 1);
        const double hue = std::clamp((point.x() - client.left()) / w, 0.0, 1.0);
        // The reverse of DrawCursor: at height 101, y = 25 gives 0.75, and the cross for 0.75 is
        // drawn at 25. Qt also sends moves from outside the control while the button is held,
        // hence the clamps.
        const double saturation = std::clamp(1.0 - (point.y() - client.top()) / h, 0.0, 1.0);
        // The lightness stays as it was although the field is shown at half, so with lightness 0
        // the picked colour is still black.
        SetHLS(hue, m_luminance, saturation);
    } else if (m_type == LUMINANCE) {
        const double h = std::max(1, client.height() - 1);
        SetHLS(m_hue, std::clamp(1.0 - (point.y() - client.top()) / h, 0.0, 1.0), m_saturation);
    } else {
        return;
    }
    NotifyParent();
    repaint();
}

void CColorPickerCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_capture = true;
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    HandlePress(point);
    HandleMove(point);
}

void CColorPickerCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_capture) HandleMove(event->position().toPoint());
}

void CColorPickerCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_capture = false;
}
