/*
 * Edits one cell's text in a plain-text control and keeps a UTF-16 copy of it in m_text. ReadText
 * refreshes that copy on each text change, before ordinary keys and on losing the focus; GetText
 * hands out the copy, while GetUnicodeText reads the control itself. Key, mouse and focus events
 * become signals for the owner, and m_active decides whether Escape is reported or passed on.
 */
#include "ui/common/dialogs/CVQRichEditField.h"

#include <QKeyEvent>

namespace Ravlin5 {

std::u16string EditTextUtf16(const QTextEdit& edit)
{
    QString text = edit.toPlainText();
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar(0x2029), QChar(u'\n'));
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

CVQRichEditField::CVQRichEditField(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTextEdit::textChanged, this, [this] {
        ReadText();
        emit TextChangedNotice();
    });
}

HRESULT CVQRichEditField::GetUnicodeText(std::u16string* out) const
{
    if (out == nullptr) return E_INVALIDARG;
    *out = EditTextUtf16(*this);
    return S_OK;
}

HRESULT CVQRichEditField::SetUnicodeText(const std::u16string& text)
{
    // Replacing the text fires textChanged, so m_text is refreshed and TextChangedNotice goes out
    // before this returns.
    setPlainText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    return S_OK;
}

HRESULT CVQRichEditField::GetText(std::u16string* out) const
{
    if (out == nullptr) return E_INVALIDARG;
    *out = m_text;
    return S_OK;
}

void CVQRichEditField::ResetEdit()
{
    m_active = false;
    m_row = m_column = -1;
    m_text.clear();
    // With signals blocked the textChanged handler does not run: the owner hears nothing, and
    // m_text has to be cleared separately.
    const QSignalBlocker quiet(this);
    clear();
}

void CVQRichEditField::ReadText() { GetUnicodeText(&m_text); }

void CVQRichEditField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter never makes a line break.
        if (!(event->modifiers() & Qt::ControlModifier)) emit EnterNotice();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_active) {
            emit EscapeNotice();
            event->accept();
            return;
        }
        // Inactive: the dialog around the field handles it.
        event->ignore();
        return;
    }
    if (parent() != nullptr) ReadText();
    QTextEdit::keyPressEvent(event);
}

void CVQRichEditField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // Read before the signal, so that an owner calling GetText in its handler gets the final text.
    ReadText();
    emit FocusLostNotice();
}

void CVQRichEditField::mousePressEvent(QMouseEvent* event)
{
    m_active = true;
    QTextEdit::mousePressEvent(event);
}

}  // namespace Ravlin5
