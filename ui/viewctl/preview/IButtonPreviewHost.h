// What the button preview needs of its window: posted messages to the
// interface thread, repaints, the one-shot start timer and the client size.
// The Qt pane implements it; the calls may come from any thread.
#pragma once

#include <cstdint>

class IButtonPreviewHost {
public:
    // The messages the worker and the marquee post to the interface thread.
    enum Message : std::uint32_t {
        kRenderComplete = 1025,  // a render pass completed
        kSoundWarning = 1026,
        kMarqueeTick = 1027,     // wParam: the marquee direction
        kCheckMarquee = 1028,
    };
    virtual ~IButtonPreviewHost() = default;
    // Delivered later on the interface thread to CButtonPreviewCtrl::OnMessage.
    virtual void PostPreviewMessage(std::uint32_t message, std::int32_t wParam) = 0;
    // Asks for a repaint of the whole control (any thread).
    virtual void RequestRepaint() = 0;
    // The one-shot timer that starts a delayed render pass: on expiry the
    // host calls CButtonPreviewCtrl::OnStartTimer.
    virtual void SetStartTimer(std::int32_t milliseconds) = 0;
    virtual void KillStartTimer() = 0;
    virtual void GetClientSize(std::int32_t* width, std::int32_t* height) const = 0;
    // The scroll extent of the content.
    virtual void SetScrollExtent(std::int32_t width, std::int32_t height) = 0;
};
