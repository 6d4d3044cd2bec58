// The preview control's window: paints the frame of the displayed state
// (or the pane's message and the progress of a render pass), scrolls when
// the button is larger than the pane, routes the mouse and the keyboard
// focus to the control and offers the size and background menu.
#pragma once

#include "ui/viewctl/preview/CButtonPreviewCtrl.h"
#include "ui/viewctl/preview/IButtonPreviewHost.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <atomic>
#include <memory>

class QMenu;
class QTimer;

class CButtonPreviewWnd : public QAbstractScrollArea, public IButtonPreviewHost {
    Q_OBJECT
public:
    CButtonPreviewWnd(const CButtonPreviewCtrl::Services& services, QWidget* parent = nullptr);
    ~CButtonPreviewWnd() override;

    CButtonPreviewCtrl& Control() { return *m_control; }
    const CButtonPreviewCtrl& Control() const { return *m_control; }
    // The context menu (menu 260): "Size" and "Background".
    QMenu* BuildContextMenu(QWidget* parent);
    // The picture the window shows now, as painted.
    QImage Grab();

    // IButtonPreviewHost
    void PostPreviewMessage(std::uint32_t message, std::int32_t wParam) override;
    void RequestRepaint() override;
    void SetStartTimer(std::int32_t milliseconds) override;
    void KillStartTimer() override;
    void GetClientSize(std::int32_t* width, std::int32_t* height) const override;
    void SetScrollExtent(std::int32_t width, std::int32_t height) override;

signals:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void PaintTo(QPainter& painter, const QRect& area);
    QPoint ToContent(const QPoint& p) const;
    void RunMenuCommand(std::uint32_t id);

    std::unique_ptr<CButtonPreviewCtrl> m_control;
    QTimer* m_startTimer;
    std::shared_ptr<bool> m_alive;  // cleared at destruction: posted messages are dropped
    std::atomic<bool> m_repaintPosted{false};
};
