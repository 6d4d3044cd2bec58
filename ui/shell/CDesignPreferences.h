// The design windows' preferences as the preferences store holds them: the zoom
// and stacking of new windows, the monitor size for the actual-size zoom,
// quick input, the gutter, the grid and the checkerboard, the function-code
// display and the tool retention.
#pragma once

#include <cstdint>

class CPreferences;

struct CDesignPreferences {
    std::int32_t windowZoom = 100;  // 25..400, or -1 .. -3 for the fit modes, -4 the actual size
    bool windowAutoStack = true;
    std::int32_t monitorSize = 0;   // visible diagonal in tenths of an inch; 0 unset
    std::int32_t quickInputMode = 2;
    std::uint32_t gutterColor = 0;  // COLORREF (red in the low byte)
    std::int32_t gridStyle = 1;
    std::int32_t gridSize = 8;
    std::int32_t gridSnapTolerance = 8;
    std::uint32_t gridColor = 0x808080u;
    bool gridVisible = false;
    bool snapToGrid = false;
    std::int32_t checkerboardSize = 12;
    bool showFunctionCodes = false;
    bool retainTool = true;

    // The store's current values.
    static CDesignPreferences Read(const CPreferences& preferences);

    // A COLORREF as 0x00RRGGBB.
    static std::uint32_t ToRgb(std::uint32_t colorRef)
    {
        return ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
    }
};
