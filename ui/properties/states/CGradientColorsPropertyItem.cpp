/*
 * Holds a gradient's colour texts, paints them as swatches and replaces them through a checked
 * array value. m_colors is the source: GetValue builds its array from it, and methods that change
 * the list call RebuildValue to keep the inherited m_value in step. Loading adds texts one by one
 * without parsing them or checking the count, while SetValue requires 2 to 10 parseable colours
 * and, with notify, the grid's consent. The dialog's result takes that same SetValue path.
 */
#include "ui/properties/states/CGradientColorsPropertyItem.h"

#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/SystemColours.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/states/CGradientColorsDialog.h"

#include <QPainter>

#include <algorithm>

namespace {

// Packs the colour as 0xRRGGBB; the alpha of the QColor is dropped.
std::uint32_t Rgb(const QColor& c)
{
    return (static_cast<std::uint32_t>(c.red()) << 16) | (static_cast<std::uint32_t>(c.green()) << 8) |
           static_cast<std::uint32_t>(c.blue());
}

std::uint32_t Composite(std::uint32_t argb, bool opacity, std::uint32_t background)
{
    // Without the opacity flag the alpha in the text is ignored and 255 is used. With it,
    // 0x80FF0000 gives alpha 128 and a red channel of 255.
    const int alpha = opacity ? static_cast<int>(argb >> 24) : 255;
    const auto channel = [&](int shift) {
        return static_cast<std::uint32_t>(CQ8ColorPropertyItem::Blend(alpha, static_cast<int>((argb >> shift) & 0xFF),
                                                                      static_cast<int>((background >> shift) & 0xFF)))
               << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

QColor ToColour(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

CGradientColorsPropertyItem::CGradientColorsPropertyItem(const std::string& name, std::int32_t panelId,
                                                         std::uint32_t propertyId, CQ7DocManager* documents)
    : CPropertyItemBase(name, VT_BSTR, propertyId),
      m_documents(documents != nullptr ? documents : CQ7DocManager::GetInstance()), m_panelId(panelId)
{
    SetHasButton(true);
}

CGradientColorsPropertyItem::~CGradientColorsPropertyItem() = default;

VARIANT CGradientColorsPropertyItem::MakeArray(const std::vector<std::string>& colors)
{
    if (colors.empty()) return VARIANT();
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(colors.size()));
    if (!array) return VARIANT();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::int32_t index = static_cast<std::int32_t>(i);
        // One failed element discards the whole array, so a caller gets either the full list or an
        // empty VARIANT.
        if (array->PutElement(&index, VARIANT::Bstr(colors[i])) != S_OK) return VARIANT();
    }
    return VARIANT::Array(std::move(*array));
}

// Must follow each change of m_colors, or m_value would still describe the old list.
void CGradientColorsPropertyItem::RebuildValue() { m_value = MakeArray(m_colors); }

bool CGradientColorsPropertyItem::AddColor(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return false;
    return AddColorText(value.bstrVal());
}

bool CGradientColorsPropertyItem::AddColorText(const std::string& text)
{
    if (text.empty()) return false;
    m_colors.push_back(text);
    RebuildValue();
    return true;
}

void CGradientColorsPropertyItem::ClearColors()
{
    m_colors.clear();
    RebuildValue();
}

VARIANT CGradientColorsPropertyItem::GetValue() const { return MakeArray(m_colors); }

bool CGradientColorsPropertyItem::ParseText(const std::string& text, std::uint32_t* argb) const
{
    // Palette 0 is used when there is no panel or manager, or when the active palette cannot be
    // read as VT_I4.
    std::int32_t palette = 0;
    if (m_documents != nullptr && m_panelId > 0) {
        VARIANT active;
        if (m_documents->GetProperty(kPropPanelActivePalette, &active, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
            active.vt() == VT_I4)
            palette = active.lVal();
    }
    // A text that starts with a digit is accepted only with a panel: "12" fails when m_panelId is
    // 0, while a text such as "#FFFFFFFF" goes on to the parser.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9' && m_panelId <= 0) return false;
    return ParseColorText(text, m_panelId, palette, argb) == S_OK;
}

bool CGradientColorsPropertyItem::CanConvert(const VARIANT& value) const
{
    if (value.vt() != (VT_ARRAY | VT_BSTR) || value.parray() == nullptr) return false;
    // One bad element refuses the whole array. An empty array passes here; SetValue rejects it by
    // its count.
    for (std::size_t i = 0; i < value.parray()->ElementCount(); ++i) {
        const VARIANT& e = value.parray()->At(i);
        std::uint32_t argb = 0;
        if (e.vt() != VT_BSTR || !ParseText(e.bstrVal(), &argb)) return false;
    }
    return true;
}

bool CGradientColorsPropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    // Only a silent call may clear the row this way. With notify an empty value falls through to
    // the type test and is refused.
    if (value.vt() == VT_EMPTY && !notify) {
        // A mixed value (the states differ) shows no colours.
        ClearColors();
        if (redraw) Redraw();
        return true;
    }
    if (value.vt() != (VT_ARRAY | VT_BSTR) || value.parray() == nullptr) return false;
    const std::size_t count = value.parray()->ElementCount();
    // The count, type and parse checks come before the grid is asked, so it is offered only lists
    // the row could store. One colour or eleven are refused.
    if (count < kMinColors || count > kMaxColors) return false;
    if (!CanConvert(value)) return false;
    if (notify && GetOwner() != nullptr) {
        // The grid's handler may destroy this row; the watch prevents the code below from writing
        // to a dead object.
        const CWatch watch = Watch();
        if (!GetOwner()->OnValueChanging(this, value) || !watch.Alive()) return false;
    }
    m_colors.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const VARIANT& e = value.parray()->At(i);
        if (e.vt() == VT_BSTR && !e.bstrVal().empty()) m_colors.push_back(e.bstrVal());
    }
    RebuildValue();
    if (redraw) Redraw();
    return true;
}

int CGradientColorsPropertyItem::SwatchWidth(int cellWidth) const
{
    if (m_colors.empty()) return 0;
    const int n = static_cast<int>(m_colors.size());
    // With the 20 pixel maximum, a 100 pixel cell gives 104 / 8 = 13 for eight colours, while four
    // colours give 26, cut to 20. The result does not go below 6.
    return std::clamp((cellWidth + 4) / n, 6, m_maxSwatchWidth);
}

bool CGradientColorsPropertyItem::CustomDraw(QPainter& painter, const QRect& valueCell)
{
    if (m_colors.empty()) return true;
    const int width = SwatchWidth(valueCell.width());
    const std::uint32_t background = Rgb(painter.background().color());
    const std::uint32_t shadow = Rgb(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
    const QColor text = painter.pen().color();
    painter.save();
    painter.setPen(QPen(text, 1));
    int left = valueCell.left();
    for (const std::string& c : m_colors) {
        std::uint32_t argb = 0;
        // A text that does not parse is drawn as value 0: alpha 0 with the opacity flag, black
        // without it.
        if (!ParseText(c, &argb)) argb = 0;
        const std::uint32_t fill = Composite(argb, m_opacity, background);
        const std::uint32_t overShadow = Composite(argb, m_opacity, shadow);
        // drawRect with a one pixel pen covers one pixel more than the rectangle's size, hence
        // width - 1. In a 20 pixel high cell the outline takes 14 pixels and leaves 3 above and 3
        // below.
        const QRect outline(left, valueCell.top() + 3, width - 1, valueCell.height() - 7);
        painter.setBrush(ToColour(fill));
        painter.drawRect(outline);
        // The colour is blended once over the cell background and once over the shadow colour.
        // Different results mean that the background shows through, and hatching in the second
        // colour marks the swatch as translucent.
        if (overShadow != fill) {
            painter.setBrush(QBrush(ToColour(overShadow), Qt::FDiagPattern));
            painter.drawRect(outline);
        }
        left += width + 4;
    }
    painter.restore();
    return true;
}

void CGradientColorsPropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) OpenGradientDialog();
}

void CGradientColorsPropertyItem::OnChar(const QRect&, int character)
{
    if (character == 13 || character == 32) OpenGradientDialog();
}

// Delete changes nothing here; an empty list would be below kMinColors.
void CGradientColorsPropertyItem::OnDelete(const QRect&) {}

void CGradientColorsPropertyItem::OpenGradientDialog()
{
    if (IsReadOnly()) return;
    CPropertyListCtrl* grid = GetOwner();
    // The row may be destroyed while the dialog's event loop runs, so the result is copied to a
    // local and the watch is asked before members are used again.
    const CWatch watch = Watch();
    std::vector<std::string> result;
    bool ok = false;
    {
        CGradientColorsDialog dialog(m_panelId, grid);
        // Must precede AddColor, because each row takes the flag when it is created.
        dialog.SetOpacityFlag(m_opacity);
        for (const std::string& c : m_colors) dialog.AddColor(c);
        ok = dialog.exec() == QDialog::Accepted;
        for (int i = 0; ok && i < dialog.GetColorCount(); ++i) result.push_back(dialog.GetColor(i));
    }
    if (!watch.Alive()) return;
    if (ok) {
        VARIANT array = MakeArray(result);
        SetValue(array, true, true);
    }
    // Asked again because SetValue notifies the grid, which may have removed the row.
    if (watch.Alive() && GetOwner() != nullptr) GetOwner()->setFocus(Qt::OtherFocusReason);
}
