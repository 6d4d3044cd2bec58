#include "ui/shell/CDesignPreferences.h"

#include "platform/settings/CSettingsStore.h"

namespace {

std::uint32_t Number(const CSettingsStore& store, const char* name, std::uint32_t fallback)
{
    std::uint32_t value = 0;
    return store.GetDword(SettingsHive::CurrentUser, CDesignPreferences::kKey, name, &value) == S_OK ? value
                                                                                                     : fallback;
}

}  // namespace

CDesignPreferences CDesignPreferences::Read(const CSettingsStore& store)
{
    CDesignPreferences p;
    p.showFunctionCodes = Number(store, "Show function codes", 0) != 0;
    p.retainTool = Number(store, "Retain tool", 1) != 0;
    p.windowAutoStack = Number(store, "Window Auto-Stack", 1) != 0;
    const std::uint32_t zoom = Number(store, "Window Zoom", 100);
    const auto signedZoom = static_cast<std::int32_t>(zoom);
    if (signedZoom >= -3 && signedZoom <= -1)
        p.windowZoom = signedZoom;
    else
        p.windowZoom = zoom < 25 ? 25 : zoom > 400 ? 400 : static_cast<std::int32_t>(zoom);
    p.monitorSize = static_cast<std::int32_t>(Number(store, "Monitor Size", 0));
    p.gutterColor = Number(store, "Gutter Color", 0);
    p.gridStyle = static_cast<std::int32_t>(Number(store, "Grid Style", 1));
    const std::uint32_t grid = Number(store, "Grid Size", 8);
    p.gridSize = grid < 2 ? 2 : static_cast<std::int32_t>(grid);
    p.gridSnapTolerance = static_cast<std::int32_t>(Number(store, "Grid Snap Tolerance", 8));
    p.gridColor = Number(store, "Grid Color", 0x808080u);
    p.gridVisible = Number(store, "Grid Visible", 0) != 0;
    p.snapToGrid = Number(store, "Snap To Grid", 0) != 0;
    p.checkerboardSize = static_cast<std::int32_t>(Number(store, "Checkerboard Size", 12));
    p.quickInputMode = static_cast<std::int32_t>(Number(store, "Quick Input Mode", 2));
    return p;
}

void CDesignPreferences::WriteMonitorSize(CSettingsStore& store, std::int32_t size)
{
    store.SetDword(SettingsHive::CurrentUser, kKey, "Monitor Size", static_cast<std::uint32_t>(size));
}
