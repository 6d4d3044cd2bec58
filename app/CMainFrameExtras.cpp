// The Magnifier's factor commands, the About box and printing.
#include "app/CMainFrame.h"
#include "app/CPrinting.h"
#include "app/CRavlin5.h"
#include "app/CVersionInformation.h"
#include "app/MenuCommandIds.h"
#include "ui/common/controls/CMagnifier.h"
#include "ui/common/dialogs/CAboutDlg.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QAction>
#include <QStatusBar>

// Registers the magnifier, printing and About commands, each looking up the object it needs when
// it runs. The print commands collect an error text and hand it to one shared reporter, which
// shows it through the application's prompt.
void CMainFrame::ShowPrintError(const std::string& error)
{
    // A print call can fail without a text; no box appears then.
    if (error.empty()) return;
    if (IUiPrompt* prompt = m_application.UiPrompt()) prompt->ShowMessage(error, MB_OK | MB_ICONERROR, {});
}

void CMainFrame::InstallExtraCommands()
{
    // "&2x" to "&8x": the Magnifier's context menu.
    for (std::uint32_t id = ID_MAGNIFIER_2X; id <= ID_MAGNIFIER_8X; ++id) {
        // The id's distance from the base is the factor, so the ids must stay consecutive: a
        // distance of 2 gives the label "&2x" and SetFactor(2).
        const int factor = static_cast<int>(id - ID_MAGNIFIER_FACTOR_BASE);
        auto* action = new QAction(QStringLiteral("&%1x").arg(factor), this);
        // The keyboard map leaves out menu actions whose data is 0, so the id stored here also
        // lets the action be listed.
        action->setData(id);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_commands[id] = action;
        Handle(id, [this, factor] {
            if (m_magnifier != nullptr) (void)m_magnifier->Control()->SetFactor(factor);
        });
    }
    Handle(ID_FILE_PRINT, [this] {
        CPrinting* printing = m_application.GetPrinting();
        if (printing == nullptr) return;
        std::string error;
        if (!printing->DoPrint(this, &error)) ShowPrintError(error);
    });
    Handle(ID_FILE_PRINT_PREVIEW, [this] {
        if (CPrinting* printing = m_application.GetPrinting()) {
            std::string error;
            if (!printing->DoPrintPreview(this, &error)) ShowPrintError(error);
        }
        // Reached after a preview, a failed one, or none at all.
        statusBar()->showMessage(QStringLiteral("Ready"));
    });
    Handle(ID_FILE_PRINT_SETUP, [this] {
        if (CPrinting* printing = m_application.GetPrinting()) {
            std::string error;
            if (!printing->DoPrintSetup(this, &error)) ShowPrintError(error);
        }
    });
    Handle(ID_APP_ABOUT, [this] {
        std::optional<CAboutDlg::Version> version;
        if (const CVersionInformation* info = m_application.GetVersionInformation()) {
            CAboutDlg::Version v;
            // Assigned only when the read succeeds; otherwise the dialog gets an empty optional,
            // not a version of leftover numbers.
            if (info->GetProductVersion(&v.major, &v.minor, &v.revision, &v.build)) version = v;
        }
        CAboutDlg about(version, m_application.GetDocManager(), this);
        about.exec();
    });
}
