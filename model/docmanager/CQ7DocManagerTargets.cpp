// Target resolution: before a command step runs, the ids it carries are
// turned into the objects they address, missing targets are taken from the
// previous step of the same execution, and the step is checked against what
// its type and action need and against the panel's edit lock.
//
// A pointer that a command carries is trusted only after it is found again:
// panels among the open panels, pages and popup pages in their panel's
// tables under their ids, buttons and states on their holder. States live
// in buttons (by number) and, for a command without a button, are the own
// state of the page or popup page.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTargets.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Panel.h"

namespace {

constexpr HRESULT kPanelLocked = MakeHResult(0xF0000843u);
constexpr std::int32_t kLockEditsId = 0x148;
constexpr std::int32_t kFirstExternalHolder = 1002;
constexpr std::int32_t kSubPageSetWidth = 0x3104;
constexpr std::int32_t kSubPageSetHeight = 0x3105;
constexpr std::int32_t kSubPageSetName = 0x3103;
constexpr std::int32_t kSubPageSetItem = 0x3107;
constexpr std::int32_t kSubPageSetItemPage = 0x3109;
constexpr std::int32_t kDropGroupName = 0x3113;
constexpr std::int32_t kDropGroupItem = 0x3115;
constexpr std::int32_t kDropGroupItemPage = 0x3117;
constexpr std::int32_t kDropGroupItemButton = 0x3119;

bool ItemIs(const CQ7DataModelItem* item, std::int32_t id) { return item && item->PropertyId() == id; }

bool FirstChildIs(const CQ7DataModelItem* item, std::int32_t id)
{
    return item && item->ChildCount() > 0 && item->ChildAt(0)->PropertyId() == id;
}

bool HasChild(const CQ7DataModelItem* item, std::int32_t id)
{
    return item && item->FindChild(id);
}

bool LockAllows(std::int32_t action, const CQ7DataModelItem* item)
{
    switch (action) {
    case CA_Copy:
    case CA_Open:
    case CA_OpenPartial:
    case CA_Save:
    case CA_SaveAs:
    case CA_TransferSave:
    case CA_TemplateSave:
    case CA_Close:
        return true;
    case CA_SetValue:
        return ItemIs(item, kLockEditsId);
    default:
        return false;
    }
}

bool IsOneOf(std::int32_t action, std::initializer_list<std::int32_t> actions)
{
    for (std::int32_t a : actions)
        if (a == action) return true;
    return false;
}

}  // namespace

CQ7Panel* CQ7DocManager::FindOpenPanelObject(const CQ7Panel* panel) const
{
    if (!panel) return nullptr;
    for (const auto& open : m_panels) {
        auto* candidate = dynamic_cast<CQ7Panel*>(open.get());
        if (candidate == panel) return candidate;
    }
    return nullptr;
}

CQ7Panel* CQ7DocManager::FindOpenPanelById(std::int32_t panelId) const
{
    IDocumentPanel* found = nullptr;
    if (FindPanel(panelId, &found) != S_OK) return nullptr;
    return dynamic_cast<CQ7Panel*>(found);
}

namespace {

// The page (popup page) pointer is kept only when the panel holds that very
// object under the id the command carries.
CQ7Page* LivePage(CQ7Panel* panel, CQ7Page* page, std::int32_t id)
{
    CQ7Page* found = nullptr;
    if (!panel || !page || panel->GetPage(id, &found) != S_OK) return nullptr;
    return found == page ? page : nullptr;
}

CQ7PopupPage* LivePopupPage(CQ7Panel* panel, CQ7PopupPage* popup, std::int32_t id)
{
    CQ7PopupPage* found = nullptr;
    if (!panel || !popup || panel->GetPopupPage(id, &found) != S_OK) return nullptr;
    return found == popup ? popup : nullptr;
}

// A button of the page (or popup page) by id; 1 when it has none.
HRESULT FindButton(CQ7Panel* panel, CQ7Page* page, CQ7PopupPage* popup, std::int32_t id, CQ7Button** out)
{
    if (!panel || id <= 0) return S_FALSE;
    if (page) return panel->FindButtonOnPage(page, id, out);
    if (popup) return panel->FindButtonOnPopupPage(popup, id, out);
    return S_FALSE;
}

// The state of that number on the button, or without a button the own
// state of the page (popup page); 1 when there is none.
HRESULT FindState(CQ7Page* page, CQ7PopupPage* popup, CQ7Button* button, std::int32_t number, CQ7State** out)
{
    *out = nullptr;
    if (button) {
        if (number <= 0) return S_FALSE;
        CQ7State* found = nullptr;
        if (button->GetState(number, &found) != S_OK || !found) return S_FALSE;
        *out = found;
        return S_OK;
    }
    if (page) {
        *out = page->GetOwnState();
        return S_OK;
    }
    if (popup) {
        *out = popup->GetOwnState();
        return S_OK;
    }
    return S_FALSE;
}

// The button's state that is the given object, by its slot (the step's
// state number is tried first); null when the button holds no such state.
CQ7State* FindStateObject(CQ7Button* button, const CQ7State* wanted, std::int32_t hint)
{
    CQ7State* hinted = nullptr;
    if (button->GetState(hint, &hinted) == S_OK && hinted == wanted) return hinted;
    for (std::int32_t number = 1; number <= button->StateCapacity(); ++number) {
        CQ7State* candidate = nullptr;
        if (button->GetState(number, &candidate) == S_OK && candidate == wanted) return candidate;
    }
    return nullptr;
}

}  // namespace

HRESULT CQ7DocManager::ResolveButtonFromPrevious(CQ8Command* step, CQ8Command* previous)
{
    if (!previous) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    step->GetPanel(&panel);
    step->GetPage(&page);
    step->GetPopupPage(&popup);
    CQ7Button* given = nullptr;
    previous->GetButton(&given);
    CQ7Button* button = nullptr;
    if (given) {
        // The previous step's button must still be on the holder.
        if (FindButton(panel, page, popup, previous->ButtonID(), &button) != S_OK || button != given ||
            !step->DataItem())
            return E_INVALIDARG;
        step->SetButton(button);
        step->SetButtonID(previous->ButtonID());
        return S_OK;
    }
    if (previous->ButtonID() <= 0 || (!page && !popup)) return E_INVALIDARG;
    HRESULT hr = FindButton(panel, page, popup, previous->ButtonID(), &button);
    step->SetButton(hr == S_OK ? button : nullptr);
    step->SetButtonID(previous->ButtonID());
    return hr;
}

HRESULT CQ7DocManager::ResolveStateFromPrevious(CQ8Command* step, CQ8Command* previous)
{
    if (!previous) return E_INVALIDARG;
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    CQ7Button* button = nullptr;
    step->GetPage(&page);
    step->GetPopupPage(&popup);
    step->GetButton(&button);
    CQ7State* given = nullptr;
    previous->GetState(&given);
    CQ7State* state = nullptr;
    if (given) {
        // The previous step's state must still be where this step looks.
        if (FindState(page, popup, button, previous->StateID(), &state) != S_OK || state != given ||
            !step->DataItem())
            return E_INVALIDARG;
        step->SetState(state);
        step->SetStateID(previous->StateID());
        return S_OK;
    }
    if (previous->StateID() <= 0 || (!page && !popup)) return E_INVALIDARG;
    HRESULT hr = FindState(page, popup, button, previous->StateID(), &state);
    step->SetState(hr == S_OK ? state : nullptr);
    step->SetStateID(previous->StateID());
    return hr;
}

HRESULT CQ7DocManager::ResolveCommandTargets(CQ8Command* step, CommandTargets* out)
{
    if (!step || !out) return E_INVALIDARG;
    CQ8Command* previous = GetCommand();
    if (previous == step) previous = nullptr;

    const std::int32_t action = step->Action();
    std::int32_t type = step->Type();
    const std::int32_t holder = step->PageID() >= kFirstExternalHolder ? step->PageID() : step->PopupPageID();
    HRESULT result = E_INVALIDARG;

    // Panel.
    CQ7Panel* panel = nullptr;
    step->GetPanel(&panel);
    if (panel) {
        panel = FindOpenPanelObject(panel);
        if (panel) {
            step->SetPanelID(panel->GetPanelID());
            result = S_OK;
        } else {
            step->SetPanel(nullptr);
            step->SetPanelID(0);
            result = S_FALSE;
        }
    } else if (step->PanelID() > 0) {
        panel = FindOpenPanelById(step->PanelID());
        step->SetPanel(panel);
        result = panel ? S_OK : S_FALSE;
    }

    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    CQ7Button* button = nullptr;
    CQ7State* state = nullptr;
    if (panel) {
        // Palettes, dynamic resources and data mappings are found in the
        // panel's own collections; the panel holds none of them yet, so a
        // pointer that a step carries cannot be confirmed and is dropped.
        step->SetPalette(nullptr);
        step->SetDynamicResource(nullptr);
        std::int32_t resourceId = 0;
        step->GetDynamicResourceID(&resourceId);
        if (resourceId >= 1) result = S_FALSE;
        step->SetDataMapping(nullptr);

        // Page and popup page.
        step->GetPage(&page);
        step->GetPopupPage(&popup);
        page = LivePage(panel, page, step->PageID());
        popup = LivePopupPage(panel, popup, step->PopupPageID());
        if (!page && !popup) {
            if (step->PageID() >= 1 && step->PageID() <= CQ7Panel::kMaxPages) {
                CQ8Command probe;
                probe.SetType(CT_Page);
                probe.SetPageID(step->PageID());
                if (panel->ResolveReference(&probe) == S_OK) probe.GetPage(&page);
            }
            if (step->PopupPageID() >= CQ7Panel::kFirstPopupPageID) {
                CQ8Command probe;
                probe.SetType(CT_PopupPage);
                probe.SetPopupPageID(step->PopupPageID());
                if (panel->ResolveReference(&probe) == S_OK) probe.GetPopupPage(&popup);
            }
        }
        step->SetPage(page);
        step->SetPopupPage(popup);

        // Button and state.
        if (holder >= kFirstExternalHolder) {
            if (step->ButtonID() > 0) {
                // The button of the holder's external-button map.
                CQ7Button* external = nullptr;
                result = panel->GetExternalButton(holder - kFirstExternalHolder, step->ButtonID(), &external);
                step->SetButton(result == S_OK ? external : nullptr);
            }
            out->action = action;
            out->type = type == CT_PreviousButtonState ? static_cast<std::int32_t>(CT_State) : type;
            out->panel = panel;
            step->GetPage(&out->page);
            step->GetPopupPage(&out->popupPage);
            step->GetButton(&out->button);
            // External-button states are not resolved: a state pointer the
            // step carries is not handed out unchecked.
            step->GetPalette(&out->palette);
            out->dataItem = step->DataItem();
            step->GetDynamicResource(&out->dynamicResource);
            step->GetDataMapping(&out->dataMapping);
            return result;
        }
        CQ7Button* given = nullptr;
        step->GetButton(&given);
        CQ7State* givenState = nullptr;
        step->GetState(&givenState);
        if (page || popup) {
            if (given || step->ButtonID() >= 1) {
                HRESULT hr = FindButton(panel, page, popup, step->ButtonID(), &button);
                if (hr != S_OK || (given && button != given)) button = nullptr;
            }
            if (!button && (given || step->ButtonID() >= 1)) {
                // A button that is not found carries no state: the step
                // must not fall back to the holder's own state.
            } else if (givenState) {
                // Found again among the button's states (the pointer may be
                // stale, so it is only compared, never read); without a
                // button the step means the holder's own state.
                if (button) {
                    state = FindStateObject(button, givenState, step->StateID());
                } else if (FindState(page, popup, nullptr, 0, &state) != S_OK) {
                    state = nullptr;
                }
            } else if (step->StateID() >= 1 && type != CT_PreviousButtonState) {
                if (FindState(page, popup, button, step->StateID(), &state) != S_OK) state = nullptr;
            } else if (!button && (type == CT_State || type == CT_BitmapEntry)) {
                // The own state of a page carries number 0: a state step that
                // names no button and no state (the replays of its undo
                // records) aims at it.
                FindState(page, popup, nullptr, 0, &state);
            }
        }
        step->SetButton(button);
        step->SetState(state);
        if (state && (givenState || button)) step->SetStateID(state->GetNumber());
    } else {
        step->SetPage(nullptr);
        step->SetPopupPage(nullptr);
        step->SetButton(nullptr);
        step->SetState(nullptr);
    }

    // Validation of what the type and action need.
    CQ7DataModelItem* item = step->DataItem();
    auto takePanelFromPrevious = [&]() -> bool {
        if (!previous) return false;
        CQ7Panel* p = nullptr;
        previous->GetPanel(&p);
        p = FindOpenPanelObject(p);
        if (!p) return false;
        panel = p;
        step->SetPanel(p);
        step->SetPanelID(p->GetPanelID());
        return true;
    };
    auto takePageFromPrevious = [&]() {
        if (!previous || !panel) return;
        CQ7Page* p = nullptr;
        previous->GetPage(&p);
        p = LivePage(panel, p, previous->PageID());
        if (p) {
            page = p;
            step->SetPage(p);
            step->SetPageID(previous->PageID());
            return;
        }
        CQ7PopupPage* q = nullptr;
        previous->GetPopupPage(&q);
        q = LivePopupPage(panel, q, previous->PopupPageID());
        if (q) {
            popup = q;
            step->SetPopupPage(q);
            step->SetPopupPageID(previous->PopupPageID());
        }
    };
    auto takePopupFromPrevious = [&]() {
        if (!previous || !panel) return;
        CQ7PopupPage* q = nullptr;
        previous->GetPopupPage(&q);
        q = LivePopupPage(panel, q, previous->PopupPageID());
        if (q) {
            popup = q;
            step->SetPopupPage(q);
            step->SetPopupPageID(previous->PopupPageID());
        }
    };
    auto takeDynamicFromPrevious = [&]() -> bool {
        if (!previous) return false;
        std::int32_t id = 0;
        previous->GetDynamicResourceID(&id);
        step->SetDynamicResourceID(id);
        // The previous step's pointer is taken only once it is found live
        // in the panel's collections, which keep no dynamic resources yet.
        step->SetDynamicResource(nullptr);
        return false;
    };
    auto needHolder = [&]() -> HRESULT {
        if (!page && !popup) takePageFromPrevious();
        return (page || popup) ? S_OK : S_FALSE;
    };
    auto stateRows = [&](std::int32_t a, HRESULT* r) -> bool {
        if (a == CA_SetValue) {
            if (needHolder() != S_OK) {
                *r = S_FALSE;
            } else {
                *r = state ? (item ? S_OK : S_FALSE) : ResolveStateFromPrevious(step, previous);
            }
            return true;
        }
        if (a == CA_Create) {
            *r = needHolder();
            return true;
        }
        if (IsOneOf(a, {CA_Destroy, CA_Cut, CA_Copy})) {
            *r = (page || popup) && state ? S_OK : S_FALSE;
            return true;
        }
        if (IsOneOf(a, {CA_Paste, CA_Move, CA_Replace, CA_Edit, CA_Insert})) {
            *r = (page || popup) ? S_OK : S_FALSE;
            return true;
        }
        return false;
    };

    HRESULT valid = S_FALSE;
    if (type != CT_Panel && !panel) {
        valid = S_FALSE;
    } else {
        switch (type) {
        case CT_Panel:
            if (IsOneOf(action, {CA_SetValue, CA_Save, CA_SaveAs, CA_TemplateSave})) {
                valid = S_OK;
                if (!panel || !item) valid = takePanelFromPrevious() ? S_OK : S_FALSE;
            } else if (IsOneOf(action, {CA_Create, CA_TransferSave, CA_DeleteFolder})) {
                valid = S_OK;
            } else if (IsOneOf(action, {CA_Destroy, CA_Undo, CA_Redo, CA_Close, CA_Backup, CA_OpenSystemPages,
                                        CA_Migrate, CA_Convert, CA_RemoveImageReferences,
                                        CA_RemoveSoundReferences})) {
                valid = panel ? S_OK : S_FALSE;
            } else if (IsOneOf(action, {CA_Open, CA_OpenPartial, CA_ProbeProject, CA_OpenRenamed})) {
                valid = item ? S_OK : S_FALSE;
            }
            break;
        case CT_Page:
        case CT_PopupPage: {
            const bool pageType = type == CT_Page;
            auto target = [&]() { return pageType ? page != nullptr : popup != nullptr; };
            if (action == CA_SetValue) {
                if (!target()) pageType ? takePageFromPrevious() : takePopupFromPrevious();
                valid = target() && item ? S_OK : S_FALSE;
            } else if (IsOneOf(action, {CA_Create, CA_Destroy, CA_Cut, CA_Paste})) {
                valid = S_OK;
            } else if (IsOneOf(action, {CA_Copy, CA_Close, CA_Order, CA_Size, CA_Align, CA_Spacing, CA_PowerAssign,
                                        CA_PaintProperties})) {
                valid = target() ? S_OK : S_FALSE;
            } else if (action == CA_Open) {
                valid = item ? S_OK : S_FALSE;
            } else if (IsOneOf(action, {CA_Save, CA_SaveAs})) {
                valid = target() && item ? S_OK : S_FALSE;
            }
            break;
        }
        case CT_Button:
        case CT_ListBox:
        case CT_AddressedButton:
            if (action == CA_SetValue) {
                if (needHolder() != S_OK)
                    valid = S_FALSE;
                else
                    valid = button ? (item ? S_OK : S_FALSE) : ResolveButtonFromPrevious(step, previous);
            } else if (action == CA_Create) {
                valid = needHolder();
            } else if (IsOneOf(action, {CA_Destroy, CA_Cut, CA_Copy})) {
                valid = (page || popup) && button ? S_OK : S_FALSE;
            } else if (action == CA_Paste) {
                valid = (page || popup) ? S_OK : S_FALSE;
            }
            break;
        case CT_State:
            stateRows(action, &valid);
            break;
        case CT_PreviousButtonState: {
            HRESULT first = S_FALSE;
            if (page || popup)
                first = button && item ? S_OK : ResolveButtonFromPrevious(step, previous);
            // The state rows look for the state on that button.
            step->GetButton(&button);
            type = CT_State;
            step->SetType(CT_State);
            HRESULT second = first;
            valid = first == S_OK && stateRows(action, &second) ? second : first;
            break;
        }
        case CT_Palette:
        case CT_PaletteEntry: {
            CQ7Palette* palette = nullptr;
            step->GetPalette(&palette);
            if (type == CT_Palette) {
                if (action == CA_SetValue) valid = palette && item ? S_OK : S_FALSE;
                else if (IsOneOf(action, {CA_Create, CA_Paste})) valid = S_OK;
                else if (IsOneOf(action, {CA_Destroy, CA_Copy})) valid = palette ? S_OK : S_FALSE;
                else if (IsOneOf(action, {CA_Open, CA_Save, CA_SaveAs})) valid = item ? S_OK : S_FALSE;
            } else {
                if (action == CA_SetValue) valid = palette && item ? S_OK : S_FALSE;
                else if (action == CA_Copy) valid = palette ? S_OK : S_FALSE;
                else if (action == CA_Paste) valid = S_OK;
            }
            break;
        }
        case CT_BitmapEntry:
            if (IsOneOf(action, {CA_SetValue, CA_Create, CA_Destroy, CA_Cut, CA_Copy}))
                valid = (page || popup) && state ? S_OK : S_FALSE;
            else if (IsOneOf(action, {CA_Paste, CA_Replace}))
                valid = (page || popup) ? S_OK : S_FALSE;
            break;
        case CT_Image:
        case CT_Sound:
            valid = S_OK;
            break;
        case CT_DynamicImage:
        case CT_DynamicData: {
            CQ7DynamicResource* resource = nullptr;
            step->GetDynamicResource(&resource);
            if (IsOneOf(action, {CA_SetValue, CA_Open, CA_Close})) {
                if (!resource) takeDynamicFromPrevious();
                step->GetDynamicResource(&resource);
                valid = resource && item ? S_OK : S_FALSE;
            } else if (action == CA_Create) {
                valid = item ? S_OK : S_FALSE;
            } else if (IsOneOf(action, {CA_Destroy, CA_Cut, CA_Copy, CA_Paste, CA_Import})) {
                valid = S_OK;
            }
            break;
        }
        case CT_DataMapping: {
            CQ7DynamicResource* resource = nullptr;
            CQ8DynDataMapping* mapping = nullptr;
            step->GetDynamicResource(&resource);
            step->GetDataMapping(&mapping);
            if (action == CA_SetValue) {
                if (!resource || !mapping) {
                    takeDynamicFromPrevious();
                    if (previous) step->SetDataMappingID(previous->DataMappingID());
                }
                step->GetDynamicResource(&resource);
                step->GetDataMapping(&mapping);
                valid = resource && mapping && item ? S_OK : S_FALSE;
            } else if (action == CA_Create) {
                valid = item ? S_OK : S_FALSE;
            } else if (IsOneOf(action, {CA_Destroy, CA_Cut, CA_Copy, CA_Paste})) {
                valid = S_OK;
            }
            break;
        }
        case CT_DynSetupPage:
        case CT_DynSetupPopupPage:
            valid = IsOneOf(action, {CA_Destroy, CA_Paste}) ? S_OK : S_FALSE;
            break;
        case CT_MultiButton:
            if (action == CA_Destroy) valid = (page || popup) && button ? S_OK : S_FALSE;
            else if (action == CA_Paste) valid = (page || popup) ? S_OK : S_FALSE;
            break;
        case CT_MultiState:
            if (IsOneOf(action, {CA_Destroy, CA_Cut, CA_Copy})) valid = (page || popup) && state ? S_OK : S_FALSE;
            else if (IsOneOf(action, {CA_Paste, CA_Replace})) valid = (page || popup) ? S_OK : S_FALSE;
            break;
        case CT_SubPageSet: {
            std::int32_t setId = 0;
            step->GetSubPageSetID(&setId);
            if (action == CA_SetValue) {
                if (setId > 0) {
                    valid = S_OK;
                } else if (item) {
                    valid = S_OK;
                    std::int32_t previousSet = 0;
                    if (previous) previous->GetSubPageSetID(&previousSet);
                    if ((ItemIs(item, kSubPageSetWidth) || ItemIs(item, kSubPageSetHeight)) && previousSet > 0) {
                        step->SetSubPageSetID(previousSet);
                        step->SetUndoable(VARIANT_TRUE);
                    }
                }
            } else if (IsOneOf(action, {CA_Create, CA_Paste})) {
                valid = item ? S_OK : S_FALSE;
            } else if (action == CA_Destroy) {
                valid = (ItemIs(item, kSubPageSetName) && !step->IsComposite()) ||
                                (ItemIs(item, kSubPageSetItem) && FirstChildIs(item, kSubPageSetItemPage))
                            ? S_OK
                            : S_FALSE;
            } else if (IsOneOf(action, {CA_MoveUp, CA_MoveDown})) {
                valid = ItemIs(item, kSubPageSetItem) && FirstChildIs(item, kSubPageSetItemPage) ? S_OK : S_FALSE;
            }
            break;
        }
        case CT_EventAction:
            valid = item ? S_OK : S_FALSE;
            break;
        case CT_AppWindow:
            if (IsOneOf(action, {CA_SetValue, CA_Create})) {
                if (!popup) takePopupFromPrevious();
                valid = popup && item ? S_OK : S_FALSE;
            } else if (IsOneOf(action, {CA_Destroy, CA_Cut, CA_Copy})) {
                valid = popup ? S_OK : S_FALSE;
            } else if (action == CA_Paste) {
                valid = step->Text().empty() ? S_FALSE : S_OK;
            }
            break;
        case CT_DropGroup: {
            std::int32_t groupId = 0;
            step->GetDropGroupID(&groupId);
            if (action == CA_SetValue) {
                valid = groupId > 0 || item ? S_OK : S_FALSE;
                std::int32_t previousGroup = 0;
                if (groupId <= 0 && previous) previous->GetDropGroupID(&previousGroup);
                if (previousGroup > 0) {
                    step->SetDropGroupID(previousGroup);
                    step->SetUndoable(VARIANT_TRUE);
                    valid = S_OK;
                }
            } else if (IsOneOf(action, {CA_Create, CA_Paste})) {
                valid = item ? S_OK : S_FALSE;
            } else if (action == CA_Destroy) {
                valid = (ItemIs(item, kDropGroupName) && !step->IsComposite()) ||
                                (ItemIs(item, kDropGroupItem) && HasChild(item, kDropGroupItemPage) &&
                                 HasChild(item, kDropGroupItemButton))
                            ? S_OK
                            : S_FALSE;
            }
            break;
        }
        default:
            valid = S_FALSE;
            break;
        }
    }
    result = valid;

    // The edit lock overrides everything before it.
    if (panel && panel->GetLockEditsFlag() == VARIANT_TRUE && !LockAllows(action, item)) {
        result = kPanelLocked;
        step->SetResult(result);
    }

    out->action = action;
    out->type = type;
    out->panel = panel;
    step->GetPage(&out->page);
    step->GetPopupPage(&out->popupPage);
    step->GetButton(&out->button);
    step->GetState(&out->state);
    step->GetPalette(&out->palette);
    out->dataItem = step->DataItem();
    step->GetDynamicResource(&out->dynamicResource);
    step->GetDataMapping(&out->dataMapping);
    return result;
}
