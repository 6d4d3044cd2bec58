// The requests of the windows that are not edits of the model: selection,
// indication, state selection, page activation and closing, popup pages and
// external buttons shown on a page, undo and redo, and notifications passed
// on to every observer.
#include "ui/viewctl/CViewController.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "ui/viewctl/IPageViews.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <memory>
#include <new>

namespace {

constexpr std::int32_t kExternalButtonsValidationId = 367;
constexpr std::int32_t kPopupNameQueryId = 543;
constexpr std::int32_t kNameId = 517;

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
    const bool firstTable =
        !targets.empty() &&
        !(targets.front().Level() > 2 && targets.front().PageKind() != 0 && targets.front().PageID() <= 0);
    if (!firstTable) {
        switch (hint) {
        case VC_HINT_SELECT_ALL:
            SelectAll(m_selection.empty() ? CTargID() : m_selection.front(), nullptr);
            return S_FALSE;
        case VC_HINT_SET_INDICATED:
            SetIndicated(targets, kNotifyFlag);
            return S_FALSE;
        case VC_HINT_ADD_STATE_SELECTIONS:
        case VC_HINT_REMOVE_STATE_SELECTIONS:
        case VC_HINT_CHANGE_STATE_SELECTIONS: {
            ProcessSelectedStates(hint, targets);
            const Targets copy = m_selectedStates;
            NotifyHintTargets(VC_HINT_STATE_SELECTION_CHANGE, &copy, 0, 0);
            return S_FALSE;
        }
        case VC_HINT_ACTIVATE_STATE_SELECTIONS: {
            const Targets copy = m_selectedStates;
            NotifyHintTargets(VC_HINT_ACTIVATE_STATE_SELECTIONS, &copy, 0, 0);
            return S_FALSE;
        }
        case VC_HINT_DISPLAY_SETTINGS_CHANGE:
            NotifyHintTargets(hint, &targets, 0, 0);
            return S_FALSE;
        case VC_HINT_SELECT_PROPERTY:
        case VC_HINT_EDIT_PROPERTY:
            NotifyHintTargets(hint, &targets, value1, value2);
            return S_FALSE;
        default:
            return S_FALSE;
        }
    }

    const CTargID& first = targets.front();
    switch (hint) {
    case VC_HINT_UPDATE_PANEL:
    case VC_HINT_UPDATE_PAGE:
    case VC_HINT_MOUSE_POSITION:
    case VC_HINT_SELECT_PROPERTY:
    case VC_HINT_EDIT_PROPERTY:
    case VC_HINT_COLLAPSE_PORTS:
    case VC_HINT_EXPAND_PORTS:
        NotifyHintTargets(hint, &targets, value1, value2);
        return S_FALSE;
    case VC_HINT_CLOSE_PAGE:
        ClosePages(targets, kNotifyFlag);
        return S_FALSE;
    case VC_HINT_ADD_SELECTIONS:
        ChangeSelections(&targets, true, nullptr);
        return S_FALSE;
    case VC_HINT_REMOVE_SELECTIONS:
        RemoveSelections(&targets, nullptr);
        return S_FALSE;
    case VC_HINT_CHANGE_SELECTIONS:
        ChangeSelections(&targets, false, nullptr);
        return S_FALSE;
    case VC_HINT_CLEAR_PAGE_SELECTION:
        DeselectPage(GetSelectionPage(), nullptr);
        return S_FALSE;
    case VC_HINT_SET_INDICATED:
        SetIndicated(targets, kNotifyFlag);
        return S_FALSE;
    case VC_HINT_NEXT_EDITFOCUS:
        MoveEditFocusNext();
        return S_FALSE;
    case VC_HINT_PREVIOUS_EDITFOCUS:
        MoveEditFocusPrevious();
        return S_FALSE;
    case VC_HINT_UPDATEALL_ON:
    case VC_HINT_UPDATEALL_OFF: {
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (FindPageInfo(first, &panel, &page) == S_OK) {
            Targets focus;
            page->SetApplyToAll(hint == VC_HINT_UPDATEALL_ON, &focus);
            ApplySelectionChange(panel, page, {}, focus, nullptr);
        }
        return S_FALSE;
    }
    case VC_HINT_MOUSE_OVER_BUTTON:
        if (first.Level() > 5) {
            const CTargID copy = first;
            NotifyHintTarget(hint, &copy, 0, 0);
        }
        return S_FALSE;
    case VC_HINT_MOUSE_OVER_PAGE:
        if (first.PageID() != 0) {
            const CTargID copy = first;
            NotifyHintTarget(hint, &copy, 0, 0);
        }
        return S_FALSE;
    case VC_HINT_ACTIVATE_PAGE:
        ActivatePage(targets, kNotifyFlag | kSelectPageFlag);
        return S_FALSE;
    case VC_HINT_UNDO_LAST_COMMAND:
    case VC_HINT_REDO_LAST_COMMAND: {
        const bool undo = hint == VC_HINT_UNDO_LAST_COMMAND;
        const char* name = undo ? "undo" : "redo";
        if (first.PanelID() < 1) {
            TraceWhere(TracePlace::Here());
            TraceMessage("ViewController: Invalid Panel ID on %s command.\n", name);
            return S_FALSE;
        }
        const std::int32_t steps = value1 == 0 ? 1 : value1;
        HRESULT result = S_FALSE;
        for (std::int32_t i = 0; i < steps; ++i) {
            std::unique_ptr<CQ8Command> command;
            try {
                command = std::make_unique<CQ8Command>(undo ? CA_Undo : CA_Redo, CT_Panel, VARIANT(), VARIANT(),
                                                       first.PanelID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            } catch (const std::bad_alloc&) {
                TraceWhere(TracePlace::Here());
                TraceMessage("ViewController: Allocation error on creating %s command.\n", name);
                continue;
            } catch (...) {
                TraceWhere(TracePlace::Here());
                TraceMessage("ViewController: Encountered exception when creating %s command.\n", name);
                continue;
            }
            result = ProcessCommand(command.get(), undo ? kModeUndo : kModeRedo);
            if (result != S_OK) {
                TraceWhere(TracePlace::Here());
                TraceMessage("ViewController: ProcessCommand() failed on %s. HRESULT = %d \n", name,
                             static_cast<int>(result));
                // The step count comes from the caller: once the history is
                // used up every further step can only fail the same way.
                if (undo ? IsUndoStackEmpty(first.PanelID()) : IsRedoStackEmpty(first.PanelID())) break;
            }
        }
        return result;
    }
    case VC_HINT_ADD_STATE_SELECTIONS:
    case VC_HINT_REMOVE_STATE_SELECTIONS:
    case VC_HINT_CHANGE_STATE_SELECTIONS: {
        ProcessSelectedStates(hint, targets);
        const Targets copy = m_selectedStates;
        NotifyHintTargets(VC_HINT_STATE_SELECTION_CHANGE, &copy, 0, 0);
        return S_FALSE;
    }
    case VC_HINT_OPEN_OR_ACTIVATE_PAGE:
        if (IsPageOpen(first)) ActivatePage(targets, kNotifyFlag);
        else OpenPage(first, nullptr);
        return S_FALSE;
    case VC_HINT_SHOW_POPUPS: {
        const bool explicitHost = value1 != 0 && value2 > 0;
        CTargID host;
        if (explicitHost) {
            host = CTargID(value1, value2, 0);
            host.SetLevel(CTargID::kLevelPage);
            host.SetPageID(value2, CTargID::kKindPage);
        } else {
            host = GetIndicated(0);
        }
        // A host that names no page (nothing indicated, a stale target) shows nothing.
        if (host.PanelID() <= 0 || host.PageID() <= 0) return E_INVALIDARG;
        if (IsPageOpen(host)) {
            if (!explicitHost) ActivatePage({host}, kNotifyFlag | kSelectPageFlag);
        } else {
            OpenPage(host, nullptr);
        }
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (FindPageInfo(host, &panel, &page) == S_OK) {
            Targets holders;
            for (const CTargID& t : targets) {
                CTargID holder = t;
                holder.SetPageID(host.PageID(), CTargID::kKindPage);
                holder.SetItemID(t.PageID());
                holders.push_back(holder);
            }
            Targets deselected, focus;
            if (page->RemoveHolderItems(&holders, &deselected, &focus, m_applyToAll != 0) == S_OK)
                ApplySelectionChange(panel, page, deselected, focus, nullptr);
        }
        HRESULT result = S_FALSE;
        for (const CTargID& t : targets) {
            CTargID holder = host;
            holder.SetLevel(CTargID::kLevelHolder);
            holder.SetItemID(t.PageID());
            VARIANT name;
            result = m_documentManager->GetProperty(kPopupNameQueryId, &name, host.PanelID(), t.PageID(), 0, 0, -1, 0);
            if (result == S_OK) {
                // Makes sure the popup page is loaded; no hints and no undo step.
                CQ8Command load(CA_Open, CT_PopupPage, VARIANT::I4(kNameId), name, host.PanelID(), t.PageID(), 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0);
                load.SetUndoable(VARIANT_FALSE);
                result = m_documentManager->Execute(&load);
            }
            AddHolderItems(holder);
        }
        NotifyHintTargets(VC_HINT_SHOW_POPUPS, &targets, value1, value2);
        return result;
    }
    case VC_HINT_HIDE_POPUPS: {
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (FindPageInfo(GetSelectionPage(), &panel, &page) == S_OK) {
            Targets deselected, focus;
            if (page->RemoveHolderItems(&targets, &deselected, &focus, m_applyToAll != 0) == S_OK)
                ApplySelectionChange(panel, page, deselected, focus, nullptr);
        }
        NotifyHintTargets(VC_HINT_HIDE_POPUPS, &targets, 0, 0);
        return S_FALSE;
    }
    case VC_HINT_SHOW_EXTERNAL_BUTTONS: {
        const std::int32_t pageId = first.PageID();
        if (!((pageId >= 1 && pageId <= 500) || pageId == CTargID::kExternalButtonsBase)) return E_INVALIDARG;
        std::int32_t validation = 0;
        if (value1 == 1) {
            VARIANT v;
            if (m_documentManager->GetProperty(kExternalButtonsValidationId, &v, first.PanelID(), 0, 0, 0, -1, 0) ==
                    S_OK &&
                v.vt() == VT_I4)
                validation = v.lVal();
        }
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (!m_services.pageViews || !m_services.pageViews->HasView(first) ||
            FindPageInfo(first, &panel, &page) != S_OK)
            return S_FALSE;
        if (value1 == 0) {
            Targets external;
            for (const CVCPageItem* item : page->GetSelectedItems())
                if (item->holderId >= CTargID::kExternalButtonsBase) external.push_back(page->MakeItemTarget(*item));
            Targets deselected, focus;
            if (page->DeselectItems(&external, &deselected, &focus, m_applyToAll != 0) == S_OK)
                ApplySelectionChange(panel, page, deselected, focus, nullptr);
            m_services.pageViews->ShowExternalButtons(first, 0);
            page->SetExternalButtonsShown(0);
            NotifyHintTargets(hint, &targets, value1, value2);
            return S_FALSE;
        }
        if (value1 == 1 && validation != 0) {
            ShowMessage(GetErrorMessageText(validation), MB_OK | MB_ICONERROR, "External Button Validation");
            return E_FAIL;
        }
        m_services.pageViews->ShowExternalButtons(first, value1);
        page->SetExternalButtonsShown(value1);
        NotifyHintTargets(hint, &targets, value1, value2);
        return S_FALSE;
    }
    case VC_HINT_RESET_DISPLAY:
    case VC_HINT_DISPLAY_PREV_STATE:
    case VC_HINT_DISPLAY_NEXT_STATE:
    case VC_HINT_SET_DISPLAY_STATE: {
        CTargID page = first;
        page.SetLevel(page.PageKind());
        page.SetButtonID(0);
        page.SetStateID(0);
        page.SetItemID(0);
        if (!m_services.pageViews || !m_services.pageViews->HasView(page)) return S_FALSE;
        const HRESULT result = m_services.pageViews->SetDisplayState(targets, hint, value1);
        if (result == S_OK) NotifyHintTargets(hint, &targets, value1, value2);
        return result;
    }
    default:
        return S_FALSE;
    }
}
