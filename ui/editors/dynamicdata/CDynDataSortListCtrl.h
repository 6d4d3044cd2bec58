// The sort entries of a list-view mapping: one text per row, edited in
// place. Committing an empty text removes its row; a double click on empty
// space adds a row (unless read-only). Rows are striped in one of two colour
// schemes, toggled with Ctrl+K.
#pragma once

#include "platform/ResultCodes.h"

#include <QListWidget>

#include <string>

namespace Ravlin5 {

class CDynDataSortListCtrl : public QListWidget {
    Q_OBJECT
public:
    explicit CDynDataSortListCtrl(QWidget* parent = nullptr);

    void Initialise(int scheme);
    void SetReadOnly(bool on) { m_readOnly = on; }
    bool IsReadOnly() const { return m_readOnly; }
    int Scheme() const { return m_scheme; }
    void ToggleScheme();

    HRESULT InsertRow(int index, const std::string& text, int* out, bool select);
    HRESULT GetRowText(int row, std::string* out) const;
    // 1 at the edge.
    HRESULT MoveRowUp(int row, bool select);
    HRESULT MoveRowDown(int row, bool select);
    HRESULT DeleteRow(int row);
    int RowCount() const { return count(); }
    // Starts editing the row (the list's own in-place editor).
    void EditRow(int row);
    // Ends an edit under way, keeping its text.
    void CommitEdit();

signals:
    void rowsChanged();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnItemChanged(QListWidgetItem* item);
    void Recolour();

    bool m_readOnly = false;
    int m_scheme = 0;
    bool m_recolouring = false;
};

}  // namespace Ravlin5
