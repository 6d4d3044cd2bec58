// The panel's device-feature methods forward to its device features
// (CQ7PanelDeviceFeatures), which reach back through the host interface the
// panel implements here; and the panel type's reserved codes, filed as
// "[Reserved]" entries in the code maps.
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeGroup.h"

namespace {

// Device settings make a round trip through the panel: a setter passes the VARIANT to m_devices,
// which checks and stores it and then calls back into RecordDeviceChange and, for a sensor,
// RefileDeviceCode on its host. The getters read the plain integers from m_devices and wrap them
// for the caller. The reserved codes take a separate path, from the panel type's record through
// its groups into AddCodeMap. Both paths file under holder 0 in the same code maps, where the
// button id, the holder name and the last argument tell the entries apart.
constexpr std::int32_t kHighestDevicePort = CQ7PanelDeviceFeatures::kHighestDevicePort;
// Passed as the last argument of AddCodeMap for reserved entries, where a sensor's entry passes 0.
constexpr std::int16_t kReservedMark = -1;
constexpr const char* kReservedHolderName = "[Reserved]";

// Shared end of the getters below: a null out gives S_FALSE, otherwise the old content is cleared
// before the number goes in.
HRESULT GiveI4(std::int32_t value, VARIANT* out)
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::I4(value);
    return S_OK;
}

}  // namespace

// ---- IQ7DeviceFeatureHost ----

void CQ7Panel::RecordDeviceChange(const VARIANT& oldValue) { RecordUndo(&oldValue); }

// The removal names holder, property id and kind but no port, so the caller need not know where
// the entry was filed before. A channel sensor moved from port 1 to port 5 loses its old entry and
// is filed again at port 5.
void CQ7Panel::RefileDeviceCode(std::int32_t kind, std::int32_t codePropertyId, std::int32_t port, std::int32_t code,
                                const std::string& holderName)
{
    // Removal has to come first: the new entry has the same holder, property id and kind, so a
    // later removal would match it as well.
    RemovePanelCodeMap(0, codePropertyId, kind);
    // The call is made for a code of 0 too, so leaving such a sensor unfiled rests on AddCodeMap.
    AddCodeMap(port, code, 0, codePropertyId, kind, holderName, std::string(), 0, 0);
}

// ---- Forwarding ----

HRESULT CQ7Panel::SetLightSensorLevelPort(const VARIANT& value) { return m_devices.SetLightSensorLevelPort(value); }
HRESULT CQ7Panel::SetLightSensorLevelCode(const VARIANT& value) { return m_devices.SetLightSensorLevelCode(value); }
HRESULT CQ7Panel::SetLightSensorChannelPort(const VARIANT& value) { return m_devices.SetLightSensorChannelPort(value); }
HRESULT CQ7Panel::SetLightSensorChannelCode(const VARIANT& value) { return m_devices.SetLightSensorChannelCode(value); }
HRESULT CQ7Panel::SetMotionSensorChannelPort(const VARIANT& value)
{
    return m_devices.SetMotionSensorChannelPort(value);
}
HRESULT CQ7Panel::SetMotionSensorChannelCode(const VARIANT& value)
{
    return m_devices.SetMotionSensorChannelCode(value);
}
HRESULT CQ7Panel::SetBatteryLevelPort(const VARIANT& value) { return m_devices.SetBatteryLevelPort(value); }
HRESULT CQ7Panel::SetBatteryLevelCode(const VARIANT& value) { return m_devices.SetBatteryLevelCode(value); }
HRESULT CQ7Panel::SetCradleChannelPort(const VARIANT& value) { return m_devices.SetCradleChannelPort(value); }
HRESULT CQ7Panel::SetCradleChannelCode(const VARIANT& value) { return m_devices.SetCradleChannelCode(value); }
HRESULT CQ7Panel::SetIrPortORV38Emit(const VARIANT& value) { return m_devices.SetIrPortORV38Emit(value); }
HRESULT CQ7Panel::SetIrPortORV455Emit(const VARIANT& value) { return m_devices.SetIrPortORV455Emit(value); }
HRESULT CQ7Panel::SetIrPortORV38Recv(const VARIANT& value) { return m_devices.SetIrPortORV38Recv(value); }
HRESULT CQ7Panel::SetIrPortORV455Recv(const VARIANT& value) { return m_devices.SetIrPortORV455Recv(value); }
HRESULT CQ7Panel::SetVoipCommandPort(const VARIANT& value) { return m_devices.SetVoipCommandPort(value); }

HRESULT CQ7Panel::GetLightSensorLevelPort(VARIANT* out) const { return GiveI4(m_devices.LightSensorLevelPort(), out); }
HRESULT CQ7Panel::GetLightSensorLevelCode(VARIANT* out) const { return GiveI4(m_devices.LightSensorLevelCode(), out); }
HRESULT CQ7Panel::GetLightSensorChannelPort(VARIANT* out) const
{
    return GiveI4(m_devices.LightSensorChannelPort(), out);
}
HRESULT CQ7Panel::GetLightSensorChannelCode(VARIANT* out) const
{
    return GiveI4(m_devices.LightSensorChannelCode(), out);
}
HRESULT CQ7Panel::GetMotionSensorChannelPort(VARIANT* out) const
{
    return GiveI4(m_devices.MotionSensorChannelPort(), out);
}
HRESULT CQ7Panel::GetMotionSensorChannelCode(VARIANT* out) const
{
    return GiveI4(m_devices.MotionSensorChannelCode(), out);
}
HRESULT CQ7Panel::GetBatteryLevelPort(VARIANT* out) const { return GiveI4(m_devices.BatteryLevelPort(), out); }
HRESULT CQ7Panel::GetBatteryLevelCode(VARIANT* out) const { return GiveI4(m_devices.BatteryLevelCode(), out); }
HRESULT CQ7Panel::GetCradleChannelPort(VARIANT* out) const { return GiveI4(m_devices.CradleChannelPort(), out); }
HRESULT CQ7Panel::GetCradleChannelCode(VARIANT* out) const { return GiveI4(m_devices.CradleChannelCode(), out); }
HRESULT CQ7Panel::GetIrPortORV38Emit(VARIANT* out) const { return GiveI4(m_devices.IrPortORV38Emit(), out); }
HRESULT CQ7Panel::GetIrPortORV455Emit(VARIANT* out) const { return GiveI4(m_devices.IrPortORV455Emit(), out); }
HRESULT CQ7Panel::GetIrPortORV38Recv(VARIANT* out) const { return GiveI4(m_devices.IrPortORV38Recv(), out); }
HRESULT CQ7Panel::GetIrPortORV455Recv(VARIANT* out) const { return GiveI4(m_devices.IrPortORV455Recv(), out); }
HRESULT CQ7Panel::GetVoipCommandPort(VARIANT* out) const { return GiveI4(m_devices.VoipCommandPort(), out); }

HRESULT CQ7Panel::SetIrPortUser1(std::int32_t number, const VARIANT& value)
{
    return m_devices.SetIrPortUser1(number, value);
}
HRESULT CQ7Panel::GetUserIRPort(std::int32_t number, VARIANT* out) const
{
    return m_devices.GetUserIRPort(number, out);
}
HRESULT CQ7Panel::SetUserIRPortEntry(const CQ7DataModelItem* item) { return m_devices.SetUserIRPortEntry(item); }

// Picks the check by code-map kind and returns its result unchanged. out is handed on without a
// test here, and an unknown kind gives E_INVALIDARG with out untouched.
HRESULT CQ7Panel::GetCheckReservedCodes(std::int32_t kind, VARIANT* out) const
{
    switch (kind) {
    case CodeMapChannel: return GetCheckReservedChannels(out);
    case CodeMapAddress: return GetCheckReservedAddresses(out);
    case CodeMapLevel: return GetCheckReservedLevels(out);
    default: return E_INVALIDARG;
    }
}

// ---- Reserved codes of the panel type ----

HRESULT CQ7Panel::ReadReservedCodeGroups(const std::string& panelTypeName)
{
    if (panelTypeName.empty()) return E_INVALIDARG;
    // The lookup takes a pointer to a changeable string, so it works on a copy and the caller's
    // name stays as it is.
    std::string name = panelTypeName;
    CQ7PPF record;
    HRESULT hr = LookUpPanelType(&name, &record, VARIANT_TRUE);
    // Each result other than S_OK ends the method and is passed on, S_FALSE included.
    if (hr != S_OK) return hr;
    // The group pointers are obtained from record, a local that lives until the method returns and
    // so outlasts the loop below.
    std::vector<const CQ7ReservedCodeGroup*> groups;
    if (record.GetReservedCodeGroups(&groups) != S_OK || groups.empty()) return S_FALSE;

    using SetGetter = HRESULT (CQ7ReservedCodeGroup::*)(CQ7ReservedCodeSet*) const;
    // Pairs each code-map kind with the group method that reads its codes, so one loop body serves
    // all three. The table's order is the filing order within a group: addresses, channels,
    // levels.
    static constexpr struct {
        std::int32_t kind;
        SetGetter getter;
    } kKinds[] = {
        {CodeMapAddress, &CQ7ReservedCodeGroup::GetReservedAddresses},
        {CodeMapChannel, &CQ7ReservedCodeGroup::GetReservedChannels},
        {CodeMapLevel, &CQ7ReservedCodeGroup::GetReservedLevels},
    };
    bool entered = false;
    for (const CQ7ReservedCodeGroup* group : groups) {
        if (!group) continue;
        bool failed = false;
        for (const auto& kind : kKinds) {
            // A fresh set for each kind keeps the entries of one kind from being filed under the
            // next.
            CQ7ReservedCodeSet set;
            // A kind the group cannot supply is skipped without counting as a failure.
            if ((group->*kind.getter)(&set) != S_OK) continue;
            std::vector<CQ7CodeEntryEx> entries;
            set.GetEntries(&entries);
            for (const CQ7CodeEntryEx& entry : entries) {
                if (!entry.IsValid()) continue;
                // Entries outside ports 1 to 100 are passed over quietly: port 0 and port 101 are
                // skipped, port 100 is filed.
                if (entry.Port() < 1 || entry.Port() > kHighestDevicePort) continue;
                // The reserved id stands where a button id would. A channel entry with port 2,
                // code 15 and reserved id 7 is filed as port 2, code 15, holder 0, button 7 in the
                // channel map, with the entry's text beside the fixed holder name.
                const HRESULT added = AddCodeMap(entry.Port(), entry.Code(), 0, entry.ReservedId(), kind.kind,
                                                 kReservedHolderName, entry.Text(), 0, kReservedMark);
                // S_FALSE counts as a failure here too. The break leaves only this kind's entries;
                // the group's remaining kinds are still read.
                if (added != S_OK) {
                    failed = true;
                    break;
                }
                entered = true;
            }
        }
        // A failed filing ends the walk once the group's levels are done.
        if (failed) break;
    }
    // One filed entry is enough for S_OK: if three go in and the fourth fails, the three stay
    // filed and the result is still S_OK.
    return entered ? S_OK : S_FALSE;
}
