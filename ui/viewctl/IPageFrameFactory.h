// The window system's maker of page frames: one child frame with its design
// view per open page view, and the design view of the active frame. The Qt
// main window implements it.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGRect.h"

#include <cstdint>
#include <string>

class IDesignView;

// What a new page frame shows.
struct CPageFrameRequest {
    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    // The frame's title: "<frame title> - <page name>" (see IDesignView::SetFrameTitle).
    std::string frameTitle;
    std::string pageName;
    // (0, 0, width, height) of the page.
    RECT pageRect{};
    // Whether the view starts with its external buttons shown.
    bool showExternalButtons = false;
};

class IPageFrameFactory {
public:
    virtual ~IPageFrameFactory() = default;
    // Makes the frame, titled, with its icon (the panel's) and its design
    // view created on the page rectangle (the panel's external-button set
    // loaded into it when the panel has one), and shows it. Null when the
    // frame or its view could not be made; nothing is left behind then.
    virtual IDesignView* CreateChildFrame(const CPageFrameRequest& request) = 0;
    // The design view of the active child frame; null when none.
    virtual IDesignView* GetActiveDesignView() const = 0;
    // The wait cursor while the views take changed preferences.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};
