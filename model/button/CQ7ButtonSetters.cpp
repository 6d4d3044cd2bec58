// The button's validating property setters (codes, ports and the type have
// their own files).
#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"

using TextCompare::EqualsNoCase;
using TextCompare::ToLowerCp1252;
#include "model/button/CQ7ButtonFields.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/resources/CQ7PPF.h"

namespace {

// The set high bit makes each of these a failing HRESULT, while S_FALSE still passes a SUCCEEDED
// test. A caller that wants to catch plain refusals too must compare with S_OK.
constexpr HRESULT kLeftWidthBeyondPage = static_cast<HRESULT>(0xF0000839);
constexpr HRESULT kTopHeightBeyondPage = static_cast<HRESULT>(0xF0000840);
constexpr HRESULT kListViewPercent = static_cast<HRESULT>(0xF0000857);
constexpr HRESULT kListViewColumns = static_cast<HRESULT>(0xF0000858);
constexpr HRESULT kListViewSearchTooHigh = static_cast<HRESULT>(0xF0000859);
constexpr HRESULT kListViewSearchTooLow = static_cast<HRESULT>(0xF000085F);
constexpr HRESULT kListViewItemHeight = static_cast<HRESULT>(0xF0000867);
// Longest text accepted, in bytes: 259 passes and 260 is refused.
constexpr std::size_t kMaxShortText = 259;

// Builds an undo value in the type the property is set with, so that TakeInt accepts it when it is
// set again. Any type other than VT_I2 comes out as VT_I4.
VARIANT Number(VARTYPE vt, std::int32_t v)
{
    return vt == VT_I2 ? VARIANT::I2(static_cast<std::int16_t>(v)) : VARIANT::I4(v);
}

// Converts nothing: a VT_I4 value for a VT_I2 property is refused even if the number would fit. On
// false, *out is left untouched.
bool TakeInt(const VARIANT& value, VARTYPE vt, std::int32_t* out)
{
    if (value.vt() != vt) return false;
    *out = vt == VT_I2 ? value.iVal() : value.lVal();
    return true;
}

}  // namespace

// Call this before overwriting the field, since the callers build the old value from the field
// itself. They ignore its result, so a failed recording does not stop the change.
HRESULT CQ7Button::RecordOld(const VARIANT& old)
{
    return RecordUndo(&old);
}

// Properties with side effects or checks of their own go to a setter in the switch. The rest fall
// through to the field table, whose row gives the type, limits, undo rule and member to write.
// SetLvItemType calls back into this method for a second property.
HRESULT CQ7Button::SetProperty(std::int32_t id, const VARIANT& value)
{
    switch (id) {
    case kPropButtonId: {
        // Ids run from 0 to 65535 inclusive. Setting the present id again succeeds without an undo
        // record.
        if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > 65535) return S_FALSE;
        if (value.lVal() != m_id) {
            RecordOld(VARIANT::I4(m_id));
            m_id = value.lVal();
        }
        return S_OK;
    }
    case kPropButtonType: return ChangeType(value);
    case kPropButtonName: return SetName(value);
    case kPropButtonLeft: return SetLeft(value);
    case kPropButtonTop: return SetTop(value);
    case kPropButtonWidth: return SetWidth(value);
    case kPropButtonHeight: return SetHeight(value);
    case kPropButtonAbovePopups: return SetAbovePopups(value);
    case kPropButtonDragDropType: return SetDragType(value);
    case kPropButtonDropGroup: return SetDropGroup(value);
    case kPropButtonTouchStyle: return SetTouchStyle(value);
    case kPropButtonBorderStyle: return SetBorderStyle(value);
    case kPropButtonStateCount: return SetStateCountValue(value);
    case kPropButtonRemotePort: return SetRemotePort(value);
    case kPropButtonValueDirection: return SetDirection(value);
    // The two false flags ask for an undo record and for the check that the image is in the
    // project.
    case kPropButtonTouchMap: return SetTouchMap(value, VARIANT_FALSE, VARIANT_FALSE);
    case kPropButtonAddressPort: return SetAddressPort(value);
    case kPropButtonAddressCode: return SetAddress(value);
    case kPropButtonChannelPort: return SetChannelPort(value);
    case kPropButtonChannelCode: return SetChannel(value);
    case kPropButtonLevelControlType: return SetLevelValueType(value);
    case kPropButtonLevelPort: return SetLevelPort(value);
    case kPropButtonLevelCode: return SetLevel(value);
    case kPropButtonLevelAux: return SetLevelAux(value);
    case kPropButtonRangeLow: return SetRangeLow(value);
    case kPropButtonRangeHigh: return SetRangeHigh(value);
    case kPropButtonPasswordCharacter: return SetPasswordChar(value);
    // The value passed in is ignored; the setter works the flag out from the panel type.
    case kPropButtonListSelectable: return SetListBoxSelectableFromPanelType(value);
    case kPropButtonSubPageSet: return SetSubPageSet(value);
    case kPropButtonDeprecated: return SetLvItemType(value);
    case kPropButtonItemHeight: return SetLvItemHeight(value);
    case kPropButtonListviewColumns: return SetLvGridColumns(value);
    case kPropButtonPrimaryPartition: return SetLvHorzPct(value);
    case kPropButtonSecondaryPartition: return SetLvVertPct(value);
    case kPropButtonFilterHeight: return SetLvSearchHeight(value);
    case kPropButtonDynamicDataSource: return SetLvDynDataSource(value);
    case kPropButtonDynamicDataMapping: return SetLvDynDataMapping(value);
    case kPropButtonColumnSortOrder:
    case kPropButtonListFilterColumn:
    case kPropButtonListColumn: return S_FALSE;  // not set, not written
    default: break;
    }
    const Q7ButtonPropertyRow* row = Fields::Find(id);
    // A Special row is refused here because the generic code below would skip the handling that
    // such a property needs.
    if (!row || row->undo == Q7Undo::Special) return S_FALSE;
    switch (row->held) {
    case Q7Held::Bit: {
        if (value.vt() != VT_BOOL) return S_FALSE;
        // Only VARIANT_TRUE, which is -1, counts as set; a boolVal of 1 would clear the bit.
        const bool set = value.boolVal() == VARIANT_TRUE;
        const bool was = TestFlagBit(row->bit) != 0;
        // An unchanged bit is recorded only under Always. The record has to precede SetFlagBit,
        // although the old state is already held in was.
        if (row->undo == Q7Undo::Always || set != was) RecordOld(VARIANT::Bool(was));
        SetFlagBit(row->bit, set ? -1 : 0);
        return S_OK;
    }
    case Q7Held::Int: {
        std::int32_t v = 0;
        // Both limits are inclusive, and a value outside them is refused rather than clamped.
        if (!TakeInt(value, row->vt, &v) || v < row->low || v > row->high) return S_FALSE;
        // The row holds a pointer to member, so this reference is the button's own field and the
        // assignment below changes the button.
        std::int32_t& field = this->*(row->intField);
        if (v == field) {
            // For an equal value the undo record and the result are separate choices: a row with
            // Always and equalResult 1 records the old value and still returns S_FALSE.
            if (row->undo == Q7Undo::Always) RecordOld(Number(row->vt, field));
            if (row->equalResult == 1) return S_FALSE;
            return S_OK;
        }
        if (row->undo != Q7Undo::Never) RecordOld(Number(row->vt, field));
        field = v;
        return S_OK;
    }
    case Q7Held::Text: {
        if (value.vt() != VT_BSTR) return S_FALSE;
        const std::string& v = value.bstrVal();
        // For text rows, high is the greatest length allowed, not a numeric limit.
        if (v.size() > static_cast<std::size_t>(row->high)) return S_FALSE;
        std::string& field = this->*(row->textField);
        // The comparison is exact, so a change of case alone counts as a change here, unlike in
        // SetName.
        if (row->undo == Q7Undo::WhenDifferent && v == field) return S_OK;
        if (row->undo != Q7Undo::Never) RecordOld(VARIANT::Bstr(field));
        field = v;
        return S_OK;
    }
    default: return S_FALSE;
    }
}

// ---- Position and size ----

HRESULT CQ7Button::SetPositionOrSize(std::int32_t id, const VARIANT& value)
{
    // While a command is set, a button of type 12 can be neither moved nor resized; without one it
    // can. ChangeType applies the same test.
    if (m_type == 12 && m_command) return S_FALSE;
    HRESULT hr = S_FALSE;
    switch (id) {
    case kPropButtonLeft: hr = CQ7DMBase::SetLeft(value); break;
    case kPropButtonTop: hr = CQ7DMBase::SetTop(value); break;
    case kPropButtonWidth: hr = CQ7DMBase::SetWidth(value); break;
    default: hr = CQ7DMBase::SetHeight(value); break;
    }
    // The base setter decides whether the value is taken. What follows only replaces its refusal
    // with a more telling code, and a value of the wrong type keeps the base result.
    if (hr == S_OK || value.vt() != VT_I2) return hr;
    const std::int32_t v = value.iVal();
    switch (id) {
    // With a bound of 800 and a width of 100 the limit is 700: a refused left of 701 reports
    // kLeftWidthBeyondPage, while a refused -5 keeps the base result. The width case does the same
    // sum with the left edge, and the other two use the height bound.
    case kPropButtonLeft: return v > m_boundWidth - m_width ? kLeftWidthBeyondPage : hr;
    case kPropButtonWidth: return v > m_boundWidth - m_left ? kLeftWidthBeyondPage : hr;
    case kPropButtonTop: return v > m_boundHeight - m_height ? kTopHeightBeyondPage : hr;
    default: return v > m_boundHeight - m_top ? kTopHeightBeyondPage : hr;
    }
}

HRESULT CQ7Button::SetLeft(const VARIANT& value) { return SetPositionOrSize(kPropButtonLeft, value); }
HRESULT CQ7Button::SetTop(const VARIANT& value) { return SetPositionOrSize(kPropButtonTop, value); }
HRESULT CQ7Button::SetWidth(const VARIANT& value) { return SetPositionOrSize(kPropButtonWidth, value); }
HRESULT CQ7Button::SetHeight(const VARIANT& value) { return SetPositionOrSize(kPropButtonHeight, value); }

// ---- Name ----

HRESULT CQ7Button::SetName(const VARIANT& value)
{
    // Texts are 8-bit here, so no character lies above 255.
    if (value.vt() != VT_BSTR) return S_FALSE;
    // This has to be a copy: m_name may change below, and the rename calls need both names.
    const std::string oldName = m_name;
    const std::string& v = value.bstrVal();
    // A change of case alone is not taken: with "Start" stored, "START" leaves the name as it is
    // and records no undo. The panel updates below run in either case.
    if (!EqualsNoCase(v, m_name)) {
        RecordOld(VARIANT::Bstr(m_name));
        m_name = v;
    }
    if (!m_panel) return S_OK;
    const std::int32_t holderId = HolderID();
    const std::string holderName = HolderName();
    // An external map's holder id is its map id plus kExternalHolderBase, so ids above the base
    // belong to external buttons. Their code maps are renewed only when the button has kOverride
    // set.
    if (holderId <= kExternalHolderBase || TestFlagBit(kOverride)) {
        // The code map entries carry the button's name, so each is removed and added again with
        // the new one. The add depends on the removal returning S_OK, which keeps a rename from
        // registering a code that had no entry.
        if (m_panel->RemoveCodeMap(holderId, m_id, kCodeMapAddress) == S_OK)
            m_panel->AddAddressCodeMap(m_addressPort, m_address, holderId, m_id, holderName, m_name);
        if (m_panel->RemoveCodeMap(holderId, m_id, kCodeMapChannel) == S_OK)
            m_panel->AddChannelCodeMap(m_channelPort, m_channel, holderId, m_id, holderName, m_name);
        if (m_panel->RemoveCodeMap(holderId, m_id, kCodeMapLevel) == S_OK)
            m_panel->AddLevelCodeMap(m_levelPort, m_level, holderId, m_id, holderName, m_name, VARIANT_FALSE);
    }
    // These references are renamed for external buttons too, whatever kOverride says.
    m_panel->RenameButtonInImageReferences(oldName, m_name, holderId, m_id);
    m_panel->RenameButtonInSoundReferences(oldName, m_name, holderId, m_id);
    // The drag type decides which drop maps hold the name: type 2 has target maps and target
    // groups, type 1 has group maps, and type 0 has nothing to rename here.
    if (m_dragType == 2) {
        m_panel->RenameButtonInDropTargetMaps(oldName, m_name, holderId, m_id);
        m_panel->RenameButtonInDropTargetGroups(oldName, m_name, holderId, m_id);
    } else if (m_dragType == 1) {
        m_panel->RenameButtonInDropGroupMaps(oldName, m_name, holderId, m_id);
    }
    return S_OK;
}

// ---- Drag and drop ----

HRESULT CQ7Button::SetDragType(const VARIANT& value)
{
    // Setting the present type again returns S_FALSE, not S_OK as in several other setters.
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 2 || value.iVal() == m_dragType) return S_FALSE;
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(m_dragType)));
    m_dragType = value.iVal();
    // The drag and drop events that the new kind cannot raise lose their
    // actions, in the undo step of the change; a button being read keeps
    // the actions it reads.
    if (m_actions && m_command && !TestFlagBit(kReadingMark)) {
        m_actions->SetTransport(GetTransport());
        // Type 1 keeps the two drag events and type 2 the three drop events. A change to 0 runs
        // both loops and clears all five.
        if (m_dragType != 1)
            for (std::int32_t event : {kPropEventDragStart, kPropEventDragCancel})
                m_actions->ClearEventActions(event, m_command);
        if (m_dragType != 2)
            for (std::int32_t event : {kPropEventDropEnter, kPropEventDropExit, kPropEventDrop})
                m_actions->ClearEventActions(event, m_command);
    }
    if (!m_panel) return S_OK;
    const std::int32_t holderId = HolderID();
    switch (m_dragType) {
    case 1: m_panel->RemoveButtonDropTargetMap(holderId, m_id); break;
    // A button of type 2 is a target and no longer a member of a group, so its group entry goes.
    // Its target entry is removed before it is added, so that a leftover one is not doubled.
    case 2:
        m_panel->RemoveButtonDropGroupMap(holderId, m_id);
        m_panel->RemoveButtonDropTargetMap(holderId, m_id);
        m_panel->AddButtonDropTargetMap(holderId, m_id, HolderName(), m_name);
        break;
    default: m_panel->RemoveButtonDropTargetMap(holderId, m_id); break;
    }
    return S_OK;
}

HRESULT CQ7Button::SetDropGroup(const VARIANT& value)
{
    // A button being read is refused here, whatever the text.
    if (value.vt() != VT_BSTR || TestFlagBit(kReadingMark)) return S_FALSE;
    const std::string& v = value.bstrVal();
    // Up to 4095 bytes are accepted. The same group again, compared with case, is refused.
    if (v.size() > 4095 || v == m_dropGroup) return S_FALSE;
    RecordOld(VARIANT::Bstr(m_dropGroup));
    m_dropGroup = v;
    if (!m_panel) return S_OK;
    const std::int32_t holderId = HolderID();
    // The old entry goes first, so an empty or unknown group leaves the button without one.
    m_panel->RemoveButtonDropGroupMap(holderId, m_id);
    if (!m_dropGroup.empty()) {
        std::int32_t groupId = 0;
        // A name the panel cannot resolve to a positive id is still stored in m_dropGroup; only
        // the map entry is left out.
        if (m_panel->FindDropTargetGroupID(m_dropGroup, &groupId) == S_OK && groupId > 0)
            m_panel->AddButtonDropGroupMap(groupId, m_dropGroup, holderId, HolderName(), m_id, m_name);
    }
    return S_OK;
}

// ---- Flags and numbers with side effects ----

HRESULT CQ7Button::SetAbovePopups(const VARIANT& value)
{
    // The property is refused for a button on a popup page.
    if (value.vt() != VT_BOOL || IsOnPopupPage()) return S_FALSE;
    const bool set = value.boolVal() == VARIANT_TRUE;
    const bool was = TestFlagBit(kAbovePopups) != 0;
    if (set != was) {
        RecordOld(VARIANT::Bool(was));
        SetAbovePopupsFlag(set ? VARIANT_TRUE : VARIANT_FALSE);
    }
    // This runs even when the flag did not change, so setting the same value again also asks the
    // holder for the top position in the layer, -1 above popups and 0 otherwise. The z-order is
    // set through a generated command under m_command, which ties it to this change.
    if (m_command && m_command->IsUndoable() && m_holder) {
        VARIANT top;
        if (m_holder->GetTopZOrder(&top, set ? -1 : 0) == S_OK && top.vt() == VT_I4)
            SetGeneratedButtonCommand(kPropButtonZOrder, top, m_command);
    }
    return S_OK;
}

// Sets the flag and the feature count without an undo record; SetAbovePopups records before
// calling it.
HRESULT CQ7Button::SetAbovePopupsFlag(VARIANT_BOOL value)
{
    const bool set = value == VARIANT_TRUE;
    const bool was = TestFlagBit(kAbovePopups) != 0;
    SetFlagBit(kAbovePopups, set ? -1 : 0);
    // The count moves only on a real change of a button on a page: setting true twice adds one,
    // not two.
    if (m_panel && IsOnPage() && set != was) {
        if (set)
            m_panel->AddFeatureCount(kFeatureButtonsAbovePopups, 1);
        else
            m_panel->RemoveFeatureCount(kFeatureButtonsAbovePopups, 1);
    }
    return S_OK;
}

HRESULT CQ7Button::SetDirection(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 2) return S_FALSE;
    // Value 2 is open to type 3 alone; 0 and 1 are open to every type.
    if (value.iVal() == 2 && m_type != 3) return S_FALSE;
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(m_direction)));
    if (m_type == 3 && m_panel) {
        // This must run before m_direction is overwritten, because the old value decides the
        // removal. Going from 0 to 2 adds one, from 2 to 1 takes one off, and from 2 to 2 does
        // both, so the count stays level.
        if (m_direction == 2) m_panel->RemoveFeatureCount(kFeatureMultiBargraphTouchMap, 1);
        if (value.iVal() == 2) m_panel->AddFeatureCount(kFeatureMultiBargraphTouchMap, 1);
    }
    m_direction = value.iVal();
    return S_OK;
}

HRESULT CQ7Button::SetTouchStyle(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 2 || value.iVal() == m_touchStyle) return S_FALSE;
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(m_touchStyle)));
    const std::int32_t old = m_touchStyle;
    m_touchStyle = value.iVal();
    // The count covers buttons with a style other than 0, leaving out types 6, 7 and 8. A change
    // from 0 to 1 adds one, and a change from 1 to 2 removes one and adds one.
    if (m_panel && m_type != 6 && m_type != 7 && m_type != 8) {
        if (old != 0) m_panel->RemoveFeatureCount(kFeatureButtonTouchStyle, 1);
        if (m_touchStyle != 0) m_panel->AddFeatureCount(kFeatureButtonTouchStyle, 1);
    }
    return S_OK;
}

HRESULT CQ7Button::SetRemotePort(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    if (value.lVal() == m_remotePort) return S_OK;
    RecordOld(VARIANT::I4(m_remotePort));
    const std::int32_t old = m_remotePort;
    m_remotePort = value.lVal();
    // Only type 6 buttons with a port other than 5900 are counted. Going from 5900 to 5901 adds
    // one, from 5901 to 5902 leaves the total unchanged, and going back to 5900 takes one off.
    if (m_panel && m_type == 6) {
        if (old != 5900) m_panel->RemoveFeatureCount(kFeatureRemotePort, 1);
        if (m_remotePort != 5900) m_panel->AddFeatureCount(kFeatureRemotePort, 1);
    }
    return S_OK;
}

HRESULT CQ7Button::SetLevelValueType(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 2) return S_FALSE;
    if (value.iVal() == m_levelValueType) return S_OK;
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(m_levelValueType)));
    m_levelValueType = value.iVal();
    // With type 0 the level goes back to port 1 and code 0, the same values ChangeType uses to
    // clear a level. Generated commands under m_command do it, not direct writes to the fields.
    if (m_levelValueType == 0) {
        SetGeneratedButtonCommand(kPropButtonLevelPort, VARIANT::I4(1), m_command);
        SetGeneratedButtonCommand(kPropButtonLevelCode, VARIANT::I4(0), m_command);
    }
    return S_OK;
}

HRESULT CQ7Button::SetRangeLow(const VARIANT& value)
{
    // Low must stay strictly below high, so the order of two changes matters. To move a range of 0
    // to 255 up to 300 to 400, set high first: a low of 300 is refused while high is 255.
    if (value.vt() != VT_I4 || value.lVal() >= m_rangeHigh) return S_FALSE;
    if (value.lVal() == m_rangeLow) return S_OK;
    RecordOld(VARIANT::I4(m_rangeLow));
    m_rangeLow = value.lVal();
    UpdateRangeType();
    return S_OK;
}

HRESULT CQ7Button::SetRangeHigh(const VARIANT& value)
{
    // The mirror of SetRangeLow: to move 300 to 400 down to 0 to 255, set low first, since a high
    // of 255 is refused while low is 300.
    if (value.vt() != VT_I4 || value.lVal() <= m_rangeLow) return S_FALSE;
    if (value.lVal() == m_rangeHigh) return S_OK;
    RecordOld(VARIANT::I4(m_rangeHigh));
    m_rangeHigh = value.lVal();
    UpdateRangeType();
    return S_OK;
}

// ---- Resources and maps ----

HRESULT CQ7Button::SetTouchMap(const VARIANT& value, VARIANT_BOOL noUndo, VARIANT_BOOL skipCheck)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    std::string v = value.bstrVal();
    // During a paste that does not retain image references the name is dropped, and the rest of
    // the method runs as if an empty text had been set.
    if (m_panel && m_panel->GetPastingMark() == VARIANT_TRUE &&
        m_panel->GetPasteControl(PasteControl::RetainImageReferences) != VARIANT_TRUE)
        v.clear();
    // Comes before the length and image checks, so setting the present name again succeeds even if
    // its image is no longer in the project.
    if (EqualsNoCase(v, m_touchMap)) return S_OK;
    if (v.size() > kMaxShortText) return S_FALSE;
    // An empty name needs no image and always passes. Any other name needs a panel that knows the
    // image, so without a panel it is refused unless skipCheck is set.
    if (!v.empty() && skipCheck != VARIANT_TRUE && (!m_panel || m_panel->IsImageInProject(v) != VARIANT_TRUE))
        return S_FALSE;
    if (noUndo != VARIANT_TRUE) RecordOld(VARIANT::Bstr(m_touchMap));
    m_touchMap = v;
    return S_OK;
}

HRESULT CQ7Button::SetSubPageSet(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    if (value.lVal() == m_subPageSet) return S_OK;
    RecordOld(VARIANT::I4(m_subPageSet));
    m_subPageSet = value.lVal();
    // The panel maps only buttons on pages and popup pages. The old entry is removed first, and a
    // set of 0 or less is stored but gets no new entry.
    if (m_panel && (IsOnPage() || IsOnPopupPage())) {
        m_panel->RemoveSubPageViewButtonMap(HolderID(), m_id);
        if (m_subPageSet > 0) m_panel->AddSubPageViewButtonMap(m_subPageSet, HolderID(), m_id);
    }
    return S_OK;
}

HRESULT CQ7Button::SetLvDynDataSource(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    std::string v = value.bstrVal();
    if (m_panel && m_panel->GetPastingMark() == VARIANT_TRUE &&
        m_panel->GetPasteControl(PasteControl::RetainDynamicDataReferences) != VARIANT_TRUE)
        v.clear();
    // Types other than 9 accept only an empty source, so a leftover one can still be cleared. The
    // test uses the text after the paste rule, so a source dropped by a paste passes for any type.
    if ((m_type != 9 && !v.empty()) || v.size() > kMaxShortText) return S_FALSE;
    RecordOld(VARIANT::Bstr(m_lvDynDataSource));
    // Has to be worked out before the assignment below. The undo record above is made even when
    // nothing changed, but the panel is updated only for a real change.
    const bool changed = v != m_lvDynDataSource;
    m_lvDynDataSource = v;
    // The panel's record of the button names the source: it follows, in
    // whichever order source and mapping are set (an undo restores them in
    // either order).
    if (changed && !m_lvDynDataMapping.empty() && m_panel && (IsOnPage() || IsOnPopupPage())) {
        m_panel->RemoveDynDataButtonMap(HolderID(), m_id);
        m_panel->AddDynDataButtonMap(1, m_lvDynDataSource, m_lvDynDataMapping, HolderID(), m_id);
    }
    return S_OK;
}

HRESULT CQ7Button::SetLvDynDataMapping(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    std::string v = value.bstrVal();
    if (m_panel && m_panel->GetPastingMark() == VARIANT_TRUE &&
        m_panel->GetPasteControl(PasteControl::RetainDynamicDataReferences) != VARIANT_TRUE)
        v.clear();
    // As with the source, types other than 9 can only clear the mapping.
    if (m_type != 9 && !v.empty()) return S_FALSE;
    RecordOld(VARIANT::Bstr(m_lvDynDataMapping));
    const bool changed = !EqualsNoCase(v, m_lvDynDataMapping);
    m_lvDynDataMapping = v;
    // The mapping decides whether the panel has a record: an empty one removes it, and any other
    // replaces it, even while the source is still empty.
    if (changed && m_panel && (IsOnPage() || IsOnPopupPage())) {
        m_panel->RemoveDynDataButtonMap(HolderID(), m_id);
        if (!m_lvDynDataMapping.empty())
            m_panel->AddDynDataButtonMap(1, m_lvDynDataSource, m_lvDynDataMapping, HolderID(), m_id);
    }
    return S_OK;
}

HRESULT CQ7Button::SetLvItemType(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 6) return S_FALSE;
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(m_lvItemType)));
    m_lvItemType = value.iVal();
    // Indexed by the item type, which the check above keeps within 0 to 6. Type 2 gives 6 and type
    // 4 gives 7, while types 5 and 6 both give 1.
    static const std::int32_t components[] = {0, 2, 6, 3, 7, 1, 1};
    // Going through SetProperty applies the limits and undo rule of the components property. Its
    // result is returned as it is, so S_FALSE can come back although the item type has been
    // stored.
    return SetProperty(kPropButtonListviewComponents, VARIANT::I4(components[m_lvItemType]));
}

// Shared by the five list view measures. The id must have an integer row in the field table,
// because the row is used without a test.
HRESULT CQ7Button::SetListViewGeometry(std::int32_t id, const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    const Q7ButtonPropertyRow* row = Fields::Find(id);
    std::int32_t& field = this->*(row->intField);
    const std::int32_t v = value.iVal();
    // The limits hold only for type 9 and only for a new value. Other types store any 16-bit
    // number, and a value already stored can be set again even if a later resize put it out of
    // range.
    if (m_type == 9 && v != field) {
        switch (id) {
        case kPropButtonListviewColumns:
            // The upper limit follows the button's present width, so the same column count can
            // pass on a wide button and fail on a narrow one.
            if (v <= 0 || v > ListViewColumnsForWidth(m_width)) return kListViewColumns;
            break;
        case kPropButtonItemHeight:
            if (v < 48) return kListViewItemHeight;
            break;
        case kPropButtonPrimaryPartition:
        case kPropButtonSecondaryPartition:
            if (v < 5 || v > 95) return kListViewPercent;
            break;
        default:
            if (v < 24) return kListViewSearchTooLow;
            // The limit is a quarter of the height, rounded down: at a height of 200 it is 50, so
            // 50 passes and 51 fails. At a height of 90 it is 22, below the minimum of 24, so no
            // new value passes.
            if (v > m_height * 25 / 100) return kListViewSearchTooHigh;
            break;
        }
    }
    // Recorded even when the value is unchanged.
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(field)));
    field = v;
    return S_OK;
}

HRESULT CQ7Button::SetLvGridColumns(const VARIANT& value)
{
    return SetListViewGeometry(kPropButtonListviewColumns, value);
}
HRESULT CQ7Button::SetLvItemHeight(const VARIANT& value) { return SetListViewGeometry(kPropButtonItemHeight, value); }
HRESULT CQ7Button::SetLvHorzPct(const VARIANT& value)
{
    return SetListViewGeometry(kPropButtonPrimaryPartition, value);
}
HRESULT CQ7Button::SetLvVertPct(const VARIANT& value)
{
    return SetListViewGeometry(kPropButtonSecondaryPartition, value);
}
HRESULT CQ7Button::SetLvSearchHeight(const VARIANT& value)
{
    return SetListViewGeometry(kPropButtonFilterHeight, value);
}

HRESULT CQ7Button::SetBorderStyle(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxShortText) return S_FALSE;
    // Types 6 and 8 take no border style; an empty text is accepted so that one can be cleared.
    if ((m_type == 6 || m_type == 8) && !value.bstrVal().empty()) return S_FALSE;
    RecordOld(VARIANT::Bstr(m_borderStyle));
    m_borderStyle = value.bstrVal();
    return S_OK;
}

HRESULT CQ7Button::SetPasswordChar(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxShortText) return S_FALSE;
    RecordOld(VARIANT::Bstr(m_passwordChar));
    // Only the first byte is kept: "abc" is stored as "a". An empty text stays empty, since substr
    // accepts position 0 at the end of a string.
    m_passwordChar = value.bstrVal().substr(0, 1);
    return S_OK;
}

// ---- Setters that are not property-set commands ----

HRESULT CQ7Button::SetWritingFlag(VARIANT_BOOL value)
{
    SetFlagBit(kWritingMark, value == VARIANT_TRUE ? -1 : 0);
    return S_OK;
}

// While this mark is set, SetDropGroup refuses every value and SetDragType leaves the actions
// alone, so it must be cleared once reading ends.
HRESULT CQ7Button::SetReadingFlag(VARIANT_BOOL value)
{
    SetFlagBit(kReadingMark, value == VARIANT_TRUE ? -1 : 0);
    return S_OK;
}

HRESULT CQ7Button::SetStateCountValue(const VARIANT& value)
{
    // A negative count is refused like one above the limit.
    if (value.vt() != VT_I2 || value.iVal() > kMaxStates || value.iVal() < 0) return S_FALSE;
    // Only the number is stored: no state is made or deleted here, and no undo is recorded.
    m_stateCount = value.iVal();
    return S_OK;
}

HRESULT CQ7Button::SetListBoxSelectableFromPanelType(const VARIANT&)
{
    if (!m_panel) return S_FALSE;
    VARIANT typeName;
    m_panel->GetPanelType(&typeName);
    CQ7PPF record;
    // A type name that is not a string is looked up as an empty one. When the lookup fails, the
    // flag keeps its value and the call still returns S_OK.
    if (m_panel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), &record) != S_OK)
        return S_OK;
    VARIANT selection;
    record.GetHasListBoxSelection(&selection, 0);
    // Anything but a boolean VARIANT_TRUE, an unfilled value included, makes the list not
    // selectable.
    m_listBoxSelectable = selection.vt() == VT_BOOL && selection.boolVal() == VARIANT_TRUE ? 1 : 0;
    return S_OK;
}
