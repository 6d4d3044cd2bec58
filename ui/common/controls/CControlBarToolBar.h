// A toolbar for use inside a pane: no gripper, and its commands and their
// states go to the window that owns it (its parent when it was made), not
// to the main window.
#pragma once

#include <QToolBar>

#include <cstdint>

namespace Ravlin5 {

class CControlBarToolBar : public QToolBar {
    Q_OBJECT
public:
    // The window the commands go to.
    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual void OnToolBarCommand(std::uint32_t command) = 0;
        // The command's state: enabled and, for a check button, checked.
        virtual void QueryToolBarCommand(std::uint32_t command, bool* enabled, bool* checked) = 0;
    };

    // The owner is remembered; null asks the current parent, when that is one.
    CControlBarToolBar(IOwner* owner, QWidget* parent);

    // A button of the command; checkable for a check button.
    QAction* AddCommand(std::uint32_t command, const QString& text, bool checkable = false);
    QAction* CommandAction(std::uint32_t command) const;
    // Asks the owner for the state of every button.
    void UpdateCommands();

private:
    IOwner* Owner() const;

    IOwner* m_owner = nullptr;
};

}  // namespace Ravlin5
