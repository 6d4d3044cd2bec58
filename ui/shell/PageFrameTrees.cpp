/*
 * Builds item trees of one page that the caller then owns, reading through the document manager.
 * The panel and page are looked up and the size checked first, then the page is written, then its
 * buttons, with StateItem supplying the state items hung beneath each.
 */
#include "ui/shell/PageFrameTrees.h"

#include "model/button/CQ7Button.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"

namespace {

constexpr std::int32_t kPropButton = 0x301;
constexpr std::int32_t kPropState = 0x401;

// A state item of the object, or null when the object has no such state.
std::unique_ptr<CQ7DataModelItem> StateItem(const CQ7DocManager& dm, std::int32_t panelId, std::int32_t pageId,
                                            std::int32_t buttonId, std::int32_t state)
{
    auto item = std::make_unique<CQ7DataModelItem>(kPropState);
    if (dm.WriteObjectData(item.get(), panelId, pageId, buttonId, state) != S_OK) return nullptr;
    return item;
}

}  // namespace

bool WritePageFrameTrees(const CQ7DocManager& dm, std::int32_t panelId, std::int32_t pageId, PageFrameTrees* out)
{
    if (out == nullptr || panelId <= 0 || pageId <= 0) return false;
    IDocumentPanel* found = nullptr;
    if (dm.FindPanel(panelId, &found) != S_OK) return false;
    auto* panel = dynamic_cast<CQ7Panel*>(found);
    CQ7Page* holder = nullptr;
    if (panel == nullptr || panel->GetPage(pageId, &holder) != S_OK || holder == nullptr) return false;
    VARIANT width, height;
    std::int64_t w = 0, h = 0;
    if (panel->GetScreenWidth(&width) != S_OK || panel->GetScreenHeight(&height) != S_OK ||
        !width.GetInteger(w) || !height.GetInteger(h) || w <= 0 || h <= 0)
        return false;
    // A false return before this line leaves out untouched; a later one can leave the new size and
    // folder beside the buttons of an earlier call, so use the trees only after true.
    out->width = static_cast<std::int32_t>(w);
    out->height = static_cast<std::int32_t>(h);
    out->projectFolder.clear();
    found->GetProjectFolder(&out->projectFolder);

    // The page itself, its own state 1 under the page item.
    out->page = std::make_unique<CQ7DataModelItem>(0x200);
    // Button 0 and state 0 address the page itself. It is written as a child of this root, so a
    // write that adds no child fails too.
    if (dm.WriteObjectData(out->page.get(), panelId, pageId, 0, 0) != S_OK || out->page->ChildCount() == 0)
        return false;
    if (auto own = StateItem(dm, panelId, pageId, 0, 1)) out->page->ChildAt(0)->AddChild(own.release());

    out->buttons.clear();
    for (CQ7Button* button : holder->ButtonsInZOrder()) {
        PageFrameTrees::Button entry;
        entry.id = button->ID();
        entry.item = std::make_unique<CQ7DataModelItem>(kPropButton);
        if (dm.WriteObjectData(entry.item.get(), panelId, pageId, entry.id, 0) != S_OK) continue;
        for (std::int32_t state : {1, 2})
            if (auto written = StateItem(dm, panelId, pageId, entry.id, state)) entry.item->AddChild(written.release());
        // A button skipped above leaves no gap: when the second of three fails, the third lands at
        // index 1. Match entries by id, not by position.
        out->buttons.push_back(std::move(entry));
    }
    return true;
}
