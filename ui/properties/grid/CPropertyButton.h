// The small square button the property grid shows in the button cell of
// the current row: the "..." of a row that opens a dialog, the drop-down
// arrow of list rows, the halves of a spin button. It draws a glyph instead
// of a caption, tracks hover and press itself and posts its press and
// release to the grid (ButtonMessage, queued), so that a row can repeat an
// action while the button is held. The click reaches the grid as clicked().
#pragma once

#include "ui/properties/grid/PropertyGridTypes.h"

#include <QAbstractButton>

#include <cstdint>

class CPropertyButton : public QAbstractButton {
    Q_OBJECT
public:
    // Border styles.
    static constexpr int kBorderRaised = 0;  // always raised
    static constexpr int kBorderFlat = 1;    // a border only under the mouse
    static constexpr int kBorderHover = 2;   // raised, stronger under the mouse
    static constexpr int kBorderNone = 3;
    // Glyphs.
    static constexpr int kGlyphNone = 0;
    static constexpr int kGlyphDots = 1;
    static constexpr int kGlyphUp = 2;        // 9 by 5
    static constexpr int kGlyphDown = 3;      // 9 by 5
    static constexpr int kGlyphUpSmall = 6;   // 7 by 4
    static constexpr int kGlyphDownSmall = 7; // 7 by 4
    // The messages posted to the grid.
    static constexpr std::uint32_t kPressedMessage = 0x500;
    static constexpr std::uint32_t kReleasedMessage = 0x501;

    explicit CPropertyButton(QWidget* parent = nullptr);
    ~CPropertyButton() override;

    void SetGlyph(int glyph);
    int GetGlyph() const { return m_glyph; }
    void SetBorderStyle(int style);
    int GetBorderStyle() const { return m_borderStyle; }
    void SetControlId(int id) { m_controlId = id; }
    int GetControlId() const { return m_controlId; }
    void SetPressedOffset(int dx, int dy) { m_pressedDx = dx; m_pressedDy = dy; }

    bool HasPressedLook() const { return m_pressedLook; }
    bool IsLeftDown() const { return m_leftDown; }
    bool IsHover() const { return m_hover; }
    bool IsCaptured() const { return m_captured; }
    bool IsMouseInside() const { return m_mouseInside; }

    // Releases an image the button owns (the grid's glyph buttons own none).
    virtual void ResetImage();
    // Draws the border and shrinks the rectangle to the content.
    virtual void DrawFrame(QPainter& painter, QRect& rect, bool selected);
    // Draws the glyph in the content rectangle.
    virtual void DrawContent(QPainter& painter, const QRect& content, bool selected);

signals:
    // kPressedMessage or kReleasedMessage with the control id, delivered
    // from the event loop after the mouse event that caused it.
    void ButtonMessage(std::uint32_t message, int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Post(std::uint32_t message);
    void TrackMouse(bool inside, bool leftHeld);
    void Repaint() { repaint(); }

    int m_borderStyle = kBorderHover;
    bool m_pressedLook = false;
    bool m_leftDown = false;
    bool m_hover = false;
    bool m_captured = false;
    bool m_mouseInside = false;
    int m_glyph = kGlyphNone;
    int m_pressedDx = 2;
    int m_pressedDy = 2;
    COLORREF m_background = 0;
    int m_controlId = kRowButtonId;
};
