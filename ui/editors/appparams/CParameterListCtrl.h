// The parameter list of "Edit Parameter List": one row per parameter
// (Name, Type, Value, Req), rows coloured by parity in one of two schemes
// (Ctrl+K or Ctrl with the keypad "+" flips it), each row owning its entry.
// The dialog places its in-place editors over the row being edited.
#pragma once

#include "ui/editors/appparams/CAppParameterEntry.h"

#include <QTableWidget>

#include <memory>
#include <vector>

namespace Ravlin5 {

class CParameterListCtrl : public QTableWidget {
    Q_OBJECT
public:
    enum Column { kName = 0, kType = 1, kValue = 2, kRequired = 3 };

    explicit CParameterListCtrl(QWidget* parent = nullptr);

    void Initialise(int rowHeight, int colourScheme);
    int GetFirstSelected() const;
    // The first row whose entry's name equals the name, both trimmed and
    // lower-cased; -1 when none.
    int FindByName(const std::string& name) const;
    // True when a row's entry has exactly this name.
    bool HasExactName(const std::string& name, int exceptRow = -1) const;

    // Inserts the entry as a row at the index (taking it); false when none.
    bool AddEntry(std::unique_ptr<CAppParameterEntry> entry, int index, bool select);
    void RemoveEntry(int row);
    CAppParameterEntry* Entry(int row) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    // Rewrites a row's four texts from its entry.
    void ShowEntry(int row);

    int ColourScheme() const { return m_scheme; }
    void ToggleColourScheme();

signals:
    void EscapePressed();
    void EnterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Recolour();

    std::vector<std::unique_ptr<CAppParameterEntry>> m_entries;
    int m_scheme = 1;
};

}  // namespace Ravlin5
