// The button's command handler: the "Button Set " property dispatch, the
// state actions, the forwarding of bitmap-entry commands, and the generated
// commands by which one edit causes further changes that undo with it.
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandHelpers.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7ButtonFields.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CQ7PPF.h"
#include "model/core/CQ7DMPreferences.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

constexpr HRESULT kNoActionList = static_cast<HRESULT>(0xF000086F);
constexpr HRESULT kButtonFull = static_cast<HRESULT>(0xF0000826);

bool OneStateType(std::int32_t type) { return type == 4 || type == 6 || type == 7 || type == 8; }

std::string PropertySetName(const char* prefix, std::int32_t propertyId)
{
    std::string name = prefix;
    CQ7DMBase::AppendPropertyName(propertyId, &name);
    return name;
}

// Gate for SetGeneratedButtonCommand: an id it does not accept is refused before a command is
// built. The ranges compare numeric ids, so a new id numbered inside one of them is accepted
// without a change here.
bool AcceptsGeneratedButtonId(std::int32_t id)
{
    if (id == kPropButtonName || (id >= kPropButtonLeft && id <= kPropButtonHeight) || id == kPropButtonZOrder ||
        id == kPropButtonBorderStyle || id == kPropButtonStateCount || id == kPropButtonMaxActiveState ||
        id == kPropButtonDisabled || (id >= kPropButtonFeedback && id <= kPropButtonLevelCode) ||
        id == kPropButtonLevelControlValue || id == kPropButtonLevelControlRepeatTime ||
        (id >= kPropButtonRangeLow && id <= kPropButtonRangeDragIncrement) || id == kPropButtonRangeTimeUp ||
        id == kPropButtonRangeTimeDown || (id >= kPropButtonListSelectable && id <= kPropButtonListRow) ||
        (id >= kPropButtonListRowHeight && id <= kPropButtonListRowPadding) ||
        (id >= kPropButtonHasFlyoutText && id <= kPropButtonEnableAnchoring) ||
        (id >= kPropButtonListviewComponents && id <= kPropButtonDynamicDataMapping))
        return true;
    return false;
}

// The same gate for SetGeneratedStateCommand, with the same dependence on the numeric order of the
// state ids.
bool AcceptsGeneratedStateId(std::int32_t id)
{
    return id == kPropStateBorderName || id == kPropStateTintmaskImage || id == kPropStateBorderColor ||
           id == kPropStateFillColor || (id >= kPropStateOverallOpacity && id <= kPropStateStreamingSource) ||
           (id >= kPropStateFont && id <= kPropStateTextYOffset) || id == kPropStateWordWrap ||
           id == kPropStateSecondaryFont || id == kPropStateSecondaryFontSize || id == kPropStateSound ||
           id == kPropStateMarqueeDirection || id == kPropStateMarqueeRepeat;
}

bool ButtonSetHasHandler(std::int32_t id)
{
    if (id < kPropButtonType || id > kPropButtonDynamicDataMapping) return false;
    switch (id) {
    case kPropButtonDepricated31B:
    case kPropButtonDepricated31C:
    case kPropButtonRangeType:
    case kPropButtonLevelAux:
    case kPropButtonColumnDisplayOrder:
    case kPropButtonColumnSortOrder:
    case kPropButtonListFilterColumn:
    case kPropButtonListColumn:
    case kPropButtonDeprecated: return false;
    default: return true;
    }
}

// The setup-pages flag a state copy passes on: the project's, when the panel
// type has dynamic setup pages.
VARIANT_BOOL CopySetupPagesFlag(IQ7ButtonPanel* panel)
{
    VARIANT typeName;
    panel->GetPanelType(&typeName);
    CQ7PPF record;
    if (panel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), &record) != S_OK)
        return VARIANT_FALSE;
    VARIANT dynamic, project;
    record.GetHasDynamicSetupPages(&dynamic, 0);
    if (dynamic.vt() != VT_BOOL || dynamic.boolVal() != VARIANT_TRUE) return VARIANT_FALSE;
    panel->GetSetupPagesProject(&project);
    return project.vt() == VT_BOOL && project.boolVal() == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;
}

// A copied state carries the bitmap references the copy made under its
// source's number; placing it with reference mode 1 makes its own, so the
// copy's go first (else the source's number would keep one reference too
// many).
void DropCopiedBitmapReferences(CQ7State& copy)
{
    for (std::int32_t i = 1; i <= copy.BitmapEntryCount(); ++i) {
        std::string name;
        copy.GetBitmapEntryName(i, &name);
        copy.RemoveBitmapReference(name);
    }
}

}  // namespace

// Builds a command aimed at one state of this button, without running it. With a null state the
// command names no target, as suits CA_Create and the shifts; otherwise it carries both pointer
// and number, and ExecuteStateCommand can look the state up by number when the pointer is gone.
std::unique_ptr<CQ8Command> CQ7Button::MakeStateTargetCommand(std::int32_t action, std::int32_t propertyId,
                                                              const VARIANT& value, CQ7State* state)
{
    const std::int32_t holderId = HolderID();
    auto command = std::make_unique<CQ8Command>(action, CT_State, VARIANT::I4(propertyId), value,
                                                m_panel ? m_panel->GetPanelObject() : nullptr,
                                                m_holder ? m_holder->GetPageObject() : nullptr,
                                                m_holder ? m_holder->GetPopupPageObject() : nullptr, this,
                                                m_panel ? m_panel->GetPanelID() : 0, IsOnPage() ? holderId : 0,
                                                IsOnPopupPage() ? holderId : 0, m_id);
    if (!IsOnPage() && !IsOnPopupPage()) command->SetPageID(holderId);
    if (state) {
        command->SetState(state);
        command->SetStateID(state->GetNumber());
    }
    return command;
}

// ---- Execution frame ----

HRESULT CQ7Button::ExecuteCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    // Execution nests: CreateState, for example, runs a CA_MoveUp through here by way of
    // ShiftStates. The outer command is kept and put back at the end, so that later undo records
    // go to it and not to the finished inner command.
    CQ8Command* previous = GetCommand();
    SetCommand(command);
    HRESULT hr = S_FALSE;
    switch (command->Type()) {
    case CT_Button:
        if (command->Action() != CA_SetValue) {
            TraceInvalidCommand(command->Action());
            hr = S_FALSE;
        } else {
            hr = ExecuteButtonSet(command);
        }
        break;
    case CT_State:
        hr = ExecuteStateCommand(command);
        break;
    // A bitmap-entry command must carry its state pointer, since no lookup by number is made here.
    // The comparison with CA_Destroy relies on the order of the action values.
    case CT_BitmapEntry: {
        CQ7State* state = nullptr;
        command->GetState(&state);
        if (!state) {
            hr = S_FALSE;
        } else if (command->Action() <= CA_Destroy) {
            hr = state->ExecuteCommand(command);
        } else {
            TraceInvalidCommand(command->Action());
            hr = S_FALSE;
        }
        break;
    }
    case CT_MultiState:
        if (command->Action() == CA_Destroy) {
            hr = RemoveStateCommand(command);
        } else if (command->Action() == CA_Paste || command->Action() == CA_Replace) {
            hr = PasteDynSetupStates(command);
        } else {
            TraceInvalidCommand(command->Action());
            hr = S_FALSE;
        }
        break;
    case CT_EventAction:
        // The event-action container of the button runs these.
        if (m_actions) {
            m_actions->SetTransport(GetTransport());
            hr = m_actions->ExecuteCommand(command, command->Action());
        } else {
            hr = kNoActionList;
            command->SetResult(hr);
        }
        break;
    default:
        TraceInvalidCommand(command->Type());
        hr = S_FALSE;
        break;
    }
    if (hr != S_OK) TraceCommandFailure(hr);
    SetCommand(previous);
    return hr;
}

// Runs one property set. The handler's outcome goes into the command's result while the return
// value stays S_OK, so a caller must read both; an error is returned when there is no data item or
// its property id cannot be read.
HRESULT CQ7Button::ExecuteButtonSet(CQ8Command* command)
{
    CQ7DataModelItem* item = command->DataItem();
    std::int32_t id = 0;
    HRESULT hr = item ? item->GetPropertyID(&id) : E_POINTER;
    if (hr != S_OK) {
        TraceText("ERROR: Unable to get the Property ID");
        return hr;
    }
    if (!ButtonSetHasHandler(id)) {
        TraceInvalidProperty(id);
        command->SetResult(S_FALSE);
        return S_OK;
    }
    const VARIANT& value = item->Value();
    switch (id) {
    case kPropButtonType: hr = SetTypeFromCommand(value); break;
    case kPropButtonZOrder:
        hr = SetProperty(id, value);
        if (m_holder) m_holder->FixDuplicateZOrders();
        break;
    case kPropButtonBorderStyle: hr = SetBorderStyleCascade(value); break;
    case kPropButtonStateCount: hr = IsMultiState() ? ChangeStateCount(value) : S_OK; break;
    case kPropButtonMaxActiveState: {
        if (value.vt() != VT_I2 || value.iVal() > m_stateCount) {
            hr = S_FALSE;
            break;
        }
        hr = SetProperty(id, value);
        CQ7State* marked = nullptr;
        if (hr == S_OK && value.iVal() >= 1 && GetState(value.iVal(), &marked) == S_OK && marked) {
            ClearMaxStateMarks();
            // When m_rangeStateMax equals the count no state is marked, and
            // SyncStateCountProperties then reports the count itself: with 5 states and none
            // marked it sends 5, and 6 once a state is added.
            if (m_rangeStateMax != m_stateCount) marked->SetMaxStateMark(1);
        }
        break;
    }
    case kPropButtonTouchMap: {
        // The old name is copied first because SetTouchMap replaces it and the reference must
        // still be moved away from it.
        const std::string old = m_touchMap;
        hr = SetTouchMap(value, VARIANT_FALSE, VARIANT_FALSE);
        if (hr == S_OK) MoveTouchMapReference(old);
        break;
    }
    default: hr = SetProperty(id, value); break;
    }
    command->SetResult(hr);
    if (hr == S_OK) CommandHelpers::NamePropertySet(command, "Button Set ", id);
    return S_OK;
}

// ---- State actions ----

HRESULT CQ7Button::ExecuteStateCommand(CQ8Command* command)
{
    CQ7State* state = nullptr;
    command->GetState(&state);
    if (!state && command->StateID() > 0) GetState(command->StateID(), &state);
    const std::int32_t action = command->Action();
    // Actions that add, remove or shift states need a multi-state button. Copy, move, replace,
    // edit and value sets are open to other types too.
    const bool multiOnly = action == CA_Create || action == CA_Destroy || action == CA_Cut || action == CA_Paste ||
                           action == CA_Insert || action == CA_MoveUp || action == CA_MoveDown;
    if (multiOnly && !IsMultiState()) return S_FALSE;
    switch (action) {
    case CA_SetValue: {
        if (!state) return S_FALSE;
        HRESULT hr = state->ExecuteCommand(command);
        std::int32_t result = 0;
        command->GetResult(&result);
        CQ7DataModelItem* item = command->DataItem();
        // The state may return S_OK and still report a failure in the command's result, so both
        // are tested before the new value is mirrored.
        if (hr != S_OK || result != 0 || !item) return hr;
        const std::int32_t id = item->PropertyId();
        const std::int32_t number = state->GetNumber();
        CQ7State* second = nullptr;
        // On type 2 a change of these properties in state 1 is carried to state 2, and not the
        // other way round. The value is read back from the state, so state 2 gets what state 1 now
        // holds.
        if (m_type == 2 && number == 1 && m_stateCapacity >= 2 && GetState(2, &second) == S_OK &&
            (id == kPropStateBorderName || id == kPropStateBorderColor || id == kPropStateOverallOpacity ||
             id == kPropStateSound)) {
            VARIANT v;
            state->GetProperty(id, &v, 0);
            SetGeneratedStateCommand(id, v, command, second);
        }
        CQ7State* other = nullptr;
        // On type 5 the two states share font, size and text, so an undoable edit of either is
        // copied to the other. The copy does not bounce back, because RunGeneratedCommand sets the
        // property on the state directly and does not come through this method.
        if (m_type == 5 && command->IsUndoable() && (number == 1 || number == 2) &&
            (id == kPropStateFont || id == kPropStateFontSize || id == kPropStateText) &&
            GetState(number == 1 ? 2 : 1, &other) == S_OK) {
            VARIANT v;
            state->GetProperty(id, &v, 0);
            SetGeneratedStateCommand(id, v, command, other);
        }
        return hr;
    }
    case CA_Create: return CreateState(command);
    case CA_Destroy: return RemoveStateCommand(command);
    case CA_Cut: {
        if (!state || !m_panel) return S_FALSE;
        if (command->IsUndoable()) command->SetNameIfEmpty("State Cut");
        HRESULT hr = m_panel->CopyStateToClipboard(state, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE,
                                                   command, CopySetupPagesFlag(m_panel));
        // The state is removed after the copy has succeeded; a failed copy ends the cut with the
        // state still in place.
        if (hr != S_OK) return hr;
        return RemoveStateCommand(command);
    }
    case CA_Copy: {
        if (!state || !m_panel) return S_FALSE;
        if (command->IsUndoable()) command->SetNameIfEmpty("State Copy");
        return m_panel->CopyStateToClipboard(state, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE, command,
                                             CopySetupPagesFlag(m_panel));
    }
    case CA_MoveUp:
    case CA_MoveDown: {
        CQ7DataModelItem* item = command->DataItem();
        // The item's value is the first position affected: CA_MoveUp empties that slot,
        // CA_MoveDown fills it from above.
        std::int64_t first = 0;
        if (!item || !item->Value().GetInteger(first)) return S_FALSE;
        return action == CA_MoveUp ? MakeRoom(static_cast<std::int32_t>(first))
                                   : CloseGap(static_cast<std::int32_t>(first));
    }
    case CA_Paste:
    case CA_Insert: {
        if (command->IsUndoable()) command->SetNameIfEmpty(action == CA_Insert ? "State Insert" : "State Paste");
        const HRESULT hr = PasteStates(command, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE, VARIANT_FALSE,
                                       VARIANT_FALSE);
        // kButtonFull does not stop the work here: counts and borders are still brought into line,
        // and the code is handed to the caller afterwards.
        if (hr != S_OK && hr != kButtonFull) {
            TraceText("ERROR: Unable to paste state in collection");
            return hr;
        }
        SyncStateCountProperties();
        FixStateBorders();
        return hr;
    }
    case CA_Move: {
        if (command->IsUndoable()) command->SetNameIfEmpty("State Move");
        const HRESULT hr = MoveStates();
        if (hr != S_OK) TraceText("ERROR: Unable to move states within the collection");
        return hr;
    }
    case CA_Replace:
    case CA_Edit: {
        if (command->IsUndoable()) command->SetNameIfEmpty("State Replace");
        const HRESULT hr = PasteStates(command, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE, VARIANT_FALSE,
                                       VARIANT_FALSE);
        if (hr != S_OK) {
            TraceText("ERROR: Unable to paste state in collection");
            return hr;
        }
        FixStateBorders();
        return hr;
    }
    default:
        TraceInvalidCommand(action);
        return S_FALSE;
    }
}

// State pastes from the dynamic-setup state clipboard: rescaled to this
// panel unless both panels are dynamic-setup panels of a setup-pages project.
HRESULT CQ7Button::PasteDynSetupStates(CQ8Command* command)
{
    const std::int32_t action = command->Action();
    if (action == CA_Paste && !IsMultiState()) return S_FALSE;
    const VARIANT_BOOL scale = m_panel && CopySetupPagesFlag(m_panel) == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE;
    if (command->IsUndoable())
        command->SetNameIfEmpty(action == CA_Replace ? "State Replace"
                                : scale == VARIANT_TRUE ? "Scaled State Paste"
                                                        : "State Paste");
    const HRESULT hr =
        PasteStates(command, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE, VARIANT_TRUE, scale);
    // A full button is tolerated for a paste, as in ExecuteStateCommand, but a replace ends here
    // with it.
    if (hr != S_OK && !(action == CA_Paste && hr == kButtonFull)) {
        TraceText("ERROR: Unable to paste state in collection");
        return hr;
    }
    if (action == CA_Paste) SyncStateCountProperties();
    FixStateBorders();
    return hr;
}

// Adds one state, copied from an existing one where possible, and reports the new count. With
// kPropStateNumber the item packs two numbers into one VT_I4: the source in the high 16 bits, the
// position in the low 16. On a page button with 5 states, 0x00020004 copies state 2 and places the
// copy at 4, after states 4 and 5 have moved to 5 and 6.
HRESULT CQ7Button::CreateState(CQ8Command* command)
{
    CQ7DataModelItem* item = command->DataItem();
    if (!item) return S_FALSE;
    if (command->IsUndoable()) command->SetNameIfEmpty("State Create");
    // A full button takes no further state: no number is left for it, and
    // making room would push the last state out.
    if (m_stateCount >= kMaxStates) return E_INVALIDARG;
    std::int32_t source = 0;
    std::int32_t position = 0;
    bool makeRoom = false;
    if (item->PropertyId() == kPropStateNumber) {
        if (item->Value().vt() == VT_I4) {
            const auto packed = static_cast<std::uint32_t>(item->Value().lVal());
            source = static_cast<std::int16_t>(packed >> 16);
            position = static_cast<std::int16_t>(packed & 0xFFFF);
            // A source of 0 or beyond the count falls back to the last state. A negative one stays
            // as it is, finds no model and gives a newly constructed state.
            if (source == 0 || source > m_stateCount) source = m_stateCount;
            if (position < 1 || position > m_stateCount)
                position = m_stateCount + 1;
            else
                makeRoom = true;
        }
    } else {
        // Other property ids, such as the kPropStateState that ChangeStateCount sends, append a
        // copy of the last state.
        source = m_stateCount;
        position = m_stateCount + 1;
    }
    // The state to copy is named by its number before room is made: the
    // shift renumbers every state from the position on.
    CQ7State* model = nullptr;
    if (source >= 1 && GetState(source, &model) != S_OK) model = nullptr;
    // The model pointer outlives the shift, because MakeRoom moves the owning pointers between
    // slots and not the states themselves.
    if (makeRoom) ShiftStates(position, CA_MoveUp);
    auto state = std::make_unique<CQ7State>(m_panel);
    if (model) {
        *state = *model;
        DropCopiedBitmapReferences(*state);
    }
    CQ7State* raw = state.get();
    // SetStateAt owns the state once it succeeds; on failure it is still ours to delete, which is
    // why the raw pointer is kept.
    const HRESULT hr = SetStateAt(position, state.release(), 1);
    if (hr != S_OK) {
        delete raw;
        return hr;
    }
    command->SetState(raw);
    command->SetStateID(raw->GetNumber());
    raw->SetPanel(m_panel);
    raw->SetOwnerButton(this);
    const VARIANT number = VARIANT::I4(raw->GetNumber());
    RecordUndo(&number);
    return SyncStateCountProperties();
}

// Removes the state named by the command and closes the gap behind it. The undo record is made
// while the state is still in the button, and its number is read before the removal because the
// shift needs it afterwards.
HRESULT CQ7Button::RemoveStateCommand(CQ8Command* command)
{
    // A removal from the dynamic-setup state clipboard is one of the state
    // commands too: for multi-state buttons only.
    if (!IsMultiState()) return S_FALSE;
    CQ7State* state = nullptr;
    command->GetState(&state);
    if (!state && command->StateID() > 0) GetState(command->StateID(), &state);
    if (!state) return S_FALSE;
    if (command->IsUndoable()) command->SetNameIfEmpty("State Remove");
    RecordUndo(nullptr);
    const std::int32_t number = state->GetNumber();
    command->SetStateID(number);
    std::int32_t removed = 0;
    const HRESULT hr = RemoveState(state, &removed);
    if (hr != S_OK) {
        TraceText("ERROR: Unable to remove button in collection");
        return hr;
    }
    // The count is the one left after the removal. Of 5 states, removing state 3 leaves 4, and 4
    // >= 3 starts a shift; after removing state 5 there is nothing above to move.
    if (m_stateCount >= number) ShiftStates(number, CA_MoveDown);
    command->SetState(nullptr);
    return SyncStateCountProperties();
}

// Empties slot first by moving the states from there on up by one, without changing m_stateCount.
// It works from the top down so that the target slot is already vacant: with 4 states and first 2,
// state 4 goes to 5, then 3 to 4, then 2 to 3.
HRESULT CQ7Button::MakeRoom(std::int32_t first)
{
    const std::int32_t n = m_stateCount;
    // No slot is left above the last state of a full button.
    if (n >= kMaxStates) return S_FALSE;
    GrowStateCapacity(n + 1);
    for (std::int32_t i = n; i >= first && i >= 1; --i) {
        auto& from = m_slots[static_cast<std::size_t>(i)];
        if (!from || i + 1 > m_stateCapacity) continue;
        CQ7State* s = from.get();
        CQ8Command* saved = s->GetCommand();
        // SetNumber runs with no command attached to the state, so the renumbering has none to
        // record into; CloseGap does the same.
        s->SetCommand(nullptr);
        s->SetNumber(i + 1);
        s->SetCommand(saved);
        // References are kept under the state number, so they must follow it from old to new.
        MoveStateReferences(s, i, i + 1);
        m_slots[static_cast<std::size_t>(i + 1)] = std::move(from);
    }
    return S_OK;
}

// Pulls the states above first down by one, from the bottom up. With a count of 4 after state 2
// has gone, slot 3 moves to 2, 4 to 3 and 5 to 4. The slot at first must be empty beforehand,
// since moving into it destroys whatever it still owns.
HRESULT CQ7Button::CloseGap(std::int32_t first)
{
    for (std::int32_t i = std::max(first, 1); i <= m_stateCount; ++i) {
        if (i + 1 > m_stateCapacity) break;
        auto& from = m_slots[static_cast<std::size_t>(i + 1)];
        if (!from) continue;
        CQ7State* s = from.get();
        CQ8Command* saved = s->GetCommand();
        s->SetCommand(nullptr);
        s->SetNumber(i);
        s->SetCommand(saved);
        MoveStateReferences(s, i + 1, i);
        m_slots[static_cast<std::size_t>(i)] = std::move(from);
    }
    return S_OK;
}

// Runs the shift as a command of its own, so that it passes through ExecuteCommand and ends in
// MakeRoom or CloseGap. A button on neither a page nor a popup page is left unshifted and gets
// S_OK.
HRESULT CQ7Button::ShiftStates(std::int32_t number, std::int32_t action)
{
    if (number < 1) return S_OK;
    if (!IsOnPage() && !IsOnPopupPage()) return S_OK;
    std::unique_ptr<CQ8Command> command(MakeStateTargetCommand(action, kPropStateNumber, VARIANT::I4(number), nullptr));
    command->SetUndoable(VARIANT_FALSE);
    return ExecuteCommand(command.get());
}

// The lowest marked state, or 0 when none is marked. States are numbered from 1, so slot 0 is
// passed over, and the scan covers the capacity rather than the count.
std::int32_t CQ7Button::GetMarkedStateNumber() const
{
    for (std::int32_t i = 1; i <= m_stateCapacity; ++i) {
        const CQ7State* s = m_slots[static_cast<std::size_t>(i)].get();
        if (s && s->GetMaxStateMark() != 0) return i;
    }
    return 0;
}

void CQ7Button::ClearMaxStateMarks()
{
    for (auto& slot : m_slots)
        if (slot) slot->SetMaxStateMark(0);
}

// Announces the state count and the highest active state after states have come or gone. These
// commands have no parent, so they are not undoable and merge into nothing. They bypass
// ExecuteButtonSet, and with it ChangeStateCount, which would otherwise take the count as a
// request for more or fewer states.
HRESULT CQ7Button::SyncStateCountProperties()
{
    HRESULT hr =
        SetGeneratedButtonCommand(kPropButtonStateCount, VARIANT::I2(static_cast<std::int16_t>(m_stateCount)), nullptr);
    if (hr != S_OK) return hr;
    const std::int32_t marked = GetMarkedStateNumber();
    return SetGeneratedButtonCommand(kPropButtonMaxActiveState,
                                     VARIANT::I2(static_cast<std::int16_t>(marked ? marked : m_stateCount)), nullptr);
}

// ---- Type, border style and state count ----

HRESULT CQ7Button::SetTypeFromCommand(const VARIANT& value)
{
    const HRESULT hr = ChangeTypeAndStates(value);
    CQ7State* first = nullptr;
    CQ7State* second = nullptr;
    // Type 5 keeps font, size and text equal in its two states, so state 1's are copied to state 2
    // here. Later edits are kept in step by ExecuteStateCommand.
    if (m_type == 5 && m_stateCapacity >= 2 && GetState(1, &first) == S_OK && GetState(2, &second) == S_OK) {
        for (std::int32_t id : {kPropStateFont, kPropStateFontSize, kPropStateText}) {
            VARIANT v;
            first->GetProperty(id, &v, 0);
            SetGeneratedStateCommand(id, v, m_command, second);
        }
        for (CQ7State* s : {first, second}) {
            SetGeneratedStateCommand(kPropStateTextJustification, VARIANT::I2(1), m_command, s);
            SetGeneratedStateCommand(kPropStateTintmaskImage, VARIANT::Bstr(""), m_command, s);
            SetGeneratedStateCommand(kPropStateSound, VARIANT::Bstr(""), m_command, s);
            SetGeneratedStateCommand(kPropStateVideoFill, VARIANT::I2(0), m_command, s);
            SetGeneratedStateCommand(kPropStateVideoTouchPassThru, VARIANT::Bool(false), m_command, s);
        }
    }
    return hr;
}

// Changes the type and brings the number of states into line with it. Feature uses are taken back
// before the change and added again after it; n is how many states give theirs up and keep how
// many get them back. From type 1 with 5 states to type 3 both are 5; to type 2 both are 2; to
// type 4 they are 2 and 1.
HRESULT CQ7Button::ChangeTypeAndStates(const VARIANT& value)
{
    CQ8Command* executing = m_command;
    const std::int32_t oldType = m_type;
    const std::int32_t newType = value.vt() == VT_I2 ? value.iVal() : -1;
    const bool oldMulti = oldType == 1 || oldType == 3;
    const bool newMulti = newType == 1 || newType == 3;
    std::int32_t n = OneStateType(oldType) ? 1 : m_stateCount;
    std::int32_t keep = 2;
    if (OneStateType(newType)) {
        keep = 1;
        n = std::min(n, 2);
    } else if (newMulti) {
        keep = std::max(n, 2);
    } else {
        n = std::min(n, 2);
    }
    SelectStates(nullptr, nullptr);
    {
        std::int32_t i = 0;
        for (CQ7State* s : m_selectedStates)
            if (i++ < n) s->RemoveFeatureUses();
    }
    HRESULT hr = ChangeType(value);
    const std::int32_t count = m_stateCount;
    // States beyond the second go when a multi-state button becomes another sort, or when another
    // type becomes 9. From type 3 with 5 states to type 2, states 5, 4 and 3 are destroyed in that
    // order, so no remaining state has to be renumbered.
    if (hr == S_OK && count >= 3 && ((oldMulti && !newMulti) || (newType == 9 && oldType != 9))) {
        const std::string typeName = PropertySetName("Button Set ", kPropButtonType);
        bool firstStep = true;
        for (std::int32_t i = count; i >= 3; --i) {
            CQ7State* state = nullptr;
            if (GetState(i, &state) != S_OK || !state) continue;
            std::unique_ptr<CQ8Command> destroy(MakeStateTargetCommand(CA_Destroy, kPropStateState, VARIANT(), state));
            destroy->SetUndoable(executing && executing->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
            // CA_Destroy is refused on a button that is not multi-state, so the old type is put
            // back while the command runs.
            m_type = oldType;
            const HRESULT r = ExecuteCommand(destroy.get());
            m_type = newType;
            if (CQXMemento* memento = destroy->Memento()) {
                if (firstStep && memento->UndoCommand()) memento->UndoCommand()->SetName(typeName);
                // The states are destroyed from the last one down: they come
                // back in their places when the first one destroyed is made
                // last, also when several buttons change as the steps of one
                // command (whose undo runs its steps backwards, these last).
                if (CQ8Command* undo = memento->UndoCommand(); undo && undo->Action() == CA_Insert)
                    undo->MarkReplayedBackwards();
                memento->SetRedoCommand(nullptr);
            }
            firstStep = false;
            // Merging must come before queueing, which gives the command away.
            if (executing) MergeMementos(executing, destroy.get());
            if (m_panel) m_panel->QueueCommand(std::move(destroy));
            if (r != S_OK) {
                hr = r;
                break;
            }
        }
        if (executing) {
            if (CQXMemento* memento = executing->Memento()) {
                if (memento->RedoCommand()) memento->RedoCommand()->SetName(typeName);
                // The execution reverses the marked steps once more, so that
                // a plain record keeps the order it has here.
                if (memento->UndoCommand()) {
                    memento->UndoCommand()->ReverseSubCommands();
                    memento->UndoCommand()->ReverseReplayedBackwardsSteps();
                }
            }
        }
    } else if (hr == S_OK && m_stateCount < 2 && !OneStateType(newType)) {
        // The new type wants two states and the button has fewer: the last state is copied to fill
        // the place, or a newly made one is used when there is none to copy.
        CQ7State* last = nullptr;
        auto copy = std::make_unique<CQ7State>(m_panel);
        if (m_stateCount >= 1 && GetState(m_stateCount, &last) == S_OK && last) {
            *copy = *last;
            DropCopiedBitmapReferences(*copy);
        }
        CQ7State* raw = copy.get();
        if (SetStateAt(m_stateCount + 1, copy.release(), 1) == S_OK) {
            raw->SetPanel(m_panel);
            raw->SetOwnerButton(this);
        } else {
            delete raw;
        }
        keep = 1;
        SyncStateCountProperties();
    }
    // The selection is made afresh, since states may have been destroyed or added and the list
    // holds plain pointers.
    SelectStates(nullptr, nullptr);
    {
        std::int32_t i = 0;
        for (CQ7State* s : m_selectedStates)
            if (i++ < keep) s->AddFeatureUses();
    }
    SetCommand(executing);
    return hr;
}

// Sets the style and, under an undoable command, the border names of the states. When that command
// is composite or has a parent, its composite undo is rebuilt afterwards, unless the holder's
// multi-edit flag is set.
HRESULT CQ7Button::SetBorderStyleCascade(const VARIANT& value)
{
    CQ8Command* command = m_command;
    HRESULT hr = SetBorderStyle(value);
    const bool undoable = command && command->IsUndoable();
    if (hr == S_OK && undoable) hr = ApplyBorderStyleToStates();
    CQ8Command* parent = nullptr;
    if (command) command->GetParentCommand(&parent);
    if (undoable && (command->IsComposite() || parent) &&
        !(m_holder && m_holder->GetMultiEditFlag() == VARIANT_TRUE))
        command->RebuildCompositeUndo();
    return hr;
}

// An empty style name clears the border names of the states, because off and on stay empty; a
// style the panel does not find leaves the states untouched and still gives S_OK.
HRESULT CQ7Button::ApplyBorderStyleToStates()
{
    std::string off, on;
    if (!m_borderStyle.empty()) {
        CQ7BorderStyle style;
        if (!m_panel || m_panel->FindBorderStyle(m_borderStyle, &style) != S_OK) return S_OK;
        off = style.OffStyle();
        on = style.OnStyle();
    }
    for (std::int32_t i = 1; i <= m_stateCount && i <= m_stateCapacity; ++i) {
        CQ7State* s = nullptr;
        if (GetState(i, &s) != S_OK || !s) continue;
        // State 2 takes the on border except on types 1, 2 and 3, where it gets the off border
        // like the rest. A type 5 button thus gets off and on, and a type 1 button with 4 states
        // gets off four times.
        const bool useOn = i == 2 && m_type != 1 && m_type != 2 && m_type != 3;
        const HRESULT hr =
            SetGeneratedStateCommand(kPropStateBorderName, VARIANT::Bstr(useOn ? on : off), m_command, s);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

// Creates or destroys nothing itself but adds one sub-command per missing or surplus state, to the
// parent command if there is one. From 3 to 5 states that is two CA_Create; from 5 to 3 it is
// CA_Destroy for state 5 and then 4, last first so that the numbers of the others hold.
HRESULT CQ7Button::ChangeStateCount(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 2 || value.iVal() > kMaxStates) return E_INVALIDARG;
    const std::int32_t wanted = value.iVal();
    if (wanted == m_stateCount) return S_OK;
    CQ8Command* target = nullptr;
    if (m_command) m_command->GetParentCommand(&target);
    if (!target) target = m_command;
    if (!target) return S_FALSE;
    if (wanted > m_stateCount) {
        for (std::int32_t i = m_stateCount; i < wanted; ++i)
            target->AddSubCommand(MakeStateTargetCommand(CA_Create, kPropStateState, VARIANT(), nullptr));
    } else {
        for (std::int32_t i = m_stateCount; i > wanted; --i) {
            CQ7State* s = nullptr;
            GetState(i, &s);
            target->AddSubCommand(MakeStateTargetCommand(CA_Destroy, kPropStateState, VARIANT(), s));
        }
    }
    return S_OK;
}

// Brings the borders of the states into line with the button's style after states were pasted or
// replaced. Nothing happens without a style name, a panel or a style the panel can find.
HRESULT CQ7Button::FixStateBorders()
{
    if (m_borderStyle.empty() || !m_panel) return S_OK;
    CQ7BorderStyle style;
    if (m_panel->FindBorderStyle(m_borderStyle, &style) != S_OK) return S_OK;
    const CQ7DMPreferences* preferences = m_panel->GetPreferences();
    for (std::int32_t i = 1; i <= m_stateCount && i <= m_stateCapacity; ++i) {
        CQ7State* s = nullptr;
        if (GetState(i, &s) != S_OK || !s) continue;
        CQ8Command* saved = s->GetCommand();
        s->SetCommand(nullptr);
        const std::string& border = s->BorderName();
        if (border.empty()) {
            VARIANT colour;
            s->GetColorBorder(&colour, 0);
            if ((colour.vt() != VT_BSTR || colour.bstrVal().empty()) && preferences) {
                VARIANT preferred;
                if ((i == 1 ? preferences->GetOffStateColor(&preferred) : preferences->GetOnStateColor(&preferred)) ==
                    S_OK)
                    s->SetColorBorder(preferred);
            }
        } else if (border != style.OffStyle() && border != style.OnStyle() && border != style.DragStyle() &&
                   border != style.DropStyle()) {
            // A border name that is none of the style's four is replaced. Here the states after
            // the first take the on border, whatever the button type, unlike in
            // ApplyBorderStyleToStates.
            s->SetBorder(VARIANT::Bstr(i == 1 ? style.OffStyle() : style.OnStyle()));
        }
        s->SetCommand(saved);
    }
    return S_OK;
}

// ---- Generated commands ----

HRESULT CQ7Button::RunGeneratedCommand(std::unique_ptr<CQ8Command> command, CQ8Command* parent, CQ7DMBase* target,
                                       std::int32_t propertyId, const VARIANT& value, bool isState)
{
    // The generated command is undoable when its parent is; without a parent it is not.
    command->SetUndoable(parent && parent->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    CQ8Command* previous = target->GetCommand();
    // The target holds the new command while its value is set, so that old values are recorded
    // there. The previous command is put back before the outcome is looked at, hence also on
    // failure.
    target->SetCommand(command.get());
    HRESULT hr = S_FALSE;
    if (isState) {
        auto* state = static_cast<CQ7State*>(target);
        if (propertyId == kPropStateTintmaskImage || propertyId == kPropStateSound) {
            // The panel's references follow the new name, as for a "State Set ".
            std::string old;
            if (propertyId == kPropStateTintmaskImage)
                state->GetMaskImageName(&old);
            else
                state->GetSoundName(&old);
            hr = propertyId == kPropStateTintmaskImage ? state->SetMaskImage(value, VARIANT_FALSE, VARIANT_FALSE)
                                     : state->SetSound(value, VARIANT_FALSE, VARIANT_FALSE);
            if (hr == S_OK) {
                if (propertyId == kPropStateTintmaskImage)
                    state->UpdateMaskImageReference(old);
                else
                    state->UpdateSoundReference(old);
            }
        } else {
            hr = state->SetProperty(propertyId, value);
        }
    } else {
        hr = SetProperty(propertyId, value);
    }
    target->SetCommand(previous);
    if (hr != S_OK) return hr;
    // The parent takes over the undo record first, because queueing hands the command to the
    // panel. A failed set has already returned above, with its command neither merged nor queued.
    if (parent) MergeMementos(parent, command.get());
    if (m_panel) m_panel->QueueCommand(std::move(command));
    return S_OK;
}

// Changes one button property as a side effect of parent, so that undoing parent undoes this as
// well; a null parent leaves it out of undo.
HRESULT CQ7Button::SetGeneratedButtonCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent)
{
    if (!AcceptsGeneratedButtonId(propertyId)) {
        TraceText("ERROR: Unexpected varID value in SetGeneratedButtonCommand.");
        return S_FALSE;
    }
    std::int32_t holderId = HolderID();
    if (!m_holder && m_command) holderId = m_command->PageID();
    auto command = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(propertyId), value,
                                                m_panel ? m_panel->GetPanelID() : 0, holderId, m_id, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0);
    command->SetPanelID(m_panel ? m_panel->GetPanelID() : 0);
    command->SetButtonID(m_id);
    return RunGeneratedCommand(std::move(command), parent, this, propertyId, value, false);
}

HRESULT CQ7Button::SetGeneratedStateCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent,
                                            CQ7State* state)
{
    // For a button on neither a page nor a popup page the call answers S_FALSE and nothing is set.
    if (!state || (!IsOnPage() && !IsOnPopupPage())) return S_FALSE;
    if (!AcceptsGeneratedStateId(propertyId)) {
        TraceText("ERROR: Unexpected varID value in SetGeneratedStateCommand.");
        return S_FALSE;
    }
    std::unique_ptr<CQ8Command> command(MakeStateTargetCommand(CA_SetValue, propertyId, value, state));
    return RunGeneratedCommand(std::move(command), parent, state, propertyId, value, true);
}
