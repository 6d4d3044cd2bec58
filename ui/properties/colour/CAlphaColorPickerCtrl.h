// The colour picker with opacity, in three forms by its type: the
// New/Current swatch over a checkerboard (CURRENT_COLOR), an opacity bar
// that fades the colour from transparent to opaque (OPACITY) and a palette
// grid of 16 by 16 cells (PALETTE). Colour values are 0xAARRGGBB; blends
// are plain integer arithmetic (CColorSpace::Blend).
#pragma once

#include "ui/properties/colour/CColorPickerCtrl.h"

#include <QRect>

#include <cstdint>
#include <vector>

class CAlphaColorPickerCtrl : public CColorPickerCtrl {
    Q_OBJECT
public:
    explicit CAlphaColorPickerCtrl(QWidget* parent = nullptr);

    // 0..255, held within that range; stored as a fraction.
    void SetOpacity(int opacity);
    void SetOriginalOpacity(int opacity);
    double GetOpacity() const { return m_opacity; }
    double GetOriginalOpacity() const { return m_originalOpacity; }
    void SetUseAlpha(bool use) { m_useAlpha = use; update(); }
    bool GetUseAlpha() const { return m_useAlpha; }
    // The strip height: the smaller of the height and three quarters of the
    // control's height.
    void SetOpacityBarHeight(int pixels);
    int GetOpacityBarHeight() const { return m_stripHeight; }

    // The palette entries (the grid shows at most the first 256); an empty
    // array changes nothing.
    void SetPaletteColors(const std::vector<std::uint32_t>& colours);
    void GetPaletteColors(std::vector<std::uint32_t>* out) const;
    // Stores the index; with entries, the entry (when there is one at the
    // index) becomes the current colour and opacity.
    void SelectPaletteIndex(int index);
    int GetSelectedPaletteIndex() const { return m_selected; }
    // 0 for an index outside the entries; 1 without effect when the entry
    // already holds the value; else stores it, takes it as the current
    // colour, tells the parent and gives 1.
    int SetPaletteColor(int index, std::uint32_t argb);

    // On the client rectangle narrowed by 5 pixels left and right. A bar
    // without usable width keeps the current opacity.
    double OpacityFromX(int x) const;
    int XFromOpacity(double opacity) const;
    // The opacity bar's marker point; (0, 0) for other types.
    QPoint GetOpacityMarkerPos() const;
    QRect MarkerRect() const;
    // The grid's cell rectangle of an entry index.
    QRect CellRect(int index) const;

protected:
    void DrawForm(QPainter& painter, const QRect& client) override;
    void DrawCursor(QPainter& painter, const QRect& client) override;
    void HandlePress(const QPoint& point) override;
    void HandleMove(const QPoint& point) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct SGrid {
        QRect inner;
        int cellWidth, cellHeight, marginLeft, marginTop;
    };
    SGrid GridGeometry() const;
    void DrawSwatch(QPainter& painter, const QRect& client);
    void DrawOpacityBar(QPainter& painter, const QRect& client);
    void DrawPaletteGrid(QPainter& painter, const QRect& client);
    void TakeEntry(int index);
    void SetOpacityFraction(double opacity);
    int EntryCount() const;

    double m_opacity = 1.0;
    double m_originalOpacity = 1.0;
    bool m_useAlpha = true;
    std::vector<std::uint32_t> m_entries;
    int m_stripHeight = 20;
    int m_selected = 0;
};
