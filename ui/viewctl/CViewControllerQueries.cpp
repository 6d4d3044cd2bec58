// The view controller's queries over its selection for command enabling, the
// edit-focus moves, select all, and the creation of a new panel.
#include "ui/viewctl/CViewController.h"

#include "model/command/CCommandBuilder.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyIds.h"
#include "model/command/Q8Command.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

namespace {


// An empty string counts as blank, because all_of is true for an empty range. The lambda takes
// unsigned char because isspace is undefined for negative char values, which bytes above 0x7F can
// become where char is signed.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The kind bit of a button type.
std::uint32_t KindBit(std::int16_t type)
{
    // The index is the button type, and the values don't keep doubling to the end: type 9 gives
    // 0x400, type 10 gives 0x20000 and type 11 drops back to 0x800. Reordering the table would
    // change the meaning of the flags.
    static const std::uint32_t kBits[] = {0x2,   0x4,   0x8,   0x10,  0x20,    0x40,    0x80,
                                          0x100, 0x200, 0x400, 0x20000, 0x800, 0x100000};
    // Types outside 0 to 12 give 0, so OR-ing the result into a mask leaves the mask unchanged.
    return type >= 0 && type <= 12 ? kBits[type] : 0;
}

}  // namespace

// Works in two stages: the page works out the new selection and focus for the holder named by the
// target's item id, then ApplySelectionChange puts them into effect. If the first stage returns
// anything but S_OK, that code goes back to the caller and nothing is applied.
HRESULT CViewController::SelectAll(const CTargID& target, CVCCmdProcessor* processor)
{
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    if (!m_documentManager || FindPageInfo(target, &panel, &page) != S_OK) return E_INVALIDARG;
    Targets selection, focus;
    HRESULT hr = page->SelectAllInHolder(target.ItemID(), *m_documentManager, &selection, &focus, m_applyToAll != 0);
    if (hr == S_OK) hr = ApplySelectionChange(panel, page, selection, focus, processor);
    return hr;
}

// Does nothing in apply-to-all mode or when the selection's page can't be found. The page picks
// the new focus, and only an S_OK from it leads to a selection change, which is passed an empty
// selection list and no command processor.
void CViewController::MoveEditFocusNext()
{
    if (m_applyToAll) return;
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(GetSelectionPage(), &panel, &page) != S_OK) return;
    Targets focus;
    if (page->MoveEditFocusNext(&focus) == S_OK) ApplySelectionChange(panel, page, {}, focus, nullptr);
}

void CViewController::MoveEditFocusPrevious()
{
    if (m_applyToAll) return;
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(GetSelectionPage(), &panel, &page) != S_OK) return;
    Targets focus;
    if (page->MoveEditFocusPrevious(&focus) == S_OK) ApplySelectionChange(panel, page, {}, focus, nullptr);
}

// The pointers refer to items held by the page, so callers must not delete them. An unknown page
// gives an empty list.
std::vector<CVCPageItem*> CViewController::GetSelectedItems() const
{
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(GetSelectionPage(), nullptr, &page) != S_OK) return {};
    return page->GetSelectedItems();
}

std::vector<CVCPageItem*> CViewController::GetEditFocusItems() const
{
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(GetSelectionPage(), nullptr, &page) != S_OK) return {};
    return page->GetEditFocusItems();
}

// Looks at the first item on the page, selected or not, and needs it to be both selected and in
// edit focus.
bool CViewController::IsEditFocusOnFirstItem() const
{
    if (m_applyToAll) return false;
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(GetSelectionPage(), nullptr, &page) != S_OK || page->Items().empty()) return false;
    const CVCPageItem& first = *page->Items().front();
    return first.selected && first.editFocus;
}

// Measured against the selected items, not the whole page: with A, B and C on the page and only A
// and B selected, edit focus on B gives true.
bool CViewController::IsEditFocusOnLastItem() const
{
    if (m_applyToAll) return false;
    const auto selected = GetSelectedItems();
    return !selected.empty() && selected.back()->editFocus;
}

// Items with holder id 0 are always included. Ids from 1 to kLastPopupPageId need withPopupItems,
// higher ids need withExternalItems, and negative ids are never returned. The pointers stay owned
// by the page.
std::vector<CVCPageItem*> CViewController::GetPageItems(const CTargID& target, bool withPopupItems,
                                                         bool withExternalItems) const
{
    std::vector<CVCPageItem*> items;
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(target, nullptr, &page) != S_OK) return items;
    for (const auto& item : page->Items()) {
        const std::int32_t h = item->holderId;
        if (h == 0 || (withPopupItems && h >= 1 && h <= CTargID::kLastPopupPageId) ||
            (withExternalItems && h > CTargID::kLastPopupPageId))
            items.push_back(item.get());
    }
    return items;
}

// Returns a copy, so changing the result doesn't touch the page. A default-constructed item stands
// for "not found", whether the page or the item is missing.
CVCPageItem CViewController::FindPageItem(const CTargID& target) const
{
    CVCPageInfo* page = nullptr;
    if (FindPageInfo(target, nullptr, &page) != S_OK) return CVCPageItem();
    const CVCPageItem* item = page->FindItem(target.ItemID(), target.ButtonID());
    return item ? *item : CVCPageItem();
}

// Judges by the first indicated target alone; its level decides once the panel is known to be
// unlocked.
bool CViewController::CanDeleteIndicated() const
{
    const CTargID first = GetIndicated(0);
    if (first.PanelID() <= 0 || !m_documentManager) return false;
    VARIANT_BOOL locked = VARIANT_FALSE;
    m_documentManager->GetLockEdits(first.PanelID(), &locked);
    if (locked == VARIANT_TRUE) return false;
    if (m_selectionSource == 2) return !m_indicated.empty() && first.ExtraTag() != 0;
    switch (first.Level()) {
    // A page can go only while the panel's count is above 1: a count of 1 gives false, 2 gives
    // true. A failed read or a value that isn't VT_I4 also gives false.
    case CTargID::kLevelPage: {
        VARIANT count;
        return m_documentManager->GetProperty(kPropPanelItemCount13B, &count, first.PanelID(), 0, 0, 0, -1, 0) ==
                   S_OK &&
               count.vt() == VT_I4 && count.lVal() > 1;
    }
    case CTargID::kLevelPopupPage:
    case CTargID::kLevelHolder:
    case CTargID::kLevelButton:
        return true;
    default:
        return false;
    }
}

// Sorts each indicated target by its item id h and button id b, counting it in one category. With
// withKindFlags it also gathers a mask of the button types found on the page and its popups.
CViewController::SelectionSummary CViewController::GetSelectionSummary(bool withKindFlags) const
{
    SelectionSummary summary;
    const CTargID first = GetIndicated(0);
    summary.panelId = first.PanelID();
    summary.pageId = first.PageID();
    // A set, so several buttons on one popup count it once: three buttons on one popup and one on
    // another give popupButtons 4 and popupPages 2.
    std::set<std::int32_t> popups;
    for (const CTargID& t : m_indicated) {
        const std::int32_t h = t.ItemID();
        const std::int32_t b = t.ButtonID();
        bool flags = false;
        // This test must come before the popup branches, since external holder ids are also above
        // 0 and would otherwise be counted as popups. External buttons leave flags false, so they
        // add no kind bits.
        if (h >= CTargID::kExternalButtonsBase && b > 0) {
            ++summary.externalButtons;
        } else if (h <= 0 && b > 0) {
            ++summary.pageButtons;
            flags = true;
        } else if (h <= 0) {
            continue;
        } else if (b <= 0) {
            if (m_documentManager && m_documentManager->IsAppWindow(t.PanelID(), h)) ++summary.appWindows;
            else ++summary.popupItems;
        } else {
            ++summary.popupButtons;
            popups.insert(h);
            flags = true;
        }
        if (!flags || !withKindFlags || !m_documentManager) continue;
        // A page button has no holder of its own (h is 0 or less), so its properties are looked up
        // under the page id.
        const std::int32_t holder = h > 0 ? h : t.PageID();
        VARIANT type;
        // A failed read skips only the kind bit; the button has already been counted.
        if (m_documentManager->GetProperty(kPropButtonType, &type, t.PanelID(), holder, b, 0, -1, 0) != S_OK ||
            type.vt() != VT_I2)
            continue;
        if (type.iVal() == 0) {
            VARIANT port;
            if (m_documentManager->GetProperty(kPropButtonChannelPort, &port, t.PanelID(), holder, b, 0, -1, 0) !=
                    S_OK ||
                port.vt() != VT_I4)
                continue;
            // Type 0 is split by port: 1000 gives 0x2 without a further query, while 1001 gives
            // 0x80000 only if the document manager confirms it.
            const bool high = port.lVal() > 1000 && m_documentManager->IsHighChannelGeneralButton(t.PanelID(), holder, b);
            summary.kindFlags |= high ? 0x80000u : 0x2u;
        } else {
            summary.kindFlags |= KindBit(type.iVal());
        }
    }
    summary.popupPages = static_cast<std::int32_t>(popups.size());
    return summary;
}

// Sorts targets as GetSelectionSummary does, but over m_selection and without querying the
// document manager. Kind flags and appWindows are therefore not filled in, and an app window is
// counted under popupItems.
CViewController::SelectionSummary CViewController::GetSelectionCounts() const
{
    SelectionSummary summary;
    const CTargID page = GetSelectionPage();
    summary.panelId = page.PanelID();
    summary.pageId = page.PageID();
    std::set<std::int32_t> popups;
    for (const CTargID& t : m_selection) {
        const std::int32_t h = t.ItemID();
        const std::int32_t b = t.ButtonID();
        if (h >= CTargID::kExternalButtonsBase && b > 0) ++summary.externalButtons;
        else if (h <= 0 && b > 0) ++summary.pageButtons;
        else if (h <= 0) continue;
        else if (b <= 0) ++summary.popupItems;
        else {
            ++summary.popupButtons;
            popups.insert(h);
        }
    }
    summary.popupPages = static_cast<std::int32_t>(popups.size());
    return summary;
}

// Runs four commands in a fixed order: create the panel, create its first page, set that page as
// the power-up page, then open it. Each later command needs the panel id or page name produced
// before it, and the first failure ends the sequence with its code.
HRESULT CViewController::CreatePanel(const PanelDescription& d)
{
    if (d.jobName.empty() || d.firstPageName.empty() || d.panelTypeName.empty()) return E_INVALIDARG;
    // Making a panel leaves no undo steps.
    const auto step = [](std::int32_t action, std::int32_t type, std::int32_t propertyId, VARIANT value) {
        return CCommandBuilder(action, type).Property(propertyId).Value(std::move(value)).NotUndoable();
    };
    std::int32_t panelId = 0;
    HRESULT hr = S_OK;
    try {
        auto create = step(CA_Create, CT_Panel, kPropPanelJobName, VARIANT::Bstr(d.jobName)).Make();
        // Attaches the properties as subcommands of the create command, so the single
        // ProcessCommand call below submits them together with it.
        const auto set = [&](std::int32_t propertyId, VARIANT value) {
            create->AddSubCommand(step(CA_SetValue, CT_Panel, propertyId, std::move(value)).Make());
        };
        set(kPropPanelPanelType, VARIANT::Bstr(d.panelTypeName));
        // Blank optional texts are left out altogether, so no command sets those properties to an
        // empty value.
        if (!IsBlank(d.externalButtonsKey)) set(kPropPanelExternalButtonsKey, VARIANT::Bstr(d.externalButtonsKey));
        if (!IsBlank(d.screenDescription)) set(kPropPanelScreenDescription, VARIANT::Bstr(d.screenDescription));
        set(kPropPanelScreenWidth, VARIANT::I2(d.screenWidth));
        set(kPropPanelScreenHeight, VARIANT::I2(d.screenHeight));
        hr = ProcessCommand(create.get(), kModeNormal);
        // The new panel's id is read from the command after processing, so the command object must
        // still be alive here.
        panelId = create->PanelID();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (hr != S_OK || panelId <= 0) return hr;
    auto page = step(CA_Create, CT_Page, kPropPageName, VARIANT::Bstr(d.firstPageName)).Panel(panelId).Make();
    hr = ProcessCommand(page.get(), kModeNormal);
    if (hr != S_OK) {
        TraceText("ERROR: Could not create panel\n");
        return hr;
    }
    VARIANT name;
    // Uses the name held by the created page's data item instead of d.firstPageName, so the next
    // two commands refer to the page by the name the model gave it.
    if (page->DataItem()) page->DataItem()->GetValue(&name);
    auto powerUp = step(CA_SetValue, CT_Panel, kPropPanelPowerUpPage, name).Panel(panelId).Make();
    hr = ProcessCommand(powerUp.get(), kModeNormal);
    if (hr != S_OK) return hr;
    auto open = step(CA_Open, CT_Page, kPropPageName, name).Panel(panelId).Make();
    return ProcessCommand(open.get(), kModeNormal);
}

std::int32_t CViewController::GetPanelCount() const
{
    std::int32_t count = 0;
    if (m_documentManager) m_documentManager->GetPanelCount(&count);
    return count;
}

// With no document manager or a panel id of 0 the stack is reported as empty.
bool CViewController::IsUndoStackEmpty(std::int32_t panelId) const
{
    return !m_documentManager || panelId == 0 || m_documentManager->IsUndoEmpty(panelId);
}

bool CViewController::IsRedoStackEmpty(std::int32_t panelId) const
{
    return !m_documentManager || panelId == 0 || m_documentManager->IsRedoEmpty(panelId);
}

// S_FALSE means there was no document manager or no valid panel to ask; name is then left
// untouched.
HRESULT CViewController::GetUndoName(std::int32_t panelId, std::string* name) const
{
    if (!m_documentManager || panelId <= 0) return S_FALSE;
    return m_documentManager->GetUndoName(name, panelId);
}

HRESULT CViewController::GetRedoName(std::int32_t panelId, std::string* name) const
{
    if (!m_documentManager || panelId <= 0) return S_FALSE;
    return m_documentManager->GetRedoName(name, panelId);
}
