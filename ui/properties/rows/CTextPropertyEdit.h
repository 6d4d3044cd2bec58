// The in-place editor of the text rows: one plain editor and one password
// editor for the whole process, each moved into the grid whose row edits
// and bound to that row. The editor applies the row's typing rules to each
// character, keeps Enter, Escape, Delete and the Ctrl keys for itself, and
// ends the edit when it loses the focus (with commit unless Escape was
// pressed).
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

#include <QLineEdit>
#include <QPointer>

class CTextPropertyItem;
class CNumberValidator;

class CTextPropertyEdit : public QLineEdit {
    Q_OBJECT
public:
    // The control id of the shared text editors inside a grid.
    static constexpr int kControlId = 256;

    // The shared editors; made on first use when create is set, else none
    // until then.
    static CTextPropertyEdit* TextEditor(bool create);
    static CTextPropertyEdit* PasswordEditor(bool create);

    void Serve(CTextPropertyItem* item);
    CTextPropertyItem* Served() const;
    bool CommitOnFocusLoss() const { return m_commitOnFocusLoss; }
    // Number rows: the validator that keeps pasted text within the rules.
    CNumberValidator* NumberValidator() const { return m_validator; }
    // Shown in the grid for the row.
    bool IsEditing(const CTextPropertyItem* item) const { return Served() == item && !isHidden(); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    explicit CTextPropertyEdit(bool password);
    // Hands the focus back to the grid, which ends the edit.
    void ReturnFocusToGrid();

    CTextPropertyItem* m_item = nullptr;
    CPropertyItemBase::CWatch m_watch;
    bool m_commitOnFocusLoss = false;
    CNumberValidator* m_validator = nullptr;
};
