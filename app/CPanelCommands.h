// The Panel menu's Add Page and Add Popup Page: the proposed name, the
// popup page's presets (from the one edit-focus item of the current page,
// else from the popup-page defaults held to the screen), handed to the add
// dialogs, which create the page through the view controller. The Panel menu's editors, verifications and
// reports belong to dialogs this program does not have yet; their commands
// have no handler and stay disabled.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CMainFrame;
class CRavlin5;

class CPanelCommands {
public:
    // What the Add Popup Page entry starts from; unset fields are left to
    // the model's defaults.
    struct PopupPreset {
        std::int32_t screenWidth = 0, screenHeight = 0;
        std::optional<std::int32_t> left, top, width, height;
        std::optional<std::string> fillColor, borderColor, borderName, textColor, font;
        std::optional<std::int32_t> fontSize;
        bool fromEditFocus = false;
    };
    CPanelCommands(CMainFrame& frame, CRavlin5& application) : m_frame(frame), m_application(application) {}

    void RegisterHandlers();

    // The defaults held to a W x H screen: a size of 0 or above the screen
    // becomes half of it, then the position moves in so the page fits.
    static void HoldToScreen(std::int32_t w, std::int32_t h, std::int32_t* left, std::int32_t* top,
                             std::int32_t* width, std::int32_t* height);
    PopupPreset ComputePopupPreset(std::int32_t panelId) const;

    bool AddPage();
    bool AddPopupPage();
    // File > Project Properties...: the sheet opens on the page used last
    // (startPage -1), or on the page given with that property's field focused.
    bool ProjectProperties(int startPage = -1, std::int32_t focusProperty = 0);

private:
    CMainFrame& m_frame;
    CRavlin5& m_application;
    int m_lastPropertiesPage = 0;
};
