// The windows every list row of the process shares: the drop-down frame
// with its list and list button, the edit box of the editable styles and
// the drop-down arrow button. Each is made on first use; the list, the
// list button and the edit box know the row they serve.
#pragma once

#include "ui/properties/grid/CPropertyButton.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/rows/CDropDownFrame.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

class CListPropertyItem;

// The list of the drop-down: the item under the mouse becomes the
// selection, a release takes it, Enter takes it and Escape closes.
class CListPropertyList : public QListWidget {
    Q_OBJECT
public:
    explicit CListPropertyList(QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The edit box of the editable list styles, over the row's value cell.
class CListPropertyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CListPropertyEdit(QWidget* parent);
    bool CommitOnFocusLoss() const { return m_commit; }
    void SetCommitOnFocusLoss(bool commit) { m_commit = commit; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_commit = false;
};

class CListDropDown {
public:
    static CListDropDown& Get();

    // The windows; made on first use when create is set.
    CDropDownFrame* Frame(bool create);
    CListPropertyList* List() const { return m_list.data(); }
    CListButton* Button() const { return m_button.data(); }
    CListPropertyEdit* Edit(bool create);
    CPropertyButton* Arrow(bool create);

    void Serve(CListPropertyItem* item);
    CListPropertyItem* Served() const;
    bool FrameShowing() const;
    bool EditShowing(const CListPropertyItem* item) const;
    // Forgets a row that goes, hiding what serves it.
    void Release(const CListPropertyItem* item);

private:
    CListDropDown() = default;

    QPointer<CDropDownFrame> m_frame;
    QPointer<CListPropertyList> m_list;
    QPointer<CListButton> m_button;
    QPointer<CListPropertyEdit> m_edit;
    QPointer<CPropertyButton> m_arrow;
    CListPropertyItem* m_item = nullptr;
    CPropertyItemBase::CWatch m_watch;
};
