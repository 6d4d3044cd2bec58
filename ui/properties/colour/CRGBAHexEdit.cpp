/*
 * Filters typing one key event at a time and repairs whatever else got into the text once the
 * focus leaves. Keys with Ctrl or Meta go straight to QLineEdit, so pasted text is first checked
 * when focusOutEvent runs Normalised over it.
 */
#include "ui/properties/colour/CRGBAHexEdit.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

}  // namespace

CRGBAHexEdit::CRGBAHexEdit(QWidget* parent) : QLineEdit(parent) {}

void CRGBAHexEdit::SetAlphaMode(bool alpha)
{
    m_alpha = alpha;
    if (!alpha && text().size() > 6) setText(text().left(6));
}

QString CRGBAHexEdit::Normalised(const QString& text, int digits)
{
    QString t = text;
    for (QChar c : t)
        if (!IsHexDigit(c)) {
            t.clear();
            break;
        }
    // Putting a full set of zeros in front lets right() both pad and cut: with 6 digits, "1a2"
    // becomes "0000001A2" and then "0001A2", and cleared text ends as all zeros.
    t = QString(digits, QLatin1Char('0')) + t.toUpper();
    return t.right(digits);
}

bool CRGBAHexEdit::Accepts(QChar c) const
{
    if (c.unicode() < 0x20) return true;
    if (!IsHexDigit(c)) return false;
    // The typed digit replaces the selection, so the selected length counts as free: 8 digits with
    // 2 selected give 8 - 2 + 1 = 7, which fits.
    const int after = static_cast<int>(text().size()) - static_cast<int>(selectedText().size()) + 1;
    return after <= DigitCount();
}

void CRGBAHexEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Keys without a character (arrows, Home, Delete) edit as usual.
    if (typed.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (QChar c : typed) {
        if (!Accepts(c)) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    if (typed.at(0).unicode() < 0x20) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    insert(typed.toUpper());
    event->accept();
}

void CRGBAHexEdit::focusOutEvent(QFocusEvent* event)
{
    const QString normal = Normalised(text(), DigitCount());
    if (normal != text()) setText(normal);
    QLineEdit::focusOutEvent(event);
}
