// The "Status" window: one line of status text above two progress bars,
// shown while a long operation runs on the user-interface thread. While it
// exists it is one of the document manager's progress targets; every
// progress notification sets its text (rewritten only when it changes) and
// both bars (the minor bar below the major one), with full 32-bit totals.
// It pumps no events: the controls are repainted synchronously from inside
// the notification, at most 30 times a second, so progress shows and
// nothing re-enters. The text and the bars take the latest notification at
// each repaint (and when the event loop runs, should it run first), the
// text rewritten only when it changed. The notification that brings the major position to
// the major total posts the main window the status-closed message, upon
// which the main window destroys the status window it holds.
#pragma once

#include "model/core/CNotificationTarget.h"

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <string>

class CQ7DocManager;
class QLabel;
class QProgressBar;

class CQ8StatusDlg : public QDialog, public CNotificationTarget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Status";
    static constexpr const char* kInitialText = "Processing...";
    static constexpr std::int32_t kInitialTotal = 100;
    // The shortest time between two repaints of the controls.
    static constexpr qint64 kRepaintIntervalMs = 33;

    // Registers with the document manager as a progress target (traced and
    // left unregistered without one).
    explicit CQ8StatusDlg(CQ7DocManager* docManager, QWidget* parent = nullptr);
    ~CQ8StatusDlg() override;

    // Centres the window on its parent (the screen without one) and shows it.
    void ShowCentred();

    // ---- CNotificationTarget ----
    std::int32_t Notify(ModelNotification* notification) override;
    // One progress notification; always 0.
    std::int32_t OnNotification(const ModelNotification& notification);

    QLabel* StatusText() const { return m_text; }
    QProgressBar* MajorBar() const { return m_major; }
    QProgressBar* MinorBar() const { return m_minor; }
    // How often the text control was rewritten and the window repainted.
    int TextWrites() const { return m_textWrites; }
    int Repaints() const { return m_repaints; }

public slots:
    // No way out from the keyboard or the frame: the owner ends the window.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct BarState {
        std::int32_t total = kInitialTotal;
        std::int32_t position = 0;
    };
    static void SetBar(QProgressBar* bar, const BarState& state);
    // Puts the latest state into the bars and the text control.
    void ShowBars();
    void ShowText();
    // The latest state, shown at once and repainted.
    void Repaint();

    CQ7DocManager* m_docManager;
    QLabel* m_text = nullptr;
    QProgressBar* m_major = nullptr;
    QProgressBar* m_minor = nullptr;
    // The latest state of each bar, and what the bars show.
    BarState m_minorState = {}, m_majorState = {};
    BarState m_minorShown = {}, m_majorShown = {};
    bool m_flushQueued = false;
    std::string m_shownText = kInitialText;
    std::string m_latestText = kInitialText;
    QElapsedTimer m_sinceRepaint;
    int m_textWrites = 0;
    int m_repaints = 0;
};
