/*
 * Keeps the main window in a QPointer, which turns null when the window is destroyed, so a late
 * Post without a receiver returns false.
 */
#include "ui/common/dialogs/CDialogHost.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& Window()
{
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

void CDialogHost::SetMainWindow(QWidget* window) { Window() = window; }

QWidget* CDialogHost::MainWindow() { return Window().data(); }

bool CDialogHost::Post(QEvent::Type message, QObject* receiver)
{
    if (receiver == nullptr) receiver = MainWindow();
    if (receiver == nullptr) return false;
    // The event queue owns the event and deletes it after delivery.
    QCoreApplication::postEvent(receiver, new QEvent(message));
    return true;
}
