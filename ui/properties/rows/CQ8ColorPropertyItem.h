// The grid row of a colour. Its value is a colour text: "#" with six or
// eight hex digits, a palette entry index (resolved in the panel's active
// palette) or a colour name. The cell shows a swatch of the colour blended
// over the row's background, hatched when the colour is translucent, and a
// readable form of the value beside it. The button, Space or Enter open the
// colour dialog; Delete makes the colour transparent where the row allows
// opacity.
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

#include <cstdint>
#include <string>

class CQ7DocManager;

class CQ8ColorPropertyItem : public CPropertyItemBase {
public:
    static constexpr int kButtonId = kRowButtonId;

    // Without documents the application's document manager serves.
    CQ8ColorPropertyItem(const std::string& name, const VARIANT& value, std::int32_t panelId, std::uint32_t propertyId,
                         CQ7DocManager* documents = nullptr);
    CQ8ColorPropertyItem(const std::string& name, std::int32_t panelId, std::uint32_t propertyId,
                         CQ7DocManager* documents = nullptr);
    ~CQ8ColorPropertyItem() override;

    void SetOpacityFlag(bool opacity) { m_opacity = opacity; }
    bool GetOpacityFlag() const { return m_opacity; }
    std::uint32_t GetColor() const { return m_color; }
    std::int32_t GetPanelId() const { return m_panelId; }
    int GetSwatchWidth() const { return m_swatchWidth; }

    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    bool CustomDraw(QPainter& painter, const QRect& valueCell) override;
    void OnButtonClicked(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;

    void OpenColorDialog();

    // The text the cell shows for a colour text (before shortening).
    std::string ShownText(const std::string& colourText) const;
    // The starting colour of the dialog for an empty row of this property.
    std::string DefaultColorText() const;
    // One channel blended: (opacity x colour + (255 - opacity) x background)
    // / 255, to the nearest integer.
    static int Blend(int opacity, int colour, int background);
    // The colour as drawn over a background (0x00RRGGBB).
    std::uint32_t Composite(std::uint32_t background) const;

private:
    std::int32_t ActivePalette() const;
    bool Parse(const std::string& text, std::uint32_t* argb) const;

    CQ7DocManager* m_documents;
    std::int32_t m_panelId = 0;
    std::uint32_t m_color = 0;
    int m_swatchWidth = 20;
    bool m_opacity = true;
};
