// The "Progress..." tool window: one caption line above one progress bar,
// driven by its owner one step per item (no notifications), with the full
// 32-bit range. Like the status window it pumps no events and repaints
// synchronously.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;

class CProgressMajorDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Progress...";
    static constexpr const char* kInitialText = "Processing...";

    explicit CProgressMajorDlg(QWidget* parent = nullptr);

    // Centres the window on its owner and shows it.
    void ShowCentred();
    // The caption (Windows-1252), then the bar's range when the total
    // changed, then its position.
    void SetProgress(const std::string& caption, std::int32_t position, std::int32_t total);

    QLabel* Caption() const { return m_caption; }
    QProgressBar* Bar() const { return m_bar; }

public slots:
    void reject() override {}

private:
    QLabel* m_caption = nullptr;
    QProgressBar* m_bar = nullptr;
    std::int32_t m_total = 100;
};
