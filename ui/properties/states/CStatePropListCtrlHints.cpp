// The States list follows the view controller: selection changes rebuild
// it, executed commands update single rows in place or ask for a rebuild,
// which always runs after the hint.
#include "ui/properties/states/CStatePropListCtrl.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QMetaObject>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Keeps the rows in step with the model while commands run and selections change. OnHintObject
// passes a command and its sub-commands to ApplyCommandToRows, which updates rows directly or
// returns true to ask for a rebuild. Work that depends on several steps is collected:
// m_deferredRows is handled once the command is applied, and m_recompute waits for one queued pass
// over the All States rows. Commands from the list's own edit are recognised through m_ownCommand,
// because their row already holds the value.
constexpr std::int32_t kActionRebuild = 26;
// Upper bound for the loops that visit the rows of each state category, from 0 for All States to
// 256. Categories without rows are passed over.
constexpr std::int32_t kMaxCategoryState = 256;

// Two VT_NULL values count as equal without asking the comparison operator. Different types count
// as different even with the same number, such as VT_I2 5 and VT_I4 5.
bool VariantsDiffer(const VARIANT& a, const VARIANT& b)
{
    if (a.vt() == VT_NULL && b.vt() == VT_NULL) return false;
    return a.vt() != b.vt() || !(a == b);
}

// A command succeeded: a 32-bit 0, or an array of results holding a 0.
bool Succeeded(const CQ8Command& command)
{
    std::int32_t result = 1;
    if (command.GetResult(&result) == S_OK) return result == 0;
    VARIANT v;
    if (command.GetResultValue(&v) != S_OK || !v.IsArray() || v.parray() == nullptr) return false;
    // One 0 is enough: results of 5 and 0 count as success, since part of the command took effect.
    // Elements other than VT_I4 are ignored.
    for (std::size_t i = 0; i < v.parray()->ElementCount(); ++i) {
        const VARIANT& r = v.parray()->At(i);
        if (r.vt() == VT_I4 && r.lVal() == 0) return true;
    }
    return false;
}

// Selects the rows that ReapplyPaletteColours may have to resolve again after a palette change.
bool IsColourRow(std::int32_t id)
{
    return id == kPropStateBorderColor || id == kPropStateFillColor || id == kPropStateTextColor ||
           id == kPropStateSubPageLayoutColor;
}

}  // namespace

// ---- Command focus ----

void CStatePropListCtrl::OnBeginEdit(CPropertyItemBase*)
{
    // Edit commands come to the list only while a row's editor holds the
    // keyboard focus; with the focus on the list window itself they stay
    // with the page.
    if (!m_commandFocus && m_services.viewController != nullptr && IsEditorFocused()) {
        // Remembers that the focus was taken, so a second begin does not take it again and
        // OnEndEdit gives back just what was taken.
        m_commandFocus = true;
        SetCommandFocus(m_services.viewController);
    }
}

void CStatePropListCtrl::OnEndEdit(CPropertyItemBase*)
{
    if (m_commandFocus) {
        // Cleared even without a view controller, so the next edit can take the focus afresh.
        m_commandFocus = false;
        if (m_services.viewController != nullptr) ClearCommandFocus(m_services.viewController);
    }
}

// ---- Selection hints ----

void CStatePropListCtrl::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                                       std::int32_t, std::int32_t)
{
    if (hint == VC_HINT_EDITFOCUS_CHANGE) {
        LoadFromEditFocus();
        return;
    }
    if (hint == VC_HINT_STATE_SELECTION_CHANGE) {
        // The entries are copied first, so the vector stays valid whatever ShowSelection does to
        // m_buttons. Null targets are passed on as an empty selection.
        std::vector<Entry> buttons;
        for (const auto& [key, e] : m_buttons) buttons.push_back(e);
        ShowSelection(m_panelId, m_pageId, buttons, targets != nullptr ? *targets : std::vector<CTargID>(), false);
    }
}

void CStatePropListCtrl::OnHintTarget(CViewControllerObservable*, std::int32_t hint, const CTargID* target,
                                      std::int32_t, std::int32_t)
{
    if (hint != VC_HINT_POPUP_TYPE_CHANGE || target == nullptr) return;
    const std::int32_t page = target->ItemID() > 0 ? target->ItemID() : target->PageID();
    if (!IsShownTarget(target->PanelID(), page, target->ButtonID())) return;
    PostRebuild();
}

// Decides whether a command concerns what the list shows. A page id of 0 or less means the whole
// panel and matches. On the shown page, a target without a button matches only while no button is
// shown; a target with one must be in m_shownButtons.
bool CStatePropListCtrl::IsShownTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId) const
{
    if (panelId != m_panelId || m_panelId <= 0) return false;
    if (pageId <= 0) return true;
    if (pageId == m_pageId) {
        if (buttonId <= 0) return m_buttons.empty();
        return m_shownButtons.count({pageId, buttonId}) != 0;
    }
    // A popup page's buttons selected on a page are held with their own
    // page id.
    if (IsPlainPageId(m_pageId) && IsPopupPageId(pageId)) return m_shownButtons.count({pageId, buttonId}) != 0;
    return false;
}

// ---- Executed commands ----

void CStatePropListCtrl::OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command* command,
                                      std::int32_t, std::int32_t)
{
    if (command == nullptr) return;
    // The list's own composite and each of its steps, which the view
    // controller may hand on one by one.
    bool own = false;
    // Walks up the parents, since a step handed over alone differs from m_ownCommand and only its
    // ancestor matches.
    for (const CQ8Command* c = command; c != nullptr && !own;) {
        own = m_ownCommand != nullptr && c == m_ownCommand;
        CQ8Command* parent = nullptr;
        if (c->GetParentCommand(&parent) != S_OK) break;
        c = parent;
    }
    bool rebuild = false;
    {
        CRedrawScope lock(*this);
        // Rows set during this block must not trigger their dependency rules one by one, as later
        // steps may still change the values those rules look at.
        m_changesDeferred = true;
        rebuild = ApplyCommandToRows(*command, own);
        if (!rebuild)
            command->ForEachSubCommand([&](const CQ8Command& sub) {
                // ForEachSubCommand is not stopped from here, so the flag makes the remaining
                // calls do nothing once a rebuild is due.
                if (!rebuild) rebuild = ApplyCommandToRows(sub, own);
            });
        m_changesDeferred = false;
    }
    if (rebuild) {
        // A rebuild reads the rows again, so the collected work is dropped. A recompute already
        // queued then finds an empty set and does nothing.
        m_deferredRows.clear();
        m_recompute.clear();
        PostRebuild();
        return;
    }
    // Moved to a local and the member cleared, so rows collected while the rules run do not
    // disturb this loop.
    const std::set<CPropertyItemBase*> deferred = std::move(m_deferredRows);
    m_deferredRows.clear();
    for (CPropertyItemBase* row : deferred) {
        // A collected row may have gone in the meantime. Its address is looked up in m_rows before
        // the pointer is dereferenced.
        const bool present = std::any_of(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.second == row; });
        if (present) ApplyDependencyRule(row, row->GetValue());
    }
    // The view controller may hand one composite over step by step: the
    // "All States" rows are read again once, after the last step.
    if (!m_recompute.empty() && !m_recomputePending) {
        // The flag allows one queued call at a time: ten steps that touch the same property lead
        // to one pass. Queued delivery runs it after control returns to the event loop, and Qt
        // drops it if the list is destroyed first.
        m_recomputePending = true;
        QMetaObject::invokeMethod(this, [this] { RunPostedRecompute(); }, Qt::QueuedConnection);
    }
}

void CStatePropListCtrl::RunPostedRecompute()
{
    if (!m_recomputePending) return;
    m_recomputePending = false;
    // Taken out before the model is read, so an id added meanwhile lands in the emptied set and
    // can queue a new pass.
    const std::set<std::int32_t> recompute = std::move(m_recompute);
    m_recompute.clear();
    for (const std::int32_t id : recompute) RecomputeAllStates(id);
}

// Returns true when the rows must be rebuilt and false when the command was applied in place or
// does not matter here. Failed commands and those for other panels are ignored. The order matters:
// panel, palette and bitmap entry commands are settled first, and what passes the switch is a
// set-value.
bool CStatePropListCtrl::ApplyCommandToRows(const CQ8Command& command, bool ownTree)
{
    if (!Succeeded(command) || command.PanelID() != m_panelId || m_panelId <= 0) return false;
    const std::int32_t type = command.Type();
    const std::int32_t action = command.Action();
    const CQ7DataModelItem* item = command.DataItem();
    const std::int32_t propertyId = item != nullptr ? item->PropertyId() : 0;
    const VARIANT value = item != nullptr ? item->Value() : VARIANT();
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    if (action == kActionRebuild) return true;
    switch (type) {
    case CT_Panel:
        if (action == CA_Close) {
            EndEdit(false);
            return false;
        }
        if (action == CA_SetValue && propertyId == kPropPanelActivePalette) {
            std::int64_t n = 0;
            if (value.GetInteger(n)) m_activePalette = static_cast<std::int32_t>(n);
            // Switching the palette can change the colour behind any index, hence -1 for all of
            // them.
            ReapplyPaletteColours(-1);
        }
        // Locking or unlocking the panel changes whether any row can be
        // edited: the rows are made again.
        return action == CA_SetValue && propertyId == kPropPanelLockEdits;
    case CT_PaletteEntry: {
        if (action != CA_SetValue || (propertyId != kPropPaletteColorValue && propertyId != kPropPaletteName))
            return false;
        // The code holds the palette in its second byte and the index in its lowest: 0x0305 is
        // palette 3, index 5. Palette 0 is accepted whichever palette is active.
        const std::int32_t palette = (command.PaletteCode() >> 8) & 0xFF;
        if (palette == 0 || palette == m_activePalette) ReapplyPaletteColours(command.PaletteCode() & 0xFF);
        return false;
    }
    case CT_BitmapEntry:
        // The list's own entry changes need no rebuild here, because OnBitmapEntriesChanging posts
        // one itself if a step fails.
        if (action == CA_SetValue || action == CA_Create || action == CA_Destroy) return !ownTree;
        return false;
    case CT_State:
        if (action == CA_Create || action == CA_Destroy || action == CA_Cut || action == CA_Replace ||
            action == CA_Edit || action == CA_Insert) {
            if (!IsShownTarget(command.PanelID(), page, command.ButtonID())) return false;
            // Without selected states the categories depend on the states present, so a structural
            // change rebuilds the list. With a selection, only changes to a selected state matter.
            if (m_selectedStates.empty()) return true;
            std::vector<std::int32_t> affected;
            // Replace and edit carry the state numbers in their value, one number or an array; the
            // other actions use the command's own state. With states 2 and 3 selected, an array of
            // 1 and 3 causes a rebuild.
            if (action == CA_Replace || action == CA_Edit) {
                std::int64_t n = 0;
                if (value.IsArray() && value.parray() != nullptr) {
                    for (std::size_t i = 0; i < value.parray()->ElementCount(); ++i)
                        if (value.parray()->At(i).GetInteger(n)) affected.push_back(static_cast<std::int32_t>(n));
                } else if (value.GetInteger(n)) {
                    affected.push_back(static_cast<std::int32_t>(n));
                }
            } else {
                affected.push_back(command.StateID());
            }
            for (const std::int32_t s : affected)
                if (m_selectedStates.count(s) != 0) return true;
            return false;
        }
        if (action != CA_SetValue) return false;
        break;
    default:
        if (action != CA_SetValue) return false;
        break;
    }
    if (!IsShownTarget(command.PanelID(), page, command.ButtonID())) return false;
    // No state is named, so no state row takes the value itself; the change matters only through
    // the rows that depend on it.
    if (command.StateID() < 1) {
        // A button-level (or page-level) change.
        if (propertyId == kPropButtonType) return true;
        if (propertyId == kPropButtonBorderStyle) RefreshBorderStyle();
        if (propertyId == kPropButtonListviewComponents) ShowSecondaryFontRows(value);
        return false;
    }
    if (ownTree) {
        // The row already holds the value; only "All States" is read again.
        if (m_selectedStates.empty() && FindRow(0, propertyId) != nullptr) m_recompute.insert(propertyId);
        return false;
    }
    UpdateStateRow(command, propertyId, value);
    return false;
}

// Shows a changed value in its state row, or an empty value if other buttons or selected states
// covered by that row disagree. The matching All States row is queued rather than read here.
void CStatePropListCtrl::UpdateStateRow(const CQ8Command& command, std::int32_t propertyId, const VARIANT& value)
{
    const std::int32_t state = command.StateID();
    if (m_buttons.size() < 2 && !m_selectedStates.empty() && m_selectedStates.count(state) == 0) return;
    if (m_selectedStates.empty() && FindRow(0, propertyId) != nullptr) m_recompute.insert(propertyId);
    CPropertyItemBase* row = FindRow(state, propertyId);
    if (row == nullptr) return;
    // An open editor on this row is closed first, so that its old text does not stay over the new
    // value.
    if (row == GetCurrentItem()) EndItemEdit(row, false);
    VARIANT shown = value;
    CQ7DocManager* dm = m_services.docManager;
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    // If the row already shows this value there is nothing to compare. Otherwise one differing
    // value is enough: button A set to 5 while button B holds 7 gives an empty row.
    if (VariantsDiffer(shown, row->GetValue()) && dm != nullptr) {
        if (m_buttons.size() >= 2) {
            for (const auto& [key, e] : m_buttons) {
                if (EntryPage(e) == page && std::max(e.buttonId, 0) == command.ButtonID()) continue;
                VARIANT other;
                std::int32_t count = 0;
                // A button that does not have this state has no say in the row.
                if (StateCountOf(e, &count) != S_OK || count < state) continue;
                dm->GetProperty(propertyId, &other, m_panelId, EntryPage(e), std::max(e.buttonId, 0), state, -1, 0);
                if (VariantsDiffer(other, value)) {
                    shown = VARIANT();
                    break;
                }
            }
        } else if (m_selectedStates.size() >= 2) {
            for (const std::int32_t s : m_selectedStates) {
                if (s == state) continue;
                VARIANT other;
                dm->GetProperty(propertyId, &other, m_panelId, page, command.ButtonID(), s, -1, 0);
                if (VariantsDiffer(other, value)) {
                    shown = VARIANT();
                    break;
                }
            }
        }
    }
    row->SetValue(shown, false, true);
    // Some properties appear in two rows, the second stored under the id with kSecondRowBit set.
    // Both must show the same value.
    if (CPropertyItemBase* second = FindRow(state, propertyId | kSecondRowBit)) {
        VARIANT again = shown;
        second->SetValue(again, false, true);
    }
}

// Reads the property from each state of the shown buttons until two values differ. Values 3, 3, 7
// stop at the third read and leave the row empty; if all agree, the common value is shown. Buttons
// whose state count cannot be read are skipped, and with nothing read the result is empty.
void CStatePropListCtrl::RecomputeAllStates(std::int32_t propertyId)
{
    CPropertyItemBase* row = FindRow(0, propertyId);
    CQ7DocManager* dm = m_services.docManager;
    if (row == nullptr || dm == nullptr) return;
    VARIANT reference;
    bool first = true, differ = false;
    const auto visit = [&](const Entry& e) {
        std::int32_t count = 0;
        if (StateCountOf(e, &count) != S_OK) return;
        for (std::int32_t s = 1; s <= count && !differ; ++s) {
            VARIANT v;
            ++m_recomputeReads;
            dm->GetProperty(propertyId, &v, m_panelId, EntryPage(e), std::max(e.buttonId, 0), s, -1, 0);
            if (first) {
                reference = v;
                first = false;
            } else if (VariantsDiffer(v, reference)) {
                differ = true;
            }
        }
    };
    if (m_buttons.empty())
        visit(Entry{});
    else
        for (const auto& [key, e] : m_buttons) {
            if (differ) break;
            visit(e);
        }
    VARIANT result = differ ? VARIANT() : reference;
    if (VariantsDiffer(result, row->GetValue())) {
        VARIANT v = result;
        row->SetValue(v, false, true);
    }
    if (CPropertyItemBase* second = FindRow(0, propertyId | kSecondRowBit)) {
        VARIANT v = result;
        second->SetValue(v, false, true);
    }
}

// Applies to one palette index, or to all if index is negative. The loop walks m_rows directly, so
// nothing reached from SetValue may remove rows from it.
void CStatePropListCtrl::ReapplyPaletteColours(std::int32_t index)
{
    for (const auto& [key, row] : m_rows) {
        if (!IsColourRow(RowPropertyId(row))) continue;
        VARIANT v = row->GetValue();
        // A text starting with a digit is taken as a palette index. Other texts do not depend on
        // the palette and are left alone.
        if (v.vt() != VT_BSTR || v.bstrVal().empty() || !std::isdigit(static_cast<unsigned char>(v.bstrVal()[0])))
            continue;
        // Compares the leading number, so a change to index 5 touches a row holding 5 but not one
        // holding 12.
        if (index >= 0 && std::atoi(v.bstrVal().c_str()) != index) continue;
        // Setting the same text again resolves the index in the palette now active.
        VARIANT empty;
        row->SetValue(empty, false, false);
        row->SetValue(v, false, true);
    }
}

void CStatePropListCtrl::RefreshBorderStyle()
{
    // Loaded before the loop, since the lists are refilled to match the new border style.
    LoadBorderDefinitions();
    const auto refill = [&](std::int32_t state) {
        if (CPropertyItemBase* list = FindRow(state, kPropStateBorderName)) {
            FillBorderList(list);
            ShowBorderRows(state);
        }
    };
    // With selected states the rows are kept under category 0, so one refill covers them.
    if (!m_selectedStates.empty()) {
        refill(0);
        return;
    }
    for (std::int32_t s = 0; s <= kMaxCategoryState; ++s) refill(s);
}

// Shows the secondary font rows when the bit of value 4 is set in components: 6 shows them, 3
// hides them. A value that is not VT_I4 hides them too.
void CStatePropListCtrl::ShowSecondaryFontRows(const VARIANT& components)
{
    const bool show = components.vt() == VT_I4 && (components.lVal() & 4) != 0;
    if (!m_selectedStates.empty()) {
        ShowRows(0, kPropStateSecondaryFont, kPropStateSecondaryFontSize, show);
        return;
    }
    for (std::int32_t s = 0; s <= kMaxCategoryState; ++s)
        ShowRows(s, kPropStateSecondaryFont, kPropStateSecondaryFontSize, show);
}
