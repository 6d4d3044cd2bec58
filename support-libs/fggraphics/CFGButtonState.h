// The render-side copy of one state of a button (or the one state of a page
// or popup page): its appearance properties in the form the drawing code
// needs (colours resolved to 0xAARRGGBB, numbers checked against their
// ranges, texts copied), its bitmap entries and one cached pre-rendered fill.
// Loaded from the state's item tree, then changed one property at a time by
// property id.
#pragma once

#include "model/core/PropertyIds.h"
#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "support-libs/fggraphics/IGfTextColorSource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;

class CFGButtonState : public IGfTextColorSource {
public:
    // One image drawn by the bitmap layer.
    struct BitmapEntry {
        std::string fileName;
        std::int32_t justification = 5;
        std::int32_t offsetX = 0;
        std::int32_t offsetY = 0;
    };

    static constexpr std::size_t kMaxColourText = 259;
    static constexpr std::size_t kMaxText = 4095;
    static constexpr std::size_t kMaxGradientColors = 10;

    explicit CFGButtonState(std::int32_t panelId);
    ~CFGButtonState() override;
    CFGButtonState(const CFGButtonState&) = delete;
    CFGButtonState& operator=(const CFGButtonState&) = delete;

    // Replaces the bitmap entries and drops the cached fill, then applies
    // every child of the state item; properties the item does not carry keep
    // their values. The result of the last value read.
    HRESULT LoadFromDataModel(CQ7DataModelItem* item);

    // Applies one property; changed becomes 1 for every id of the state
    // (whether or not the value was accepted). Always 0.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value, std::int32_t* changed);
    // Operation 0 sets a property of entry index (1-based), 1 appends an entry
    // with a file name, 2 removes entry index (all for 0 or less). Always 0.
    HRESULT SetBitmapEntryProperty(std::int32_t index, std::int32_t operation, std::int32_t propertyId,
                                   const VARIANT& value, std::int32_t* changed);
    // Resolves the five colours again from the values last given (after the
    // panel's palette changed). 0.
    HRESULT RefreshColors();

    HRESULT SetNumber(std::int32_t number)
    {
        m_number = number;
        return S_OK;
    }
    std::int32_t GetNumber() const noexcept { return m_number; }
    void SetTranslucentFill(std::int32_t flag) noexcept { m_translucentFill = flag; }
    std::int32_t GetTranslucentFill() const noexcept { return m_translucentFill; }
    std::int32_t GetPanelId() const noexcept { return m_panelId; }

    // The cached fill (still owned by the state; null when none). Both out
    // pointers must hold null on entry, else the first that does not is set
    // to null and E_FAIL returned. width and height, when given, receive the
    // size the fill was made for.
    HRESULT GetCachedFill(unsigned char** colour, unsigned char** alpha, std::int32_t* width = nullptr,
                          std::int32_t* height = nullptr) const;
    // Frees the cached pair and takes ownership of the new one (FGUtility
    // buffers) made for a picture of width × height.
    HRESULT SetCachedFill(unsigned char* colour, unsigned char* alpha, std::int32_t width = 0,
                          std::int32_t height = 0);
    void DropCachedFill() noexcept;

    // The value of one property as its getter gives it (types as in the
    // property rules); E_INVALIDARG for a null out or an unknown id. The
    // gradient colours come as VT_ARRAY | VT_BSTR (1 for a null out).
    HRESULT GetPropertyValue(std::int32_t propertyId, VARIANT* out) const;
    HRESULT GetGradientColors(VARIANT* out) const;
    // One getter per property.
    HRESULT GetDrawOrder(VARIANT* out) const { return GetPropertyValue(kPropStateDrawOrder, out); }
    HRESULT GetBorderName(VARIANT* out) const { return GetPropertyValue(kPropStateBorderName, out); }
    HRESULT GetTintmaskImage(VARIANT* out) const { return GetPropertyValue(kPropStateTintmaskImage, out); }
    HRESULT GetBorderColor(VARIANT* out) const { return GetPropertyValue(kPropStateBorderColor, out); }
    HRESULT GetFillType(VARIANT* out) const { return GetPropertyValue(kPropStateFillType, out); }
    HRESULT GetFillColor(VARIANT* out) const { return GetPropertyValue(kPropStateFillColor, out); }
    HRESULT GetGradientRadius(VARIANT* out) const { return GetPropertyValue(kPropStateGradientRadius, out); }
    HRESULT GetGradientCenterX(VARIANT* out) const { return GetPropertyValue(kPropStateGradientCenterX, out); }
    HRESULT GetGradientCenterY(VARIANT* out) const { return GetPropertyValue(kPropStateGradientCenterY, out); }
    HRESULT GetTextColor(VARIANT* out) const override { return GetPropertyValue(kPropStateTextColor, out); }
    HRESULT GetTextEffectColor(VARIANT* out) const override { return GetPropertyValue(kPropStateTextEffectColor, out); }
    HRESULT GetLayoutColor(VARIANT* out) const { return GetPropertyValue(kPropStateSubPageLayoutColor, out); }
    HRESULT GetOverallOpacity(VARIANT* out) const { return GetPropertyValue(kPropStateOverallOpacity, out); }
    HRESULT GetVideoFill(VARIANT* out) const { return GetPropertyValue(kPropStateVideoFill, out); }
    HRESULT GetFont(VARIANT* out) const { return GetPropertyValue(kPropStateFont, out); }
    HRESULT GetFontSize(VARIANT* out) const { return GetPropertyValue(kPropStateFontSize, out); }
    HRESULT GetText(VARIANT* out) const { return GetPropertyValue(kPropStateText, out); }
    HRESULT GetTextJustification(VARIANT* out) const { return GetPropertyValue(kPropStateTextJustification, out); }
    HRESULT GetTextOffsetX(VARIANT* out) const { return GetPropertyValue(kPropStateTextXOffset, out); }
    HRESULT GetTextOffsetY(VARIANT* out) const { return GetPropertyValue(kPropStateTextYOffset, out); }
    HRESULT GetTextEffect(VARIANT* out) const { return GetPropertyValue(kPropStateTextEffect, out); }
    HRESULT GetWordWrap(VARIANT* out) const { return GetPropertyValue(kPropStateWordWrap, out); }
    HRESULT GetSecondaryFont(VARIANT* out) const { return GetPropertyValue(kPropStateSecondaryFont, out); }
    HRESULT GetSecondaryFontSize(VARIANT* out) const { return GetPropertyValue(kPropStateSecondaryFontSize, out); }
    HRESULT GetMarqueeDirection(VARIANT* out) const { return GetPropertyValue(kPropStateMarqueeDirection, out); }
    HRESULT GetMarqueeRepeat(VARIANT* out) const { return GetPropertyValue(kPropStateMarqueeRepeat, out); }
    HRESULT GetScaleSetupImages(VARIANT* out) const { return GetPropertyValue(kPropStateScaleSetupImages, out); }
    HRESULT GetStretchSetupImages(VARIANT* out) const { return GetPropertyValue(kPropStateStretchSetupImages, out); }
    // Bitmap entry getters: index 1..count, else E_INVALIDARG.
    HRESULT GetBitmapFileName(std::int32_t index, VARIANT* out) const;
    HRESULT GetBitmapJustification(std::int32_t index, VARIANT* out) const;
    HRESULT GetBitmapOffsetX(std::int32_t index, VARIANT* out) const;
    HRESULT GetBitmapOffsetY(std::int32_t index, VARIANT* out) const;

    // Direct reads for the drawing code.
    const std::string& DrawOrder() const noexcept { return m_drawOrder; }
    const std::string& BorderName() const noexcept { return m_borderName; }
    const std::string& TintmaskImage() const noexcept { return m_tintmaskImage; }
    std::uint32_t BorderColor() const noexcept { return m_borderColor; }
    std::int32_t FillType() const noexcept { return m_fillType; }
    std::uint32_t FillColor() const noexcept { return m_fillColor; }
    const std::vector<std::string>& GradientColors() const noexcept { return m_gradientColors; }
    std::int32_t GradientRadius() const noexcept { return m_gradientRadius; }
    std::int32_t GradientCenterX() const noexcept { return m_gradientCenterX; }
    std::int32_t GradientCenterY() const noexcept { return m_gradientCenterY; }
    std::uint32_t TextColor() const noexcept { return m_textColor; }
    std::uint32_t TextEffectColor() const noexcept { return m_textEffectColor; }
    std::uint32_t LayoutColor() const noexcept { return m_layoutColor; }
    std::int32_t OverallOpacity() const noexcept { return m_overallOpacity; }
    std::int32_t VideoFill() const noexcept { return m_videoFill; }
    const std::string& Font() const noexcept { return m_font; }
    std::int32_t FontSize() const noexcept { return m_fontSize; }
    const std::string& SecondaryFont() const noexcept { return m_secondaryFont; }
    std::int32_t SecondaryFontSize() const noexcept { return m_secondaryFontSize; }
    const std::string& Text() const noexcept { return m_text; }
    std::int32_t TextJustification() const noexcept { return m_textJustification; }
    std::int32_t TextOffsetX() const noexcept { return m_textOffsetX; }
    std::int32_t TextOffsetY() const noexcept { return m_textOffsetY; }
    std::int32_t TextEffect() const noexcept { return m_textEffect; }
    bool WordWrap() const noexcept { return m_wordWrap != 0; }
    std::int32_t MarqueeDirection() const noexcept { return m_marqueeDirection; }
    bool MarqueeRepeat() const noexcept { return m_marqueeRepeat != 0; }
    std::int32_t ScaleSetupImages() const noexcept { return m_scaleSetupImages; }
    std::int32_t StretchSetupImages() const noexcept { return m_stretchSetupImages; }
    const std::vector<BitmapEntry>& BitmapEntries() const noexcept { return m_bitmaps; }

    // Used by the compositor to make the two states of a text input alike,
    // and by the bar graph to share state 1's frame with state 2.
    void CopyTextFrom(const CFGButtonState& other);
    void NormaliseForTextInput();
    void CopyFrameFrom(const CFGButtonState& other);

private:
    // Slot of the raw colour values.
    enum EColour : std::int32_t { RawBorder = 0, RawFill, RawText, RawTextEffect, RawLayout, RawCount };

    // Applies the rule of one id; false when the value was refused or the id
    // has no rule. loading selects the load form of the rules that differ.
    bool ApplyRule(std::int32_t propertyId, const VARIANT& value, bool loading);
    bool ApplyColour(EColour slot, const VARIANT& value);
    static bool DropsCachedFill(std::int32_t propertyId);
    const BitmapEntry* Entry(std::int32_t index) const;

    std::int32_t m_translucentFill = 1;
    std::int32_t m_panelId;
    std::int32_t m_number = 0;
    std::int32_t m_textEffect = 0;
    std::int32_t m_scaleSetupImages = 0;
    std::int32_t m_stretchSetupImages = 0;
    std::uint32_t m_borderColor = 0x80FFFF00u;
    std::int32_t m_fillType = 0;
    std::uint32_t m_fillColor = 0;
    std::int32_t m_gradientRadius = 50;
    std::int32_t m_gradientCenterX = 0;
    std::int32_t m_gradientCenterY = 0;
    std::uint32_t m_textColor = 0xFFFFFFFFu;
    std::uint32_t m_textEffectColor = 0xFF000000u;
    std::uint32_t m_layoutColor = 0xFFFFFFFFu;
    std::int16_t m_overallOpacity = 255;
    std::int16_t m_videoFill = 0;
    std::vector<std::string> m_gradientColors;
    std::int32_t m_textOffsetX = -1;
    std::int32_t m_textOffsetY = -1;
    std::string m_font;
    std::int32_t m_fontSize = 0;
    std::string m_secondaryFont;
    std::int32_t m_secondaryFontSize = 0;
    std::string m_drawOrder;
    std::int32_t m_textJustification = 5;
    std::string m_borderName;
    std::int32_t m_marqueeDirection = 0;
    std::int16_t m_marqueeRepeat = 0;
    std::int16_t m_wordWrap = 0;
    std::string m_tintmaskImage;
    std::string m_text;
    std::array<VARIANT, RawCount> m_rawColours;
    std::vector<BitmapEntry> m_bitmaps;
    unsigned char* m_cachedColour = nullptr;
    unsigned char* m_cachedAlpha = nullptr;
    std::int32_t m_cachedWidth = 0;
    std::int32_t m_cachedHeight = 0;
};
