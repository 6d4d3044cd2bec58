// Report lists whose columns fill the control: rows without tree
// decoration, whole-row selection, the last column stretched over the rest
// of the width, and (while the switch is on, as it is from construction) no
// horizontal scroll bar: a vertical bar narrows the stretched column
// instead. CVQListCtrlEx serves the missing-resources dialog and the other
// dialogs' lists; Ravlin5::CVQListCtrlEx is the list of
// Ravlin5::CListCtrlDialog and behaves alike.
#pragma once

#include <QTreeWidget>

#include <string>
#include <vector>

class CVQListCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    explicit CVQListCtrlEx(QWidget* parent = nullptr);

    void SetNoHorizontalScrollBar(bool on);
    bool NoHorizontalScrollBar() const { return m_noHorizontalBar; }
    // One column per title, left aligned.
    void SetColumns(const QStringList& titles);
    // Appends a row of Windows-1252 texts (control characters shown as
    // "?"); its index.
    int AppendRow(const std::vector<std::string>& texts);
    // The first selected row, -1 when none is selected.
    virtual int GetFirstSelectedItem() const;
    // A cell's text (UTF-8), empty outside the list.
    std::string Text(int row, int column = 0) const;

private:
    bool m_noHorizontalBar = true;
};

namespace Ravlin5 {

class CVQListCtrlEx : public ::CVQListCtrlEx {
    Q_OBJECT
public:
    using ::CVQListCtrlEx::CVQListCtrlEx;
};

}  // namespace Ravlin5
