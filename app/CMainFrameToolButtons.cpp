// The live controls of the toolbars: the undo and redo drop-down buttons of
// the Main toolbar and the display-state list of the Button Display toolbar.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CButtonDisplayBar.h"
#include "app/CCommandStates.h"
#include "app/CDrawingBar.h"
#include "app/CRavlin5.h"
#include "app/CUndoButton.h"
#include "ui/viewctl/CViewController.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>

// Swaps the plain undo and redo actions of the toolbar for drop-down buttons that take the same
// place and carry the same command ids. A button runs its command through RunCommand, so it goes
// the same way as any other use of that command. Without the toolbar nothing is made and both
// button members keep their former value.
void CMainFrame::InstallUndoButtons()
{
    QToolBar* main = ToolBar("Main");
    if (main == nullptr) return;
    auto make = [this, main](std::uint32_t id) {
        auto* button = new CUndoButton(id, m_application.GetViewController(), m_application.GetDocManager(),
                                       [this](std::uint32_t command) { RunCommand(command); },
                                       main);
        // In the command's place on the toolbar.
        QAction* placeholder = nullptr;
        // Stays null when the command is not on this toolbar; the button is then appended at the
        // end instead of taking a place.
        for (QAction* a : main->actions())
            if (a == Command(id)) placeholder = a;
        QAction* placed = placeholder != nullptr ? main->insertWidget(placeholder, button) : main->addWidget(button);
        // Removed after the insertion, because insertWidget needs the old action as its position
        // mark.
        if (placeholder != nullptr) main->removeAction(placeholder);
        placed->setData(id);
        // The button follows its command's enabled state.
        if (QAction* action = Command(id)) {
            button->setEnabled(action->isEnabled());
            // The button is the connection's context object, so the connection ends with the
            // button.
            connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        }
        return button;
    };
    m_undoButton = make(ID_EDIT_UNDO);
    m_redoButton = make(ID_EDIT_REDO);
}

void CMainFrame::InstallButtonDisplayBar()
{
    QToolBar* bar = ToolBar("Button Display");
    CViewController* vc = m_application.GetViewController();
    if (bar == nullptr || vc == nullptr) return;
    m_buttonDisplayBar = std::make_unique<CButtonDisplayBar>(*vc, m_application.GetPageViewController(),
                                                             m_application.GetDocManager(), bar);
    bar->addWidget(m_buttonDisplayBar->Combo())->setData(ID_BUTTON_DISPLAY_STATE_COMBO);
}

void CMainFrame::ApplyControlStates(const std::map<std::uint32_t, CCommandState>& states)
{
    if (m_drawingBar != nullptr) {
        const auto enabled = [&](std::uint32_t id) {
            const auto found = states.find(id);
            return found != states.end() && found->second.enabled;
        };
        m_drawingBar->SetControlsEnabled(enabled(ID_DRAW_BUTTON_STATE), enabled(ID_DRAW_BUTTON_STYLE));
    }
    // An id missing from the map is treated differently here: the drawing controls above are
    // disabled by it, while this list keeps the state it had.
    if (m_buttonDisplayBar == nullptr || m_buttonDisplayBar->Combo() == nullptr) return;
    if (const auto found = states.find(ID_BUTTON_DISPLAY_STATE_COMBO); found != states.end())
        m_buttonDisplayBar->Combo()->setEnabled(found->second.enabled);
}
