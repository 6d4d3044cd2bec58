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

#include "model/CQ7DMBase.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7Panel;
class CQ7DocManager;
class CQ7PageActionOwner;
namespace Q8DataModel {
class CQ8ActionContainer;
}
class CQ7Button;
class CQ8Command;
class IQ7ButtonPanel;

class CQ7Page : public CQ7DMBase, public IQ7ButtonHolder {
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
    explicit CQ7Page(CQ7Panel* panel);
    // A deep copy (see operator=).
    CQ7Page(const CQ7Page& other);
    // Copies the page's values, its own state, its event actions and a copy
    // of every button into the same slot. Buttons held before are released.
    CQ7Page& operator=(const CQ7Page& other);
    ~CQ7Page() override;

    CQ7Panel* Panel() const { return m_panel; }
    CQ7DocManager* DocManager() const { return m_docManager; }
    void SetPanel(CQ7Panel* panel) { m_panel = panel; }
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
    // and the panel's own name else 0xF000080B, none of |.:*?<>/\" else
    // 0xF0000813. The file name follows; the panel's power-up and idle page
    // follow the rename within the same undo step.
    HRESULT SetName(const VARIANT& value);
    // The plain name setter of the model object base, without the page's
    // rules (readers and the panel's own bookkeeping).
    using CQ7DMBase::SetName;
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
    std::int32_t ButtonSlotCapacity() const { return m_slotCapacity; }
    // The page's buttons in id order.
    std::vector<CQ7Button*> Buttons() const;
    // The page's buttons in drawing order: the lower layer before the upper
    // one (the "Above Popups" flag), then by z-order, then by id. Every
    // button comes once, whatever its z-order values are.
    std::vector<CQ7Button*> ButtonsInZOrder() const;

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

protected:
    CQ7Page(Q7ObjectClass objectClass, CQ7Panel* panel);
    // Binds the own state to this page or popup page as its owner.
    void BindOwnState();

    std::int32_t m_popupType = kPopupTypeNone;
    std::int32_t m_takesEvents = 1;
    CQ7Panel* m_panel = nullptr;          // not owned
    CQ7DocManager* m_docManager = nullptr;  // not owned

private:
    HRESULT SetPort(const VARIANT& value, bool address);
    HRESULT SetCode(const VARIANT& value, bool address);
    HRESULT RefreshCodeMap(bool address);
    HRESULT RunGeneratedPageCommand(std::int32_t propertyId, const VARIANT& value, bool address);
    void QueueGenerated(std::unique_ptr<CQ8Command> command);
    HRESULT RenameFollowers(const std::string& oldName, const std::string& newName);
    HRESULT FitButtons(std::int32_t size, bool horizontal, CQ8Command* parent);
    HRESULT MergeResizeUndo();
    HRESULT SetExtentFitting(const VARIANT& value, bool horizontal);
    HRESULT CheckButtonType(const CQ7Button& button) const;
    // The clash of one newly added button with an earlier one.
    void FixDuplicateZOrderOf(CQ7Button* added);
    void MoveToTopOfLayer(CQ7Button* button);
    std::int32_t LowestFreeSlot() const;
    CQ7Button* Slot(std::int32_t id) const;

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
};
