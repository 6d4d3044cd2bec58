/*
 * Asks the served window for its scroll position, answering (0, 0) when it is no ITLCTipHost.
 */
#include "ui/navigator/CTLCToolTip.h"

#include "ui/navigator/ITLCTipHost.h"

QPoint CTLCToolTip::GetScrollPosition(QWidget* window) const
{
    if (const auto* host = dynamic_cast<const ITLCTipHost*>(window)) return host->GetTipScrollPosition();
    return QPoint(0, 0);
}
