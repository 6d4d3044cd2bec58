// A one-cell rich edit that a list lays over a cell for in-place editing of
// Unicode text. It keeps its text as UTF-16 (line breaks as LF) and tells
// its owner of each change, of Enter (without Ctrl), of Escape while it is
// active and of losing the focus.
#pragma once

#include "platform/ResultCodes.h"

#include <QTextEdit>

#include <string>

namespace Ravlin5 {

class CVQRichEditField : public QTextEdit {
    Q_OBJECT
public:
    explicit CVQRichEditField(QWidget* parent = nullptr);

    void SetPollingActive(bool active) { m_active = active; }
    bool IsPollingActive() const { return m_active; }
    void SetCell(int row, int column)
    {
        m_row = row;
        m_column = column;
    }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    // The control's whole text, CR turned into LF.
    HRESULT GetUnicodeText(std::u16string* out) const;
    HRESULT SetUnicodeText(const std::u16string& text);
    // A copy of the stored text; E_INVALIDARG without an out string.
    HRESULT GetText(std::u16string* out) const;
    // Inactive, no cell, an empty text and an empty control.
    void ResetEdit();

signals:
    void TextChangedNotice();
    void EnterNotice();
    void EscapeNotice();
    void FocusLostNotice();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ReadText();

    int m_row = -1;
    int m_column = -1;
    bool m_active = false;
    std::u16string m_text;
};

// The text of an edit as UTF-16 with every CR as LF.
std::u16string EditTextUtf16(const QTextEdit& edit);

}  // namespace Ravlin5
