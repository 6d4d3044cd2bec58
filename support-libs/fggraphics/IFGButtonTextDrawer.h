// The text layer of a button: draws a state's text into the button's picture
// buffers (colour 3 bytes per pixel blue, green, red, rows bottom-up; alpha
// 1 byte per pixel) inside the border insets. The text engine implements it
// and registers it once with SetButtonTextDrawer; until one is registered
// the text layer draws nothing.
#pragma once

#include <cstdint>

class CFGButton;
class CFGButtonState;

class IFGButtonTextDrawer {
public:
    virtual ~IFGButtonTextDrawer() = default;

    virtual void DrawStateText(CFGButton& button, CFGButtonState& state, unsigned char* colour,
                               unsigned char* alpha, std::int32_t width, std::int32_t height) = 0;
};

// The process-wide text drawer (not owned); null removes it.
void SetButtonTextDrawer(IFGButtonTextDrawer* drawer);
IFGButtonTextDrawer* GetButtonTextDrawer();
