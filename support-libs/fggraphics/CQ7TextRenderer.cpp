/*
 * Draws and measures text through one of two drawers, turning one set of arguments into what the
 * chosen drawer expects. Init creates a single drawer and fixes the kind, and the later methods
 * test that kind before they touch a drawer, because the other pointer stays null. SetFont,
 * SetColors and SetTarget then load the drawer, and DrawText refuses until SetTarget has supplied
 * a colour plane. Measuring needs Init but no target. Init accepts an unknown kind; the font,
 * target and drawing calls reject it afterwards.
 */
#include "support-libs/fggraphics/CQ7TextRenderer.h"

#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfFontEngine.h"

#include <new>

namespace FGGraphics {

namespace {

// Signed and unsigned values keep the same 32 bits, so an alpha of 0x80 or more survives in either
// type. A failed lookup or another type gives 0, a colour with zero alpha.
std::uint32_t ColourOf(HRESULT result, const VARIANT& value)
{
    if (result != S_OK) return 0;
    if (value.vt() == VT_I4) return static_cast<std::uint32_t>(value.lVal());
    if (value.vt() == VT_UI4) return value.ulVal();
    return 0;
}

}  // namespace

CQ7TextRenderer::~CQ7TextRenderer()
{
    m_paragraph.reset();
    m_glyphRun.reset();
}

std::int32_t CQ7TextRenderer::MapJustification(std::int32_t code)
{
    // Indexed by the code: 5 gives 0x44, the same value that -1 or 12 falls back to, while 0 gives
    // no flags at all.
    static const std::int32_t flags[10] = {0, 0x11, 0x14, 0x12, 0x41, 0x44, 0x42, 0x21, 0x24, 0x22};
    return code >= 0 && code <= 9 ? flags[code] : 0x44;
}

HRESULT CQ7TextRenderer::Init(std::int32_t kind, const IGfTextColorSource* state)
{
    // A second call changes nothing, so the kind and the drawer stay fixed for the object's life.
    if (m_initialised) return S_FALSE;
    if (!state) return E_INVALIDARG;
    if (kind == kAdvType1) {
        // The non-throwing new lets a failed allocation come back as a result code. m_initialised
        // is still false then, so Init may be called again.
        m_paragraph.reset(new (std::nothrow) GfText());
        if (!m_paragraph) return E_OUTOFMEMORY;
    } else {
        m_glyphRun.reset(new (std::nothrow) GfTextOrig());
        if (!m_glyphRun) return E_OUTOFMEMORY;
    }
    m_kind = kind;
    // Kept as a bare pointer and read by SetColors, so the colour source has to live at least
    // until that call.
    m_state = state;
    m_initialised = true;
    return S_OK;
}

HRESULT CQ7TextRenderer::SetFont(const std::string& name, const std::string& path, std::int32_t size,
                                 const GfEffectDefinition* effectDefinition)
{
    if (!m_initialised) return E_FAIL;
    if (m_kind == kStandard) {
        // A face that does not open leaves the drawer without one: it draws nothing.
        GfFontEngine* engine = m_glyphRun->engine;
        m_glyphRun->face = engine ? engine->openFace(name, path, 0) : nullptr;
        // A face exists only if the engine did, so testing the face also guards the engine
        // pointer.
        m_glyphRun->sizeMetrics = m_glyphRun->face ? engine->getSizeMetrics(m_glyphRun->face, size) : nullptr;
        m_glyphRun->effectDefinition = effectDefinition;
        return S_OK;
    }
    if (m_kind != kAdvType1) return E_INVALIDARG;
    CGfFontCache* cache = CGfFontCache::getInstance();
    if (!cache) return E_OUTOFMEMORY;
    GfFont* font = nullptr;
    const HRESULT result = cache->GetFont(path, size, &font);
    if (result != S_OK) {
        // Takes away the font of an earlier call, so that a failed change does not go on drawing
        // with the old one.
        m_paragraph->setFont(nullptr, 0);
        return result;
    }
    // Stays 0 without a definition or when its number is not an integer. Only the low byte is
    // kept: 0x102 becomes 2.
    std::uint8_t effect = 0;
    if (effectDefinition) {
        VARIANT number;
        std::int64_t value = 0;
        if (effectDefinition->GetNumber(&number, 0) == S_OK && number.GetInteger(value))
            effect = static_cast<std::uint8_t>(value & 0xFF);
    }
    m_paragraph->setFont(font, effect);
    return S_OK;
}

HRESULT CQ7TextRenderer::SetColors()
{
    if (!m_initialised) return E_FAIL;
    VARIANT text, effect;
    // The variant is passed by reference, so ColourOf reads what the getter wrote, whichever
    // argument is evaluated first.
    const std::uint32_t textColour = ColourOf(m_state->GetTextColor(&text), text);
    const std::uint32_t effectColour = ColourOf(m_state->GetTextEffectColor(&effect), effect);
    if (m_kind == kStandard) {
        m_glyphRun->textColour = textColour;
        m_glyphRun->effectColour = effectColour;
    } else if (m_kind == kAdvType1) {
        // Each colour's own alpha is its opacity: the alpha comes out squared.
        m_paragraph->setTextColor(textColour, static_cast<std::int32_t>(textColour >> 24));
        m_paragraph->setEffectColor(effectColour, static_cast<std::int32_t>(effectColour >> 24));
    }
    return S_OK;
}

HRESULT CQ7TextRenderer::SetTarget(std::uint8_t* colourPlane, std::uint8_t* alphaPlane, std::int32_t width,
                                   std::int32_t height)
{
    if (!m_initialised || (m_kind != kStandard && m_kind != kAdvType1)) return E_FAIL;
    const GfTextTarget target{colourPlane, alphaPlane, width, height};
    if (m_kind == kStandard)
        m_glyphRun->target = target;
    else
        m_paragraph->setTarget(target);
    // A null colour plane withdraws readiness again, and DrawText then fails until a new target is
    // set. The alpha plane has no part in this.
    m_ready = colourPlane != nullptr;
    return S_OK;
}

CFGRect CQ7TextRenderer::ParagraphRect(const CFGRect& rectangle)
{
    // The paragraph drawer takes right and bottom as the last pixel inside: left 10 with width 100
    // gives 109. The sum is made in 64 bits so that it cannot overflow before the 1 is taken off.
    return CFGRect{rectangle.left, rectangle.top,
                   static_cast<std::int32_t>(static_cast<std::int64_t>(rectangle.left) + rectangle.Width() - 1),
                   static_cast<std::int32_t>(static_cast<std::int64_t>(rectangle.top) + rectangle.Height() - 1)};
}

HRESULT CQ7TextRenderer::DrawText(const CFGRect& rectangle, std::int32_t justification, CFGPoint position, bool wrap,
                                  std::u16string_view text, bool single, CFGRect* out, const CFGPoint* offset)
{
    if (!m_initialised || !m_ready) return E_FAIL;
    if (m_kind == kAdvType1) {
        // Here the justification code is translated into flags, while the glyph-run drawer below
        // receives it as it is. This path leaves *out untouched.
        m_paragraph->draw(ParagraphRect(rectangle), MapJustification(justification), position.x, position.y, wrap,
                          text, offset);
        return S_OK;
    }
    if (m_kind == kStandard) {
        m_glyphRun->draw(rectangle, justification, position, wrap, text, single, out, offset);
        return S_OK;
    }
    return E_FAIL;
}

std::int32_t CQ7TextRenderer::MeasureText(const CFGRect& rectangle, std::u16string_view text, bool wrap, bool single,
                                          CFGRect* out)
{
    if (!m_initialised) return 0;
    if (m_kind == kStandard) return m_glyphRun->measure(rectangle, text, wrap, single, out);
    if (m_kind != kAdvType1) return 0;
    // *out is also an input: its rectangle is handed to the measurement as the starting bounds.
    // Without one, the start is a rectangle of no size in the inclusive form.
    CFGRect bounds = out ? ParagraphRect(*out) : CFGRect{0, 0, -1, -1};
    const std::int32_t lines = m_paragraph->measure(ParagraphRect(rectangle), text, wrap, &bounds);
    if (out) *out = bounds;
    return lines;
}

}  // namespace FGGraphics
