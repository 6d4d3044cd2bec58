/*
 * Offers the installed fonts by full name while the row's value is a file name, and draws the
 * chosen name in the font it stands for. FillFontList pairs names with files and lets the panel's
 * own font reference override the installed file. DrawnFont looks the shown name up again among
 * the system fonts and makes a QFont of it, which CustomDraw uses for both the cell and the tool
 * tip.
 */
#include "ui/properties/rows/CQ8FontPropertyItem.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQXFont.h"
#include "model/resources/SystemFontCatalogue.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/rows/RowFonts.h"
#include "ui/properties/rows/RowText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    // std::tolower is undefined for most negative values, so the bytes are taken as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

CQ8FontPropertyItem::CQ8FontPropertyItem(const std::string& name, const VARIANT& value, std::int32_t panelId,
                                         std::uint32_t propertyId, CQ7DocManager* documents)
    : CQ8FontPropertyItem(name, panelId, propertyId, documents)
{
    // The other constructor has already filled the list, so the value is set with its entries in
    // place.
    VARIANT initial(value);
    SetValue(initial, true, true);
}

CQ8FontPropertyItem::CQ8FontPropertyItem(const std::string& name, std::int32_t panelId, std::uint32_t propertyId,
                                         CQ7DocManager* documents)
    : CListPropertyItem(name, kFixedList, VT_BSTR, propertyId),
      m_documents(documents != nullptr ? documents : CQ7DocManager::GetInstance()), m_panelId(panelId)
{
    SetHasButton(true);
    FillFontList();
}

CQ8FontPropertyItem::~CQ8FontPropertyItem() = default;

void CQ8FontPropertyItem::FillFontList()
{
    SetSortMode(kByTextIgnoringCase);
    SetMaxVisibleRows(12);
    RemoveAllEntries();
    if (m_documents == nullptr) return;
    for (const CSystemFontInfo& record : m_documents->SystemFonts()) {
        // Further faces of a font collection share its file name, so they would give several
        // entries with the same value.
        if (record.faceIndex != 0) continue;
        std::string value = Lower(record.fileName);
        CQXFont* reference = nullptr;
        if (m_panelId > 0 && m_documents->FindPanelFont(m_panelId, record.fullName, &reference) == S_OK &&
            reference != nullptr) {
            // An installed "Arial.ttf" gives the value "arial.ttf"; if the panel's reference of
            // that name holds "arial_2.ttf", that becomes the value instead. An empty file name in
            // the reference changes nothing.
            const std::string referenced = Lower(reference->FileName());
            if (!referenced.empty() && referenced != value) value = referenced;
        }
        AddEntry(record.fullName, VARIANT::Bstr(value), 0);
    }
}

bool CQ8FontPropertyItem::DrawnFont(const QFont& gridFont, int cellHeight, QFont* font) const
{
    const std::string text = GetValueText();
    if (text.empty()) return false;
    QFont made = gridFont;
    const CSystemFontInfo* record = m_documents ? m_documents->FindSystemFontByName(text) : nullptr;
    if (record != nullptr) {
        SystemFontEnumDescription description;
        FillEnumLogFont(record, 12, 96, &description);
        // rfind from position 0 tests only the start of the name. A font that fails this test, or
        // from which no QFont can be made, keeps the grid's face and lends it just its weight and
        // italics.
        const bool ownFace = description.charSet != kSymbolCharSet && record->fullName.rfind("ORV", 0) != 0;
        QFont face;
        if (ownFace && RowFontFromRecord(*record, &face)) {
            made = face;
        } else {
            made.setWeight(static_cast<QFont::Weight>(std::clamp(record->weight, 1, 1000)));
            made.setItalic(record->italic != 0);
        }
    }
    // The grid's height, kept inside the cell.
    int height = QFontInfo(gridFont).pixelSize();
    // A grid font of 16 pixels in a cell 18 high is drawn at 14. The lower bound of 1 is there
    // because setPixelSize needs a size above 0.
    if (height > cellHeight - 4) height = std::max(cellHeight - 4, 1);
    made.setPixelSize(std::max(height, 1));
    *font = made;
    return true;
}

bool CQ8FontPropertyItem::CustomDraw(QPainter& painter, const QRect& valueCell)
{
    CPropertyListCtrl* grid = GetOwner();
    const QFont gridFont = grid ? grid->font() : painter.font();
    QFont font;
    if (!DrawnFont(gridFont, valueCell.height(), &font)) return false;
    const std::string text = GetValueText();
    const QString full = RowQString(text);
    // The two-argument arg fills %2 and %3 in one pass, so a "%3" inside the family name is not
    // replaced. Escaping keeps characters such as & and < from being read as markup.
    SetToolTipText(RowText(QStringLiteral("<font size=\"%1px\" color=\"black\" family=\"%2\">%3</font>")
                               .arg(font.pixelSize())
                               .arg(font.family().toHtmlEscaped(), full.toHtmlEscaped())));
    const int left = valueCell.left() + 4;
    const int width = std::max(valueCell.width() - 4, 0);
    m_valueTextOffset = 4;
    const QString shown = QFontMetrics(font).elidedText(full, Qt::ElideRight, width, Qt::TextSingleLine);
    m_valueTruncated = shown != full;
    painter.save();
    painter.setFont(font);
    painter.drawText(QRect(left, valueCell.top(), width, valueCell.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
    return true;
}

bool CQ8FontPropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    // The change is made in the caller's own VARIANT before the base class sees it.
    if (value.vt() == VT_BSTR && value.bstrVal().empty()) value = VARIANT();
    return CListPropertyItem::SetValue(value, notify, redraw);
}

void CQ8FontPropertyItem::OnDelete(const QRect&) {}
