// The panel's external-button methods forward to its external-button maps
// (CQ7PanelExternalButtons); the property sets that reach an external button
// through its holder id (1002 and up) run here, since they also file code
// maps and use the panel's button services.
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/command/CommandHelpers.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/hosts/ITextTransport.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace {

// The holder id that stands for the template. ExecuteExternalButtonCommand refuses smaller ids,
// takes this one as the template and larger ones as page copies: 1002 is the template, 1003 a
// page's copy.
constexpr std::int32_t kHolderBase = CQ7PanelExternalButtons::kHolderBase;

// Strict test: a number 1 or a text "true" counts as not true, so ExecuteExternalButtonCommand
// takes such an override value as switching the override off.
bool IsTrue(const VARIANT& v) { return v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE; }

bool Overrides(const CQ7Button& button) { return CQ7PanelExternalButtons::Overrides(button); }

using CommandHelpers::CCommandScope;

}  // namespace

// The map is taken by value, so the caller no longer owns it even when the result reports a
// failure.
HRESULT CQ7Panel::AddExternalButtonMap(std::unique_ptr<CQ7ExternalButtonMap> map)
{
    return m_externalButtons.AddExternalButtonMap(std::move(map));
}
HRESULT CQ7Panel::SetExternalButtonMapName(std::int32_t mapId, const std::string& name)
{
    return m_externalButtons.SetExternalButtonMapName(mapId, name);
}
HRESULT CQ7Panel::CopyExternalButtonTemplate(std::int32_t holderId, const std::string& name)
{
    return m_externalButtons.CopyExternalButtonTemplate(holderId, name);
}
HRESULT CQ7Panel::MergeExternalButtonMaps(const std::vector<CQ7ExternalButtonMap*>* sources, std::int32_t nameFlag)
{
    return m_externalButtons.MergeExternalButtonMaps(sources, nameFlag);
}
bool CQ7Panel::HasExternalButtons() const { return m_externalButtons.HasExternalButtons(); }
bool CQ7Panel::HasExternalButtonMap(std::int32_t mapId) const { return m_externalButtons.HasExternalButtonMap(mapId); }
// ExecuteExternalButtonCommand calls this with a holder id and with map id 0 for the template. The
// callers here test both the result and the pointer before they use the button.
HRESULT CQ7Panel::GetExternalButton(std::int32_t mapId, std::int32_t buttonId, CQ7Button** out) const
{
    return m_externalButtons.GetExternalButton(mapId, buttonId, out);
}
HRESULT CQ7Panel::GetExternalButtonMap(std::int32_t mapId, CQ7ExternalButtonMap** out) const
{
    return m_externalButtons.GetExternalButtonMap(mapId, out);
}
HRESULT CQ7Panel::RemoveExternalButtonMap(std::int32_t mapId)
{
    return m_externalButtons.RemoveExternalButtonMap(mapId);
}
HRESULT CQ7Panel::RemoveAllExternalButtonMaps() { return m_externalButtons.RemoveAllExternalButtonMaps(); }

// Frame values travel as VARIANTs. ReadExternalButton uses the width and height only when they are
// VT_I2 and takes 0 otherwise.
HRESULT CQ7Panel::GetExtButtonFrameImage(VARIANT* out) const { return m_externalButtons.GetExtButtonFrameImage(out); }
HRESULT CQ7Panel::GetExtButtonFrameLeft(VARIANT* out) const { return m_externalButtons.GetExtButtonFrameLeft(out); }
HRESULT CQ7Panel::GetExtButtonFrameTop(VARIANT* out) const { return m_externalButtons.GetExtButtonFrameTop(out); }
HRESULT CQ7Panel::GetExtButtonFrameWidth(VARIANT* out) const { return m_externalButtons.GetExtButtonFrameWidth(out); }
HRESULT CQ7Panel::GetExtButtonFrameHeight(VARIANT* out) const { return m_externalButtons.GetExtButtonFrameHeight(out); }
HRESULT CQ7Panel::SetExtButtonFrameImage(const VARIANT& value)
{
    return m_externalButtons.SetExtButtonFrameImage(value);
}
HRESULT CQ7Panel::SetExtButtonFrameLeft(const VARIANT& value) { return m_externalButtons.SetExtButtonFrameLeft(value); }
HRESULT CQ7Panel::SetExtButtonFrameTop(const VARIANT& value) { return m_externalButtons.SetExtButtonFrameTop(value); }
HRESULT CQ7Panel::SetExtButtonFrameWidth(const VARIANT& value)
{
    return m_externalButtons.SetExtButtonFrameWidth(value);
}
HRESULT CQ7Panel::SetExtButtonFrameHeight(const VARIANT& value)
{
    return m_externalButtons.SetExtButtonFrameHeight(value);
}

// ---- Property sets on external buttons ----

HRESULT CQ7Panel::ReplaceByTemplateButton(CQ7ExternalButtonMap* map, std::int32_t holderId, std::int32_t buttonId)
{
    // The replacement is allocated, and the template looked up, before anything is removed, so
    // running out of memory leaves the old button and its records as they were.
    std::unique_ptr<CQ7Button> fresh(new (std::nothrow) CQ7Button(ButtonServices()));
    if (!fresh) return E_OUTOFMEMORY;
    CQ7Button* templateButton = nullptr;
    // Without a template button there is nothing to follow: the old button stays and the call
    // still counts as done.
    if (GetExternalButton(0, buttonId, &templateButton) != S_OK || !templateButton) return S_OK;
    *fresh = *templateButton;
    // The old button's records go with it.
    RemoveButtonCodeMaps(holderId, buttonId);
    RemoveButtonEventMaps(CQ8EventMap::kPageFlip, holderId, buttonId);
    RemoveButtonEventMaps(CQ8EventMap::kLaunch, holderId, buttonId);
    RemoveTargetFromAllGroups(holderId, buttonId);
    // The services pointer can be null; the dynamic data and drop records are then passed over.
    if (IQ7ButtonPanel* services = ButtonServices()) {
        services->RemoveDynDataButtonMap(holderId, buttonId);
        services->RemoveButtonDropGroupMap(holderId, buttonId);
        services->RemoveButtonDropTargetMap(holderId, buttonId);
    }
    // The old button leaves before the copy enters, so the map is not asked to hold two buttons
    // for one id. Pointers to the old button, such as the one ExecuteExternalButtonCommand looked
    // up, must not be used after this.
    map->RemoveButton(buttonId);
    const HRESULT hr = map->AddButton(fresh.get());
    // The map owns the copy only once AddButton has answered S_OK; on any other result the
    // unique_ptr deletes it.
    if (hr == S_OK) fresh.release();
    return hr;
}

// Runs one property set in stages that share hr: check the command, find the button, let it
// execute, then do the follow-up for a template change, an override switched on or an override
// switched off. Once hr is not S_OK the later stages are skipped. S_FALSE means the command was
// refused.
HRESULT CQ7Panel::ExecuteExternalButtonCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    const std::int32_t holderId = command->PageID();
    const std::int32_t buttonId = command->ButtonID();
    if (holderId < kHolderBase || buttonId <= 0) return S_FALSE;
    CCommandScope scope(*this, command);

    HRESULT hr = S_OK;
    // A wrong command does not return here; S_FALSE carries it past the later stages to the common
    // failure trace at the end. The message shows the type if that is wrong, otherwise the action.
    if (command->Type() != CT_Button || command->Action() != CA_SetValue) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command received ->%d<-",
                     command->Type() != CT_Button ? command->Type() : command->Action());
        hr = S_FALSE;
    }
    // Kept for the steps after ExecuteCommand, which pass the value on to the following copies and
    // pick the override branch. Without a data item the id stays 0 and the value empty.
    std::int32_t propertyId = 0;
    VARIANT value;
    if (const CQ7DataModelItem* item = command->DataItem()) {
        propertyId = item->PropertyId();
        value = item->Value();
    }
    CQ7Button* button = nullptr;
    if (hr == S_OK) {
        hr = GetExternalButton(holderId, buttonId, &button);
        if (hr == S_OK && !button) hr = S_FALSE;
    }
    // The override property itself must pass the check below, or a copy that follows the template
    // could never be switched to settings of its own.
    const bool pageHolder = holderId > kHolderBase;
    // A page's copy takes other properties only while it overrides the
    // template.
    if (hr == S_OK && pageHolder && propertyId != kPropButtonOverrideGlobalSettings && !Overrides(*button)) hr = S_FALSE;
    if (hr == S_OK) hr = button->ExecuteCommand(command);

    if (hr == S_OK && !pageHolder) {
        // The copies that follow the template change with it; undoing the
        // template's change runs here again and changes them back.
        for (CQ7Button* copy : m_externalButtons.FollowingCopies(buttonId)) {
            // SetCommand answers the command it sets, not the one before.
            CQ8Command* previous = copy->GetCommand();
            copy->SetCommand(command);
            // Each copy gets the same property and value as the template. What this call returns
            // does not alter hr, so the result remains that of the template's own change.
            copy->SetGeneratedButtonCommand(propertyId, value, nullptr);
            copy->SetCommand(previous);
        }
    } else if (hr == S_OK && propertyId == kPropButtonOverrideGlobalSettings && IsTrue(value)) {
        // Stays true when the override is simply switched on: the button keeps the settings it
        // has, and its codes are filed below. It turns false once saved settings have been parsed.
        bool registerCodes = true;
        if (!command->IsUndoable() && !command->Text().empty()) {
            // The undo of switching the override off carries the button's
            // own settings.
            ITextTransport* transport = GetTransport();
            std::unique_ptr<CQ7DataModelItem> tree;
            const VARIANT text = VARIANT::Bstr(command->Text());
            // No transport counts as a failure, since the saved settings could not be restored
            // without one.
            hr = transport ? transport->ParseText(&text, &tree, 0) : E_FAIL;
            if (hr == S_OK && tree) {
                registerCodes = false;
                // The saved text must have one shape: a panel element whose first child is a page,
                // whose second child (index 1) is the button. Anything else ends in E_FAIL with
                // the button's data untouched.
                const CQ7DataModelItem* page = tree->PropertyId() == kPropPanelPanel ? tree->ChildAt(0) : nullptr;
                const CQ7DataModelItem* saved = page && page->PropertyId() == kPropPagePage ? page->ChildAt(1) : nullptr;
                if (saved && saved->PropertyId() == kPropButtonButton) {
                    // What the button holds is released before the saved data is read into it, the
                    // same order ReadExternalButton uses for a button already in its map.
                    button->ReleaseSubObjects();
                    hr = button->ReadButtonData(saved, 0, 0, 0, 0, nullptr);
                } else {
                    hr = E_FAIL;
                }
            }
        }
        // Only codes above 0 are filed, each with its own port: address code 5 with channel and
        // level code 0 files one map. They go under the holder and button id, the pair by which
        // ReplaceByTemplateButton removes them.
        if (registerCodes) {
            if (button->GetAddressCode() > 0)
                AddAddressCodeMap(button->GetAddressPortNumber(), button->GetAddressCode(), holderId, buttonId, "", "");
            if (button->GetChannelCode() > 0)
                AddChannelCodeMap(button->GetChannelPortNumber(), button->GetChannelCode(), holderId, buttonId, "", "");
            if (button->GetLevelCode() > 0)
                AddLevelCodeMap(button->GetLevelPortNumber(), button->GetLevelCode(), holderId, buttonId, "", "",
                                VARIANT_FALSE);
        }
    } else if (hr == S_OK && propertyId == kPropButtonOverrideGlobalSettings) {
        // Override switched off on a page's copy; the template itself took the first branch. If
        // the map or the template button is not found, the copy stays as it is and hr stays S_OK.
        CQ7ExternalButtonMap* map = m_externalButtons.FirstExternalButtonMap(holderId);
        CQ7Button* templateButton = nullptr;
        if (map && GetExternalButton(0, buttonId, &templateButton) == S_OK && templateButton)
            hr = ReplaceByTemplateButton(map, holderId, buttonId);
    }
    // S_FALSE is traced too, so refused commands show up as well as real errors.
    if (hr != S_OK) TraceCommandFailure(hr);
    return hr;
}
