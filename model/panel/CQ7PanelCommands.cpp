// The panel's half of command execution: the frame around every handler
// (the handlers stand in CQ7PanelCommandTable), with the panel's own property
// sets ("Panel Set " + the property's display name in the undo list).
#include "model/panel/CQ7Panel.h"

#include "model/panel/CQ7PanelCommandTable.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandHelpers.h"
#include "model/core/ModelTrace.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <map>

namespace {

using Setter = HRESULT (CQ7Panel::*)(const VARIANT&);

struct SetterRow {
    std::int32_t id;
    Setter setter;
    // The setter's refusal is also the handler's return value, so that the
    // caller learns that the value was not taken.
    bool returnsRefusal;
};

constexpr SetterRow kSetters[] = {
    {0x105, &CQ7Panel::SetProtection, true},
    {0x106, &CQ7Panel::SetPassword, true},
    {0x112, &CQ7Panel::SetDesignVersion, false},
    {0x113, &CQ7Panel::SetPanelType, true},
    {0x114, &CQ7Panel::SetFileRevision, false},
    {0x115, &CQ7Panel::SetUserProfile, false},
    {0x116, &CQ7Panel::SetDealerId, false},
    {0x118, &CQ7Panel::SetSalesOrder, false},
    {0x119, &CQ7Panel::SetPurchaseOrder, false},
    {0x11a, &CQ7Panel::SetJobComment, false},
    {0x11b, &CQ7Panel::SetDesignerId, false},
    {0x11d, &CQ7Panel::SetRevisionDate, false},
    {0x11f, &CQ7Panel::SetFileName, false},
    {0x120, &CQ7Panel::SetProjectDirectory, false},
    {0x121, &CQ7Panel::SetPortCount, false},
    {0x122, &CQ7Panel::SetSetupPort, false},
    {0x124, &CQ7Panel::SetChannelCount, false},
    {0x126, &CQ7Panel::SetPowerUpPage, false},
    {0x127, &CQ7Panel::SetPowerUpPopupPages, false},
    {0x128, &CQ7Panel::SetFeedbackBlinkRate, false},
    {0x129, &CQ7Panel::SetStartupString, false},
    {0x12a, &CQ7Panel::SetWakeupString, false},
    {0x12b, &CQ7Panel::SetSleepString, false},
    {0x12c, &CQ7Panel::SetStandbyString, false},
    {0x12d, &CQ7Panel::SetShutdownString, false},
    {0x12e, &CQ7Panel::SetIdlePage, false},
    {0x12f, &CQ7Panel::SetIdleTimeout, false},
    {0x130, &CQ7Panel::SetExtButtonsKey, true},
    {0x131, &CQ7Panel::SetScreenWidth, true},
    {0x132, &CQ7Panel::SetScreenHeight, true},
    {0x133, &CQ7Panel::SetScreenRefresh, false},
    {0x134, &CQ7Panel::SetScreenRotate, false},
    {0x135, &CQ7Panel::SetScreenDescription, true},
    {0x136, &CQ7Panel::SetPageTracking, false},
    {0x137, &CQ7Panel::SetCursor, false},
    {0x138, &CQ7Panel::SetBrightness, false},
    {0x147, &CQ7Panel::SetGeneratedFilenames, false},
    {0x148, &CQ7Panel::SetLockEdits, false},
    {0x14c, &CQ7Panel::SetLightSensorLevelPort, false},
    {0x14d, &CQ7Panel::SetLightSensorLevelCode, false},
    {0x14e, &CQ7Panel::SetLightSensorChannelPort, false},
    {0x14f, &CQ7Panel::SetLightSensorChannelCode, false},
    {0x150, &CQ7Panel::SetMotionSensorChannelPort, false},
    {0x151, &CQ7Panel::SetMotionSensorChannelCode, false},
    {0x152, &CQ7Panel::SetBatteryLevelPort, false},
    {0x153, &CQ7Panel::SetBatteryLevelCode, false},
    {0x154, &CQ7Panel::SetIrPortORV38Emit, false},
    {0x155, &CQ7Panel::SetIrPortORV455Emit, false},
    {0x156, &CQ7Panel::SetIrPortORV38Recv, false},
    {0x157, &CQ7Panel::SetIrPortORV455Recv, false},
    {0x15a, &CQ7Panel::SetCradleChannelPort, false},
    {0x15b, &CQ7Panel::SetCradleChannelCode, false},
    {0x162, &CQ7Panel::SetActivePalette, true},
    {0x166, &CQ7Panel::SetColorChoice, true},
    {0x167, &CQ7Panel::SetSpecifyPortCount, true},
    {0x168, &CQ7Panel::SetSpecifyChanCount, true},
    {0x169, &CQ7Panel::SetMarqueeSpeed, false},
    {0x16a, &CQ7Panel::SetSetupPagesProject, false},
    {0x16b, &CQ7Panel::SetVoipCommandPort, false},
};

// The undo command of a user IR port entry repeats the entry item with the
// new port in its port child; that child must carry the port the number had
// before (0 without an entry), or the undo would set the new port again.
void PutOldPortIntoUndoEntry(CQ8Command* command, const std::map<std::int32_t, std::int32_t>& before)
{
    CQXMemento* memento = command->Memento();
    CQ8Command* undo = memento ? memento->UndoCommand() : nullptr;
    CQ7DataModelItem* entry = undo ? undo->DataItem() : nullptr;
    if (!entry || entry->PropertyId() != kPropUserIrPortEntry || entry->ChildCount() < 2) return;
    CQ7DataModelItem* number = entry->ChildAt(0);
    CQ7DataModelItem* port = entry->ChildAt(1);
    if (!number || !port || port->PropertyId() != kPropUserIrPortValue) return;
    VARIANT value;
    if (number->GetValue(&value) != S_OK) return;
    std::int32_t n = 0;
    if (value.vt() == VT_I2)
        n = value.iVal();
    else if (value.vt() == VT_I4)
        n = static_cast<std::int16_t>(value.lVal());
    else
        return;
    const auto found = before.find(n);
    VARIANT old = VARIANT::I4(found == before.end() ? 0 : found->second);
    port->SetValue(&old);
}

const SetterRow* FindSetter(std::int32_t id)
{
    for (const SetterRow& row : kSetters)
        if (row.id == id) return &row;
    return nullptr;
}

using CommandHelpers::CCommandScope;

}  // namespace

HRESULT CQ7Panel::ExecuteCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    const std::int32_t type = command->Type();
    const std::int32_t action = command->Action();
    CCommandScope scope(*this, command);

    if (type > CT_DropGroup || type < CT_Panel) {
        TraceInvalidCommand(type);
        return S_FALSE;
    }
    const CQ7PanelCommandTable::Handler handler = CQ7PanelCommandTable::Find(type, action);
    if (!handler) {
        TraceInvalidCommand(action);
        return S_FALSE;
    }
    const HRESULT hr = handler(*this, command);
    if (hr != S_OK) TraceCommandFailure(hr);
    return hr;
}

HRESULT CQ7Panel::SetPanelProperty(CQ8Command* command)
{
    CQ7DataModelItem* item = command->DataItem();
    std::int32_t propertyId = 0;
    HRESULT hr = CommandHelpers::GetSetPropertyId(command, &propertyId);
    if (FAILED(hr)) return hr;
    VARIANT value;
    hr = item->GetValue(&value);
    if (FAILED(hr)) {
        TraceText("ERROR: Unable to get the Data Value");
        return hr;
    }

    HRESULT code = S_OK;
    bool returnsRefusal = false;
    if (propertyId == kPropPanelJobName) {
        // Only a text is a job name; anything else changes nothing.
        if (value.vt() == VT_BSTR) {
            code = CheckNameInUse(value.bstrVal());
            if (code == S_OK) code = SetJobName(value);
        }
    } else if (propertyId == kPropPanelUserIrEmitter1Port158 || propertyId == kPropPanelUserIrEmitter1Port159) {
        code = SetIrPortUser1(propertyId == kPropPanelUserIrEmitter1Port158 ? 1 : 2, value);
    } else if (propertyId == kPropUserIrPortEntry) {
        const std::map<std::int32_t, std::int32_t> before = UserIRPorts();
        code = SetUserIRPortEntry(item);
        if (code == S_OK) PutOldPortIntoUndoEntry(command, before);
    } else if (const SetterRow* row = FindSetter(propertyId)) {
        code = (this->*(row->setter))(value);
        returnsRefusal = row->returnsRefusal;
    } else {
        TraceInvalidProperty(propertyId);
        code = S_FALSE;
    }
    command->SetResult(code);

    if (code == S_OK) CommandHelpers::NamePropertySet(command, "Panel Set ", propertyId);
    return returnsRefusal ? code : S_OK;
}
