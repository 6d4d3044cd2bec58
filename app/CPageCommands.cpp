// The Page menu: popup pages and application windows shown and hidden on
// the page being edited, and its external controls. These change only what
// the design window displays: the frame hands requests to the view
// controller, no command is built.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CRavlin5.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CVCPanelInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t kApplicationWindowType = 3;

// A popup page shown on a page: level 5 on the page with the popup's id as item.
CTargID ShownPopupTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t pageKind, std::int32_t popupId)
{
    CTargID target(panelId, 0, 0);
    target.SetPageID(pageId, pageKind == 0 ? 3 : pageKind);
    target.SetItemID(popupId);
    (void)target.SetLevel(5);
    return target;
}

}  // namespace

void CMainFrame::InstallPageCommands()
{
    for (const std::uint32_t id : {ID_PAGE_SHOW_POPUP_PAGE, ID_PAGE_SHOW_APPLICATION_WINDOW}) {
        Handle(id, [this] {
            CViewController* vc = m_application.GetViewController();
            if (vc == nullptr) return;
            const CTargID page = vc->GetSelectionPage();
            const CViewController::SelectionSummary s = vc->GetSelectionSummary(false);
            CTargID popup(s.panelId, 0, 0);
            popup.SetPageID(s.pageId, 4);
            (void)popup.SetLevel(4);
            (void)vc->ProcessRequest(VC_HINT_SHOW_POPUPS, {popup}, s.panelId, page.PageID());
        });
    }
    for (const std::uint32_t id : {ID_PAGE_HIDE_POPUP_PAGE, ID_PAGE_HIDE_APPLICATION_WINDOW}) {
        Handle(id, [this, windows = id == ID_PAGE_HIDE_APPLICATION_WINDOW] {
            CViewController* vc = m_application.GetViewController();
            CQ7DocManager* dm = m_application.GetDocManager();
            if (vc == nullptr || dm == nullptr) return;
            const bool fromTree = vc->GetSelectionSource() != 0;
            const CTargID page = vc->GetSelectionPage();
            std::vector<std::int32_t> kept;
            for (const CTargID& t : vc->GetIndicatedList()) {
                const std::int32_t popupId = fromTree ? t.PageID() : t.ItemID();
                if (popupId <= 501) continue;
                std::int32_t type = 0;
                if (dm->GetPopupType(t.PanelID(), popupId, &type) != S_OK) type = 0;
                if ((type == kApplicationWindowType) != windows) continue;
                if (std::find(kept.begin(), kept.end(), popupId) == kept.end()) kept.push_back(popupId);
            }
            std::vector<CTargID> targets;
            for (const std::int32_t popupId : kept)
                targets.push_back(ShownPopupTarget(page.PanelID(), page.PageID(), page.PageKind(), popupId));
            (void)vc->ProcessRequest(VC_HINT_HIDE_POPUPS, targets, 0, 0);
        });
    }
    Handle(ID_PAGE_HIDE_ALL_POPUP_PAGES_AND_APPLICATION_WINDOWS, [this] {
        CViewController* vc = m_application.GetViewController();
        if (vc == nullptr) return;
        const CViewController::SelectionSummary s = vc->GetSelectionSummary(false);
        (void)vc->ProcessRequest(VC_HINT_HIDE_POPUPS, {ShownPopupTarget(s.panelId, s.pageId, 3, 0)}, 0, 0);
    });
    Handle(ID_PAGE_SHOW_EXTERNAL_CONTROLS, [this] {
        CViewController* vc = m_application.GetViewController();
        CPageViewController* views = m_application.GetPageViewController();
        if (vc == nullptr || views == nullptr) return;
        const CViewController::SelectionSummary s = vc->GetSelectionSummary(false);
        if (s.panelId <= 0 || s.pageId < 1 || s.pageId > 500) return;
        CTargID page(s.panelId, 0, 0);
        page.SetPageID(s.pageId, 3);
        (void)page.SetLevel(3);
        if (!views->HasView(page)) return;
        CVCPanelInfo* panelInfo = nullptr;
        CVCPageInfo* pageInfo = nullptr;
        const bool shown = vc->FindPageInfo(page, &panelInfo, &pageInfo) == S_OK && pageInfo != nullptr &&
                           pageInfo->ExternalButtonsShown() != 0;
        (void)vc->ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, {page}, shown ? 0 : 1, 0);
    });
}
