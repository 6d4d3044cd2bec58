// The button element: how a button writes itself into a data-model item
// tree (page, popup-page and external-button members, the clipboard, undo
// snapshots, the property panes) and reads itself back, including the
// rescaling of a button pasted from a panel of another size and the states
// a multi-state paste appends.
#include "model/button/CQ7Button.h"

#include "model/core/ModelTrace.h"
#include "model/button/ElementSourcePanel.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

using namespace ElementItems;

// The highest type accepted and itself a valid one, the external button. Reading takes 0 to 12
// inclusive, while the per-type lists below hold 0 to 11 only, so the same constant is an
// inclusive limit there and an exclusive one here.
constexpr std::int32_t kMaxButtonType = 12;

bool In(std::int32_t type, std::initializer_list<std::int32_t> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The types of 0..11 that take a property; external buttons follow their
// own rules.
bool TypeTakes(std::int32_t id, std::int32_t t, bool onPage, std::int32_t levelPort)
{
    // Answers from the type alone, apart from the page and level port conditions passed in. The
    // button id and the copy id are not settled here, because they depend on the kind of write;
    // callers test those two themselves.
    switch (id) {
    case kPropButtonName:
    case kPropButtonDescription:
    case kPropButtonLeft:
    case kPropButtonTop:
    case kPropButtonWidth:
    case kPropButtonHeight:
    case kPropButtonZOrder:
    case kPropButtonThemeStyle:
    case kPropButtonShapeStyle:
    case kPropButtonDisabled:
    case kPropButtonHidden:
    case kPropButtonAddressPort:
    case kPropButtonAddressCode:
    case kPropButtonChannelPort:
    case kPropButtonChannelCode: return true;
    // Written as an exclusion, so a type added later would take this property unless it is listed
    // here. The border style below works the same way; most other cases name the types they
    // accept.
    case kPropButtonLockButtonName: return !In(t, {6, 9});
    case kPropButtonAbovePopups: return onPage;
    case kPropButtonDragDropType: case kPropButtonDropGroup: return In(t, {0, 1});
    case kPropButtonTouchStyle: return In(t, {0, 1, 5, 10});
    case kPropButtonBorderStyle: return !In(t, {6, 8, 9});
    case kPropButtonStateCount: case kPropButtonMaxActiveState: return In(t, {1, 3});
    case kPropButtonAnimateTimeUp: case kPropButtonAnimateTimeDown: case kPropButtonAutoRepeat: return t == 1;
    case kPropButtonDepricated31B: case kPropButtonDepricated31C: return In(t, {1, 2, 3});
    case kPropButtonRemoteHost:
    case kPropButtonRemotePort:
    case kPropButtonUser:
    case kPropButtonPassword:
    case kPropButtonColorDepth:
    case kPropButtonCompression:
    case kPropButtonScaleToFit: return t == 6;
    case kPropButtonVideoSource: return t == 8;
    case kPropButtonFeedback: return In(t, {0, 1, 10});
    case kPropButtonValueDirection: return In(t, {2, 3});
    case kPropButtonTouchMap: return t == 3;
    case kPropButtonRangeType:
    case kPropButtonLevelPort:
    case kPropButtonLevelCode:
    case kPropButtonRangeLow:
    case kPropButtonRangeHigh: return t >= 0 && t <= 4;
    case kPropButtonLevelControlType:
    case kPropButtonLevelControlValue:
    case kPropButtonLevelControlRepeatTime: return In(t, {0, 1});
    case kPropButtonRangeTimeUp: case kPropButtonRangeTimeDown: return t >= 0 && t <= 3;
    // Needs both the type and a level port that is set: type 4 with port 0 does not write it. This
    // is the one answer that depends on the port, and the reason the lists below come in port
    // variants.
    case kPropButtonLevelAux: return t == 4 && levelPort != 0;
    case kPropButtonLevelFunction:
    case kPropButtonRangeDragIncrement:
    case kPropButtonRangeInverted: return t >= 2 && t <= 4;
    case kPropButtonRangeAuxInverted:
    case kPropButtonCursorName:
    case kPropButtonCursorImage:
    case kPropButtonCursorColor: return t == 4;
    case kPropButtonSliderName: case kPropButtonSliderImage: case kPropButtonSliderColor: return t == 2;
    case kPropButtonInputType:
    case kPropButtonPasswordCharacter:
    case kPropButtonDisplayType:
    case kPropButtonMaxTextLength:
    case kPropButtonInputMask: return t == 5;
    default: break;
    }
    // These two tests rely on the numeric order of the ids. An id inserted between the two ends
    // becomes writable by type 11 (or type 9 in the next test) without any case being added above.
    if (id >= kPropButtonSubPageSet && id <= kPropButtonEnableAnchoring) return t == 11;
    if (id >= kPropButtonListviewComponents && id <= kPropButtonDynamicDataMapping) return t == 9;
    return false;
}

// Every property id a button may write, in id order (the type is written
// first, on its own).
const std::vector<std::int32_t>& AllIds()
{
    // Built on the first call and shared from then on. It holds every number between the first and
    // last id, so a number that no type takes has to be turned down later by the property tests.
    static const std::vector<std::int32_t> ids = [] {
        std::vector<std::int32_t> made;
        for (std::int32_t id = kPropButtonId; id <= kPropButtonDynamicDataMapping; ++id)
            if (id != kPropButtonType) made.push_back(id);
        return made;
    }();
    return ids;
}

// The property ids a button of a type other than external may write, in
// id order: those its type takes and the two that depend on the write.
// Asked once per (type, on a page, level port set) instead of per id.
const std::vector<std::int32_t>& WritableIds(std::int32_t t, bool onPage, std::int32_t levelPort)
{
    using Lists = std::vector<std::vector<std::int32_t>>;
    static const Lists lists = [] {
        // Four lists for each of the 12 types, 48 in all, at index type * 4 + variant. Bit 0 of
        // the variant means on a page, bit 1 means a level port is set.
        Lists made(static_cast<std::size_t>(kMaxButtonType) * 4);
        for (std::int32_t type = 0; type < kMaxButtonType; ++type) {
            for (int variant = 0; variant < 4; ++variant) {
                std::vector<std::int32_t>& ids = made[static_cast<std::size_t>(type * 4 + variant)];
                // TypeTakes only asks whether the port is zero, so 1 stands for every set port.
                // The button id and copy id go into every list, and WrittenValue decides on them
                // during each write.
                for (const std::int32_t id : AllIds())
                    if (id == kPropButtonId || id == kPropButtonCopyId ||
                        TypeTakes(id, type, (variant & 1) != 0, (variant & 2) != 0 ? 1 : 0))
                        ids.push_back(id);
            }
        }
        return made;
    }();
    // The bits must match those used when the lists were built. Type 5 on a page with no level
    // port gives variant 1 and index 21. There is no range check here: the caller must pass a type
    // from 0 to 11.
    const int variant = (onPage ? 1 : 0) | (levelPort != 0 ? 2 : 0);
    return lists[static_cast<std::size_t>(t * 4 + variant)];
}

// Rescale factors from a clipboard root's source size to this panel's.
struct ScaleFactors {
    float x = 0;
    float y = 0;
    // When not zero, this replaces both axis factors, so a button keeps its proportions. It stays
    // zero when source and target panels have the same shape, and then x and y are used.
    float uniform = 0;
    // All zero means no scaling, which is how the factors stay when either panel size is unknown.
    bool Any() const { return x != 0 || y != 0 || uniform != 0; }
};

// With no uniform factor, a left of 100 and an x factor of 1.25 give 125. The result can exceed 16
// bits, so a caller that stores it as a short has to clamp it first.
std::int32_t ScaleValue(std::int64_t value, float axis, float uniform)
{
    const float factor = uniform != 0 ? uniform : axis;
    return RoundToInt(static_cast<float>(value) * factor);
}

}  // namespace

// ---- Writing ----

bool CQ7Button::TakesProperty(std::int32_t id, std::int16_t complete, std::int16_t geometry, std::int16_t name,
                              std::int32_t withStates) const
{
    // The id goes out in a complete write or while the writing mark is set. WriteClipboardData
    // relies on the mark, since it asks for a write that is not complete.
    if (id == kPropButtonId) return complete == -1 || TestFlagBit(kWritingMark) != 0;
    // Buttons of other types ignore the geometry and name arguments; those two only narrow what an
    // external button writes.
    if (m_type != 12) {
        if (id == kPropButtonCopyId) return m_panel && m_panel->GetClipboardCopyMark() != 0;
        return TypeTakes(id, m_type, IsOnPage(), m_levelPort);
    }
    // The holder id counted from the external base. Zero and positive values are treated
    // differently: the override setting needs a positive value, the flyout text needs exactly
    // zero.
    const std::int32_t mapId = HolderID() - kExternalHolderBase;
    switch (id) {
    case kPropButtonClass: return withStates == 1;
    case kPropButtonOverrideGlobalSettings: return mapId > 0;
    case kPropButtonName: return name == -1;
    case kPropButtonLeft: case kPropButtonTop: case kPropButtonWidth: case kPropButtonHeight: return geometry == -1;
    case kPropButtonFeedback: return TestFlagBit(kAllowOutput) != 0;
    case kPropButtonDisabled:
    case kPropButtonAddressPort:
    case kPropButtonAddressCode:
    case kPropButtonChannelPort:
    case kPropButtonChannelCode:
    case kPropButtonInputFunctionality:
    case kPropButtonOutputFunctionality: return true;
    // The level and range settings of an external button are written only if it allows input, just
    // as its feedback above is written only if it allows output.
    case kPropButtonRangeType:
    case kPropButtonLevelControlType:
    case kPropButtonLevelPort:
    case kPropButtonLevelCode:
    case kPropButtonLevelControlValue:
    case kPropButtonLevelControlRepeatTime:
    case kPropButtonRangeLow:
    case kPropButtonRangeHigh:
    case kPropButtonRangeTimeUp:
    case kPropButtonRangeTimeDown:
        return TestFlagBit(kAllowInput) != 0;
    case kPropButtonFlyoutText: {
        // The tests on the button come first, so the panel type lookup is made only for a button
        // that could write the text. After that, the panel type's record must also say that it has
        // flyouts.
        if (!TestFlagBit(kHasFlyoutText) || mapId != 0 || !m_panel) return false;
        VARIANT typeName;
        m_panel->GetPanelType(&typeName);
        CQ7PPF record;
        if (m_panel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), &record) != S_OK)
            return false;
        VARIANT flyouts;
        record.GetHasFlyouts(&flyouts, 0);
        return flyouts.vt() == VT_BOOL && flyouts.boolVal() == VARIANT_TRUE;
    }
    default: return false;
    }
}

// Writes the type first, then the properties in id order, the states and finally the actions.
// ReadButtonData looks for the type in the first child only, so nothing may be added ahead of it.
// The 16-bit arguments count as set at -1, while withStates must be exactly 1. Once the item is
// known to exist the result is S_OK, even if single children were left out.
HRESULT CQ7Button::WriteButtonData(CQ7DataModelItem* item, std::int32_t mode, std::int32_t withStates,
                                   std::int16_t complete, std::int16_t geometry, std::int16_t name) const
{
    if (!item) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    const bool external = m_type == 12;
    // An external button of a page map that does not override the global
    // settings shows its values read-only.
    const bool readOnlyMarks = external && HolderID() - kExternalHolderBase > 0 && !TestFlagBit(kOverride);
    if (!external || complete == -1) {
        auto typeItem = MakeItem(kPropButtonType, VARIANT::I4(m_type));
        // Only items whose flags are 1 become 2. An item that was given other flags by MakeItem
        // keeps them.
        if (typeItem && readOnlyMarks && typeItem->Flags() == 1) typeItem->SetFlags(2);
        Adopt(item, std::move(typeItem));
    }

    // What decides the properties of a button that is not external is fixed
    // for the whole write: asked once, not per property.
    const bool onPage = !external && IsOnPage();
    // The ids a type cannot take are passed over without being asked for.
    const std::vector<std::int32_t>& ids =
        !external && m_type >= 0 && m_type < kMaxButtonType ? WritableIds(m_type, onPage, m_levelPort) : AllIds();
    // An external button, or one whose type is outside the table, goes through all ids here and
    // leaves the whole decision to WrittenValue.
    for (const std::int32_t id : ids) {
        VARIANT value;
        // Covers both a property the button does not take and one whose value is empty. Neither
        // leaves a child behind, and the write goes on with the next id.
        if (WrittenValue(id, onPage, mode, complete, geometry, name, withStates, &value) != S_OK) continue;
        auto child = MakeItem(id, std::move(value));
        if (!child) continue;
        if (readOnlyMarks && id != kPropButtonOverrideGlobalSettings && child->Flags() == 1) child->SetFlags(2);
        // Comes after MakeItem so that it replaces the flags set there: for types 9 and 11 the
        // channel items always carry 0.
        if ((id == kPropButtonChannelPort || id == kPropButtonChannelCode) && (m_type == 9 || m_type == 11))
            child->SetFlags(0);
        Adopt(item, std::move(child));
    }

    if (withStates == 1 && m_stateCount >= 1 && !external) {
        const std::int32_t last = LastWrittenState();
        for (std::int32_t number = 1; number <= last; ++number) {
            // Slots are numbered from 1 to match the state numbers, and a slot in between may be
            // empty. An empty one is skipped and the later states keep their own numbers.
            const CQ7State* state = m_slots[static_cast<std::size_t>(number)].get();
            if (!state) continue;
            auto stateItem = MakeItem(kPropStateState, VARIANT());
            if (!stateItem) {
                TraceText("ERROR: Memory Allocation Error in WriteButtonData");
                break;
            }
            // A state that fails is dropped with its partly filled item, and the following states
            // are still written. A failed allocation above ends the loop instead, but the actions
            // are written in both cases.
            if (state->WriteStateData(stateItem.get(), mode) != S_OK) {
                TraceText("ERROR: Unable to read the button's state data");
                continue;
            }
            Adopt(item, std::move(stateItem));
        }
    }

    // The actions add their items directly to the button's item, beside the properties and states.
    // The reader tells them apart by their event property ids.
    if (ButtonTypeHasActions(m_type) && m_actions) m_actions->WriteData(item, mode);
    return S_OK;
}

// Decides whether a property is written and fetches its value. S_FALSE means there is nothing to
// write and is not an error. The page answer is passed in so that a full write finds it out once;
// only external buttons and the two ids that depend on the write go through TakesProperty.
HRESULT CQ7Button::WrittenValue(std::int32_t id, bool onPage, std::int32_t mode, std::int16_t complete,
                                std::int16_t geometry, std::int16_t name, std::int32_t withStates, VARIANT* out) const
{
    const bool external = m_type == 12;
    const bool takes = !external && id != kPropButtonId && id != kPropButtonCopyId
                           ? TypeTakes(id, m_type, onPage, m_levelPort)
                           : TakesProperty(id, complete, geometry, name, withStates);
    if (!takes) return S_FALSE;
    HRESULT hr = S_OK;
    if (id == kPropButtonDepricated31B || id == kPropButtonDepricated31C) {
        // The retired range times carry the animation times of a
        // multi-state general button and the level times of bargraphs.
        const std::int32_t source =
            m_type == 1 ? (id == kPropButtonDepricated31B ? kPropButtonAnimateTimeUp : kPropButtonAnimateTimeDown)
                        : (id == kPropButtonDepricated31B ? kPropButtonRangeTimeUp : kPropButtonRangeTimeDown);
        hr = GetProperty(source, out, mode);
    } else {
        hr = GetProperty(id, out, mode);
    }
    // A property that was read successfully but has an empty value counts as nothing to write.
    return hr == S_OK && !out->IsEmpty() ? S_OK : S_FALSE;
}

// A slot number, not a count of states, since slots below it can be empty. Type 4 writes only its
// first state however many slots it has. The other types go up to their capacity, capped at
// kMaxStates.
std::int32_t CQ7Button::LastWrittenState() const { return m_type == 4 ? 1 : std::min(m_stateCapacity, kMaxStates); }

// Gives one property the value a full write would put in the tree, without building any items. It
// asks as a complete write with geometry, name and states would. External buttons and ids outside
// the button range get E_NOTIMPL and an empty value.
HRESULT CQ7Button::GetWrittenValue(std::int32_t id, VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    *out = VARIANT();
    if (m_type == 12 || id < kPropButtonId || id > kPropButtonDynamicDataMapping) return E_NOTIMPL;
    if (id == kPropButtonType) {
        *out = VARIANT::I4(m_type);
        AsItemHolds(id, out);
        return S_OK;
    }
    const HRESULT hr = WrittenValue(id, IsOnPage(), 0, -1, -1, -1, 1, out);
    // A refused property can leave a value behind, so the output is emptied again and the caller
    // never sees a value together with a failure.
    if (hr != S_OK) *out = VARIANT();
    else AsItemHolds(id, out);
    return hr;
}

// True if a write would yield exactly count states, numbered 1 upward without a gap. Slots 1, 2
// and 3 match a count of 3. Slots 1 and 3 do not match a count of 2, because the second state
// written has number 3. The walk mirrors the state loop in WriteButtonData and must stay in step
// with it.
bool CQ7Button::WritesStatesByNumber(std::int32_t count) const
{
    std::int32_t written = 0;
    bool inOrder = true;
    if (m_stateCount >= 1) {
        const std::int32_t last = LastWrittenState();
        for (std::int32_t number = 1; number <= last; ++number) {
            if (!m_slots[static_cast<std::size_t>(number)]) continue;
            ++written;
            if (written != number) inOrder = false;
        }
    }
    return written == count && inOrder;
}

// Builds a small panel tree: the root becomes a panel item holding a page, the page holds the
// button, and the source panel's data follows. With withoutMark at -1 the writing mark is not set
// here, so the button's id is left out unless the mark was already on.
HRESULT CQ7Button::WriteClipboardData(CQ7DataModelItem* root, std::int16_t withoutMark, std::int32_t mode)
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    root->SetPropertyID(kPropPanelPanel);
    auto page = MakeItem(kPropPagePage, VARIANT());
    if (!page || !Adopt(page.get(), MakeItem(kPropPageType, VARIANT::Bstr("page")))) return S_FALSE;
    // Adopt takes over the page's pointer, so the plain pointer is kept beforehand. It stays valid
    // because the root now owns the page, and the button is hung below it later.
    CQ7DataModelItem* pageRaw = page.get();
    if (!Adopt(root, std::move(page))) return S_FALSE;

    // Stands as the result if no button item can be made.
    HRESULT hr = E_OUTOFMEMORY;
    if (auto button = MakeItem(kPropButtonButton, VARIANT())) {
        const bool mark = withoutMark != -1;
        // A mark set by an outer caller has to survive this call, so it is cleared only if it was
        // set here.
        const bool wasMarked = TestFlagBit(kWritingMark) != 0;
        if (mark) SetFlagBit(kWritingMark, -1);
        hr = WriteButtonData(button.get(), mode, 1, 0, -1, -1);
        if (mark && !wasMarked) ClearFlagBit(kWritingMark);
        if (hr == S_OK && !Adopt(pageRaw, std::move(button))) hr = E_OUTOFMEMORY;
    }
    // Runs even if the button could not be written; the result still reports only how the button
    // fared.
    AppendSourcePanel(root, m_panel);
    return hr;
}

// ---- Reading ----

HRESULT CQ7Button::ReadButtonData(const CQ7DataModelItem* item, std::int16_t multiStateUndo, std::int16_t append,
                                  std::int16_t paste, std::int16_t rescale, const CQ7DataModelItem* sourceRoot)
{
    // Checked before the feature counts are touched, so this return has nothing to put back.
    if (!item) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    // The type is stored directly; the panel's feature counts follow it
    // (taken off here, put back for the type read, and kept in step by the
    // setters from then on).
    RemoveFeatureCounts();
    // The member is cleared for the length of the read, so this local copy is what the state
    // reader gets when it needs the command.
    CQ8Command* const command = m_command;
    const std::int32_t commandAction = (append == -1 && command) ? command->Action() : 0;
    // Setters record no undo while the element is read.
    m_command = nullptr;
    const bool wasReading = TestFlagBit(kReadingMark) != 0;
    // Puts the command back and clears the reading mark on every way out, early returns included.
    // A mark that was already set on entry is left to whoever set it.
    struct Restore {
        CQ7Button* button;
        CQ8Command* command;
        bool reading;
        ~Restore()
        {
            button->m_command = command;
            if (!reading) button->ClearFlagBit(CQ7Button::kReadingMark);
        }
    } restore{this, command, wasReading};

    // Nothing to read, so the type is unchanged. The counts removed above must still go back
    // before leaving: every path from there on has to add them exactly once.
    if (item->ChildCount() == 0) {
        AddFeatureCounts();
        return S_FALSE;
    }

    HRESULT result = S_OK;
    // Only the first child is examined for the type. A type item further down is skipped by the
    // property loop.
    const CQ7DataModelItem* first = item->ChildAt(0);
    // States appended to a button keep the button's own type: the state
    // clipboard tree always names a general button.
    if (first && first->PropertyId() == kPropButtonType && append != -1) {
        std::int64_t type = 0;
        // An empty type is read as a general button and the read goes on. A value that is not an
        // integer leaves the old type in place and sets an error, which ends the read below unless
        // the source panel lifts it.
        if (first->Value().IsEmpty()) {
            TraceText("ERROR: No Button Type on a button tag");
            m_type = 0;
        } else if (!first->Value().GetInteger(type)) {
            TraceText("ERROR: Error retrieving value from DataModelItem");
            result = E_INVALIDARG;
        } else {
            if (type < 0 || type > kMaxButtonType) {
                // An unknown type would index past the per-type tables.
                RVL_TRACE_WHERE();
                TraceMessage("ERROR: Invalid button type ->%lld<-, general used", static_cast<long long>(type));
                type = 0;
            }
            m_type = static_cast<std::int32_t>(type);
            // Applied before the other children are read, so that values present in the tree
            // replace the defaults.
            if (m_type == 9) ApplyListViewDefaults(true);
        }
    }
    AddFeatureCounts();

    // Rescale factors from the source panel's size to this panel's.
    ScaleFactors scale;
    if (rescale == -1 && m_panel) {
        std::int64_t w = 0, h = 0;
        std::string sourceType;
        // Only a root that is itself a panel item can supply the source size. With any other root
        // the sizes stay zero and the button is not scaled.
        if (sourceRoot && sourceRoot->PropertyId() == kPropPanelPanel) {
            for (std::int32_t i = 0; i < sourceRoot->ChildCount(); ++i) {
                const CQ7DataModelItem* c = sourceRoot->ChildAt(i);
                if (!c) continue;
                if (c->PropertyId() == kPropPanelScreenWidth) c->Value().GetInteger(w);
                if (c->PropertyId() == kPropPanelScreenHeight) c->Value().GetInteger(h);
                if (c->PropertyId() == kPropPanelPanelType && c->Value().vt() == VT_BSTR)
                    sourceType = c->Value().bstrVal();
            }
        }
        // An error from the type is lifted if the source panel's type is known and has dynamic
        // setup pages. If the lookup fails, the variant stays empty and the error stands.
        if (result != S_OK && w > 0 && h > 0) {
            CQ7PPF record;
            VARIANT dynamic;
            if (m_panel->FindPanelType(sourceType, &record) == S_OK) record.GetHasDynamicSetupPages(&dynamic, 0);
            if (dynamic.vt() == VT_BOOL && dynamic.boolVal() == VARIANT_TRUE) result = S_OK;
        }
        std::int64_t W = 0, H = 0;
        ScreenSizeOf(*m_panel, &W, &H);
        // Without a source size the button is read as it is.
        if (w > 0 && h > 0 && W > 0 && H > 0) {
            const float fw = static_cast<float>(W), fh = static_cast<float>(H);
            const float sw = static_cast<float>(w), sh = static_cast<float>(h);
            scale.x = fw / sw;
            scale.y = fh / sh;
            // For different shapes the smaller axis factor wins. From 800x600 to 1600x900 the
            // factors are 2 and 1.5; 900 is less than 600 * 2, so 1.5 is used throughout. From
            // 1024x768 to 2048x1536 the shapes match, uniform stays 0 and both axes use 2.
            scale.uniform = (sw / sh == fw / fh) ? 0.0f : (fh >= sh * scale.x ? scale.x : scale.y);
        }
    }
    if (result != S_OK) return result;
    // Factors are filled in only when there is a panel, so code that runs under this flag can use
    // m_panel without testing it again.
    const bool scaling = rescale == -1 && scale.Any();
    if (paste == -1 && scaling) {
        // The factors are recorded with the panel's current command, which is looked up separately
        // from the command saved above. If the fixup cannot be added, the read stops before any
        // property or state is taken.
        if (CQ8Command* current = m_panel->GetCurrentCommand()) {
            std::unique_ptr<CQ7CmdFixup> fixup(
                new (std::nothrow) CScaledDynSetupObjectFixup(3, m_id, scale.x, scale.y, scale.uniform));
            if (!fixup || current->Fixups().Add(std::move(fixup)) != S_OK) return E_OUTOFMEMORY;
        }
    }

    // These four are only collected in the loop and set after it, so where they stand among the
    // children does not matter.
    VARIANT nameValue, lockValue, dragValue, dropValue;
    bool haveName = false, haveLock = false, haveDrag = false, haveDrop = false;
    std::int32_t readGeometry[4] = {0, 0, 0, 0};
    bool haveGeometry[4] = {false, false, false, false};
    VARIANT rangeLow;
    bool haveRangeLow = false;
    bool firstAppended = false;

    // The reading mark keeps the states' texts from renaming the button
    // while the children are read: the element names it afterwards.
    SetFlagBit(kReadingMark, -1);
    try {
        for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
            const CQ7DataModelItem* child = item->ChildAt(i);
            if (!child) continue;
            const std::int32_t id = child->PropertyId();
            result = S_OK;
            if (id == kPropStateState) {
                // Gets the saved command, because m_command is null during the read. The
                // firstAppended flag lives out here so that it carries over from one state to the
                // next.
                result = ReadStateElement(child, multiStateUndo, append, paste, rescale, sourceRoot, command,
                                          commandAction, &firstAppended);
                continue;
            }
            if (Q8DataModel::IsEventPropertyId(id)) {
                // An event item is used up here even if the type has no actions, so it never
                // reaches the property handling below.
                if (ButtonTypeHasActions(m_type) && m_actions) m_actions->ReadEventData(child, paste == -1);
                continue;
            }
            if (id < kPropButtonId || id > kPropButtonDynamicDataMapping) continue;
            // States and events read their own items; only the button's
            // properties take a copy of the value.
            VARIANT value(child->Value());
            if (value.IsEmpty()) value = VARIANT::Bstr("");
            switch (id) {
            // The type was already taken from the first child. The other ids in this group are
            // passed over too, so their values in the tree have no effect on the button.
            case kPropButtonType:
            case kPropButtonStateCount:
            case kPropButtonLevelAux:
            case kPropButtonColumnDisplayOrder:
            case kPropButtonColumnSortOrder:
            case kPropButtonListFilterColumn:
            case kPropButtonListColumn:
                break;
            case kPropButtonBorderStyle:
                // Only a pasted button that is being scaled gets another border. If the panel
                // cannot supply a scaled name, the name that was read is set unchanged.
                if (paste == -1 && scaling && value.vt() == VT_BSTR && !value.bstrVal().empty()) {
                    std::string scaled;
                    if (m_panel->ScaleBorderName(value.bstrVal(), this, &scaled) == S_OK) value = VARIANT::Bstr(scaled);
                }
                SetProperty(id, value);
                break;
            case kPropButtonLeft:
            case kPropButtonTop:
            case kPropButtonWidth:
            case kPropButtonHeight: {
                std::int64_t v = 0;
                // The scaled number is clamped because it is stored as a 16-bit value: a width of
                // 30000 at factor 2 gives 60000 and is held at 32767 instead of wrapping to a
                // negative width.
                if (scaling && value.GetInteger(v)) {
                    const bool horizontal = id == kPropButtonLeft || id == kPropButtonWidth;
                    const std::int32_t scaled = ScaleValue(v, horizontal ? scale.x : scale.y, scale.uniform);
                    value =
                        VARIANT::I2(static_cast<std::int16_t>(std::clamp<std::int32_t>(scaled, INT16_MIN, INT16_MAX)));
                }
                // Relies on left, top, width and height having consecutive ids, which gives slots
                // 0 to 3 in that order.
                const std::size_t slot = static_cast<std::size_t>(id - kPropButtonLeft);
                // Read from the value after scaling. It is kept apart from the members so that the
                // check after the loop can tell whether the setters stored what was asked for.
                if (value.GetInteger(v)) {
                    readGeometry[slot] = static_cast<std::int32_t>(v);
                    haveGeometry[slot] = true;
                }
                SetProperty(id, value);
                break;
            }
            case kPropButtonCopyId:
                // The copy id is taken over only by a paste; any other read leaves the button's
                // own untouched.
                if (paste == -1) SetProperty(id, value);
                break;
            case kPropButtonName: nameValue = value; haveName = true; break;
            case kPropButtonLockButtonName: lockValue = value; haveLock = true; break;
            case kPropButtonDragDropType: dragValue = value; haveDrag = true; break;
            case kPropButtonDropGroup: dropValue = value; haveDrop = true; break;
            case kPropButtonDepricated31B:
                SetProperty(m_type == 1 ? kPropButtonAnimateTimeUp : kPropButtonRangeTimeUp, value);
                break;
            case kPropButtonDepricated31C:
                SetProperty(m_type == 1 ? kPropButtonAnimateTimeDown : kPropButtonRangeTimeDown, value);
                break;
            case kPropButtonRangeLow:
                SetProperty(id, value);
                rangeLow = value;
                haveRangeLow = true;
                break;
            case kPropButtonRangeHigh:
                SetProperty(id, value);
                // The low end was first set while the old high end was still in place. Setting it
                // again settles it against the new one. If the high end comes first in the tree,
                // this repeat is not needed.
                if (haveRangeLow) SetProperty(kPropButtonRangeLow, rangeLow);
                break;
            case kPropButtonTouchMap: SetTouchMap(value, VARIANT_FALSE, VARIANT_FALSE); break;
            default: SetProperty(id, value); break;
            }
        }
    } catch (...) {
        // The deferred settings and the geometry clamp still run.
    }
    // Has to happen before the name is set below. Leaving it to the Restore object would keep the
    // mark on until the function returns.
    if (!wasReading) ClearFlagBit(kReadingMark);

    // The order is fixed whatever the tree's order was: the name before its lock, and the drag
    // type before the drop group.
    if (haveName) SetProperty(kPropButtonName, nameValue);
    if (haveLock) SetProperty(kPropButtonLockButtonName, lockValue);
    if (haveDrag) SetProperty(kPropButtonDragDropType, dragValue);
    if (haveDrop) SetProperty(kPropButtonDropGroup, dropValue);

    // A button read from a larger panel is pulled inside its bounds.
    const std::int32_t current[4] = {m_left, m_top, m_width, m_height};
    // Skipped if the members already equal what was read. A value missing from the tree counts as
    // 0 here and may let the block run, but inside it the have flags pick the member's own value
    // instead.
    if (readGeometry[0] != current[0] || readGeometry[1] != current[1] || readGeometry[2] != current[2] ||
        readGeometry[3] != current[3]) {
        std::int32_t width = haveGeometry[2] ? readGeometry[2] : m_width;
        std::int32_t height = haveGeometry[3] ? readGeometry[3] : m_height;
        // Sizes are limited before positions because the positions are worked out from them. With
        // a bound width of 800, a read width of 1000 becomes 800, and the left edge is then moved
        // so that the whole width fits.
        if (height > m_boundHeight) {
            height = m_boundHeight;
            SetHeight(VARIANT::I2(static_cast<std::int16_t>(height)));
        }
        if (width > m_boundWidth) {
            width = m_boundWidth;
            SetWidth(VARIANT::I2(static_cast<std::int16_t>(width)));
        }
        const std::int32_t top = haveGeometry[1] ? readGeometry[1] : m_top;
        // Moves the button just far enough to touch the edge. In a bound height of 600, a top of
        // 500 with a height of 200 reaches 700, so the top becomes 400.
        if (top + height > m_boundHeight) {
            SetTop(VARIANT::I2(static_cast<std::int16_t>(m_boundHeight - height)));
            // Once the top has moved there is room for the full height, so it is set again if the
            // member does not hold it yet. The width is treated the same way below.
            if (m_height != height) SetHeight(VARIANT::I2(static_cast<std::int16_t>(height)));
        }
        const std::int32_t left = haveGeometry[0] ? readGeometry[0] : m_left;
        if (left + width > m_boundWidth) {
            SetLeft(VARIANT::I2(static_cast<std::int16_t>(m_boundWidth - width)));
            if (m_width != width) SetWidth(VARIANT::I2(static_cast<std::int16_t>(width)));
        }
    }
    return result;
}

// Reads one state and hands it to the button. Normally the state goes into the slot of its own
// number; when appending, it goes behind the last state and the undo data is filled in.
HRESULT CQ7Button::ReadStateElement(const CQ7DataModelItem* item, std::int16_t multiStateUndo, std::int16_t append,
                                    std::int16_t paste, std::int16_t rescale, const CQ7DataModelItem* sourceRoot,
                                    CQ8Command* command, std::int32_t commandAction, bool* firstAppended)
{
    // A button that is not multi-state and already has two or more states ignores further ones.
    // That is not an error, so the read carries on.
    if (!IsMultiState() && m_stateCount >= 2) return S_OK;
    std::unique_ptr<CQ7State> state(new (std::nothrow) CQ7State(m_panel));
    if (!state) return E_OUTOFMEMORY;
    state->SetOwnerButton(this);
    HRESULT hr = state->ReadStateData(item, paste, rescale, sourceRoot);
    if (hr != S_OK) {
        TraceText("ERROR: Unable to read the state data");
        return hr;
    }
    if (append != -1) {
        // Without append, the number stored in the tree decides the slot. A number outside 1 to
        // kMaxStates drops the state but returns S_OK, whereas running out of numbers when
        // appending returns S_FALSE.
        const std::int32_t number = state->GetNumber();
        if (number < 1 || number > kMaxStates) {
            TraceText("ERROR: Invalid state number, object deleted...");
            return S_OK;
        }
        CQ7State* raw = state.release();
        hr = SetStateAt(number, raw, 0);
        if (hr != S_OK) delete raw;  // a refused state stays the caller's
        return hr;
    }

    // Appended after the current last state.
    std::int32_t last = 0;
    // Searches down from the top for the highest filled slot. Gaps are not filled: with slots 1, 2
    // and 5 in use, the next state gets number 6.
    for (std::int32_t n = std::min(m_stateCapacity, kMaxStates); n >= 1; --n)
        if (m_slots[static_cast<std::size_t>(n)]) {
            last = n;
            break;
        }
    const std::int32_t number = last + 1;
    if (number > kMaxStates) {
        TraceText("ERROR: Invalid state number, object deleted...");
        return S_FALSE;
    }
    state->SetNumber(number);
    // The button owns the state only if SetStateAt succeeds. On a refusal it must be deleted here,
    // since the smart pointer has already let go of it.
    CQ7State* raw = state.release();
    hr = SetStateAt(number, raw, 1);
    if (hr != S_OK) {
        delete raw;
        return hr;
    }
    if (command) {
        // The running command can describe only one state, so it is aimed at the first one
        // appended. When three states are pasted, it stands for the first and the other two get
        // commands of their own.
        if (!*firstAppended) {
            *firstAppended = true;
            command->SetPanel(m_panel ? m_panel->GetPanelObject() : nullptr);
            if (m_holder) {
                command->SetPage(m_holder->GetPageObject());
                command->SetPopupPage(m_holder->GetPopupPageObject());
            }
            command->SetButton(this);
            command->SetButtonID(m_id);
            command->SetState(raw);
            command->SetStateID(number);
        } else if (m_panel) {
            // Carries the same action as the running command and is undoable only if that one is.
            // The panel takes ownership when it is queued.
            std::unique_ptr<CQ8Command> later(
                MakeStateTargetCommand(commandAction, kPropStateNumber, VARIANT::I4(0), raw));
            later->SetUndoable(command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
            m_panel->QueueCommand(std::move(later));
        }
        if (multiStateUndo == -1) {
            // Undoing an append means destroying the state again, so each appended state gets a
            // destroy command with its own number. If the command has no memento, this one is
            // simply discarded.
            std::unique_ptr<CQ8Command> destroy(
                MakeStateTargetCommand(CA_Destroy, kPropStateNumber, VARIANT::I4(number), raw));
            if (CQXMemento* memento = command->Memento()) {
                const char* undoName = commandAction == CA_Insert ? "Multi-State Insert"
                                       : (commandAction == CA_Replace || commandAction == CA_Edit)
                                           ? "Multi-State Replace"
                                           : "Multi-State Paste";
                destroy->SetNameIfEmpty(undoName);
                // The first destroy command becomes the memento's undo command if there is none
                // yet. Those of later states are added below it, so a single undo removes all the
                // states together.
                if (CQ8Command* undo = memento->UndoCommand())
                    undo->AddSubCommand(std::move(destroy));
                else
                    memento->SetUndoCommand(std::move(destroy));
            }
        }
    }
    return S_OK;
}

// Collects the ids and values found in an item tree into a list and leaves the button unchanged.
// Any non-zero withStates includes the states, unlike WriteButtonData, which asks for exactly 1.
HRESULT CQ7Button::ReadButtonProperties(const CQ7DataModelItem* item, CQ7PropertyReadTagList* list,
                                        std::int32_t withStates) const
{
    if (!item || !list) return S_FALSE;
    HRESULT result = S_OK;
    try {
        // One temporary state serves all state items and is created only when the first is met. It
        // belongs to no button and goes away on return; what counts is the entries it adds to the
        // list.
        std::unique_ptr<CQ7State> scratch;
        for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
            const CQ7DataModelItem* child = item->ChildAt(i);
            if (!child) continue;
            const std::int32_t id = child->PropertyId();
            if (id == kPropStateState) {
                if (!withStates) continue;
                if (!scratch) scratch.reset(new (std::nothrow) CQ7State(m_panel));
                if (!scratch) return E_OUTOFMEMORY;
                result = scratch->ReadStateProperties(child, list);
                continue;
            }
            // These ranges depend on the numeric order of the ids. An id between two ranges is
            // left out, and a new id placed inside one is collected without any change here.
            const bool collected = (id >= kPropButtonType && id <= kPropButtonBorderStyle) ||
                                   (id >= kPropButtonShapeStyle && id <= kPropButtonAutoRepeat) ||
                                   (id >= kPropButtonDisabled && id <= kPropButtonLevelCode) ||
                                   (id >= kPropButtonLevelControlValue && id <= kPropButtonEnableAnchoring) ||
                                   (id >= kPropButtonListviewComponents && id <= kPropButtonDynamicDataMapping);
            if (!collected) continue;
            VARIANT value(child->Value());
            if (value.IsEmpty()) value = VARIANT::Bstr("");
            list->emplace_back(id, value, 0);
            result = S_OK;
        }
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return result;
}
