// Context help of dialogs, property pages and the windows in them. A help
// request about a window (F1 on it or on one of its controls) with neither
// Shift, Ctrl nor Alt held sets the main window's context help id to the
// window's own help number for the moment of sending the main window the
// Help command (57670), then restores the old id. Any other help request is
// left to the default handling.
#pragma once

#include <QObject>

#include <cstdint>

class QWidget;

// The main window's side of context help; the main window registers itself.
class IContextHelpHost {
public:
    virtual ~IContextHelpHost() = default;
    virtual std::uint32_t GetContextHelpId() const = 0;
    virtual void SetContextHelpId(std::uint32_t id) = 0;
    // Runs one of the main window's commands.
    virtual void SendCommand(std::uint32_t command) = 0;
};

class CContextHelp : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpCommand = 57670;

    // Answers F1 on the window and on every window inside it that leaves
    // the key to it, with the help number. Lives as long as the window.
    CContextHelp(QWidget* window, std::uint32_t helpId);

    std::uint32_t HelpId() const { return m_helpId; }

    // The main window (none while there is none).
    static void SetHost(IContextHelpHost* host);
    static IContextHelpHost* Host();

    // The help behaviour itself: true when the request was answered (a
    // main window exists and none of Shift, Ctrl and Alt is held).
    static bool AnswerHelpRequest(std::uint32_t helpId, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::uint32_t m_helpId;
};
