// The colour picker control the colour editors are made of: it keeps the
// current colour (with its hue, saturation and lightness), the starting
// colour and draws, by its type, a hue and saturation field or a
// brightness bar; every change the user makes is told by colorChanged.
// Drawing goes through one off-screen buffer of the control's size.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

class CColorPickerCtrl : public QWidget {
    Q_OBJECT
public:
    enum Type { CURRENT_COLOR = 0, LUMINANCE = 1, PICKER = 2, OPACITY = 5, PALETTE = 6 };

    explicit CColorPickerCtrl(QWidget* parent = nullptr);

    void SetType(Type type);
    Type GetType() const { return m_type; }

    // The current colour, red, green and blue (0x00RRGGBB); setting it
    // takes its hue, saturation and lightness.
    void SetRGB(std::uint32_t rgb);
    std::uint32_t GetRGB() const { return m_rgb; }
    void SetOriginalColor(std::uint32_t rgb);
    std::uint32_t GetOriginalColor() const { return m_original; }

    // Hue, lightness and saturation 0..1; the colour follows.
    void SetHLS(double hue, double lightness, double saturation, bool redraw = true);
    double GetHue() const { return m_hue; }
    double GetLuminance() const { return m_luminance; }
    double GetSaturation() const { return m_saturation; }
    void SetHue(double hue);
    void SetLuminance(double luminance);
    void SetSaturation(double saturation);

    void SetLuminanceBarWidth(int width);
    int GetLuminanceBarWidth() const { return m_luminanceBarWidth; }

    // Tells the parent of a change, as a click of the control.
    void NotifyParent() { emit colorChanged(); }

    // The last image drawn (what the control shows).
    const QImage& Buffer() const { return m_buffer; }

signals:
    void colorChanged();

protected:
    // Draws the form of the control's type into the buffer.
    virtual void DrawForm(QPainter& painter, const QRect& client);
    // The marker of the current value.
    virtual void DrawCursor(QPainter& painter, const QRect& client);
    // Mouse handling: a press (after the focus was taken), then a move with
    // the button held for the press and every move after it.
    virtual void HandlePress(const QPoint& point);
    virtual void HandleMove(const QPoint& point);
    bool HasCapture() const { return m_capture; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawPicker(QPainter& painter, const QRect& client);
    void DrawLuminance(QPainter& painter, const QRect& client);

    Type m_type = CURRENT_COLOR;
    std::uint32_t m_rgb = 0;
    std::uint32_t m_original = 0;
    double m_hue = 0.0, m_luminance = 0.0, m_saturation = 0.0;
    int m_luminanceBarWidth = 20;
    bool m_capture = false;
    QImage m_buffer;
    QImage m_pickerImage;
};
