// The Fill Gradient Colors row of the States list: an ordered list of 2 to
// 10 colour texts, drawn as a strip of small swatches; the button, Enter or
// Space open the "Fill Colors" dialog on a copy. The value is an array of
// the colour texts (empty without colours).
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

#include <string>
#include <vector>

class CQ7DocManager;

class CGradientColorsPropertyItem : public CPropertyItemBase {
public:
    static constexpr std::size_t kMinColors = 2;
    static constexpr std::size_t kMaxColors = 10;

    CGradientColorsPropertyItem(const std::string& name, std::int32_t panelId, std::uint32_t propertyId,
                                CQ7DocManager* documents = nullptr);
    ~CGradientColorsPropertyItem() override;

    // Appends a non-empty colour text; anything else is refused.
    bool AddColor(const VARIANT& value);
    bool AddColorText(const std::string& text);
    void ClearColors();
    const std::vector<std::string>& GetColors() const { return m_colors; }
    void SetOpacityFlag(bool opacity) { m_opacity = opacity; }
    bool GetOpacityFlag() const { return m_opacity; }
    std::int32_t GetPanelId() const { return m_panelId; }
    // The swatch width for a value cell of this width.
    int SwatchWidth(int cellWidth) const;
    void OpenGradientDialog();

    VARIANT GetValue() const override;
    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    bool CanConvert(const VARIANT& value) const override;
    bool CustomDraw(QPainter& painter, const QRect& valueCell) override;
    void OnButtonClicked(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;

    // An array value of colour texts.
    static VARIANT MakeArray(const std::vector<std::string>& colors);

private:
    bool ParseText(const std::string& text, std::uint32_t* argb) const;
    void RebuildValue();

    CQ7DocManager* m_documents;
    std::int32_t m_panelId = 0;
    int m_maxSwatchWidth = 20;
    bool m_opacity = true;
    std::vector<std::string> m_colors;
};
