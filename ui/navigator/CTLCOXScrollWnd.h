// A window that scrolls a content area of a given size, optionally zoomed:
// line and page steps, the mouse wheel, scroll-bar positions of 32 bits,
// smooth scrolling, a zoom context menu, zoom to the window and a
// rubber-band track zoom. Positions are pixels of the zoomed content; the
// content smaller than the window is placed by the content alignment.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <cstdint>

class QBrush;
class QMenu;
class QPainter;
class QRubberBand;

class CTLCOXScrollWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Mapping modes: none yet, and the text mode (logical units are pixels).
    static constexpr int kMapNone = 0;
    static constexpr int kMapText = 1;
    // Reference points of the view.
    static constexpr int kRefTopLeft = 1;
    static constexpr int kRefBottomLeft = 2;
    static constexpr int kRefCentre = 3;
    // Scroll codes (one per axis; kNoScroll: no action on that axis).
    static constexpr int SB_LINEUP = 0;
    static constexpr int SB_LINEDOWN = 1;
    static constexpr int SB_PAGEUP = 2;
    static constexpr int SB_PAGEDOWN = 3;
    static constexpr int SB_THUMBPOSITION = 4;
    static constexpr int SB_THUMBTRACK = 5;
    static constexpr int SB_TOP = 6;
    static constexpr int SB_BOTTOM = 7;
    static constexpr int SB_ENDSCROLL = 8;
    static constexpr int kNoScroll = 0xFF;
    // Zoom menu commands.
    static constexpr int kZoomFirstCommand = 1101;  // 10 %
    static constexpr int kZoom100Command = 1104;
    static constexpr int kZoomLastCommand = 1113;   // 1000 %
    static constexpr int kZoomToContentCommand = 1114;
    static constexpr int kAlwaysFitCommand = 1115;
    static constexpr int kTrackZoomCommand = 1116;
    static constexpr int kSmoothScrollCommand = 1117;

    explicit CTLCOXScrollWnd(QWidget* parent = nullptr);
    ~CTLCOXScrollWnd() override;

    // A page or line of 0 is a tenth of the total or of the page.
    void SetScrollSizes(int mapMode, QSize total, QSize page = QSize(0, 0), QSize line = QSize(0, 0));
    int GetMapMode() const { return m_mapMode; }
    QSize GetTotalSize() const { return m_totalLogical; }
    QSize GetTotalPixels() const { return m_totalPixels; }
    QSize GetPageStep() const { return m_pageStep; }
    QSize GetLineStep() const { return m_lineStep; }

    void SetContentAlignment(int alignment);
    int GetContentAlignment() const { return m_alignment; }
    // The logical position of the reference point of the view (0: the
    // stored reference point).
    QPoint GetScrollPosition(int reference = 0) const;
    void ScrollToPosition(QPoint position, int reference = 0);
    // The origin of painting: minus the scroll position, moved by the
    // content alignment when the content is smaller than the client area.
    QPoint GetViewportOrigin() const;
    // The offset the alignment adds (0 when the content fills the view).
    QPoint GetAlignmentOffset() const;

    int SetZoomLevel(int percent, int reference = 0);
    int GetZoomLevel() const { return m_zoom; }
    void ZoomToWindow();
    void SetReferencePoint(int reference) { m_reference = reference; }
    void SetAlwaysFitWindow(bool on);
    bool IsAlwaysFitWindow() const { return m_alwaysFit; }
    void SetUseTrackZoom(bool on) { m_trackZoom = on; }
    bool IsTrackZoom() const { return m_trackZoom; }
    void SetSmoothScrolling(bool on) { m_smooth = on; }
    bool IsSmoothScrolling() const { return m_smooth; }
    void SetSmoothScrollSteps(int line, int page, int delayMs);
    void SetContextMenuEnabled(bool on) { m_contextMenu = on; }
    bool IsContextMenuEnabled() const { return m_contextMenu; }

    void UpdateScrollBars();
    // Whether each scroll bar is shown (the window has the bar's style).
    bool HasHorzScrollBar() const { return m_hBar; }
    bool HasVertScrollBar() const { return m_vBar; }
    // The largest scroll position on each axis.
    QPoint GetScrollLimit() const;
    // The client area (the viewport) in client coordinates.
    QRect GetClientRect() const;

    // The zoom menu as it would show now (the caller owns it).
    QMenu* BuildZoomMenu();
    void OnZoomCommand(int id);

    // Virtual operations.
    virtual void FillOutsideRect(QPainter& painter, const QBrush& brush);
    virtual bool OnInitScrollWnd() { return true; }
    virtual bool OnScroll(int code, int position, bool doScroll = true);
    virtual bool OnScrollBy(QSize by, bool doScroll = true);
    virtual bool SmoothScroll(int code, int position, bool doScroll = true);
    virtual bool CanShowContextMenu(QMenu*, QPoint) { return true; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Track zoom: true when the press started a rubber band.
    bool TrackZoomPress(QMouseEvent* event);
    bool TrackZoomMove(QMouseEvent* event);
    bool TrackZoomRelease(QMouseEvent* event);
    // The scroll base's share of a size change.
    void OnScrollWndSize();
    // Paints at once what is due: the strips that scrolling uncovered.
    virtual void UpdateWindow();
    // Uncovered by scrolling and not painted yet; the window's paint takes
    // what it painted away.
    QRegion m_exposed;

private:
    void OnBarAction(Qt::Orientation orientation, int action);
    QSize ToPixels(QSize logical) const;

    int m_mapMode = kMapNone;
    QSize m_totalLogical{0, 0};
    QSize m_totalPixels{0, 0};
    QSize m_pageStep{0, 0};
    QSize m_lineStep{0, 0};
    QSize m_pageLogical{0, 0};
    QSize m_lineLogical{0, 0};
    int m_zoom = 100;
    int m_reference = kRefTopLeft;
    int m_alignment = 0;
    bool m_smooth = false;
    int m_smoothLineSteps = 4;
    int m_smoothPageSteps = 12;
    int m_smoothDelay = 10;
    bool m_inSmoothScroll = false;
    bool m_alwaysFit = false;
    bool m_contextMenu = true;
    bool m_trackZoom = false;
    bool m_updateGuard = false;
    bool m_hBar = false;
    bool m_vBar = false;
    bool m_inBarAction = false;
    QRubberBand* m_band = nullptr;
    QPoint m_bandOrigin;
};
