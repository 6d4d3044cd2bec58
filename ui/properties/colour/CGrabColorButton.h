// The button that picks a colour from the screen. While grabbing it holds
// the mouse; with the button held down outside itself every mouse move
// reads the pixel under the pointer and hands it on (colorGrabbed); Esc,
// Enter, losing the focus or a click on the button end the grab, Enter
// then also confirms (grabConfirmed, posted). Reading screen pixels needs a
// windowing system that allows it (X11); elsewhere the button is disabled.
#pragma once

#include <QPointer>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <optional>

class CGrabColorButton : public QPushButton {
    Q_OBJECT
public:
    // Reads the colour (0x00RRGGBB) of the screen pixel at a global point.
    using PixelSource = std::function<std::optional<std::uint32_t>(const QPoint& global)>;
    static constexpr const char* kUnsupportedTip = "Grabbing a colour needs a desktop that lets programs read the screen (X11).";

    explicit CGrabColorButton(QWidget* parent = nullptr);

    // Whether the windowing system lets the program read screen pixels.
    static bool ScreenGrabSupported();
    // Replaces the screen reader (and enables the button).
    void SetPixelSource(PixelSource source);

    void StartGrab(QWidget* target);
    void StopGrab();
    bool IsGrabbing() const { return m_grabbing; }
    bool IsHeld() const { return m_held; }

signals:
    // One colour, 0xFF000000 | red << 16 | green << 8 | blue, per move.
    void colorGrabbed(std::uint32_t argb);
    void grabConfirmed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Pick(const QPoint& point);

    QPointer<QWidget> m_target;
    bool m_grabbing = false;
    bool m_held = false;
    PixelSource m_source;
};
