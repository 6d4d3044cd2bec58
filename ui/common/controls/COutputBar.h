// The output pane: a docking pane with three tabbed lists, "Output 1",
// "Output 2" and "Output 3". The main window makes the object; its window is
// made only when asked for.
#pragma once

#include "ui/common/controls/CVQDockingControlBar.h"

class QListWidget;
class QTabWidget;

namespace Ravlin5 {

class COutputBar : public CVQDockingControlBar {
    Q_OBJECT
public:
    static constexpr int kLists = 3;

    explicit COutputBar(QWidget* parent = nullptr);

    // Makes the tab window and its three lists; false when that fails.
    bool Create();
    bool IsCreated() const { return m_tabs != nullptr; }
    QTabWidget* Tabs() const { return m_tabs; }
    QListWidget* List(int index) const;

private:
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_lists[kLists] = {};
};

}  // namespace Ravlin5
