// A popup page as the page view draws it: a button whose rectangle is the
// popup's place on the page and whose one state is its background, holding
// the popup's own buttons (coordinates relative to the popup's top-left
// corner) in drawing order, the topmost at the front.
#pragma once

#include "support-libs/fggraphics/CFGButton.h"

#include <list>
#include <map>
#include <memory>
#include <string>

class CFGPopupPage : public CFGButton {
public:
    static constexpr std::int32_t kPopupTypeApplicationWindow = 3;

    CFGPopupPage(std::int32_t panelId, std::int32_t pageId, std::int32_t popupId, IFGButtonView* view);
    ~CFGPopupPage() override;

    // Reads the popup page element (the item's first child): its properties,
    // its buttons and its state. The result of the last value read or of the
    // last button step; E_FAIL when loading ends on an exception.
    HRESULT LoadFromDataModel(CQ7DataModelItem* item);

    void SetRect(const CFGRect& rect);
    // The buttons' page-size limits, then the own size from the rectangle.
    void SetSize(std::int32_t width, std::int32_t height);
    std::int32_t OwnWidth() const noexcept { return m_ownWidth; }
    std::int32_t OwnHeight() const noexcept { return m_ownHeight; }

    // A button of the design view, placed in the list by its z-order.
    HRESULT AddButton(CQ7DataModelItem* item, std::int32_t buttonId, std::uint32_t selectionFlags);
    // A button loaded with the popup: put at the front. E_FAIL for null.
    HRESULT AddLoadedButton(std::unique_ptr<CFGButton> button);
    // E_INVALIDARG when the id is not indexed, E_FAIL when only the index had
    // it; out (page coordinates) may be null.
    HRESULT RemoveButton(std::int32_t buttonId, CFGRect* out);
    CFGButton* FindButton(std::int32_t buttonId) const;
    // The button's bounding rectangle in page coordinates; E_FAIL when the
    // id is not indexed.
    HRESULT GetButtonRect(std::int32_t buttonId, CFGRect* out) const;
    HRESULT GetButtonRect(std::int32_t buttonId, RECT* out) const;
    HRESULT SetButtonProperty(std::int32_t buttonId, std::int32_t propertyId, const VARIANT* value,
                              std::int32_t* needsRedraw);
    HRESULT SetButtonStateProperty(std::int32_t buttonId, std::int32_t stateNumber, std::int32_t propertyId,
                                   const VARIANT& value, std::int32_t* changed);
    HRESULT SetButtonStatePropertyAt(std::int32_t buttonId, std::int32_t stateNumber, std::int32_t entryIndex,
                                     std::int32_t operation, std::int32_t propertyId, const VARIANT& value,
                                     std::int32_t* changed);
    // Highest z-order first; buttons of equal z-order keep their order.
    void SortButtons();
    // The buttons from the front (topmost) to the back.
    std::vector<CFGButton*> Buttons() const;

    std::int32_t IsAppWindow() const noexcept { return m_appWindow; }
    bool IsModal() const noexcept { return m_modal != 0; }
    // The popup's id (its button id, by which the view finds it).
    void SetPopupId(std::int32_t popupId) noexcept { SetButtonIdField(popupId); }
    void SetName(const std::string& name) { m_name = name; }
    void SetModal(bool modal) noexcept { m_modal = modal ? 1 : 0; }
    void SetAppWindowType(std::int16_t windowType) noexcept { m_appWindowType = windowType; }
    HRESULT GetName(VARIANT* out) const;
    HRESULT GetAppWindowID(VARIANT* out) const;
    HRESULT GetAppWindowType(VARIANT* out) const;

    // Draws the popup as a button, then its buttons from the back to the
    // front; a button not wholly inside the popup (one pixel past its right
    // and bottom edge allowed) is not drawn.
    HRESULT Draw(std::int32_t showInfo) override;
    std::int32_t GetDefaultBorderSize() const override { return 15; }
    bool IsPopupPage() const override { return true; }
    // Its own stored values: hosting when its popup type is an application window.
    bool GetAppWindowInfo(std::int32_t* windowType, std::string* name, std::string* windowId) const override;

private:
    void Prepare(CFGButton& button) const;
    void Index(std::int32_t buttonId, CFGButton* button);
    HRESULT LoadChild(CQ7DataModelItem* child);
    CFGRect ToPage(const CFGRect& rect) const;

    std::int32_t m_ownWidth = 0;
    std::int32_t m_ownHeight = 0;
    std::int16_t m_modal = 0;
    std::string m_name;
    std::string m_appWindowId;
    std::int16_t m_appWindowType = 0;
    std::list<std::shared_ptr<CFGButton>> m_buttons;
    std::map<std::int32_t, CFGButton*> m_index;
    std::int32_t m_appWindow = 0;
};
