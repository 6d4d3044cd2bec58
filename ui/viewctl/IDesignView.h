// A page view as the page view controller drives it: the rendering engine's
// view of one page, popup page or external-control set (the design view is
// that view), with the child frame that holds it. The window system's design
// view implements it; the view and its frame belong to the window system.
//
// The controller reaches the view's drawing through PageView() and the
// window around it through the operations here. Everything runs on the
// user-interface thread.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGRect.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <string>
#include <vector>

class CFGView;
class CPageViewController;

class IDesignView {
public:
    virtual ~IDesignView() = default;

    // The rendering engine's view of the page.
    virtual CFGView& PageView() = 0;
    virtual std::int32_t PanelID() const = 0;
    virtual std::int32_t PageID() const = 0;

    // The controller the view reports its hooks to (activation, focus, mouse,
    // drawn rectangles, selection, moves; see CPageViewController). Set right
    // after the frame is made; the view calls UnregisterView on it when its
    // window is destroyed, and is given null when the controller goes first.
    virtual void SetPageViewController(CPageViewController* controller) = 0;
    // The view is about to close: from now on it reports neither focus nor
    // activation. One-way.
    virtual void SetClosing() = 0;
    virtual bool IsClosing() const = 0;
    // The view's window exists and takes input.
    virtual bool IsWindowEnabled() const = 0;
    // The whole window invalidated with erasing and repainted at once.
    virtual void RepaintWindow() = 0;

    // ---- the child frame ----
    // The frame's title becomes "<panel part> - <page part>".
    virtual void SetFrameTitle(const std::string& panelPart, const std::string& pagePart) = 0;
    // The frame takes the new page size and fits itself to the zoomed page
    // (the view's own surface is resized by the controller).
    virtual void SetFramePageSize(std::int32_t width, std::int32_t height) = 0;
    // Makes the frame the active child frame; nothing when it already is.
    virtual void ActivateFrame() = 0;
    // Destroys the frame and with it this view. The view's window
    // destruction calls CPageViewController::UnregisterView before this
    // returns; the caller does not touch the view afterwards.
    virtual void DestroyFrame() = 0;

    // ---- model-backed operations of the design view ----
    // Shows the popup page (a level-4 target) on the view at the page
    // rectangle (exclusive right and bottom), loaded from the model with its
    // buttons; CPageViewLoader::ShowPopupPage does the work.
    virtual HRESULT ShowPopupPage(const CTargID& popupPage, const RECT& rect) = 0;
    // Reloads one button (holder 0: the page's own) from the model;
    // CPageViewLoader::ReloadButton does the work.
    virtual HRESULT ReloadButton(std::int32_t holderId, std::int32_t buttonId) = 0;
    // The displayed state of the buttons the targets name: request 204
    // resets to state 1, 205 one state back, 206 one state on, 207 the given
    // state. 0 when done.
    virtual HRESULT ChangeDisplayState(const std::vector<CTargID>& targets, std::int32_t request,
                                       std::int32_t state) = 0;
};
