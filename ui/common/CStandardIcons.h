// The style's standard pictures, read once per process: the style reads its
// picture files anew for every request, which costs a window with several
// command buttons more than filling its lists. The pictures go when the
// application object does.
#pragma once

#include <QIcon>
#include <QStyle>

class QPushButton;
class QWidget;

class CStandardIcons {
public:
    static QIcon Get(QStyle::StandardPixmap picture);
    // A dialog's command button (not a default button), with the style's
    // picture of its command when it has one.
    static QPushButton* CommandButton(const char* text, const char* name, QWidget* parent,
                                      QStyle::StandardPixmap icon = QStyle::SP_CustomBase);
};
