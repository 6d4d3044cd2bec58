// A popup page of an open project: a popup, a sub-page or an application
// window (popup types 1, 2 and 3). Popup pages have ids from 502 to 1001.
#pragma once

#include "model/panel/CQ7Page.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;

// One parameter of an application window: its name, its type (0 boolean,
// 1 integer, 2 string) and its value as text.
struct CQ7AppParameter {
    std::string name;
    std::int16_t type = 1;
    std::string value = "0";
};

class CQ7PopupPage : public CQ7Page {
public:
    // A popup page of the panel (the panel may be null): a 15 x 15 standard
    // popup (type 1) "Popup Page" at the origin, bounded by the panel's
    // size, without page event actions of its own.
    explicit CQ7PopupPage(IQ7PagePanel* panel);
    // Popup pages travel between panels as item trees, never as copies.
    CQ7PopupPage(const CQ7PopupPage&) = delete;
    CQ7PopupPage& operator=(const CQ7PopupPage&) = delete;
    ~CQ7PopupPage() override;

    CQ7PopupPage* GetPopupPageObject() override { return this; }

    // ---- Popup-group membership (the group property) ----
    // Mode 1 the default "", mode 2 VT_EMPTY while there is no group, else
    // the group name as a VT_BSTR. 1 for a null out, else 0.
    HRESULT GetGroup(VARIANT* out, std::int32_t mode) const;
    // A BSTR of fewer than 260 characters, else 1; the same name (letter case
    // counts) changes nothing. A new name makes its group when the panel has
    // none, moves the popup page from the old group to the new one and
    // deletes the old group when it is left empty; a full group (50) refuses
    // the popup page with 1 and the old group stays. "" leaves the group:
    // 0 when the old group was found, else 1. The change is recorded for
    // undo; the popup page's list entry takes the same name.
    // On a panel the panel's rename service does it all.
    HRESULT SetGroup(const VARIANT& value);
    static constexpr std::size_t kMaxGroupNameLength = 259;
    const std::string& GroupName() const { return m_group; }
    // The popup page's own part of a group move: the old group name recorded
    // for undo, the new one kept. Nothing else follows.
    void TakeGroup(const std::string& name);

    // ---- Popup properties ----
    // Collapse directions (0x220) and the application window types (0x223).
    static constexpr std::int32_t kCollapseNone = 0;
    static constexpr std::int32_t kCollapseLeft = 1;
    static constexpr std::int32_t kCollapseRight = 2;
    static constexpr std::int32_t kCollapseUp = 3;
    static constexpr std::int32_t kCollapseDown = 4;
    static constexpr std::int32_t kMaxEffect = 16;
    static constexpr std::int32_t kMaxAppWindowType = 6;
    // The collapsed popup page keeps this much of its width or height.
    static constexpr std::int32_t kCollapseMargin = 15;

    // One of the popup page's properties by id, with the getter's mode:
    // 0x202 the id, 0x204 the popup type, 0x205 and 0x21F the name, 0x208
    // to 0x20B the position and size, 0x20C and 0x20E to 0x219 the popup
    // properties, 0x21A to 0x21D the codes, 0x21E the number of buttons,
    // 0x220 to 0x224 the collapse and application window properties. Any
    // other id (the description and the package name among them) leaves out
    // VT_EMPTY and answers 0. E_INVALIDARG for a null out.
    HRESULT GetPopupProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const;

    // Getters: mode 1 the default, mode 2 nothing (VT_EMPTY) when the value
    // is the default, any other mode the current value. Booleans come as
    // VT_BOOL, texts as VT_BSTR, the rest as VT_I2. 1 for a null out.
    HRESULT GetResetPos(VARIANT* out, std::int32_t mode) const;          // 0x20C, false
    HRESULT GetTimeout(VARIANT* out, std::int32_t mode) const;           // 0x20F, 0
    HRESULT GetModal(VARIANT* out, std::int32_t mode) const;             // 0x210, false
    HRESULT GetGlobal(VARIANT* out, std::int32_t mode) const;            // 0x211, false
    HRESULT GetShowEffect(VARIANT* out, std::int32_t mode) const;        // 0x212, 0
    HRESULT GetShowLocX(VARIANT* out, std::int32_t mode) const;          // 0x213, 0
    HRESULT GetShowLocY(VARIANT* out, std::int32_t mode) const;          // 0x214, 0
    HRESULT GetShowTime(VARIANT* out, std::int32_t mode) const;          // 0x215, 1
    HRESULT GetHideEffect(VARIANT* out, std::int32_t mode) const;        // 0x216, 0
    HRESULT GetHideLocX(VARIANT* out, std::int32_t mode) const;          // 0x217, 0
    HRESULT GetHideLocY(VARIANT* out, std::int32_t mode) const;          // 0x218, 0
    HRESULT GetHideTime(VARIANT* out, std::int32_t mode) const;          // 0x219, 1
    HRESULT GetCollapseDirection(VARIANT* out, std::int32_t mode) const; // 0x220, 0
    HRESULT GetCollapseOffset(VARIANT* out, std::int32_t mode) const;    // 0x221, 0
    HRESULT GetCollapseShowOpen(VARIANT* out, std::int32_t mode) const;  // 0x222, false
    HRESULT GetAppWindowType(VARIANT* out, std::int32_t mode) const;     // 0x223, 0
    HRESULT GetAppWindowID(VARIANT* out, std::int32_t mode) const;       // 0x224, ""
    HRESULT GetPackageName(VARIANT* out, std::int32_t mode) const;       // 0x225, ""

    // Setters: 1 and no change for another VARIANT type or a value out of
    // range; otherwise the old value is recorded for undo, the new one
    // stored and 0 answered.
    HRESULT SetResetPos(const VARIANT& value);        // VT_BOOL
    HRESULT SetTimeout(const VARIANT& value);         // VT_I2, 0 or more
    HRESULT SetModal(const VARIANT& value);           // VT_BOOL
    HRESULT SetGlobal(const VARIANT& value);          // VT_BOOL
    HRESULT SetShowEffect(const VARIANT& value);      // VT_I2, 0..16
    HRESULT SetShowLocX(const VARIANT& value);        // VT_I2, 0 or more
    HRESULT SetShowLocY(const VARIANT& value);        // VT_I2, 0 or more
    HRESULT SetShowTime(const VARIANT& value);        // VT_I2, 1 or more
    HRESULT SetHideEffect(const VARIANT& value);      // VT_I2, 0..16
    HRESULT SetHideLocX(const VARIANT& value);        // VT_I2, 0 or more
    HRESULT SetHideLocY(const VARIANT& value);        // VT_I2, 0 or more
    HRESULT SetHideTime(const VARIANT& value);        // VT_I2, 1 or more
    // VT_I2 0..4; the collapse offset then goes back to 0 through a
    // generated command under the current command (whose result is the
    // answer).
    HRESULT SetCollapseDirection(const VARIANT& value);
    // VT_I2 from 0 to width - 15 (directions left and right), height - 15
    // (up and down), only 0 without a direction.
    HRESULT SetCollapseOffset(const VARIANT& value);
    HRESULT SetCollapseShowOpen(const VARIANT& value);  // VT_BOOL
    HRESULT SetAppWindowType(const VARIANT& value);     // VT_I2, 0..6
    HRESULT SetAppWindowID(const VARIANT& value);       // VT_BSTR, not empty
    HRESULT SetPackageName(const VARIANT& value);       // VT_BSTR, not empty
    // The codes' ports as the page sets them; the correction of a code that
    // they generate is addressed to the popup page.
    HRESULT SetAddressPort(const VARIANT& value);
    HRESULT SetChannelPort(const VARIANT& value);

    // Runs a set-value command of the popup page (CT_PopupPage) that one of
    // its own setters needs as a consequence: undoable when the parent is,
    // folded into the parent's undo record and queued for the views. Only
    // the collapse offset (0x221) is handled; any other id answers 1.
    HRESULT SetGeneratedButtonCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent);
    // The undoable set-value command of a property of the popup page's own
    // state (CT_State; the popup page in its slot, the popup id as page id).
    HRESULT CreateStateSetCommand(std::int32_t propertyId, const VARIANT& value, CQ7State* state,
                                  CQ8Command** out) override;

    // The setter of the popup page's name (0x205, 0x21F): the resource-name
    // rules, the panel type's file-name limit (else 128), free among page,
    // popup-page and job names (0xF000080C) and not the panel's own name
    // (0xF000080D), then the plain name rules. On success the member file
    // name follows and the panel replaces the old name wherever it keeps it.
    // On a panel the panel's rename service does it all.
    HRESULT Rename(const VARIANT& value);
    // The popup page's own part of a rename: the name through the base
    // setter (recorded for undo), then the member file named after it when
    // that name is short enough. Nothing else follows.
    HRESULT TakeName(const VARIANT& value) override;

    // ---- Application window parameters ----
    // Replaces the parameters by the 0x227 children of an 0x226 item (any
    // other item just clears them): 0; E_INVALIDARG for a repeated name (the
    // ones read before stay). Records nothing for undo.
    HRESULT SetAppParams(CQ7DataModelItem* item);
    // Changes one parameter from a 0x227 (name), 0x228 (type) or 0x229
    // (value) item whose first child, when it has one, is a 0x227 item
    // naming the parameter to change.
    HRESULT SetAppParameter(CQ7DataModelItem* item);
    HRESULT ClearAppParameters();
    // Reads the parameters from an XML popup member text: 1 for an empty
    // text or when the page or parameter item is missing, else the parse's
    // failure or the result of SetAppParams.
    HRESULT PasteAppParameters(const std::string& text);
    HRESULT PasteAppParametersFromCommand(CQ8Command* command);
    // Adds one 0x227 item per parameter to an 0x226 item; 1 for null, else 0.
    HRESULT WriteAppParams(CQ7DataModelItem* item) const;
    // A root 0x101 with a page item telling the window's type, id and
    // parameters; 1 for a null root or an item that cannot be made.
    HRESULT DescribeAppWindow(CQ7DataModelItem* root) const;
    const std::vector<std::unique_ptr<CQ7AppParameter>>& AppParameters() const { return m_appParams; }

    // ---- Member reading and writing ----
    // Writes the popup page under root (made the 0x101 root): mode 0 every
    // value, 2 only those that differ from their defaults; withState and
    // withButtons nonzero add the own state and the buttons; forceId -1 (or
    // the writing-for-undo flag) adds the popup id; withPanelInfo -1 adds the
    // panel type name and screen size. 0; 1 for a null root.
    HRESULT WritePopupPageData(CQ7DataModelItem* root, std::int32_t mode, std::int32_t withState,
                               std::int32_t withButtons, std::int32_t forceId, std::int32_t withPanelInfo);
    // Reads a popup tree: pasteMode -1 adds the tree's buttons to this popup
    // page (a multi-button paste), 0 reads the whole popup page; pasting -1
    // marks pasted data (and, with pasteMode 0, fits the popup page into
    // the panel); scaleFlag -1 scales from the source panel named in the
    // tree. A root without a page item is refused as an invalid file.
    HRESULT ReadPopupPageData(CQ7DataModelItem* root, IQ7PagePanel* panel, std::int32_t undoable,
                              std::int32_t pasteMode, std::int32_t pasting, std::int32_t scaleFlag);

    // ---- Button pastes ----
    // As the page's pastes of the same names: on first execution (undoable
    // nonzero) from the clipboard ("Q7DynSetupButton" for format -1, else
    // "Q7Button"), on a replay from the command's text; 1 when there is
    // nothing to paste. Several buttons are read by the popup-page reader:
    // the buttons read before one that fails stay, and the undo record
    // gathered so far joins the one the command held.
    HRESULT PasteButtonsFromClipboard(CQ7Button* button, VARIANT_BOOL undoable, VARIANT_BOOL format,
                                      VARIANT_BOOL scaleFlag);
    HRESULT PasteButtons(const std::string& text, VARIANT_BOOL scaleFlag, VARIANT_BOOL fromClipboard);

    // ---- Commands ----
    // The popup page's command handler: its property sets, the commands of
    // its buttons, its own state and its application parameters. The
    // command's result tells the outcome of each step.
    HRESULT ExecuteCommand(CQ8Command* command);

protected:
    HRESULT GetAppWindowFacts(AppWindowFacts* out) const override;
    void BindOwnStateToPopup() override;
    HRESULT LeavePopupForSubPage() override;
    void FollowPopupTypeInList(const VARIANT& value) override;

private:
    HRESULT SetShortAtLeast(const VARIANT& value, std::int16_t minimum, std::int16_t* field);
    HRESULT SetShortRange(const VARIANT& value, std::int16_t minimum, std::int16_t maximum,
                          std::int16_t* field);
    HRESULT SetFlag(const VARIANT& value, VARIANT_BOOL* field);
    HRESULT SetText(const VARIANT& value, std::string* field);
    HRESULT ExecutePopupSet(CQ8Command* command);
    HRESULT DestroyAppParameters(CQ8Command* command);
    CQ7AppParameter* FindAppParameter(const std::string& name) const;

    std::int16_t m_timeout = 0;
    VARIANT_BOOL m_resetPos = VARIANT_FALSE;
    VARIANT_BOOL m_modal = VARIANT_FALSE;
    VARIANT_BOOL m_global = VARIANT_FALSE;
    std::string m_group;
    std::int16_t m_showEffect = 0;
    std::int16_t m_showTime = 1;
    std::int16_t m_showLocX = 0;
    std::int16_t m_showLocY = 0;
    std::int16_t m_hideEffect = 0;
    std::int16_t m_hideTime = 1;
    std::int16_t m_hideLocX = 0;
    std::int16_t m_hideLocY = 0;
    std::int16_t m_appWindowType = 0;
    std::string m_appWindowId;
    std::string m_packageName;
    // The parameters in insertion order, and the same records by name.
    std::vector<std::unique_ptr<CQ7AppParameter>> m_appParams;
    std::map<std::string, CQ7AppParameter*> m_appParamIndex;
    std::int16_t m_collapseDirection = 0;
    std::int16_t m_collapseOffset = 0;
    VARIANT_BOOL m_collapseShowOpen = VARIANT_FALSE;
};
