/*
 * Edits a multi-line text in a length-limited box, with a font choice and a character map. SetText
 * fills the box and keeps the text as the box gives it back; accept compares with that copy and
 * rewrites m_text only after a change, so GetText returns the old text after Cancel. Pasted text
 * and characters from the map go through InsertLimited, while typed keys are checked in
 * keyPressEvent. ApplyFonts keeps the box and the map in the same font.
 */
#include "ui/properties/rows/CTextPropertyDialog.h"

#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/rows/CTextPropertyCharMapDialog.h"
#include "ui/properties/rows/RowText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Builds a new string from left to right, so inserted text is not searched again. The search
// string must not be empty, or the loop would never advance.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size()) {
        out.append(text, at, hit - at);
        out += to;
    }
    out.append(text, at, std::string::npos);
    return out;
}

}  // namespace

// ---- The edit box ----

int CLimitedTextEdit::Room() const
{
    const QTextCursor cursor = textCursor();
    // The document counts one closing separator, hence the -1, and selected characters will be
    // replaced, so they are free. With limit 10, 8 characters and 3 of them selected, 5 are used
    // and 5 remain.
    const long long used = document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    const long long room = static_cast<long long>(m_limit) - used;
    // SetText does not apply the limit, so the text can already be longer than allowed; the room
    // is then 0, not negative.
    return room < 0 ? 0 : room > 2147483647 ? 2147483647 : static_cast<int>(room);
}

void CLimitedTextEdit::InsertLimited(const QString& text)
{
    const int room = Room();
    // Returning here leaves the selection in place, so pasting an empty text deletes nothing.
    if (room <= 0 || text.isEmpty()) return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    // Text beyond the room is cut off: with room for 2, "abcd" inserts "ab".
    cursor.insertText(text.left(room));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void CLimitedTextEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Only keys that would add a character are held back; Backspace, arrows and Ctrl shortcuts
    // still work when the box is full.
    const bool typing = !text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                        (text.at(0).isPrint() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    if (typing && Room() <= 0) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CLimitedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) InsertLimited(source->text());
}

// ---- The dialog ----

CTextPropertyDialog::CTextPropertyDialog(CPropertyListCtrl* grid) : QDialog(grid), m_grid(grid)
{
    m_dialogFont = font();
    if (grid) m_gridFont = std::make_unique<QFont>(grid->font());
    std::uint32_t saved = 0;
    // Without a stored value m_usePreview keeps its default, true.
    if (grid && grid->GetRegistryKey().IsOpen() &&
        grid->GetRegistryKey().QueryDword(kUseFontValue, &saved) == S_OK)
        m_usePreview = saved != 0;

    resize(572, 320);
    auto* layout = new QVBoxLayout(this);
    m_edit = new CLimitedTextEdit(this);
    m_edit->setProperty(kControlIdProperty, 1);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->document()->setDocumentMargin(1);
    layout->addWidget(m_edit, 1);
    auto* row = new QHBoxLayout;
    m_previewCheck = new QCheckBox(QStringLiteral("Preview Using &Font"), this);
    m_previewCheck->setProperty(kControlIdProperty, kPreviewCheckId);
    row->addWidget(m_previewCheck);
    m_mapButton = new QPushButton(QStringLiteral("Character Map"), this);
    m_mapButton->setProperty(kControlIdProperty, kCharacterMapId);
    // Otherwise this button could become the one that Enter presses in the dialog.
    m_mapButton->setAutoDefault(false);
    row->addWidget(m_mapButton);
    row->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    row->addWidget(buttons);
    layout->addLayout(row);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTextPropertyDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_previewCheck, &QCheckBox::toggled, this, &CTextPropertyDialog::OnPreviewToggled);
    connect(m_mapButton, &QPushButton::clicked, this, &CTextPropertyDialog::ShowCharacterMap);

    // The character map: modeless, hidden until asked for, centred on the dialog.
    m_map = new CTextPropertyCharMapDialog(this);
    m_map->hide();
    connect(m_map, &CTextPropertyCharMapDialog::InsertCharacter, this, &CTextPropertyDialog::OnInsertCharacter);

    // This uses the edit box, the check box and the map, so all three must exist by now.
    ApplyFonts();
    m_edit->setFocus();
}

CTextPropertyDialog::~CTextPropertyDialog() = default;

void CTextPropertyDialog::SetText(const std::string& text)
{
    m_text = text;
    ShowText();
}

void CTextPropertyDialog::ShowText()
{
    // Each "\n" is a line of the edit box.
    m_edit->setPlainText(RowQString(m_text));
    // The text is read back because the box may normalise it: "\r\n" comes back as "\n", and
    // comparing with the input would look like an edit.
    m_shownText = m_edit->toPlainText();
    QTextCursor cursor = m_edit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_edit->setTextCursor(cursor);
}

void CTextPropertyDialog::SetMaxLength(int length)
{
    m_maxLength = length <= 0 ? 2147483647 : length;
    m_edit->SetLimit(m_maxLength);
}

void CTextPropertyDialog::SetCaption(const std::string& caption)
{
    m_caption = caption;
    if (!caption.empty()) setWindowTitle(RowQString(caption));
}

void CTextPropertyDialog::SetPreviewFont(const QFont* font)
{
    // The font is copied, so the caller's need not outlive the call; null takes the preview choice
    // away.
    m_previewFont = font ? std::make_unique<QFont>(*font) : nullptr;
    m_hasPreviewFont = font != nullptr;
    ApplyFonts();
}

void CTextPropertyDialog::ApplyFonts()
{
    const QFont* chosen = nullptr;
    if (m_hasPreviewFont) {
        chosen = m_usePreview ? m_previewFont.get() : &m_dialogFont;
        // With signals on, setChecked could call OnPreviewToggled, which writes the setting and
        // enters this method again.
        m_previewCheck->blockSignals(true);
        m_previewCheck->setChecked(m_usePreview);
        m_previewCheck->blockSignals(false);
        m_previewCheck->show();
    }
    else {
        chosen = m_gridFont ? m_gridFont.get() : &m_dialogFont;
        m_previewCheck->hide();
    }
    m_edit->setFont(*chosen);
    m_map->SetMapFont(chosen);
}

void CTextPropertyDialog::OnPreviewToggled(bool on)
{
    m_usePreview = on;
    if (m_grid && m_grid->GetRegistryKey().IsOpen()) m_grid->GetRegistryKey().SetDword(kUseFontValue, on ? 1 : 0);
    ApplyFonts();
}

void CTextPropertyDialog::ShowCharacterMap()
{
    // A map already open stays where the user has moved it.
    if (!m_map->isHidden()) return;
    m_map->show();
    const QPoint centre = mapToGlobal(rect().center());
    m_map->move(centre.x() - m_map->width() / 2, centre.y() - m_map->height() / 2);
}

void CTextPropertyDialog::OnInsertCharacter(int code)
{
    // The mask undoes the sign: -23 becomes 233, the letter U+00E9. Code 0 inserts nothing.
    const auto byte = static_cast<unsigned char>(code & 0xFF);
    if (byte == 0) return;
    const char32_t cp = TextCodec::Cp1252ToCodePoint(byte);
    m_edit->InsertLimited(QString::fromUcs4(&cp, 1));
    m_edit->setFocus();
}

void CTextPropertyDialog::accept()
{
    const QString shown = m_edit->toPlainText();
    // An untouched text skips the round trip through the box and keeps its exact bytes; an edited
    // one is stored with "\n" line ends.
    if (shown != m_shownText) m_text = ReplaceAll(RowText(shown), "\r\n", "\n");
    m_map->hide();
    QDialog::accept();
}
