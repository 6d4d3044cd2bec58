/*
 * Builds item trees for the clipboard and gives button pastes their text, their list of new
 * buttons and their redo command. MakeMultiButtonTree fills the page item that MakeClipboardTree
 * hands out beside the root. NewButtons compares by id, so the set from ButtonIds has to be taken
 * before the paste changes the page.
 */
#include "model/panel/PanelClipboardItems.h"

#include "model/clipboard/ClipboardTrees.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CPanelClipboardFlags.h"
#include "model/panel/CQ7Page.h"
#include "model/command/QXMemento.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/core/PropertyIds.h"

#include <new>

using namespace ClipboardTrees;

namespace PanelClipboardItems {

// The pointer stored in page leads into the returned tree and is valid only while that tree lives.
std::unique_ptr<CQ7DataModelItem> MakeClipboardTree(const char* typeText, IQ7PagePanel* panel, CQ7DataModelItem** page)
{
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(kPropPanelPanel));
    if (!root) return nullptr;
    std::unique_ptr<CQ7DataModelItem> pageItem(new (std::nothrow) CQ7DataModelItem(kPropPagePage));
    if (!pageItem || !AddValueChild(pageItem.get(), kPropPageType, VARIANT::Bstr(typeText))) return nullptr;
    *page = pageItem.get();
    // The root takes the item over on S_OK: releasing it earlier would leak it on failure, and not
    // releasing it would free it twice.
    if (root->AddChild(pageItem.get()) != S_OK) return nullptr;
    pageItem.release();
    VARIANT type;
    VARIANT width;
    VARIANT height;
    if (panel) {
        panel->GetPanelType(&type);
        panel->GetScreenWidth(&width);
        panel->GetScreenHeight(&height);
    }
    if (!AddValueChild(root.get(), kPropPanelPanelType, type) || !AddValueChild(root.get(), kPropPanelScreenWidth, width) ||
        !AddValueChild(root.get(), kPropPanelScreenHeight, height))
        return nullptr;
    return root;
}

std::unique_ptr<CQ7DataModelItem> MakeMultiButtonTree(IQ7PagePanel* panel, const std::list<CQ7Button*>& buttons)
{
    CQ7DataModelItem* page = nullptr;
    std::unique_ptr<CQ7DataModelItem> root = MakeClipboardTree("Multi-Button", panel, &page);
    if (!root) return nullptr;
    for (CQ7Button* button : buttons) {
        std::unique_ptr<CQ7DataModelItem> item(new (std::nothrow) CQ7DataModelItem(kPropButtonButton));
        // Running out of memory ends the loop but keeps the buttons written so far; a button that
        // fails is skipped and its item freed.
        if (!item) break;
        if (button->WriteButtonData(item.get(), 2, 1, -1, 0, 0) != S_OK) continue;
        if (page->AddChild(item.get()) == S_OK) item.release();
    }
    return root;
}

HRESULT PasteButtonText(IQ7PagePanel* panel, CQ8Command* command, VARIANT_BOOL undoable, VARIANT_BOOL format,
                        const std::function<HRESULT(const std::string&, VARIANT_BOOL)>& paste)
{
    if (undoable != VARIANT_FALSE) {
        // The flag lives until this block ends, so paste still runs under it.
        CPanelClipboardFlags flag(panel);
        std::string text;
        // Just VARIANT_TRUE (-1) selects MCF_DynSetupButton: a format of 1 reads MCF_Button. Empty
        // text counts as nothing to paste.
        if (!ReadClipboardText(format == VARIANT_TRUE ? MCF_DynSetupButton : MCF_Button, &text) || text.empty())
            return S_FALSE;
        return paste(text, VARIANT_TRUE);
    }
    if (!command) return S_FALSE;
    return paste(command->Text(), VARIANT_FALSE);
}

std::set<std::int32_t> ButtonIds(const CQ7Page& page)
{
    std::set<std::int32_t> ids;
    for (CQ7Button* button : page.Buttons()) ids.insert(button->ID());
    return ids;
}

void NewButtons(const CQ7Page& page, const std::set<std::int32_t>& before, std::list<CQ7Button*>* buttons,
                std::list<CQ7State*>* states)
{
    for (CQ7Button* button : page.Buttons()) {
        // With 1 and 2 in before and buttons 1, 2 and 5 on the page, button 5 alone is listed.
        if (before.count(button->ID())) continue;
        buttons->push_back(button);
        button->SelectStates(nullptr, states);
    }
}

std::unique_ptr<CQ8Command> MakeRedoCopy(const CQ7DMBase& object, const CQ8Command& command, const VARIANT& text)
{
    auto redo = std::make_unique<CQ8Command>();
    object.CopyCommandTargets(redo.get());
    *redo = command;
    // Done after the assignment, so that it cannot put the command's own memento and text back.
    redo->SetMemento(nullptr);
    redo->SetText(text);
    return redo;
}

}  // namespace PanelClipboardItems
