// The reference side of the start-up benchmark: a minimal Qt Widgets
// program that shows a QMainWindow, prints the marker named by
// RAVLIN5_FIRST_PAINT_MARKER once its first paint has ended and ends.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class CMinimalWindow : public QMainWindow {
protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMainWindow::event(event);
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // As the program does: once the paint (and its flush) has ended.
            QTimer::singleShot(0, qApp, [] {
                if (const char* marker = std::getenv("RAVLIN5_FIRST_PAINT_MARKER")) {
                    std::printf("%s\n", marker);
                    std::fflush(stdout);
                }
                QApplication::quit();
            });
        }
        return handled;
    }

private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CMinimalWindow window;
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
