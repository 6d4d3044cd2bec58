/*
 * Shows the control's state in a scroll area and feeds it mouse, focus, size and menu input. As
 * the control's host it moves messages, repaints, timer and scroll range calls to the interface
 * thread through invokeMethod, since they may come from a worker. Painting takes one snapshot from
 * the control and draws it shifted by the scroll position, while input adds that position back.
 * The stateChanged signal tells the pane to refresh its toolbar.
 */
#include "ui/viewctl/preview/pane/CButtonPreviewWnd.h"

#include "platform/TextCodec.h"
#include "ui/statebrowser/CStateSizeDialog.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// Red is in the high byte: 0x102030 becomes 16, 32, 48.
QColor Rgb(std::uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

}  // namespace

CButtonPreviewWnd::CButtonPreviewWnd(const CButtonPreviewCtrl::Services& services, QWidget* parent)
    : QAbstractScrollArea(parent), m_startTimer(new QTimer(this)), m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("ButtonPreviewCtrl"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    // With tracking off, Qt sends mouse moves only while a button is held, so the move handler
    // sees drags.
    viewport()->setMouseTracking(false);
    m_startTimer->setSingleShot(true);
    // The timer is ready before the control exists, because the control receives this object as
    // its host and may start it. The pointer is read when the timer fires.
    connect(m_startTimer, &QTimer::timeout, this, [this] { m_control->OnStartTimer(); });
    m_control = std::make_unique<CButtonPreviewCtrl>(services, this);
    // Called after m_control is assigned, so that host calls leading back here find the control.
    m_control->Create();
}

CButtonPreviewWnd::~CButtonPreviewWnd()
{
    *m_alive = false;
    // The control is destroyed while the timer, scroll bars and viewport it reaches through the
    // host still exist.
    m_control.reset();
}

// ---- Host ----

void CButtonPreviewWnd::PostPreviewMessage(std::uint32_t message, std::int32_t wParam)
{
    // The queued call holds only a weak reference. During destruction it finds the flag false, and
    // afterwards the lock gives null, so it does not touch a dying control.
    std::weak_ptr<bool> alive = m_alive;
    QMetaObject::invokeMethod(
        this,
        [this, alive, message, wParam] {
            if (auto a = alive.lock(); a && *a && m_control) {
                m_control->OnMessage(message, wParam);
                // Sent after the control has handled the message, so that the toolbar reads the
                // new state.
                emit stateChanged();
            }
        },
        Qt::QueuedConnection);
}

void CButtonPreviewWnd::RequestRepaint()
{
    // The worker asks after every frame: one request waits in the queue at a
    // time, the later ones are answered by it.
    if (m_repaintPosted.exchange(true)) return;
    std::weak_ptr<bool> alive = m_alive;
    QMetaObject::invokeMethod(
        this,
        [this, alive] {
            if (auto a = alive.lock(); a && *a) {
                // Cleared before the update, so a frame arriving from here on queues a fresh
                // request. Three requests made before this runs lead to one update.
                m_repaintPosted = false;
                viewport()->update();
            }
        },
        Qt::QueuedConnection);
}

void CButtonPreviewWnd::SetStartTimer(std::int32_t milliseconds)
{
    // A QTimer must be started in its own thread. AutoConnection runs the call directly on the
    // interface thread and queues it from another one; stopping works the same way.
    QMetaObject::invokeMethod(this, [this, milliseconds] { m_startTimer->start(milliseconds); }, Qt::AutoConnection);
}

void CButtonPreviewWnd::KillStartTimer()
{
    QMetaObject::invokeMethod(this, [this] { m_startTimer->stop(); }, Qt::AutoConnection);
}

void CButtonPreviewWnd::GetClientSize(std::int32_t* width, std::int32_t* height) const
{
    *width = viewport()->width();
    *height = viewport()->height();
}

void CButtonPreviewWnd::SetScrollExtent(std::int32_t width, std::int32_t height)
{
    QMetaObject::invokeMethod(
        this,
        [this, width, height] {
            // Only the part that does not fit can be scrolled: content 332 wide in a viewport of
            // 320 gives 0 to 12, and smaller content gives 0.
            horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
            verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
            horizontalScrollBar()->setPageStep(viewport()->width());
            verticalScrollBar()->setPageStep(viewport()->height());
        },
        Qt::AutoConnection);
}

// ---- Painting ----

void CButtonPreviewWnd::PaintTo(QPainter& painter, const QRect& area)
{
    // One snapshot serves the whole paint, so that the state, frame and sizes used below belong
    // together.
    const CButtonPreviewCtrl::Paint p = m_control->TakePaint();
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect client = viewport()->rect();
    const QRect inner = client.adjusted(CPreviewGeometry::kMargin, CPreviewGeometry::kMargin, -CPreviewGeometry::kMargin,
                                        -CPreviewGeometry::kMargin);
    // Texts are in code page 1252 and are converted before Qt draws them. The second argument
    // lifts the centred text by that many pixels, which makes room for the progress bar when it is
    // 16.
    const auto message = [&](const std::string& text, int above) {
        QRect r = inner;
        r.translate(0, -above);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(TextCodec::Cp1252ToUtf8(text)));
    };
    // Tested before the render state, so a disabled preview hides even a finished frame.
    if (!p.enabled) {
        painter.fillRect(area, palette().color(QPalette::Button));
        message(CButtonPreviewCtrl::kDisabledText, 4);
        return;
    }
    if (p.renderState == CButtonPreviewCtrl::kReady) {
        // The rectangle is in content coordinates; subtracting the scroll position gives viewport
        // coordinates.
        const QRect button(p.buttonRect.left - scroll.x(), p.buttonRect.top - scroll.y(), p.buttonRect.Width(),
                           p.buttonRect.Height());
        painter.fillRect(area, Rgb(p.background));
        if (p.checkerboard) {
            // At least 1, as the size is both a divisor and the loops' step.
            const int s = std::max(p.squareSize, 1);
            // The grid is aligned to the button's top-left corner, itself a square.
            const int startX = button.left() - ((button.left() - area.left()) / s + 1) * s;
            // Goes back in whole squares to just outside the area. With the button at 50 and
            // squares of 8 that is 50 / 8 + 1 = 7 squares, so drawing starts at -6 and still lines
            // up with the button.
            const int startY = button.top() - ((button.top() - area.top()) / s + 1) * s;
            for (int y = startY; y < area.bottom() + s; y += s)
                for (int x = startX; x < area.right() + s; x += s) {
                    const int cx = (x - button.left()) / s + (x < button.left() ? -1 : 0);
                    const int cy = (y - button.top()) / s + (y < button.top() ? -1 : 0);
                    if (((cx + cy) % 2 + 2) % 2 == 0) painter.fillRect(QRect(x, y, s, s), Rgb(p.squareColour));
                }
        }
        if (p.frame && p.frame->width > 0 && p.frame->height > 0) {
            // QImage uses these bytes without copying, so the frame must live until it is drawn.
            // The row length is passed because the rows are packed: 10 pixels take 30 bytes, not
            // the 32 Qt would assume by default.
            const QImage image(p.frame->bgr.data(), p.frame->width, p.frame->height, p.frame->width * 3,
                               QImage::Format_BGR888);
            painter.drawImage(button.topLeft(), image);
        }
        return;
    }
    painter.fillRect(area, palette().color(QPalette::Base));
    // The bar stays up in kAllRendered too, until the state becomes kReady.
    if (p.renderState == CButtonPreviewCtrl::kGenerating || p.renderState == CButtonPreviewCtrl::kAllRendered) {
        message(CButtonPreviewCtrl::kGeneratingText, 16);
        const QRect bar(inner.left(), client.height() / 2, inner.width(), 12);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
        if (p.stateCount > 0) {
            // The count is capped so the fill stays within the outline, and multiplied before
            // dividing to keep the fraction: 200 pixels with 3 of 4 frames give 150. The test
            // above avoids dividing by zero.
            const int w = (bar.width() - 2) * std::min(p.framesRendered, p.stateCount) / p.stateCount;
            painter.fillRect(QRect(bar.left() + 1, bar.top() + 1, w, bar.height() - 2),
                             palette().color(QPalette::Highlight));
        }
    } else if (!p.message.empty()) {
        message(p.message, 4);
    }
}

void CButtonPreviewWnd::paintEvent(QPaintEvent*)
{
    // The whole viewport is composed off screen and copied in one go, so the background and
    // squares do not flicker under the frame.
    QImage buffer(viewport()->size(), QImage::Format_RGB32);
    {
        // The inner block ends this painter before the buffer is drawn to the viewport.
        QPainter painter(&buffer);
        painter.setFont(font());
        PaintTo(painter, buffer.rect());
    }
    QPainter out(viewport());
    out.drawImage(0, 0, buffer);
}

// Uses the same PaintTo as paintEvent, so the picture has the viewport's size and scroll position.
QImage CButtonPreviewWnd::Grab()
{
    QImage buffer(viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&buffer);
    painter.setFont(font());
    PaintTo(painter, buffer.rect());
    return buffer;
}

void CButtonPreviewWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize can arrive before the constructor has made the control.
    if (m_control) m_control->OnSize();
}

// PaintTo reads the scroll bars itself, so a scroll needs only a repaint and no shifting of
// pixels.
void CButtonPreviewWnd::scrollContentsBy(int, int) { viewport()->update(); }

// ---- Input ----

QPoint CButtonPreviewWnd::ToContent(const QPoint& p) const
{
    // Reverses the shift made in PaintTo: x = 20 with the bar at 12 is content x = 32.
    return p + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CButtonPreviewWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPoint c = ToContent(event->position().toPoint());
    m_control->OnLButtonDown(c.x(), c.y());
    emit stateChanged();
}

void CButtonPreviewWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint c = ToContent(event->position().toPoint());
    m_control->OnMouseMove(c.x(), c.y());
}

void CButtonPreviewWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    m_control->OnLButtonUp();
    emit stateChanged();
}

void CButtonPreviewWnd::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_control->OnSetFocus();
}

void CButtonPreviewWnd::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_control->OnKillFocus();
    // The toolbar's Push button reflects the control's pressed state, so it is refreshed once the
    // control knows of the lost focus.
    emit stateChanged();
}

// ---- Context menu ----

QMenu* CButtonPreviewWnd::BuildContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QMenu* size = menu->addMenu(QStringLiteral("&Size"));
    static const char* const kSizes[] = {"&Auto", "&25%", "&50%", "&75%", "&100%", "&Custom..."};
    for (std::uint32_t i = 0; i < 6; ++i) {
        // The command ids run on from kCmdZoomAuto, so the labels must stay in the order of the
        // ids.
        const std::uint32_t id = CButtonPreviewCtrl::kCmdZoomAuto + i;
        const std::string text = m_control->CommandText(id);
        // The control's own text has priority; the fixed label is used only when that is empty.
        QAction* a = size->addAction(text.empty() ? QString::fromLatin1(kSizes[i]) : QString::fromStdString(text));
        a->setCheckable(true);
        bool enabled = false, checked = false;
        m_control->QueryCommand(id, &enabled, &checked);
        a->setChecked(checked);
        // The id travels with the action, so an entry can be identified without relying on its
        // label.
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { RunMenuCommand(id); });
    }
    QMenu* background = menu->addMenu(QStringLiteral("&Background"));
    static const char* const kBackgrounds[] = {"&None", "&Checkerboard", "&Page Fill Color"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The same numbering rule holds here, counted from kCmdBackgroundNone.
        const std::uint32_t id = CButtonPreviewCtrl::kCmdBackgroundNone + i;
        QAction* a = background->addAction(QString::fromLatin1(kBackgrounds[i]));
        a->setCheckable(true);
        bool enabled = false, checked = false;
        m_control->QueryCommand(id, &enabled, &checked);
        a->setChecked(checked);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { RunMenuCommand(id); });
    }
    return menu;
}

void CButtonPreviewWnd::RunMenuCommand(std::uint32_t id)
{
    // The custom size needs a percentage first. The dialog starts from the current one, and
    // cancelling runs no command, so that value stays.
    if (id == CButtonPreviewCtrl::kCmdZoomCustom) {
        CStateSizeDialog dialog(id, this);
        dialog.SetRange(10, 100);
        dialog.SetScaling(m_control->CustomPercent());
        if (dialog.exec() == QDialog::Accepted) m_control->RunCommand(id, dialog.GetScaling());
        // The dialog took the focus; it is returned after a cancel as well.
        setFocus();
    } else {
        m_control->RunCommand(id);
    }
    emit stateChanged();
}

void CButtonPreviewWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = BuildContextMenu(this);
    // The popup call returns at once, so the menu has to outlive this function and deletes itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
