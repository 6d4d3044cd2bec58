// What the view controller needs of the window system's frames: the page
// view frames it creates, activates, closes, retitles and resizes, the
// beep, and the active frame. The Qt main window implements it; tests use a
// recording double.
#pragma once

#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <string>

class IViewHost {
public:
    // A page view frame, named by the host.
    using FrameId = std::int32_t;
    static constexpr FrameId kNoFrame = 0;

    virtual ~IViewHost() = default;
    // A new frame for the page or popup page target; kNoFrame when none
    // could be made.
    virtual FrameId CreatePageFrame(const CTargID& page, const std::string& title) = 0;
    virtual void ActivateFrame(FrameId frame) = 0;
    virtual void CloseFrame(FrameId frame) = 0;
    virtual void SetFrameTitle(FrameId frame, const std::string& title) = 0;
    virtual void ResizeFrame(FrameId frame, std::int32_t width, std::int32_t height) = 0;
    // The frame that has the focus; kNoFrame when none.
    virtual FrameId GetActiveFrame() const = 0;
    virtual void Beep() = 0;
    // Refreshes the main window's title (after a migration or cleanup).
    virtual void UpdateFrameTitle() = 0;
};
