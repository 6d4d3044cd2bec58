// What a page view loads from the model, written through the document
// manager: the item trees of a page, a popup page and a button (its own data
// with states 1 and 2; other states load when they are shown), and the two
// model-backed operations of a design view, showing a popup page and
// reloading one button. Shared by the page view controller and the design
// views.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGRect.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <memory>

class CFGButton;
class CFGView;
class CQ7DataModelItem;
class CQ7DocManager;

class CPageViewLoader {
public:
    // The page or popup page (state number 0); below 1002 its own state 1
    // is added under the tree's first child. Null when it cannot be written.
    static std::unique_ptr<CQ7DataModelItem> WritePage(const CQ7DocManager& documents, std::int32_t panelId,
                                                       std::int32_t pageId);
    // One state of a button (button 0: of the holder itself) as a state item;
    // null when it was not written (*result says why: 1 when there is no
    // such state).
    static std::unique_ptr<CQ7DataModelItem> WriteState(const CQ7DocManager& documents, std::int32_t panelId,
                                                        std::int32_t holderId, std::int32_t buttonId,
                                                        std::int32_t state, HRESULT* result);
    // The button's own data with its states 1 and 2. Null when its own data
    // cannot be written or its state 2 fails with anything but "no such
    // state"; a state 1 that cannot be written is left out.
    static std::unique_ptr<CQ7DataModelItem> WriteButton(const CQ7DocManager& documents, std::int32_t panelId,
                                                         std::int32_t holderId, std::int32_t buttonId);
    // A button's own data (state number 0) without the states the
    // document manager writes with it; null when it cannot be written.
    static std::unique_ptr<CQ7DataModelItem> WriteButtonData(const CQ7DocManager& documents, std::int32_t panelId,
                                                             std::int32_t holderId, std::int32_t buttonId);
    // Shows the popup page of the level-4 target on the view at the page
    // rectangle (exclusive right and bottom), with its buttons.
    static HRESULT ShowPopupPage(const CQ7DocManager& documents, CFGView& view, const CTargID& popupPage,
                                 const RECT& rect);
    // Reloads a button of the page (holder 0 or less), of a shown popup page
    // or of the view's external-button set (holders from 1002): E_INVALIDARG for a button id of 0 or less or one the view does
    // not show. The old and the new bounding rectangles are queued.
    static HRESULT ReloadButton(const CQ7DocManager& documents, CFGView& view, std::int32_t holderId,
                                std::int32_t buttonId);
    // A state freshly loaded from its item and filed in the button under its
    // number, in place of the one it had; the button is marked dirty.
    static HRESULT LoadStateInto(CFGButton& button, std::int32_t panelId, CQ7DataModelItem* item,
                                 std::int32_t number);
};
