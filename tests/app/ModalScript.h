// Drives the modal dialog a command opens: the script runs on the dialog as
// soon as the event loop shows it; a dialog still open afterwards is
// cancelled.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace AppTest {

template <class Dialog>
bool WithModal(const std::function<void()>& open, const std::function<void(Dialog&)>& script)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        ran = true;
        script(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    open();
    return ran;
}

// The child of that object name and type, or null.
template <class Widget>
Widget* Child(QObject& parent, const char* name)
{
    return parent.findChild<Widget*>(QString::fromLatin1(name));
}

}  // namespace AppTest
