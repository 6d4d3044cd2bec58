// The one way a button draws the text of its current state: it hides which
// of the two text drawers the panel type renders text with. Kind 1
// ("advType1") draws through the paragraph drawer GfText, kind 0
// ("standard") through the glyph-run drawer GfTextOrig; other kinds draw
// nothing. Made on the stack for one drawing: Init, SetFont, SetColors,
// SetTarget, DrawText, optionally MeasureText.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGRect.h"
#include "support-libs/fggraphics/GfEffectDefinition.h"
#include "support-libs/fggraphics/GfText.h"
#include "support-libs/fggraphics/GfTextOrig.h"
#include "support-libs/fggraphics/IGfTextColorSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace FGGraphics {

class CQ7TextRenderer {
public:
    static constexpr std::int32_t kStandard = 0;
    static constexpr std::int32_t kAdvType1 = 1;

    CQ7TextRenderer() = default;
    virtual ~CQ7TextRenderer();
    CQ7TextRenderer(const CQ7TextRenderer&) = delete;
    CQ7TextRenderer& operator=(const CQ7TextRenderer&) = delete;

    // The paragraph drawer's flags of a state justification code 0-9; other
    // codes centre both ways.
    static std::int32_t MapJustification(std::int32_t code);

    // S_FALSE when already initialised, E_INVALIDARG for a null state,
    // E_OUTOFMEMORY when the drawer cannot be made.
    HRESULT Init(std::int32_t kind, const IGfTextColorSource* state);
    // The installed font's name (the key of the engine's face table) and file.
    HRESULT SetFont(const std::string& name, const std::string& path, std::int32_t size,
                    const GfEffectDefinition* effectDefinition);
    HRESULT SetColors();
    HRESULT SetTarget(std::uint8_t* colourPlane, std::uint8_t* alphaPlane, std::int32_t width, std::int32_t height);
    HRESULT DrawText(const CFGRect& rectangle, std::int32_t justification, CFGPoint position, bool wrap,
                     std::u16string_view text, bool single, CFGRect* out, const CFGPoint* offset = nullptr);
    // The line count; 0 before Init and for other kinds.
    std::int32_t MeasureText(const CFGRect& rectangle, std::u16string_view text, bool wrap, bool single, CFGRect* out);

    std::int32_t kind() const { return m_kind; }
    bool initialised() const { return m_initialised; }
    bool ready() const { return m_ready; }

private:
    // The rectangle the paragraph drawer is given: the same corner and size
    // (the all-zero rectangle becomes one without size).
    static CFGRect ParagraphRect(const CFGRect& rectangle);

    std::int32_t m_kind = 0;
    bool m_initialised = false;
    bool m_ready = false;
    const IGfTextColorSource* m_state = nullptr;
    std::unique_ptr<GfTextOrig> m_glyphRun;
    std::unique_ptr<GfText> m_paragraph;
};

}  // namespace FGGraphics
