// The document manager's share of the clipboard: paths of the files that
// travel with clipboard data, and the clipboard text of button states.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/ITextTransport.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/QXDMUtil.h"
#include "model/core/PropertyIds.h"

#include <memory>
#include <new>

// Reduces a path named in clipboard data to a file path under one of two folders, and renders
// chosen states of a button as XML text. The two methods don't call each other; both empty their
// output string first and fill it only on success. The state text comes from a temporary item
// tree, panel over page over button over states, which the transport formats and which is freed on
// return.
HRESULT CQ7DocManager::MakeClipboardFilePath(const std::string& entry, VARIANT_BOOL internalFolder,
                                             std::string* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    // Only the exact value VARIANT_TRUE (-1) selects the internal folder; a plain 1 selects the
    // other one.
    const std::string& folder = internalFolder == VARIANT_TRUE ? m_internalClipboardFolder : m_clipboardFolder;
    if (folder.empty()) return E_FAIL;
    // The folder part of the entry is never used: whatever path a block
    // names, the file is looked for in this program's own folder.
    const std::size_t cut = entry.find_last_of("/\\");
    // "a/b\c.png" gives "c.png"; an entry ending in a separator gives an empty name.
    const std::string name = cut == std::string::npos ? entry : entry.substr(cut + 1);
    std::string path;
    const HRESULT hr = MakeConfinedPath(folder, name, &path);
    // A name rejected as invalid becomes E_FAIL, so E_INVALIDARG from here always means a null
    // out; other failures report E_ACCESSDENIED.
    if (hr != S_OK) return hr == E_INVALIDARG ? E_FAIL : E_ACCESSDENIED;
    *out = path;
    return S_OK;
}

HRESULT CQ7DocManager::GetStatesClipboardText(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                              const VARIANT& stateNumbers, std::string* text)
{
    if (!text) return E_INVALIDARG;
    text->clear();
    CQ7Panel* panel = FindOpenPanelById(panelId);
    if (!panel) return E_INVALIDARG;
    // Ids up to 501 name pages, ids from 502 popup pages.
    CQ7Page* page = nullptr;
    if (pageId < CQ7Panel::kFirstPopupPageID) {
        if (panel->GetPage(pageId, &page) != S_OK) page = nullptr;
    } else {
        CQ7PopupPage* popup = nullptr;
        if (panel->GetPopupPage(pageId, &popup) == S_OK) page = popup;
    }
    if (!page) return E_INVALIDARG;
    if (stateNumbers.vt() != (VT_ARRAY | VT_I4) || !stateNumbers.parray()) return E_INVALIDARG;
    const SAFEARRAY& numbers = *stateNumbers.parray();

    // An unknown button is not an error: the loop below then writes the page's own state once for
    // each requested number.
    CQ7Button* button = nullptr;
    if (page->GetButton(buttonId, &button) != S_OK) button = nullptr;

    std::unique_ptr<CQ7DataModelItem> root;
    CQ7DataModelItem* buttonItem = nullptr;
    try {
        root = std::make_unique<CQ7DataModelItem>(kPropPanelPanel);
        auto pageItem = std::make_unique<CQ7DataModelItem>(kPropPagePage);
        VARIANT pageType = VARIANT::Bstr("page");
        auto pageTypeItem = std::make_unique<CQ7DataModelItem>(kPropPageType, &pageType);
        auto newButtonItem = std::make_unique<CQ7DataModelItem>(kPropButtonButton);
        // Two or more requested numbers give type 1, one or none gives 0, even if some of them
        // match no state.
        VARIANT buttonType = VARIANT::I2(numbers.ElementCount() > 1 ? 1 : 0);
        auto buttonTypeItem = std::make_unique<CQ7DataModelItem>(kPropButtonType, &buttonType);
        // The unique_ptr keeps ownership until AddChild succeeds, so a failed add leaks nothing;
        // release then leaves the item to its parent.
        if (newButtonItem->AddChild(buttonTypeItem.get()) != S_OK) return E_FAIL;
        buttonTypeItem.release();
        if (pageItem->AddChild(pageTypeItem.get()) != S_OK) return E_FAIL;
        pageTypeItem.release();
        // This raw pointer outlives the release below, since the tree under root holds the item
        // while states are added.
        buttonItem = newButtonItem.get();
        if (pageItem->AddChild(newButtonItem.get()) != S_OK) return E_FAIL;
        newButtonItem.release();
        if (root->AddChild(pageItem.get()) != S_OK) return E_FAIL;
        pageItem.release();

        for (std::size_t i = 0; i < numbers.ElementCount(); ++i) {
            CQ7State* state = nullptr;
            if (button) {
                if (button->GetState(numbers.At(i).lVal(), &state) != S_OK) state = nullptr;
            } else {
                state = page->GetOwnState();
            }
            // Numbers without a state are skipped, so the button item may end up with no states.
            if (!state) continue;
            auto stateItem = std::make_unique<CQ7DataModelItem>(kPropStateState);
            if (state->WriteStateData(stateItem.get(), 2) != S_OK) return E_FAIL;
            if (buttonItem->AddChild(stateItem.get()) != S_OK) return E_FAIL;
            stateItem.release();
        }
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }

    ITextTransport* transport = GetTransport();
    if (!transport) return E_FAIL;
    VARIANT formatted;
    const HRESULT hr = transport->FormatText(kTransportFormatXmlText, &formatted, root.get(), 0);
    if (hr == S_OK && formatted.vt() == VT_BSTR) *text = formatted.bstrVal();
    // Success without a string becomes E_FAIL; other results pass through with text still empty.
    return hr == S_OK && formatted.vt() != VT_BSTR ? E_FAIL : hr;
}
