// A report list whose cells are edited in place and whose rows can form a
// tree: a row with children shows a box; expanding it inserts the child rows
// directly below it (indented by their nesting level), collapsing removes
// them with their own open children. Each row carries a record; owners lock
// columns, declare numeric columns, choose which gestures are allowed, set
// a validator and hear of every committed cell outside the first column.
#pragma once

#include "platform/ResultCodes.h"

#include <QString>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QLineEdit;

namespace Ravlin5 {

// One row's record; child rows that are not shown keep theirs.
class CItemData {
public:
    CItemData();
    virtual ~CItemData() = default;

    std::int32_t flag = 1;
    const std::int32_t id;               // from one counter for the whole program, from 1
    std::vector<std::int32_t> children;  // child row ids, in order
    std::uint32_t userData = 0;
    bool expanded = false;
    std::int32_t parent = 0;  // 0: top level
    QString text;             // the first column's
};

class CVQEditListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // Gesture switches.
    static constexpr unsigned kDeleteKeyDeletes = 1u << 0;
    static constexpr unsigned kDoubleClickBelowAdds = 1u << 1;
    // Number format bits of a column.
    static constexpr int kFormatNumeric = 1;
    static constexpr int kFormatInteger = 2;

    explicit CVQEditListCtrl(QWidget* parent = nullptr);
    ~CVQEditListCtrl() override;

    void InsertColumn(int column, const QString& title, int width);
    // The row's index, or -1 when it could not be inserted.
    virtual int InsertRow(int index, const QString& text);
    virtual bool DeleteRow(int row);
    virtual void DeleteAllRows();
    virtual void SetItemUserData(int row, std::uint32_t value);
    virtual std::uint32_t GetItemUserData(int row) const;
    // The cell's rectangle in the viewport; false when the row has none.
    virtual bool GetCellRect(int row, int column, QRect* rect) const;
    virtual void BeginEdit(int row, int column);
    // 0 when no shown row has the id, 1 otherwise.
    virtual int Expand(std::int32_t id);
    virtual int Collapse(std::int32_t id);

    void LockColumn(int column) { m_locked.insert(column); }
    HRESULT SetColumnFormat(int column, int bit, bool on);
    // An owner's child rows: the record of a row (null for none) and a child
    // record made under a parent (shown when the parent is expanded).
    CItemData* Record(int row) const;
    CItemData* RecordById(std::int32_t id) const;
    std::int32_t AddChild(std::int32_t parentId, const QString& text);
    int RowOf(std::int32_t id) const;
    int NestingLevel(int row) const;
    int IndentStep() const { return m_indent; }
    QString CellText(int row, int column) const;

    // Editing, as the edit box drives it.
    bool IsEditing() const;
    QLineEdit* EditBox() const { return m_edit; }
    // Enter or the loss of focus; -1 without a cell being edited.
    int CommitEdit();
    void CancelEdit();

    unsigned gestures = kDeleteKeyDeletes | kDoubleClickBelowAdds;
    std::function<bool(const QString&)> validator;
    // A cell outside the first column was committed.
    std::function<void(int row, int column)> cellCommitted;

protected:
    virtual void OnItemExpanded(std::int32_t) {}
    virtual void OnItemCollapsing(std::int32_t) {}
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CEditListDelegate;
    QTreeWidgetItem* MakeItem(const QString& text, CItemData* record);
    void DeleteRecordTree(std::int32_t id);
    QString Formatted(int column, const QString& text) const;
    int ExpandBoxSide() const;

    std::map<std::int32_t, std::unique_ptr<CItemData>> m_records;
    std::map<int, unsigned> m_formats;
    std::set<int> m_locked;
    QLineEdit* m_edit;
    int m_editRow = -1, m_editColumn = -1;
    bool m_editing = false;
    int m_indent = 0;
};

}  // namespace Ravlin5
