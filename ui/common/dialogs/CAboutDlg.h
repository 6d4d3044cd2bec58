// The "About Ravlin5" box: the program's version and build, the system
// graphics' border version and the support files' version over the text
// panel of the background picture. Every ten seconds the credits picture
// scrolls once through the text area, a pixel every 30 ms, and the texts
// come back.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

class CQ7DocManager;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    struct Version {
        std::uint16_t major = 0, minor = 0, revision = 0, build = 0;
    };
    static constexpr int kTextLeft = 396;
    static constexpr int kTextTop = 12;
    static constexpr int kShowMs = 10000;
    static constexpr int kScrollMs = 30;

    // Without a version the version and build lines are empty; without a
    // document manager the border and support-files lines are.
    CAboutDlg(std::optional<Version> version, const CQ7DocManager* documents, QWidget* parent = nullptr);
    ~CAboutDlg() override;

    QString VersionText() const { return m_version; }
    QString BuildText() const { return m_build; }
    QString BorderText() const { return m_border; }
    QString SupportFilesText() const { return m_supportFiles; }
    QRect TextArea() const { return m_textArea; }
    bool IsScrolling() const { return m_scrolling; }
    int ScrollPosition() const { return m_position; }
    // The running timer's interval (10 s showing texts, 30 ms scrolling).
    int TimerInterval() const { return m_interval; }
    // What the timer does when it fires; tests call it in place of time.
    void Tick();
    // The box as it is drawn now.
    QImage Render();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Paint(QPainter& painter);
    void Restart(int interval);

    QImage m_background, m_panel, m_credits;
    QRect m_textArea;
    QString m_version, m_build, m_border, m_supportFiles;
    int m_timer = 0;
    int m_interval = 0;
    bool m_scrolling = false;
    int m_position = 0;
};
