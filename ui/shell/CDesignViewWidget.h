// The Qt window of a design view: the page view widget plus the design
// view's own messages: typed characters (quick input), double clicks, the
// right button and its context menus, focus, and drag and drop through the
// view's drop target. Drags are taken only from this process; a file
// dragged in from outside goes on to the main window.
#pragma once

#include "ui/pageview/CQtPageViewWidget.h"

#include <functional>

class CDesignView;
class QMenu;

class CDesignViewWidget : public CQtPageViewWidget {
public:
    // Shows the context menu of the id at the global point; the main window
    // provides it.
    using ContextMenuProvider = std::function<void(std::int32_t menuId, const QPoint& globalPos)>;
    static void SetContextMenuProvider(ContextMenuProvider provider);

    explicit CDesignViewWidget(CDesignView* view, QWidget* parent = nullptr);
    ~CDesignViewWidget() override;

    CDesignView* DesignView() const noexcept { return m_designView; }
    // The MIME type of a clipboard format number in a drag.
    static QString MimeTypeOf(std::uint32_t format);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CDesignView* m_designView;
    bool m_dragInside = false;
};
