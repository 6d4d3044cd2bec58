// The tool tip of a thumbnail list: the kit's tip that takes the scroll
// position from the window it serves when that window tells it
// (ITLCTipHost), since the list registers its tools in content coordinates.
#pragma once

#include "ui/navigator/CPPToolTip.h"

class CTLCToolTip : public CPPToolTip {
    Q_OBJECT
public:
    CTLCToolTip() = default;
    QPoint GetScrollPosition(QWidget* window) const override;
};
