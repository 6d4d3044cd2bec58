// The application's main window as the shared dialogs see it: modeless
// dialogs that close themselves post it their close message, which it
// answers by destroying the dialog it holds. The main window registers
// itself while it exists.
#pragma once

#include <QEvent>

class QObject;
class QWidget;

class CDialogHost {
public:
    // The close messages (WM_USER+57 and WM_USER+58).
    static constexpr int kPasteControlsClosedMessage = 1081;
    static constexpr int kStatusClosedMessage = 1082;
    static constexpr QEvent::Type kPasteControlsClosed = static_cast<QEvent::Type>(QEvent::User + 57);
    static constexpr QEvent::Type kStatusClosed = static_cast<QEvent::Type>(QEvent::User + 58);

    static void SetMainWindow(QWidget* window);
    // Null while there is none.
    static QWidget* MainWindow();
    // Queues the message for the receiver (the main window when null); false
    // when there is nobody to tell.
    static bool Post(QEvent::Type message, QObject* receiver = nullptr);
};
