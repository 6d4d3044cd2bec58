// The Magnifier's factor commands and the About box.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CVersionInformation.h"
#include "app/MenuCommandIds.h"
#include "ui/common/controls/CMagnifier.h"
#include "ui/common/dialogs/CAboutDlg.h"

#include <QAction>

void CMainFrame::InstallExtraCommands()
{
    // "&2x" to "&8x": the Magnifier's context menu.
    for (std::uint32_t id = ID_MAGNIFIER_2X; id <= ID_MAGNIFIER_8X; ++id) {
        const int factor = static_cast<int>(id - ID_MAGNIFIER_FACTOR_BASE);
        auto* action = new QAction(QStringLiteral("&%1x").arg(factor), this);
        action->setData(id);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_commands[id] = action;
        Handle(id, [this, factor] {
            if (m_magnifier != nullptr) (void)m_magnifier->Control()->SetFactor(factor);
        });
    }
    Handle(ID_APP_ABOUT, [this] {
        std::optional<CAboutDlg::Version> version;
        if (const CVersionInformation* info = m_application.GetVersionInformation()) {
            CAboutDlg::Version v;
            if (info->GetProductVersion(&v.major, &v.minor, &v.revision, &v.build)) version = v;
        }
        CAboutDlg about(version, m_application.GetDocManager(), this);
        about.exec();
    });
}
