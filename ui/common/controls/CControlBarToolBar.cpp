/*
 * A click carries the command id held by the button's action to the owner. UpdateCommands goes the
 * other way: it reads the id back from each action and asks the owner for its state.
 */
#include "ui/common/controls/CControlBarToolBar.h"

#include <QAction>

namespace Ravlin5 {

CControlBarToolBar::CControlBarToolBar(IOwner* owner, QWidget* parent) : QToolBar(parent), m_owner(owner)
{
    // Small icons, no gripper, not moved out of its pane.
    setIconSize(QSize(16, 16));
    setMovable(false);
    setFloatable(false);
}

CControlBarToolBar::IOwner* CControlBarToolBar::Owner() const
{
    if (m_owner != nullptr) return m_owner;
    return dynamic_cast<IOwner*>(parentWidget());
}

QAction* CControlBarToolBar::AddCommand(std::uint32_t command, const QString& text, bool checkable)
{
    QAction* action = addAction(text);
    action->setData(static_cast<unsigned>(command));
    action->setCheckable(checkable);
    // The owner is looked up at the click, not captured, so with a null m_owner a toolbar that
    // changes parent reports to the new one.
    connect(action, &QAction::triggered, this, [this, command] {
        if (IOwner* owner = Owner()) owner->OnToolBarCommand(command);
    });
    return action;
}

QAction* CControlBarToolBar::CommandAction(std::uint32_t command) const
{
    // A separator's missing id would read as 0, so it is skipped before the comparison.
    for (QAction* action : actions())
        if (!action->isSeparator() && action->data().toUInt() == command) return action;
    return nullptr;
}

void CControlBarToolBar::UpdateCommands()
{
    IOwner* owner = Owner();
    if (owner == nullptr) return;
    for (QAction* action : actions()) {
        if (action->isSeparator()) continue;
        bool enabled = false, checked = false;
        owner->QueryToolBarCommand(action->data().toUInt(), &enabled, &checked);
        action->setEnabled(enabled);
        // setChecked does not emit triggered, so a refresh sends no command.
        if (action->isCheckable()) action->setChecked(checked);
    }
}

}  // namespace Ravlin5
