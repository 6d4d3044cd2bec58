/*
 * Shows one colour as a push button's icon and hex caption, and lets the user replace it from a
 * popup menu. A palette entry goes straight to Choose, while the extra entry first passes through
 * the colour dialog. Both paths end in SetColor followed by the colorChosen signal, so code that
 * calls SetColor directly changes the button silently.
 */
#include "ui/common/preferences/CColorButton.h"

#include "model/core/PropertyDictionary.h"
#include "ui/properties/colour/ChooseColor.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

// The colours the menu offers, as COLORREF.
constexpr std::uint32_t kMenuColours[] = {
    0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x008080, 0x00FFFF,
    0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
};

QIcon Swatch(std::uint32_t colorRef)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(CColorButton::ToQColor(colorRef));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel pen covers one pixel more than the given width and height, so 15 puts the frame
    // on the last row and column of the 16-pixel pixmap.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

}  // namespace

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent)
{
    UpdateSwatch();
    connect(this, &QPushButton::clicked, this, [this] { ShowMenu(); });
}

QColor CColorButton::ToQColor(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

std::uint32_t CColorButton::FromQColor(const QColor& c)
{
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

void CColorButton::SetColor(std::uint32_t colorRef)
{
    // The top byte is dropped, so GetColor and colorChosen carry only the three colour bytes.
    m_color = colorRef & 0xFFFFFFu;
    UpdateSwatch();
}

void CColorButton::UpdateSwatch()
{
    setIcon(Swatch(m_color));
    // Red sits in the low byte but is printed first: 0x000080 reads "#800000".
    setText(QString::asprintf("#%02X%02X%02X", m_color & 0xFF, (m_color >> 8) & 0xFF, (m_color >> 16) & 0xFF));
}

void CColorButton::Choose(std::uint32_t colorRef)
{
    SetColor(colorRef);
    emit colorChosen(m_color);
}

void CColorButton::ChooseOther()
{
    // The colour dialog without a panel and without opacity.
    const std::uint32_t argb = 0xFF000000u | (m_color & 0xFF) << 16 | (m_color & 0xFF00) | (m_color >> 16 & 0xFF);
    std::string text;
    FormatColorText(argb, &text);
    std::string chosen;
    // Cancelling, or text that does not parse, leaves the colour as it was and sends no signal.
    if (!Ravlin5::ChooseColorText(this, text, 0, false, &chosen)) return;
    std::uint32_t value = 0;
    if (ParseColorText(chosen, 0, 0, &value) != S_OK) return;
    // The parsed value has red on top, so red and blue trade places: 0xFF112233 becomes 0x332211.
    Choose((value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16);
}

void CColorButton::ShowMenu()
{
    QMenu menu(this);
    for (const std::uint32_t c : kMenuColours) {
        QAction* action = menu.addAction(Swatch(c), QString());
        connect(action, &QAction::triggered, this, [this, c] { Choose(c); });
    }
    if (m_other) {
        menu.addSeparator();
        QAction* other = menu.addAction(QStringLiteral("Other..."));
        connect(other, &QAction::triggered, this, [this] { ChooseOther(); });
    }
    // The menu lives on the stack; exec blocks until it closes, so its actions exist for as long
    // as they can be triggered.
    menu.exec(mapToGlobal(QPoint(0, height())));
}
