// States > Animation Wizard... (32860): handed to the State Manager's state
// list, which runs the animation wizard on the button it shows and then the
// wizard's command, one undo step.
#include "app/CMainFrame.h"

#include "app/MenuCommandIds.h"
#include "model/command/Q8Command.h"
#include "ui/resources/CResourceServices.h"
#include "ui/statebrowser/CStateBrowser.h"
#include "ui/statebrowser/CStateListCtrl.h"
#include "ui/statewizard/CStateWizard.h"

#include <QAction>

void CMainFrame::InstallAnimationWizardCommand()
{
    Handle(ID_STATES_ANIMATION_WIZARD, [this] {
        if (m_stateBrowser != nullptr) m_stateBrowser->List()->OnCommand(CStateListCtrl::kCmdAnimationWizard);
    });
}

void CMainFrame::UpdateAnimationWizardCommand()
{
    QAction* action = Command(ID_STATES_ANIMATION_WIZARD);
    if (action == nullptr || !action->isEnabled()) return;
    // The rules leave it to the state list whether it can run the wizard.
    bool enabled = false;
    action->setEnabled(m_stateBrowser != nullptr &&
                       m_stateBrowser->List()->QueryCommand(CStateListCtrl::kCmdAnimationWizard, &enabled) && enabled);
}

std::unique_ptr<CQ8Command> CMainFrame::RunAnimationWizard(std::int32_t panelId, std::int32_t pageId,
                                                           std::int32_t buttonId, QWidget* parent)
{
    if (!m_resourceServices) m_resourceServices = std::make_unique<CResourceServices>();
    FillResourceServices();
    CStateWizard wizard(*m_resourceServices, panelId, pageId, buttonId, parent != nullptr ? parent : this);
    if (wizard.exec() != QDialog::Accepted) return nullptr;
    return wizard.TakeCommand();
}
