/*
 * Fetches pages, buttons and states from the document manager as trees of data model items and
 * loads them into the view's pages, popups and buttons. The writing functions build on each other:
 * a button's tree is its bare data plus separately written states, and a page's tree gets its own
 * state appended. Showing a popup first puts up the page and then adds its buttons one by one. No
 * state is kept between calls; a finished tree belongs to the caller, and a subtree passes to its
 * parent through release().
 */
#include "ui/viewctl/CPageViewLoader.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGView.h"

namespace {

constexpr std::int32_t kPageItem = 0x200;
constexpr std::int32_t kTypeBarGraph = 2;
constexpr std::int32_t kTypeExternal = 12;

}  // namespace

std::unique_ptr<CQ7DataModelItem> CPageViewLoader::WritePage(const CQ7DocManager& documents, std::int32_t panelId,
                                                             std::int32_t pageId)
{
    auto tree = std::make_unique<CQ7DataModelItem>(kPageItem);
    // The page's content hangs below the root as its first child. A tree without children is
    // refused because ChildAt(0) is used next.
    if (documents.WriteObjectData(tree.get(), panelId, pageId, 0, 0) != S_OK || tree->ChildCount() == 0)
        return nullptr;
    // Holders of external buttons, with ids from kExternalButtonsBase up, get no state of their
    // own. For other pages a missing state 1 is tolerated and the tree is returned without it.
    if (pageId < CTargID::kExternalButtonsBase) {
        HRESULT result = S_OK;
        if (auto own = WriteState(documents, panelId, pageId, 0, 1, &result)) tree->ChildAt(0)->AddChild(own.release());
    }
    return tree;
}

std::unique_ptr<CQ7DataModelItem> CPageViewLoader::WriteState(const CQ7DocManager& documents, std::int32_t panelId,
                                                              std::int32_t holderId, std::int32_t buttonId,
                                                              std::int32_t state, HRESULT* result)
{
    auto item = std::make_unique<CQ7DataModelItem>(kPropStateState);
    const HRESULT written = documents.WriteObjectData(item.get(), panelId, holderId, buttonId, state);
    // The exact code is passed on even when no item is returned, so a caller can tell S_FALSE from
    // a failure. WriteButton depends on this.
    if (result) *result = written;
    if (written != S_OK) return nullptr;
    return item;
}

std::unique_ptr<CQ7DataModelItem> CPageViewLoader::WriteButtonData(const CQ7DocManager& documents,
                                                                   std::int32_t panelId, std::int32_t holderId,
                                                                   std::int32_t buttonId)
{
    auto item = std::make_unique<CQ7DataModelItem>(kPropButtonButton);
    if (documents.WriteObjectData(item.get(), panelId, holderId, buttonId, 0) != S_OK) return nullptr;
    // The view takes states one by one, when they are shown.
    for (std::int32_t i = item->ChildCount() - 1; i >= 0; --i)
        if (CQ7DataModelItem* child = item->ChildAt(i); child && child->PropertyId() == kPropStateState)
            item->RemoveChild(child, true);
    return item;
}

std::unique_ptr<CQ7DataModelItem> CPageViewLoader::WriteButton(const CQ7DocManager& documents, std::int32_t panelId,
                                                               std::int32_t holderId, std::int32_t buttonId)
{
    std::unique_ptr<CQ7DataModelItem> item = WriteButtonData(documents, panelId, holderId, buttonId);
    if (!item) return nullptr;
    HRESULT result = S_OK;
    if (auto first = WriteState(documents, panelId, holderId, buttonId, 1, &result)) item->AddChild(first.release());
    auto second = WriteState(documents, panelId, holderId, buttonId, 2, &result);
    if (second) item->AddChild(second.release());
    else if (result != S_FALSE) return nullptr;
    return item;
}

HRESULT CPageViewLoader::ShowPopupPage(const CQ7DocManager& documents, CFGView& view, const CTargID& popupPage,
                                       const RECT& rect)
{
    const std::int32_t panelId = popupPage.PanelID(), popupId = popupPage.PageID();
    if (panelId <= 0 || !CTargID::IsPopupPageId(popupId)) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> tree = WritePage(documents, panelId, popupId);
    if (!tree) return E_FAIL;
    const HRESULT shown = view.ShowPopupPage(popupId, tree.get(), rect);
    // A success code isn't enough: if the popup isn't shown afterwards, the call fails, since the
    // buttons below need it in the view.
    if (FAILED(shown) || !view.IsPopupPageShown(popupId)) return FAILED(shown) ? shown : E_FAIL;
    VARIANT ids;
    // A popup without a list of buttons is still shown successfully.
    if (documents.GetButtonIdArray(panelId, popupId, &ids) != S_OK || !ids.IsArray() || !ids.parray())
        return S_OK;
    for (std::size_t i = 0; i < ids.parray()->ElementCount(); ++i) {
        std::int64_t buttonId = 0;
        if (!ids.parray()->At(i).GetInteger(buttonId) || buttonId <= 0) continue;
        const auto id = static_cast<std::int32_t>(buttonId);
        // A button that can't be written is left out; the popup and its other buttons stay.
        if (auto button = WriteButton(documents, panelId, popupId, id))
            view.AddPopupPageButton(popupId, button.get(), id, CFGButton::NotSelected);
    }
    return S_OK;
}

// Loads the item into a fresh state and hands it to the button only if that worked, so after a
// failure the button still has its previous state under this number.
HRESULT CPageViewLoader::LoadStateInto(CFGButton& button, std::int32_t panelId, CQ7DataModelItem* item,
                                       std::int32_t number)
{
    auto state = std::make_unique<CFGButtonState>(panelId);
    // As the button files the states it loads itself.
    if (button.Type() == CFGButton::TypeVirtualPC || button.Type() == CFGButton::TypeVideo)
        state->SetTranslucentFill(0);
    const HRESULT loaded = state->LoadFromDataModel(item);
    if (FAILED(loaded)) return loaded;
    button.AddState(std::move(state), number);
    button.SetDirty(1);
    return loaded;
}

HRESULT CPageViewLoader::ReloadButton(const CQ7DocManager& documents, CFGView& view, std::int32_t holderId,
                                      std::int32_t buttonId)
{
    if (buttonId <= 0) return E_INVALIDARG;
    // The range of holderId picks the place to search: from kExternalButtonsBase up the external
    // buttons, other positive ids a popup that must be shown, and 0 or less the view's own page.
    const bool external = holderId >= CTargID::kExternalButtonsBase;
    CFGPopupPage* popup = holderId > 0 && !external ? view.FindShownPopupPage(holderId) : nullptr;
    CFGButton* button = nullptr;
    if (external) button = view.GetExternalButtons() ? view.GetExternalButtons()->FindButton(buttonId) : nullptr;
    else if (holderId > 0) button = popup ? popup->FindButton(buttonId) : nullptr;
    else button = view.FindButton(buttonId);
    if (!button) return E_INVALIDARG;
    // The model needs a real page id, so the view's page stands in when no holder was given.
    const std::int32_t holder = holderId > 0 ? holderId : view.GetPageId();
    const std::int32_t dx = popup ? popup->left : 0, dy = popup ? popup->top : 0;
    // Called before and after the load, so that both the old and the new area are redrawn. Bounds
    // in a popup are shifted by its position; elsewhere the shift is 0.
    const auto queueBounds = [&] {
        CFGRect bounds;
        button->GetBoundingRect(&bounds);
        view.QueueInvalidRect(CFGRect(bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy));
    };

    VARIANT type;
    std::int64_t kind = 0;
    const HRESULT read =
        documents.GetProperty(kPropButtonType, &type, button->GetPanelId(), holder, buttonId, 0, -1, 0);
    // If the type can't be read, kind stays 0 and the button is handled as an ordinary one that
    // gets state 1 only.
    if (read == S_OK) type.GetInteger(kind);
    std::unique_ptr<CQ7DataModelItem> item = WriteButtonData(documents, button->GetPanelId(), holder, buttonId);
    // Leaving here, before anything is queued or loaded, keeps the button as it was.
    if (!item) return E_FAIL;
    queueBounds();
    HRESULT result = S_OK;
    // External buttons get no states, bar graphs get states 1 and 2, and all other types state 1
    // alone. A state that can't be written is left out without stopping the reload.
    if (kind != kTypeExternal)
        if (auto first = WriteState(documents, button->GetPanelId(), holder, buttonId, 1, &result))
            item->AddChild(first.release());
    if (kind == kTypeBarGraph)
        if (auto second = WriteState(documents, button->GetPanelId(), holder, buttonId, 2, &result))
            item->AddChild(second.release());
    const HRESULT loaded = button->LoadFromDataModel(item.get());
    button->SetDisplayState(1);
    queueBounds();
    return loaded;
}
