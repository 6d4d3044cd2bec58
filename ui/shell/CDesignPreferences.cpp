/*
 * Copies the design settings out of the preferences store into a plain struct, a snapshot that
 * does not follow later changes in the store.
 */
#include "ui/shell/CDesignPreferences.h"

#include "ui/common/preferences/CPreferences.h"

CDesignPreferences CDesignPreferences::Read(const CPreferences& preferences)
{
    CDesignPreferences p;
    p.showFunctionCodes = preferences.GetShowFunctionCodes();
    p.retainTool = preferences.GetRetainTool();
    p.windowAutoStack = preferences.GetWindowAutoStack();
    p.windowZoom = preferences.GetWindowZoom();
    p.monitorSize = preferences.GetMonitorSize();
    // The colour keeps its COLORREF byte order here. ToRgb swaps red and blue when asked, so pure
    // red 0x0000FF becomes 0xFF0000.
    p.gutterColor = static_cast<std::uint32_t>(preferences.GetGutterColor());
    p.gridStyle = preferences.GetGridStyle();
    p.gridSize = preferences.GetGridSize();
    p.gridSnapTolerance = preferences.GetGridSnapTolerance();
    p.gridColor = static_cast<std::uint32_t>(preferences.GetGridColor());
    p.gridVisible = preferences.GetGridVisible();
    p.snapToGrid = preferences.GetSnapToGrid();
    p.checkerboardSize = preferences.GetCheckerboardSize();
    p.quickInputMode = preferences.GetQuickInputMode();
    return p;
}
