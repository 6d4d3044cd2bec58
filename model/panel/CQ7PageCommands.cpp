// The page's command handler: the page's own property sets ("Page Set " +
// the property's display name in the undo list), the creation and removal
// of buttons, and the forwarding of button, state, bitmap-entry,
// multi-state and event-action commands to the objects that run them.
#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandHelpers.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PanelCodeMaps.h"
#include "model/panel/CQ8EventMap.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/panel/PageCommandHelpers.h"
#include "platform/Trace.h"

#include <cstdio>
#include <new>

namespace {

using CommandHelpers::CCommandScope;
using CommandHelpers::NameIfUndoable;
using CommandHelpers::NameWithRecordIfUndoable;
using PageCommandHelpers::ButtonTakesStateCommand;
using PageCommandHelpers::ClipboardSettings;
using PageCommandHelpers::ClipboardSettingsOf;
using PageCommandHelpers::IsButtonType;
using PageCommandHelpers::IsStateCommandType;

constexpr HRESULT kNoActionContainer = MakeHResult(0xF000086Fu);
// Not every button of a multi-button paste fitted on the page.
constexpr HRESULT kPageFullPartly = MakeHResult(0xF0000814u);
constexpr std::int32_t kTypeListView = 9;

// The file of an installed font by its full name: the panel's font record
// of it when the panel has one, else the catalogue's; 1 for a name the
// installed-font catalogue does not know.
HRESULT FontFileOf(IQ7ButtonPanel* panel, const VARIANT& name, std::string* file)
{
    if (!panel || name.vt() != VT_BSTR) return S_FALSE;
    std::string catalogue;
    if (panel->FindSystemFontByName(name.bstrVal(), &catalogue) != S_OK) return S_FALSE;
    if (panel->FindPanelFontFile(name.bstrVal(), file) != S_OK) *file = catalogue;
    return S_OK;
}

}  // namespace

HRESULT CQ7Page::CutOrCopyButton(CQ8Command* command, bool cut)
{
    CQ7Button* button = nullptr;
    command->GetButton(&button);
    if (!button || !m_panel) return S_FALSE;
    const ClipboardSettings settings = ClipboardSettingsOf(m_panel);
    HRESULT hr = m_panel->CopyButton(button, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE, command,
                                     settings.setupProject ? VARIANT_TRUE : VARIANT_FALSE);
    if (hr != S_OK || !cut) return hr;
    const std::int32_t id = button->ID();
    command->SetButtonID(id);
    // A button whose undo record cannot be made stays on the page.
    const VARIANT zero = VARIANT::I4(0);
    hr = RecordUndo(&zero);
    if (FAILED(hr)) return hr;
    ForgetButton(id);
    // Its memberships in drop groups go in the same undo step.
    if (m_panel) m_panel->RemoveTargetFromAllGroups(m_id, id);
    std::int32_t removed = 0;
    hr = RemoveButton(button, &removed);
    command->SetButton(nullptr);
    if (hr != S_OK) TraceText("ERROR: Unable to remove button in collection");
    return hr;
}

HRESULT CQ7Page::ExecuteCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    // The paint flag is cleared before the command runs.
    CCommandScope scope(*this, command);
    SetPaintFlag(VARIANT_FALSE);
    const std::int32_t type = command->Type();
    const std::int32_t action = command->Action();
    CQ7Button* button = nullptr;
    command->GetButton(&button);

    HRESULT hr = S_FALSE;
    if (type == CT_Page) {
        if (action == CA_SetValue) {
            hr = ExecutePageSet(command);
        } else {
            TraceInvalidCommand(action);
            hr = S_FALSE;
        }
    } else if (IsButtonType(type)) {
        switch (action) {
        case CA_SetValue:
            hr = button ? button->ExecuteCommand(command) : S_FALSE;
            break;
        case CA_Create:
            NameIfUndoable(command, type == CT_ListBox ? "List Box Create" : "Button Create");
            hr = CreateButton(command);
            break;
        case CA_Destroy:
            NameIfUndoable(command, "Button Remove");
            hr = DestroyButton(command, type);
            break;
        case CA_Cut:
            NameIfUndoable(command, "Button Cut");
            hr = CutOrCopyButton(command, true);
            break;
        case CA_Copy:
            if (type == CT_Button) NameIfUndoable(command, "Button Copy");
            hr = CutOrCopyButton(command, false);
            break;
        case CA_Paste: {
            // Named after the paste, so that the redo command the paste
            // builds from it keeps its own name.
            hr = PasteButtonsFromClipboard(button, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE,
                                           VARIANT_FALSE, VARIANT_FALSE);
            NameWithRecordIfUndoable(command, "Button Paste");
            command->SetResult(hr);
            if (hr == kPageFullPartly) hr = S_OK;
            break;
        }
        default:
            TraceInvalidCommand(action);
            hr = S_FALSE;
            break;
        }
    } else if (IsStateCommandType(type)) {
        if (!button)
            hr = m_state.ExecuteCommand(command);
        else if (ButtonTakesStateCommand(type, action))
            hr = button->ExecuteCommand(command);
        else {
            TraceInvalidCommand(action);
            hr = S_FALSE;
        }
    } else if (type == CT_MultiButton) {
        if (action == CA_Destroy) {
            NameIfUndoable(command, "Scaled Btn Remove");
            hr = DestroyButton(command, type);
        } else if (action == CA_Paste) {
            const ClipboardSettings settings = ClipboardSettingsOf(m_panel);
            hr = PasteButtonsFromClipboard(button, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE,
                                           VARIANT_TRUE, settings.ordinaryTarget ? VARIANT_TRUE : VARIANT_FALSE);
            NameWithRecordIfUndoable(command, settings.ordinaryTarget ? "Scaled Btn Paste" : "Button Paste");
            command->SetResult(hr);
            if (hr == kPageFullPartly) hr = S_OK;
        } else {
            TraceInvalidCommand(action);
            hr = S_FALSE;
        }
    } else if (type == CT_EventAction) {
        if (button) {
            hr = button->ExecuteCommand(command);
        } else if (!m_actions) {
            // The page's event actions exist only once their container was
            // made; the handler never makes it.
            hr = kNoActionContainer;
            command->SetResult(hr);
        } else {
            m_actions->SetTransport(GetTransport());
            hr = m_actions->ExecuteCommand(command, action);
        }
    } else {
        TraceInvalidCommand(type);
        hr = S_FALSE;
    }
    if (hr != S_OK) TraceCommandFailure(hr);
    return hr;
}

HRESULT CQ7Page::ExecutePageSet(CQ8Command* command)
{
    std::int32_t propertyId = 0;
    const HRESULT read = CommandHelpers::GetSetPropertyId(command, &propertyId);
    if (FAILED(read)) return read;
    const VARIANT& value = command->DataItem()->Value();
    HRESULT code = S_OK;
    switch (propertyId) {
    case kPropPageName: code = SetName(value); break;
    case kPropPageDescription: code = SetDescription(value); break;
    case kPropPageAddressPort: code = SetAddressPort(value); break;
    case kPropPageAddressCode: code = SetAddress(value); break;
    case kPropPageChannelPort: code = SetChannelPort(value); break;
    case kPropPageChannelCode: code = SetChannel(value); break;
    default:
        TraceInvalidProperty(propertyId);
        command->SetResult(S_FALSE);
        return S_OK;
    }
    command->SetResult(code);
    if (code == S_OK) CommandHelpers::NamePropertySet(command, "Page Set ", propertyId);
    return S_OK;
}

HRESULT CQ7Page::CreateButton(CQ8Command* command)
{
    auto made = std::unique_ptr<CQ7Button>(new (std::nothrow) CQ7Button(m_buttonPanel));
    if (!made) {
        command->SetResult(S_FALSE);
        return S_FALSE;
    }
    CQ7Button* button = nullptr;
    HRESULT hr = AddButton(&made, 0, kAddCreate, &button);
    if (hr != S_OK) {
        command->SetResult(hr);
        return hr;
    }
    const std::int32_t id = button->ID();
    command->SetButton(button);
    command->SetButtonID(id);
    button->SetBoundHeight(m_height);
    button->SetBoundWidth(m_width);
    std::string objectName;
    button->GetObjectName(&objectName);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " %ld", static_cast<long>(id));
    button->CQ7DMBase::SetName(VARIANT::Bstr(objectName + suffix), VARIANT_FALSE);

    // Two states: the first (and every state of a multi-state button) the
    // off-state defaults, the second the on-state defaults.
    const std::int32_t buttonType = button->GetTypeValue();
    const bool multiState = buttonType == 1 || buttonType == 3;
    const CQ7DMPreferences* preferences = m_buttonPanel ? m_buttonPanel->GetPreferences() : nullptr;
    for (std::int32_t number = 1; number <= 2; ++number) {
        auto state = std::unique_ptr<CQ7State>(new (std::nothrow) CQ7State(m_buttonPanel));
        if (!state) {
            command->SetResult(S_FALSE);
            return S_FALSE;
        }
        state->SetOwnerButton(button);
        state->SetNumber(number);
        // The states are as new as their button: the creation's one undo
        // record (removing the button) covers them, so their setters run
        // without a command and record nothing.
        state->SetGeneratedDefaults(multiState || number == 1 ? 0 : 1, nullptr, command->Type());
        if (buttonType == kTypeListView && preferences) {
            state->SetBorder(VARIANT::Bstr("Single Line"));
            VARIANT fontName, fontSize;
            if (number == 1) {
                preferences->GetListviewFontName(&fontName);
                preferences->GetListviewFontSize(&fontSize);
            } else {
                preferences->GetListviewSecondaryFontName(&fontName);
                preferences->GetListviewSecondaryFontSize(&fontSize);
            }
            std::string file;
            if (FontFileOf(m_buttonPanel, fontName, &file) == S_OK) state->SetAltFontFile(VARIANT::Bstr(file));
            if (fontSize.vt() != VT_EMPTY) state->SetAltFontSize(fontSize);
        }
        CQ7State* raw = state.get();
        hr = button->SetStateAt(number, state.release(), 1);
        if (hr != S_OK) {
            delete raw;
            command->SetResult(hr);
            return hr;
        }
        raw->SetOwnerButton(button);
    }
    // Setting the type again settles the states for it.
    VARIANT typeValue;
    button->GetType(&typeValue, 0);
    button->ChangeType(typeValue);

    const VARIANT empty{};
    RecordUndo(&empty);
    command->SetResult(S_OK);
    return S_OK;
}

void CQ7Page::ForgetButton(std::int32_t buttonId)
{
    // The panel's maps that the button services reach no longer name the
    // button: its channel, address and level codes, its dynamic-data entry
    // and its drop-group and drop-target records.
    if (!m_buttonPanel) {
        if (m_panel) m_panel->RemoveButtonCodeMaps(m_id, buttonId);
        return;
    }
    m_buttonPanel->RemoveCodeMap(m_id, buttonId, kCodeMapChannel);
    m_buttonPanel->RemoveCodeMap(m_id, buttonId, kCodeMapAddress);
    m_buttonPanel->RemoveCodeMap(m_id, buttonId, kCodeMapLevel);
    m_buttonPanel->RemoveDynDataButtonMap(m_id, buttonId);
    m_buttonPanel->RemoveButtonDropGroupMap(m_id, buttonId);
    m_buttonPanel->RemoveButtonDropTargetMap(m_id, buttonId);
    // The string and command entries of its event actions name actions
    // that go with the button.
    if (m_panel) {
        m_panel->RemoveCodeMap(m_id, buttonId, CQ7PanelCodeMaps::CodeMapStringOutput);
        m_panel->RemoveCodeMap(m_id, buttonId, CQ7PanelCodeMaps::CodeMapCommandString);
        m_panel->RemoveButtonEventMaps(CQ8EventMap::kPageFlip, m_id, buttonId);
        m_panel->RemoveButtonEventMaps(CQ8EventMap::kLaunch, m_id, buttonId);
    }
}

HRESULT CQ7Page::DestroyButton(CQ8Command* command, std::int32_t)
{
    CQ7Button* button = nullptr;
    command->GetButton(&button);
    if (!button) {
        // The id alone names the button when the command carries no object.
        if (GetButton(command->ButtonID(), &button) != S_OK) button = nullptr;
    }
    if (!button || Slot(button->ID()) != button) {
        TraceText("ERROR: Unable to remove button in collection");
        command->SetResult(S_FALSE);
        return S_FALSE;
    }
    const std::int32_t id = button->ID();
    command->SetButton(button);
    command->SetButtonID(id);
    const VARIANT empty{};
    RecordUndo(&empty);
    ForgetButton(id);
    if (m_panel) m_panel->RemoveTargetFromAllGroups(m_id, id);
    std::int32_t removed = 0;
    HRESULT hr = RemoveButton(button, &removed);
    command->SetButton(nullptr);
    if (hr != S_OK) TraceText("ERROR: Unable to remove button in collection");
    command->SetResult(hr);
    return hr;
}
