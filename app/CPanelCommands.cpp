#include "app/CPanelCommands.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/dialogs/CAddPageContainerDlg.h"
#include "ui/dialogs/CAddPopupPageDlg.h"
#include "ui/dialogs/CPanelPropertySheet.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QDialog>

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t kPageGeometry[] = {kPropPageLeft, kPropPageTop, kPropPageWidth, kPropPageHeight};
constexpr std::int32_t kButtonGeometry[] = {kPropButtonLeft, kPropButtonTop, kPropButtonWidth, kPropButtonHeight};
constexpr std::int32_t kFirstExternalButton = 1002;
constexpr std::int32_t kLastPage = 501;
constexpr std::int32_t kMinPresetSize = 15;

std::optional<std::int32_t> Number(const VARIANT& v)
{
    switch (v.vt()) {
    case VT_I2: return v.iVal();
    case VT_I4: return v.lVal();
    case VT_UI2: return static_cast<std::int32_t>(v.uiVal());
    default: return std::nullopt;
    }
}

std::optional<std::string> Text(const VARIANT& v)
{
    if (v.vt() != VT_BSTR) return std::nullopt;
    return v.bstrVal();
}

}  // namespace

void CPanelCommands::RegisterHandlers()
{
    m_frame.Handle(ID_PANEL_ADD_PAGE, [this] { AddPage(); });
    m_frame.Handle(ID_PANEL_ADD_POPUP_PAGE, [this] { AddPopupPage(); });
    m_frame.Handle(ID_FILE_PROJECT_PROPERTIES, [this] { ProjectProperties(); });
}

void CPanelCommands::HoldToScreen(std::int32_t w, std::int32_t h, std::int32_t* left, std::int32_t* top,
                                  std::int32_t* width, std::int32_t* height)
{
    if (*width == 0 || *width > w) *width = w / 2;
    if (*height == 0 || *height > h) *height = h / 2;
    if (*left + *width > w) *left = w - *width;
    if (*top + *height > h) *top = h - *height;
}

CPanelCommands::PopupPreset CPanelCommands::ComputePopupPreset(std::int32_t panelId) const
{
    PopupPreset preset;
    CQ7DocManager* dm = m_application.GetDocManager();
    CViewController* vc = m_application.GetViewController();
    if (dm == nullptr || vc == nullptr) return preset;
    const auto read = [&](std::int32_t id, std::int32_t page, std::int32_t button, std::int32_t state) {
        VARIANT v;
        if (dm->GetProperty(id, &v, panelId, page, button, state, -1, 0) != S_OK) return VARIANT();
        return v;
    };
    preset.screenWidth = Number(read(kPropPanelScreenWidth, 0, 0, 0)).value_or(0);
    preset.screenHeight = Number(read(kPropPanelScreenHeight, 0, 0, 0)).value_or(0);

    const std::vector<CVCPageItem*> focus = vc->GetEditFocusItems();
    if (focus.size() == 1 && focus.front() != nullptr && focus.front()->buttonId < kFirstExternalButton) {
        std::int32_t page = focus.front()->holderId;
        const std::int32_t button = focus.front()->buttonId;
        if (page <= 0) page = vc->GetSelectionPage().PageID();
        if (page > 0) {
            preset.fromEditFocus = true;
            std::int32_t x0 = 0, y0 = 0;
            if (page > kLastPage) {
                x0 = Number(read(kPageGeometry[0], page, 0, 0)).value_or(0);
                y0 = Number(read(kPageGeometry[1], page, 0, 0)).value_or(0);
            }
            const std::int32_t* geometry = button != 0 ? kButtonGeometry : kPageGeometry;
            const auto place = [&](int i) { return Number(read(geometry[i], page, button, 0)); };
            if (auto v = place(0)) preset.left = (button != 0 ? x0 : 0) + *v;
            if (auto v = place(1)) preset.top = (button != 0 ? y0 : 0) + *v;
            if (auto v = place(2)) preset.width = button != 0 ? std::max(*v, kMinPresetSize) : *v;
            if (auto v = place(3)) preset.height = button != 0 ? std::max(*v, kMinPresetSize) : *v;
            preset.fillColor = Text(read(kPropStateFillColor, page, button, 1));
            preset.borderColor = Text(read(kPropStateBorderColor, page, button, 1));
            preset.borderName = Text(read(kPropStateBorderName, page, button, 1));
            preset.textColor = Text(read(kPropStateTextColor, page, button, 1));
            const auto font = Text(read(kPropStateFont, page, button, 1));
            const auto size = Number(read(kPropStateFontSize, page, button, 1));
            if (font && size) {
                preset.font = font;
                preset.fontSize = size;
            }
            return preset;
        }
    }
    // The popup-page defaults of the preferences, held to the screen.
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    if (const CPreferences* p = m_application.GetPreferences()) {
        left = p->GetPopupPageLeft();
        top = p->GetPopupPageTop();
        width = p->GetPopupPageWidth();
        height = p->GetPopupPageHeight();
    }
    HoldToScreen(preset.screenWidth, preset.screenHeight, &left, &top, &width, &height);
    preset.left = left;
    preset.top = top;
    preset.width = width;
    preset.height = height;
    return preset;
}

bool CPanelCommands::AddPage()
{
    CViewController* vc = m_application.GetViewController();
    const std::int32_t panelId = vc != nullptr ? vc->GetIndicated(0).PanelID() : 0;
    if (panelId <= 0) return false;
    CAddPageContainerDlg dialog(m_application.ProjectDialogServices(), &m_frame);
    CQ7DocManager* dm = m_application.GetDocManager();
    VARIANT proposed;
    if (dm != nullptr && dm->GetDefaultPropertyValue(kPropPageName, &proposed, panelId) == S_OK &&
        proposed.vt() == VT_BSTR)
        dialog.SetPageName(proposed.bstrVal());
    return dialog.exec() == QDialog::Accepted;
}

bool CPanelCommands::AddPopupPage()
{
    CViewController* vc = m_application.GetViewController();
    const std::int32_t panelId = vc != nullptr ? vc->GetIndicated(0).PanelID() : 0;
    if (panelId <= 0) return false;
    const PopupPreset preset = ComputePopupPreset(panelId);
    CAddPopupPageDlg dialog(m_application.ProjectDialogServices(), &m_frame);
    dialog.SetPanelWidth(preset.screenWidth);
    dialog.SetPanelHeight(preset.screenHeight);
    if (preset.left) dialog.SetLeft(*preset.left);
    if (preset.top) dialog.SetTop(*preset.top);
    if (preset.width) dialog.SetWidth(*preset.width);
    if (preset.height) dialog.SetHeight(*preset.height);
    if (preset.fillColor) dialog.SetFillColor(*preset.fillColor);
    if (preset.borderColor) dialog.SetBorderColor(*preset.borderColor);
    if (preset.borderName) dialog.SetBorderName(*preset.borderName);
    if (preset.textColor) dialog.SetTextColor(*preset.textColor);
    if (preset.font && preset.fontSize) dialog.SetFont(panelId, *preset.font, *preset.fontSize);
    return dialog.exec() == QDialog::Accepted;
}

bool CPanelCommands::ProjectProperties(int startPage, std::int32_t focusProperty)
{
    Ravlin5::CPanelPropertySheet sheet(m_application.ProjectDialogServices(), &m_frame);
    if (sheet.LoadPanelProperties() < 0) return false;
    const bool remembered = startPage < 0;
    sheet.SetStartPage(remembered ? m_lastPropertiesPage : startPage, focusProperty);
    const bool accepted = sheet.exec() == QDialog::Accepted;
    if (accepted && remembered) m_lastPropertiesPage = sheet.GetLastActivePage();
    return accepted;
}
