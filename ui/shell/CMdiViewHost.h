// The view controller's frame host on a QMdiArea: each page frame is an
// MDI child window (a CChildFrame with the page's design view) with a frame
// id of its own. It is also the page view controller's maker of page
// frames. Until the main window hands over its MDI area nothing can be made
// (kNoFrame, null).
#pragma once

#include "ui/shell/CDesignView.h"
#include "ui/viewctl/IPageFrameFactory.h"
#include "ui/viewctl/IViewHost.h"

#include <QMdiArea>
#include <QPointer>

#include <functional>
#include <map>

class CBorderCache;
class CChildFrame;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

class CMdiViewHost : public IViewHost, public IPageFrameFactory {
public:
    void SetMdiArea(QMdiArea* area) { m_area = area; }
    QMdiArea* MdiArea() const { return m_area; }
    // What every new design view is given; the preferences are read anew
    // for each frame.
    // The property clipboard of the views made from now on.
    void SetPropertyClipboard(CPropertyClipboard* clipboard) { m_services.propertyClipboard = clipboard; }
    void SetDesignViewSetup(const CDesignView::Services& services, std::function<CDesignPreferences()> preferences,
                            CBorderCache* borders);
    // Called for the frame's title changes of the main window.
    void SetFrameTitleHandler(std::function<void()> handler) { m_titleHandler = std::move(handler); }
    // Called after a design view's window went (the main window updates).
    void SetViewClosedHandler(std::function<void()> handler) { m_viewClosed = std::move(handler); }

    // IViewHost: a frame with the page's design view, not yet loaded.
    FrameId CreatePageFrame(const CTargID& page, const std::string& title) override;
    void ActivateFrame(FrameId frame) override;
    void CloseFrame(FrameId frame) override;
    void SetFrameTitle(FrameId frame, const std::string& title) override;
    void ResizeFrame(FrameId frame, std::int32_t width, std::int32_t height) override;
    FrameId GetActiveFrame() const override;
    void Beep() override;
    void UpdateFrameTitle() override;

    // IPageFrameFactory
    IDesignView* CreateChildFrame(const CPageFrameRequest& request) override;
    IDesignView* GetActiveDesignView() const override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    QMdiSubWindow* Frame(FrameId frame) const;
    std::size_t FrameCount() const;
    // The frame of a design view; null when none.
    CChildFrame* FrameOf(const IDesignView* view) const;

private:
    CChildFrame* MakeFrame(const CPageFrameRequest& request);

    QPointer<QMdiArea> m_area;
    CDesignView::Services m_services;
    std::function<CDesignPreferences()> m_preferences;
    CBorderCache* m_borders = nullptr;
    std::function<void()> m_titleHandler;
    std::function<void()> m_viewClosed;
    std::map<FrameId, QPointer<QMdiSubWindow>> m_frames;
    FrameId m_next = 1;
};
