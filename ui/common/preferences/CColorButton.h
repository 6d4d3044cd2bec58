// A colour button: shows its colour and, when pressed, a menu of colours
// with "Other..." for any colour (the colour dialog, without opacity). Colours are COLORREF
// values (0x00BBGGRR).
#pragma once

#include <QPushButton>

#include <cstdint>

class CColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit CColorButton(QWidget* parent = nullptr);

    std::uint32_t GetColor() const { return m_color; }
    // Sets the colour without telling anybody.
    void SetColor(std::uint32_t colorRef);
    void EnableOtherButton(bool on) { m_other = on; }
    // What picking a colour from the menu does: the colour is set and told.
    void Choose(std::uint32_t colorRef);

    static QColor ToQColor(std::uint32_t colorRef);
    static std::uint32_t FromQColor(const QColor& color);

signals:
    // The user chose a colour.
    void colorChosen(std::uint32_t colorRef);

private:
    void ShowMenu();
    void ChooseOther();
    void UpdateSwatch();

    std::uint32_t m_color = 0;
    bool m_other = false;
};
