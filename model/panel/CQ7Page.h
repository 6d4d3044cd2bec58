// A page of an open project: its name, description, member file name, its
// address and channel codes, its own (background) state and up to 500
// buttons. Pages and popup pages are addressed by id through the panel
// (pages 1 to 500, popup pages 502 to 1001).
//
// The buttons sit in a slot table indexed by button id (slot 0 is never
// used); the table starts with room for 50 buttons and grows in steps up to
// 500. Buttons with the "Above Popups" flag live in the upper z-order layer
// (values with bit 30 set, from 0x40000001 up), the others in the lower one
// (from 1 up).
//
// Every edit of a page arrives as a command through ExecuteCommand, which
// also hands the commands aimed at a button or a state of the page to their
// handlers.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/hosts/IQ7StateOwner.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CQ7Panel;
class IQ7PagePanel;
class IQ7PanelDocHost;
class CQ7PageActionOwner;
namespace Q8DataModel {
class CQ8ActionContainer;
}
class CQ7Button;
class CQ8Command;
class IQ7ButtonPanel;
class CQ7DataModelItem;

class CQ7Page : public CQ7DMBase, public IQ7ButtonHolder, public IQ7StateOwner {
    // ==== Popup page (CQ7PopupPage*.cpp) ====
    // The popup page runs the page's button creation and removal, its
    // resize undo folding and its queue of generated commands on itself.
    friend class CQ7PopupPage;
    // ==== end of popup page block ====

public:
    // Popup types (property 0x204), held by every page.
    static constexpr std::int32_t kPopupTypeNone = 0;
    static constexpr std::int32_t kPopupTypePopup = 1;
    static constexpr std::int32_t kPopupTypeSubPage = 2;
    static constexpr std::int32_t kPopupTypeAppWindow = 3;

    // The button collection.
    static constexpr std::int32_t kMaxButtons = 500;
    static constexpr std::int32_t kInitialSlotCapacity = 50;
    // Kinds of AddButton: creation and first-execution paste take the top
    // z-order of their layer; any other kind keeps the z-order it brings.
    static constexpr std::int32_t kAddCreate = 1;
    static constexpr std::int32_t kAddLoad = 0;
    static constexpr std::int32_t kAddPaste = 5;
    // The first z-order value of the upper layer (bit 30).
    static constexpr std::int32_t kUpperLayerBase = 0x40000000;

    // Limits of the page's own values.
    static constexpr std::size_t kMaxNameLength = 128;
    static constexpr std::size_t kMaxDescriptionLength = 4095;
    static constexpr std::size_t kMaxFileNameLength = 259;
    static constexpr std::int32_t kMaxCode = 4000;
    static constexpr std::int32_t kMaxPort = 100;

    // A page without a panel: 640 x 480, name "Page".
    CQ7Page();
    // A page of the panel: the panel's size, also as its bounds.
    explicit CQ7Page(IQ7PagePanel* panel);
    // A deep copy (see operator=).
    CQ7Page(const CQ7Page& other);
    // Copies the page's values, its own state, its event actions and a copy
    // of every button into the same slot. Buttons held before are released.
    CQ7Page& operator=(const CQ7Page& other);
    ~CQ7Page() override;

    // The panel that holds the page, as the page sees it.
    IQ7PagePanel* Panel() const { return m_panel; }
    IQ7PanelDocHost* DocManager() const { return m_docManager; }
    void SetPanel(IQ7PagePanel* panel) { m_panel = panel; }
    // The panel's services as the page's buttons and states see them; taken
    // from the panel when it offers them. Hosts and tests may set their own.
    IQ7ButtonPanel* ButtonPanel() const { return m_buttonPanel; }
    void SetButtonPanel(IQ7ButtonPanel* panel);

    // ---- Getters (mode 1 the default, 2 only when not the default, any
    // other the current value); 1 for a null out ----
    HRESULT GetName(VARIANT* out, std::int32_t mode) const;            // 0x205, default ""
    HRESULT GetDescription(VARIANT* out, std::int32_t mode) const;     // 0x206, default ""
    HRESULT GetAddressPort(VARIANT* out, std::int32_t mode) const;     // 0x21A, default 1
    HRESULT GetAddress(VARIANT* out, std::int32_t mode) const;         // 0x21B, default 0
    HRESULT GetChannelPort(VARIANT* out, std::int32_t mode) const;     // 0x21C, default 1
    HRESULT GetChannel(VARIANT* out, std::int32_t mode) const;         // 0x21D, default 0
    HRESULT GetPopupType(VARIANT* out, std::int32_t mode) const;       // 0x204 as VT_I2, default 0
    // Copies the member file name; always 1.
    HRESULT GetFileName(std::string* out) const;
    std::int32_t PopupType() const { return m_popupType; }
    std::int32_t Address() const { return m_addressCode; }
    std::int32_t AddressPort() const { return m_addressPort; }
    std::int32_t Channel() const { return m_channelCode; }
    std::int32_t ChannelPort() const { return m_channelPort; }
    const std::string& Description() const { return m_description; }
    const std::string& FileName() const { return m_fileName; }

    // ---- Setters: 0 when taken; the old value is recorded for undo ----
    // The page name rules: leading blank 0xF0000815, leading "__" outside
    // the setup-page designer mode 0xF0000823, a reserved device name
    // 0xF0000831, 1 to 128 characters (or the panel type's file-name limit:
    // 0xF0000863) else 0xF000086A, free among the panel's pages, popup pages
    // and the panel's own name else 0xF000080B, none of |.:*?<>/\" and no
    // control character else 0xF0000813. The file name follows; the panel's
    // power-up and idle page follow the rename within the same undo step.
    // On a panel the panel's rename service does it all; a page without a
    // panel checks the name rules and takes the name.
    HRESULT SetName(const VARIANT& value);
    // The plain name setter of the model object base, without the page's
    // rules (readers and the panel's own bookkeeping).
    using CQ7DMBase::SetName;
    // The page's own part of a rename: the name through the base setter
    // (recorded for undo), then the member file named after it. Nothing
    // else follows; 0, or the base setter's refusal.
    virtual HRESULT TakeName(const VARIANT& value);
    // The rules a new page or popup page name meets before the name checks
    // of its kind: the resource-name rules (leading characters, reserved
    // device names; leading "__" only in the setup-page designer mode of
    // the services' preferences) and 1 to 128 characters, or the services'
    // panel type's file-name limit (0xF0000863), else 0xF000086A; and no
    // control character (0xF0000813), unless the command that sets the name
    // is an undo or redo step (see IsReplay), which brings back a name the
    // page had (one a project file gave it may hold one). 0 when the name
    // meets them.
    static HRESULT CheckNameRules(IQ7ButtonPanel* services, const std::string& name, const CQ8Command* command);
    // Whether the command replays a step of the undo history: the history
    // runs its commands as not undoable, while a name the user gives comes
    // in an undoable command (or, for a page being made, in none).
    static bool IsReplay(const CQ8Command* command);
    // Hands a command generated by a set of the page to the views with the
    // command that caused it (the document manager's queue).
    void QueueGenerated(std::unique_ptr<CQ8Command> command);
    // At most 4095 characters, else 1.
    HRESULT SetDescription(const VARIANT& value);
    // A VT_I4 0..100, else 1. Within an undoable command a code that is
    // reserved on the new port refuses the port: 0xF000085B, 1 while the
    // panel pastes. A system code of the panel type on the setup port is
    // cleared to 0.
    HRESULT SetAddressPort(const VARIANT& value);
    HRESULT SetChannelPort(const VARIANT& value);
    // A VT_I4 0..4000, else 1. A code reserved on the current port is
    // refused with 0xF000085A, or becomes 0 while the panel pastes.
    HRESULT SetAddress(const VARIANT& value);
    HRESULT SetChannel(const VARIANT& value);
    // A 16-bit integer 0..3 while the current type is not 3 (an application
    // window keeps its type), else 1. On a page-list entry the panel's
    // sub-page count follows the type; otherwise the old type is recorded
    // for undo and, for a popup type, the page's list entry follows.
    virtual HRESULT SetPopupType(const VARIANT& value);
    // Fewer than 260 characters, else 1; never recorded.
    HRESULT SetFileName(const VARIANT& value);
    // Property 0x202: a 32-bit integer 0..65535, else 1; a change is recorded.
    HRESULT SetID(const VARIANT& value);
    using CQ7DMBase::SetID;

    // ---- Own state, flags ----
    CQ7State* GetOwnState() { return &m_state; }
    const CQ7State* GetOwnState() const { return &m_state; }
    void SetWritingForUndo(VARIANT_BOOL on) { m_writingForUndo = on ? VARIANT_TRUE : VARIANT_FALSE; }
    VARIANT_BOOL GetWritingForUndo() const { return m_writingForUndo; }
    VARIANT_BOOL GetPaintFlag() const { return m_painting; }
    void SetPaintFlag(VARIANT_BOOL on) { m_painting = on ? VARIANT_TRUE : VARIANT_FALSE; }

    // The page's event actions, made on first use for the page's twelve
    // events (show, hide and the ten gestures); null for a page-list entry.
    Q8DataModel::CQ8ActionContainer* GetActionContainer();
    // The container when it has been made, else null; never makes it.
    Q8DataModel::CQ8ActionContainer* ExistingActionContainer() const { return m_actions.get(); }
    // The events of the page's container: 0x710, 0x711 and 0x714 to 0x71D,
    // as bits of their index from 0x710.
    static std::uint32_t PageEventMask();

    // 1 when the page carries event actions (pages and popup pages), 0 for
    // page-list entries.
    std::int32_t TakesEvents() const { return m_takesEvents; }
    // True for a page-list entry of the panel's page lists.
    virtual bool IsPageFileEntry() const { return false; }

    // ---- Generated state commands ----
    // A CT_State set-value command for a state of this page; E_INVALIDARG
    // for a null state or out, E_OUTOFMEMORY.
    virtual HRESULT CreateStateSetCommand(std::int32_t propertyId, const VARIANT& value, CQ7State* state,
                                          CQ8Command** out);
    // Runs such a command on the state with the parent's undoable flag;
    // on success its undo record joins the parent's and it is queued.
    HRESULT SetGeneratedStateCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent,
                                     CQ7State* state);

    // ---- Resize with button fitting ----
    HRESULT SetWidthFitting(const VARIANT& value);
    HRESULT SetHeightFitting(const VARIANT& value);
    // -1 when some button reaches beyond the size, else 0.
    VARIANT_BOOL ButtonsExceed(std::int32_t size, bool horizontal) const;

    // ---- Button collection ----
    // Takes the button. 0; E_INVALIDARG for a null pointer or button;
    // 0xF0000814 when the page holds 500 buttons; 0xF000084A / 0xF000084B /
    // 0xF000084C for a virtual-PC / annotation / text-area button the panel
    // type lacks; 1 when no id can be given (a taken requested id, an id
    // outside 1..500). On every failure the button is deleted and the
    // pointer nulled. added (optional) receives the stored button.
    HRESULT AddButton(std::unique_ptr<CQ7Button>* button, std::int32_t requestedId, std::int32_t kind,
                      CQ7Button** added = nullptr);
    // Gives the button an id: the requested one (1..500, free) or, with none
    // (0 or less), the first free slot. 0, or 1; E_INVALIDARG for null.
    HRESULT AssignButtonID(CQ7Button* button, std::int32_t requestedId);
    // Grows the table to hold the index (capacities 100, 200, 300, 400, 500).
    // E_INVALIDARG when it holds it already or cannot grow any further.
    HRESULT GrowButtonSlots(std::int32_t needed);
    // 0 and the button; 1 when none; E_INVALIDARG for a null out.
    HRESULT GetButton(std::int32_t id, CQ7Button** out) override;
    // GetButton's button, or null, without the call through the holder's
    // interface (a walk over many buttons looks each one up).
    CQ7Button* ButtonAt(std::int32_t id) const
    {
        return m_buttonCount == 0 || id > m_slotCapacity ? nullptr : Slot(id);
    }
    HRESULT GetButtonByIndex(std::int32_t n, CQ7Button** out) const;
    HRESULT GetButtonByZOrder(std::int32_t zOrder, CQ7Button** out) const;
    // One more than the highest z-order of the layer (-1 upper, 0 lower),
    // at least 0x40000001 / 1, as VT_I4; a layer value other than -1 or 0
    // gives 1.
    HRESULT GetTopZOrder(VARIANT* out, std::int32_t layer) override;
    // Always 0; the first free slot at or after the hint (capacity + 1 when
    // none is free there), 1 for a page without buttons.
    HRESULT GetNextFreeButtonID(std::int32_t* out) const;
    // Deletes the button: 0 and removed 1; 1 when it is not on the page;
    // E_INVALIDARG for null arguments.
    HRESULT RemoveButton(CQ7Button* button, std::int32_t* removed);
    // Takes the button out of the collection without deleting it (cut and
    // the move of a button between holders); null when it is not here.
    std::unique_ptr<CQ7Button> DetachButton(CQ7Button* button);
    // A button whose z-order an earlier button (in id order) has moves to
    // the top of its layer, without an undo record.
    HRESULT FixDuplicateZOrders() override;
    std::int32_t ButtonCount() const { return m_buttonCount; }
    // ---- Arrange tools: the page holds the selection of the request ----
    // Each works on the command (actions CA_Align, CA_Spacing, CA_Size,
    // CA_Order) and answers its result code.
    HRESULT AlignItems(CQ8Command* command);
    HRESULT SpaceItems(CQ8Command* command);
    HRESULT SizeItems(CQ8Command* command);
    HRESULT ShiftZOrder(CQ8Command* command);
    // The property painter's paint command, the page's current command, on
    // this page (pageTarget TRUE) or popup page (FALSE): 0, E_INVALIDARG, or
    // the result of the last property painted.
    HRESULT PaintProperties(VARIANT_BOOL pageTarget);
    std::int32_t ButtonSlotCapacity() const { return m_slotCapacity; }
    // The page's buttons in id order.
    std::vector<CQ7Button*> Buttons() const;
    // The page's buttons in drawing order: the lower layer before the upper
    // one (the "Above Popups" flag), then by z-order, then by id. Every
    // button comes once, whatever its z-order values are.
    std::vector<CQ7Button*> ButtonsInZOrder() const;

    // ---- IQ7StateOwner ----
    std::int32_t GetStateOwnerID() const override { return ID(); }
    std::string GetStateOwnerName() const override { return Name(); }
    CQ7State* GetOwnerState() override { return GetOwnState(); }
    HRESULT PasteOwnerStates(CQ7State* first, VARIANT_BOOL undoable) override
    {
        return PasteStatesFromClipboard(first, undoable);
    }
    HRESULT RunGeneratedStateCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent,
                                     CQ7State* state) override
    {
        return SetGeneratedStateCommand(propertyId, value, parent, state);
    }

    // ---- IQ7ButtonHolder ----
    Q7HolderKind GetHolderKind() const override;
    std::int32_t GetHolderID() const override { return m_id; }
    std::string GetHolderName() const override { return m_name; }
    CQ7Page* GetPageObject() override;
    CQ7PopupPage* GetPopupPageObject() override;
    VARIANT_BOOL GetMultiEditFlag() override { return m_painting; }

    // ---- Commands ----
    // The page's command handler: property sets of the page, creation and
    // removal of its buttons, and the commands aimed at a button, a state
    // or the own state, passed on to their handlers. 0 or a failure code.
    HRESULT ExecuteCommand(CQ8Command* command);

    // ==== Clipboard paste (CQ7PageClipboard.cpp) ====
    // Pastes buttons onto this page within its current command: on first
    // execution (undoable nonzero) from the clipboard ("Q7DynSetupButton"
    // for format -1, else "Q7Button"), on redo from the command's text. The
    // first argument is not used. 1 when there is nothing to paste.
    HRESULT PasteButtonsFromClipboard(CQ7Button* button, VARIANT_BOOL undoable, VARIANT_BOOL format,
                                      VARIANT_BOOL scaleFlag);
    // Pastes the buttons of one clipboard text (a single-button or a
    // "Multi-Button" tree). 1 for an empty text.
    HRESULT PasteButtons(const std::string& text, VARIANT_BOOL scaleFlag, VARIANT_BOOL fromClipboard);
    // Replaces the page's own state from "Q7State" clipboard text or, on
    // redo, the command's text. The first argument is not used.
    HRESULT PasteStatesFromClipboard(CQ7State* first, VARIANT_BOOL undoable);
    HRESULT PasteStates(const std::string& text, VARIANT_BOOL fromClipboard);
    // The page handler's button cut (copy to the clipboard, then removal
    // with its undo record) and copy.
    HRESULT CutOrCopyButton(CQ8Command* command, bool cut);
    // Lets the panel forget the button and removes it (the composite cut,
    // once every button of the cut has been written). 0, or the removal's
    // failure.
    HRESULT RemoveCutButton(CQ7Button* button);
    // ==== end of clipboard paste block ====

protected:
    CQ7Page(Q7ObjectClass objectClass, IQ7PagePanel* panel);
    // The panel object for the target slot of the commands the page makes.
    CQ7Panel* PanelTarget() const;
    // Binds the own state to this page or popup page as its owner.
    void BindOwnState();
    // The popup page's parts of the page's edits: its own state bound to it
    // (while the page part of a popup page is built nothing is bound), the
    // popup group, place and sound a popup leaves when it becomes a
    // sub-page (0, or E_OUTOFMEMORY), and the list entry that follows its
    // popup type. A page has none of them.
    virtual void BindOwnStateToPopup() {}
    virtual HRESULT LeavePopupForSubPage() { return S_OK; }
    virtual void FollowPopupTypeInList(const VARIANT&) {}

    std::int32_t m_popupType = kPopupTypeNone;
    std::int32_t m_takesEvents = 1;
    IQ7PagePanel* m_panel = nullptr;      // not owned
    IQ7PanelDocHost* m_docManager = nullptr;  // not owned

private:
    HRESULT SetPort(const VARIANT& value, bool address);
    HRESULT SetCode(const VARIANT& value, bool address);

public:
    // Files the page's own channel (address) entry again with the current
    // port and code.
    HRESULT RefreshCodeMap(bool address);

private:
    HRESULT RunGeneratedPageCommand(std::int32_t propertyId, const VARIANT& value, bool address);
    HRESULT FitButtons(std::int32_t size, bool horizontal, CQ8Command* parent);
    HRESULT MergeResizeUndo();
    HRESULT SetExtentFitting(const VARIANT& value, bool horizontal);
    HRESULT CheckButtonType(const CQ7Button& button) const;
    // The clash of one newly added button with an earlier one.
    void FixDuplicateZOrderOf(CQ7Button* added);
    void MoveToTopOfLayer(CQ7Button* button);
    std::int32_t LowestFreeSlot() const;
    CQ7Button* Slot(std::int32_t id) const
    {
        if (id <= 0 || static_cast<std::size_t>(id) >= m_buttons.size()) return nullptr;
        return m_buttons[static_cast<std::size_t>(id)].get();
    }

    // Command handling.
    HRESULT ExecutePageSet(CQ8Command* command);
    HRESULT CreateButton(CQ8Command* command);
    HRESULT DestroyButton(CQ8Command* command, std::int32_t type);
    HRESULT ForwardToButtonOrState(CQ8Command* command, bool buttonAccepts);
    void ForgetButton(std::int32_t buttonId);

    std::int32_t m_slotCapacity = kInitialSlotCapacity;
    std::int32_t m_buttonCount = 0;
    std::string m_fileName;
    VARIANT_BOOL m_writingForUndo = VARIANT_FALSE;
    VARIANT_BOOL m_painting = VARIANT_FALSE;
    std::string m_description;
    std::int32_t m_addressCode = 0;
    std::int32_t m_addressPort = 1;
    std::int32_t m_channelCode = 0;
    std::int32_t m_channelPort = 1;
    std::int32_t m_nextIdHint = 1;
    std::vector<std::unique_ptr<CQ7Button>> m_buttons;
    std::unique_ptr<CQ7PageActionOwner> m_actionOwner;
    std::unique_ptr<Q8DataModel::CQ8ActionContainer> m_actions;
    CQ7State m_state;
    IQ7ButtonPanel* m_buttonPanel = nullptr;  // not owned

    // ==== Page member reading and writing (CQ7PageElements.cpp) ====
    // The page member of the project, the undo snapshots of a page, the
    // page clipboard and the multi-button paste all use the same item tree:
    // root 0x101 > page 0x201 > properties, buttons 0x301 in z-order, own
    // state 0x401 and the event items; optionally the source panel's type
    // and screen size (0x113, 0x131, 0x132) and the page's external buttons
    // (0x165) beside the page item.
public:
    // Writes the page under root. mode is the getter mode (0 current
    // values, 2 only values that differ from their defaults); full 1 adds
    // width, height and the own state; forceId -1 writes the page id (undo
    // snapshots write it anyway); withPanelInfo -1 adds the panel type and
    // screen size to the root. 0; E_INVALIDARG for a null root. Buttons that
    // cannot be written are traced and left out.
    HRESULT WritePageData(CQ7DataModelItem* root, std::int32_t mode, std::int32_t full, std::int32_t withButtons,
                          std::int32_t withExternal, std::int32_t forceId, std::int32_t withPanelInfo);
    // Reads a page tree into this page, recording no undo. panel is the
    // page's panel services (null: the page's own); undoable the running
    // command's undoable flag in a paste (0 when loading); pasteMode -1 adds
    // the buttons to an existing page as a paste, 0 reads a whole member;
    // pasting -1 tells the button, state and event readers that the data
    // is pasted; scaleFlag -1 rescales from the source panel named in the
    // root. 0 or the first failure; a failed button takes the buttons read
    // before it from the same page item off the page again.
    HRESULT ReadPageData(const CQ7DataModelItem* root, IQ7ButtonPanel* panel, std::int32_t undoable,
                         std::int32_t pasteMode, std::int32_t pasting, std::int32_t scaleFlag);
    // One read tag per property of a page item (and of its buttons and its
    // state) for the property painter; the page is not touched.
    HRESULT ReadPageProperties(const CQ7DataModelItem* pageItem, CQ7PropertyReadTagList* list) const;

protected:
    // -- Shared with the popup page's reader and writer --

    // Writes every button of the holder into its own item 0x301 under
    // parent, lower layer first, each layer by rising z-order (equal
    // z-orders by id), each button exactly once whatever its z-order. The
    // button arguments follow the writing-for-undo flag and forceId. A
    // button that fails is traced and left out; when an item cannot be
    // made, allocationTrace is traced and no further button is written.
    void WriteButtonItems(CQ7DataModelItem* parent, std::int32_t mode, std::int32_t forceId,
                          const char* allocationTrace);

    // The source panel of a scaled paste and the factors from it to the
    // target panel's screen.
    struct PasteScale {
        std::unique_ptr<CQ7DataModelItem> sourceRoot;  // 0x101 with copies of 0x113, 0x131, 0x132
        float x = 0;
        float y = 0;
        float uniform = 0;  // 0 when both aspect ratios are equal
    };
    // Gathers the source-panel item of root and computes the factors.
    // E_OUTOFMEMORY; E_INVALIDARG when the source panel type has no dynamic
    // setup pages or a source size is below 1 (nothing should be read
    // then). With pasting -1 and a current command of the panel, a
    // scaled-object fix-up of objectKind for this page's id joins that
    // command's fix-ups.
    HRESULT PrepareScaledPaste(const CQ7DataModelItem* root, IQ7ButtonPanel* panel, std::int32_t objectKind,
                               std::int32_t pasting, PasteScale* out);

    // How one button item is read into the holder.
    struct ButtonReadOptions {
        std::int32_t pasting = 0;       // -1: the data is pasted
        std::int32_t scaleFlag = 0;     // -1: rescale from sourceRoot
        const CQ7DataModelItem* sourceRoot = nullptr;
        bool readingFlag = false;       // set the button's reading flag around the read
        std::int32_t addKind = kAddLoad;  // the AddButton kind
        // A full page gives 0xF0000841 while the holder still has
        // countAtStart buttons (nothing of this reading was added), else
        // 0xF0000814; without mapFullPage the add's result stays as it is.
        bool mapFullPage = false;
        std::int32_t countAtStart = 0;
    };
    // Makes a button of the panel bounded by the holder's size, reads the
    // item into it and adds it: the id it read when that is 1..500 and free
    // on the holder, else the holder's next free id (a damaged id above 500
    // never reaches the slot table). Event-action targets of the added
    // button are entered in the panel's maps. 0 and the added button, or
    // the failure (the button is gone then).
    HRESULT ReadButtonItem(const CQ7DataModelItem* item, IQ7ButtonPanel* panel, const ButtonReadOptions& options,
                           CQ7Button** added);

    // A read button's share of the running command. With pasteMode -1 the
    // first button is named in the command itself and every further one
    // queues a CA_Paste command; with undoable -1 a CA_Destroy "Multi-Button
    // Paste" joins the command's undo record (nothing without a record).
    void RecordPastedButton(CQ8Command* running, IQ7ButtonPanel* panel, CQ7Button* button, bool first,
                            std::int32_t pasteMode, std::int32_t undoable);

    // While a member is read, each add checks the new button's z-order
    // against an index of the holder's z-orders instead of walking the
    // slot table; the result is the same as without it. Begin builds the
    // index from the buttons held, End drops it (both nest).
    void BeginButtonLoad();
    void EndButtonLoad();
    class ButtonLoadScope {
    public:
        explicit ButtonLoadScope(CQ7Page* page) : m_page(page) { m_page->BeginButtonLoad(); }
        ~ButtonLoadScope() { m_page->EndButtonLoad(); }
        ButtonLoadScope(const ButtonLoadScope&) = delete;
        ButtonLoadScope& operator=(const ButtonLoadScope&) = delete;

    private:
        CQ7Page* m_page;
    };

private:
    // The page's external buttons (the panel's external-button map of the
    // page id): written as 0x165 > 0x201 > 0x301 beside the page item, all
    // or none; read into a new map merged into the page's map.
    // The panel of the services given (the page's own when they name none).
    IQ7PagePanel* PanelOf(IQ7ButtonPanel* services) const;
    void WriteExternalButtons(CQ7DataModelItem* root);
    HRESULT ReadExternalButtons(const CQ7DataModelItem* item, IQ7ButtonPanel* services, std::int32_t pasting);

    // The z-order index of a button load: each z-order with the first
    // button (in id order) that has it, and the highest value of each layer
    // (bit 30 of the z-order, as GetTopZOrder reckons).
    struct ZOrderIndex {
        std::unordered_map<std::int32_t, CQ7Button*> first;
        std::int32_t lowerTop = 0;
        std::int32_t upperTop = kUpperLayerBase;
    };
    std::int32_t TopZOrderOf(std::int32_t layer);
    void IndexZOrder(CQ7Button* button);
    void RebuildZOrderIndex();
    std::int32_t m_loadDepth = 0;
    ZOrderIndex m_zOrderIndex;
};
