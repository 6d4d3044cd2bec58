// The "Properties" pane of the main window: its content, the View > GoTo
// commands that bring its General and Programming lists to the front, and
// the Copy and Paste states while one of its lists holds the command focus.
#include "app/CMainFrame.h"

#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/states/CStatePropListCtrl.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/arrange/ArrangeExpansion.h"

#include <QAction>
#include <QDockWidget>

// Fills the services before the bar is built, since the bar takes them in its constructor. The
// managers are read once here, while the callbacks go back to the application or the frame at each
// call.
QWidget* CMainFrame::CreatePropertiesBar(QDockWidget* pane)
{
    CPropertiesBar::Services services;
    services.viewController = m_application.GetViewController();
    services.docManager = m_application.GetDocManager();
    services.pageViews = m_application.GetPageViewController();
    services.prompt = m_application.UiPrompt();
    services.preferences = m_application.GetPreferences();
    // The lists follow arrange requests as the design views do.
    services.expandArrange = [docManager = services.docManager](std::int32_t hint, const CQ8Command& request,
                                                                ArrangeCommands* commands) {
        ExpandArrangeCommand(docManager, hint, request, commands);
    };
    // The toolbar runs the menu's own commands.
    services.runCommand = [this](std::uint32_t id) { (void)RunCommand(id); };
    // Asked anew on each call, so a changed preference counts at once. Missing preferences count
    // as false.
    services.setupPageDesigner = [this] {
        const CPreferences* preferences = m_application.GetPreferences();
        return preferences != nullptr && preferences->GetSetupPageDesigner();
    };
    // The dock pane is the parent, so Qt deletes the bar with it; m_propertiesBar is only a
    // reference.
    m_propertiesBar = new CPropertiesBar(services, pane);
    // The pane's title names what is selected.
    connect(m_propertiesBar, &QWidget::windowTitleChanged, pane, &QDockWidget::setWindowTitle);
    return m_propertiesBar;
}

void CMainFrame::InstallPropertiesCommands()
{
    // Shared by the General and Programming commands; the flag picks the list. The pane is looked
    // up at run time, and the command does nothing if the pane or its content is missing.
    const auto bringToFront = [this](bool programming) {
        QDockWidget* pane = Pane(ID_VIEW_PROPERTIES);
        if (pane == nullptr || m_propertiesBar == nullptr) return;
        // A closed pane has to be shown first, since raise() alone does not make a hidden widget
        // visible. raise() then brings it forward when it is tabbed with other docks.
        if (!pane->isVisible()) pane->show();
        pane->raise();
        if (programming)
            m_propertiesBar->SelectProgrammingProperty(0, false, 0);
        else
            m_propertiesBar->SelectGeneralProperty(0, false, 0);
    };
    Handle(ID_VIEW_GOTO_GENERAL_PROPERTIES, [bringToFront] { bringToFront(false); });
    Handle(ID_VIEW_GOTO_PROGRAMMING_PROPERTIES, [bringToFront] { bringToFront(true); });
    Handle(ID_VIEW_GOTO_STATE_PROPERTIES, [this] {
        QDockWidget* pane = Pane(ID_VIEW_PROPERTIES);
        if (pane == nullptr || m_propertiesBar == nullptr) return;
        if (!pane->isVisible()) pane->show();
        pane->raise();
        m_propertiesBar->SelectStateProperty(0, 0, false, 0);
    });
}

// Lets the list with the command focus override the states of the frame's actions. The toolbar is
// updated whichever list has the focus, but before the actions are changed below.
void CMainFrame::ApplyPropertiesCommandStates()
{
    CViewController* vc = m_application.GetViewController();
    if (m_propertiesBar == nullptr || vc == nullptr) return;
    m_propertiesBar->UpdateToolBar();
    const CViewControllerObserver* focus = vc->GetCommandObserver();
    for (const CGeneralPropListCtrl* list : {m_propertiesBar->GeneralList(), m_propertiesBar->ProgrammingList()}) {
        // The focus is compared by address, so at most the one list that is the current command
        // observer gets to answer.
        if (focus != list) continue;
        for (const auto& [id, action] : m_commands) {
            bool enabled = false;
            // The return value says whether the list answers for this command, and enabled carries
            // the answer. Commands it does not answer for keep the state they had, so this has to
            // run after the general states are set.
            if (list->QueryCommand(id, &enabled)) action->setEnabled(enabled);
        }
    }
    if (const CStatePropListCtrl* states = m_propertiesBar->StatesList(); states != nullptr && focus == states) {
        for (const auto& [id, action] : m_commands) {
            bool enabled = false;
            if (states->QueryCommand(id, &enabled)) action->setEnabled(enabled);
        }
    }
}
