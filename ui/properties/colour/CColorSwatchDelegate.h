// Draws a list cell as a colour swatch: the colour (ARGB in the item's
// kColorRole) blended with its alpha (255 without use-alpha) over the cell's
// background for the fill and over the button-shadow colour for a diagonal
// hatch, framed with a 1-pixel pen. A transparent colour shows the hatch.
#pragma once

#include <QStyledItemDelegate>

#include <cstdint>

class CColorSwatchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kColorRole = Qt::UserRole + 1;
    // The frame: black (named colours) or the text colour (palette lists).
    enum class Frame { Black, Text };

    CColorSwatchDelegate(Frame frame, QObject* parent);
    void SetUseAlpha(bool use) { m_useAlpha = use; }
    bool GetUseAlpha() const { return m_useAlpha; }

    // The fill and hatch colours of a colour over a background.
    static void SwatchColours(std::uint32_t argb, bool useAlpha, std::uint32_t background, std::uint32_t shadow,
                              std::uint32_t* fill, std::uint32_t* hatch);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Frame m_frame;
    bool m_useAlpha = true;
};
