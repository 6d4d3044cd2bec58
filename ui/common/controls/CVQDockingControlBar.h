// The common base of the program's docking panes: a dock widget that can be
// told to repaint itself at once.
#pragma once

#include <QDockWidget>

namespace Ravlin5 {

class CVQDockingControlBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CVQDockingControlBar(const QString& title, QWidget* parent = nullptr);

    // When the pane's window exists: repaints the whole pane now and gives
    // nonzero; 0 (and nothing done) while it has no window.
    virtual int Repaint();
};

}  // namespace Ravlin5
