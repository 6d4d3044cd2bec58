/*
 * Keeps a colour as text in the row's value and as a resolved 0xAARRGGBB number in m_color.
 * SetValue turns a number into text, has Parse resolve the text and stores m_color once the base
 * class has accepted the value. CustomDraw paints the swatch from m_color through Composite and
 * Blend, while ShownText makes the words beside it from the text. The dialog and the Delete key
 * also go through SetValue, so their colours meet the same check.
 */
#include "ui/properties/rows/CQ8ColorPropertyItem.h"

#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/colour/ChooseColor.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/SystemColours.h"
#include "ui/properties/rows/RowText.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdio>

namespace {

int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

std::uint32_t Rgb(const QColor& c)
{
    return static_cast<std::uint32_t>(c.red()) << 16 | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue());
}

QColor ToColour(std::uint32_t rgb) { return QColor(Red(rgb), Green(rgb), Blue(rgb)); }

// The pattern brings the opening bracket and the closing one is added here. Just the pattern and
// the number pass through the fixed buffer, so a long name is not cut.
std::string Format(const char* pattern, int n, const std::string& text)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return std::string(buffer) + text + ")";
}

}  // namespace

CQ8ColorPropertyItem::CQ8ColorPropertyItem(const std::string& name, const VARIANT& value, std::int32_t panelId,
                                           std::uint32_t propertyId, CQ7DocManager* documents)
    : CQ8ColorPropertyItem(name, panelId, propertyId, documents)
{
    // The other constructor has run by now, so m_documents and m_panelId are set when SetValue
    // resolves a palette index.
    VARIANT initial(value);
    SetValue(initial, true, true);
}

CQ8ColorPropertyItem::CQ8ColorPropertyItem(const std::string& name, std::int32_t panelId, std::uint32_t propertyId,
                                           CQ7DocManager* documents)
    : CPropertyItemBase(name, VT_BSTR, propertyId),
      m_documents(documents != nullptr ? documents : CQ7DocManager::GetInstance()), m_panelId(panelId)
{
    SetHasButton(true);
}

CQ8ColorPropertyItem::~CQ8ColorPropertyItem() = default;

std::int32_t CQ8ColorPropertyItem::ActivePalette() const
{
    // Palette 0 is the answer for a row without a panel or documents, and also when the property
    // cannot be read or is not a VT_I4.
    if (m_documents == nullptr || m_panelId <= 0) return 0;
    VARIANT active;
    if (m_documents->GetProperty(kPropPanelActivePalette, &active, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
        active.vt() == VT_I4)
        return active.lVal();
    return 0;
}

bool CQ8ColorPropertyItem::Parse(const std::string& text, std::uint32_t* argb) const
{
    // Palette entries belong to a panel: a row of no panel refuses them.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9' && (m_panelId <= 0 || m_documents == nullptr)) return false;
    return ParseColorText(text, m_panelId, ActivePalette(), argb) == S_OK;
}

bool CQ8ColorPropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    bool accepted = false;
    // A number is rewritten as text in the caller's own VARIANT, and from here on it is handled
    // like any other colour text.
    if (value.vt() == VT_I4) {
        std::string text;
        FormatColorText(static_cast<std::uint32_t>(value.lVal()), &text);
        value = VARIANT::Bstr(text);
    }
    if (value.vt() == VT_BSTR) {
        std::uint32_t argb = 0;
        if (!Parse(value.bstrVal(), &argb)) return false;
        // The base class is told not to redraw, since m_color still holds the old colour at that
        // point; the redraw comes at the end.
        accepted = CPropertyItemBase::SetValue(value, notify, false);
        if (accepted) m_color = argb;
    } else if (value.vt() == VT_EMPTY) {
        // m_color keeps its last colour here, but CustomDraw returns before painting when the
        // value is not text.
        accepted = CPropertyItemBase::SetValue(value, notify, false);
    } else {
        return false;
    }
    if (accepted && redraw) Redraw();
    return accepted;
}

int CQ8ColorPropertyItem::Blend(int opacity, int colour, int background)
{
    // Adding 127 before the division rounds to the nearest integer. Opacity 100, colour 200 and
    // background 50 give 20000 + 7750 = 27750; with 127 added, 27877 / 255 is 109, where plain
    // division would give 108.
    return (opacity * colour + (255 - opacity) * background + 127) / 255;
}

std::uint32_t CQ8ColorPropertyItem::Composite(std::uint32_t background) const
{
    // Without the opacity flag the alpha byte is ignored and the colour counts as fully opaque.
    const int opacity = m_opacity ? static_cast<int>(m_color >> 24) : 255;
    return static_cast<std::uint32_t>(Blend(opacity, Red(m_color), Red(background))) << 16 |
           static_cast<std::uint32_t>(Blend(opacity, Green(m_color), Green(background))) << 8 |
           static_cast<std::uint32_t>(Blend(opacity, Blue(m_color), Blue(background)));
}

std::string CQ8ColorPropertyItem::ShownText(const std::string& v) const
{
    if (v.empty()) return v;
    auto colourText = [this](std::uint32_t argb) {
        std::string text;
        FormatColorText(argb, &text);
        if (!m_opacity && text.size() > 7) text.resize(7);
        return text;
    };
    // Where the row has no opacity, the last two of eight digits are left off: "#11223380" shows
    // as "#112233".
    if (v[0] == '#') return !m_opacity && v.size() == 9 ? v.substr(0, 7) : v;
    if (v[0] >= '0' && v[0] <= '9') {
        // Indexes are stored from 0 and shown from 1, so "4" reads "Index 5 (...)". The brackets
        // hold the entry's name, or its colour text when no name is found.
        const int n = std::atoi(v.c_str());
        std::string name;
        VARIANT entryName;
        if (m_documents != nullptr && m_panelId > 0 &&
            m_documents->GetProperty(kPropPaletteName, &entryName, m_panelId, 0, 0, 0, n & 0xFF, 0) == S_OK &&
            entryName.vt() == VT_BSTR)
            name = entryName.bstrVal();
        if (name.empty()) {
            std::uint32_t argb = 0;
            if (Parse(v, &argb)) name = colourText(argb);
        }
        return Format("Index %d (", n + 1, name);
    }
    std::uint32_t argb = 0;
    const bool parsed = ParseColorText(v, 0, 0, &argb) == S_OK;
    // In a row with opacity, a name that does not parse or whose alpha is 0 is shown alone,
    // without a colour text in brackets.
    if (m_opacity && (!parsed || (argb >> 24) == 0)) return v;
    return v + " (" + colourText(argb) + ")";
}

bool CQ8ColorPropertyItem::CustomDraw(QPainter& painter, const QRect& valueCell)
{
    if (m_value.vt() != VT_BSTR) return false;
    const QColor background = painter.background().color();
    const QColor textColour = painter.pen().color();
    const std::uint32_t fill = Composite(Rgb(background));
    // An opaque colour gives the same result over both backgrounds. A difference between fill and
    // overShadow therefore means that the background shows through, and the swatch gets its
    // hatching.
    const std::uint32_t overShadow = Composite(Rgb(ToQColor(GetSysColor(COLOR_BTNSHADOW))));
    const QRect swatch(valueCell.left(), valueCell.top() + 3, m_swatchWidth, valueCell.height() - 6);
    painter.save();
    painter.setPen(QPen(textColour, 1));
    // The rectangle's outline runs along its inner edge, as the system draws it.
    const QRect outline = swatch.adjusted(0, 0, -1, -1);
    painter.setBrush(ToColour(fill));
    painter.drawRect(outline);
    if (overShadow != fill) {
        painter.setBrush(QBrush(ToColour(overShadow), Qt::FDiagPattern));
        painter.drawRect(outline);
    }
    painter.restore();
    m_valueTextOffset = m_swatchWidth + 4;
    const std::string shown = ShownText(m_value.bstrVal());
    SetToolTipText(shown);
    const int left = valueCell.left() + m_swatchWidth + 4;
    const int width = std::max(valueCell.right() + 1 - left, 0);
    const QString full = RowQString(shown);
    const QString text = QFontMetrics(painter.font()).elidedText(full, Qt::ElideRight, width, Qt::TextSingleLine);
    m_valueTruncated = RowText(text) != m_value.bstrVal();
    painter.drawText(QRect(left, valueCell.top(), width, valueCell.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return true;
}

std::string CQ8ColorPropertyItem::DefaultColorText() const
{
    if (m_documents == nullptr) return std::string();
    const CQ7DMPreferences& preferences = m_documents->GetPreferences();
    VARIANT colour;
    // A property outside these cases leaves colour empty, and the caller gets an empty text.
    switch (m_itemData) {
    case kPropStateBorderColor: preferences.GetOffStateColor(&colour); break;
    case kPropStateFillColor: preferences.GetButtonFillColor(&colour); break;
    case kPropStateTextColor:
    case kPropStateSubPageLayoutColor: preferences.GetButtonTextColor(&colour); break;
    default: break;
    }
    return colour.vt() == VT_BSTR ? colour.bstrVal() : std::string();
}

void CQ8ColorPropertyItem::OpenColorDialog()
{
    CPropertyListCtrl* grid = GetOwner();
    // The row may be deleted while the dialog is open or during the notification from SetValue, so
    // watch is asked before members are used again.
    const CWatch watch = Watch();
    std::string current = m_value.vt() == VT_BSTR ? m_value.bstrVal() : std::string();
    if (current.empty()) current = DefaultColorText();
    std::string chosen;
    const bool ok = Ravlin5::ChooseColorText(grid, current, m_panelId, m_opacity, &chosen, m_documents);
    if (!watch.Alive()) return;
    if (ok) {
        VARIANT value = VARIANT::Bstr(chosen);
        SetValue(value, true, true);
    }
    if (watch.Alive() && GetOwner()) GetOwner()->setFocus(Qt::OtherFocusReason);
}

void CQ8ColorPropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kButtonId) OpenColorDialog();
}

void CQ8ColorPropertyItem::OnChar(const QRect&, int character)
{
    if (character == 13 || character == 32) OpenColorDialog();
}

void CQ8ColorPropertyItem::OnDelete(const QRect&)
{
    // A row without opacity has no transparent colour to offer, so Delete leaves its value alone.
    if (!m_opacity) return;
    VARIANT transparent = VARIANT::Bstr("#00000000");
    SetValue(transparent, true, true);
}
