// The page object: construction and copy, its getters and validating
// setters (name, description, codes and ports, popup type, file name), the
// generated state commands and the resize that keeps buttons on the page.
#include "model/panel/CQ7Page.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/TextCompare.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7Button.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/CQ7PageActionOwner.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/resources/CQ7CodeEntry.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeSet.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace {

// These two sizes stand only for a page built without a panel; with one, the constructor replaces
// them by the panel's own width and height.
constexpr std::int32_t kDefaultWidth = 640;
constexpr std::int32_t kDefaultHeight = 480;

// CheckNameRules answers a bad length with this code when the panel type's own file-name limit was
// in force, and with the next one when the general limit was.
constexpr HRESULT kNameTooLongForDevice = MakeHResult(0xF0000863u);
constexpr HRESULT kNameLengthInvalid = MakeHResult(0xF000086Au);
constexpr HRESULT kInvalidNameCharacters = MakeHResult(0xF0000813u);
// SetCode reports a reserved code with this value and SetPort with the next, so a caller can tell
// whether the code or the port was being changed.
constexpr HRESULT kCodeReservedOnPort = MakeHResult(0xF000085Au);
constexpr HRESULT kCodeReservedOnNewPort = MakeHResult(0xF000085Bu);

// The getter modes for a value whose default is known.
void GiveMode(VARIANT* out, std::int32_t mode, const VARIANT& current, const VARIANT& fallback, bool isDefault)
{
    out->Clear();
    // Mode 1 gives the default whatever is stored, mode 2 leaves the cleared variant when the
    // value equals its default, and any other mode gives the stored value. A port of 1 (the
    // default) read in mode 2 comes back empty, while a port of 3 comes back as 3.
    if (mode == 1)
        *out = fallback;
    else if (mode != 2 || !isDefault)
        *out = current;
}

// Looks up the record for the panel's type and returns S_FALSE when there is no panel. A type name
// that is not a string is looked up as an empty one. Callers may use the record only after S_OK.
HRESULT FindPanelTypeRecord(IQ7ButtonPanel* panel, CQ7PPF* record)
{
    if (!panel) return S_FALSE;
    VARIANT typeName;
    panel->GetPanelType(&typeName);
    return panel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), record);
}

// A failed call or a variant that is not a boolean counts as "not set", so the reserved-code
// checks run only when the panel clearly asks for them.
bool PanelFlag(IQ7ButtonPanel* panel, bool address)
{
    VARIANT v;
    const HRESULT hr = address ? panel->GetCheckReservedAddresses(&v) : panel->GetCheckReservedChannels(&v);
    return hr == S_OK && v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE;
}

// True when the panel type reserves (port, code) for addresses or channels.
bool IsReserved(IQ7ButtonPanel* panel, bool address, std::int32_t port, std::int32_t code)
{
    CQ7PPF record;
    // With no panel or an unknown panel type nothing counts as reserved, so the setters accept the
    // code instead of failing.
    if (FindPanelTypeRecord(panel, &record) != S_OK) return false;
    CQ7ReservedCodeSet set;
    if (address)
        record.GetReservedAddressSet(&set, VARIANT_TRUE);
    else
        record.GetReservedChannelSet(&set, VARIANT_TRUE);
    VARIANT_BOOL reserved = VARIANT_FALSE;
    return set.IsCodeReserved(port, code, &reserved) == S_OK && reserved == VARIANT_TRUE;
}

// True when the code is one of the panel type's system addresses (channels).
bool IsSystemCode(IQ7ButtonPanel* panel, bool address, std::int32_t code)
{
    CQ7PPF record;
    if (FindPanelTypeRecord(panel, &record) != S_OK) return false;
    std::vector<CQ7CodeEntry> codes;
    if (address)
        record.GetSystemAddresses(&codes, VARIANT_TRUE);
    else
        record.GetSystemChannels(&codes, VARIANT_TRUE);
    for (const CQ7CodeEntry& entry : codes)
        if (entry.Code() == code) return true;
    return false;
}

// While a paste runs, reserved codes are handled more quietly: SetCode stores 0 in place of the
// code, and SetPort returns S_FALSE in place of its error code.
bool Pasting(IQ7ButtonPanel* panel) { return panel && panel->GetPastingMark() == VARIANT_TRUE; }

}  // namespace

// ---- Construction and copy ----

CQ7Page::CQ7Page() : CQ7Page(Q7ObjectClass::Page, nullptr) {}

CQ7Page::CQ7Page(IQ7PagePanel* panel) : CQ7Page(Q7ObjectClass::Page, panel) {}

CQ7Page::CQ7Page(Q7ObjectClass objectClass, IQ7PagePanel* panel) : CQ7DMBase(objectClass), m_panel(panel)
{
    m_name = "Page";
    m_width = kDefaultWidth;
    m_height = kDefaultHeight;
    // One slot more than the capacity, so that m_slotCapacity itself is a valid index. The slots
    // start out null, and code that walks them has to skip the null ones.
    m_buttons.resize(static_cast<std::size_t>(m_slotCapacity) + 1);
    if (panel) {
        // The document manager and transport are taken before SetButtonPanel hands the panel's
        // services on to the page's own state.
        m_docManager = panel->DocManager();
        SetTransport(panel->PanelTransport());
        m_width = panel->PanelWidth();
        m_height = panel->PanelHeight();
        m_boundWidth = m_width;
        m_boundHeight = m_height;
        // The panel's services reach the buttons and states made on the page.
        SetButtonPanel(panel->ButtonServices());
    }
}

// The panel object that generated commands are aimed at; null for a page that stands on no panel.
CQ7Panel* CQ7Page::PanelTarget() const { return m_panel ? m_panel->PanelObject() : nullptr; }

// The delegated constructor completes the object with no panel first, so the assignment works on
// valid members and the destructor runs if copying a button throws. The assignment then takes over
// the source's panel pointers.
CQ7Page::CQ7Page(const CQ7Page& other) : CQ7Page(other.GetObjectClass(), nullptr)
{
    *this = other;
}

CQ7Page& CQ7Page::operator=(const CQ7Page& other)
{
    if (this == &other) return *this;
    // The target keeps its own current command: it is put back after the base assignment, whatever
    // the base copies. Otherwise later undo records could go to the command of the source.
    CQ8Command* command = m_command;
    CQ7DMBase::operator=(other);
    m_command = command;
    m_slotCapacity = other.m_slotCapacity;
    m_buttonCount = other.m_buttonCount;
    m_fileName = other.m_fileName;
    m_addressCode = other.m_addressCode;
    m_addressPort = other.m_addressPort;
    m_channelCode = other.m_channelCode;
    m_channelPort = other.m_channelPort;
    m_popupType = other.m_popupType;
    m_writingForUndo = other.m_writingForUndo;
    m_panel = other.m_panel;
    m_docManager = other.m_docManager;
    m_takesEvents = other.m_takesEvents;
    m_description = other.m_description;
    m_nextIdHint = other.m_nextIdHint;
    m_buttonPanel = other.m_buttonPanel;
    // The container is rebuilt, not shared. GetActionContainer reads m_takesEvents and
    // m_buttonPanel, so both must have been copied by this point.
    m_actions.reset();
    if (m_takesEvents) {
        // A fresh container for the page's events takes the source's actions.
        GetActionContainer();
        if (m_actions && other.m_actions) *m_actions = *other.m_actions;
    }
    m_state = other.m_state;
    // The copied state is pointed at this page's panel services and then bound to this page as its
    // owner, so that it does not go on answering to the source page.
    m_state.SetPanel(m_buttonPanel);
    BindOwnState();

    // The buttons held before go; each button of the source is copied into
    // the same slot.
    std::vector<std::unique_ptr<CQ7Button>> slots(other.m_buttons.size());
    // The copies are collected in a separate vector, so if one cannot be allocated the buttons
    // held until now are still in place. Empty slots stay empty, which keeps each button's index.
    for (std::size_t i = 0; i < other.m_buttons.size(); ++i) {
        const CQ7Button* source = other.m_buttons[i].get();
        if (!source) continue;
        auto copy = std::unique_ptr<CQ7Button>(new (std::nothrow) CQ7Button(m_buttonPanel));
        if (!copy) throw std::bad_alloc();
        // The holder is set before the contents are copied, so the button already belongs to this
        // page while its assignment runs.
        copy->SetHolder(this);
        *copy = *source;
        slots[i] = std::move(copy);
    }
    m_buttons = std::move(slots);
    // The count is taken from the slots that were really filled and replaces the number copied
    // above. Five slots with two of them null give 3.
    std::int32_t count = 0;
    for (const auto& b : m_buttons)
        if (b) ++count;
    m_buttonCount = count;
    return *this;
}

CQ7Page::~CQ7Page()
{
    // The buttons and actions go before the own state and the base.
    for (auto& b : m_buttons) b.reset();
    m_buttons.clear();
    m_actions.reset();
}

std::uint32_t CQ7Page::PageEventMask()
{
    // An event's bit number is its id minus kPropEventShowPage, so the id after the show event has
    // bit 1. The gesture range includes both its ends, and each difference must stay below 32 for
    // the shift to be valid.
    std::uint32_t mask = (1u << 0) | (1u << 1);  // show, hide
    for (std::int32_t i = kPropEventGestureAny - kPropEventShowPage;
         i <= kPropEventGesture2FingerLt - kPropEventShowPage; ++i)
        mask |= 1u << i;  // the gestures
    return mask;
}

// Creates the container on first use and keeps ownership of it. Pages that take no events get
// null, so callers must test the result.
Q8DataModel::CQ8ActionContainer* CQ7Page::GetActionContainer()
{
    if (!m_takesEvents) return nullptr;
    if (!m_actions) {
        // The owner comes first because the container is given a plain pointer to it. It outlives
        // a reset of m_actions and is used again for the next container.
        if (!m_actionOwner) m_actionOwner = std::make_unique<CQ7PageActionOwner>(*this, m_buttonPanel);
        m_actions = std::make_unique<Q8DataModel::CQ8ActionContainer>(m_actionOwner.get(), PageEventMask());
    }
    return m_actions.get();
}

void CQ7Page::SetButtonPanel(IQ7ButtonPanel* panel)
{
    m_buttonPanel = panel;
    m_state.SetPanel(panel);
    // With a null panel the state keeps the transport it had; only the panel pointer is cleared.
    if (m_buttonPanel) m_state.SetTransport(m_buttonPanel->GetTextTransport());
    BindOwnState();
}

void CQ7Page::BindOwnState()
{
    // A page file entry does not bind its state to an owner; RefreshCodeMap likewise leaves such
    // entries out of the code maps.
    if (IsPageFileEntry()) return;
    // A popup page binds its state once it is one (from its own constructor
    // on): while the base part is built the object is no popup page yet.
    if (GetObjectClass() == Q7ObjectClass::PopupPage) {
        BindOwnStateToPopup();
    } else {
        m_state.SetOwnerPage(this);
    }
}

// Takes ownership of the command. The document manager is preferred and the button panel is the
// fallback; with neither, the command is destroyed on return. Callers therefore merge its memento
// into the parent before they call this.
void CQ7Page::QueueGenerated(std::unique_ptr<CQ8Command> command)
{
    // The views learn of the consequential change with the executed command.
    if (m_docManager)
        m_docManager->QueueCommand(std::move(command));
    else if (m_buttonPanel)
        m_buttonPanel->QueueCommand(std::move(command));
}

// ---- IQ7ButtonHolder ----

Q7HolderKind CQ7Page::GetHolderKind() const
{
    return GetObjectClass() == Q7ObjectClass::PopupPage ? Q7HolderKind::PopupPage : Q7HolderKind::Page;
}

// Null for a popup page, so a caller that needs a plain page cannot take a popup for one.
CQ7Page* CQ7Page::GetPageObject() { return GetHolderKind() == Q7HolderKind::Page ? this : nullptr; }

// A non-null answer here is what makes RunGeneratedPageCommand build a popup page command instead
// of a page command.
CQ7PopupPage* CQ7Page::GetPopupPageObject() { return nullptr; }

// ---- Getters ----

HRESULT CQ7Page::GetName(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    GiveMode(out, mode, VARIANT::Bstr(m_name), VARIANT::Bstr(std::string()), m_name.empty());
    return S_OK;
}

HRESULT CQ7Page::GetDescription(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    GiveMode(out, mode, VARIANT::Bstr(m_description), VARIANT::Bstr(std::string()), m_description.empty());
    return S_OK;
}

HRESULT CQ7Page::GetAddressPort(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    // Ports default to 1, not 0: in mode 2 a port of 1 is left out, while a stored 0 is given as
    // 0.
    GiveMode(out, mode, VARIANT::I4(m_addressPort), VARIANT::I4(1), m_addressPort == 1);
    return S_OK;
}

HRESULT CQ7Page::GetAddress(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    // Code 0 is the default and stands for no code; the reserved-code checks apply only to codes
    // above 0.
    GiveMode(out, mode, VARIANT::I4(m_addressCode), VARIANT::I4(0), m_addressCode == 0);
    return S_OK;
}

HRESULT CQ7Page::GetChannelPort(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    GiveMode(out, mode, VARIANT::I4(m_channelPort), VARIANT::I4(1), m_channelPort == 1);
    return S_OK;
}

HRESULT CQ7Page::GetChannel(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    GiveMode(out, mode, VARIANT::I4(m_channelCode), VARIANT::I4(0), m_channelCode == 0);
    return S_OK;
}

HRESULT CQ7Page::GetPopupType(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    // Given as VT_I2, the one type SetPopupType accepts, so a value read here can be handed back
    // to the setter. The ports and codes use VT_I4 in the same way.
    GiveMode(out, mode, VARIANT::I2(static_cast<std::int16_t>(m_popupType)), VARIANT::I2(0), m_popupType == 0);
    return S_OK;
}

HRESULT CQ7Page::GetFileName(std::string* out) const
{
    if (out) *out = m_fileName;
    return S_FALSE;
}

// ---- Setters ----

bool CQ7Page::IsReplay(const CQ8Command* command) { return command && !command->IsUndoable(); }

// The rules run in a fixed order and the first failure is returned: resource-name rules, then
// length, then the characters of the project member. Services may be null; then the designer flag
// stays false and the general length limit applies.
HRESULT CQ7Page::CheckNameRules(IQ7ButtonPanel* services, const std::string& name, const CQ8Command* command)
{
    // The resource-name rules: leading characters and reserved device names.
    VARIANT_BOOL designer = VARIANT_FALSE;
    if (services) {
        if (const CQ7DMPreferences* preferences = services->GetPreferences()) {
            VARIANT mode;
            if (preferences->GetSetupPageDesigner(&mode) == S_OK && mode.vt() == VT_BOOL)
                designer = mode.boolVal() == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;
        }
    }
    const HRESULT hr = ValidateResourceFileName(name, VARIANT_TRUE, designer);
    if (hr != S_OK) return hr;

    // The length: 128, or the panel type's file-name limit.
    std::size_t limit = kMaxNameLength;
    bool deviceLimit = false;
    CQ7PPF record;
    if (FindPanelTypeRecord(services, &record) == S_OK) {
        VARIANT has, length;
        record.GetHasFilenameLimit(&has, 0);
        record.GetFilenameLimit(&length, 0);
        // The panel type's limit counts only when its flag is true and the number is a VT_I2 of at
        // least 1; otherwise the general limit stays.
        if (has.vt() == VT_BOOL && has.boolVal() == VARIANT_TRUE && length.vt() == VT_I2 && length.iVal() >= 1) {
            // This replaces the general limit rather than lowering it, so a larger device limit
            // allows longer names. With a limit of 32, a name of 33 characters is refused with
            // kNameTooLongForDevice.
            limit = static_cast<std::size_t>(length.iVal());
            deviceLimit = true;
        }
    }
    if (name.empty() || name.size() > limit) return deviceLimit ? kNameTooLongForDevice : kNameLengthInvalid;
    // The name also names the page's member of the project file: a control
    // character (a tab or line break pasted into the name) would give a
    // member no save can write, so the project could not be saved at all.
    // (The length is the rule's above, not the plain-name check's.) An undo
    // or redo step brings back a name the page had, which a project file
    // may have given it: refused, the step would leave the page misnamed.
    if (IsReplay(command)) return S_OK;
    // The suffix is the one TakeName appends, so the string tested is the file name the page will
    // get. If one changes, the other must follow.
    const std::string member = name + ".xml";
    if (!IsPlainName(member, member.size())) return kInvalidNameCharacters;
    return S_OK;
}

HRESULT CQ7Page::SetName(const VARIANT& value)
{
    // On a panel the panel's rename service checks the name against the
    // panel and renames what follows the page.
    if (m_panel) return m_panel->RenamePageObject(*this, value);
    if (value.vt() != VT_BSTR) return S_FALSE;
    // The current command goes along so that an undo or redo step can be told from a new name.
    const HRESULT hr = CheckNameRules(m_buttonPanel, value.bstrVal(), GetCommand());
    return hr == S_OK ? TakeName(value) : hr;
}

HRESULT CQ7Page::TakeName(const VARIANT& value)
{
    // The file name is derived from m_name after the base setter has accepted the value, so a
    // refused name leaves the old file name in place.
    const HRESULT hr = CQ7DMBase::SetName(value, VARIANT_FALSE);
    if (hr == S_OK) m_fileName = m_name + ".xml";
    return hr;
}

HRESULT CQ7Page::SetDescription(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxDescriptionLength) return S_FALSE;
    // An unchanged text returns before RecordUndo, so it leaves no undo step that does nothing.
    if (value.bstrVal() == m_description) return S_OK;
    const VARIANT old = VARIANT::Bstr(m_description);
    RecordUndo(&old);
    m_description = value.bstrVal();
    return S_OK;
}

HRESULT CQ7Page::SetAddressPort(const VARIANT& value) { return SetPort(value, true); }
HRESULT CQ7Page::SetChannelPort(const VARIANT& value) { return SetPort(value, false); }
HRESULT CQ7Page::SetAddress(const VARIANT& value) { return SetCode(value, true); }
HRESULT CQ7Page::SetChannel(const VARIANT& value) { return SetCode(value, false); }

// Shared by the address and channel setters; the flag picks the fields, the panel switch and the
// reserved set. Ports from 0 to kMaxPort are accepted, both ends included.
HRESULT CQ7Page::SetPort(const VARIANT& value, bool address)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > kMaxPort) return S_FALSE;
    const std::int32_t port = value.lVal();
    std::int32_t& field = address ? m_addressPort : m_channelPort;
    const std::int32_t code = address ? m_addressCode : m_channelCode;
    // The reserved check, the undo record and the correction of the code belong to undoable
    // commands. With no command, or in an undo or redo step, the port is stored as given.
    if (m_command && m_command->IsUndoable()) {
        VARIANT setupPort;
        const bool onSetupPort = m_buttonPanel && m_buttonPanel->GetSetupPort(&setupPort) == S_OK &&
                                 setupPort.vt() == VT_I4 && setupPort.lVal() == port;
        // The system code list is consulted only if the new port is the setup port. A system code
        // passes the reserved check that follows, because it is about to be set to 0 anyway.
        const bool systemCode = onSetupPort && IsSystemCode(m_buttonPanel, address, code);
        // A refused port leaves no undo record behind.
        if (!systemCode && code > 0 && m_buttonPanel && PanelFlag(m_buttonPanel, address) &&
            IsReserved(m_buttonPanel, address, port, code))
            return Pasting(m_buttonPanel) ? S_FALSE : kCodeReservedOnNewPort;
        // The old port is recorded before the correction runs, because the correction's memento is
        // merged into this same command. Moving code 5 to the setup port, where 5 is a system
        // code, thus records both the port change and the change from 5 to 0.
        const VARIANT old = VARIANT::I4(field);
        RecordUndo(&old);
        // A system code of the panel type cannot stay on the setup port.
        if (systemCode) RunGeneratedPageCommand(address ? kPropPageAddressCode : kPropPageChannelCode, VARIANT::I4(0), address);
    }
    field = port;
    // After a correction, SetCode has already refreshed the map with the old port and code 0; this
    // refresh enters the new port.
    return RefreshCodeMap(address);
}

// Changes the code through a command of its own, so that the change is recorded, merged into the
// command now running and then queued. SetPort uses it to set a system code to 0.
HRESULT CQ7Page::RunGeneratedPageCommand(std::int32_t propertyId, const VARIANT& value, bool address)
{
    const std::int32_t panelId = m_buttonPanel ? m_buttonPanel->GetPanelID() : 0;
    // A popup page's correction is addressed to the popup page.
    CQ7PopupPage* popup = GetPopupPageObject();
    auto generated = std::unique_ptr<CQ8Command>(
        popup ? new (std::nothrow) CQ8Command(CA_SetValue, CT_PopupPage, VARIANT::I4(propertyId), value, PanelTarget(),
                                              nullptr, popup, nullptr, panelId, 0, m_id, 0)
              : new (std::nothrow) CQ8Command(CA_SetValue, CT_Page, VARIANT::I4(propertyId), value, PanelTarget(), this,
                                              nullptr, nullptr, panelId, m_id, 0, 0));
    if (!generated) return E_OUTOFMEMORY;
    // The generated command is undoable exactly when the running one is, so a correction made
    // during a replay adds no undo step.
    generated->SetUndoable(m_command && m_command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    generated->SetPanelID(panelId);
    if (popup)
        generated->SetPopupPageID(m_id);
    else
        generated->SetPageID(m_id);
    // The page works under the generated command while SetCode runs, so the undo record lands
    // there. The old command is put back before the result is tested; otherwise an early return
    // would leave the page pointing at a destroyed command.
    CQ8Command* saved = m_command;
    SetCommand(generated.get());
    const HRESULT hr = SetCode(value, address);
    SetCommand(saved);
    if (hr != S_OK) return hr;
    // The caller's command is the page's current command again.
    CQ8Command* parent = m_command;
    if (parent) MergeMementos(parent, generated.get());
    QueueGenerated(std::move(generated));
    return S_OK;
}

// Unlike SetPort, this tests for reserved codes under any command and with none. The range is 0 to
// kMaxCode, and code 0 skips the test.
HRESULT CQ7Page::SetCode(const VARIANT& value, bool address)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > kMaxCode) return S_FALSE;
    std::int32_t code = value.lVal();
    std::int32_t& field = address ? m_addressCode : m_channelCode;
    const std::int32_t port = address ? m_addressPort : m_channelPort;
    if (code > 0 && m_buttonPanel && PanelFlag(m_buttonPanel, address) &&
        IsReserved(m_buttonPanel, address, port, code)) {
        if (!Pasting(m_buttonPanel)) return kCodeReservedOnPort;
        // A paste keeps the page and drops the code: a page pasted with channel 7 on a port where
        // 7 is reserved gets channel 0 and S_OK.
        code = 0;
    }
    const VARIANT old = VARIANT::I4(field);
    RecordUndo(&old);
    field = code;
    return RefreshCodeMap(address);
}

// Must run after the field has been stored, since it reads the members and not the setter's value.
// The old entry is removed before the new one is added, so the page does not keep an entry under
// its former port or code.
HRESULT CQ7Page::RefreshCodeMap(bool address)
{
    if (IsPageFileEntry()) return S_OK;
    // The page's entry (button id 0) takes the current port and code.
    const std::int32_t kind = address ? kCodeMapAddress : kCodeMapChannel;
    const std::int32_t port = address ? m_addressPort : m_channelPort;
    const std::int32_t code = address ? m_addressCode : m_channelCode;
    const std::string none;
    // The button services are used when present, otherwise the page panel; one change is not
    // entered through both.
    if (m_buttonPanel) {
        m_buttonPanel->RemoveCodeMap(m_id, 0, kind);
        if (address)
            m_buttonPanel->AddAddressCodeMap(port, code, m_id, 0, none, none);
        else
            m_buttonPanel->AddChannelCodeMap(port, code, m_id, 0, none, none);
    } else if (m_panel) {
        m_panel->RemoveCodeMap(m_id, 0, kind);
        if (address)
            m_panel->AddAddressCodeMap(port, code, m_id, 0, none, none);
        else
            m_panel->AddChannelCodeMap(port, code, m_id, 0, none, none);
    }
    return S_OK;
}

HRESULT CQ7Page::SetPopupType(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > kPopupTypeAppWindow) return S_FALSE;
    // The app window type is final: once a page has it, any further call is refused, even one with
    // the same type.
    if (m_popupType == kPopupTypeAppWindow) return S_FALSE;
    const std::int32_t type = value.iVal();
    if (type == m_popupType) return S_OK;
    // The switch from popup to sub-page needs extra work, but only when a command is running;
    // without one, just the type changes.
    bool toSubPage = false;
    if (m_command) {
        // The model keeps no sub-page sets yet, so leaving the sub-page type
        // is not checked against them.
        toSubPage = m_popupType == kPopupTypePopup && type == kPopupTypeSubPage;
    }
    const VARIANT old = VARIANT::I2(static_cast<std::int16_t>(m_popupType));
    RecordUndo(&old);
    // LeavePopupForSubPage runs while m_popupType still holds the popup type. If it fails, the
    // type stays as it was.
    if (toSubPage) {
        const HRESULT left = LeavePopupForSubPage();
        if (left != S_OK) return left;
    }
    m_popupType = type;
    // The list is followed once the new type is stored, and not at all for kPopupTypeNone.
    if (type != kPopupTypeNone) FollowPopupTypeInList(value);
    return S_OK;
}

// Records no undo. The stored name lasts until the next accepted name change, when TakeName
// derives it from the page name again.
HRESULT CQ7Page::SetFileName(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxFileNameLength) return S_FALSE;
    m_fileName = value.bstrVal();
    return S_OK;
}

HRESULT CQ7Page::SetID(const VARIANT& value)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > 65535) return S_FALSE;
    // As with the description, the same value returns before an undo record is made.
    if (value.lVal() == m_id) return S_OK;
    const VARIANT old = VARIANT::I4(m_id);
    RecordUndo(&old);
    m_id = value.lVal();
    return S_OK;
}

// ---- Generated state commands ----

HRESULT CQ7Page::CreateStateSetCommand(std::int32_t propertyId, const VARIANT& value, CQ7State* state,
                                       CQ8Command** out)
{
    // Both pointers are required, and *out is written only on success. The caller then owns the
    // command and has to delete it or pass it on.
    if (!state || !out) return E_INVALIDARG;
    const std::int32_t panelId = m_buttonPanel ? m_buttonPanel->GetPanelID() : 0;
    auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_State, VARIANT::I4(propertyId), value, PanelTarget(), this, nullptr, nullptr, state, nullptr,
        nullptr));
    if (!command) return E_OUTOFMEMORY;
    command->SetPageID(m_id);
    command->SetPanelID(panelId);
    command->SetStateID(state->GetNumber());
    *out = command.release();
    return S_OK;
}

// Applies a follow-up change to a state under its own command, then merges that command into the
// parent and queues it. A null state has been refused by CreateStateSetCommand before the state is
// first used here.
HRESULT CQ7Page::SetGeneratedStateCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent,
                                          CQ7State* state)
{
    CQ8Command* raw = nullptr;
    HRESULT hr = CreateStateSetCommand(propertyId, value, state, &raw);
    if (hr != S_OK) return hr;
    if (!raw) return S_OK;
    // Ownership is taken at once, so every later return frees the command unless it was queued.
    std::unique_ptr<CQ8Command> command(raw);
    command->SetUndoable(parent && parent->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    // The state records its undo in whatever command it currently holds, so the generated one is
    // put in for the change and the former one is put back before any return.
    CQ8Command* saved = state->GetCommand();
    state->SetCommand(command.get());
    switch (propertyId) {
    case kPropStateBorderName:
    case kPropStateBorderColor:
    case kPropStateFillColor:
    case kPropStateOverallOpacity:
    case kPropStateVideoFill:
    case kPropStateVideoCropping:
    case kPropStateVideoTouchPassThru:
    case kPropStateFont:
    case kPropStateFontSize:
    case kPropStateText:
    case kPropStateTextJustification:
    case kPropStateTextXOffset:
    case kPropStateTextYOffset:
    case kPropStateWordWrap:
    case kPropStateMarqueeDirection: case kPropStateMarqueeRepeat:
        hr = state->SetProperty(propertyId, value);
        break;
    case kPropStateTintmaskImage: {
        // The old image name has to be read before the setter replaces it, because the reference
        // update needs it. The update runs only if the new image was accepted; the sound case
        // below follows the same pattern.
        std::string old;
        state->GetMaskImageName(&old);
        hr = state->SetMaskImage(value, VARIANT_FALSE, VARIANT_FALSE);
        if (hr == S_OK) state->UpdateMaskImageReference(old);
        break;
    }
    case kPropStateStreamingSource:
        hr = state->SetStreamingSource(value, VARIANT_FALSE, VARIANT_FALSE);
        break;
    case kPropStateSound: {
        std::string old;
        state->GetSoundName(&old);
        hr = state->SetSound(value, VARIANT_FALSE, VARIANT_FALSE);
        if (hr == S_OK) state->UpdateSoundReference(old);
        break;
    }
    // A new property needs a case here before it can be set through a generated command; until
    // then the call traces an error, leaves the state unchanged and returns S_FALSE.
    default:
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Unexpected varID value in SetGeneratedStateCommand.");
        hr = S_FALSE;
        break;
    }
    state->SetCommand(saved);
    if (hr != S_OK) return hr;
    // Without a parent the change to the state stays, but the command is neither merged nor queued
    // and is destroyed on return.
    if (parent) {
        MergeMementos(parent, command.get());
        QueueGenerated(std::move(command));
    }
    return S_OK;
}

// ---- Resize with button fitting ----

VARIANT_BOOL CQ7Page::ButtonsExceed(std::int32_t size, bool horizontal) const
{
    for (const auto& b : m_buttons) {
        if (!b) continue;
        // A button may end exactly on the page edge. For a size of 640, left 590 with width 50
        // ends at 640 and fits, while left 600 with width 50 ends at 650 and exceeds it.
        const std::int32_t end = horizontal ? b->Left() + b->Width() : b->Top() + b->Height();
        if (end > size) return VARIANT_TRUE;
    }
    return VARIANT_FALSE;
}

HRESULT CQ7Page::SetWidthFitting(const VARIANT& value) { return SetExtentFitting(value, true); }
HRESULT CQ7Page::SetHeightFitting(const VARIANT& value) { return SetExtentFitting(value, false); }

HRESULT CQ7Page::SetExtentFitting(const VARIANT& value, bool horizontal)
{
    if (value.vt() != VT_I2) return S_FALSE;
    const std::int32_t size = value.iVal();
    // When the buttons already fit, the base setter is enough, and neither fitting nor the undo
    // merge takes place.
    if (ButtonsExceed(size, horizontal) != VARIANT_TRUE)
        return horizontal ? CQ7DMBase::SetWidth(value) : CQ7DMBase::SetHeight(value);
    CQ8Command* saved = m_command;
    HRESULT hr = horizontal ? CQ7DMBase::SetWidth(value) : CQ7DMBase::SetHeight(value);
    // The buttons are fitted to the size the page now has, not to the value passed in, and only
    // after the base setter has accepted it. The running command becomes the parent of the button
    // changes.
    if (hr == S_OK) hr = FitButtons(horizontal ? Width() : Height(), horizontal, saved);
    // Comes after the fitting, so that the button changes merged into the running command move on
    // with it to its own parent.
    MergeResizeUndo();
    SetCommand(saved);
    return hr;
}

// Moves a button that sticks out back inside, and shrinks it only if it cannot fit by moving.
HRESULT CQ7Page::FitButtons(std::int32_t size, bool horizontal, CQ8Command* parent)
{
    HRESULT result = S_OK;
    for (const auto& b : m_buttons) {
        if (!b) continue;
        const std::int32_t position = horizontal ? b->Left() : b->Top();
        const std::int32_t extent = horizontal ? b->Width() : b->Height();
        if (position + extent <= size) continue;
        const std::int32_t positionId = horizontal ? kPropButtonLeft : kPropButtonTop;
        const std::int32_t extentId = horizontal ? kPropButtonWidth : kPropButtonHeight;
        HRESULT hr = S_OK;
        // For a size of 640, a button at left 600 with width 100 moves to 540 and keeps its width.
        // One at left 20 with width 700 goes to left 0 and is then cut to 640. An extent equal to
        // the size also takes the second branch.
        if (extent < size) {
            hr = b->SetGeneratedButtonCommand(positionId, VARIANT::I2(static_cast<std::int16_t>(size - extent)),
                                              parent);
        } else {
            hr = b->SetGeneratedButtonCommand(positionId, VARIANT::I2(0), parent);
            if (hr == S_OK)
                hr = b->SetGeneratedButtonCommand(extentId, VARIANT::I2(static_cast<std::int16_t>(size)), parent);
        }
        // A failure does not stop the loop, so the remaining buttons are still fitted; the last
        // failure is what the caller gets.
        if (hr != S_OK) result = hr;
    }
    // The new bound is given to every button, including those that did not move, but only when
    // each correction succeeded.
    if (result == S_OK) {
        for (const auto& b : m_buttons) {
            if (!b) continue;
            if (horizontal)
                b->SetBoundWidth(size);
            else
                b->SetBoundHeight(size);
        }
    }
    return result;
}

// Folds the current command's undo data into its parent when that parent is a popup page's width
// or height change. S_FALSE means there was nothing of this kind to merge, and SetExtentFitting
// ignores it.
HRESULT CQ7Page::MergeResizeUndo()
{
    CQ8Command* current = m_command;
    if (!current || !current->IsUndoable() || !current->DataItem()) return S_FALSE;
    CQ8Command* parent = nullptr;
    current->GetParentCommand(&parent);
    if (!parent || parent->Action() != CA_SetValue) return S_FALSE;
    if (parent->Type() != CT_PopupPage && parent->Type() != CT_DynSetupPopupPage) return S_FALSE;
    const std::int32_t parentItem = parent->DataItem() ? parent->DataItem()->PropertyId() : 0;
    if (parentItem != kPropPageWidth && parentItem != kPropPageHeight) return S_FALSE;
    const std::int32_t item = current->DataItem()->PropertyId();
    // A change of position needs its own order of undo steps; for any other property the ordinary
    // merge is enough.
    if (item != kPropPageLeft && item != kPropPageTop) {
        MergeMementos(parent, current);
    } else if (CQXMemento* own = current->Memento()) {
        CQXMemento* parentMemento = parent->Memento();
        if (parentMemento && own->UndoCommand() && parentMemento->UndoCommand()) {
            // The position goes back first, then the parent's old size.
            std::unique_ptr<CQ8Command> oldUndo(parentMemento->ReleaseUndoCommand());
            std::unique_ptr<CQ8Command> undo(own->ReleaseUndoCommand());
            auto copy = std::make_unique<CQ8Command>();
            copy->CopyWithSubCommands(oldUndo.get());
            undo->AddSubCommand(std::move(copy));
            parentMemento->SetUndoCommand(std::move(undo));
            // Redo keeps the opposite grouping: the parent's size command stays on top and the
            // position is added below it. If left goes from 100 to 50 and width from 200 to 250,
            // undo holds left 100 with width 200 beneath it, and redo holds width 250 with left 50
            // beneath it.
            if (own->RedoCommand() && parentMemento->RedoCommand())
                parentMemento->RedoCommand()->AddSubCommand(own->ReleaseRedoCommand());
        }
        current->SetMemento(nullptr);
    }
    current->SetQueuedMark(VARIANT_TRUE);
    return S_OK;
}
