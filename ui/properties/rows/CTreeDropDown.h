// The windows every tree row of the process shares: the drop-down frame
// with its tree and tree button, and the drop-down arrow button. A set of
// its own, apart from the list rows'.
#pragma once

#include "ui/properties/grid/CPropertyButton.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/rows/CDropDownFrame.h"

#include <QPointer>
#include <QTreeWidget>

class CTreePropertyItem;

// The tree of the drop-down: a press on a branch opens or closes it, a
// release on a leaf chooses it, the item under the mouse is selected.
class CTreePropertyTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreePropertyTree(QWidget* parent);
    bool PressToggled() const { return m_pressToggled; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TrackHot(const QPoint& at);
    QPoint m_pressPoint{-1, -1};
    bool m_pressToggled = false;
};

class CTreeDropDown {
public:
    static CTreeDropDown& Get();

    CDropDownFrame* Frame(bool create);
    CTreePropertyTree* Tree() const { return m_tree.data(); }
    CTreeButton* Button() const { return m_button.data(); }
    CPropertyButton* Arrow(bool create);

    void Serve(CTreePropertyItem* item);
    CTreePropertyItem* Served() const;
    bool FrameShowing() const;
    void Release(const CTreePropertyItem* item);

private:
    CTreeDropDown() = default;

    QPointer<CDropDownFrame> m_frame;
    QPointer<CTreePropertyTree> m_tree;
    QPointer<CTreeButton> m_button;
    QPointer<CPropertyButton> m_arrow;
    CTreePropertyItem* m_item = nullptr;
    CPropertyItemBase::CWatch m_watch;
};
