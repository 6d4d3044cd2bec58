// Show Popup Page(s): the user chooses popup pages of the current project
// and the view controller shows them on the page of the current target.
// The system page template: the panel type's system pages open as a
// project of their own, locked. Apply To All: every selected item takes the
// edit focus while it is on.
#include "app/CCommandStates.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <QApplication>

#include <string>
#include <utility>
#include <vector>

namespace {


class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The popup pages a user may show: neither sub-pages nor application
// windows, in the panel's order, up to the first whose name cannot be read.
std::vector<std::pair<std::int32_t, std::string>> ShowablePopupPages(const CQ7DocManager& dm, std::int32_t panelId)
{
    std::vector<std::pair<std::int32_t, std::string>> pages;
    std::vector<CPageFileList> list;
    if (dm.GetPopupPageList(panelId, &list, VARIANT_TRUE, VARIANT_TRUE) != S_OK) return pages;
    for (const CPageFileList& entry : list) {
        const std::int32_t id = entry.EntryPageID();
        VARIANT name;
        if (dm.GetProperty(kPropPageName, &name, panelId, id, 0, 0, -1, 0) != S_OK || name.vt() != VT_BSTR) break;
        pages.emplace_back(id, name.bstrVal());
    }
    return pages;
}

}  // namespace

void CMainFrame::InstallPageChoiceCommands()
{
    // Commands of other controls: no menu entry, but a state of their own.
    const std::pair<std::uint32_t, const char*> unlisted[] = {
        {ID_PAGE_SHOW_POPUP_PAGES, "Show Popup Page(s)"}, {ID_PAGE_OPEN_SYSTEM_PAGE, "Open System Page Template"}};
    for (const auto& [id, text] : unlisted) {
        auto* action = new QAction(QString::fromLatin1(text), this);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id = id] { RunCommand(id); });
        addAction(action);
        m_commands[id] = action;
    }
    m_commands[ID_PAGE_SHOW_POPUP_PAGES]->setStatusTip(QStringLiteral("Shows popup pages on the current page"));
    m_commands[ID_PAGE_OPEN_SYSTEM_PAGE]->setStatusTip(QStringLiteral("Opens a system page template"));

    Handle(ID_PAGE_SHOW_POPUP_PAGES, [this] {
        CViewController* vc = m_application.GetViewController();
        CQ7DocManager* dm = m_application.GetDocManager();
        IUiPrompt* prompt = m_application.UiPrompt();
        if (vc == nullptr || dm == nullptr || prompt == nullptr) return;
        const std::int32_t panelId = vc->GetIndicated(0).PanelID();
        if (panelId == 0) return;
        std::vector<std::int32_t> chosen;
        if (!prompt->AskPopupPages(ShowablePopupPages(*dm, panelId), &chosen)) return;
        std::vector<CTargID> targets;
        for (const std::int32_t id : chosen) {
            CTargID popup(panelId, 0, 0);
            popup.SetPageID(id, 4);
            (void)popup.SetLevel(4);
            targets.push_back(popup);
        }
        // No page given: they go onto the page of the current target.
        if (!targets.empty()) (void)vc->ProcessRequest(VC_HINT_SHOW_POPUPS, targets, 0, 0);
    });

    Handle(ID_PAGE_OPEN_SYSTEM_PAGE, [this] {
        CViewController* vc = m_application.GetViewController();
        const std::int32_t panelId = vc != nullptr ? vc->GetIndicated(0).PanelID() : 0;
        if (panelId == 0) return;
        HRESULT hr = E_FAIL;
        {
            WaitCursor wait;
            CQ8Command open(CA_OpenSystemPages, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(std::string()),
                            panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            open.SetUndoable(VARIANT_FALSE);
            hr = vc->ProcessCommand(&open, CViewController::kModeNormal);
            std::int32_t result = 0;
            if (hr == S_OK && open.GetResult(&result) == S_OK && result < 0) hr = result;
        }
        if (hr != S_OK) {
            const std::string text = GetErrorMessageText(hr);
            if (IUiPrompt* prompt = m_application.UiPrompt())
                prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
            else
                ShowUserMessage(text, MB_OK | MB_ICONERROR);
            return;
        }
        OnUpdateFrameTitle();
        UpdateCommandStates();
    });

    Handle(ID_EDIT_APPLY_TO_ALL, [this] {
        if (CViewController* vc = m_application.GetViewController())
            vc->SetApplyToAll(vc->GetApplyToAll() ? 0 : 1, true);
    });
}

void CMainFrame::TakePageChoiceSnapshot(CCommandSnapshot* s) const
{
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    CPageViewController* views = m_application.GetPageViewController();
    if (vc == nullptr) return;
    const CTargID first = vc->GetIndicated(0);
    s->firstIndicatedOnPage = first.PageKind() == 3 && first.PageID() > 0;
    if (s->firstIndicatedOnPage && views != nullptr)
        s->firstIndicatedPageHasView = views->HasView(CPageViewController::PageTarget(first.PanelID(), first.PageID()));
    std::vector<CPageFileList> list;
    s->popupListReadable = dm != nullptr && first.PanelID() != 0 &&
                           dm->GetPopupPageList(first.PanelID(), &list, VARIANT_TRUE, VARIANT_TRUE) == S_OK;
}
