// The Qt window of a page view: shows the view's surface, turns Qt's mouse,
// key and modifier events into the view's calls, ticks the view's polling
// timer and paints its inverting outlines as an overlay.
#pragma once

#include "support-libs/fggraphics/CFGView.h"
#include "support-libs/fggraphics/IFGViewHost.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

class CQtPageViewWidget : public QWidget, public IFGViewHost {
public:
    explicit CQtPageViewWidget(QWidget* parent = nullptr);
    ~CQtPageViewWidget() override;

    // The view shown; the widget becomes its host and gives it the palette's
    // window and button-face colours for the checkerboard. Not owned.
    void SetView(CFGView* view);
    CFGView* View() const noexcept { return m_view; }
    // The picture the last paint put on the window (zoomed surface).
    const QImage& LastFrame() const noexcept { return m_frame; }
    // The outlines currently shown, in client coordinates.
    const std::vector<RECT>& Outlines() const noexcept { return m_outlines; }

    // IFGViewHost
    void InvalidateClientRect(const RECT& rect, bool erase) override;
    void UpdateNow() override;
    void ResizeWindow(std::int32_t width, std::int32_t height) override;
    void ResizeParentFrame(std::int32_t width, std::int32_t height) override;
    bool SetNamedCursor(const std::string& name) override;
    bool SetSystemCursor(ECursor kind) override;
    bool IsWaitCursorShowing() const override;
    POINT MousePosition() const override { return m_mouse; }
    bool IsPrimaryButtonDown() const override;
    std::uint32_t Modifiers() const override { return m_modifiers; }
    void StartTimer(std::int32_t id, std::int32_t milliseconds) override;
    void StopTimer(std::int32_t id) override;
    std::int32_t EdgeWidth() const override;
    std::int32_t EdgeHeight() const override;
    std::int32_t CaptionHeight() const override;
    void DrawOutline(const RECT& rect) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void TakeModifiers(Qt::KeyboardModifiers modifiers);
    static std::int32_t KeyOf(int qtKey);
    // Asks for a paint of the area (a null one: the whole widget) that the
    // view waits for.
    void RequestPaint(const QRect& area = QRect());

    CFGView* m_view = nullptr;
    QTimer m_timer;
    std::int32_t m_timerId = 0;
    QImage m_frame;
    bool m_painted = false;  // painted once: UpdateNow paints at once
    bool m_waiting = false;  // a paint asked for by the view has not come yet
    std::vector<RECT> m_outlines;
    POINT m_mouse{};
    bool m_primaryDown = false;
    std::uint32_t m_modifiers = 0;
};
