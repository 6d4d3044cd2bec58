// An owner-drawn list of thumbnails (CThumbnailBase): each drawn as an image
// inside a coloured frame with a label underneath, laid out as a grid filled
// by rows or by columns, a single column or a single row, and scrolled by
// the scroll base. Single or multiple selection with a focus mark and an
// anchor, keys that follow the layout, type-ahead by caption prefix,
// collapsible groups, drag and drop of the selected thumbnails and HTML
// tool tips. Every selection, focus and activation change goes to the
// thumbnail's hook, then the list's virtual hook, and out as a signal.
//
// Thumbnail rectangles are in content coordinates: a client point plus the
// scroll position minus the centring offset.
#pragma once

#include "ui/navigator/CTLCDropSource.h"
#include "ui/navigator/CTLCDropTarget.h"
#include "ui/navigator/CTLCOXScrollWnd.h"
#include "ui/navigator/CTLCToolTip.h"
#include "ui/navigator/CThumbnailBase.h"
#include "ui/navigator/ITLCDragHost.h"
#include "ui/navigator/ITLCDropHost.h"
#include "ui/navigator/ITLCTipHost.h"
#include "ui/navigator/ThumbListTypes.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDrag;
class QMimeData;
class QPainter;
class QTimer;

// The type-ahead timer: QTimer unless a test sets another.
class CTLCTimer {
public:
    virtual ~CTLCTimer() = default;
    virtual void Start(int milliseconds, std::function<void()> fired) = 0;
    virtual void Kill() = 0;
    virtual bool IsRunning() const = 0;
};

// The eight layout metrics, read and written as one block.
struct TLCMetrics {
    std::int32_t verticalMargin = 8;
    std::int32_t horizontalMargin = 8;
    std::int32_t verticalSpacing = 3;
    std::int32_t horizontalSpacing = 3;
    std::int32_t labelGap = 3;
    std::int32_t frameWidth = 6;
    std::int32_t dragThreshold = 4;
    std::int32_t autoScrollBorder = 10;
};

class CThumbListCtrl : public CTLCOXScrollWnd, public ITLCDropHost, public ITLCDragHost, public ITLCTipHost {
    Q_OBJECT
public:
    static constexpr int kTypeAheadTimerId = 1;
    static constexpr int kTypeAheadDelay = 750;
    static constexpr int kGlyphSize = 12;
    static constexpr int kGroupButtonWidth = 16;
    static constexpr int kDefaultTipWidth = 300;
    static constexpr const char* kStyleSheetFormat = "body {font-size: %1px; color:black; font-family:%2}";

    explicit CThumbListCtrl(QWidget* parent = nullptr);
    // Releases every thumbnail, deleting those it owns by the base's rule:
    // a derived list that keeps ownership (OwnsThumbnail) empties itself
    // (DeleteAllThumbnails) in its own destructor.
    ~CThumbListCtrl() override;

    // Creation and settings. The low 13 bits of the style are the list
    // style; TLC_WS_TABSTOP leaves Tab, Return and Escape to the dialog and
    // TLC_WS_VISIBLE shows the list.
    bool Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const { return m_id; }
    std::uint32_t GetWindowStyle() const { return m_windowStyle; }
    void ModifyListStyle(std::uint32_t remove, std::uint32_t add);
    std::uint32_t GetListStyle() const override { return m_listStyle; }
    void SetViewMode(int mode);
    int GetViewMode() const { return m_viewMode; }
    bool SetThumbnailSize(int cx, int cy, double aspect = -1.0);
    bool SetMinThumbnailSize(int cx, int cy);
    bool SetMaxThumbnailSize(int cx, int cy);
    QSize GetThumbnailSize() const { return m_cell; }
    QSize GetRequestedSize() const { return m_request; }
    QSize GetMinThumbnailSize() const { return m_minSize; }
    QSize GetMaxThumbnailSize() const { return m_maxSize; }
    double GetAspectRatio() const { return m_aspect; }
    void SetLabelLines(int n) { m_labelLines = n < 1 ? 1 : n; }
    int GetLabelLines() const { return m_labelLines; }
    void SetLabelWordWrap(bool on) { m_labelWordWrap = on; }
    void SetTipWidth(int cx) { m_tipWidth = cx; }
    int GetTipWidth() const { return m_tipWidth; }
    void SetEmptyText(const std::string& text) { m_emptyText = text; }
    const std::string& GetEmptyText() const { return m_emptyText; }
    TLCMetrics GetMetrics() const { return m_metrics; }
    void SetMetrics(const TLCMetrics& metrics) { m_metrics = metrics; }
    void SetRedraw(bool on);
    bool IsRedrawEnabled() const { return m_redrawEnabled; }
    int GetRedrawLockCount() const { return m_redrawLocks; }
    const QString& GetStyleSheet() const { return m_styleSheet; }

    // Layout results.
    QSize RecalcLayout();
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetLabelHeight() const { return m_labelHeight; }
    int GetLabelArea() const;
    QSize GetContentExtent() const override { return m_extent; }
    // The image rectangle of the cell at a display index (content
    // coordinates), from the layout.
    QRect GetImageRectAt(int index) const;

    // Content.
    bool AddThumbnail(CThumbnailBase* thumb, bool redraw = true);
    bool InsertThumbnail(CThumbnailBase* thumb, CThumbnailBase* before, bool redraw = true);
    bool InsertThumbnailAt(CThumbnailBase* thumb, int index, bool redraw = true);
    bool RemoveThumbnail(CThumbnailBase* thumb, bool redraw = true);
    bool RemoveThumbnailAt(int index, bool redraw = true);
    CThumbnailBase* DetachThumbnail(CThumbnailBase* thumb, bool redraw = true);
    CThumbnailBase* DetachThumbnailAt(int index, bool redraw = true);
    bool MoveThumbnail(int from, int to);
    virtual void DeleteAllThumbnails(bool redraw = true);
    int GetItemCount() const { return static_cast<int>(m_display.size()); }
    int GetTopLevelCount() const { return static_cast<int>(m_top.size()); }
    CThumbnailBase* GetTopLevelThumbnail(int i) const;
    CThumbnailBase* GetThumbnail(int index) const;
    CThumbnailBase* GetFocusThumbnail() const { return m_focus; }
    int GetFocusIndex() const { return m_focusIndex; }
    CThumbnailBase* GetAnchorThumbnail() const { return m_anchor; }
    int GetSelectedCount() const { return static_cast<int>(m_selection.size()); }
    CThumbnailBase* GetThumbnailAt(int n) const;
    void GetSelectedThumbnails(std::vector<CThumbnailBase*>& out) const;
    const std::map<int, CThumbnailBase*>& GetSelectionMap() const { return m_selection; }

    // Selection and focus.
    bool SelectThumbnail(CThumbnailBase* thumb, bool select);
    bool SetFocusThumbnail(CThumbnailBase* thumb);
    bool FocusThumbnail(CThumbnailBase* thumb, bool ensureVisible = false);
    void DeselectAllExcept(CThumbnailBase* a, CThumbnailBase* b);
    void SelectRange(CThumbnailBase* a, CThumbnailBase* b);
    void SelectAll();
    void ClearSelection();
    bool SelectOnly(CThumbnailBase* thumb, bool ensureVisible = false, bool focus = true);
    bool SelectOnlyAt(int index, bool ensureVisible = false, bool focus = true);
    bool AddToSelection(CThumbnailBase* thumb, bool ensureVisible = false, bool focus = true);
    void ActivateSelection();
    void NotifySelectionChanged();
    bool IsSelectionChangedPending() const { return m_selChanged; }
    void SetHotThumbnail(CThumbnailBase* thumb) override;
    void SetHotThumbnailAt(int index) { SetHotThumbnail(GetThumbnail(index)); }
    CThumbnailBase* GetHotThumbnail() const override { return m_hot; }

    // Groups.
    bool ExpandGroup(CThumbnailBase* group, bool ensureVisible = false, bool redraw = true);
    bool CollapseGroup(CThumbnailBase* group, bool ensureVisible = false, bool redraw = true);

    // Position and visibility (points in client coordinates).
    CThumbnailBase* HitTest(int x, int y, int* part = nullptr) const override;
    CThumbnailBase* FindNearestThumbnail(int x, int y, int directions, int* side = nullptr) const;
    bool EnsureVisible(CThumbnailBase* thumb, bool partial = false);
    bool EnsureVisibleAt(int index, bool partial = false) { return EnsureVisible(GetThumbnail(index), partial); }
    bool IsThumbnailVisible(CThumbnailBase* thumb, bool partial = false) const;
    bool InvalidateThumbnail(CThumbnailBase* thumb);
    void RedrawAll();
    void InvalidateSelection();
    QPoint ClientToContent(const QPoint& client) const;
    QPoint ContentToClient(const QPoint& content) const;

    // Colours (COLORREF), read from the system colours at construction.
    COLORREF m_clrBackground;
    COLORREF m_clrFrameSelected;
    COLORREF m_clrFrameSelectedNoFocus;
    COLORREF m_clrLabelBackground;
    COLORREF m_clrLabelText;
    COLORREF m_clrLabelBackgroundSelected;
    COLORREF m_clrLabelTextSelected;
    COLORREF m_clrLabelBackgroundSelectedNoFocus;
    COLORREF m_clrLabelTextSelectedNoFocus;
    COLORREF m_clrHot;
    COLORREF m_clrHotText;
    COLORREF m_clrGridLines;

    // Tips and drag and drop.
    void RemoveTips(CThumbnailBase* thumb, bool image = true, bool label = true);
    CTLCToolTip* GetImageTip() const { return m_imageTip.get(); }
    CTLCToolTip* GetLabelTip() const { return m_labelTip.get(); }
    CTLCDropSource& DropSource() { return m_dropSource; }
    CTLCDropTarget& DropTarget() { return m_dropTarget; }
    bool IsDragInProgress() const { return m_dragInProgress; }
    // The thumbnails a "TLCItem" block of this list's running drag names;
    // false when the data is not of this process, of another drag, or the
    // content changed since the drag began.
    bool ResolveDragData(const QMimeData* data, const QObject* source, std::vector<CThumbnailBase*>& out) const;
    // The source list of a drag of this process, while its drag runs.
    static CThumbListCtrl* DragSourceList(const QObject* source);
    // The last drag image made (the hot spot with it).
    const QPixmap& GetLastDragImage() const { return m_lastDragImage; }
    QPoint GetLastDragHotSpot() const { return m_lastDragHotSpot; }

    // Type-ahead.
    void SetTypeAheadTimer(std::unique_ptr<CTLCTimer> timer);
    const std::string& GetTypeAheadBuffer() const { return m_typeAhead; }
    void OnTimer(int id);

    // Virtual operations.
    virtual void InitControl();
    virtual void OnInitControl() {}
    virtual void OnDestroyControl() {}
    virtual bool HandleKeySingle(int key, bool shift, bool control);
    virtual bool HandleKey(int key, bool shift, bool control);
    virtual CThumbnailBase* FindThumbnailByPrefix(int ch);
    virtual void DrawEmptyText(QPainter& painter, const QRect& client, const QRect& update);
    virtual bool DrawThumbnail(CThumbnailBase* thumb, QPainter& painter, const QRect& client, const QRect& update,
                               const QRect& image);
    virtual void DrawGroupButton(QPainter& painter, const QRect& rect, int kind);
    virtual void GetImageTipPosition(CThumbnailBase* thumb, QPoint* point);
    virtual void OnViewModeChanging(int /*newMode*/) {}
    virtual void OnViewModeChanged(int /*oldMode*/) {}
    virtual void OnThumbnailSizeChanged(int /*oldWidth*/, int /*oldHeight*/) {}
    virtual void OnExtentChanged(int /*oldWidth*/, int /*oldHeight*/) {}
    virtual void OnSelectionChanged(const std::vector<CThumbnailBase*>& /*selected*/) {}
    virtual void OnThumbnailSelected(CThumbnailBase*, bool /*selected*/) {}
    virtual void OnThumbnailFocused(CThumbnailBase*, bool /*focused*/) {}
    virtual void OnThumbnailActivated(CThumbnailBase*) {}
    virtual bool OwnsThumbnail(CThumbnailBase*) { return true; }
    virtual void OnThumbnailRightClick(CThumbnailBase*, std::uint32_t /*keyFlags*/, int /*x*/, int /*y*/) {}
    virtual std::unique_ptr<QPixmap> CreateDragImage(const std::vector<CThumbnailBase*>& thumbs, QPoint* hotSpot);
    virtual void DeleteDragImage(std::unique_ptr<QPixmap> image) { image.reset(); }
    virtual bool CanBeginDrag(const std::vector<CThumbnailBase*>&) { return true; }
    virtual void OnEndDrag(const std::vector<CThumbnailBase*>&) {}
    virtual bool GetDragData(const std::vector<CThumbnailBase*>& thumbs, QString* format, QByteArray* data,
                             int* effects);
    bool GiveDragFeedback(int /*dropEffect*/) override { return false; }
    void OnDragEnter(const QMimeData*, std::uint32_t /*keyState*/, QString* /*imageFormat*/) override {}
    int OnDragOver(CThumbnailBase*, const QMimeData*, std::uint32_t, int, int) override { return 0; }
    void OnDragLeave() override {}
    int OnDropEx(CThumbnailBase*, const QMimeData*, int, int, int, int) override { return -1; }
    bool OnDrop(CThumbnailBase*, const QMimeData*, int, int, int) override { return false; }

    // The sound of a failed type-ahead search.
    virtual void MessageBeep();
    // Starts the drag of the selection (the mouse moved far enough).
    void BeginDrag();

    // ITLCDropHost and ITLCTipHost.
    int GetAutoScrollBorder() const override { return m_metrics.autoScrollBorder; }
    QSize GetLineStep() const override { return CTLCOXScrollWnd::GetLineStep(); }
    QRect GetClientRect() const override { return CTLCOXScrollWnd::GetClientRect(); }
    QPoint GetScrollPosition(int reference = 0) const override { return CTLCOXScrollWnd::GetScrollPosition(reference); }
    void DropScrollBy(QSize by) override;
    QPoint GetTipScrollPosition() const override { return CTLCOXScrollWnd::GetScrollPosition(kRefTopLeft); }

signals:
    void SelChanged();
    void ItemSelected(CThumbnailBase* thumb, bool selected);
    void FocusChanged(CThumbnailBase* thumb, bool gained);
    void Activate(CThumbnailBase* thumb);

protected:
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Input handlers (client coordinates, key flags as TLC_MK_*).
    void OnButtonDown(const QPoint& point, std::uint32_t flags, bool right);
    void OnLButtonUp(const QPoint& point, std::uint32_t flags);
    void OnRButtonUp(const QPoint& point, std::uint32_t flags);
    void OnLButtonDblClk();
    void OnMouseMove(const QPoint& point, std::uint32_t flags);
    void OnFocusChange(bool gained);
    // Paints at once what is invalidated or uncovered.
    void UpdateWindow() override;

private:
    bool IsDisplayed(const CThumbnailBase* thumb) const;
    // Gives the displayed thumbnails from the position on their indexes and
    // keys the selection again when a selected one moved.
    void Reindex(int from);
    bool RemoveOrDetach(CThumbnailBase* thumb, bool redraw, bool detach);
    void ReleaseAllThumbnails();
    void DestroyThumbnail(CThumbnailBase* thumb);
    void ContentChanged();
    void OnSizeChanged();
    void LayoutMode(int n, QSize client, int availableCut);
    QRect CellRectAt(int index) const;
    QRect CellRectOf(const QRect& image) const;
    bool HasListFocus() const;
    COLORREF ColourOf(const CThumbnailBase* thumb, COLORREF CThumbnailBase::*field, COLORREF listColour) const;
    void DrawGridLines(QPainter& painter, const QRect& update, int first, int last);
    // The display indexes whose cells may meet the rectangle (content
    // coordinates); last < first when none.
    void VisibleRange(const QRect& update, int* first, int* last) const;
    void PaintContent(QPainter& painter, const QRect& updateClient);
    // Draws the caption as the label lines allow; true when it was shortened.
    bool DrawCaption(QPainter& painter, const QString& caption, const QRect& rect) const;
    void RefreshLabelTip(CThumbnailBase* thumb, const QRect& label, bool shortened);
    void RefreshImageTip(CThumbnailBase* thumb);
    QString WrapTipText(const std::string& text) const;
    void OnTipDisplay(CPPToolTip& tip, QPoint* screenPoint);
    CThumbnailBase* MoveTarget(int key, int current) const;
    void MoveToTarget(CThumbnailBase* target, bool shift, bool control);
    void BuildGlyphs();
    void ForgetDragged(CThumbnailBase* thumb);

    std::vector<CThumbnailBase*> m_top;
    std::vector<CThumbnailBase*> m_display;
    std::map<int, CThumbnailBase*> m_selection;
    CThumbnailBase* m_focus = nullptr;
    int m_focusIndex = -1;
    CThumbnailBase* m_anchor = nullptr;
    CThumbnailBase* m_hot = nullptr;
    bool m_selChanged = false;
    int m_redrawLocks = 0;
    bool m_redrawEnabled = true;

    int m_viewMode = TLCV_ROWS;
    QSize m_request{100, 100};
    QSize m_minSize{0, 0};
    QSize m_maxSize{10000, 10000};
    double m_aspect = 1.0;
    int m_labelLines = 1;
    bool m_labelWordWrap = false;
    TLCMetrics m_metrics;
    QSize m_cell{0, 0};
    int m_rows = 0;
    int m_columns = 0;
    int m_labelHeight = 0;
    QSize m_extent{0, 0};
    bool m_inLayout = false;
    bool m_layoutAgain = false;
    // Invalidated and not painted yet (client coordinates).
    QRegion m_pending;

    std::string m_typeAhead;
    std::unique_ptr<CTLCTimer> m_typeAheadTimer;

    bool m_buttonDown = false;
    QPoint m_buttonDownPoint;
    bool m_clickHandled = false;
    bool m_rightButton = false;
    bool m_doubleClick = false;
    bool m_dragInProgress = false;
    bool m_hasFocus = false;
    bool m_scrollToOrigin = false;
    bool m_detaching = false;

    std::string m_emptyText;
    int m_tipWidth = kDefaultTipWidth;
    QString m_styleSheet;
    std::uint32_t m_listStyle = 0;
    std::uint32_t m_windowStyle = 0;
    int m_id = 0;

    std::vector<QPixmap> m_glyphs;
    CTLCDropSource m_dropSource;
    CTLCDropTarget m_dropTarget;
    std::unique_ptr<CTLCToolTip> m_imageTip;
    std::unique_ptr<CTLCToolTip> m_labelTip;

    // The running drag: its token, and the thumbnails it carries (a
    // thumbnail that goes while the drag runs leaves the list).
    std::uint32_t m_dragToken = 0;
    std::vector<CThumbnailBase*> m_dragged;
    QPixmap m_lastDragImage;
    QPoint m_lastDragHotSpot;
};
