// The hex field of the RGBA editor: upper-case hex digits only, at most 8
// (alpha mode) or 6 typed; other keys are refused with a beep. On leaving,
// text that is not all hex digits is cleared, then left-padded with "0"
// and cut to its last 8 (6) digits.
#pragma once

#include <QLineEdit>

class CRGBAHexEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CRGBAHexEdit(QWidget* parent = nullptr);

    // Off cuts the text to its first 6 characters; on leaves it.
    void SetAlphaMode(bool alpha);
    bool GetAlphaMode() const { return m_alpha; }
    int DigitCount() const { return m_alpha ? 8 : 6; }
    // The text a given text becomes when the field is left.
    static QString Normalised(const QString& text, int digits);
    // Whether the character would be taken (control characters always;
    // hex digits while there is room).
    bool Accepts(QChar c) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_alpha = true;
};
