// One conversion of an open project to another panel type or screen size:
// the command is read, the target panel type and resolution looked up, the
// pages, popup pages, buttons and states scaled and checked, codes the
// target reserves cleared, sub-pages made standard popups where the target
// has no sub-page views, names shortened and images resampled, panel
// settings reset for hardware the target lacks and the external buttons
// replaced by the target's template. Findings are result records in the
// command's two value lists; the project is saved under the new name (or
// marked modified) and its undo history emptied.
//
// The panel's previous external buttons are put back whenever the new
// template is not in place because its read failed or no target matched,
// so that a failed conversion never loses them.
#pragma once

#include "model/convert/CConversionRequest.h"
#include "model/convert/CConversionStates.h"
#include "model/resources/CQ7PPF.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CQ7Button;
class CQ7DocManager;
class CQ7Page;
class CQ7Panel;
class CQ8Command;

class CPanelTypeConversion {
public:
    // The result of an orientation change that is not allowed.
    static constexpr HRESULT kOrientationRefused = MakeHResult(0xF000081Bu);

    CPanelTypeConversion(CQ7Panel& panel, CQ7DocManager& manager, CQ8Command& command);
    ~CPanelTypeConversion();

    HRESULT Run();

private:
    struct Target;
    enum class Lookup { Found, NotFound, Failed };

    bool OrientationRefused() const;
    Lookup FindTarget(HRESULT* failure);
    HRESULT PlaceTemplate(const std::string& file);
    void ConvertPages();
    void ConvertPopupPages();
    void CheckOnly(CQ7Page* holder, const std::string& prefix, bool withTemplate);
    void ScalePage(CQ7Page* page);
    void ScalePopupPage(CQ7Page* popup);
    void ScaleHolderSize(CQ7Page* holder, std::int32_t width, std::int32_t height) const;
    void ConvertButtons(CQ7Page* holder, const std::string& prefix, bool onPopup);
    void ConvertButton(CQ7Button* button, CQ7Page* holder, bool onPopup);
    void ClearHolderCodes(CQ7Page* holder) const;
    void ClearButtonCodes(CQ7Button* button) const;
    void Progress(std::int32_t item, std::int32_t items, std::int32_t holders, std::int32_t total,
                  const std::string& text) const;
    void ConvertSubPages();
    void UpdatePanelIdentity();
    void ResetMissingHardware();
    void CarryOverExternalButtons();
    void OfferResults();
    HRESULT Save();
    ConversionSettings Settings(float x, float y) const;
    bool Option(std::int16_t bit) const { return (m_request.options & bit) != 0; }

    CQ7Panel& m_panel;
    CQ7DocManager& m_manager;
    CQ8Command& m_command;
    CConversionStates m_states;
    CConversionRequest m_request;
    std::unique_ptr<Target> m_target;
    std::unique_ptr<std::list<std::unique_ptr<class CQ7ExternalButtonMap>>> m_kept;
    bool m_keyUnchanged = true;
    std::int32_t m_oldWidth = 0, m_oldHeight = 0, m_newWidth = 0, m_newHeight = 0;
    float m_scaleX = 1.0f, m_scaleY = 1.0f, m_uniform = 0.0f;
    std::int32_t m_holdersDone = 0, m_holdersTotal = 0;
};
