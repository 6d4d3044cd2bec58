// The animation wizard's own pictures, drawn in code: the tall picture on
// the left of every page (a strip of frames with a figure moving across
// them), the warning mark beside the pages' warnings, and the four icons of
// the sequence page's buttons (add, remove, move left, move right).
#pragma once

#include <QIcon>
#include <QPixmap>

class CStateWizardPictures {
public:
    enum ButtonIcon { kAdd = 0, kRemove, kMoveLeft, kMoveRight, kButtonIconCount };
    static constexpr int kPageWidth = 120;
    static constexpr int kPageHeight = 300;
    static constexpr int kWarningSize = 24;
    static constexpr int kButtonIconSize = 16;

    static QPixmap PagePicture();
    static QPixmap WarningMark();
    static QIcon ButtonIconOf(ButtonIcon which);
};
