// A button on a page, a popup page or in an external-button map: its
// properties (ids 0x302 to 0x36f), its numbered states, its page-flip
// entries and the links to its owners. Every change runs as a command
// through ExecuteCommand; the validating setters keep the panel's
// cross-reference maps in step.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7ButtonActionOwner.h"
#include "model/button/CQ7PropertyReadTag.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/core/PropertyIds.h"
#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <vector>

class CQ7State;
class CQ8Command;
class IQ7ButtonPanel;
class IQ7ButtonHolder;
class CQ7ButtonPageFlip;
class CQ7DataModelItem;

// True for the button types that carry event actions (0, 1, 9 and 12).
bool ButtonTypeHasActions(std::int32_t type);
// width / 48, truncated, at least 1.
std::int32_t ListViewColumnsForWidth(std::int32_t width);
// Sorts a VT_ARRAY of VT_I4 button references (holder id << 16 | button id)
// by left (key 3) or top (key 4), equal keys by ascending zOrder; references
// that name no button of the holder are dropped from the sorted run.
HRESULT SortButtonIdsByPosition(IQ7ButtonHolder* holder, VARIANT* ids, std::int32_t key);

// The getters and setters named after the XML names of the properties, with
// their ids; each forwards to GetProperty / SetProperty.
#define Q7_BUTTON_PROPERTIES(X)                                                                                        \
    X(CopyID, kPropButtonCopyId) X(Type, kPropButtonType) X(Class, kPropButtonClass)                                   \
    X(Override, kPropButtonOverrideGlobalSettings) X(LockID, kPropButtonLockButtonName)                                \
    X(Description, kPropButtonDescription) X(AbovePopups, kPropButtonAbovePopups) X(ZOrder, kPropButtonZOrder)         \
    X(DragType, kPropButtonDragDropType) X(DropGroup, kPropButtonDropGroup) X(TouchStyle, kPropButtonTouchStyle)       \
    X(BorderStyle, kPropButtonBorderStyle) X(ThemeStyle, kPropButtonThemeStyle)                                        \
    X(ShapeStyle, kPropButtonShapeStyle) X(StateCount, kPropButtonStateCount)                                          \
    X(RangeStateMax, kPropButtonMaxActiveState) X(AnimTimeUp, kPropButtonAnimateTimeUp)                                \
    X(AnimTimeDown, kPropButtonAnimateTimeDown) X(AutoRepeat, kPropButtonAutoRepeat)                                   \
    X(Disabled, kPropButtonDisabled) X(Hidden, kPropButtonHidden) X(Host, kPropButtonRemoteHost)                       \
    X(RemotePort, kPropButtonRemotePort) X(User, kPropButtonUser) X(Password, kPropButtonPassword)                     \
    X(ColorDepth, kPropButtonColorDepth) X(Compression, kPropButtonCompression)                                        \
    X(ScaleToFit, kPropButtonScaleToFit) X(VideoSource, kPropButtonVideoSource) X(Feedback, kPropButtonFeedback)       \
    X(Direction, kPropButtonValueDirection) X(TouchMap, kPropButtonTouchMap)                                           \
    X(AddressPort, kPropButtonAddressPort) X(Address, kPropButtonAddressCode)                                          \
    X(ChannelPort, kPropButtonChannelPort) X(Channel, kPropButtonChannelCode) X(RangeType, kPropButtonRangeType)       \
    X(LevelValueType, kPropButtonLevelControlType) X(LevelPort, kPropButtonLevelPort)                                  \
    X(Level, kPropButtonLevelCode) X(LevelAux, kPropButtonLevelAux) X(LevelValue, kPropButtonLevelControlValue)        \
    X(RepeatInterval, kPropButtonLevelControlRepeatTime) X(LevelFunction, kPropButtonLevelFunction)                    \
    X(RangeLow, kPropButtonRangeLow) X(RangeHigh, kPropButtonRangeHigh)                                                \
    X(RangeIncrement, kPropButtonRangeDragIncrement) X(RangeInvert, kPropButtonRangeInverted)                          \
    X(JoystickInvert, kPropButtonRangeAuxInverted) X(LevelTimeUp, kPropButtonRangeTimeUp)                              \
    X(LevelTimeDown, kPropButtonRangeTimeDown) X(Cursor, kPropButtonCursorName)                                        \
    X(CursorImage, kPropButtonCursorImage) X(CursorColor, kPropButtonCursorColor) X(Slider, kPropButtonSliderName)     \
    X(SliderImage, kPropButtonSliderImage) X(SliderColor, kPropButtonSliderColor)                                      \
    X(InputType, kPropButtonInputType) X(PasswordChar, kPropButtonPasswordCharacter)                                   \
    X(DisplayType, kPropButtonDisplayType) X(MaxTextLength, kPropButtonMaxTextLength)                                  \
    X(ListBoxSortOrder, kPropButtonColumnSortOrder) X(ListBoxFilterColumn, kPropButtonListFilterColumn)                \
    X(ListBoxSelectable, kPropButtonListSelectable) X(ListBoxFilterData, kPropButtonListFilterData)                    \
    X(ListTableRow, kPropButtonListRow) X(ListTableColumn, kPropButtonListColumn)                                      \
    X(ListBoxRowHeight, kPropButtonListRowHeight) X(ListBoxPrefRowHeight, kPropButtonListPreferredRowHeight)           \
    X(ListBoxColumnPadding, kPropButtonListColumnPadding) X(ListBoxRowPadding, kPropButtonListRowPadding)              \
    X(InputMask, kPropButtonInputMask) X(AllowInput, kPropButtonInputFunctionality)                                    \
    X(AllowOutput, kPropButtonOutputFunctionality) X(HasFlyoutText, kPropButtonHasFlyoutText)                          \
    X(FlyoutText, kPropButtonFlyoutText) X(SubPageSet, kPropButtonSubPageSet)                                          \
    X(Orientation, kPropButtonOrientation) X(Spacing, kPropButtonSpacing) X(AnchorPos, kPropButtonAnchorPosition)      \
    X(WrapSubPages, kPropButtonWrapSubPages) X(ShowPages, kPropButtonShowSubPages)                                     \
    X(DynReorder, kPropButtonAllowDynamicReordering) X(ResetOnShow, kPropButtonResetViewOnShow)                        \
    X(SpScrollBar, kPropButtonScrollBar) X(SpScrollBarOffset, kPropButtonScrollBarOffset)                              \
    X(SpDisableTouchScroll, kPropButtonDisableTouchScrolling) X(SpDisableDocking, kPropButtonEnableAnchoring)          \
    X(LvComponents, kPropButtonListviewComponents) X(LvItemHeight, kPropButtonItemHeight)                              \
    X(LvGridColumns, kPropButtonListviewColumns) X(LvItemLayout, kPropButtonListviewItemLayout)                        \
    X(LvHorzPct, kPropButtonPrimaryPartition) X(LvVertPct, kPropButtonSecondaryPartition)                              \
    X(LvSearch, kPropButtonFilterEnabled) X(LvSearchHeight, kPropButtonFilterHeight)                                   \
    X(LvAlphaScroll, kPropButtonAlphabetScrollbar) X(LvExpandable, kPropButtonExpandable)                              \
    X(LvDynDataSource, kPropButtonDynamicDataSource) X(LvDynDataMapping, kPropButtonDynamicDataMapping)

class CQ7Button final : public CQ7DMBase {
public:
    static constexpr std::int32_t kMaxStates = 256;
    static constexpr std::int32_t kPageFlipSlots = 101;
    static constexpr std::int32_t kFlagBits = 27;

    // Flag bits.
    enum FlagBit : std::int32_t {
        kAbovePopups = 0, kDisabled = 1, kHidden = 2, kRangeInvert = 3, kJoystickInvert = 4,
        kAutoRepeat = 5, kLockID = 6, kAllowInput = 7, kAllowOutput = 8, kOverride = 9,
        kCompression = 11, kScaleToFit = 12, kWritingMark = 14, kReadingMark = 15,
        kHasFlyoutText = 16, kShowPages = 17, kDynReorder = 18, kWrapSubPages = 19,
        kResetOnShow = 20, kSpScrollBar = 21, kSpDisableTouchScroll = 22, kSpDisableDocking = 23,
        kLvSearch = 24, kLvAlphaScroll = 25, kLvExpandable = 26,
    };

    // A button of a page or popup page: reads the new-button preferences.
    explicit CQ7Button(IQ7ButtonPanel* panel);
    // An external button read from a file: bounds from the panel's screen.
    CQ7Button(IQ7ButtonPanel* panel, std::int32_t boundWidth, std::int32_t boundHeight);
    // No owner: defaults only.
    CQ7Button();
    CQ7Button(const CQ7Button&) = delete;
    ~CQ7Button() override;
    // A walk over many buttons (an assign, an arrange) reads a few fields
    // of each: buttons lie side by side in slabs of their own, each on a
    // cache line of its own, instead of spread over the heap among their
    // states and texts, so that the walk reads fewer memory pages. The
    // class is final: the blocks are of its size and alignment only.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
    // Deep copy (states and page-flip entries included).
    CQ7Button& operator=(const CQ7Button& other);

    // ---- Owners ----
    IQ7ButtonPanel* GetPanel() const { return m_panel; }
    IQ7ButtonHolder* GetHolder() const { return m_holder; }
    void SetHolder(IQ7ButtonHolder* holder);
    bool IsOnPage() const;
    bool IsOnPopupPage() const;
    bool IsExternal() const;
    // The holder id (0 without a holder) and name.
    std::int32_t HolderID() const;
    std::string HolderName() const;

    // ---- Flags ----
    std::uint16_t TestFlagBit(std::int32_t bit) const;
    HRESULT SetFlagBit(std::int32_t bit, std::int32_t value);
    void ClearFlagBit(std::int32_t bit);

    // ---- States ----
    HRESULT GetState(std::int32_t number, CQ7State** out) const;
    HRESULT GrowStateCapacity(std::int32_t number);
    // Puts a state into slot number (1..256) and takes it over; a refused
    // state (E_INVALIDARG, E_OUTOFMEMORY) stays the caller's. Reference mode
    // 1 adds the state's resource references, 0 moves them from its old
    // number. A null state only empties the slot.
    HRESULT SetStateAt(std::int32_t number, CQ7State* state, std::int32_t referenceMode);
    HRESULT RemoveState(CQ7State* state, std::int32_t* out);
    HRESULT GetStateCountValue(std::int32_t* out) const;
    std::int32_t StateCount() const { return m_stateCount; }
    // A walk over many buttons asks for the memory it reads of a button
    // ahead of use: first the button's own fields, then (once those are at
    // hand) its states and action container.
    void PrefetchFields() const;
    void PrefetchStatesAndActions() const;
    std::int32_t StateCapacity() const { return m_stateCapacity; }
    HRESULT SelectStates(CQ7State* state, std::list<CQ7State*>* target);
    HRESULT ClearCopyIDs(const std::list<CQ7State*>* states);
    // ---- Clipboard copy id (given by the panel's resource collector) ----
    void SetCopyIDValue(std::int32_t id) { m_copyId = id; }
    std::int32_t GetCopyIDValue() const { return m_copyId; }
    const std::list<CQ7State*>& SelectedStates() const { return m_selectedStates; }

    // ---- References and feature counts ----
    HRESULT MoveStateReferences(CQ7State* state, std::int32_t oldNumber, std::int32_t newNumber);
    HRESULT RemoveAllReferences();
    HRESULT AddAllReferences();
    HRESULT MoveTouchMapReference(const std::string& oldName);
    void AddFeatureCounts();
    void RemoveFeatureCounts();

    // ---- Page flips ----
    std::int32_t CountPageFlips() const;
    // The page flip in slot 1 to 100; null for an empty or another slot.
    const CQ7ButtonPageFlip* PageFlipAt(std::int32_t slot) const;
    HRESULT ReleaseSubObjects();

    // ---- Small operations ----
    void UpdateRangeType();
    HRESULT ApplyListViewDefaults(bool reading);

    // ---- Getters ----
    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const;
#define Q7_DECLARE_GETTER(name, id) HRESULT Get##name(VARIANT* out, std::int32_t mode) const;
    Q7_BUTTON_PROPERTIES(Q7_DECLARE_GETTER)
#undef Q7_DECLARE_GETTER
    HRESULT GetButtonID(VARIANT* out, std::int32_t mode) const;
    HRESULT GetName(VARIANT* out, std::int32_t mode) const;

    // Plain accessors.
    std::int32_t GetTypeValue() const { return m_type; }
    std::int32_t GetAddressCode() const { return m_address; }
    std::int32_t GetAddressPortNumber() const { return m_addressPort; }
    std::int32_t GetChannelCode() const { return m_channel; }
    std::int32_t GetChannelPortNumber() const { return m_channelPort; }
    std::int32_t GetLevelCode() const { return m_level; }
    std::int32_t GetLevelPortNumber() const { return m_levelPort; }
    std::int32_t GetLevelAuxCode() const { return m_levelAux; }
    std::int32_t GetZOrderValue() const { return m_zOrder; }
    std::int32_t GetDragTypeValue() const { return m_dragType; }
    const std::string& GetBorderStyleText() const { return m_borderStyle; }
    const std::string& GetTouchMapText() const { return m_touchMap; }
    const std::string& GetDescriptionText() const { return m_description; }
    HRESULT GetNameText(std::string* out) const;

    // ---- Setters ----
    // The validating setter of a property id (the "Button Set " dispatch of
    // plain values); 1 for an id without a setter.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);
    HRESULT SetName(const VARIANT& value);
    HRESULT SetLeft(const VARIANT& value);
    HRESULT SetTop(const VARIANT& value);
    HRESULT SetWidth(const VARIANT& value);
    HRESULT SetHeight(const VARIANT& value);
    HRESULT SetDragType(const VARIANT& value);
    HRESULT SetDropGroup(const VARIANT& value);
    HRESULT SetAbovePopups(const VARIANT& value);
    HRESULT SetDirection(const VARIANT& value);
    HRESULT SetTouchStyle(const VARIANT& value);
    HRESULT SetRemotePort(const VARIANT& value);
    HRESULT SetLevelValueType(const VARIANT& value);
    HRESULT SetRangeLow(const VARIANT& value);
    HRESULT SetRangeHigh(const VARIANT& value);
    HRESULT SetTouchMap(const VARIANT& value, VARIANT_BOOL noUndo, VARIANT_BOOL skipCheck);
    HRESULT SetSubPageSet(const VARIANT& value);
    HRESULT SetLvDynDataSource(const VARIANT& value);
    HRESULT SetLvDynDataMapping(const VARIANT& value);
    HRESULT SetLvItemType(const VARIANT& value);
    HRESULT SetLvGridColumns(const VARIANT& value);
    HRESULT SetLvItemHeight(const VARIANT& value);
    HRESULT SetLvHorzPct(const VARIANT& value);
    HRESULT SetLvVertPct(const VARIANT& value);
    HRESULT SetLvSearchHeight(const VARIANT& value);
    HRESULT SetBorderStyle(const VARIANT& value);
    HRESULT SetPasswordChar(const VARIANT& value);
    HRESULT SetWritingFlag(VARIANT_BOOL value);
    HRESULT SetReadingFlag(VARIANT_BOOL value);
    HRESULT SetAbovePopupsFlag(VARIANT_BOOL value);
    HRESULT SetStateCountValue(const VARIANT& value);
    HRESULT SetListBoxSelectableFromPanelType(const VARIANT& value);
    // Code setters.
    HRESULT SetAddress(const VARIANT& value);
    HRESULT SetChannel(const VARIANT& value);
    HRESULT SetLevel(const VARIANT& value);
    HRESULT SetAddressPort(const VARIANT& value);
    HRESULT SetChannelPort(const VARIANT& value);
    // The port and code of one code-map kind (kCodeMapChannel, ...) at
    // once, filed in the code maps once: for power assign, which hands out
    // free codes only and records the old values itself. Values outside the
    // setters' ranges change nothing (S_FALSE).
    HRESULT AssignPortAndCode(std::int32_t kind, std::int32_t port, std::int32_t code);
    // The same, but the filing in the code maps is left to the caller, who
    // files many buttons' codes at once: true when the caller is to file the
    // new port and code (with the holder id, the button's id and its name,
    // and no joystick flag), false when there is nothing to file or the
    // button did it all itself (a joystick's level codes).
    bool AssignPortAndCodeUnfiled(std::int32_t kind, std::int32_t port, std::int32_t code);
    // The highest code of a code-map kind the setters take.
    static constexpr std::int32_t MaxCodeOf(std::int32_t kind)
    {
        return kind == kCodeMapAddress || kind == kCodeMapChannel ? 4000 : 600;
    }
    // AssignPortAndCodeUnfiled for a caller that asked the button's holder
    // id already (a walk over many buttons of one holder asks it once);
    // inline, since an assign sets many buttons in a row.
    bool AssignPortAndCodeUnfiled(std::int32_t kind, std::int32_t port, std::int32_t code, std::int32_t holderId)
    {
        if (kind == kCodeMapLevel && m_type == 4) {
            (void)AssignPortAndCode(kind, port, code);
            return false;
        }
        if (!StorePortAndCode(kind, port, code)) return false;
        // As RegisterCodeMap files them.
        if (!m_panel) return false;
        return holderId <= kExternalHolderBase || ((m_flags >> kOverride) & 1u) != 0;
    }
    HRESULT SetLevelPort(const VARIANT& value);
    HRESULT SetLevelAux(const VARIANT& value);
    // Re-registers the button's entries of a code-map kind.
    HRESULT RegisterCodeMap(std::int32_t kind, VARIANT_BOOL joystick);
    // The type setter with its consequences.
    HRESULT ChangeType(const VARIANT& value);

    // ---- Commands ----
    HRESULT ExecuteCommand(CQ8Command* command);
    HRESULT SetGeneratedButtonCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent);
    HRESULT SetGeneratedStateCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent,
                                     CQ7State* state);
    HRESULT SetTypeFromCommand(const VARIANT& value);
    HRESULT ChangeTypeAndStates(const VARIANT& value);
    HRESULT SetBorderStyleCascade(const VARIANT& value);
    HRESULT ApplyBorderStyleToStates();
    HRESULT ChangeStateCount(const VARIANT& value);
    HRESULT SyncStateCountProperties();
    std::int32_t GetMarkedStateNumber() const;
    void ClearMaxStateMarks();
    HRESULT ShiftStates(std::int32_t number, std::int32_t action);
    HRESULT FixStateBorders();
    // The property painter's entry points: one set-value command on the
    // button, one of its states or a bitmap entry, folded into the painter's
    // accumulator command so that one undo reverts a whole painting.
    HRESULT PaintButtonProperty(std::int32_t holderId, std::int32_t propertyId, const VARIANT& value,
                                CQ8Command** accumulator, const std::string& name);
    HRESULT PaintStateProperty(std::int32_t holderId, std::int32_t propertyId, const VARIANT& value,
                               CQ8Command** accumulator, const std::string& name, CQ7State* state);
    HRESULT PaintBitmapEntryProperty(std::int32_t holderId, std::int32_t propertyId, const VARIANT& value,
                                     CQ8Command** accumulator, const std::string& name, CQ7State* state,
                                     std::int32_t entryIndex);

    // ---- Multi-state operations ----
    // The state paste, insert and replace of a command: the command's text
    // (a redo, or a replay) or, for a user's edit (undoable -1) without
    // text, the state clipboard ("Q7DynSetupState" with dynamicSetup -1,
    // else "Q7State"). 1 when there is nothing to paste.
    HRESULT PasteStates(CQ8Command* command, VARIANT_BOOL undoable, VARIANT_BOOL dynamicSetup, VARIANT_BOOL scale);
    // Pastes the states of a state clipboard text into the targets of the
    // current command (data item 0x404: one number or a VT_ARRAY of VT_I4).
    HRESULT PasteStatesFromText(const std::string& text, VARIANT_BOOL scale, VARIANT_BOOL fromClipboard);
    // The group operations with the states of a copied multi-state button,
    // on the current command's targets.
    HRESULT MultiStateInsert(const CQ7Button& source);
    HRESULT MultiStatePaste(const CQ7Button& source);
    HRESULT MultiStateReplace(const CQ7Button& source, VARIANT_BOOL scale);
    // The text of a state clipboard tree (a multi-state button) holding the
    // current content of the target states (one number or a list).
    HRESULT BuildStatesUndoTree(const VARIANT& target, std::string* out);
    // Reorders states by the current command's lists: the source numbers
    // in the data item (0x404), the destination numbers in the value list,
    // both VT_ARRAY of VT_I4. 1 for lists of other shapes.
    HRESULT MoveStates();

    // ---- Elements ----
    // The event actions of the button (events 0x712 to 0x725).
    Q8DataModel::CQ8ActionContainer* GetActionContainer() const { return m_actions.get(); }
    // Fills a button item (0x301): the type, the properties the type takes
    // in the getter mode, the states (withStates 1) and the events. The
    // flags are -1 for yes: complete writes the id (and an external
    // button's type), geometry and name an external button's position,
    // size and name. 1 for a null item.
    HRESULT WriteButtonData(CQ7DataModelItem* item, std::int32_t mode, std::int32_t withStates,
                            std::int16_t complete, std::int16_t geometry, std::int16_t name) const;
    // One property as the button's whole write (mode 0, with states, every
    // flag -1) holds it: S_OK with its value, S_FALSE when that write
    // leaves it out, E_NOTIMPL for an external button or an id that is no
    // plain property of the button (0x302..0x36F).
    HRESULT GetWrittenValue(std::int32_t id, VARIANT* out) const;
    // Whether that write holds exactly the states 1..count, in order.
    bool WritesStatesByNumber(std::int32_t count) const;
    // Reads a button item into this button through its setters, recording
    // no undo. The flags are -1 for yes; sourceRoot is the root item of a
    // clipboard tree (for rescaling) or null.
    HRESULT ReadButtonData(const CQ7DataModelItem* item, std::int16_t multiStateUndo, std::int16_t append,
                           std::int16_t paste, std::int16_t rescale, const CQ7DataModelItem* sourceRoot);
    // The clipboard tree of the button under root (0x101); with
    // withoutMark -1 the writing mark is left alone.
    HRESULT WriteClipboardData(CQ7DataModelItem* root, std::int16_t withoutMark, std::int32_t mode);
    // One tag per property of a button item (and of its states with
    // withStates set), for the property painter.
    HRESULT ReadButtonProperties(const CQ7DataModelItem* item, CQ7PropertyReadTagList* list,
                                 std::int32_t withStates) const;

private:
    // Sets the port and code of a code-map kind without filing them; false
    // when either is outside the setters' ranges (nothing changes then).
    bool StorePortAndCode(std::int32_t kind, std::int32_t port, std::int32_t code)
    {
        if (port < 0 || port > 100 || code < 0 || code > MaxCodeOf(kind)) return false;
        std::int32_t& p =
            kind == kCodeMapAddress ? m_addressPort : (kind == kCodeMapChannel ? m_channelPort : m_levelPort);
        std::int32_t& c = kind == kCodeMapAddress ? m_address : (kind == kCodeMapChannel ? m_channel : m_level);
        p = port;
        c = code;
        return true;
    }
    bool TakesProperty(std::int32_t id, std::int16_t complete, std::int16_t geometry, std::int16_t name,
                       std::int32_t withStates) const;
    // The value the write holds for a property of 0x302..0x36F other than
    // the type; S_FALSE when it leaves the property out.
    HRESULT WrittenValue(std::int32_t id, bool onPage, std::int32_t mode, std::int16_t complete,
                         std::int16_t geometry, std::int16_t name, std::int32_t withStates, VARIANT* out) const;
    // The last state slot the write looks at.
    std::int32_t LastWrittenState() const;
    HRESULT ReadStateElement(const CQ7DataModelItem* item, std::int16_t multiStateUndo, std::int16_t append,
                             std::int16_t paste, std::int16_t rescale, const CQ7DataModelItem* sourceRoot,
                             CQ8Command* command, std::int32_t commandAction, bool* firstAppended);
    HRESULT RunPaintCommand(std::unique_ptr<CQ8Command> command, CQ8Command** accumulator, CQ7State* state);
    void InitDefaults();
    void AllocateSlots(std::int32_t capacity);
    void ConstructWithPanel(bool fromCommandType);
    HRESULT RecordOld(const VARIANT& old);
    HRESULT SetCode(std::int32_t kind, const VARIANT& value);
    HRESULT SetPort(std::int32_t kind, const VARIANT& value);
    void UpdateJoystickAux();
    HRESULT SetListViewGeometry(std::int32_t propertyId, const VARIANT& value);
    HRESULT SetPositionOrSize(std::int32_t propertyId, const VARIANT& value);
    HRESULT ExecuteButtonSet(CQ8Command* command);
    HRESULT ExecuteStateCommand(CQ8Command* command);
    HRESULT CreateState(CQ8Command* command);
    HRESULT PasteDynSetupStates(CQ8Command* command);
    HRESULT RemoveStateCommand(CQ8Command* command);
    HRESULT MakeRoom(std::int32_t first);
    // Multi-state helpers.
    std::unique_ptr<CQ7State> CopyStateForPlacement(const CQ7State& source);
    HRESULT PlaceStateCopy(std::int32_t number, const CQ7State& source, std::int32_t referenceMode,
                           CQ7State** placed);
    HRESULT RemoveStateNumber(std::int32_t number);
    void CompactStates();
    void SetTargetState(CQ7State* state);
    HRESULT PasteSingleState(const CQ7State& source, std::int16_t scale);
    HRESULT RecordStatesRestore(CQ8Command* command, const std::string& redoText,
                                const std::vector<const CQ7DataModelItem*>& before, const std::string& name);
    HRESULT CloseGap(std::int32_t first);
    HRESULT RunGeneratedCommand(std::unique_ptr<CQ8Command> command, CQ8Command* parent, CQ7DMBase* target,
                                std::int32_t propertyId, const VARIANT& value, bool isState);
    bool IsMultiState() const { return m_type == 1 || m_type == 3; }
    std::unique_ptr<CQ8Command> MakeStateTargetCommand(std::int32_t action, std::int32_t propertyId,
                                                       const VARIANT& value, CQ7State* state);

public:
    // Field table access for the getter and setter tables.
    struct Fields;

private:
    friend struct Fields;

    // Identity and links
    std::int32_t m_copyId = 0;
    IQ7ButtonPanel* m_panel = nullptr;     // not owned
    IQ7ButtonHolder* m_holder = nullptr;   // not owned
    // The type, ports and codes stand next to the links and, in the base,
    // the id, name and command: a walk that gives many buttons new codes
    // reads and writes only these, in a few cache lines of each button.
    std::int32_t m_type = 0, m_addressPort = 1, m_address = 0, m_channelPort = 1, m_channel = 0;
    std::int32_t m_levelPort = 1, m_level = 0, m_levelAux = 0;
    // Numeric properties
    std::int32_t m_repeatInterval = 0, m_rangeStateMax = 2, m_levelTimeUp = 2, m_levelTimeDown = 2;
    std::int32_t m_stateCount = 0, m_animTimeUp = 2, m_animTimeDown = 2, m_maxTextLength = 0;
    std::int32_t m_shapeStyle = 0, m_displayType = 0, m_levelValueType = 0, m_dragType = 0, m_class = 0;
    std::int32_t m_remotePort = 5900, m_colorDepth = 16, m_inputType = 1, m_rangeType = 0;
    std::int32_t m_rangeLow = 0, m_rangeHigh = 255, m_rangeIncrement = 256, m_levelValue = 0;
    std::int32_t m_zOrder = 0, m_themeStyle = 0, m_touchStyle = 0;
    std::int32_t m_levelFunction = 0, m_feedback = 1, m_direction = 0;
    std::int32_t m_listBoxSelectable = 1, m_listTableRow = 0, m_listTableColumn = 0;
    std::int32_t m_listBoxRowHeight = 0, m_listBoxPrefRowHeight = 0, m_listBoxColumnPadding = 0;
    std::int32_t m_listBoxRowPadding = 0, m_subPageSet = 0, m_orientation = 0, m_spacing = 0;
    std::int32_t m_anchorPos = 1, m_spScrollBarOffset = 0, m_lvItemType = 0, m_lvComponents = 0;
    std::int32_t m_lvItemHeight = 0, m_lvGridColumns = 1, m_lvItemLayout = 0, m_lvHorzPct = 0;
    std::int32_t m_lvVertPct = 0, m_lvSearchHeight = 0;
    // Text properties
    std::string m_description, m_passwordChar, m_dropGroup, m_flyoutText, m_borderStyle, m_cursor;
    std::string m_cursorColor, m_cursorImage, m_slider, m_sliderColor, m_sliderImage, m_host, m_user;
    std::string m_password, m_videoSource, m_inputMask, m_touchMap, m_listBoxSortOrder;
    std::string m_listBoxFilterColumn, m_listBoxFilterData, m_lvDynDataSource, m_lvDynDataMapping;
    // Flags
    std::uint32_t m_flags = 0;
    // States: slot n holds state n; slot 0 stays empty.
    std::int32_t m_stateCapacity = 2;
    std::vector<std::unique_ptr<CQ7State>> m_slots;
    std::list<CQ7State*> m_selectedStates;
    // Page-flip entries of external buttons (slots 1 to 100).
    std::vector<std::unique_ptr<CQ7ButtonPageFlip>> m_pageFlips;
    // Event actions; the owner answers the container's questions and
    // outlives it.
    CQ7ButtonActionOwner m_actionOwner{this};
    std::unique_ptr<Q8DataModel::CQ8ActionContainer> m_actions;
};
