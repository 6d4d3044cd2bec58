// Target resolution: before a command step runs, the ids it carries are
// turned into the objects they address, the step is checked against what its
// type and action need (the rules per object kind, which may take missing
// targets from the previous step of the same execution, are in
// CQ7DocManagerTargetRules.cpp) and against the panel's edit lock.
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
#include "model/docmanager/LiveTargets.h"
#include "model/core/PropertyIds.h"

namespace {

constexpr HRESULT kPanelLocked = MakeHResult(0xF0000843u);
constexpr std::int32_t kFirstExternalHolder = 1002;

bool ItemIs(const CQ7DataModelItem* item, std::int32_t id) { return item && item->PropertyId() == id; }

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
        return ItemIs(item, kPropPanelLockEdits);
    default:
        return false;
    }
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

namespace {

// The palette: a pointer the step carries counts only when it is one of the
// panel's palettes (it is compared, never read), and gives the step its
// palette number; otherwise the number in bits 8-15 of the palette code, or
// the active palette for 0, selects the panel's palette.
void ResolvePalette(CQ8Command* step, const CQ7Panel& panel)
{
    CQ7Palette* given = nullptr;
    step->GetPalette(&given);
    const std::int32_t code = step->PaletteCode();
    if (given) {
        for (const std::int32_t number : panel.Palettes().Numbers()) {
            if (panel.Palettes().Find(number) != given) continue;
            step->SetPaletteCode(number << 8 | (code & 0xFF));
            return;
        }
    }
    std::int32_t number = (code >> 8) & 0xFF;
    if (number == 0) number = panel.ActivePalette();
    step->SetPalette(code < 0 ? nullptr : panel.Palettes().Find(number));
}

// The dynamic resource and data mapping are found in the panel's own
// collections: a dynamic image by its id (1 when none has it); for the
// others, which the panel does not keep, a pointer that a step carries
// cannot be confirmed and is dropped, and the result is 1 when the step
// names a dynamic resource, else the result so far.
HRESULT DropUnconfirmedResources(CQ8Command* step, CQ7Panel* panel, HRESULT result)
{
    step->SetDynamicResource(nullptr);
    std::int32_t resourceId = 0;
    step->GetDynamicResourceID(&resourceId);
    // Dynamic images are resolved by id from the panel's own list.
    if (panel && step->Type() == CT_DynamicImage && resourceId >= 1) {
        CQ7DynamicImage* image = nullptr;
        panel->GetDynamicImage(resourceId, &image);
        step->SetDynamicResource(image);
        step->SetDataMapping(nullptr);
        return image ? result : S_FALSE;
    }
    // Data sources too; a mapping by its id within the source (a mapping
    // that is gone, as the one a restoring paste names, leaves the pointer
    // empty).
    if (panel && (step->Type() == CT_DynamicData || step->Type() == CT_DataMapping) && resourceId >= 1) {
        CQ8DynamicData* source = nullptr;
        panel->FindDynamicData(resourceId, &source);
        step->SetDynamicResource(source);
        CQ8DynDataMapping* mapping = nullptr;
        if (source && step->Type() == CT_DataMapping && step->DataMappingID() >= 1)
            source->FindMappingByID(step->DataMappingID(), &mapping);
        step->SetDataMapping(mapping);
        return source ? result : S_FALSE;
    }
    step->SetDataMapping(nullptr);
    return resourceId >= 1 ? S_FALSE : result;
}

// The page and popup page: the pointers the step carries when the panel
// holds them, else the objects under the ids.
void ResolveHolders(CQ8Command* step, CQ7Panel* panel, CommandTargets* found)
{
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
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
    found->page = page;
    found->popupPage = popup;
}

// The state a step on a page or popup page addresses; null when there is
// none or its button was not found.
CQ7State* ResolveState(CQ8Command* step, const CommandTargets& found, CQ7Button* given, CQ7State* givenState)
{
    CQ7Page* page = found.page;
    CQ7PopupPage* popup = found.popupPage;
    CQ7Button* button = found.button;
    CQ7State* state = nullptr;
    // A button that is not found carries no state: the step must not fall
    // back to the holder's own state.
    if (!button && (given || step->ButtonID() >= 1)) return nullptr;
    if (givenState) {
        // Found again among the button's states (the pointer may be stale,
        // so it is only compared, never read); without a button the step
        // means the holder's own state.
        if (button) return FindStateObject(button, givenState, step->StateID());
        return FindState(page, popup, nullptr, 0, &state) == S_OK ? state : nullptr;
    }
    if (step->StateID() >= 1 && found.type != CT_PreviousButtonState)
        return FindState(page, popup, button, step->StateID(), &state) == S_OK ? state : nullptr;
    if (!button && (found.type == CT_State || found.type == CT_BitmapEntry)) {
        // The own state of a page carries number 0: a state step that names
        // no button and no state (the replays of its undo records) aims at it.
        FindState(page, popup, nullptr, 0, &state);
    }
    return state;
}

// The button and state on the step's page or popup page.
void ResolveButtonAndState(CQ8Command* step, CQ7Panel* panel, CommandTargets* found)
{
    CQ7Button* given = nullptr;
    step->GetButton(&given);
    CQ7State* givenState = nullptr;
    step->GetState(&givenState);
    found->button = nullptr;
    found->state = nullptr;
    if (found->page || found->popupPage) {
        if (given || step->ButtonID() >= 1) {
            CQ7Button* button = nullptr;
            HRESULT hr = FindButton(panel, found->page, found->popupPage, step->ButtonID(), &button);
            found->button = hr != S_OK || (given && button != given) ? nullptr : button;
        }
        found->state = ResolveState(step, *found, given, givenState);
    }
    step->SetButton(found->button);
    step->SetState(found->state);
    if (found->state && (givenState || found->button)) step->SetStateID(found->state->GetNumber());
}

// The targets as the step now holds them.
void CopyTargets(CQ8Command* step, const CommandTargets& found, bool withState, CommandTargets* out)
{
    out->action = found.action;
    out->type = found.type;
    out->panel = found.panel;
    step->GetPage(&out->page);
    step->GetPopupPage(&out->popupPage);
    step->GetButton(&out->button);
    if (withState) step->GetState(&out->state);
    step->GetPalette(&out->palette);
    out->dataItem = step->DataItem();
    step->GetDynamicResource(&out->dynamicResource);
    step->GetDataMapping(&out->dataMapping);
}

// A step on an external-button holder: the button of the holder's
// external-button map. Its states are not resolved: a state pointer the
// step carries is not handed out unchecked.
HRESULT ResolveExternalTargets(CQ8Command* step, std::int32_t holder, CommandTargets found, HRESULT result,
                               CommandTargets* out)
{
    if (step->ButtonID() > 0) {
        CQ7Button* external = nullptr;
        result = found.panel->GetExternalButton(holder - kFirstExternalHolder, step->ButtonID(), &external);
        step->SetButton(result == S_OK ? external : nullptr);
    }
    if (found.type == CT_PreviousButtonState) found.type = CT_State;
    CopyTargets(step, found, false, out);
    return result;
}

}  // namespace

// The panel by the pointer the step carries (when it is open) or by its id.
HRESULT CQ7DocManager::ResolvePanelTarget(CQ8Command* step, CQ7Panel** out)
{
    CQ7Panel* panel = nullptr;
    step->GetPanel(&panel);
    HRESULT result = E_INVALIDARG;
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
    *out = panel;
    return result;
}

HRESULT CQ7DocManager::ResolveCommandTargets(CQ8Command* step, CommandTargets* out)
{
    if (!step || !out) return E_INVALIDARG;
    CQ8Command* previous = GetCommand();
    if (previous == step) previous = nullptr;

    CommandTargets found;
    found.action = step->Action();
    found.type = step->Type();
    HRESULT result = ResolvePanelTarget(step, &found.panel);
    if (found.panel) {
        ResolvePalette(step, *found.panel);
        result = DropUnconfirmedResources(step, found.panel, result);
        ResolveHolders(step, found.panel, &found);
        const std::int32_t holder =
            step->PageID() >= kFirstExternalHolder ? step->PageID() : step->PopupPageID();
        if (holder >= kFirstExternalHolder) return ResolveExternalTargets(step, holder, found, result, out);
        ResolveButtonAndState(step, found.panel, &found);
    } else {
        step->SetPage(nullptr);
        step->SetPopupPage(nullptr);
        step->SetButton(nullptr);
        step->SetState(nullptr);
    }

    result = CheckCommandTargets(step, previous, &found);

    // The edit lock overrides everything before it.
    if (found.panel && found.panel->GetLockEditsFlag() == VARIANT_TRUE && !LockAllows(found.action, step->DataItem())) {
        result = kPanelLocked;
        step->SetResult(result);
    }
    CopyTargets(step, found, true, out);
    return result;
}
