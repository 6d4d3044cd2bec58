// The per-object steps of a panel conversion: one state adapted to the
// target panel type and the scale factors, the border checks of a resized
// object, and the codes the target reserves or does not know as system
// codes cleared. Findings go to the panel's result lists.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class CQ7Button;
class CQ7Page;
class CQ7Panel;
class CQ7PPF;
class CQ7State;
class CQ7DocManager;

// What every state of one conversion is adapted to.
struct ConversionSettings {
    std::int32_t videoSourceCount = 0;
    std::int16_t streamingVideo = 0;  // 0 or -1
    std::int16_t scaleFonts = 0;      // 0 or -1
    float scaleX = 1.0f;              // the factors in force for the object
    float scaleY = 1.0f;
};

class CConversionStates {
public:
    // The code kinds of ClearReservedCode.
    static constexpr std::int32_t kChannel = 0;
    static constexpr std::int32_t kAddress = 1;
    static constexpr std::int32_t kLevel = 2;
    // The switch value that turns offset scaling and border checks on.
    static constexpr std::int16_t kOn = -1;

    CConversionStates(CQ7Panel& panel, const CQ7DocManager& manager) : m_panel(panel), m_manager(manager) {}

    // Video fill, then (when a factor differs from 1) image and text
    // offsets under scaleOffsets and the font size under scaleFonts.
    void ConvertStateProperties(CQ7State* state, const ConversionSettings& settings, std::int16_t scaleOffsets) const;
    // Every state of the button: converted, then its border checked.
    void ConvertButtonStates(CQ7Button* button, const ConversionSettings& settings, std::int32_t oldWidth,
                             std::int32_t oldHeight, std::int32_t newWidth, std::int32_t newHeight,
                             std::int16_t scaleOffsets) const;
    // At most one border record for the state; nothing unless enabled is -1
    // and the state's border has a definition.
    void CheckBorderSize(const CQ7State* state, std::int32_t newWidth, std::int32_t newHeight, std::int32_t oldWidth,
                         std::int32_t oldHeight, float scaleX, float scaleY, std::int16_t enabled) const;
    // Exactly one of button and holder (a page or popup page) is given. 0
    // when the code was cleared (with a warnings record), 1 when nothing had
    // to be done, E_INVALIDARG for bad arguments or a kind the object lacks.
    HRESULT ClearReservedCode(const std::string& deviceName, const CQ7PPF* panelType, std::int32_t kind,
                              CQ7Button* button, CQ7Page* holder) const;
    // Codes on the system port that the target does not list as system
    // codes become 0, without a record.
    void ClearForeignSystemCodes(const CQ7PPF& panelType, CQ7Button* button, CQ7Page* holder) const;

    // "holder id,button id,state,holder name,x,y,state" of a state; x and y
    // are the button's left and top as the factors leave them.
    static std::string FormatResultPrefix(const CQ7State& state, float scaleX, float scaleY);

private:
    CQ7Panel& m_panel;
    const CQ7DocManager& m_manager;
};
