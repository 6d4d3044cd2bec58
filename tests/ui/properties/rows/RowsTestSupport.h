// Test windows for the row types: a grid in a shown window, keys typed as
// the window system delivers them (to whichever widget has the focus), and
// the shared editors of the rows.
#pragma once

#include "tests/ui/properties/grid/GridTestSupport.h"
#include "ui/properties/rows/CTextPropertyEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace RowsTest {

using namespace GridTest;

// Where keys go: the focused widget, or the grid when nothing has the focus.
inline QWidget* KeyTarget(QWidget* fallback)
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : fallback;
}

// Types each character of the text, as the keyboard would.
inline void Type(QWidget* fallback, const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = KeyTarget(fallback);
        const QString one(c);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(target, &release);
    }
}

inline void Key(QWidget* fallback, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(KeyTarget(fallback), key, modifiers);
}

// A grid in a shown window of its own.
class CGridWindow {
public:
    explicit CGridWindow(int controlId = 100, QRect rect = QRect(0, 0, 300, 200))
    {
        grid = window.AddGrid(0, rect, controlId);
    }
    void Show() { window.Show(); }
    QWidget* View() const { return grid->viewport(); }
    CTestWindow window{400, 300};
    CRecordingGrid* grid = nullptr;
};

inline std::string EditorText()
{
    CTextPropertyEdit* e = CTextPropertyEdit::TextEditor(false);
    return e ? e->text().toStdString() : std::string();
}

// Runs the action once the next modal dialog is up (it is handed the
// dialog); the watch ends with its owner.
inline void WhenModal(QObject* owner, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

}  // namespace RowsTest
