// The popup page's own properties: timeout, reset position, modal, global,
// the show and hide effects, the collapse behaviour and the application
// window's type, id and package; their lookup by id, the generated collapse
// offset command and the popup page's rename.
#include "model/panel/CQ7PopupPage.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/Q8Command.h"
#include "model/core/TextCompare.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace {


// Mode 1 asks for the default, mode 2 for the value only where it differs from the default, and
// any other mode for the current value. With current 1 and fallback 1, modes 0 and 1 give 1 while
// mode 2 leaves an empty VARIANT; with current 5, mode 2 gives 5.
void GiveShort(VARIANT* out, std::int32_t mode, std::int16_t current, std::int16_t fallback)
{
    // Clearing first matters for mode 2: without it a field at its default would leave the
    // caller's earlier content in place, looking like a real value.
    out->Clear();
    if (mode == 1)
        *out = VARIANT::I2(fallback);
    else if (mode != 2 || current != fallback)
        *out = VARIANT::I2(current);
}

// The modes work as in GiveShort with the default fixed at false, so mode 2 reports a flag only
// when it is set. A field holding anything but VARIANT_TRUE reads as false.
void GiveFlag(VARIANT* out, std::int32_t mode, VARIANT_BOOL current)
{
    out->Clear();
    if (mode == 1)
        *out = VARIANT::Bool(false);
    else if (mode != 2 || current == VARIANT_TRUE)
        *out = VARIANT::Bool(current == VARIANT_TRUE);
}

// The default is the empty string. On an empty field mode 1 gives a VT_BSTR without characters,
// while mode 2 gives an empty VARIANT, so callers must tell the two types apart.
void GiveText(VARIANT* out, std::int32_t mode, const std::string& current)
{
    out->Clear();
    if (mode == 1)
        *out = VARIANT::Bstr(std::string());
    else if (mode != 2 || !current.empty())
        *out = VARIANT::Bstr(current);
}

}  // namespace

// ---- Lookup by id ----

HRESULT CQ7PopupPage::GetPopupProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const
{
    // A null out is an invalid argument here, whereas the getters generated below answer it with
    // S_FALSE.
    if (!out) return E_INVALIDARG;
    out->Clear();
    // Most ids go to the getter of their property, which applies the mode itself. The page id and
    // the button count are answered in place, so their cases repeat the mode rules with 0 as the
    // default and give a VT_I4.
    switch (propertyId) {
    case kPropPageId:
        if (mode == 1)
            *out = VARIANT::I4(0);
        else if (mode != 2 || m_id != 0)
            *out = VARIANT::I4(m_id);
        return S_OK;
    case kPropPagePopupType: return GetPopupType(out, mode);
    // Two ids lead to the same name, so a change to the name lookup affects both.
    case kPropPageName:
    case kPropPagePopupName: return GetName(out, mode);
    case kPropPageLeft: return GetLeft(out, mode);
    case kPropPageTop: return GetTop(out, mode);
    case kPropPageWidth: return GetWidth(out, mode);
    case kPropPageHeight: return GetHeight(out, mode);
    case kPropPageResetPosOnShow: return GetResetPos(out, mode);
    case kPropPageGroup: return GetGroup(out, mode);
    case kPropPageTimeout: return GetTimeout(out, mode);
    case kPropPageModal: return GetModal(out, mode);
    case kPropPageGlobal: return GetGlobal(out, mode);
    case kPropPageShowEffect: return GetShowEffect(out, mode);
    case kPropPageShowEffectXPos: return GetShowLocX(out, mode);
    case kPropPageShowEffectYPos: return GetShowLocY(out, mode);
    case kPropPageShowEffectTime: return GetShowTime(out, mode);
    case kPropPageHideEffect: return GetHideEffect(out, mode);
    case kPropPageHideEffectXPos: return GetHideLocX(out, mode);
    case kPropPageHideEffectYPos: return GetHideLocY(out, mode);
    case kPropPageHideEffectTime: return GetHideTime(out, mode);
    case kPropPageAddressPort: return GetAddressPort(out, mode);
    case kPropPageAddressCode: return GetAddress(out, mode);
    case kPropPageChannelPort: return GetChannelPort(out, mode);
    case kPropPageChannelCode: return GetChannel(out, mode);
    // A popup page without buttons gives 0 in modes 0 and 1, and an empty VARIANT in mode 2.
    case kPropPageButtonCount:
        if (mode == 1)
            *out = VARIANT::I4(0);
        else if (mode != 2 || ButtonCount() != 0)
            *out = VARIANT::I4(ButtonCount());
        return S_OK;
    case kPropPageCollapseDirection: return GetCollapseDirection(out, mode);
    case kPropPageCollapseOffset: return GetCollapseOffset(out, mode);
    case kPropPageShowOpen: return GetCollapseShowOpen(out, mode);
    case kPropPageWindowType: return GetAppWindowType(out, mode);
    case kPropPageAppWindowId: return GetAppWindowID(out, mode);
    // An unknown id is no error: the caller gets S_OK and the VARIANT cleared above, which looks
    // the same as a property at its default under mode 2.
    default: return S_OK;
    }
}

// ---- Getters ----

#define RVL_POPUP_SHORT_GETTER(NAME, FIELD, DEFAULT)                          \
    HRESULT CQ7PopupPage::NAME(VARIANT* out, std::int32_t mode) const        \
    {                                                                         \
        if (!out) return S_FALSE;                                             \
        GiveShort(out, mode, FIELD, DEFAULT);                                 \
        return S_OK;                                                          \
    }
// Flags take no default parameter, because GiveFlag fixes it at false.
#define RVL_POPUP_FLAG_GETTER(NAME, FIELD)                                    \
    HRESULT CQ7PopupPage::NAME(VARIANT* out, std::int32_t mode) const        \
    {                                                                         \
        if (!out) return S_FALSE;                                             \
        GiveFlag(out, mode, FIELD);                                           \
        return S_OK;                                                          \
    }
#define RVL_POPUP_TEXT_GETTER(NAME, FIELD)                                    \
    HRESULT CQ7PopupPage::NAME(VARIANT* out, std::int32_t mode) const        \
    {                                                                         \
        if (!out) return S_FALSE;                                             \
        GiveText(out, mode, FIELD);                                           \
        return S_OK;                                                          \
    }

// The defaults given in this list decide what mode 1 returns and what mode 2 leaves out. The show
// and hide times default to 1, the lowest value their setters accept; the other numbers default to
// 0.
RVL_POPUP_FLAG_GETTER(GetResetPos, m_resetPos)
RVL_POPUP_SHORT_GETTER(GetTimeout, m_timeout, 0)
RVL_POPUP_FLAG_GETTER(GetModal, m_modal)
RVL_POPUP_FLAG_GETTER(GetGlobal, m_global)
RVL_POPUP_SHORT_GETTER(GetShowEffect, m_showEffect, 0)
RVL_POPUP_SHORT_GETTER(GetShowLocX, m_showLocX, 0)
RVL_POPUP_SHORT_GETTER(GetShowLocY, m_showLocY, 0)
RVL_POPUP_SHORT_GETTER(GetShowTime, m_showTime, 1)
RVL_POPUP_SHORT_GETTER(GetHideEffect, m_hideEffect, 0)
RVL_POPUP_SHORT_GETTER(GetHideLocX, m_hideLocX, 0)
RVL_POPUP_SHORT_GETTER(GetHideLocY, m_hideLocY, 0)
RVL_POPUP_SHORT_GETTER(GetHideTime, m_hideTime, 1)
RVL_POPUP_SHORT_GETTER(GetCollapseDirection, m_collapseDirection, 0)
RVL_POPUP_SHORT_GETTER(GetCollapseOffset, m_collapseOffset, 0)
RVL_POPUP_FLAG_GETTER(GetCollapseShowOpen, m_collapseShowOpen)
RVL_POPUP_SHORT_GETTER(GetAppWindowType, m_appWindowType, 0)
RVL_POPUP_TEXT_GETTER(GetAppWindowID, m_appWindowId)
RVL_POPUP_TEXT_GETTER(GetPackageName, m_packageName)

#undef RVL_POPUP_SHORT_GETTER
#undef RVL_POPUP_FLAG_GETTER
#undef RVL_POPUP_TEXT_GETTER

// ---- Setters ----

HRESULT CQ7PopupPage::SetShortRange(const VARIANT& value, std::int16_t minimum, std::int16_t maximum,
                                    std::int16_t* field)
{
    // The type must be exactly VT_I2, so a VT_I4 holding the same number is refused, not
    // converted. Both bounds are inclusive: with a range of 0 to 3, the values 0 and 3 pass, while
    // -1 and 4 give S_FALSE and leave the field alone without recording undo.
    if (value.vt() != VT_I2 || value.iVal() < minimum || value.iVal() > maximum) return S_FALSE;
    // The old value is copied and recorded before the write, since afterwards the field no longer
    // holds what undo has to bring back. Setting the value already held still reaches RecordUndo.
    const VARIANT old = VARIANT::I2(*field);
    RecordUndo(&old);
    *field = value.iVal();
    return S_OK;
}

HRESULT CQ7PopupPage::SetShortAtLeast(const VARIANT& value, std::int16_t minimum, std::int16_t* field)
{
    // INT16_MAX is the top of the type, so once the type matches only the lower bound can refuse a
    // value.
    return SetShortRange(value, minimum, INT16_MAX, field);
}

HRESULT CQ7PopupPage::SetFlag(const VARIANT& value, VARIANT_BOOL* field)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    // The write below stores VARIANT_TRUE (-1) or VARIANT_FALSE (0) and nothing else, so an
    // incoming raw 1 ends up as false. GiveFlag compares with VARIANT_TRUE and agrees with that
    // reading.
    const VARIANT old = VARIANT::Bool(*field == VARIANT_TRUE);
    RecordUndo(&old);
    *field = value.boolVal() == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQ7PopupPage::SetText(const VARIANT& value, std::string* field)
{
    // Empty text is refused with S_FALSE, so this path can replace a text but not blank it.
    if (value.vt() != VT_BSTR || value.bstrVal().empty()) return S_FALSE;
    const VARIANT old = VARIANT::Bstr(*field);
    RecordUndo(&old);
    *field = value.bstrVal();
    return S_OK;
}

HRESULT CQ7PopupPage::SetResetPos(const VARIANT& value) { return SetFlag(value, &m_resetPos); }
HRESULT CQ7PopupPage::SetTimeout(const VARIANT& value) { return SetShortAtLeast(value, 0, &m_timeout); }
HRESULT CQ7PopupPage::SetModal(const VARIANT& value) { return SetFlag(value, &m_modal); }
HRESULT CQ7PopupPage::SetGlobal(const VARIANT& value) { return SetFlag(value, &m_global); }
HRESULT CQ7PopupPage::SetShowEffect(const VARIANT& value) { return SetShortRange(value, 0, kMaxEffect, &m_showEffect); }
HRESULT CQ7PopupPage::SetShowLocX(const VARIANT& value) { return SetShortAtLeast(value, 0, &m_showLocX); }
HRESULT CQ7PopupPage::SetShowLocY(const VARIANT& value) { return SetShortAtLeast(value, 0, &m_showLocY); }
// A time of 0 is refused and the field keeps its value, unlike the timeout and the positions,
// which accept 0.
HRESULT CQ7PopupPage::SetShowTime(const VARIANT& value) { return SetShortAtLeast(value, 1, &m_showTime); }
HRESULT CQ7PopupPage::SetHideEffect(const VARIANT& value) { return SetShortRange(value, 0, kMaxEffect, &m_hideEffect); }
HRESULT CQ7PopupPage::SetHideLocX(const VARIANT& value) { return SetShortAtLeast(value, 0, &m_hideLocX); }
HRESULT CQ7PopupPage::SetHideLocY(const VARIANT& value) { return SetShortAtLeast(value, 0, &m_hideLocY); }
HRESULT CQ7PopupPage::SetHideTime(const VARIANT& value) { return SetShortAtLeast(value, 1, &m_hideTime); }
HRESULT CQ7PopupPage::SetCollapseShowOpen(const VARIANT& value) { return SetFlag(value, &m_collapseShowOpen); }
HRESULT CQ7PopupPage::SetAppWindowType(const VARIANT& value)
{
    return SetShortRange(value, 0, kMaxAppWindowType, &m_appWindowType);
}
HRESULT CQ7PopupPage::SetAppWindowID(const VARIANT& value) { return SetText(value, &m_appWindowId); }
HRESULT CQ7PopupPage::SetPackageName(const VARIANT& value) { return SetText(value, &m_packageName); }

// The page's port setters address their code correction to the popup page
// when the object is one.
HRESULT CQ7PopupPage::SetAddressPort(const VARIANT& value) { return CQ7Page::SetAddressPort(value); }
HRESULT CQ7PopupPage::SetChannelPort(const VARIANT& value) { return CQ7Page::SetChannelPort(value); }

// ---- Collapse ----

HRESULT CQ7PopupPage::SetCollapseDirection(const VARIANT& value)
{
    // The new direction has to be stored before the offset is reset, because SetCollapseOffset
    // derives its limit from m_collapseDirection.
    const HRESULT hr = SetShortRange(value, kCollapseNone, kCollapseDown, &m_collapseDirection);
    // A refused direction ends here, so the existing offset survives. An accepted one resets the
    // offset even if the direction is the same as before.
    if (hr != S_OK) return hr;
    // An offset only means something along the new direction.
    return SetGeneratedButtonCommand(kPropPageCollapseOffset, VARIANT::I2(0), m_command);
}

HRESULT CQ7PopupPage::SetCollapseOffset(const VARIANT& value)
{
    // The limit stays 0 without a direction, so 0 is then the only offset accepted. Left and right
    // are limited by the width, up and down by the height, less the margin in both cases.
    std::int32_t limit = 0;
    if (m_collapseDirection == kCollapseLeft || m_collapseDirection == kCollapseRight)
        limit = m_width - kCollapseMargin;
    else if (m_collapseDirection == kCollapseUp || m_collapseDirection == kCollapseDown)
        limit = m_height - kCollapseMargin;
    // A popup page smaller than the margin would give a negative limit and refuse even 0; raising
    // it keeps the reset made by SetCollapseDirection valid.
    if (limit < 0) limit = 0;
    // The cap comes before the cast to 16 bits: a limit of 40000 becomes 32767, while a bare cast
    // would give -25536 and refuse every offset.
    return SetShortRange(value, 0, static_cast<std::int16_t>(limit > INT16_MAX ? INT16_MAX : limit),
                         &m_collapseOffset);
}

// Runs a follow-up property change under a command of its own: the command is built, made current
// while the setter runs, merged into parent and queued. With a null parent it is not undoable and
// nothing is merged.
HRESULT CQ7PopupPage::SetGeneratedButtonCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent)
{
    const std::int32_t panelId = m_panel ? m_panel->GetPanelID() : 0;
    auto generated = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_PopupPage, VARIANT::I4(propertyId), value, PanelTarget(), nullptr, this, nullptr, panelId, 0,
        m_id, 0));
    if (!generated) return E_OUTOFMEMORY;
    generated->SetUndoable(parent && parent->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    generated->SetPanelID(panelId);
    generated->SetPopupPageID(m_id);
    // The previous command is kept so that the page can return to it once the setter has run with
    // the generated command as the current one.
    CQ8Command* saved = GetCommand();
    SetCommand(generated.get());
    HRESULT hr = S_FALSE;
    if (propertyId == kPropPageCollapseOffset) {
        hr = SetCollapseOffset(value);
    } else {
        // Any id but the collapse offset changes nothing: hr stays S_FALSE and the command is
        // dropped without being queued.
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Unexpected varID value in SetGeneratedButtonCommand.");
    }
    // This must precede the returns below. On failure generated is destroyed on the way out, and
    // the page would otherwise still point to it.
    SetCommand(saved);
    if (hr != S_OK) return hr;
    // Merging has to come before the move, which leaves generated null.
    if (parent) MergeMementos(parent, generated.get());
    QueueGenerated(std::move(generated));
    return S_OK;
}

// ---- Own-state commands and application-window facts ----

HRESULT CQ7PopupPage::CreateStateSetCommand(std::int32_t propertyId, const VARIANT& value, CQ7State* state,
                                            CQ8Command** out)
{
    // On success the caller owns the command in *out; on an error return *out is left as it was.
    if (!state || !out) return E_INVALIDARG;
    // The panel's id comes first, then the button panel's, and 0 is used when the popup page has
    // neither.
    const std::int32_t panelId = m_panel ? m_panel->GetPanelID() : (ButtonPanel() ? ButtonPanel()->GetPanelID() : 0);
    auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_State, VARIANT::I4(propertyId), value, PanelTarget(), nullptr, this, nullptr, state, nullptr,
        nullptr));
    if (!command) return E_OUTOFMEMORY;
    // Ids from 502 up in the page-id field name a popup page.
    command->SetPanelID(panelId);
    command->SetPageID(m_id);
    command->SetStateID(state->GetNumber());
    *out = command.release();
    return S_OK;
}

HRESULT CQ7PopupPage::GetAppWindowFacts(AppWindowFacts* out) const
{
    if (!out) return E_INVALIDARG;
    out->popupType = m_popupType;
    out->appId = m_appWindowId;
    // Off a panel the bound size takes the place of the panel's size, so the caller gets
    // dimensions in both cases.
    out->panelWidth = m_panel ? m_panel->PanelWidth() : m_boundWidth;
    out->panelHeight = m_panel ? m_panel->PanelHeight() : m_boundHeight;
    return S_OK;
}

// ---- Rename ----

HRESULT CQ7PopupPage::Rename(const VARIANT& value)
{
    // On a panel the panel's rename service checks the name against the
    // panel and renames what follows the popup page.
    if (m_panel) return m_panel->RenamePopupPageObject(*this, value);
    if (value.vt() != VT_BSTR) return S_FALSE;
    // A result other than S_OK from the name rules goes back to the caller unchanged, and neither
    // the name nor the file name is touched.
    const HRESULT hr = CheckNameRules(ButtonPanel(), value.bstrVal(), GetCommand());
    return hr == S_OK ? TakeName(value) : hr;
}

HRESULT CQ7PopupPage::TakeName(const VARIANT& value)
{
    // The file name is derived from m_name, so the name must be set first; a popup page renamed to
    // Start gets Start.xml. If the base class refuses the name, the old file name stays with the
    // old name.
    const HRESULT hr = CQ7DMBase::SetName(value, VARIANT_FALSE);
    if (hr == S_OK) SetFileName(VARIANT::Bstr(m_name + ".xml"));
    return hr;
}
