// Edit > Find... (Ctrl+F) and Edit > Find & Replace... (Ctrl+Shift+F): the
// modal dialog collects the criteria and the scope, the engine is prepared,
// and a small window beside the design window steps through the matches.
// The main frame keeps one small window of each kind and closes it when its
// panel closes or its scope page is removed.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CRavlin5.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CMdiViewHost.h"
#include "ui/tools/search/CFindDialog.h"
#include "ui/tools/search/CMiniFindDialog.h"
#include "ui/tools/search/CMiniReplaceDialog.h"
#include "ui/tools/search/CReplaceDialog.h"
#include "ui/tools/searchcore/CSearchEngine.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/ViewHints.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// The panel and the current page as the selection tells them.
void SelectionScope(const CViewController& vc, std::int32_t* panelId, std::int32_t* pageId)
{
    *panelId = vc.GetSelectionPanel().PanelID();
    // A page or popup page target gives its id directly; any other level starts as 0, meaning no
    // current page.
    const CTargID page = vc.GetSelectionPage();
    *pageId = page.Level() == CTargID::kLevelPage || page.Level() == CTargID::kLevelPopupPage ? page.PageID() : 0;
    // A target of another level may still carry a page id. It is taken if it lies above 0 and
    // below kExternalButtonsBase; ids from that base upwards are not pages, so the scope keeps 0.
    if (*pageId <= 0 && page.PageID() > 0 && page.PageID() < CTargID::kExternalButtonsBase) *pageId = page.PageID();
}

// A new small results window: its close goes through the owner, it finds the
// design views' widgets through the host and stands over the owner's centre.
void PrepareResultsWindow(CMiniModelessDialog* window, CMdiViewHost* host, QWidget* owner,
                          std::function<void(std::uint32_t)> onClose)
{
    // Set before the window can be closed, so that closing it goes through CloseRequested and the
    // frame can empty the slot.
    window->SetOwnerHandlesClose(true);
    // Maps a design view to its frame's widget when asked. A missing host or a view without a
    // frame gives null.
    window->SetViewWidgetFinder([host](IDesignView* view) -> QWidget* {
        CChildFrame* frame = host ? host->FrameOf(view) : nullptr;
        return frame ? frame->widget() : nullptr;
    });
    // The owner is the context object, so Qt drops the connection when the owner is destroyed.
    QObject::connect(window, &CMiniModelessDialog::CloseRequested, owner, std::move(onClose));
    window->adjustSize();
    window->move(owner->frameGeometry().center() - window->rect().center());
}

}  // namespace

void CMainFrame::InstallSearchCommands()
{
    Handle(ID_EDIT_FIND, [this] { RunFindCommand(); });
    Handle(ID_EDIT_FIND_REPLACE, [this] { RunReplaceCommand(); });
}

// Runs in three stages: the modal dialog collects criteria and scope, the engine is loaded with
// them, and the small window starts the first step. Cancelling leaves the engine as it was, as
// nothing is written to it before the dialog is accepted.
void CMainFrame::RunFindCommand()
{
    CSearchEngine* engine = m_application.GetSearchEngine();
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    // An open find window blocks a second one; it works on the same engine, which this command
    // would reset.
    if (!engine || !vc || !dm || m_resultsSlots.IsOccupied(EResultsSlot::Find)) return;
    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    SelectionScope(*vc, &panelId, &pageId);
    if (panelId <= 0) return;
    IUiPrompt* prompt = m_application.UiPrompt();

    int result = 0;
    std::unique_ptr<CQ7DataModelItem> criteria;
    int scope = 0;
    {
        // The dialog lives only in this block, so it is gone before the small window appears. The
        // page flag tells it whether a current page exists.
        CFindDialog dialog(dm, prompt, panelId, pageId > 0, this);
        // The previous search's criteria are offered again as the starting point.
        if (engine->GetFindCriteria()) dialog.SetCriteria(engine->GetFindCriteria());
        result = dialog.exec();
        if (result != IDOK && result != CFindDialog::kSelectAll) return;
        // Without a tree every later search finds nothing.
        if (dialog.GetCriteria(&criteria) != S_OK) criteria.reset();
        scope = dialog.GetScope();
    }
    // The reset comes before the new criteria and scope, so that it cannot act on them. The
    // criteria are moved into the engine and must not be used here afterwards.
    engine->ResetSearch();
    engine->SetFindCriteria(std::move(criteria));
    // Scope 1 limits the search to the current page; any other value passes page 0, the whole
    // panel. With panel 3 and page 12, scope 1 gives (3, 12) and scope 0 gives (3, 0).
    engine->SetScope(panelId, scope == 1 ? pageId : 0, nullptr);

    CMdiViewHost* host = m_application.GetViewHost();
    auto* mini = qobject_cast<CMiniFindDialog*>(m_resultsSlots.Fill(
        EResultsSlot::Find,
        [&]() -> QWidget* {
            auto* window = new CMiniFindDialog(engine, dm, vc, m_application.GetPageViewController(), prompt, this);
            PrepareResultsWindow(window, host, this, [this](std::uint32_t message) { OnResultsWindowClosed(message); });
            return window;
        },
        "Find"));
    // Without a window of the expected type there is nothing to step through, so no search is
    // started.
    if (!mini) return;
    if (result == IDOK) mini->OnFindNext();
    else mini->OnSelectAll();
}

// Follows the same stages as RunFindCommand, but carries a second tree with the new values and can
// also limit the work to the selected buttons.
void CMainFrame::RunReplaceCommand()
{
    CSearchEngine* engine = m_application.GetSearchEngine();
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (!engine || !vc || !dm || m_resultsSlots.IsOccupied(EResultsSlot::FindReplace)) return;
    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    SelectionScope(*vc, &panelId, &pageId);
    if (panelId <= 0) return;
    std::vector<std::int32_t> buttons;
    // Only buttons on the current panel and page count, as the engine is given a single panel and
    // page along with the list.
    for (const CTargID& t : vc->GetSelection())
        if (t.Level() == CTargID::kLevelButton && t.PanelID() == panelId && t.PageID() == pageId)
            buttons.push_back(t.ButtonID());
    // Two buttons on the current page allow the selection scope. One button there and one on
    // another page do not, since only the first was collected.
    const bool selectionAllowed = vc->GetSelection().size() >= 2 && buttons.size() >= 2;
    IUiPrompt* prompt = m_application.UiPrompt();

    int result = 0;
    std::unique_ptr<CQ7DataModelItem> criteria;
    std::unique_ptr<CQ7DataModelItem> values;
    int scope = 0;
    {
        CReplaceDialog dialog(dm, prompt, panelId, pageId > 0, selectionAllowed, this);
        // Criteria and values belong together, so the dialog is prefilled only if the engine has
        // both.
        if (engine->GetReplaceCriteria() && engine->GetReplaceValues())
            dialog.SetCriteria(engine->GetReplaceCriteria(), engine->GetReplaceValues());
        result = dialog.exec();
        if (result != IDOK && result != CReplaceDialog::kReplaceAll) return;
        // On failure both trees are dropped, so the engine never gets criteria without their
        // values.
        if (dialog.GetCriteria(&criteria, &values) != S_OK) {
            criteria.reset();
            values.reset();
        }
        scope = dialog.GetScope();
    }
    engine->ResetSearch();
    engine->SetReplaceCriteria(std::move(criteria), std::move(values));
    // Scope 0 is the whole panel, 1 the current page, and 2 the current page with only the
    // collected buttons. On page 12 that gives page 0, page 12, and page 12 with the list.
    engine->SetScope(panelId, scope == 0 ? 0 : pageId, scope == 2 ? &buttons : nullptr);

    CMdiViewHost* host = m_application.GetViewHost();
    auto* mini = qobject_cast<CMiniReplaceDialog*>(m_resultsSlots.Fill(
        EResultsSlot::FindReplace,
        [&]() -> QWidget* {
            auto* window =
                new CMiniReplaceDialog(engine, dm, vc, m_application.GetPageViewController(), prompt, this);
            PrepareResultsWindow(window, host, this, [this](std::uint32_t message) { OnResultsWindowClosed(message); });
            return window;
        },
        "Find & Replace"));
    if (!mini) return;
    // OK starts with the next match and leaves the replacing to the small window; the dialog's
    // other accepted result replaces all at once.
    if (result == IDOK) mini->OnFindNext();
    else mini->OnReplaceAll();
}

// Both small windows share one engine, so its panel and page decide for both of them. Hints about
// another panel are ignored.
void CMainFrame::CloseSearchWindowsOnHint(std::int32_t hint, std::int32_t panelId, std::int32_t pageId)
{
    if (hint != VC_HINT_CLOSE_PANEL && hint != VC_HINT_REMOVE_PAGE && hint != VC_HINT_REMOVE_POPUPPAGE) return;
    const CSearchEngine* engine = m_application.GetSearchEngine();
    if (!engine || engine->GetPanelId() != panelId) return;
    // Closing the panel ends the search whatever its scope, but a removed page only if the search
    // was limited to it. With scope page 12, removing page 12 closes the windows and removing page
    // 13 does not; a search over the whole panel (page 0) goes on.
    if (hint != VC_HINT_CLOSE_PANEL && (engine->GetPageId() <= 0 || engine->GetPageId() != pageId)) return;
    // Uses the same path as a close by the user, so the slot is emptied in one place.
    for (EResultsSlot slot : {EResultsSlot::Find, EResultsSlot::FindReplace})
        if (m_resultsSlots.IsOccupied(slot)) OnResultsWindowClosed(CResultsSlots::CloseMessage(slot));
}
