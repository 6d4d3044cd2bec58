/*
 * Turns the target an undo command points at into a number, a name or a snapshot written under an
 * item tree node. Small helpers first resolve the command to a button, action container, panel or
 * palette, and the public methods then choose by the kind asked for. The access object keeps no
 * data of its own; what its calls share is the panelOf function set at registration, without which
 * no panel can be reached. A query for an absent target answers S_FALSE, while a snapshot of one
 * answers E_FAIL.
 */
#include "model/panel/CQ7PanelUndoTargetAccess.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7PanelPalettes.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/CQ8DropGroupContainer.h"
#include "model/panel/CQ7SubPageSet.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ8DynDataMapping.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/Q7ResourceGetters.h"

namespace {

// The local starts as null and the result of GetButton is not looked at, so a null pointer is the
// one sign that the command yields no button. The other object lookups on a command follow the
// same pattern.
CQ7Button* CommandButton(const CQ8Command& command)
{
    CQ7Button* button = nullptr;
    command.GetButton(&button);
    return button;
}

// The event-action container the command aims at: its button's, else its
// page's or popup page's (only once it has been made).
Q8DataModel::CQ8ActionContainer* CommandActions(const CQ8Command& command)
{
    // A button ends the search even when it has no container: its null is returned and the page is
    // not tried, so a button's command never ends up at the actions of the page around it.
    if (CQ7Button* button = CommandButton(command)) return button->GetActionContainer();
    CQ7Page* page = nullptr;
    command.GetPage(&page);
    if (page) return page->ExistingActionContainer();
    CQ7PopupPage* popup = nullptr;
    command.GetPopupPage(&popup);
    return popup ? popup->ExistingActionContainer() : nullptr;
}

// The command's palette: the one it carries, else the palette its panel
// holds under the number of its palette code.
// How the access reaches a panel object; given with the registration.
IQ7UndoPanel* (*g_panelOf)(CQ7Panel*) = nullptr;

// Until registration has set g_panelOf this gives null for every panel, and the callers then treat
// the panel as absent instead of calling through a null function pointer.
IQ7UndoPanel* UndoPanelOf(CQ7Panel* panel) { return panel && g_panelOf ? g_panelOf(panel) : nullptr; }

IQ7UndoPanel* CommandPanel(const CQ8Command& command)
{
    CQ7Panel* panel = nullptr;
    command.GetPanel(&panel);
    return UndoPanelOf(panel);
}

CQ7Palette* CommandPalette(const CQ8Command& command)
{
    CQ7Palette* palette = nullptr;
    command.GetPalette(&palette);
    // A palette carried by the command wins over its palette code, and in that case the command
    // needs no panel at all.
    if (palette) return palette;
    IQ7UndoPanel* panel = CommandPanel(command);
    if (!panel) return nullptr;
    // The palette code holds two bytes: bits 8 to 15 select the palette, and the low byte is the
    // entry that WriteSnapshot uses. With 0x0312 the shift and mask give palette 3, and the entry
    // is 0x12, which is 18. Higher bits are masked away.
    return panel->Palettes().Find((command.PaletteCode() >> 8) & 0xFF);
}

}  // namespace

CQ7State* CQ7PanelUndoTargetAccess::CommandState(const CQ8Command& command)
{
    CQ7State* state = nullptr;
    command.GetState(&state);
    if (state) return state;
    // Once there is a button, the answer comes from it alone. A StateID of 0 or below, or a number
    // the button does not know, gives null and does not fall through to the own state of a page,
    // which would be a different object from the one the command means.
    if (CQ7Button* button = CommandButton(command)) {
        if (command.StateID() > 0 && button->GetState(command.StateID(), &state) == S_OK) return state;
        return nullptr;
    }
    CQ7Page* page = nullptr;
    command.GetPage(&page);
    if (page) return page->GetOwnState();
    CQ7PopupPage* popup = nullptr;
    command.GetPopupPage(&popup);
    return popup ? popup->GetOwnState() : nullptr;
}

// The caller may read *out only after S_OK. When the target cannot be resolved, or the kind has no
// case here, the result is S_FALSE and *out keeps its old value.
HRESULT CQ7PanelUndoTargetAccess::GetTargetNumber(const CQ8Command& command, UndoTarget target, std::int32_t* out)
{
    if (!out) return E_INVALIDARG;
    switch (target) {
    case UndoTarget::Panel: {
        IQ7UndoPanel* panel = CommandPanel(command);
        if (!panel) return S_FALSE;
        *out = panel->GetPanelID();
        return S_OK;
    }
    case UndoTarget::Page: {
        CQ7Page* page = nullptr;
        command.GetPage(&page);
        if (!page) return S_FALSE;
        *out = page->ID();
        return S_OK;
    }
    case UndoTarget::PopupPage: {
        CQ7PopupPage* popup = nullptr;
        command.GetPopupPage(&popup);
        if (!popup) return S_FALSE;
        *out = popup->ID();
        return S_OK;
    }
    case UndoTarget::Button: {
        CQ7Button* button = CommandButton(command);
        if (!button) return S_FALSE;
        *out = button->ID();
        return S_OK;
    }
    case UndoTarget::State: {
        CQ7State* state = CommandState(command);
        if (!state) return S_FALSE;
        *out = state->GetNumber();
        return S_OK;
    }
    case UndoTarget::Palette: {
        CQ7Palette* palette = CommandPalette(command);
        if (!palette) return S_FALSE;
        *out = palette->Number();
        return S_OK;
    }
    default:
        return S_FALSE;
    }
}

// Names are given for pages, popup pages and palettes. A request for the name of a panel, button
// or state ends in the same S_FALSE as a missing object, so the result alone does not tell the two
// apart.
HRESULT CQ7PanelUndoTargetAccess::GetTargetName(const CQ8Command& command, UndoTarget target, std::string* out)
{
    if (!out) return E_INVALIDARG;
    if (target == UndoTarget::Page) {
        CQ7Page* page = nullptr;
        command.GetPage(&page);
        if (!page) return S_FALSE;
        *out = page->GetHolderName();
        return S_OK;
    }
    if (target == UndoTarget::PopupPage) {
        CQ7PopupPage* popup = nullptr;
        command.GetPopupPage(&popup);
        if (!popup) return S_FALSE;
        *out = popup->GetHolderName();
        return S_OK;
    }
    if (target == UndoTarget::Palette) {
        CQ7Palette* palette = CommandPalette(command);
        if (!palette) return S_FALSE;
        *out = palette->Name();
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PanelUndoTargetAccess::GetPopupType(const CQ8Command& command, std::int32_t* out)
{
    if (!out) return E_INVALIDARG;
    CQ7PopupPage* popup = nullptr;
    command.GetPopupPage(&popup);
    if (!popup) return S_FALSE;
    *out = popup->PopupType();
    return S_OK;
}

// Each case resolves its object first and then lets that object write itself beneath parent. Two
// result rules are in use: some cases turn everything except S_OK into E_FAIL, others pass a
// failure code on unchanged. A caller should therefore test for failure in general and not for one
// particular code.
HRESULT CQ7PanelUndoTargetAccess::WriteSnapshot(const CQ8Command& command, UndoSnapshot kind,
                                                const UndoSnapshotArgs& args, CQ7DataModelItem* parent)
{
    if (!parent) return E_INVALIDARG;
    switch (kind) {
    case UndoSnapshot::Page: {
        CQ7Page* page = nullptr;
        command.GetPage(&page);
        if (!page) return E_FAIL;
        // The whole page with its size, own state, buttons and external
        // buttons; the writing-for-undo flag keeps the ids.
        const VARIANT_BOOL was = page->GetWritingForUndo();
        // The former flag is put back rather than cleared, so a page that was already being
        // written for undo stays in that mode. Restoring comes before the result is examined, so a
        // write that returns a failure leaves the flag as it was too.
        page->SetWritingForUndo(VARIANT_TRUE);
        const HRESULT hr = page->WritePageData(parent, 2, 1, 1, 1, 0, 0);
        page->SetWritingForUndo(was);
        return hr == S_OK ? S_OK : E_FAIL;
    }
    case UndoSnapshot::PopupPage: {
        CQ7PopupPage* popup = nullptr;
        command.GetPopupPage(&popup);
        if (!popup) return E_FAIL;
        const VARIANT_BOOL was = popup->GetWritingForUndo();
        // The flag has to cover the entire write and return to its former value afterwards, just
        // as for a page.
        popup->SetWritingForUndo(VARIANT_TRUE);
        const HRESULT hr = popup->WritePopupPageData(parent, 2, 1, 1, 0, 0);
        popup->SetWritingForUndo(was);
        return hr == S_OK ? S_OK : E_FAIL;
    }
    case UndoSnapshot::Button:
    case UndoSnapshot::ButtonOverride: {
        // Both kinds write the same button through the same call and differ only in the last
        // argument, 2 for the plain snapshot and 0 for the override.
        CQ7Button* button = CommandButton(command);
        if (!button) return E_FAIL;
        // The whole button with its states; an override snapshot keeps every
        // setting, defaults included.
        return button->WriteClipboardData(parent, 0, kind == UndoSnapshot::Button ? 2 : 0) == S_OK ? S_OK : E_FAIL;
    }
    case UndoSnapshot::State: {
        CQ7State* state = CommandState(command);
        if (!state) return E_FAIL;
        return state->WriteClipboardData(parent, 2) == S_OK ? S_OK : E_FAIL;
    }
    case UndoSnapshot::BitmapEntry: {
        CQ7State* state = CommandState(command);
        if (!state) return E_FAIL;
        return state->WriteBitmapClipboardData(parent, args.index, 2) == S_OK ? S_OK : E_FAIL;
    }
    case UndoSnapshot::EventAction:
    case UndoSnapshot::EventData: {
        Q8DataModel::CQ8ActionContainer* container = CommandActions(command);
        Q8DataModel::CQ8ActionList* list = nullptr;
        // The event arrives as a property id while the container finds its lists by index, hence
        // the conversion. The tests run left to right, so GetActionList is not called on a null
        // container.
        if (!container ||
            container->GetActionList(Q8DataModel::EventPropertyIdToIndex(args.eventId), &list) != S_OK || !list)
            return E_FAIL;
        const HRESULT hr = kind == UndoSnapshot::EventAction ? list->WriteActionData(parent, args.index)
                                                             : list->WriteEventData(parent, 0);
        // Any success code, S_FALSE included, becomes S_OK here, and a failure code reaches the
        // caller as it is. The page and button cases are stricter and accept nothing but S_OK.
        return FAILED(hr) ? hr : S_OK;
    }
    case UndoSnapshot::AppWindowParameters: {
        CQ7PopupPage* popup = nullptr;
        command.GetPopupPage(&popup);
        if (!popup) return E_FAIL;
        return popup->DescribeAppWindow(parent) == S_OK ? S_OK : E_FAIL;
    }
    case UndoSnapshot::DropGroup:
    case UndoSnapshot::DropGroupTarget: {
        Q8DataModel::CQ8DropTargetGroup* group = nullptr;
        command.GetDropGroup(&group);
        if (!group) return E_FAIL;
        // Under the snapshot root the path "dropGroups" > "dropGroup"
        // (> "dgItems" for a member) is made first.
        const bool member = kind == UndoSnapshot::DropGroupTarget;
        const std::int32_t under = member ? kPropDropGroupItemList : kPropPanelDropGroupList;
        CQ7DataModelItem* at = parent;
        // A parent that already is the right list takes the data directly; building the path again
        // would nest a second list inside it. Otherwise the helper moves "at" to the node it made.
        if (parent->PropertyId() != under) {
            const HRESULT made =
                Q8DataModel::MakeDropGroupSnapshotPath(member ? kPropDropGroupItem : kPropPanelDropGroupList, parent, &at);
            if (made != S_OK) return made;
        }
        const HRESULT hr = member ? group->WriteMember(at, args.pageId, args.buttonId) : group->WriteData(at);
        return FAILED(hr) ? hr : S_OK;
    }
    case UndoSnapshot::SubPageSet:
    case UndoSnapshot::SubPageSetItem: {
        CQ7SubPageSet* set = nullptr;
        command.GetSubPageSet(&set);
        if (!set) return E_FAIL;
        // The set under its stored indices and without page names; an item
        // under the item list it belongs in.
        const HRESULT hr = kind == UndoSnapshot::SubPageSet ? set->WriteData(parent, false)
                                                            : set->WriteItem(parent, args.pageId, nullptr);
        return FAILED(hr) ? hr : S_OK;
    }
    case UndoSnapshot::Palette:
    case UndoSnapshot::PaletteEntry: {
        CQ7Palette* palette = CommandPalette(command);
        // The panel is the palette's owner and not the one the command names, so a palette that
        // the command carries directly can be written even if the command has no panel.
        IQ7UndoPanel* panel = palette ? UndoPanelOf(palette->Owner()) : nullptr;
        if (!panel) return E_FAIL;
        const HRESULT hr = kind == UndoSnapshot::Palette
                               ? panel->WritePaletteData(palette->Number(), parent)
                               : panel->WritePaletteColor(palette->Number(), command.PaletteCode() & 0xFF, parent);
        return hr == S_OK ? S_OK : E_FAIL;
    }
    case UndoSnapshot::DynamicImage: {
        CQ7DynamicResource* resource = nullptr;
        command.GetDynamicResource(&resource);
        // A dynamic_cast of a null pointer gives null, so the one test below covers both a command
        // without a resource and a resource of another type.
        auto* image = dynamic_cast<CQ7DynamicImage*>(resource);
        if (!image) return E_FAIL;
        const HRESULT hr = image->WriteSnapshot(parent);
        return FAILED(hr) ? hr : S_OK;
    }
    case UndoSnapshot::DynamicData: {
        CQ7DynamicResource* resource = nullptr;
        command.GetDynamicResource(&resource);
        auto* source = dynamic_cast<CQ8DynamicData*>(resource);
        if (!source) return E_FAIL;
        const HRESULT hr = source->WriteSnapshot(parent);
        return FAILED(hr) ? hr : S_OK;
    }
    case UndoSnapshot::DataMapping:
    case UndoSnapshot::DataMappingDefinition: {
        // The whole frame down to the mapping, or the mapping alone under
        // the mapping list the recorder built.
        CQ8DynDataMapping* mapping = nullptr;
        command.GetDataMapping(&mapping);
        if (!mapping) return E_FAIL;
        const HRESULT hr = kind == UndoSnapshot::DataMapping ? mapping->WriteSnapshot(parent)
                                                             : mapping->WriteData(parent, kGetterModeCurrent);
        return FAILED(hr) ? hr : S_OK;
    }
    default:
        // Dynamic resources and sub-page sets write their own snapshots
        // once the panel keeps them.
        return E_NOTIMPL;
    }
}

void RegisterPanelUndoTargetAccess(IQ7UndoPanel* (*panelOf)(CQ7Panel* panel))
{
    static CQ7PanelUndoTargetAccess access;
    // The function is stored on every call, even if an access is already registered, so the latest
    // panelOf serves all later lookups. The access object is static because its address is handed
    // out and must stay valid after this function returns.
    g_panelOf = panelOf;
    if (!GetUndoTargetAccess()) SetUndoTargetAccess(&access);
}
