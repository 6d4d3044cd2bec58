/*
 * Draws a state's text in a font of its own and decides whether it is edited in the row or in a
 * dialog. The value holds Windows-1252 bytes, which are turned into UTF-16 for drawing and for the
 * dialog. SetValue records in m_wideText whether the text leaves the 8-bit range, and BeginEdit
 * and OnChar go by that flag. While OnChar or OnDelete hands over to the base, m_forwarding lifts
 * the block in BeginEdit.
 */
#include "ui/properties/rows/CStateTextPropertyItem.h"

#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "ui/common/dialogs/CRichEditDlg.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/rows/CRowFlagScope.h"
#include "ui/properties/rows/RowFonts.h"
#include "ui/properties/rows/RowText.h"

#include <QApplication>
#include <QPainter>

CStateTextPropertyItem::CStateTextPropertyItem(std::int32_t panelId, const std::string& name, const VARIANT& value,
                                               std::uint32_t propertyId, CQ7DocManager* documents)
    : CStateTextPropertyItem(panelId, name, propertyId, documents)
{
    VARIANT initial(value);
    SetValue(initial, false, false);
}

CStateTextPropertyItem::CStateTextPropertyItem(std::int32_t panelId, const std::string& name, std::uint32_t propertyId,
                                               CQ7DocManager* documents)
    : CTextPropertyItem(name, kMultiLine, VT_BSTR, propertyId),
      m_documents(documents != nullptr ? documents : CQ7DocManager::GetInstance()), m_panelId(panelId)
{
}

CStateTextPropertyItem::~CStateTextPropertyItem() = default;

bool CStateTextPropertyItem::HasWideCharacters(const std::string& text)
{
    // Byte 0xE9 becomes U+00E9 (233) and does not count; byte 0x80, the euro sign, becomes U+20AC
    // (8364) and does. Only some bytes from 0x80 to 0x9F map above 255.
    for (const char16_t unit : TextCodec::Cp1252ToUtf16(text))
        if (unit > 255) return true;
    return false;
}

void CStateTextPropertyItem::SetStateFont(const std::string& fontFile, std::int32_t size)
{
    // Clearing first means that a font that cannot be found or built leaves the row with none, and
    // CustomDraw then uses the grid's font.
    ClearRowFont();
    m_fontFile = fontFile;
    m_fontSize = size;
    if (!fontFile.empty() && size > 0 && size <= kMaxFontSize && m_documents != nullptr) {
        // The name is tried as an installed font file first; only when that fails is it looked up
        // among the panel's fonts, whose file name is then searched for in the same way.
        const CSystemFontInfo* record = m_documents->FindSystemFontByFileName(fontFile);
        if (record == nullptr && m_panelId > 0) {
            std::string file;
            if (m_documents->GetPanelFontFileName(m_panelId, fontFile, &file) == S_OK && !file.empty())
                record = m_documents->FindSystemFontByFileName(file);
        }
        QFont font;
        if (record != nullptr && RowFontFromRecord(*record, &font)) {
            font.setPointSize(size);
            SetRowFont(font);
        }
    }
    Redraw();
}

bool CStateTextPropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    if (!CTextPropertyItem::SetValue(value, notify, redraw)) return false;
    // The flag follows m_value as the base stored it, so a refused value leaves the flag as it
    // was.
    m_wideText = m_value.vt() == VT_BSTR && HasWideCharacters(m_value.bstrVal());
    return true;
}

bool CStateTextPropertyItem::CustomDraw(QPainter& painter, const QRect& valueCell)
{
    if (m_value.vt() != VT_BSTR || m_value.bstrVal().empty()) {
        // The base sets its own tool tip.
        m_drawnTextValid = false;
        return CTextPropertyItem::CustomDraw(painter, valueCell);
    }
    // The font fitted to the row height is made only when there is none yet.
    if (HasRowFont() && GetDrawnRowFont() == nullptr) MakeDrawnFont(valueCell.height());
    const std::string& text = m_value.bstrVal();
    ForgetPlainToolTip();
    // The text in UTF-16 and its tool tip are made once for each text drawn.
    if (!m_drawnTextValid || text != m_drawnText) {
        m_drawnText = text;
        m_drawnWide = TextCodec::Cp1252ToUtf16(text);
        m_drawnTextValid = true;
        // Escaping keeps markup in the text literal: "a<b" becomes "a&lt;b". The cut to 4096 bytes
        // comes first, so it cannot split an escape, and the result may be longer than that.
        SetToolTipText(RowText(RowQString(text.substr(0, 4096)).toHtmlEscaped()));
    }
    painter.save();
    if (const QFont* font = GetDrawnRowFont()) painter.setFont(*font);
    else if (GetOwner()) painter.setFont(GetOwner()->font());
    const std::u16string& wide = m_drawnWide;
    QSize size;
    MeasureString(size, painter, wide.c_str());
    const QRect textRect = valueCell.adjusted(4, 0, 0, 0);
    m_valueTextOffset = 4;
    // A cell 100 pixels wide leaves 96 for the text, so a width of 97 counts as truncated. A line
    // break counts as well, however short the text.
    m_valueTruncated = size.width() > textRect.width() || wide.find(u'\n') != std::u16string::npos;
    const int x = IsRightToLeft() ? textRect.right() : textRect.left();
    // The line sits in the middle of the row.
    const int y = textRect.top() + std::max((textRect.height() - size.height()) / 2, 0);
    DrawString(painter, x, y, textRect, wide.c_str(), static_cast<int>(wide.size()));
    painter.restore();
    return true;
}

void CStateTextPropertyItem::BeginEdit(const QRect& valueCell)
{
    // Without the m_forwarding test, an edit begun by the base's OnChar or OnDelete would be
    // refused like a click.
    if (m_wideText && m_unicodeEditing && !m_forwarding) {
        // Such a text is edited in the dialog only.
        QApplication::beep();
        return;
    }
    CTextPropertyItem::BeginEdit(valueCell);
}

void CStateTextPropertyItem::OnChar(const QRect& valueCell, int character)
{
    // Control characters such as Tab (9) and Escape (27) are dropped; Enter (13) goes on.
    if (character < 32 && character != 13) return;
    if (m_wideText && m_unicodeEditing) {
        if (character == 13 || character == 32) {
            OpenTextDialog();
            return;
        }
        // The scope clears the flag on leaving, but not if the base call deleted the row.
        CRowFlagScope forwarding(*this, m_forwarding);
        CTextPropertyItem::OnChar(valueCell, character);
        return;
    }
    CTextPropertyItem::OnChar(valueCell, character);
}

void CStateTextPropertyItem::OnDelete(const QRect& valueCell)
{
    CRowFlagScope forwarding(*this, m_forwarding);
    CTextPropertyItem::OnDelete(valueCell);
}

void CStateTextPropertyItem::OpenTextDialog()
{
    CPropertyListCtrl* grid = GetOwner();
    if (grid == nullptr || !m_unicodeEditing) {
        CTextPropertyItem::OpenTextDialog();
        return;
    }
    const CWatch watch = Watch();
    const std::u16string text =
        m_value.vt() == VT_BSTR ? TextCodec::Cp1252ToUtf16(m_value.bstrVal()) : std::u16string();
    // The state font at its full size, or none.
    const QFont preview = HasRowFont() ? *GetPreviewRowFont() : QFont(QString());
    bool accepted = false;
    std::u16string chosen;
    {
        Ravlin5::CRichEditDlg dialog(grid);
        // If the rich dialog cannot take the text, the base's text dialog is opened instead and
        // this one is never run.
        if (dialog.SetText(&text, &preview) != S_OK) {
            CTextPropertyItem::OpenTextDialog();
            return;
        }
        accepted = dialog.exec() == QDialog::Accepted;
        chosen = dialog.GetText();
    }
    if (!watch.Alive()) return;
    if (accepted) {
        // The value stays 8-bit, so the dialog's UTF-16 is converted back; SetValue then works out
        // m_wideText again.
        VARIANT value = VARIANT::Bstr(TextCodec::Utf16ToCp1252(chosen));
        SetValue(value, true, true);
    }
    if (watch.Alive() && GetOwner()) {
        GetOwner()->activateWindow();
        GetOwner()->setFocus(Qt::OtherFocusReason);
    }
}
