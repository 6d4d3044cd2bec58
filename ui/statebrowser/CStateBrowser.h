// The content of the "State Manager" pane: the state list, filling the pane.
// Docked at the top or bottom the list is one row, at the left or right one
// column, floating a grid. Shown, the list is active; hidden, its rendering
// is cancelled.
#pragma once

#include "ui/statebrowser/CStateListCtrl.h"

#include <QWidget>

class QDockWidget;

class CStateBrowser : public QWidget {
    Q_OBJECT
public:
    CStateBrowser(const CStateListCtrl::Services& services, QDockWidget* pane);

    CStateListCtrl* List() const { return m_list; }
    // Sets the list's view mode from where the pane is.
    void FollowDocking();
    // Room for one thumbnail of the least side with its label, inside the
    // list's margins and frame and beside its scroll bars: a pane docked
    // in a row or column with others is never squeezed to its title.
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QDockWidget* m_pane;
    CStateListCtrl* m_list;  // a child
};
