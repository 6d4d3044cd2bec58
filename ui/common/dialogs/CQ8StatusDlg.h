// The "Status" window: one line of status text above two progress bars,
// shown while a long operation runs on the user-interface thread. While it
// exists it is one of the document manager's progress targets; every
// progress notification sets its text (rewritten only when it changes) and
// both bars (the minor bar below the major one), with full 32-bit totals.
// It pumps no events: the controls are repainted synchronously from inside
// the notification, at most 30 times a second, so progress shows and
// nothing re-enters. The notification that brings the major position to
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
    void SetBar(QProgressBar* bar, std::int32_t* lastTotal, std::int32_t total, std::int32_t position);

    CQ7DocManager* m_docManager;
    QLabel* m_text = nullptr;
    QProgressBar* m_major = nullptr;
    QProgressBar* m_minor = nullptr;
    std::int32_t m_minorTotal = kInitialTotal;
    std::int32_t m_majorTotal = kInitialTotal;
    std::string m_shownText = kInitialText;
    QElapsedTimer m_sinceRepaint;
    int m_textWrites = 0;
    int m_repaints = 0;
};
