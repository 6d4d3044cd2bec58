// The requests of the windows that are not edits of the model
// (CViewController::ProcessRequest) and their handlers by request code:
// selection, indication, state selection, page activation and closing,
// popup pages and external buttons shown on a page, displayed states, undo
// and redo, and the notifications passed on to every observer.
#include "ui/viewctl/CViewControllerRequestTable.h"

#include "model/command/CCommandBuilder.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IPageViews.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <array>
#include <memory>
#include <new>

namespace {

using Request = CViewControllerRequestTable::Request;
using Targets = CViewController::Targets;

constexpr std::int32_t kFirstPage = 1;
constexpr std::int32_t kLastPage = 500;

}  // namespace

struct CViewControllerRequestTable::Handlers {
    // ---- Notifications passed on ----
    static HRESULT PassOn(CViewController& vc, const Request& r)
    {
        vc.NotifyHintTargets(r.hint, &r.targets, r.value1, r.value2);
        return S_FALSE;
    }
    static HRESULT PassOnWithoutValues(CViewController& vc, const Request& r)
    {
        vc.NotifyHintTargets(r.hint, &r.targets, 0, 0);
        return S_FALSE;
    }
    // The pointer notifications go out with a copy of the first target.
    static HRESULT MouseOverButton(CViewController& vc, const Request& r)
    {
        const CTargID first = r.targets.front();
        if (first.Level() > 5) vc.NotifyHintTarget(r.hint, &first, 0, 0);
        return S_FALSE;
    }
    static HRESULT MouseOverPage(CViewController& vc, const Request& r)
    {
        const CTargID first = r.targets.front();
        if (first.PageID() != 0) vc.NotifyHintTarget(r.hint, &first, 0, 0);
        return S_FALSE;
    }

    // ---- Selection, indication and edit focus ----
    static HRESULT AddSelections(CViewController& vc, const Request& r)
    {
        vc.ChangeSelections(&r.targets, true, nullptr);
        return S_FALSE;
    }
    static HRESULT RemoveSelections(CViewController& vc, const Request& r)
    {
        vc.RemoveSelections(&r.targets, nullptr);
        return S_FALSE;
    }
    static HRESULT ChangeSelections(CViewController& vc, const Request& r)
    {
        vc.ChangeSelections(&r.targets, false, nullptr);
        return S_FALSE;
    }
    static HRESULT ClearPageSelection(CViewController& vc, const Request&)
    {
        vc.DeselectPage(vc.GetSelectionPage(), nullptr);
        return S_FALSE;
    }
    static HRESULT SelectAll(CViewController& vc, const Request&)
    {
        vc.SelectAll(vc.m_selection.empty() ? CTargID() : vc.m_selection.front(), nullptr);
        return S_FALSE;
    }
    static HRESULT SetIndicated(CViewController& vc, const Request& r)
    {
        vc.SetIndicated(r.targets, CViewController::kNotifyFlag);
        return S_FALSE;
    }
    static HRESULT NextEditFocus(CViewController& vc, const Request&)
    {
        vc.MoveEditFocusNext();
        return S_FALSE;
    }
    static HRESULT PreviousEditFocus(CViewController& vc, const Request&)
    {
        vc.MoveEditFocusPrevious();
        return S_FALSE;
    }
    static HRESULT ApplyToAll(CViewController& vc, const Request& r)
    {
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (vc.FindPageInfo(r.targets.front(), &panel, &page) != S_OK) return S_FALSE;
        Targets focus;
        page->SetApplyToAll(r.hint == VC_HINT_UPDATEALL_ON, &focus);
        vc.ApplySelectionChange(panel, page, {}, focus, nullptr);
        return S_FALSE;
    }

    // ---- States ----
    static HRESULT StateSelections(CViewController& vc, const Request& r)
    {
        vc.ProcessSelectedStates(r.hint, r.targets);
        const Targets copy = vc.m_selectedStates;
        vc.NotifyHintTargets(VC_HINT_STATE_SELECTION_CHANGE, &copy, 0, 0);
        return S_FALSE;
    }
    static HRESULT ActivateStateSelections(CViewController& vc, const Request& r)
    {
        const Targets copy = vc.m_selectedStates;
        vc.NotifyHintTargets(r.hint, &copy, 0, 0);
        return S_FALSE;
    }
    // Reset, previous, next or a given state, by the view of the first
    // target's page.
    static HRESULT DisplayState(CViewController& vc, const Request& r)
    {
        CTargID page = r.targets.front();
        page.SetLevel(page.PageKind());
        page.SetButtonID(0);
        page.SetStateID(0);
        page.SetItemID(0);
        IPageViews* views = vc.m_services.pageViews;
        if (!views || !views->HasView(page)) return S_FALSE;
        const HRESULT result = views->SetDisplayState(r.targets, r.hint, r.value1);
        if (result == S_OK) vc.NotifyHintTargets(r.hint, &r.targets, r.value1, r.value2);
        return result;
    }

    // ---- Pages ----
    static HRESULT ClosePages(CViewController& vc, const Request& r)
    {
        vc.ClosePages(r.targets, CViewController::kNotifyFlag);
        return S_FALSE;
    }
    static HRESULT ActivatePage(CViewController& vc, const Request& r)
    {
        vc.ActivatePage(r.targets, CViewController::kNotifyFlag | CViewController::kSelectPageFlag);
        return S_FALSE;
    }
    static HRESULT OpenOrActivatePage(CViewController& vc, const Request& r)
    {
        const CTargID& first = r.targets.front();
        if (vc.IsPageOpen(first)) vc.ActivatePage(r.targets, CViewController::kNotifyFlag);
        else vc.OpenPage(first, nullptr);
        return S_FALSE;
    }

    // ---- Undo and redo ----
    // One step's command; null (traced) when it could not be made.
    static std::unique_ptr<CQ8Command> HistoryCommand(bool undo, std::int32_t panelId, const char* name)
    {
        try {
            return CCommandBuilder(undo ? CA_Undo : CA_Redo, CT_Panel).Panel(panelId).Make();
        } catch (const std::bad_alloc&) {
            TraceWhere(TracePlace::Here());
            TraceMessage("ViewController: Allocation error on creating %s command.\n", name);
        } catch (...) {
            TraceWhere(TracePlace::Here());
            TraceMessage("ViewController: Encountered exception when creating %s command.\n", name);
        }
        return nullptr;
    }
    // Value 1 steps (1 for 0); the result is that of the last step that ran.
    static HRESULT StepHistory(CViewController& vc, const Request& r)
    {
        const bool undo = r.hint == VC_HINT_UNDO_LAST_COMMAND;
        const char* name = undo ? "undo" : "redo";
        const std::int32_t panelId = r.targets.front().PanelID();
        if (panelId < 1) {
            TraceWhere(TracePlace::Here());
            TraceMessage("ViewController: Invalid Panel ID on %s command.\n", name);
            return S_FALSE;
        }
        const std::int32_t steps = r.value1 == 0 ? 1 : r.value1;
        HRESULT result = S_FALSE;
        for (std::int32_t i = 0; i < steps; ++i) {
            const std::unique_ptr<CQ8Command> command = HistoryCommand(undo, panelId, name);
            if (!command) continue;
            result = vc.ProcessCommand(command.get(), undo ? CViewController::kModeUndo : CViewController::kModeRedo);
            if (result == S_OK) continue;
            TraceWhere(TracePlace::Here());
            TraceMessage("ViewController: ProcessCommand() failed on %s. HRESULT = %d \n", name,
                         static_cast<int>(result));
            // The step count comes from the caller: once the history is used
            // up every further step can only fail the same way.
            if (undo ? vc.IsUndoStackEmpty(panelId) : vc.IsRedoStackEmpty(panelId)) break;
        }
        return result;
    }

    // ---- Popup pages shown on a page ----
    // The page to show them on: the one given by value 1 (panel) and value 2
    // (page), else the first indicated target.
    static CTargID PopupHost(const CViewController& vc, const Request& r)
    {
        if (!HostGiven(r)) return vc.GetIndicated(0);
        CTargID host(r.value1, r.value2, 0);
        host.SetLevel(CTargID::kLevelPage);
        host.SetPageID(r.value2, CTargID::kKindPage);
        return host;
    }
    static bool HostGiven(const Request& r) { return r.value1 != 0 && r.value2 > 0; }
    // An open host that was not given is activated; a closed one is opened.
    static void BringUpHost(CViewController& vc, const CTargID& host, bool given)
    {
        if (!vc.IsPageOpen(host)) vc.OpenPage(host, nullptr);
        else if (!given) vc.ActivatePage({host}, CViewController::kNotifyFlag | CViewController::kSelectPageFlag);
    }
    // What the popup pages had on the host page before goes first, so that
    // they come back unselected.
    static void RemoveShownPopupItems(CViewController& vc, const CTargID& host, const Targets& popups)
    {
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (vc.FindPageInfo(host, &panel, &page) != S_OK) return;
        Targets holders;
        for (const CTargID& popup : popups) {
            CTargID holder = popup;
            holder.SetPageID(host.PageID(), CTargID::kKindPage);
            holder.SetItemID(popup.PageID());
            holders.push_back(holder);
        }
        Targets deselected, focus;
        if (page->RemoveHolderItems(&holders, &deselected, &focus, vc.m_applyToAll != 0) == S_OK)
            vc.ApplySelectionChange(panel, page, deselected, focus, nullptr);
    }
    // Makes sure the popup page is loaded (run directly: no hints and no
    // undo step), then adds it and its buttons as items of the host page.
    static HRESULT AddPopupToHost(CViewController& vc, const CTargID& host, const CTargID& popup)
    {
        CTargID holder = host;
        holder.SetLevel(CTargID::kLevelHolder);
        holder.SetItemID(popup.PageID());
        const HRESULT result = vc.LoadPageData(host.PanelID(), popup.PageID());
        vc.AddHolderItems(holder);
        return result;
    }
    static HRESULT ShowPopups(CViewController& vc, const Request& r)
    {
        const CTargID host = PopupHost(vc, r);
        // A host that names no page (nothing indicated, a stale target) shows nothing.
        if (host.PanelID() <= 0 || host.PageID() <= 0) return E_INVALIDARG;
        BringUpHost(vc, host, HostGiven(r));
        RemoveShownPopupItems(vc, host, r.targets);
        HRESULT result = S_FALSE;
        for (const CTargID& popup : r.targets) result = AddPopupToHost(vc, host, popup);
        vc.NotifyHintTargets(VC_HINT_SHOW_POPUPS, &r.targets, r.value1, r.value2);
        return result;
    }
    static HRESULT HidePopups(CViewController& vc, const Request& r)
    {
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (vc.FindPageInfo(vc.GetSelectionPage(), &panel, &page) == S_OK) {
            Targets deselected, focus;
            if (page->RemoveHolderItems(&r.targets, &deselected, &focus, vc.m_applyToAll != 0) == S_OK)
                vc.ApplySelectionChange(panel, page, deselected, focus, nullptr);
        }
        vc.NotifyHintTargets(VC_HINT_HIDE_POPUPS, &r.targets, 0, 0);
        return S_FALSE;
    }

    // ---- External buttons ----
    // The panel's "External Buttons Validation" when it reads as a number, else 0.
    static std::int32_t ExternalButtonsValidation(const CViewController& vc, std::int32_t panelId)
    {
        VARIANT v;
        const HRESULT read =
            vc.m_documentManager->GetProperty(kPropPanelExternalButtonsValidation, &v, panelId, 0, 0, 0, -1, 0);
        return read == S_OK && v.vt() == VT_I4 ? v.lVal() : 0;
    }
    // Hiding deselects the external buttons selected on the page first.
    static void DeselectExternalButtons(CViewController& vc, CVCPanelInfo* panel, CVCPageInfo* page)
    {
        Targets external;
        for (const CVCPageItem* item : page->GetSelectedItems())
            if (item->holderId >= CTargID::kExternalButtonsBase) external.push_back(page->MakeItemTarget(*item));
        Targets deselected, focus;
        if (page->DeselectItems(&external, &deselected, &focus, vc.m_applyToAll != 0) == S_OK)
            vc.ApplySelectionChange(panel, page, deselected, focus, nullptr);
    }
    // Value 1: 0 hides, 1 shows (refused with a message while the panel's
    // validation code is not 0); other values are kept and passed on.
    static HRESULT ShowExternalButtons(CViewController& vc, const Request& r)
    {
        const CTargID& first = r.targets.front();
        const std::int32_t pageId = first.PageID();
        if (!((pageId >= kFirstPage && pageId <= kLastPage) || pageId == CTargID::kExternalButtonsBase))
            return E_INVALIDARG;
        const std::int32_t validation = r.value1 == 1 ? ExternalButtonsValidation(vc, first.PanelID()) : 0;
        IPageViews* views = vc.m_services.pageViews;
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (!views || !views->HasView(first) || vc.FindPageInfo(first, &panel, &page) != S_OK) return S_FALSE;
        if (r.value1 == 0) DeselectExternalButtons(vc, panel, page);
        if (validation != 0) {
            vc.ShowMessage(GetErrorMessageText(validation), MB_OK | MB_ICONERROR, "External Button Validation");
            return E_FAIL;
        }
        views->ShowExternalButtons(first, r.value1);
        page->SetExternalButtonsShown(r.value1);
        vc.NotifyHintTargets(r.hint, &r.targets, r.value1, r.value2);
        return S_FALSE;
    }
};

namespace {

using H = CViewControllerRequestTable::Handlers;
using Row = CViewControllerRequestTable::Row;

// Requests that name targets.
constexpr Row kFirstRows[] = {
    {VC_HINT_UPDATE_PANEL, &H::PassOn},
    {VC_HINT_UPDATE_PAGE, &H::PassOn},
    {VC_HINT_CLOSE_PAGE, &H::ClosePages},
    {VC_HINT_ADD_SELECTIONS, &H::AddSelections},
    {VC_HINT_REMOVE_SELECTIONS, &H::RemoveSelections},
    {VC_HINT_CHANGE_SELECTIONS, &H::ChangeSelections},
    {VC_HINT_CLEAR_PAGE_SELECTION, &H::ClearPageSelection},
    {VC_HINT_NEXT_EDITFOCUS, &H::NextEditFocus},
    {VC_HINT_PREVIOUS_EDITFOCUS, &H::PreviousEditFocus},
    {VC_HINT_SET_INDICATED, &H::SetIndicated},
    {VC_HINT_UPDATEALL_ON, &H::ApplyToAll},
    {VC_HINT_UPDATEALL_OFF, &H::ApplyToAll},
    {VC_HINT_MOUSE_OVER_BUTTON, &H::MouseOverButton},
    {VC_HINT_ACTIVATE_PAGE, &H::ActivatePage},
    {VC_HINT_UNDO_LAST_COMMAND, &H::StepHistory},
    {VC_HINT_REDO_LAST_COMMAND, &H::StepHistory},
    {VC_HINT_MOUSE_OVER_PAGE, &H::MouseOverPage},
    {VC_HINT_MOUSE_POSITION, &H::PassOn},
    {VC_HINT_ADD_STATE_SELECTIONS, &H::StateSelections},
    {VC_HINT_REMOVE_STATE_SELECTIONS, &H::StateSelections},
    {VC_HINT_CHANGE_STATE_SELECTIONS, &H::StateSelections},
    {VC_HINT_OPEN_OR_ACTIVATE_PAGE, &H::OpenOrActivatePage},
    {VC_HINT_SHOW_POPUPS, &H::ShowPopups},
    {VC_HINT_HIDE_POPUPS, &H::HidePopups},
    {VC_HINT_SELECT_PROPERTY, &H::PassOn},
    {VC_HINT_EDIT_PROPERTY, &H::PassOn},
    {VC_HINT_RESET_DISPLAY, &H::DisplayState},
    {VC_HINT_DISPLAY_PREV_STATE, &H::DisplayState},
    {VC_HINT_DISPLAY_NEXT_STATE, &H::DisplayState},
    {VC_HINT_SET_DISPLAY_STATE, &H::DisplayState},
    {VC_HINT_SHOW_EXTERNAL_BUTTONS, &H::ShowExternalButtons},
    {VC_HINT_COLLAPSE_PORTS, &H::PassOn},
    {VC_HINT_EXPAND_PORTS, &H::PassOn},
};

// Requests without targets.
constexpr Row kSecondRows[] = {
    {VC_HINT_SELECT_ALL, &H::SelectAll},
    {VC_HINT_SET_INDICATED, &H::SetIndicated},
    {VC_HINT_ADD_STATE_SELECTIONS, &H::StateSelections},
    {VC_HINT_REMOVE_STATE_SELECTIONS, &H::StateSelections},
    {VC_HINT_CHANGE_STATE_SELECTIONS, &H::StateSelections},
    {VC_HINT_ACTIVATE_STATE_SELECTIONS, &H::ActivateStateSelections},
    {VC_HINT_DISPLAY_SETTINGS_CHANGE, &H::PassOnWithoutValues},
    {VC_HINT_SELECT_PROPERTY, &H::PassOn},
    {VC_HINT_EDIT_PROPERTY, &H::PassOn},
};

// Every request code is below this.
constexpr std::size_t kCodes = 256;

struct HandlerGrid {
    std::array<CViewControllerRequestTable::Handler, kCodes> first{};
    std::array<CViewControllerRequestTable::Handler, kCodes> second{};
};

template <std::size_t N>
constexpr bool CodesFit(const Row (&rows)[N])
{
    for (const Row& row : rows)
        if (row.hint < 0 || static_cast<std::size_t>(row.hint) >= kCodes) return false;
    return true;
}
static_assert(CodesFit(kFirstRows) && CodesFit(kSecondRows), "a request code outside the tables");

template <std::size_t N>
constexpr void Fill(std::array<CViewControllerRequestTable::Handler, kCodes>& grid, const Row (&rows)[N])
{
    for (const Row& row : rows) grid[static_cast<std::size_t>(row.hint)] = row.handler;
}

constexpr HandlerGrid MakeGrid()
{
    HandlerGrid grid;
    Fill(grid.first, kFirstRows);
    Fill(grid.second, kSecondRows);
    return grid;
}

// Filled when the program is built.
constexpr HandlerGrid kGrid = MakeGrid();

// Whether the targets choose the first table: a list whose first target
// is not of a page kind without a page id.
bool UsesFirstTable(const Targets& targets)
{
    if (targets.empty()) return false;
    const CTargID& first = targets.front();
    return !(first.Level() > 2 && first.PageKind() != 0 && first.PageID() <= 0);
}

// The handler of the code in the chosen table; null when that table has no
// row for it (the request then does nothing).
CViewControllerRequestTable::Handler FindHandler(std::int32_t hint, bool firstTable)
{
    if (hint < 0 || static_cast<std::size_t>(hint) >= kCodes) return nullptr;
    return firstTable ? kGrid.first[static_cast<std::size_t>(hint)] : kGrid.second[static_cast<std::size_t>(hint)];
}

}  // namespace

HRESULT CViewController::ProcessRequest(std::int32_t hint, const Targets& targets, std::int32_t value1,
                                        std::int32_t value2)
{
    // A window may pass one of the view controller's own lists (the
    // selection, the indicated targets); the request changes those lists
    // while it still reads its targets, so it works on a copy.
    if (&targets == &m_selection || &targets == &m_indicated || &targets == &m_selectedStates) {
        const Targets copy = targets;
        return ProcessRequest(hint, copy, value1, value2);
    }
    const CViewControllerRequestTable::Handler handler = FindHandler(hint, UsesFirstTable(targets));
    return handler ? handler(*this, {hint, targets, value1, value2}) : S_FALSE;
}
