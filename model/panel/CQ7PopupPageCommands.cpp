// The popup page's command handler: its own property sets ("Popup Page Set "
// + the property's display name in the undo list), the creation and removal
// of its buttons, the commands of its buttons and of its own state, and the
// application-parameter commands of an application window.
#include "model/panel/CQ7PopupPage.h"

#include "model/CQ7DataModelItem.h"
#include "model/CQ7DocManager.h"
#include "model/Q8Command.h"
#include "model/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Panel.h"
#include "platform/Trace.h"

namespace {

constexpr HRESULT kNoActionContainer = MakeHResult(0xF000086Fu);
constexpr HRESULT kTooManyButtons = MakeHResult(0xF0000814u);
constexpr std::int32_t kNameId = 0x205;
constexpr std::int32_t kNewPopupNameId = 0x21F;
constexpr std::int32_t kHasDynamicSetupPages = 0x1629;

void TraceInvalid(std::int32_t what)
{
    RVL_TRACE_WHERE();
    TraceMessage("ERROR: Invalid command received ->%d<-", what);
}

// A scaled paste scales to the target unless the panel type has dynamic
// setup pages and the project is a setup-pages project.
bool IsOrdinaryPasteTarget(CQ7Panel* panel)
{
    if (!panel || !panel->DocManager()) return true;
    VARIANT typeName;
    panel->GetPanelType(&typeName);
    const std::string name = typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string();
    VARIANT hasSetupPages;
    panel->DocManager()->GetPanelTypeProperty(kHasDynamicSetupPages, &hasSetupPages, &name);
    VARIANT setupProject;
    panel->GetSetupPagesProject(&setupProject);
    const bool dynamic = hasSetupPages.vt() == VT_BOOL && hasSetupPages.boolVal() == VARIANT_TRUE;
    const bool project = setupProject.vt() == VT_BOOL && setupProject.boolVal() == VARIANT_TRUE;
    return !(dynamic && project);
}

bool IsButtonType(std::int32_t type) { return type == CT_Button || type == CT_ListBox || type == CT_AddressedButton; }

bool ButtonTakesStateAction(std::int32_t action)
{
    return (action >= CA_SetValue && action <= CA_Paste) || (action >= CA_MoveUp && action <= CA_Edit) ||
           action == CA_Insert;
}

void SetUndoNameIfUndoable(CQ8Command* command, const char* name)
{
    if (command->IsUndoable()) command->SetNameIfEmpty(name);
}

// The popup page's current command is the running one while it runs and the
// previous one again on every way out; the paint flag is cleared first.
class CPopupCommandScope {
public:
    CPopupCommandScope(CQ7PopupPage& popup, CQ8Command* command) : m_popup(popup), m_previous(popup.GetCommand())
    {
        m_popup.SetCommand(command);
        m_popup.SetPaintFlag(VARIANT_FALSE);
    }
    ~CPopupCommandScope() { m_popup.SetCommand(m_previous); }
    CPopupCommandScope(const CPopupCommandScope&) = delete;
    CPopupCommandScope& operator=(const CPopupCommandScope&) = delete;

private:
    CQ7PopupPage& m_popup;
    CQ8Command* m_previous;
};

// Every path but the property set and the refused paste into an
// application window leaves its result in the command.
HRESULT Finish(CQ8Command* command, HRESULT hr)
{
    command->SetResult(hr);
    return hr;
}

}  // namespace

HRESULT CQ7PopupPage::ExecuteCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    CPopupCommandScope scope(*this, command);
    const std::int32_t type = command->Type();
    const std::int32_t action = command->Action();
    CQ7Button* button = nullptr;
    command->GetButton(&button);
    CQ7State* ownState = GetOwnState();

    HRESULT hr = S_FALSE;
    if (type == CT_PopupPage) {
        if (action == CA_SetValue)
            return ExecutePopupSet(command);
        TraceInvalid(action);
        hr = Finish(command, S_FALSE);
    } else if (IsButtonType(type)) {
        switch (action) {
        case CA_SetValue:
            hr = button ? button->ExecuteCommand(command) : Finish(command, S_FALSE);
            break;
        case CA_Create:
            SetUndoNameIfUndoable(command, type == CT_ListBox ? "List Box Create" : "Button Create");
            hr = CreateButton(command);
            break;
        case CA_Destroy:
            SetUndoNameIfUndoable(command, "Button Remove");
            hr = DestroyButton(command, type);
            break;
        case CA_Paste:
            // An application window holds no buttons of its own; nothing is
            // read and the command keeps no result.
            if (m_popupType == kPopupTypeAppWindow) return S_FALSE;
            SetUndoNameIfUndoable(command, "Button Paste");
            hr = Finish(command, PasteButtonsFromClipboard(button, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE,
                                                           VARIANT_FALSE, VARIANT_FALSE));
            break;
        case CA_Cut:
        case CA_Copy:
            // The popup page names copies of list boxes and addressed
            // buttons too.
            SetUndoNameIfUndoable(command, action == CA_Cut ? "Button Cut" : "Button Copy");
            hr = Finish(command, CutOrCopyButton(command, action == CA_Cut));
            break;
        default:
            TraceInvalid(action);
            hr = Finish(command, S_FALSE);
            break;
        }
    } else if (type == CT_State) {
        // Without a button the command is meant for the own state, whatever
        // state number it carries.
        if (!button)
            hr = ownState->ExecuteCommand(command);
        else if (ButtonTakesStateAction(action))
            hr = button->ExecuteCommand(command);
        else {
            TraceInvalid(action);
            hr = Finish(command, S_FALSE);
        }
    } else if (type == CT_BitmapEntry || type == CT_MultiState) {
        const bool accepted = type == CT_BitmapEntry
                                  ? (action == CA_SetValue || action == CA_Create || action == CA_Destroy)
                                  : (action == CA_Destroy || action == CA_Paste || action == CA_Replace);
        if (!button)
            hr = ownState->ExecuteCommand(command);
        else if (accepted)
            hr = button->ExecuteCommand(command);
        else {
            TraceInvalid(action);
            hr = Finish(command, S_FALSE);
        }
    } else if (type == CT_MultiButton) {
        if (action == CA_Destroy) {
            SetUndoNameIfUndoable(command, "Scaled Btn Remove");
            hr = DestroyButton(command, type);
        } else if (action == CA_Paste) {
            if (m_popupType == kPopupTypeAppWindow) return S_FALSE;
            const bool ordinary = IsOrdinaryPasteTarget(m_panel);
            SetUndoNameIfUndoable(command, ordinary ? "Scaled Btn Paste" : "Button Paste");
            hr = Finish(command, PasteButtonsFromClipboard(button, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE,
                                                           VARIANT_TRUE, ordinary ? VARIANT_TRUE : VARIANT_FALSE));
        } else {
            TraceInvalid(action);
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
            TraceInvalid(action);
            hr = Finish(command, S_FALSE);
            break;
        }
    } else {
        TraceInvalid(type);
        hr = Finish(command, S_FALSE);
    }
    if (hr == kTooManyButtons && (IsButtonType(type) || type == CT_MultiButton) && action == CA_Paste) {
        // A paste that filled the popup page keeps what it added; the
        // command's result tells the rest.
        return S_OK;
    }
    if (hr != S_OK) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Command Execution failed: hResult ->%ld<-", static_cast<long>(hr));
    }
    return hr;
}

HRESULT CQ7PopupPage::ExecutePopupSet(CQ8Command* command)
{
    CQ7DataModelItem* item = command->DataItem();
    std::int32_t propertyId = 0;
    const HRESULT read = item ? item->GetPropertyID(&propertyId) : E_INVALIDARG;
    if (!item || FAILED(read)) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Unable to get the Property ID");
        const HRESULT hr = FAILED(read) ? read : E_INVALIDARG;
        command->SetResult(hr);
        return hr;
    }
    const VARIANT& value = item->Value();
    HRESULT code = S_OK;
    switch (propertyId) {
    case 0x204: code = SetPopupType(value); break;
    case kNameId:
    case kNewPopupNameId: code = Rename(value); break;
    case 0x206: code = SetDescription(value); break;
    case 0x208:
        code = CQ7DMBase::SetLeft(value);
        if (code == S_OK) MergeResizeUndo();
        break;
    case 0x209:
        code = CQ7DMBase::SetTop(value);
        if (code == S_OK) MergeResizeUndo();
        break;
    case 0x20A: code = SetWidthFitting(value); break;
    case 0x20B: code = SetHeightFitting(value); break;
    case 0x20C: code = SetResetPos(value); break;
    case 0x20E: code = SetGroup(value); break;
    case 0x20F: code = SetTimeout(value); break;
    case 0x210: code = SetModal(value); break;
    case 0x211: code = SetGlobal(value); break;
    case 0x212: code = SetShowEffect(value); break;
    case 0x213: code = SetShowLocX(value); break;
    case 0x214: code = SetShowLocY(value); break;
    case 0x215: code = SetShowTime(value); break;
    case 0x216: code = SetHideEffect(value); break;
    case 0x217: code = SetHideLocX(value); break;
    case 0x218: code = SetHideLocY(value); break;
    case 0x219: code = SetHideTime(value); break;
    case 0x21A: code = SetAddressPort(value); break;
    case 0x21B: code = SetAddress(value); break;
    case 0x21C: code = SetChannelPort(value); break;
    case 0x21D: code = SetChannel(value); break;
    case 0x220: code = SetCollapseDirection(value); break;
    case 0x221: code = SetCollapseOffset(value); break;
    case 0x222: code = SetCollapseShowOpen(value); break;
    case 0x223: code = SetAppWindowType(value); break;
    case 0x224: code = SetAppWindowID(value); break;
    default:
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid Property ID ->%ld<-", static_cast<long>(propertyId));
        command->SetResult(S_FALSE);
        return S_OK;
    }
    command->SetResult(code);
    if (code == S_OK && command->Memento()) {
        std::string name = "Popup Page Set ";
        AppendPropertyName(propertyId == kNewPopupNameId ? kNameId : propertyId, &name);
        if (CQ8Command* undo = command->Memento()->UndoCommand()) undo->SetNameIfEmpty(name);
        if (CQ8Command* redo = command->Memento()->RedoCommand()) redo->SetNameIfEmpty(name);
    }
    return S_OK;
}

HRESULT CQ7PopupPage::DestroyAppParameters(CQ8Command*)
{
    // The snapshot of the parameters is the undo record.
    const VARIANT empty;
    RecordUndo(&empty);
    ClearAppParameters();
    return S_OK;
}

HRESULT CQ7PopupPage::PasteAppParametersFromCommand(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    return PasteAppParameters(command->Text());
}
