/*
 * Implements the typed rows of the grid over the shared editors. BeginEdit binds an editor, loads
 * the row's text and shows it over the cell; EndEdit optionally runs CommitEdit, which hands the
 * text to SetValue, and then hides and unbinds the editor. The multi-line dialog and clearing a
 * password go to SetValue directly. Dialogs, focus changes and SetValue can run code that destroys
 * the row, so a CWatch is taken beforehand and tested before members are used again.
 */
#include "ui/properties/rows/CTextPropertyItem.h"

#include "model/button/Q7SecretProperties.h"
#include "model/core/CUserPrompt.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/CompareVariants.h"
#include "ui/properties/rows/CInPlaceEditSession.h"
#include "ui/properties/rows/CRowFlagScope.h"
#include "ui/properties/rows/CPasswordConfirmDialog.h"
#include "ui/properties/rows/CTextPropertyDialog.h"
#include "ui/properties/rows/CTextPropertyEdit.h"
#include "ui/properties/rows/RowText.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace {

// What a password row shows for its value: the model's mask for its secret
// properties, a fixed mask for any other password row.
std::string PasswordMask(std::uint32_t propertyId, const VARIANT& value)
{
    VARIANT text;
    if (VariantChangeType(&text, &value, 0, VT_BSTR) != S_OK) return std::string();
    const std::string& clear = text.bstrVal();
    const auto id = static_cast<std::int32_t>(propertyId);
    if (IsSecretProperty(id)) return DisplayablePropertyText(id, clear);
    // The mask has eight asterisks whatever the length, so it tells that a password is set but not
    // how long it is.
    return clear.empty() ? std::string() : std::string("********");
}

// The text colour the grid uses for the value cell of the row.
QColor ValueTextColour(const CPropertyItemBase& item, const CPropertyListCtrl& grid)
{
    int pair = 0;  // normal
    if (item.GetCheck() == 0) pair = 3;  // disabled
    else if (item.IsReadOnly()) pair = 6;
    // Colours lie in pairs: base 0, 3 or 6 for the state, plus 1 when selected in a focused grid
    // or 2 in an unfocused one. The text colour is the second of a pair, so a selected read-only
    // row in a focused grid has pair 7 and reads kValueColours + 15.
    if (item.IsSelected()) pair += grid.IsGridFocused() ? 1 : 2;
    return ToQColor(grid.GetColour(CPropertyListCtrl::kValueColours + 2 * pair + 1));
}

}  // namespace

CTextPropertyItem::CTextPropertyItem(const std::string& name, const VARIANT& value, int mode, VARTYPE type,
                                     std::uint32_t itemData)
    : CPropertyItemBase(name, type, itemData)
{
    Apply(mode, type);
    VARIANT initial(value);
    SetValue(initial, false, false);
}

CTextPropertyItem::CTextPropertyItem(const std::string& name, int mode, VARTYPE type, std::uint32_t itemData)
    : CPropertyItemBase(name, type, itemData)
{
    Apply(mode, type);
}

void CTextPropertyItem::Apply(int mode, VARTYPE type)
{
    m_mode = mode;
    SetHasButton(mode == kMultiLine);
    // The range is worked out for every mode, but the typing rule and the validator use it for
    // number rows only.
    m_range = NumberRangeFor(type);
}

CTextPropertyItem::~CTextPropertyItem()
{
    // Passing false keeps a dying row from creating an editor just to look at it.
    for (CTextPropertyEdit* editor : {CTextPropertyEdit::TextEditor(false), CTextPropertyEdit::PasswordEditor(false)})
        if (editor && editor->Served() == this) {
            // Unbound before it is hidden, so a focus loss caused by hiding finds no row to call.
            // Nothing typed is committed here.
            editor->Serve(nullptr);
            editor->hide();
        }
    CInPlaceEditSession::End(this);
}

void CTextPropertyItem::SetMaxLength(int length) { m_maxLength = length <= 0 ? kNoLimit : length; }

void CTextPropertyItem::SetRowFont(const QFont& font)
{
    m_font = font;
    m_hasFont = true;
    // The drawn font was fitted from the old font; dropping it makes the next drawing or edit fit
    // the new one. The preview copy keeps the full size.
    m_drawnFont.reset();
    m_previewFont = std::make_unique<QFont>(font);
}

void CTextPropertyItem::ClearRowFont()
{
    m_font = QFont();
    m_hasFont = false;
    m_drawnFont.reset();
    m_previewFont.reset();
}

CTextPropertyEdit* CTextPropertyItem::Editor(bool create) const
{
    return m_mode == kPassword ? CTextPropertyEdit::PasswordEditor(create) : CTextPropertyEdit::TextEditor(create);
}

bool CTextPropertyItem::Editing() const
{
    // The editor is shared, so its existence says nothing about this row; it must also be bound to
    // the row and shown.
    const CTextPropertyEdit* editor = Editor(false);
    return editor && editor->IsEditing(this);
}

std::string CTextPropertyItem::GetValueText() const
{
    if (m_mode == kPassword) return PasswordMask(m_itemData, m_value);
    return CPropertyItemBase::GetValueText();
}

std::string CTextPropertyItem::EditorText() const
{
    // Names the base version explicitly, so an override of GetValueText in a derived row does not
    // change what the editor starts with.
    return m_mode == kPassword ? std::string() : CPropertyItemBase::GetValueText();
}

// Every text row but a password row carries a value a drag can take.
bool CTextPropertyItem::HasValue() const { return m_mode != kPassword && GetItemType() == kPropertyRow; }

int CTextPropertyItem::OnDragOver(const QMimeData* data, std::uint32_t keyState)
{
    if (m_mode == kPassword) return DROPEFFECT_NONE;
    return CPropertyItemBase::OnDragOver(data, keyState);
}

bool CTextPropertyItem::AcceptsTypedCharacter(const std::string& text, int start, int end,
                                              unsigned char character) const
{
    // Number rows are held by type and range; the length limit is not consulted, which matches the
    // kNoLimit that BeginEdit gives their editor.
    if (m_mode == kNumber)
        return AcceptsNumberCharacter(text, start, end, static_cast<char>(character), m_valueType, m_range);
    // The selection is replaced, so a full text still takes a character
    // typed over a selection.
    const long long kept = static_cast<long long>(text.size()) - (end - start);
    // With a limit of 5 and a text of 5 characters, typing over 2 selected ones keeps 3 and is
    // accepted; without a selection 5 are kept and the character is refused.
    return kept < m_maxLength;
}

void CTextPropertyItem::BeginEdit(const QRect& valueCell)
{
    CPropertyListCtrl* grid = GetOwner();
    if (!grid) return;
    const CWatch watch = Watch();
    CInPlaceEditSession::Begin(this);
    if (!watch.Alive()) return;
    CTextPropertyEdit* editor = Editor(true);
    if (editor) {
        if (editor->Served() != this) {
            // Hiding matters beyond looks: a hidden editor is the sign further down that this
            // row's text and rules still have to be loaded.
            editor->hide();
            editor->Serve(this);
        }
        if (editor->parentWidget() != grid->viewport()) {
            editor->hide();
            editor->setParent(grid->viewport());
        }
        if (m_mode != kPassword && m_hasFont && (m_fontUses & kFontEdit)) {
            // The fitted font is kept until the row font is set or cleared, so whichever of
            // editing and drawing comes first usually makes it.
            if (!m_drawnFont) MakeDrawnFont(valueCell.height() + 1);
            editor->setFont(m_drawnFont ? *m_drawnFont : m_font);
        }
        else {
            editor->setFont(grid->font());
        }
        editor->setGeometry(valueCell);
        // Skipped when the row is already being edited: a repeated BeginEdit then only updates
        // place, font and focus and keeps what was typed.
        if (editor->isHidden()) {
            // Set before the text, since QLineEdit cuts its text to the maximum length.
            editor->setMaxLength(m_mode == kNumber ? kNoLimit : m_maxLength);
            if (m_mode == kNumber) {
                editor->NumberValidator()->SetRule(m_valueType, m_range);
                editor->setValidator(editor->NumberValidator());
            }
            else {
                // Text and number rows share the plain editor, so a validator left by a number row
                // has to come off.
                editor->setValidator(nullptr);
            }
            editor->setText(RowQString(EditorText()));
            editor->end(false);
            editor->show();
        }
        // Focus comes after show, because a hidden widget cannot take it.
        editor->setFocus(Qt::OtherFocusReason);
    }
    CPropertyItemBase::BeginEdit(valueCell);
}

bool CTextPropertyItem::EndEdit(bool commit)
{
    // A nested call, for example from a focus change during the commit, reports success and leaves
    // the work to the outer call.
    if (m_ending) return true;
    CRowFlagScope ending(*this, m_ending);
    CTextPropertyEdit* editor = Editor(false);
    if (!editor || !editor->IsEditing(this)) return true;
    const CWatch watch = Watch();
    // The edit closes whether or not the commit took a value; the result only tells the caller
    // which it was.
    const bool result = commit ? CommitEdit() : true;
    // If the commit destroyed the row, its destructor has already released the editor.
    if (!watch.Alive()) return result;
    editor->hide();
    // Leaves no text of this row behind in the shared editor.
    editor->clear();
    editor->Serve(nullptr);
    CInPlaceEditSession::End(this);
    CPropertyItemBase::EndEdit(commit);
    return result;
}

bool CTextPropertyItem::MatchesCurrentPassword(const std::string& typed) const
{
    // The typed text takes the round trip through the row's type, so spelling differences vanish:
    // in an integer row holding 7, "007" becomes 7, then "7", and matches. Text that cannot be
    // converted does not match.
    VARIANT converted = VARIANT::Bstr(typed);
    if (m_valueType != VT_USERDEFINED && m_valueType != VT_BSTR &&
        VariantChangeType(&converted, &converted, 0, m_valueType) != S_OK)
        return false;
    VARIANT currentText, typedText;
    if (VariantChangeType(&currentText, &m_value, 0, VT_BSTR) != S_OK) return false;
    if (VariantChangeType(&typedText, &converted, 0, VT_BSTR) != S_OK) return false;
    // Types must agree too, so an unset value and an empty string count as different even though
    // both read as empty text.
    return converted.vt() == m_value.vt() &&
           CProtectionPasswordVerifier::EqualInConstantTime(typedText.bstrVal(), currentText.bstrVal());
}

bool CTextPropertyItem::ConfirmPassword(const std::string& typed)
{
    CPropertyListCtrl* grid = GetOwner();
    CPasswordConfirmDialog dialog(grid ? static_cast<QWidget*>(grid) : nullptr);
    const CWatch watch = Watch();
    // exec runs an event loop of its own, in which the row may be destroyed; the watch is
    // therefore tested before the answer counts.
    const int answer = dialog.exec();
    if (!watch.Alive() || answer != QDialog::Accepted) return false;
    const std::string confirmed = dialog.GetText();
    dialog.Field()->clear();
    if (!CProtectionPasswordVerifier::EqualInConstantTime(confirmed, typed)) {
        ShowUserMessage("Passwords do not match.", MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CTextPropertyItem::CommitEdit()
{
    CTextPropertyEdit* editor = Editor(false);
    if (!editor) return false;
    std::string text = RowText(editor->text());
    const CWatch watch = Watch();
    if (m_mode == kPassword) {
        // Emptied before the confirmation dialog opens, so the password does not stay in the field
        // meanwhile. The copy in text carries on.
        editor->clear();
        // An empty editor leaves the password as it is; so does the same
        // password typed again, without any confirmation.
        if (text.empty() || MatchesCurrentPassword(text)) return false;
        const bool confirmed = ConfirmPassword(text);
        if (!watch.Alive() || !confirmed) return false;
    }
    else if (m_mode == kNumber && (text.empty() || text == "-" || text == ".")) {
        // A number that was only begun is no value: the editor goes back to the current one and
        // nothing is stored.
        editor->setText(RowQString(EditorText()));
        return false;
    }
    VARIANT value = VARIANT::Bstr(std::move(text));
    const bool taken = SetValue(value, true, true);
    if (!watch.Alive()) return taken;
    // After a refused value the old text returns, but only while the editor still serves this row;
    // SetValue may have led to another edit.
    if (!taken && editor->Served() == this) editor->setText(RowQString(EditorText()));
    return taken;
}

void CTextPropertyItem::OnChar(const QRect& valueCell, int character)
{
    // Enter and space open the editor with the value intact. Other accepted characters start a new
    // text.
    if (character == 13 || character == 32) {
        BeginEdit(valueCell);
        return;
    }
    bool accepted = false;
    if (m_mode == kNumber)
        accepted = (character >= '0' && character <= '9') || character == '-' ||
                   (character == '.' && TakesDecimalPoint(m_valueType));
    else
        accepted = character >= 32 && character <= 255;
    if (!accepted) return;
    // Must be read before BeginEdit, which shows the editor. If the edit was not open, the editor
    // is cleared and typing x over "abc" gives "x"; in an open edit the character goes in at the
    // cursor.
    const bool shownBefore = Editing();
    const CWatch watch = Watch();
    BeginEdit(valueCell);
    if (!watch.Alive()) return;
    CTextPropertyEdit* editor = Editor(false);
    if (!editor || !editor->IsEditing(this)) return;
    if (!shownBefore) editor->clear();
    // Typed as the user typed it, through the editor's own rules.
    const QString text(QChar(static_cast<char32_t>(TextCodec::Cp1252ToCodePoint(static_cast<unsigned char>(character)))));
    // Key_unknown matches none of the special keys in keyPressEvent, so the event is judged by its
    // text and meets the same length and number rules as real typing.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
}

void CTextPropertyItem::OnDelete(const QRect& valueCell)
{
    // IsEmpty is tested separately because MatchesCurrentPassword compares variant types as well,
    // and an unset value need not match an empty string.
    if (m_mode == kPassword) {
        // Clearing a password is confirmed like a new one: the confirmation
        // is left empty.
        if (m_value.IsEmpty() || MatchesCurrentPassword(std::string())) return;
        const CWatch watch = Watch();
        // Drops an open edit first; otherwise the dialog taking the focus would commit the
        // half-typed password.
        EndEdit(false);
        if (!watch.Alive() || !ConfirmPassword(std::string()) || !watch.Alive()) return;
        VARIANT empty = VARIANT::Bstr(std::string());
        SetValue(empty, true, true);
        return;
    }
    // Outside password rows only the editor's text changes; the value follows on commit, and
    // Escape still keeps the old one. Number rows get "0" because CommitEdit does not take an
    // empty number.
    const CWatch watch = Watch();
    BeginEdit(valueCell);
    if (!watch.Alive()) return;
    if (CTextPropertyEdit* editor = Editor(false); editor && editor->IsEditing(this))
        editor->setText(m_mode == kNumber ? QStringLiteral("0") : QString());
}

void CTextPropertyItem::MoveControls(const QRect& valueCell, const QRect& buttonCell)
{
    if (CTextPropertyEdit* editor = Editor(false); editor && editor->IsEditing(this)) {
        editor->setGeometry(valueCell);
        // repaint draws at once rather than on a later event loop pass, so the editor keeps up
        // with a moving cell.
        editor->repaint();
    }
    CPropertyItemBase::MoveControls(valueCell, buttonCell);
}

void CTextPropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) OpenTextDialog();
}

void CTextPropertyItem::OpenTextDialog()
{
    CPropertyListCtrl* grid = GetOwner();
    if (!grid) return;
    const CWatch watch = Watch();
    int answer = QDialog::Rejected;
    std::string text;
    {
        // The inner block destroys the dialog before SetValue runs; only the answer and the text
        // are carried out.
        CTextPropertyDialog dialog(grid);
        dialog.SetText(CPropertyItemBase::GetValueText());
        dialog.SetMaxLength(m_maxLength);
        dialog.SetCaption(m_dialogCaption);
        if (m_hasFont && (m_fontUses & kFontPreview)) dialog.SetPreviewFont(m_previewFont.get());
        answer = dialog.exec();
        text = dialog.GetText();
    }
    if (answer == QDialog::Accepted && watch.Alive()) {
        VARIANT value = VARIANT::Bstr(std::move(text));
        SetValue(value, true, true);
    }
    // Done after a cancel too. The owner is asked for again because the row may have left its grid
    // in the meantime.
    if (watch.Alive() && GetOwner()) GetOwner()->setFocus(Qt::OtherFocusReason);
}

void CTextPropertyItem::MakeDrawnFont(int cellHeight)
{
    m_drawnFont = std::make_unique<QFont>(m_font);
    // Leaves 4 pixels of the cell free: a height of 18 gives a limit of 14, so a 20 pixel font
    // shrinks to 14 and a 12 pixel one stays. The floor of 1 keeps the size valid for
    // setPixelSize.
    const int limit = std::max(cellHeight - 4, 1);
    const int height = QFontInfo(m_font).pixelSize();
    if (height > limit) m_drawnFont->setPixelSize(limit);
}

// Returns true when the row has dealt with the cell itself, even if there was nothing to draw, and
// false to leave the text to the grid.
bool CTextPropertyItem::CustomDraw(QPainter& painter, const QRect& valueCell)
{
    std::string shown = GetDisplayText();
    if (shown.empty()) shown = GetValueText();
    const bool fontRow = m_hasFont && (m_fontUses & kFontDraw);
    if (m_mode != kPassword && !fontRow) {
        // The grid draws the text; its tip is made once for each text.
        if (!m_plainTipValid || shown != m_plainTipText) {
            // The tip holds at most the first 4096 characters, while the comparison uses the whole
            // text.
            SetToolTipText(RowText(RowQString(shown.substr(0, 4096)).toHtmlEscaped()));
            m_plainTipText = shown;
            m_plainTipValid = true;
        }
        return false;
    }
    // The tip set from here on is not the plain one, so the plain tip must be rebuilt if the row
    // later returns to the grid's drawing.
    m_plainTipValid = false;
    SetToolTipText(RowText(RowQString(shown.substr(0, 4096)).toHtmlEscaped()));
    CPropertyListCtrl* grid = GetOwner();
    if (!grid) return false;
    QFont font = grid->font();
    if (m_mode != kPassword) {
        if (!m_drawnFont) MakeDrawnFont(valueCell.height());
        // The tool tip shows the text in the row's font, at the height drawn.
        const QString tip = QStringLiteral("<font size=\"%1px\" color=\"black\" family=\"%2\">%3</font>")
                                .arg(QFontInfo(*m_drawnFont).pixelSize())
                                .arg(m_font.family().toHtmlEscaped(), RowQString(shown.substr(0, 4096)).toHtmlEscaped());
        // Family and text are escaped so their characters are not read as tags. Both go into one
        // arg call, so a percent sign with a digit in either is not taken for a placeholder.
        SetToolTipText(RowText(tip));
        font = *m_drawnFont;
    }
    const int left = valueCell.left() + 4;
    const int width = std::max(valueCell.width() - 4, 0);
    m_valueTextOffset = 4;
    const QFontMetrics metrics(font);
    const QString full = RowQString(shown.substr(0, 4096));
    const QString text = metrics.elidedText(full, Qt::ElideRight, width, Qt::TextSingleLine);
    // Counts as truncated when the text was elided to the cell or cut at 4096 before that.
    m_valueTruncated = text != full || shown.size() > 4096;
    if (text.isEmpty()) return true;
    painter.save();
    painter.setFont(font);
    painter.setPen(ValueTextColour(*this, *grid));
    painter.drawText(QRect(left, valueCell.top(), width, valueCell.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
    return true;
}
