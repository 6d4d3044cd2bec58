#include "ui/common/controls/CVQDockingControlBar.h"

namespace Ravlin5 {

CVQDockingControlBar::CVQDockingControlBar(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}

int CVQDockingControlBar::Repaint()
{
    // A widget gets its window when it (or its top-level window) is first shown.
    if (!testAttribute(Qt::WA_WState_Created)) return 0;
    repaint();
    if (QWidget* content = widget()) content->repaint();
    return 1;
}

}  // namespace Ravlin5
