// What a page view needs of the window that shows it: invalidating and
// repainting parts of the client area, the window's and its frame's size,
// cursors, the mouse and the modifier keys, the polling timer, the system
// metrics of a frame and inverting outlines drawn over the window. The
// window system implements it above the core; tests use a recording host.
#pragma once

#include "support-libs/fggraphics/CFGRect.h"

#include <cstdint>
#include <string>

class IFGViewHost {
public:
    // The system cursors a view asks for besides the named ones.
    enum class ECursor : std::int32_t { Arrow, Hand, SizeAll, SizeNWSE, SizeNESW, SizeNS, SizeWE, Wait };
    // Modifier keys held, as Modifiers() answers them.
    enum EModifier : std::uint32_t { ModShift = 1u, ModCtrl = 2u, ModAlt = 4u };

    virtual ~IFGViewHost() = default;

    // A client rectangle (exclusive right and bottom) to repaint later.
    virtual void InvalidateClientRect(const RECT& rect, bool erase) = 0;
    // Runs a pending repaint at once.
    virtual void UpdateNow() = 0;
    // The view's window moved to (0, 0) with that client size.
    virtual void ResizeWindow(std::int32_t width, std::int32_t height) = 0;
    // The parent frame resized without moving it and its client area
    // repainted; a window without a parent frame ignores it.
    virtual void ResizeParentFrame(std::int32_t width, std::int32_t height) = 0;
    // false when the cursor cannot be loaded.
    virtual bool SetNamedCursor(const std::string& name) = 0;
    virtual bool SetSystemCursor(ECursor kind) = 0;
    virtual bool IsWaitCursorShowing() const = 0;
    // The mouse in client coordinates, the primary button and the modifiers.
    virtual POINT MousePosition() const = 0;
    virtual bool IsPrimaryButtonDown() const = 0;
    virtual std::uint32_t Modifiers() const = 0;
    virtual void StartTimer(std::int32_t id, std::int32_t milliseconds) = 0;
    virtual void StopTimer(std::int32_t id) = 0;
    // The frame metrics of the system.
    virtual std::int32_t EdgeWidth() const = 0;
    virtual std::int32_t EdgeHeight() const = 0;
    virtual std::int32_t CaptionHeight() const = 0;
    // An inverting dotted outline of a client rectangle (exclusive right and
    // bottom) over the window; drawing the same outline twice erases it.
    virtual void DrawOutline(const RECT& rect) = 0;
};
