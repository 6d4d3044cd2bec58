// Fuzz target for the page and popup-page members: the input is parsed as
// XML by the storage transport, and the tree is read into a page and into a
// popup page of a panel (whose button services, code maps and external
// buttons are real), as a whole member and again as a paste; both are then
// written back and the written trees go through the transport once more.
// Nothing may crash, hang or read outside a buffer; damaged members are
// refused or read in part. Every button of a written member is then loaded
// into the renderer and each of its states drawn onto a small surface. The entry returns nonzero when an invariant of
// the read holders breaks (a button count beyond the limit, a button not
// found under its own id, a code map of the panel naming a button the
// holder does not have, a written member the transport cannot format).
//
// PageMemberFuzz::RunInput is also driven by the storage tests over mutated
// members, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/XmlFuzzEntry.h"
#include "model/CQ7DataModelItem.h"
#include "model/PropertyDictionary.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQXCodeMap.h"
#include "storage/xml/CXmlTransport.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGPopupPage.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace PageMemberFuzz {

constexpr std::int32_t kPageId = 4;
constexpr std::int32_t kPopupId = 502;

// The external-button template of the panel: a few buttons of the three
// classes, so that a page member's external section is read and merged.
inline void AddExternalTemplate(CQ7Panel& panel)
{
    auto map = std::make_unique<CQ7ExternalButtonMap>(panel.ButtonServices(), 0, "Template");
    for (std::int32_t id = 1; id <= 3; ++id) {
        auto button = std::make_unique<CQ7Button>(panel.ButtonServices());
        if (button->ChangeType(VARIANT::I2(12)) != S_OK) continue;
        button->CQ7DMBase::SetID(id);
        button->SetProperty(0x305, VARIANT::I2(static_cast<std::int16_t>(id % 3)));
        button->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
        if (map->AddButton(button.get()) == S_OK) button.release();
    }
    panel.AddExternalButtonMap(std::move(map));
}

// Every button once, under its own id, within the limit.
inline bool HolderIsSound(CQ7Page& holder)
{
    const std::int32_t count = holder.ButtonCount();
    if (count < 0 || count > CQ7Page::kMaxButtons) return false;
    const auto buttons = holder.Buttons();
    const auto ordered = holder.ButtonsInZOrder();
    if (static_cast<std::int32_t>(buttons.size()) != count || ordered.size() != buttons.size()) return false;
    std::set<CQ7Button*> seen;
    for (CQ7Button* button : ordered) {
        if (!button || !seen.insert(button).second) return false;
        if (button->ID() < 1 || button->ID() > CQ7Page::kMaxButtons) return false;
        CQ7Button* found = nullptr;
        if (holder.GetButton(button->ID(), &found) != S_OK || found != button) return false;
    }
    return true;
}

// The code maps the panel files under the holder's id name the holder or a
// button it holds. (A member that sets the holder's id after its buttons
// leaves what they filed under the id before: the id item is not re-keyed.)
inline bool CodeMapsBelongTo(const CQ7Panel& panel, CQ7Page& holder)
{
    std::vector<CQXCodeMap> all;
    for (auto get : {&CQ7Panel::GetChannelCodeMaps, &CQ7Panel::GetAddressCodeMaps, &CQ7Panel::GetLevelCodeMaps,
                     &CQ7Panel::GetStringCodeMaps, &CQ7Panel::GetCommandCodeMaps}) {
        std::vector<CQXCodeMap> maps;
        (panel.*get)(&maps);
        all.insert(all.end(), maps.begin(), maps.end());
    }
    for (const CQXCodeMap& map : all) {
        if (map.PageId() != holder.ID()) continue;
        CQ7Button* button = nullptr;
        if (map.ButtonId() != 0 && holder.GetButton(map.ButtonId(), &button) != S_OK) return false;
    }
    return true;
}

// The written tree must format, and the text parse again.
inline bool TransportTakes(CXmlTransport& transport, CQ7DataModelItem* tree)
{
    VARIANT text;
    if (transport.FormatText(&text, tree, nullptr) != S_OK || text.vt() != VT_BSTR) return false;
    std::unique_ptr<CQ7DataModelItem> back;
    return transport.ParseText(text, &back, nullptr) == S_OK && back != nullptr;
}

// The reads of one run; the libFuzzer target makes them all, the test that
// drives the entry takes turns to stay quick.
enum Reads : unsigned {
    kPageLoad = 1u << 0,    // the tree as a whole page member
    kPagePaste = 1u << 1,   // the tree as a multi-button paste into the page
    kPopupLoad = 1u << 2,   // the tree as a whole popup-page member
    kPopupPaste = 1u << 3,  // the tree as a multi-button paste into the popup page
    kReadAgain = 1u << 4,   // what was written, read into a fresh holder
    kAllReads = 0x1F,
};

// Loads every button item of a tree into the renderer and draws each of its
// states (at most 256 × 256 pixels of it, from its own top-left corner).
inline void DrawButtons(const CQ7DataModelItem& tree, std::int32_t pageId)
{
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    static const std::int32_t surface = kit.AllocSurface(64, 48);
    if (surface < 0 || kit.SelectSurface(surface) != S_OK) return;
    kit.SetClip(0, 63, 0, 47);
    std::vector<const CQ7DataModelItem*> pending = {&tree};
    while (!pending.empty()) {
        const CQ7DataModelItem* item = pending.back();
        pending.pop_back();
        for (std::int32_t i = 0; i < item->ChildCount(); ++i)
            if (const CQ7DataModelItem* child = item->ChildAt(i)) pending.push_back(child);
        if (item->PropertyId() != 0x301) continue;
        CQ7DataModelItem copy(*item);
        CFGButton button(1, pageId, 1, nullptr);
        button.LoadFromDataModel(&copy);
        CFGRect rect(button.left, button.top, button.right, button.bottom);
        rect.right = std::min(rect.right, rect.left + 255);
        rect.bottom = std::min(rect.bottom, rect.top + 255);
        for (std::int32_t state = 1; state <= 256; ++state) {
            CFGButtonState* found = nullptr;
            if (button.GetState(state, &found) != S_OK) continue;
            button.SetDisplayState(state);
            button.DrawAt(rect, 0);
        }
    }
    kit.ReleaseSelection();
}

// Loads the written popup page as the renderer's popup page (its buttons
// included) and draws it, 64 x 48 pixels, with every button showing state 1.
inline void DrawPopupPage(const CQ7DataModelItem& written)
{
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    static const std::int32_t surface = kit.AllocSurface(64, 48);
    if (surface < 0 || kit.SelectSurface(surface) != S_OK) return;
    kit.SetClip(0, 63, 0, 47);
    CQ7DataModelItem copy(written);
    CFGPopupPage popup(1, kPageId, kPopupId, nullptr);
    popup.SetRect(CFGRect(0, 0, 63, 47));
    popup.LoadFromDataModel(&copy);
    popup.SetDisplayState(1);
    for (CFGButton* button : popup.Buttons()) button->SetDisplayState(1);
    popup.SortButtons();
    popup.Draw(0);
    kit.ReleaseSelection();
}

inline int ReadIntoPage(CXmlTransport& transport, CQ7Panel& panel, const CQ7DataModelItem& tree, unsigned reads)
{
    CQ7Page page(&panel);
    page.SetID(kPageId);
    page.CQ7DMBase::SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
    if (reads & kPageLoad) {
        page.ReadPageData(&tree, nullptr, 0, 0, 0, 0);
        if (!HolderIsSound(page) || !CodeMapsBelongTo(panel, page)) return -1;
    }
    if (reads & kPagePaste) {
        page.ReadPageData(&tree, nullptr, 0, -1, -1, 0);
        if (!HolderIsSound(page) || !CodeMapsBelongTo(panel, page)) return -1;
    }
    CQ7DataModelItem written;
    if (page.WritePageData(&written, 2, 1, 1, 1, -1, -1) != S_OK) return -1;
    if (!TransportTakes(transport, &written)) return -1;
    DrawButtons(written, kPageId);
    if (!(reads & kReadAgain)) return 0;
    CQ7Page again(&panel);
    again.SetID(kPageId + 1);
    again.ReadPageData(&written, nullptr, 0, 0, 0, 0);
    return HolderIsSound(again) ? 0 : -1;
}

inline int ReadIntoPopup(CXmlTransport& transport, CQ7Panel& panel, const CQ7DataModelItem& tree, unsigned reads)
{
    // The popup reader takes a tree it may change; each read gets a copy.
    CQ7PopupPage popup(&panel);
    popup.SetID(kPopupId);
    if (reads & kPopupLoad) {
        CQ7DataModelItem whole(tree);
        popup.ReadPopupPageData(&whole, &panel, 0, 0, 0, 0);
        if (!HolderIsSound(popup) || !CodeMapsBelongTo(panel, popup)) return -1;
    }
    if (reads & kPopupPaste) {
        CQ7DataModelItem pasted(tree);
        popup.ReadPopupPageData(&pasted, &panel, 0, -1, -1, 0);
        if (!HolderIsSound(popup) || !CodeMapsBelongTo(panel, popup)) return -1;
    }
    CQ7DataModelItem written;
    if (popup.WritePopupPageData(&written, 2, 1, 1, -1, -1) != S_OK) return -1;
    if (!TransportTakes(transport, &written)) return -1;
    DrawButtons(written, kPopupId);
    DrawPopupPage(written);
    if (!(reads & kReadAgain)) return 0;
    CQ7PopupPage again(&panel);
    again.SetID(kPopupId + 1);
    again.ReadPopupPageData(&written, &panel, 0, 0, 0, 0);
    return HolderIsSound(again) ? 0 : -1;
}

// 0 when the input was refused or read and written soundly; -1 when an
// invariant broke.
inline int RunInput(const std::uint8_t* data, std::size_t size, unsigned reads)
{
    CXmlTransport& transport = XmlFuzz::Transport();
    std::unique_ptr<CQ7DataModelItem> tree = XmlFuzz::Parse(data, size);
    if (!tree) return 0;

    if (reads & (kPageLoad | kPagePaste)) {
        CQ7Panel panel(nullptr);
        AddExternalTemplate(panel);
        if (ReadIntoPage(transport, panel, *tree, reads) != 0) return -1;
    }
    if (reads & (kPopupLoad | kPopupPaste)) {
        CQ7Panel panel(nullptr);
        AddExternalTemplate(panel);
        if (ReadIntoPopup(transport, panel, *tree, reads) != 0) return -1;
    }
    return 0;
}

}  // namespace PageMemberFuzz

// Every read of the input; nonzero when an invariant broke.
extern "C" int PageMemberFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return PageMemberFuzz::RunInput(data, size, PageMemberFuzz::kAllReads);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (PageMemberFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
