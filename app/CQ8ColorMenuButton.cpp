/*
 * A tool button that holds a colour in two forms, a number for its swatch and a text for the
 * colour dialog. A click on a named colour goes through SetColor, which derives the text from the
 * number; the dialog and ApplyColorText go the other way and parse the text. Each path ends in
 * ShowColor, so the icon follows the number. ColorChosen is emitted only for choices made in the
 * menu, after both forms are updated.
 */
#include "app/CQ8ColorMenuButton.h"

#include "model/core/PropertyDictionary.h"
#include "platform/Variant.h"
#include "ui/properties/colour/CQ8ColorDialog.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace Ravlin5 {

namespace {

// The number holds alpha in its top byte, then red, green and blue, whereas QColor takes alpha
// last: 0x80FF0000 becomes (255, 0, 0, 128).
QColor ToQColor(std::uint32_t argb)
{
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

QIcon Swatch(std::uint32_t argb, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // Alpha is forced to opaque so that the swatch shows the plain colour. At size 14 the fill
    // covers 12 by 12 pixels inside the grey frame.
    painter.fillRect(1, 1, size - 2, size - 2, ToQColor(argb | 0xFF000000u));
    painter.setPen(Qt::gray);
    // A one-pixel outline extends one pixel beyond the given width and height, hence size - 1.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

// The value of the named colour "Transparent".
std::uint32_t TransparentValue()
{
    for (const NAMEDCOLOR& c : NamedColors())
        if (std::string(c.name) == "Transparent") return c.value;
    return 0;
}

}  // namespace

CQ8ColorMenuButton::CQ8ColorMenuButton(std::uint32_t commandId, const QString& caption,
                                       std::function<std::int32_t()> panelOf, CQ7DocManager* documents,
                                       QWidget* parent)
    : QToolButton(parent), m_commandId(commandId), m_panelOf(std::move(panelOf)), m_documents(documents)
{
    setText(caption);
    setToolTip(caption);
    setPopupMode(QToolButton::InstantPopup);
    // The drop-down's entries (a button and a swatch per named colour) are
    // made when it is first shown or asked for: most of the toolbar's colour
    // buttons are never opened in a session.
    m_menu = new QMenu(this);
    connect(m_menu, &QMenu::aboutToShow, this, &CQ8ColorMenuButton::BuildMenu);
    setMenu(m_menu);
    ShowColor();
}

// Fills the menu first, so a caller gets the entries without the menu having been shown.
QMenu* CQ8ColorMenuButton::ColorMenu()
{
    BuildMenu();
    return m_menu;
}

void CQ8ColorMenuButton::BuildMenu()
{
    // Only this fills the menu, which starts out empty.
    if (!m_menu->isEmpty()) return;
    auto* grid = new QWidget(m_menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(1);
    layout->setContentsMargins(2, 2, 2, 2);
    int at = 0;
    for (const NAMEDCOLOR& c : NamedColors()) {
        auto* cell = new QToolButton(grid);
        cell->setAutoRaise(true);
        cell->setIcon(Swatch(c.value, 14));
        cell->setToolTip(QString::fromLatin1(c.name));
        cell->setObjectName(QStringLiteral("colour:") + QString::fromLatin1(c.name));
        const std::uint32_t value = c.value;
        connect(cell, &QToolButton::clicked, this, [this, value] {
            // A click on a widget embedded in a menu does not close the menu by itself.
            m_menu->close();
            SetColor(value);
            emit ColorChosen(m_commandId);
        });
        layout->addWidget(cell, at / kColumns, at % kColumns);
        ++at;
    }
    auto* cells = new QWidgetAction(m_menu);
    cells->setDefaultWidget(grid);
    m_menu->addAction(cells);
    m_menu->addSeparator();
    QAction* more = m_menu->addAction(QStringLiteral("More Colors..."));
    more->setObjectName(QStringLiteral("moreColors"));
    connect(more, &QAction::triggered, this, [this] {
        if (OpenColorDialog()) emit ColorChosen(m_commandId);
    });
}

void CQ8ColorMenuButton::ShowColor() { setIcon(Swatch(m_color, 16)); }

// The number is kept as passed, but the text gets a normalised alpha: 0 when red, green and blue
// match "Transparent", otherwise 0xFF. If formatting fails, the former text stays. No signal is
// emitted, so code may call this freely.
void CQ8ColorMenuButton::SetColor(std::uint32_t argb)
{
    m_color = argb;
    const std::uint32_t alpha = (argb & 0x00FFFFFFu) == (TransparentValue() & 0x00FFFFFFu) ? 0u : 0xFF000000u;
    std::string text;
    if (FormatColorText((argb & 0x00FFFFFFu) | alpha, &text) == S_OK) m_colorText = text;
    ShowColor();
}

bool CQ8ColorMenuButton::OpenColorDialog()
{
    const std::int32_t panelId = m_panelOf ? m_panelOf() : 0;
    // The dialog starts from text, so one is made from the number if none exists yet.
    if (m_colorText.empty()) (void)FormatColorText((m_color & 0x00FFFFFFu) | 0xFF000000u, &m_colorText);
    CQ8ColorDialog dialog(VARIANT::Bstr(m_colorText), panelId, m_opacity, window(), m_documents);
    if (dialog.exec() != QDialog::Accepted) return false;
    m_colorText = dialog.GetColorString();
    std::uint32_t converted = 0;
    // Text that does not parse for this panel leaves the number, and so the swatch, as it was.
    if (ParseColorText(m_colorText, panelId, 0, &converted) == S_OK) m_color = converted;
    ShowColor();
    return true;
}

// Parses the stored text again for the panel that m_panelOf reports now, or for panel 0 without
// that function.
void CQ8ColorMenuButton::ApplyColorText()
{
    std::uint32_t converted = 0;
    if (ParseColorText(m_colorText, m_panelOf ? m_panelOf() : 0, 0, &converted) == S_OK) m_color = converted;
    ShowColor();
}

}  // namespace Ravlin5
