// The popup page's command handler: its own property sets ("Popup Page Set "
// + the property's display name in the undo list), the creation and removal
// of its buttons, the commands of its buttons and of its own state, and the
// application-parameter commands of an application window.
#include "model/panel/CQ7PopupPage.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandHelpers.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/panel/PageCommandHelpers.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

namespace {

using CommandHelpers::CCommandScope;
using CommandHelpers::NameIfUndoable;
using CommandHelpers::NameWithRecordIfUndoable;
// Every path but the property set and the refused paste into an
// application window leaves its result in the command.
using CommandHelpers::Finish;
using PageCommandHelpers::ButtonTakesStateCommand;
using PageCommandHelpers::ClipboardSettingsOf;
using PageCommandHelpers::IsButtonType;
using PageCommandHelpers::IsStateCommandType;

constexpr HRESULT kNoActionContainer = MakeHResult(0xF000086Fu);
constexpr HRESULT kTooManyButtons = MakeHResult(0xF0000814u);

}  // namespace

HRESULT CQ7PopupPage::ExecuteCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    // The paint flag is cleared before the command runs.
    CCommandScope scope(*this, command);
    SetPaintFlag(VARIANT_FALSE);
    const std::int32_t type = command->Type();
    const std::int32_t action = command->Action();
    CQ7Button* button = nullptr;
    command->GetButton(&button);
    CQ7State* ownState = GetOwnState();

    HRESULT hr = S_FALSE;
    if (type == CT_PopupPage) {
        if (action == CA_SetValue)
            return ExecutePopupSet(command);
        TraceInvalidCommand(action);
        hr = Finish(command, S_FALSE);
    } else if (IsButtonType(type)) {
        switch (action) {
        case CA_SetValue:
            hr = button ? button->ExecuteCommand(command) : Finish(command, S_FALSE);
            break;
        case CA_Create:
            NameIfUndoable(command, type == CT_ListBox ? "List Box Create" : "Button Create");
            hr = CreateButton(command);
            break;
        case CA_Destroy:
            NameIfUndoable(command, "Button Remove");
            hr = DestroyButton(command, type);
            break;
        case CA_Paste:
            // An application window holds no buttons of its own; nothing is
            // read and the command keeps no result.
            if (m_popupType == kPopupTypeAppWindow) return S_FALSE;
            // Named after the paste, so that the redo command the paste
            // builds from it keeps its own name.
            hr = Finish(command, PasteButtonsFromClipboard(button, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE,
                                                           VARIANT_FALSE, VARIANT_FALSE));
            NameWithRecordIfUndoable(command, "Button Paste");
            break;
        case CA_Cut:
        case CA_Copy:
            // The popup page names copies of list boxes and addressed
            // buttons too.
            NameIfUndoable(command, action == CA_Cut ? "Button Cut" : "Button Copy");
            hr = Finish(command, CutOrCopyButton(command, action == CA_Cut));
            break;
        default:
            TraceInvalidCommand(action);
            hr = Finish(command, S_FALSE);
            break;
        }
    } else if (IsStateCommandType(type)) {
        // Without a button the command is meant for the own state, whatever
        // state number it carries.
        if (!button)
            hr = ownState->ExecuteCommand(command);
        else if (ButtonTakesStateCommand(type, action))
            hr = button->ExecuteCommand(command);
        else {
            TraceInvalidCommand(action);
            hr = Finish(command, S_FALSE);
        }
    } else if (type == CT_MultiButton) {
        if (action == CA_Destroy) {
            NameIfUndoable(command, "Scaled Btn Remove");
            hr = DestroyButton(command, type);
        } else if (action == CA_Paste) {
            const bool ordinary = ClipboardSettingsOf(m_panel).ordinaryTarget;
            hr = Finish(command, PasteButtonsFromClipboard(button, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE,
                                                           VARIANT_TRUE, ordinary ? VARIANT_TRUE : VARIANT_FALSE));
            NameWithRecordIfUndoable(command, ordinary ? "Scaled Btn Paste" : "Button Paste");
        } else {
            TraceInvalidCommand(action);
            hr = Finish(command, S_FALSE);
        }
    } else if (type == CT_EventAction) {
        // A popup page has no event actions of its own.
        hr = button ? button->ExecuteCommand(command) : Finish(command, kNoActionContainer);
    } else if (type == CT_AppWindow) {
        switch (action) {
        case CA_SetValue:
        case CA_Create:
            hr = Finish(command, SetAppParameter(command->DataItem()));
            break;
        case CA_Destroy:
            hr = Finish(command, DestroyAppParameters(command));
            break;
        case CA_Paste:
            hr = Finish(command, PasteAppParametersFromCommand(command));
            break;
        default:
            TraceInvalidCommand(action);
            hr = Finish(command, S_FALSE);
            break;
        }
    } else {
        TraceInvalidCommand(type);
        hr = Finish(command, S_FALSE);
    }
    if (hr == kTooManyButtons && (IsButtonType(type) || type == CT_MultiButton) && action == CA_Paste) {
        // A paste that filled the popup page keeps what it added; the
        // command's result tells the rest.
        return S_OK;
    }
    if (hr != S_OK) TraceCommandFailure(hr);
    return hr;
}

HRESULT CQ7PopupPage::ExecutePopupSet(CQ8Command* command)
{
    std::int32_t propertyId = 0;
    const HRESULT read = CommandHelpers::GetSetPropertyId(command, &propertyId);
    if (FAILED(read)) return Finish(command, read);
    const VARIANT& value = command->DataItem()->Value();
    HRESULT code = S_OK;
    switch (propertyId) {
    case kPropPagePopupType: code = SetPopupType(value); break;
    case kPropPageName:
    case kPropPagePopupName: code = Rename(value); break;
    case kPropPageDescription: code = SetDescription(value); break;
    case kPropPageLeft:
        code = CQ7DMBase::SetLeft(value);
        if (code == S_OK) MergeResizeUndo();
        break;
    case kPropPageTop:
        code = CQ7DMBase::SetTop(value);
        if (code == S_OK) MergeResizeUndo();
        break;
    case kPropPageWidth: code = SetWidthFitting(value); break;
    case kPropPageHeight: code = SetHeightFitting(value); break;
    case kPropPageResetPosOnShow: code = SetResetPos(value); break;
    case kPropPageGroup: code = SetGroup(value); break;
    case kPropPageTimeout: code = SetTimeout(value); break;
    case kPropPageModal: code = SetModal(value); break;
    case kPropPageGlobal: code = SetGlobal(value); break;
    case kPropPageShowEffect: code = SetShowEffect(value); break;
    case kPropPageShowEffectXPos: code = SetShowLocX(value); break;
    case kPropPageShowEffectYPos: code = SetShowLocY(value); break;
    case kPropPageShowEffectTime: code = SetShowTime(value); break;
    case kPropPageHideEffect: code = SetHideEffect(value); break;
    case kPropPageHideEffectXPos: code = SetHideLocX(value); break;
    case kPropPageHideEffectYPos: code = SetHideLocY(value); break;
    case kPropPageHideEffectTime: code = SetHideTime(value); break;
    case kPropPageAddressPort: code = SetAddressPort(value); break;
    case kPropPageAddressCode: code = SetAddress(value); break;
    case kPropPageChannelPort: code = SetChannelPort(value); break;
    case kPropPageChannelCode: code = SetChannel(value); break;
    case kPropPageCollapseDirection: code = SetCollapseDirection(value); break;
    case kPropPageCollapseOffset: code = SetCollapseOffset(value); break;
    case kPropPageShowOpen: code = SetCollapseShowOpen(value); break;
    case kPropPageWindowType: code = SetAppWindowType(value); break;
    case kPropPageAppWindowId: code = SetAppWindowID(value); break;
    default:
        TraceInvalidProperty(propertyId);
        command->SetResult(S_FALSE);
        return S_OK;
    }
    command->SetResult(code);
    if (code == S_OK)
        CommandHelpers::NamePropertySet(command, "Popup Page Set ",
                                        propertyId == kPropPagePopupName ? kPropPageName : propertyId);
    return S_OK;
}

HRESULT CQ7PopupPage::DestroyAppParameters(CQ8Command*)
{
    // The snapshot of the parameters is the undo record.
    const VARIANT empty{};
    RecordUndo(&empty);
    ClearAppParameters();
    return S_OK;
}

HRESULT CQ7PopupPage::PasteAppParametersFromCommand(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    return PasteAppParameters(command->Text());
}
