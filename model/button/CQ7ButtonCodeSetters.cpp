// The function-code setters of a button (address, channel and level codes and
// their ports) and the registration of the button in the panel's code maps.
#include "model/command/Q8Command.h"
#include "model/button/CQ7ButtonFields.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeSet.h"

namespace {

// SetCode answers this when a direct edit picks a code reserved on the port the button already
// has; a paste gets code 0 instead.
constexpr HRESULT kCodeReservedOnPort = static_cast<HRESULT>(0xF000085A);
// SetPort answers this when the code already set is reserved on the port asked for; the port then
// stays as it was.
constexpr HRESULT kCodeReservedOnNewPort = static_cast<HRESULT>(0xF000085B);

// What differs between the three kinds, so that SetCode and SetPort can share one body: the
// property to clear, the upper limit of the code, and the paste control that decides whether a
// pasted value is kept.
struct CodeKind {
    std::int32_t codeProperty;
    std::int32_t maxCode;
    PasteControl pasteControl;
};

CodeKind KindOf(std::int32_t kind)
{
    switch (kind) {
    case kCodeMapAddress:
        return {kPropButtonAddressCode, CQ7Button::MaxCodeOf(kind), PasteControl::RetainAddressCodes};
    case kCodeMapChannel:
        return {kPropButtonChannelCode, CQ7Button::MaxCodeOf(kind), PasteControl::RetainChannelCodes};
    default: return {kPropButtonLevelCode, CQ7Button::MaxCodeOf(kind), PasteControl::RetainLevelCodes};
    }
}

// Whether the panel wants reserved codes of this kind checked. A failed call or a value that is
// not a VT_BOOL counts as no, and SetCode and SetPort then skip the IsReserved lookup.
bool Flag(IQ7ButtonPanel* panel, std::int32_t kind)
{
    VARIANT v;
    HRESULT hr = S_FALSE;
    switch (kind) {
    case kCodeMapAddress: hr = panel->GetCheckReservedAddresses(&v); break;
    case kCodeMapChannel: hr = panel->GetCheckReservedChannels(&v); break;
    default: hr = panel->GetCheckReservedLevels(&v); break;
    }
    return hr == S_OK && v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE;
}

HRESULT FindPanelTypeRecord(IQ7ButtonPanel* panel, CQ7PPF* record)
{
    VARIANT typeName;
    panel->GetPanelType(&typeName);
    return panel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), record);
}

// True when (port, code) is reserved by the panel type (its own set merged
// with its reserved code groups); false without a panel-type record.
bool IsReserved(IQ7ButtonPanel* panel, std::int32_t kind, std::int32_t port, std::int32_t code)
{
    CQ7PPF record;
    if (FindPanelTypeRecord(panel, &record) != S_OK) return false;
    CQ7ReservedCodeSet set;
    switch (kind) {
    case kCodeMapAddress: record.GetReservedAddressSet(&set, VARIANT_TRUE); break;
    case kCodeMapChannel: record.GetReservedChannelSet(&set, VARIANT_TRUE); break;
    default: record.GetReservedLevelSet(&set, VARIANT_TRUE); break;
    }
    VARIANT_BOOL reserved = VARIANT_FALSE;
    return set.IsCodeReserved(port, code, &reserved) == S_OK && reserved == VARIANT_TRUE;
}

}  // namespace

// Files the port and code now in the fields, so callers must store new values first. A button
// without a panel is skipped, and so is one whose holder id lies above kExternalHolderBase unless
// kOverride is set.
HRESULT CQ7Button::RegisterCodeMap(std::int32_t kind, VARIANT_BOOL joystick)
{
    if (!m_panel) return S_FALSE;
    const std::int32_t holderId = HolderID();
    if (holderId > kExternalHolderBase && !TestFlagBit(kOverride)) return S_FALSE;
    const std::string holderName = HolderName();
    switch (kind) {
    case kCodeMapAddress:
        return m_panel->RefileCodeMap(kind, m_addressPort, m_address, holderId, m_id, holderName, m_name,
                                      VARIANT_FALSE);
    case kCodeMapChannel:
        return m_panel->RefileCodeMap(kind, m_channelPort, m_channel, holderId, m_id, holderName, m_name,
                                      VARIANT_FALSE);
    default:
        return m_panel->RefileCodeMap(kCodeMapLevel, m_levelPort, m_level, holderId, m_id, holderName, m_name,
                                      joystick);
    }
}

void CQ7Button::UpdateJoystickAux()
{
    // The second level code follows the first: level 5 on port 1 gives 6, while level 5 on port 0,
    // or level 0, gives 0.
    m_levelAux = (m_level != 0 && m_levelPort != 0) ? m_level + 1 : 0;
    if (m_panel) {
        auto command = std::make_unique<CQ8Command>(
            CA_SetValue, CT_Button, VARIANT::I4(kPropButtonLevelAux), VARIANT::I4(m_levelAux),
            m_panel->GetPanelObject(), m_holder ? m_holder->GetPageObject() : nullptr,
            m_holder ? m_holder->GetPopupPageObject() : nullptr, this, m_panel->GetPanelID(),
            IsOnPage() ? HolderID() : 0, IsOnPopupPage() ? HolderID() : 0, m_id);
        // For a holder that is neither page nor popup page both id arguments above are 0, so its
        // id is set as the page id here.
        if (!IsOnPage() && !IsOnPopupPage()) command->SetPageID(HolderID());
        command->SetQueuedMark(VARIANT_TRUE);
        m_panel->QueueCommand(std::move(command));
    }
    RegisterCodeMap(kCodeMapLevel, VARIANT_TRUE);
}

HRESULT CQ7Button::SetCode(std::int32_t kind, const VARIANT& value)
{
    const CodeKind k = KindOf(kind);
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > k.maxCode) return S_FALSE;
    std::int32_t& code = kind == kCodeMapAddress ? m_address : (kind == kCodeMapChannel ? m_channel : m_level);
    const std::int32_t port = kind == kCodeMapAddress ? m_addressPort
                                                      : (kind == kCodeMapChannel ? m_channelPort : m_levelPort);
    const std::int32_t old = code;
    std::int32_t v = value.lVal();
    const bool pasting = m_panel && m_panel->GetPastingMark() == VARIANT_TRUE;
    // A pasted code that the paste settings do not retain becomes 0. A channel on a port above
    // 1000 is exempt and keeps its code.
    if (pasting && m_panel->GetPasteControl(k.pasteControl) != VARIANT_TRUE &&
        (kind != kCodeMapChannel || m_channelPort <= 1000))
        v = 0;
    // Code 0 skips the reserved check. A reserved code stops a direct edit before anything is
    // recorded or stored, whereas a paste goes on with 0.
    if (v > 0 && m_panel && Flag(m_panel, kind) && IsReserved(m_panel, kind, port, v)) {
        if (!pasting) return kCodeReservedOnPort;
        v = 0;
    }
    // The old value goes on record before the field changes, and the filing comes after, since
    // RegisterCodeMap reads the field.
    RecordOld(VARIANT::I4(old));
    code = v;
    RegisterCodeMap(kind, VARIANT_FALSE);
    if (kind == kCodeMapLevel && m_type == 4) UpdateJoystickAux();
    return S_OK;
}

HRESULT CQ7Button::SetPort(std::int32_t kind, const VARIANT& value)
{
    const CodeKind k = KindOf(kind);
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > 100) return S_FALSE;
    std::int32_t& port = kind == kCodeMapAddress ? m_addressPort
                                                 : (kind == kCodeMapChannel ? m_channelPort : m_levelPort);
    const std::int32_t code = kind == kCodeMapAddress ? m_address : (kind == kCodeMapChannel ? m_channel : m_level);
    const std::int32_t old = port;
    std::int32_t v = value.lVal();
    const bool pasting = m_panel && m_panel->GetPastingMark() == VARIANT_TRUE;
    if (pasting && m_panel->GetPasteControl(k.pasteControl) != VARIANT_TRUE) v = 0;
    // No accepted port can equal -1, since v lies in 0 to 100, so without a known setup port the
    // comparisons below treat v as an ordinary port.
    std::int32_t setupPort = -1;
    if (m_panel) {
        VARIANT setup;
        if (m_panel->GetSetupPort(&setup) == S_OK && setup.vt() == VT_I4) setupPort = setup.lVal();
    }
    if (m_command && m_command->IsUndoable()) {
        RecordOld(VARIANT::I4(old));
        if (v == setupPort && m_panel) {
            CQ7PPF record;
            if (FindPanelTypeRecord(m_panel, &record) == S_OK) {
                HRESULT system = S_OK;
                switch (kind) {
                case kCodeMapAddress: system = record.IsSystemAddress(code); break;
                case kCodeMapChannel: system = record.IsSystemChannel(code); break;
                default: system = record.IsSystemLevel(code); break;
                }
                // On the setup port a code that the panel type does not report as a system code is
                // cleared through a generated command, which is merged into m_command so that
                // undoing the port change brings the code back too.
                if (system == S_FALSE) SetGeneratedButtonCommand(k.codeProperty, VARIANT::I4(0), m_command);
            }
        }
    }
    // On other ports a code above 0 must not be reserved; if it is, the port stays unchanged, and
    // a paste gets S_FALSE in place of the error code.
    if (v != setupPort && code > 0 && m_panel && Flag(m_panel, kind) && IsReserved(m_panel, kind, v, code))
        return pasting ? S_FALSE : kCodeReservedOnNewPort;
    port = v;
    RegisterCodeMap(kind, VARIANT_FALSE);
    if (kind == kCodeMapLevel && m_type == 4) UpdateJoystickAux();
    return S_OK;
}

// Changes port and code together, so the code map is refiled for the finished pair and not for a
// half-changed one. Nothing is filed when StorePortAndCode refuses.
HRESULT CQ7Button::AssignPortAndCode(std::int32_t kind, std::int32_t port, std::int32_t code)
{
    if (!StorePortAndCode(kind, port, code)) return S_FALSE;
    RegisterCodeMap(kind, VARIANT_FALSE);
    if (kind == kCodeMapLevel && m_type == 4) UpdateJoystickAux();
    return S_OK;
}

bool CQ7Button::AssignPortAndCodeUnfiled(std::int32_t kind, std::int32_t port, std::int32_t code)
{
    return AssignPortAndCodeUnfiled(kind, port, code, HolderID());
}

HRESULT CQ7Button::SetAddress(const VARIANT& value) { return SetCode(kCodeMapAddress, value); }
HRESULT CQ7Button::SetChannel(const VARIANT& value) { return SetCode(kCodeMapChannel, value); }
HRESULT CQ7Button::SetLevel(const VARIANT& value) { return SetCode(kCodeMapLevel, value); }
HRESULT CQ7Button::SetAddressPort(const VARIANT& value) { return SetPort(kCodeMapAddress, value); }
HRESULT CQ7Button::SetChannelPort(const VARIANT& value) { return SetPort(kCodeMapChannel, value); }
HRESULT CQ7Button::SetLevelPort(const VARIANT& value) { return SetPort(kCodeMapLevel, value); }

HRESULT CQ7Button::SetLevelAux(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    // Setting the value already held succeeds without recording an old value.
    if (value.lVal() == m_levelAux) return S_OK;
    RecordOld(VARIANT::I4(m_levelAux));
    m_levelAux = value.lVal();
    return S_OK;
}
