// The swatches and the text sample of the add-page and add-popup-page forms:
// a colour text (hex or palette index, resolved for the project) painted as
// a framed rectangle, and "AaBbCcXxYyZz" in the chosen font and colours.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

// The colour of a colour text for the project; alpha is dropped. Black for
// a text that does not parse.
QColor ColourOfText(const std::string& text, std::int32_t panelId);

// Asks for a colour in the colour dialog, starting from the text; false
// when cancelled. The answer is the dialog's colour text (an RGBA text, a
// palette entry or a colour name); without alpha every colour is opaque.
bool PickColourText(QWidget* parent, bool withAlpha, std::int32_t panelId, std::string* text);

class CColourSwatch : public QWidget {
public:
    explicit CColourSwatch(QWidget* parent = nullptr);
    void SetColour(const QColor& colour);
    QSize sizeHint() const override { return {40, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

class CTextSample : public QWidget {
public:
    static constexpr const char* kSampleText = "AaBbCcXxYyZz";
    explicit CTextSample(QWidget* parent = nullptr);
    void SetSample(const QColor& background, const QColor& text, const QFont& font);
    const QFont& SampleFont() const { return m_font; }
    QSize sizeHint() const override { return {220, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background, m_text;
    QFont m_font;
};

// A font of the face at a point size, in pixels from the screen's logical
// vertical resolution.
QFont SampleFont(const QString& face, std::int32_t points, const QWidget* widget);
