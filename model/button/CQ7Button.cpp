// The button object: construction, copy and destruction, the state slots and
// their numbering, the resource references its states keep in the panel,
// the panel's feature counts, and a few small operations.
#include "model/button/CQ7Button.h"

#include "model/button/CBlockSlabs.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/core/TextCompare.h"
#include "model/core/PropertyIds.h"

using TextCompare::EqualsNoCase;
using TextCompare::ToLowerCp1252;
#include "model/button/CQ7ButtonFields.h"
#include "model/button/CQ7ButtonPageFlip.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/actions/Q8EventTable.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cmath>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;  // the sanitizer sees every button's own allocation
#else
constexpr bool kKeepBlocks = true;
#endif

// Button-sized blocks from slabs of their own (see CBlockSlabs: the memory
// stays held at the most buttons alive at once).
using CButtonBlocks = CBlockSlabs<CQ7Button, sizeof(CQ7Button)>;

}  // namespace

// The throwing form is built on the nothrow form below, so both draw from the same source and
// operator delete can treat their blocks alike.
void* CQ7Button::operator new(std::size_t size)
{
    if (void* block = operator new(size, std::nothrow)) return block;
    throw std::bad_alloc();
}

// Only requests of exactly a button's size come from the slabs; a derived class without its own
// operator new would ask for another size and gets global memory. operator delete makes the same
// test, and the two must stay alike, or a block would be given back to a place it did not come
// from.
void* CQ7Button::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (!kKeepBlocks || size != sizeof(CQ7Button)) return ::operator new(size, std::nothrow);
    return CButtonBlocks::Take();
}

// The size tells where the block came from: a block of a button's size goes back on the slab list,
// any other to the global heap.
void CQ7Button::operator delete(void* block, std::size_t size) noexcept
{
    if (!block) return;
    if (!kKeepBlocks || size != sizeof(CQ7Button)) {
        ::operator delete(block);
        return;
    }
    CButtonBlocks::Give(block);
}

// The language calls this form when a constructor throws inside a nothrow new expression. No size
// is passed in that case, so the button's own is used.
void CQ7Button::operator delete(void* block, const std::nothrow_t&) noexcept
{
    operator delete(block, sizeof(CQ7Button));
}

bool ButtonTypeHasActions(std::int32_t type)
{
    return type == 0 || type == 1 || type == 9 || type == 12;
}

// One column for each full 48 units of width, and never fewer than one: 100 / 48 is cut to 2,
// while 47 gives 0 and is raised to 1.
std::int32_t ListViewColumnsForWidth(std::int32_t width)
{
    const auto columns = static_cast<std::int32_t>(std::trunc(static_cast<double>(width) / 48.0));
    return std::max(columns, 1);
}

// ---- Construction ----

void CQ7Button::InitDefaults()
{
    m_actions = std::make_unique<Q8DataModel::CQ8ActionContainer>(&m_actionOwner, Q8DataModel::ButtonEventMask());
    m_flags = 0;
    // SetFlagBit takes only -1 as set. These four flags start on; all others stay clear from the
    // line above.
    SetFlagBit(kAllowInput, -1);
    SetFlagBit(kAllowOutput, -1);
    SetFlagBit(kShowPages, -1);
    SetFlagBit(kSpDisableDocking, -1);
    AllocateSlots(2);
    m_left = 0;
    m_top = 0;
    m_width = 4;
    m_height = 4;
    m_name = "Button";
    m_pageFlips.clear();
    m_pageFlips.resize(kPageFlipSlots);
}

// Drops the states held and makes capacity + 1 empty slots, because states are numbered from 1 and
// slot 0 stays empty: capacity 2 gives slots 0 to 2. m_stateCount is not touched, so a caller that
// drops states here must reset it, as operator= does.
void CQ7Button::AllocateSlots(std::int32_t capacity)
{
    m_slots.clear();
    m_slots.resize(static_cast<std::size_t>(capacity) + 1);
    m_stateCapacity = capacity;
}

CQ7Button::CQ7Button() : CQ7DMBase(Q7ObjectClass::Button)
{
    InitDefaults();
}

CQ7Button::CQ7Button(IQ7ButtonPanel* panel) : CQ7DMBase(Q7ObjectClass::Button), m_panel(panel)
{
    InitDefaults();
    ConstructWithPanel(true);
}

// This form passes false to ConstructWithPanel, so the panel's current command is ignored and the
// special cases for a new list box or addressed button do not apply.
CQ7Button::CQ7Button(IQ7ButtonPanel* panel, std::int32_t boundWidth, std::int32_t boundHeight)
    : CQ7DMBase(Q7ObjectClass::Button), m_panel(panel)
{
    InitDefaults();
    m_boundWidth = boundWidth;
    m_boundHeight = boundHeight;
    ConstructWithPanel(false);
}

// Lays the panel's settings over those of InitDefaults. Without a panel the defaults stand;
// without preferences the settings that follow from the creating command are still made. The type
// comes last, on a button that already has its colours, border and address port.
void CQ7Button::ConstructWithPanel(bool fromCommandType)
{
    if (!m_panel) return;
    SetTransport(m_panel->GetTextTransport());
    const CQ7DMPreferences* preferences = m_panel->GetPreferences();
    if (preferences) {
        VARIANT colour;
        if (preferences->GetOffStateColor(&colour) == S_OK) {
            SetProperty(kPropButtonSliderColor, colour);  // slider colour
            SetProperty(kPropButtonCursorColor, colour);  // cursor colour
        }
    }
    // Stays -1 when the command is not to be looked at or none is current.
    std::int32_t creationType = -1;
    if (fromCommandType) {
        if (CQ8Command* current = m_panel->GetCurrentCommand()) creationType = current->Type();
    }
    // A new list box gets the single line border whatever the preference says; other buttons take
    // the preferred style if there is one.
    if (creationType == CT_ListBox) {
        SetBorderStyle(VARIANT::Bstr("Single Line"));
    } else if (preferences) {
        VARIANT style;
        if (preferences->GetNewButtonBorderStyle(&style) == S_OK) SetBorderStyle(style);
    }
    if (creationType == CT_ListBox || creationType == CT_AddressedButton) SetAddressPort(VARIANT::I4(1));
    if (!preferences) return;
    VARIANT typeName;
    // The preference holds the type as a name, so its number has to be looked up in the
    // enumeration of the type property.
    if (preferences->GetNewButtonType(&typeName) != S_OK || typeName.vt() != VT_BSTR) return;
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    if (FindPropertyDescriptor(kPropButtonType, &descriptor) != S_OK || !descriptor || !descriptor->enumeration)
        return;
    for (const PROPERTYENUMENTRY* e = descriptor->enumeration; e->name; ++e) {
        // Hidden entries are passed over. A name that matches no visible entry leaves the button's
        // type as it is.
        if (e->hidden) continue;
        if (EqualsNoCase(e->name, typeName.bstrVal())) {
            ChangeType(VARIANT::I2(static_cast<std::int16_t>(e->value)));
            break;
        }
    }
}

// The panel must still exist when a button dies, since the touch map reference and the feature
// counts are handed back to it here.
CQ7Button::~CQ7Button()
{
    m_actions.reset();
    // The touch map belongs to the button and not to a state, so its reference is kept under state
    // number 0. It is left alone while the panel has its reference upkeep suspended.
    if (!m_touchMap.empty() && m_panel && m_panel->GetReferenceUpkeepSuspended() != VARIANT_TRUE) {
        const std::int32_t holderId = (IsOnPage() || IsOnPopupPage()) ? HolderID() : 0;
        m_panel->RemoveImageReference(m_touchMap, kImageRefTouchMap, holderId, m_id, 0);
    }
    // The selection holds bare pointers to the states in the slots, so it is emptied before they
    // are destroyed.
    m_selectedStates.clear();
    for (auto& slot : m_slots) slot.reset();
    m_slots.clear();
    m_pageFlips.clear();
    RemoveFeatureCounts();
}

// Makes this button a copy of the other one while it keeps its own panel, holder and command.
// States, page flips and actions are copied in depth, so the two buttons share none of them; the
// selection is not copied and ends up empty. The old feature counts go first, under the old field
// values, and the new ones are added at the end.
CQ7Button& CQ7Button::operator=(const CQ7Button& other)
{
    // Without this test a self-assignment would empty the slots before copying from them.
    if (this == &other) return *this;
    RemoveFeatureCounts();
    // The states held so far go first, while the id, type and state count
    // they took their references and feature uses under are still this
    // button's.
    m_selectedStates.clear();
    // The slots get the other button's capacity, so the loop below can use one number for both
    // arrays.
    AllocateSlots(other.m_stateCapacity);
    m_stateCount = 0;
    IQ7ButtonPanel* panel = m_panel;
    IQ7ButtonHolder* holder = m_holder;
    CQ8Command* command = m_command;
    CQ7DMBase::operator=(other);
    m_command = command;
    m_panel = panel;
    m_holder = holder;

    m_copyId = other.m_copyId;
    m_repeatInterval = other.m_repeatInterval;
    m_rangeStateMax = other.m_rangeStateMax;
    m_levelTimeUp = other.m_levelTimeUp;
    m_levelTimeDown = other.m_levelTimeDown;
    m_animTimeUp = other.m_animTimeUp;
    m_animTimeDown = other.m_animTimeDown;
    m_maxTextLength = other.m_maxTextLength;
    m_shapeStyle = other.m_shapeStyle;
    m_displayType = other.m_displayType;
    m_levelValueType = other.m_levelValueType;
    m_dragType = other.m_dragType;
    m_class = other.m_class;
    m_remotePort = other.m_remotePort;
    m_colorDepth = other.m_colorDepth;
    m_inputType = other.m_inputType;
    m_rangeType = other.m_rangeType;
    m_rangeLow = other.m_rangeLow;
    m_rangeHigh = other.m_rangeHigh;
    m_rangeIncrement = other.m_rangeIncrement;
    m_levelValue = other.m_levelValue;
    m_zOrder = other.m_zOrder;
    m_themeStyle = other.m_themeStyle;
    m_addressPort = other.m_addressPort;
    m_address = other.m_address;
    m_channelPort = other.m_channelPort;
    m_channel = other.m_channel;
    m_levelPort = other.m_levelPort;
    m_level = other.m_level;
    m_levelAux = other.m_levelAux;
    m_touchStyle = other.m_touchStyle;
    m_levelFunction = other.m_levelFunction;
    m_feedback = other.m_feedback;
    m_type = other.m_type;
    m_direction = other.m_direction;
    m_listBoxSelectable = other.m_listBoxSelectable;
    m_listTableRow = other.m_listTableRow;
    m_listTableColumn = other.m_listTableColumn;
    m_listBoxRowHeight = other.m_listBoxRowHeight;
    m_listBoxPrefRowHeight = other.m_listBoxPrefRowHeight;
    m_listBoxColumnPadding = other.m_listBoxColumnPadding;
    m_listBoxRowPadding = other.m_listBoxRowPadding;
    m_subPageSet = other.m_subPageSet;
    m_orientation = other.m_orientation;
    m_spacing = other.m_spacing;
    m_anchorPos = other.m_anchorPos;
    m_spScrollBarOffset = other.m_spScrollBarOffset;
    m_lvItemType = other.m_lvItemType;
    m_lvComponents = other.m_lvComponents;
    m_lvItemHeight = other.m_lvItemHeight;
    m_lvGridColumns = other.m_lvGridColumns;
    m_lvItemLayout = other.m_lvItemLayout;
    m_lvHorzPct = other.m_lvHorzPct;
    m_lvVertPct = other.m_lvVertPct;
    m_lvSearchHeight = other.m_lvSearchHeight;
    m_description = other.m_description;
    m_passwordChar = other.m_passwordChar;
    m_dropGroup = other.m_dropGroup;
    m_flyoutText = other.m_flyoutText;
    m_borderStyle = other.m_borderStyle;
    m_cursor = other.m_cursor;
    m_cursorColor = other.m_cursorColor;
    m_cursorImage = other.m_cursorImage;
    m_slider = other.m_slider;
    m_sliderColor = other.m_sliderColor;
    m_sliderImage = other.m_sliderImage;
    m_host = other.m_host;
    m_user = other.m_user;
    m_password = other.m_password;
    m_videoSource = other.m_videoSource;
    m_inputMask = other.m_inputMask;
    m_touchMap = other.m_touchMap;
    m_listBoxSortOrder = other.m_listBoxSortOrder;
    m_listBoxFilterColumn = other.m_listBoxFilterColumn;
    m_listBoxFilterData = other.m_listBoxFilterData;
    m_lvDynDataSource = other.m_lvDynDataSource;
    m_lvDynDataMapping = other.m_lvDynDataMapping;
    m_flags = other.m_flags;

    // The count is taken over as it stands, because the loop fills the same slots that are filled
    // in the other button.
    m_stateCount = other.m_stateCount;
    // The loop runs to the capacity and not to the count, because slots may have gaps: a single
    // state placed in slot 5 gives a count of 1.
    for (std::int32_t i = 0; i <= other.m_stateCapacity; ++i) {
        const CQ7State* source = other.m_slots[static_cast<std::size_t>(i)].get();
        if (!source) continue;
        auto copy = std::make_unique<CQ7State>(m_panel);
        *copy = *source;
        // Set after the assignment, so that the copy belongs to this panel and this button
        // whatever the assignment carried over.
        copy->SetPanel(m_panel);
        copy->SetOwnerButton(this);
        m_slots[static_cast<std::size_t>(i)] = std::move(copy);
    }
    // Cleared before resizing, since resize alone would keep the page flips already held in slots
    // the other button has empty.
    m_pageFlips.clear();
    m_pageFlips.resize(kPageFlipSlots);
    for (std::size_t i = 0; i < other.m_pageFlips.size() && i < m_pageFlips.size(); ++i) {
        if (!other.m_pageFlips[i]) continue;
        auto copy = std::make_unique<CQ7ButtonPageFlip>();
        *copy = *other.m_pageFlips[i];
        if (m_panel) copy->SetPanel(m_panel);
        copy->SetButton(this);
        m_pageFlips[i] = std::move(copy);
    }
    // The contents are assigned and not the pointer, so each button keeps the container it made
    // for itself.
    if (m_actions && other.m_actions) *m_actions = *other.m_actions;
    // Must follow the copies of type, direction, touch style, remote port and flags, because the
    // counts are worked out from them.
    AddFeatureCounts();
    return *this;
}

// ---- Owners ----

void CQ7Button::SetHolder(IQ7ButtonHolder* holder) { m_holder = holder; }

bool CQ7Button::IsOnPage() const { return m_holder && m_holder->GetHolderKind() == Q7HolderKind::Page; }

bool CQ7Button::IsOnPopupPage() const
{
    return m_holder && m_holder->GetHolderKind() == Q7HolderKind::PopupPage;
}

bool CQ7Button::IsExternal() const
{
    return m_holder && m_holder->GetHolderKind() == Q7HolderKind::ExternalButtonMap;
}

// Without a holder the ID is 0, and the name below is empty; the reference methods pass these on
// to the panel as they are.
std::int32_t CQ7Button::HolderID() const { return m_holder ? m_holder->GetHolderID() : 0; }

std::string CQ7Button::HolderName() const { return m_holder ? m_holder->GetHolderName() : std::string(); }

// ---- Flags ----

std::uint16_t CQ7Button::TestFlagBit(std::int32_t bit) const
{
    if (bit < 0 || bit >= kFlagBits) return 0;
    // A set bit reads as 0xFFFF, the 16 bits of VARIANT_TRUE, and not as 1. A bit number out of
    // range reads as clear.
    return (m_flags >> bit) & 1u ? 0xFFFF : 0;
}

HRESULT CQ7Button::SetFlagBit(std::int32_t bit, std::int32_t value)
{
    if (bit < 0 || bit >= kFlagBits) return E_INVALIDARG;
    // Only -1 sets the bit; any other value, 1 included, clears it.
    const bool set = value == -1;
    const bool was = ((m_flags >> bit) & 1u) != 0;
    // S_FALSE tells the caller that the flag already had this value and nothing changed.
    if (set == was) return S_FALSE;
    if (set)
        m_flags |= 1u << bit;
    else
        m_flags &= ~(1u << bit);
    return S_OK;
}

void CQ7Button::ClearFlagBit(std::int32_t bit)
{
    if (bit < 0 || bit >= kFlagBits) return;
    m_flags &= ~(1u << bit);
}

// ---- States ----

void CQ7Button::PrefetchFields() const
{
    // These are hints that change no state. For m_slots and m_actions they fetch the members
    // themselves and not what they point to; PrefetchStatesAndActions reads those members, so it
    // pays off only when called some time after this.
    __builtin_prefetch(this);
    __builtin_prefetch(&m_panel);
    __builtin_prefetch(&m_stateCount);
    __builtin_prefetch(&m_channel);
    __builtin_prefetch(&m_touchMap);
    __builtin_prefetch(&m_slots);
    __builtin_prefetch(&m_actions);
}

void CQ7Button::PrefetchStatesAndActions() const
{
    // Covers slots 1 to m_stateCount, cut to the size of the array: a count of 3 gives last = 4, a
    // count of 0 or below gives 1 and the loop does not run.
    const std::size_t last = std::min(static_cast<std::size_t>(std::max(m_stateCount, 0)) + 1, m_slots.size());
    for (std::size_t n = 1; n < last; ++n)
        if (const CQ7State* state = m_slots[n].get()) state->PrefetchReferences();
    if (m_actions) m_actions->PrefetchForWalk();
}

// The state handed out still belongs to the button. S_FALSE with a null pointer means a valid
// number whose slot is empty; on E_INVALIDARG nothing is written to out.
HRESULT CQ7Button::GetState(std::int32_t number, CQ7State** out) const
{
    if (!out || number < 1 || number > m_stateCapacity) return E_INVALIDARG;
    *out = m_slots[static_cast<std::size_t>(number)].get();
    return *out ? S_OK : S_FALSE;
}

// Raises the capacity in steps of 50, 100 and kMaxStates: number 3 on a capacity of 2 gives 50,
// number 60 gives 100. It never shrinks. A number out of range also returns S_OK without growing,
// so the caller has to check the range itself. Only the owning pointers move, so pointers to the
// states stay valid.
HRESULT CQ7Button::GrowStateCapacity(std::int32_t number)
{
    if (number <= 0 || number > kMaxStates || number <= m_stateCapacity) return S_OK;
    const std::int32_t capacity = number <= 50 ? 50 : (number <= 100 ? 100 : kMaxStates);
    // Every slot of the old array moves, also those above the state count.
    m_slots.resize(static_cast<std::size_t>(capacity) + 1);
    m_stateCapacity = capacity;
    return S_OK;
}

namespace {

// The names of the resources one state uses, held as copies; an empty mask or sound means that the
// state has none.
struct StateResources {
    std::vector<std::string> bitmaps;
    std::string mask;
    std::string sound;
};

StateResources ResourcesOf(const CQ7State& state)
{
    StateResources r;
    for (std::int32_t i = 1; i <= state.BitmapEntryCount(); ++i) {
        std::string name;
        state.GetBitmapEntryName(i, &name);
        // Empty names are left out, but a name used by two entries is listed twice, so references
        // are added, moved and removed once for each entry.
        if (!name.empty()) r.bitmaps.push_back(name);
    }
    state.GetMaskImageName(&r.mask);
    state.GetSoundName(&r.sound);
    return r;
}

}  // namespace

// Puts a state into the numbered slot and takes ownership of it; a state already there is deleted,
// and a null state just empties the slot. When an error is returned the caller still owns the
// state. Reference mode 1 adds the state's image and sound references to the panel, 0 moves them
// from its old number to the new one, and any other value leaves the panel's references alone.
HRESULT CQ7Button::SetStateAt(std::int32_t number, CQ7State* state, std::int32_t referenceMode)
{
    // Owned from the start, so each path that leaves the state with the caller, or already in its
    // slot, has to release it.
    std::unique_ptr<CQ7State> owned(state);
    if (number < 1 || number > kMaxStates) {
        owned.release();  // the caller keeps a state that was refused
        return E_INVALIDARG;
    }
    GrowStateCapacity(number);
    if (m_slots.empty()) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: CreateButtonState failed");
        owned.release();
        return E_OUTOFMEMORY;
    }
    // Bound only after the growth above, because resizing can move the array and would leave the
    // reference dangling.
    auto& slot = m_slots[static_cast<std::size_t>(number)];
    if (slot && slot.get() == owned.get()) {
        owned.release();  // already in its slot: deleting it would free the state being placed
        return S_OK;
    }
    if (slot) {
        // Taken out of the selection before it is deleted, or the selection would keep a dead
        // pointer.
        m_selectedStates.remove(slot.get());
        slot.reset();
        --m_stateCount;
    }
    if (!owned) return S_OK;
    // Read before SetNumber overwrites it; mode 0 needs it as the number to move the references
    // from.
    const std::int32_t oldNumber = owned->GetNumber();
    CQ8Command* stateCommand = owned->GetCommand();
    // The state's command is taken off while the number changes and put back afterwards, so the
    // renumbering runs with no command set.
    owned->SetCommand(nullptr);
    owned->SetNumber(number);
    owned->SetCommand(stateCommand);
    if (m_panel && (referenceMode == 0 || referenceMode == 1)) {
        const StateResources r = ResourcesOf(*owned);
        const std::int32_t holderId = HolderID();
        const std::string holderName = HolderName();
        if (referenceMode == 1) {
            if (!r.sound.empty()) m_panel->AddSoundReference(r.sound, holderId, m_id, number, holderName, m_name);
            for (const auto& b : r.bitmaps)
                m_panel->AddImageReference(b, kImageRefBitmapEntry, holderId, m_id, number, holderName, m_name, 1);
            if (!r.mask.empty())
                m_panel->AddImageReference(r.mask, kImageRefMaskImage, holderId, m_id, number, holderName, m_name,
                                           1);
        } else if (oldNumber != number) {
            // A state that goes from number 4 to number 2 has its references moved from 4 to 2.
            // With an unchanged number there is nothing to move.
            if (!r.sound.empty()) m_panel->MoveSoundReference(r.sound, holderId, m_id, oldNumber, number);
            for (const auto& b : r.bitmaps)
                m_panel->MoveImageReference(b, kImageRefBitmapEntry, holderId, m_id, oldNumber, number);
            if (!r.mask.empty())
                m_panel->MoveImageReference(r.mask, kImageRefMaskImage, holderId, m_id, oldNumber, number);
        }
    }
    slot = std::move(owned);
    ++m_stateCount;
    return S_OK;
}

// Finds the state by its address and deletes it, so the caller's pointer is dead after S_OK. The
// other states keep their numbers and the gap stays open. When the state is not in a slot the
// result is S_FALSE and out is not written.
HRESULT CQ7Button::RemoveState(CQ7State* state, std::int32_t* out)
{
    if (!state || !out) return E_INVALIDARG;
    for (std::int32_t i = 1; i <= m_stateCapacity; ++i) {
        auto& slot = m_slots[static_cast<std::size_t>(i)];
        if (slot.get() != state) continue;
        m_selectedStates.remove(state);
        slot.reset();
        --m_stateCount;
        *out = 1;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7Button::GetStateCountValue(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_stateCount;
    return S_OK;
}

// With a target list the states are appended to it, and both the state argument and the button's
// own selection are left out of it. Without one the selection is replaced by the given state or,
// when that is null, by the states numbered up to the state count. The lists hold bare pointers,
// good only as long as the states live.
HRESULT CQ7Button::SelectStates(CQ7State* state, std::list<CQ7State*>* target)
{
    if (target) {
        for (std::int32_t i = 1; i <= m_stateCount && i <= m_stateCapacity; ++i)
            if (CQ7State* s = m_slots[static_cast<std::size_t>(i)].get()) target->push_back(s);
        return S_OK;
    }
    m_selectedStates.clear();
    if (state) {
        m_selectedStates.push_back(state);
        return S_OK;
    }
    for (std::int32_t i = 1; i <= m_stateCount && i <= m_stateCapacity; ++i)
        if (CQ7State* s = m_slots[static_cast<std::size_t>(i)].get()) m_selectedStates.push_back(s);
    return S_OK;
}

// Resets the copy ID of the button and of the listed states. Without a list the selection is used
// and then emptied; a list passed in is left as it is and must hold no null pointers.
HRESULT CQ7Button::ClearCopyIDs(const std::list<CQ7State*>* states)
{
    m_copyId = 0;
    if (states) {
        for (CQ7State* s : *states) s->SetCopyIDValue(0);
        return S_OK;
    }
    for (CQ7State* s : m_selectedStates) s->SetCopyIDValue(0);
    m_selectedStates.clear();
    return S_OK;
}

// ---- References ----

HRESULT CQ7Button::MoveStateReferences(CQ7State* state, std::int32_t oldNumber, std::int32_t newNumber)
{
    // Only the panel's records move here; the state's own number and slot are not changed.
    if (!state || !m_panel) return S_FALSE;
    const StateResources r = ResourcesOf(*state);
    const std::int32_t holderId = HolderID();
    for (const auto& b : r.bitmaps)
        m_panel->MoveImageReference(b, kImageRefBitmapEntry, holderId, m_id, oldNumber, newNumber);
    if (!r.mask.empty()) m_panel->MoveImageReference(r.mask, kImageRefMaskImage, holderId, m_id, oldNumber, newNumber);
    if (!r.sound.empty()) m_panel->MoveSoundReference(r.sound, holderId, m_id, oldNumber, newNumber);
    return S_OK;
}

// The references are found by holder ID, button ID and slot number, so this has to run before one
// of them changes, with AddAllReferences afterwards to record the new values. The result is
// S_FALSE on every path and says nothing about success.
HRESULT CQ7Button::RemoveAllReferences()
{
    if (!m_panel) return S_FALSE;
    const std::int32_t holderId = HolderID();
    if (!m_touchMap.empty()) m_panel->RemoveImageReference(m_touchMap, kImageRefTouchMap, holderId, m_id, 0);
    // Walks the whole capacity, since a state can sit above the state count when there are gaps.
    for (std::int32_t i = 1; i <= m_stateCapacity; ++i) {
        const CQ7State* s = m_slots[static_cast<std::size_t>(i)].get();
        if (!s) continue;
        const StateResources r = ResourcesOf(*s);
        for (const auto& b : r.bitmaps) m_panel->RemoveImageReference(b, kImageRefBitmapEntry, holderId, m_id, i);
        if (!r.mask.empty()) m_panel->RemoveImageReference(r.mask, kImageRefMaskImage, holderId, m_id, i);
        if (!r.sound.empty()) m_panel->RemoveSoundReference(r.sound, holderId, m_id, i);
    }
    return S_FALSE;
}

// The counterpart of RemoveAllReferences: the same resources under the same keys, so a change to
// one needs the same change in the other. There is no check for references already present, so
// each call adds them again.
HRESULT CQ7Button::AddAllReferences()
{
    if (!m_panel) return S_FALSE;
    const std::int32_t holderId = HolderID();
    const std::string holderName = HolderName();
    if (!m_touchMap.empty())
        m_panel->AddImageReference(m_touchMap, kImageRefTouchMap, holderId, m_id, 0, holderName, m_name, 1);
    for (std::int32_t i = 1; i <= m_stateCapacity; ++i) {
        const CQ7State* s = m_slots[static_cast<std::size_t>(i)].get();
        if (!s) continue;
        const StateResources r = ResourcesOf(*s);
        for (const auto& b : r.bitmaps)
            m_panel->AddImageReference(b, kImageRefBitmapEntry, holderId, m_id, i, holderName, m_name, 1);
        if (!r.mask.empty())
            m_panel->AddImageReference(r.mask, kImageRefMaskImage, holderId, m_id, i, holderName, m_name, 1);
        if (!r.sound.empty()) m_panel->AddSoundReference(r.sound, holderId, m_id, i, holderName, m_name);
    }
    return S_FALSE;
}

// Expects m_touchMap to hold the new name already. Either name may be empty: going from an empty
// name to a set one only adds, the other way round only removes.
HRESULT CQ7Button::MoveTouchMapReference(const std::string& oldName)
{
    if (!m_panel) return S_FALSE;
    const std::int32_t holderId = HolderID();
    if (!oldName.empty()) m_panel->RemoveImageReference(oldName, kImageRefTouchMap, holderId, m_id, 0);
    if (!m_touchMap.empty())
        m_panel->AddImageReference(m_touchMap, kImageRefTouchMap, holderId, m_id, 0, HolderName(), m_name, 1);
    return S_OK;
}

// ---- Feature counts ----

namespace {

// The kinds a button counts. Touch style and remote port follow the rules of
// their setters (no touch style on types 6, 7 and 8; the remote port of a
// computer-control button), so that adding and removing stay balanced.
template <typename F>
void ForEachFeature(std::int32_t type, std::int32_t direction, std::int32_t touchStyle, std::int32_t remotePort,
                    bool abovePopupsOnPage, F f)
{
    // The tests are independent, so one button can count for several kinds: type 3 with direction
    // 2 and a touch style gives two. Type 6 with remote port 5901 and a touch style gives only the
    // remote port, as the touch style is left out for that type.
    if (type == 7) f(kFeatureScriblet);
    if (type == 3 && direction == 2) f(kFeatureMultiBargraphTouchMap);
    if (touchStyle != 0 && type != 6 && type != 7 && type != 8) f(kFeatureButtonTouchStyle);
    if (type == 6 && remotePort != 5900) f(kFeatureRemotePort);
    if (abovePopupsOnPage) f(kFeatureButtonsAbovePopups);
}

}  // namespace

// Nothing records that the counts were added, so each call has to be matched by one
// RemoveFeatureCounts.
void CQ7Button::AddFeatureCounts()
{
    if (!m_panel) return;
    ForEachFeature(m_type, m_direction, m_touchStyle, m_remotePort, IsOnPage() && TestFlagBit(kAbovePopups),
                   [this](std::int32_t kind) { m_panel->AddFeatureCount(kind, 1); });
}

// The kinds are worked out again from the current fields, so this has to run before the type,
// direction, touch style, remote port, holder or above-popups flag changes. Otherwise it would
// take away kinds other than those that were added.
void CQ7Button::RemoveFeatureCounts()
{
    if (!m_panel) return;
    ForEachFeature(m_type, m_direction, m_touchStyle, m_remotePort, IsOnPage() && TestFlagBit(kAbovePopups),
                   [this](std::int32_t kind) { m_panel->RemoveFeatureCount(kind, 1); });
}

// ---- Page flips ----

std::int32_t CQ7Button::CountPageFlips() const
{
    std::int32_t n = 0;
    // Page flips are numbered from 1, like the states, so slot 0 is not counted.
    for (std::size_t i = 1; i < m_pageFlips.size(); ++i)
        if (m_pageFlips[i]) ++n;
    return n;
}

// The page flip still belongs to the button; null stands for an empty slot as well as for a number
// out of range.
const CQ7ButtonPageFlip* CQ7Button::PageFlipAt(std::int32_t slot) const
{
    if (slot < 1 || static_cast<std::size_t>(slot) >= m_pageFlips.size()) return nullptr;
    return m_pageFlips[static_cast<std::size_t>(slot)].get();
}

HRESULT CQ7Button::ReleaseSubObjects()
{
    // Only the page flips go; the array keeps its size, so slot numbers stay usable. States and
    // actions are not touched.
    for (std::size_t i = 1; i < m_pageFlips.size(); ++i) m_pageFlips[i].reset();
    return S_OK;
}

// ---- Small operations ----

void CQ7Button::UpdateRangeType()
{
    // Picks the narrowest type that holds both ends of the range. Even codes have no negative
    // values (0 up to 255, 2 up to 65535, 4 above), odd ones do (1, 3 and 5). So 0 to 300 gives 2,
    // and -1 to 200 gives 3, because 200 is above 127.
    if (m_rangeLow >= 0) {
        m_rangeType = m_rangeHigh <= 255 ? 0 : (m_rangeHigh <= 65535 ? 2 : 4);
        return;
    }
    if (m_rangeLow >= -128 && m_rangeHigh <= 127)
        m_rangeType = 1;
    else if (m_rangeLow >= -32768 && m_rangeHigh <= 32767)
        m_rangeType = 3;
    else
        m_rangeType = 5;
}

namespace {

// The file name of a preference font: the panel's font of that name when the
// panel lists it, else the catalogue's; 1 when the catalogue does not know it.
HRESULT PreferenceFontFile(IQ7ButtonPanel* panel, const VARIANT& name, std::string* file)
{
    if (name.vt() != VT_BSTR || name.bstrVal().empty()) return S_FALSE;
    std::string catalogue;
    // The catalogue is asked first, so a font it does not know is refused even when the panel
    // lists one of that name. The file is written only on S_OK.
    if (panel->FindSystemFontByName(name.bstrVal(), &catalogue) != S_OK) return S_FALSE;
    if (panel->FindPanelFontFile(name.bstrVal(), file) != S_OK) *file = catalogue;
    return S_OK;
}

}  // namespace

// Gives a button the settings a list view starts with. With reading set, only the button's own
// fields are filled in, directly and without commands; otherwise the first two states are adjusted
// as well, and changes to the second one go through generated commands under m_command.
HRESULT CQ7Button::ApplyListViewDefaults(bool reading)
{
    HRESULT last = S_OK;
    // A border that is already right makes no command. The field is set directly when reading, or
    // when the command did not succeed.
    if (!EqualsNoCase(m_borderStyle, "Single Line")) {
        // A type change records the old style under its own command, so that
        // its undo gives the style back and its redo sets the default again.
        if (reading ||
            SetGeneratedButtonCommand(kPropButtonBorderStyle, VARIANT::Bstr("Single Line"), m_command) != S_OK)
            m_borderStyle = "Single Line";
    }
    CQ7State* first = nullptr;
    CQ7State* second = nullptr;
    // The result is not needed: the pointer stays null for an empty slot, and the code below tests
    // it.
    GetState(1, &first);
    if (m_stateCapacity >= 2) GetState(2, &second);
    if (!reading && first && m_panel) {
        const CQ7DMPreferences* preferences = m_panel->GetPreferences();
        VARIANT fontName, fontSize, secondName, secondSize;
        if (preferences) {
            preferences->GetListviewFontName(&fontName);
            preferences->GetListviewFontSize(&fontSize);
            preferences->GetListviewSecondaryFontName(&secondName);
            preferences->GetListviewSecondaryFontSize(&secondSize);
        }
        std::string file;
        // File and size are set together or not at all: the size must be a VT_I4 and the font must
        // be known to the catalogue.
        if (fontSize.vt() == VT_I4 && PreferenceFontFile(m_panel, fontName, &file) == S_OK) {
            first->SetAltFontFile(VARIANT::Bstr(file));
            first->SetAltFontSize(fontSize);
        }
        // The second state gets the border only along with the first; when the first already has
        // it, the second is left alone.
        if (!EqualsNoCase(first->BorderName(), "Single Line")) {
            first->SetBorder(VARIANT::Bstr("Single Line"));
            if (second)
                last = SetGeneratedStateCommand(kPropStateBorderName, VARIANT::Bstr("Single Line"), m_command, second);
        }
        VARIANT opacity;
        first->GetOverallOpacity(&opacity, 0);
        // The second state takes over the overall opacity of the first, provided it was delivered
        // as a VT_I2.
        if (second && opacity.vt() == VT_I2)
            last = SetGeneratedStateCommand(kPropStateOverallOpacity, opacity, m_command, second);
        if (second && secondSize.vt() == VT_I4 && PreferenceFontFile(m_panel, secondName, &file) == S_OK) {
            last = SetGeneratedStateCommand(kPropStateSecondaryFont, VARIANT::Bstr(file), m_command, second);
            last = SetGeneratedStateCommand(kPropStateSecondaryFontSize, secondSize, m_command, second);
        }
    }
    // Zero counts as not set, in both modes, so values already present are kept: an item height of
    // 60 stays, while 0 becomes 48.
    if (m_lvComponents == 0) m_lvComponents = 2;
    if (m_lvItemLayout == 0) m_lvItemLayout = 1;
    if (m_lvItemHeight == 0) m_lvItemHeight = 48;
    if (m_lvGridColumns == 0) m_lvGridColumns = 48;
    if (m_lvHorzPct == 0) m_lvHorzPct = 5;
    if (m_lvVertPct == 0) m_lvVertPct = 95;
    if (m_lvSearchHeight == 0) m_lvSearchHeight = 24;
    // The result of the last state command that ran, or S_OK when none did.
    return last;
}

// Orders button references in place by left edge (key 3) or top edge (key 4), with the z-order
// deciding between buttons on the same edge. Each entry is inserted into a run that is kept in
// order throughout.
HRESULT SortButtonIdsByPosition(IQ7ButtonHolder* holder, VARIANT* ids, std::int32_t key)
{
    if (!ids || ids->vt() != (VT_ARRAY | VT_I4) || !ids->parray() || (key != 3 && key != 4) || !holder)
        return E_INVALIDARG;
    SAFEARRAY* array = ids->parray();
    struct Entry {
        std::int32_t reference;
        std::int32_t key;
        std::int32_t zOrder;
    };
    std::vector<Entry> run;
    for (std::size_t i = 0; i < array->ElementCount(); ++i) {
        const std::int32_t reference = array->At(i).lVal();
        CQ7Button* button = nullptr;
        // Only the low 16 bits name the button, while the entry keeps the whole reference: 0x20005
        // looks up button 5 and is written back as 0x20005.
        if (holder->GetButton(reference & 0xFFFF, &button) != S_OK || !button) continue;
        Entry e{reference, key == 3 ? button->Left() : button->Top(), button->GetZOrderValue()};
        // Finds the first entry whose key is not smaller, so the new one goes in front of those
        // with the same key: 20 lands between 10 and 30.
        auto at = std::find_if(run.begin(), run.end(), [&](const Entry& x) { return x.key >= e.key; });
        // Worked out before the insertion, after which the iterator points to the new entry
        // itself.
        const bool equal = at != run.end() && at->key == e.key;
        at = run.insert(at, e);
        // The entries behind the new one are already in z-order, so one sweep is enough to carry
        // it to its place: a new 3 in front of 1 and 4 swaps with 1 and stops before 4, giving 1,
        // 3, 4. With equal z-order the new entry stays in front.
        if (equal) {
            // One sweep over the entries sharing the key, from the new one on.
            for (auto it = at; it + 1 != run.end() && (it + 1)->key == e.key; ++it)
                if ((it + 1)->zOrder < it->zOrder) std::iter_swap(it, it + 1);
        }
    }
    for (std::size_t i = 0; i < run.size(); ++i) array->At(i) = VARIANT::I4(run[i].reference);
    return S_OK;
}
