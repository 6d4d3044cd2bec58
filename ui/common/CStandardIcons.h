// The style's standard pictures, read once per process: the style reads its
// picture files anew for every request, which costs a window with several
// command buttons more than filling its lists. The pictures go when the
// application object does.
#pragma once

#include <QIcon>
#include <QStyle>

class CStandardIcons {
public:
    static QIcon Get(QStyle::StandardPixmap picture);
};
