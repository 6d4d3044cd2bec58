/*
 * Decides which main-window commands are enabled, checked or recaptioned, and puts the result on
 * their actions. UpdateCommandStates fills a CCommandSnapshot from the view controller, document
 * manager and preferences, and EvaluateCommandStates turns it into a map from command id to state.
 * The rule helpers above that function read the snapshot alone, so they can be followed without a
 * running window. The map is then applied to the actions, after which the button preview and the
 * state list may override single commands, so the order of those steps decides which answer wins.
 */
#include "app/CCommandStates.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CSelectionSummaryCache.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/statebrowser/CStateBrowser.h"
#include "ui/viewctl/preview/pane/CButtonPreview.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CVCPanelInfo.h"

#include <QAction>
#include <QToolBar>

namespace {

// New and Open are enabled while fewer than this many panels are open: 49 allows both, 50 disables
// both.
constexpr std::int32_t kMaxPanels = 50;
// Limits pages and popup pages separately; PageRules compares each count with it on its own.
constexpr std::int32_t kMaxPages = 500;

bool Any(std::uint32_t flags, std::uint32_t mask) { return (flags & mask) != 0; }

// Leaves the checked and text fields of the entry alone. For a fresh entry checked stays unset,
// and UpdateCommandStates then does not touch the action's check mark.
void Enable(std::map<std::uint32_t, CCommandState>& out, std::uint32_t id, bool enabled)
{
    out[id].enabled = enabled;
}

// Unlike Enable, this gives checked a value even when it is false, so the action becomes checkable
// and an old check mark is cleared.
void Check(std::map<std::uint32_t, CCommandState>& out, std::uint32_t id, bool enabled, bool checked)
{
    out[id].enabled = enabled;
    out[id].checked = checked;
}

// Accepts one sort of content at a time: page buttons alone, exactly one popup item, popup buttons
// that all lie on one popup page, or nothing but at most one application window. Two page buttons
// pass, two popup items do not, and a page with nothing counted on it passes through the last
// case. Panel locks are not consulted here, in contrast to CutRule and DeleteRule.
bool CopyRule(const CCommandSnapshot& s)
{
    const auto& m = s.summary;
    if (s.selectionSource == 2) return false;
    if (Any(m.kindFlags, 0xE0000) || m.pageId < 1 || m.pageId > 1001 || m.externalButtons != 0) return false;
    const std::int32_t b = m.pageButtons, i = m.popupItems, u = m.popupButtons, a = m.appWindows;
    return (b > 0 && i == 0 && u == 0 && a == 0) || (i == 1 && b == 0 && u == 0 && a == 0) ||
           (u > 0 && m.popupPages == 1 && b == 0 && i == 0 && a == 0) || (b == 0 && i == 0 && u == 0 && a <= 1);
}

// Follows CopyRule but also refuses a locked panel, and its flag mask lacks 0x20000, so a summary
// with just that flag can be cut though not copied. The tests run as a cascade: each non-zero
// count returns at once, so later lines may rely on the earlier counts being zero.
bool CutRule(const CCommandSnapshot& s)
{
    const auto& m = s.summary;
    if (s.selectionSource == 2 || Any(m.kindFlags, 0xC0000) || s.summaryPanelLocked) return false;
    if (m.pageId < 1 || m.pageId > 1001 || m.externalButtons != 0) return false;
    const std::int32_t b = m.pageButtons, i = m.popupItems, u = m.popupButtons, a = m.appWindows;
    const bool onePopup = m.popupPages == 1;
    if (b != 0) return b > 0 && i == 0 && u == 0 && a == 0;
    if (i != 0) return i == 1 && u == 0 && a == 0;
    // Page buttons and popup items are zero from here on. Above page 500 an empty selection is
    // accepted without looking at pageCount, so page 600 with nothing counted can be cut even when
    // the panel has one page.
    if (m.pageId > 500) return (u >= 1 && a == 0 && onePopup) || (u == 0 && a <= 1);
    if (u != 0) return u >= 1 && a == 0 && onePopup;
    if (a != 0) return a == 1;
    // Nothing is counted on a page numbered 1 to 500, so the page itself is the subject. At least
    // one other page must remain: a pageCount of 1 refuses, and so does -1 for an unreadable
    // count.
    return s.pageCount > 1;
}

// Wider than CutRule, since popup buttons need not share one popup page and several popup items
// may go together: three items and no windows pass, while three items with one window fail.
bool DeleteRule(const CCommandSnapshot& s)
{
    const auto& m = s.summary;
    // For source 2 the indicated targets decide, and neither the summary's flags nor its panel
    // lock is consulted.
    if (s.selectionSource == 2) return s.indicatedCount >= 1 && s.firstIndicatedTag != 0;
    if (Any(m.kindFlags, 0xC0000) || s.summaryPanelLocked) return false;
    if (m.pageId < 1 || m.pageId > 1001 || m.externalButtons != 0) return false;
    // Page and popup buttons are added together because deletion treats them alike; any of them
    // excludes popup items and application windows from the same selection.
    const std::int32_t t = m.pageButtons + m.popupButtons, i = m.popupItems, a = m.appWindows;
    if (t != 0) return i == 0 && a == 0;
    if (m.pageId > 500) return !(i != 0 && a != 0);
    // With nothing counted on a page numbered 1 to 500, the same last-page limit as in CutRule
    // applies.
    if (i == 0 && a == 0) return s.pageCount > 1;
    return !(i != 0 && a != 0);
}

// Matches the clipboard's paste kind against the place that would receive it. A locked target
// panel refuses every kind, but with a summary panel id of 0 there is no lock to test and a tree
// selection can still accept a paste.
bool PasteRule(const CCommandSnapshot& s)
{
    const auto& m = s.summary;
    if (!s.hasViewController || (m.panelId != 0 && s.summaryPanelLocked)) return false;
    const std::int32_t k = s.pasteKind;
    auto in = [k](std::initializer_list<std::int32_t> kinds) {
        for (std::int32_t x : kinds)
            if (x == k) return true;
        return false;
    };
    // With the tree as source the node kind alone picks the accepted paste kinds, except that node
    // kind 3 also needs a page id of at most 1001. Paste kind 4, for example, is accepted on nodes
    // 3 and 4 but not on node 2. Each case returns, so the page rules below do not apply to tree
    // selections.
    if (s.selectionSource == 1) {
        switch (s.nodeKind) {
        case 2: return in({2, 3, 18, 19});
        case 3: return m.pageId <= 1001 && in({2, 4, 18, 20});
        case 4: return in({3, 4, 19, 20});
        case 5: return in({2, 18});
        case 6: return in({3, 19});
        default: return false;
        }
    }
    if (s.selectionSource == 2 || m.panelId == 0) return false;
    // The kinds are tested in turn and each match returns, so the final line is reached by kinds
    // not listed before it and accepts 16 on any page.
    if (in({2, 3, 18, 19})) return m.pageId < 1002;
    if (in({4, 20}))
        return m.pageId >= 1 && m.pageId <= 1001 && ((m.popupButtons > 0 && m.popupPages == 1) || m.popupItems <= 1);
    if (in({5, 21})) return m.pageId < 1002 && m.externalButtons == 0;
    if (k == 11) return m.pageId < 1002 || m.externalButtons != 0;
    return k == 16;
}

// Works on the counts figures rather than on the summary the other edit rules use. External
// buttons, page buttons and popup content must not be mixed. An empty page passes too, because
// zero popup items satisfies the last test.
bool SelectAllRule(const CCommandSnapshot& s)
{
    const auto& c = s.counts;
    if (c.pageId <= 0) return false;
    if (c.externalButtons != 0) return c.pageButtons == 0 && c.popupItems == 0 && c.popupButtons == 0;
    if (c.pageButtons > 0) return c.popupItems == 0 && c.popupButtons == 0;
    return (c.popupButtons > 0 && c.popupPages == 1) || c.popupItems <= 1;
}

// Pairs each tool with the edit mode that marks it as current, so at most one tool in the table is
// checked. Page limits differ by tool: on page 600 with pages open, list-box drawing is allowed
// and popup drawing is not, and from page 1002 on both are off.
void DrawingTools(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const bool noPanel = !s.hasViewController || s.selectionPanelId == 0;
    const std::int32_t page = s.selectionPageId;
    const std::pair<std::uint32_t, std::int32_t> tools[] = {{ID_EDIT_BUTTON_DRAW_TOOL, 0},
                                                            {ID_EDIT_LIST_BOX_DRAW_TOOL, 5},
                                                            {ID_EDIT_POPUP_DRAW_TOOL, 1},
                                                            {ID_EDIT_SELECTION_TOOL, 2},
                                                            {ID_EDIT_GRAB_PROPERTIES_TOOL, 3}};
    for (const auto& [id, mode] : tools) {
        // Without a panel the check is cleared explicitly, whereas the locked case further down
        // leaves it untouched.
        if (noPanel) {
            Check(out, id, false, false);
            continue;
        }
        const bool checked = s.editMode == mode;
        bool enabled = true;
        switch (id) {
        case ID_EDIT_BUTTON_DRAW_TOOL: enabled = s.openPages && s.selectionPagePopupType != 3 && page < 1002; break;
        case ID_EDIT_LIST_BOX_DRAW_TOOL: enabled = s.openPages && page < 1002; break;
        case ID_EDIT_POPUP_DRAW_TOOL: enabled = s.openPages && page < 502; break;
        case ID_EDIT_GRAB_PROPERTIES_TOOL: enabled = s.openPages; break;
        default: break;
        }
        // A locked panel disables the tool and leaves its check as it was.
        if (s.selectionPanelLocked) {
            Enable(out, id, false);
            continue;
        }
        Check(out, id, enabled, checked);
    }
    // The paint tool needs grabbed properties and an editable panel with an
    // open page.
    Check(out, ID_EDIT_PAINT_PROPERTIES_TOOL,
          !noPanel && s.services.propertiesGrabbed && !s.selectionPanelLocked && s.openPages, s.editMode == 4);
}

// Covers adding pages and popups, showing or hiding one popup on the selection page, and external
// controls. Popup type 3 leads to the application-window commands and the other types to the
// popup-page commands, so the two Show commands are not enabled together, nor are the two Hide
// commands.
void PageRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const bool panelOpen = s.panelId != 0 && !s.panelLocked;
    // An unreadable count of -1 does not block Add Page. With readable counts, 499 pages still
    // allow one more and 500 do not.
    Enable(out, ID_PANEL_ADD_PAGE, panelOpen && !(s.pageCount >= 0 && s.pageCount > kMaxPages - 1));
    // When the popup count cannot be read, the page count stands in for it. The next line also
    // needs at least one page, so an unreadable page count disables both popup commands.
    const std::int32_t popups = s.popupCount >= 0 ? s.popupCount : s.pageCount;
    const bool popupOk = panelOpen && s.pageCount >= 1 && popups < kMaxPages;
    Enable(out, ID_PANEL_ADD_POPUP_PAGE, popupOk);
    Enable(out, ID_PANEL_ADD_APPLICATION_WINDOW, popupOk);

    const auto& m = s.summary;
    const std::int32_t selPage = s.selectionPageId;
    // True when the tree has a popup page (502 to 1001) chosen and the selection page is an
    // ordinary page (1 to 500) of the same panel. Choosing popup 510 in the tree while page 3 is
    // the selection page qualifies; a popup of another panel does not.
    const bool treeShow = s.selectionSource == 1 && m.panelId == s.selectionPanelId && selPage >= 1 &&
                          selPage <= 500 && m.pageId >= 502 && m.pageId <= 1001;
    const std::int32_t type = s.summaryPagePopupType;
    Enable(out, ID_PAGE_SHOW_POPUP_PAGE, treeShow && type != 2 && type != 3);
    Enable(out, ID_PAGE_SHOW_APPLICATION_WINDOW, treeShow && type == 3);

    const bool selPageKnown = s.selectionPanelId > 0 && selPage > 0;
    bool hidePopup = false, hideWindow = false;
    // From the tree, the chosen popup must already be shown on the selection page. From a view,
    // the selected items decide, and popup items or popup buttons take precedence: Hide
    // Application Window needs both of those counts to be zero.
    if (selPageKnown && s.selectionSource == 1) {
        hidePopup = treeShow && type != 3 && s.summaryPopupShownOnSelectionPage;
        hideWindow = treeShow && type == 3 && s.summaryPopupShownOnSelectionPage;
    } else if (selPageKnown && s.selectionSource == 0) {
        hidePopup = (m.popupItems > 0 || m.popupButtons > 0) && m.appWindows == 0;
        hideWindow = m.popupItems == 0 && m.popupButtons == 0 && m.appWindows >= 1;
    }
    Enable(out, ID_PAGE_HIDE_POPUP_PAGE, hidePopup);
    Enable(out, ID_PAGE_HIDE_APPLICATION_WINDOW, hideWindow);
    Enable(out, ID_PAGE_HIDE_ALL_POPUP_PAGES_AND_APPLICATION_WINDOWS,
           s.selectionSource != 2 && s.hideAllPageShowsPopups);
    const bool external = m.panelId > 0 && m.pageId >= 1 && m.pageId <= 500 && s.summaryPageHasView;
    Check(out, ID_PAGE_SHOW_EXTERNAL_CONTROLS, external, external && s.summaryPageShowsExternal);
}

}  // namespace

// Builds the map from the snapshot alone, with no access to the window. A command without an entry
// keeps its present state, because UpdateCommandStates walks the entries of the map.
std::map<std::uint32_t, CCommandState> EvaluateCommandStates(const CCommandSnapshot& s)
{
    std::map<std::uint32_t, CCommandState> out;
    // If the panel count is unknown, no entry is made for New and Open, so they stay as they are
    // rather than being disabled.
    if (s.hasViewController && s.panelCount >= 0) {
        Enable(out, ID_FILE_NEW, s.panelCount < kMaxPanels);
        Enable(out, ID_FILE_OPEN, s.panelCount < kMaxPanels);
    }
    Enable(out, ID_FILE_CLOSE, s.panelId != 0);
    Enable(out, ID_FILE_SAVE, s.panelId != 0 && !s.panelLocked);
    Enable(out, ID_FILE_SAVE_AS, s.panelId != 0 && !s.panelLocked);

    out[ID_EDIT_UNDO].enabled = s.undoName.has_value();
    // The stored command name gets an ampersand in front, which makes its first letter the menu
    // mnemonic. Without a name the plain caption is restored, so an old command name does not
    // linger in the menu.
    out[ID_EDIT_UNDO].text = s.undoName ? "&" + *s.undoName : std::string("&Undo");
    out[ID_EDIT_REDO].enabled = s.redoName.has_value();
    out[ID_EDIT_REDO].text = s.redoName ? "&" + *s.redoName : std::string("Red&o");

    Enable(out, ID_EDIT_COPY, CopyRule(s));
    Enable(out, ID_EDIT_CUT, CutRule(s));
    Enable(out, ID_EDIT_DELETE, DeleteRule(s));
    Enable(out, ID_EDIT_PASTE, PasteRule(s));
    Enable(out, ID_EDIT_SELECT_ALL, SelectAllRule(s));
    Enable(out, ID_EDIT_RENAME,
           s.selectionSource == 1 && s.nodeKind >= 2 && s.nodeKind <= 4 && s.summary.panelId >= 1 &&
               s.summary.pageId < 1002);
    const bool focusable = s.selectedItemCount > 0 && !s.applyToAll;
    Enable(out, ID_EDIT_NEXT, focusable && !s.editFocusOnLast);
    Enable(out, ID_EDIT_PREVIOUS, focusable && !s.editFocusOnFirst);
    Enable(out, ID_EDIT_EXPAND_PORTS, s.selectionSource == 2 && s.indicatedCount >= 1 && s.summary.panelId != 0 &&
                           s.summary.pageId == 0);
    // Both commands share one rule. Inserting into a std::map leaves references to other entries
    // valid, so the copy is sound whichever side is looked up first.
    out[ID_EDIT_COLLAPSE_PORTS] = out[ID_EDIT_EXPAND_PORTS];
    Check(out, ID_EDIT_SHOW_GRID, s.openPages, s.openPages && s.gridVisible);
    Check(out, ID_EDIT_SNAP_TO_GRID, s.openPages, s.openPages && s.snapToGrid);
    Check(out, ID_EDIT_QUICK_INPUT_CURRENT_PROPERTY, true, s.quickInputMode == 2);
    Check(out, ID_EDIT_QUICK_INPUT_TEXT, true, s.quickInputMode == 1);
    Check(out, ID_EDIT_QUICK_INPUT_DISABLED, true, s.quickInputMode == 0);
    DrawingTools(s, out);
    PageRules(s, out);
    // Receives the same map after the rules above, so an id it writes again replaces the earlier
    // entry.
    EvaluateFurtherCommandStates(s, out);
    return out;
}

// Takes the snapshot, corrects an edit mode that does not suit the selection page, evaluates the
// rules and applies them. The preview and the state list come afterwards because their answers
// must replace the general ones while they hold the command focus.
void CMainFrame::UpdateCommandStates()
{
    CCommandSnapshot s;
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    CPageViewController* views = m_application.GetPageViewController();
    // A panel id of 0, an absent document manager or a failed read all count as not locked.
    auto locked = [dm](std::int32_t panelId) {
        VARIANT_BOOL value = VARIANT_FALSE;
        return panelId != 0 && dm != nullptr && dm->GetLockEdits(panelId, &value) == S_OK && value != VARIANT_FALSE;
    };
    // Accepts 32-bit and 16-bit integers; a failed read or any other variant type gives -1, which
    // the page rules handle as unreadable.
    auto count = [dm](std::int32_t property, std::int32_t panelId) {
        VARIANT v;
        if (dm == nullptr || panelId == 0 || dm->GetProperty(property, &v, panelId, 0, 0, 0, -1, 0) != S_OK) return -1;
        if (v.vt() == VT_I4) return static_cast<int>(v.lVal());
        if (v.vt() == VT_I2) return static_cast<int>(v.iVal());
        return -1;
    };
    // Pages outside 502 to 1001 give 0 without a query, so ordinary pages do not match the tests
    // for types 2 and 3.
    auto popupType = [dm](std::int32_t panelId, std::int32_t pageId) {
        std::int32_t type = 0;
        if (dm == nullptr || pageId < 502 || pageId > 1001 || dm->GetPopupType(panelId, pageId, &type) != S_OK) return 0;
        return type;
    };
    // Dereferences vc without a test, so call it only where vc is known to be non-null. The
    // returned pointer refers to the page's own list and is meant for immediate use; null means
    // the page was not found, which differs from an empty list.
    auto shownPopups = [vc](std::int32_t panelId, std::int32_t pageId) -> const std::vector<std::int32_t>* {
        if (panelId <= 0 || pageId <= 0) return nullptr;
        CVCPanelInfo* panel = nullptr;
        CVCPageInfo* page = nullptr;
        if (vc->FindPageInfo(CPageViewController::PageTarget(panelId, pageId), &panel, &page) != S_OK || page == nullptr)
            return nullptr;
        return &page->ShownPopupPages();
    };
    if (vc != nullptr) {
        s.hasViewController = true;
        s.panelCount = vc->GetPanelCount();
        // The first indicated target sets the current panel used by the file, undo and add-page
        // rules. The selection page read below is separate and may belong to another panel.
        const CTargID first = vc->GetIndicated(0);
        s.panelId = first.PanelID();
        s.panelLocked = locked(s.panelId);
        s.pageCount = count(kPropPanelItemCount13B, s.panelId);
        s.popupCount = count(kPropPanelItemCount13C, s.panelId);
        s.openPages = vc->HasOpenPages();
        const CTargID page = vc->GetSelectionPage();
        s.selectionPanelId = page.PanelID();
        s.selectionPageId = page.PageID();
        s.selectionPagePopupType = popupType(page.PanelID(), page.PageID());
        s.selectionPanelLocked = locked(page.PanelID());
        s.editMode = vc->GetEditMode();
        s.selectionSource = vc->GetSelectionSource();
        s.nodeKind = vc->GetNodeKind();
        s.applyToAll = vc->GetApplyToAll();
        if (!m_summaryCache) m_summaryCache = std::make_unique<CSelectionSummaryCache>();
        const CSelectionSummaryCache::Figures& figures = m_summaryCache->Get(*vc);
        s.summary = figures.summary;
        s.summaryPanelLocked = locked(s.summary.panelId);
        s.summaryPagePopupType = popupType(s.summary.panelId, s.summary.pageId);
        s.counts = figures.counts;
        s.pasteKind = CRavlin5::GetClipboardPasteKind();
        std::string name;
        // The name is stored only if the stack has an entry and the name could be read; otherwise
        // the optional stays empty, which disables the command and restores its default caption.
        if (s.panelId != 0 && !vc->IsUndoStackEmpty(s.panelId) && vc->GetUndoName(s.panelId, &name) == S_OK)
            s.undoName = name;
        if (s.panelId != 0 && !vc->IsRedoStackEmpty(s.panelId) && vc->GetRedoName(s.panelId, &name) == S_OK)
            s.redoName = name;
        s.selectedItemCount = figures.selectedItemCount;
        s.editFocusOnFirst = figures.editFocusOnFirst;
        s.editFocusOnLast = figures.editFocusOnLast;
        s.indicatedCount = vc->GetIndicatedList().size();
        s.firstIndicatedTag = first.ExtraTag();
        if (const auto* shown = shownPopups(s.selectionPanelId, s.selectionPageId))
            for (std::int32_t id : *shown)
                if (id == s.summary.pageId) s.summaryPopupShownOnSelectionPage = true;
        // Hide All acts on the selection page when the selection comes from a view, and on the
        // summary's page otherwise.
        const bool fromView = s.selectionSource == 0;
        if (const auto* shown = fromView ? shownPopups(s.selectionPanelId, s.selectionPageId)
                                         : shownPopups(s.summary.panelId, s.summary.pageId))
            s.hideAllPageShowsPopups = !shown->empty();
        if (views != nullptr && s.summary.pageId >= 1 && s.summary.pageId <= 500) {
            const CTargID summaryPage = CPageViewController::PageTarget(s.summary.panelId, s.summary.pageId);
            s.summaryPageHasView = views->HasView(summaryPage);
            CVCPanelInfo* panel = nullptr;
            CVCPageInfo* info = nullptr;
            s.summaryPageShowsExternal =
                vc->FindPageInfo(summaryPage, &panel, &info) == S_OK && info != nullptr && info->ExternalButtonsShown() != 0;
        }
    }
    // A draw tool that cannot draw on the selection page gives way: button
    // and list-box drawing end on the external-button page, popup drawing
    // on any popup page (becoming button drawing there when the Draw
    // drop-down offers it, the selection tool otherwise).
    if (vc != nullptr && s.selectionPanelId != 0 && !s.selectionPanelLocked && s.openPages) {
        const std::int32_t page = s.selectionPageId;
        std::int32_t mode = s.editMode;
        if (mode == 0 && page >= 1002 && s.selectionPagePopupType != 3) {
            mode = 2;
        } else if (mode == 5 && page >= 1002) {
            mode = 2;
        } else if (mode == 1 && page >= 502) {
            // With popup drawing active on page 600, the mode becomes 0 if some action of the bar
            // carries the id tested below, and 2 if none does or the bar is absent. On page 1002
            // it becomes 2 either way.
            bool offered = false;
            if (QToolBar* bar = ToolBar("Selection/Drawing Tools"))
                for (QAction* a : bar->actions()) offered = offered || a->data().toUInt() == 33063u;
            mode = page <= 1001 && offered ? 0 : 2;
            if (mode == 0) SetDrawToolDefault(ID_EDIT_BUTTON_DRAW_TOOL);
        }
        // The corrected mode goes to the controller and into the snapshot, so that DrawingTools
        // checks the tool now in force instead of the one just given up.
        if (mode != s.editMode) {
            vc->SetEditMode(mode);
            s.editMode = mode;
        }
    }
    // Without preferences the snapshot's defaults apply: grid and snapping off, quick input mode
    // 2.
    if (const CPreferences* preferences = m_application.GetPreferences()) {
        s.gridVisible = preferences->GetGridVisible();
        s.snapToGrid = preferences->GetSnapToGrid();
        s.quickInputMode = preferences->GetQuickInputMode();
    }
    // These two calls add to the snapshot and must come before the evaluation that reads it.
    TakeFurtherSnapshot(&s);
    TakePageChoiceSnapshot(&s);
    const std::map<std::uint32_t, CCommandState> states = EvaluateCommandStates(s);
    ApplyControlStates(states);
    for (const auto& [id, state] : states) {
        QAction* action = Command(id);
        if (action == nullptr) continue;
        // A command without a handler in this program stays disabled.
        action->setEnabled(m_handlers.count(id) != 0 && state.enabled);
        // Tests whether a check value is present, not whether it is true; the value itself is read
        // two lines below. A present false clears the mark.
        if (state.checked) {
            action->setCheckable(true);
            action->setChecked(*state.checked);
        }
        // Captions are held in code page 1252, while QString::fromStdString expects UTF-8, so
        // accented letters would be garbled without the conversion.
        if (state.text) action->setText(QString::fromStdString(TextCodec::Cp1252ToUtf8(*state.text)));
    }
    ApplyPropertiesCommandStates();
    // The preview's toolbar commands take their states from the pane.
    if (m_buttonPreview != nullptr) {
        for (std::uint32_t id : {ID_BUTTON_PREVIEW_ENABLE_DISABLE, ID_BUTTON_PREVIEW_SOUND_ON_OFF, ID_BUTTON_PREVIEW_PUSH}) {
            QAction* action = Command(id);
            // Asks the pane only about commands the rules left enabled, so here the pane can turn
            // a command off but not back on.
            if (action == nullptr || !action->isEnabled()) continue;
            bool enabled = false, checked = false;
            m_buttonPreview->QueryCommand(id, &enabled, &checked);
            action->setEnabled(enabled);
            action->setCheckable(true);
            action->setChecked(checked);
        }
        m_buttonPreview->UpdateToolBar();
        // While the preview holds the command focus, the edit commands are off.
        if (vc != nullptr && vc->GetCommandObserver() == &m_buttonPreview->Control())
            for (const auto& [id, action] : m_commands) {
                bool enabled = false, checked = false;
                // Only ids the preview control recognises are changed; for the rest QueryCommand
                // returns false and the earlier state stands.
                if (m_buttonPreview->Control().QueryCommand(id, &enabled, &checked)) action->setEnabled(enabled);
            }
    }
    UpdateAnimationWizardCommand();
    // The state list answers its own commands while it has the command focus.
    const CStateListCtrl* stateList =
        m_stateBrowser != nullptr && vc != nullptr && vc->GetCommandObserver() == m_stateBrowser->List()
            ? m_stateBrowser->List()
            : nullptr;
    // Runs last, so for commands the list recognises its answer replaces both the rules' result
    // and the handler test above.
    if (stateList != nullptr)
        for (const auto& [id, action] : m_commands) {
            bool enabled = false;
            if (!stateList->QueryCommand(id, &enabled)) continue;
            action->setEnabled(enabled);
            // Check marks are set just for the ids in this range; the list's other commands
            // receive an enabled state alone.
            if (id >= CStateListCtrl::kCmdSizeFirst && id <= CStateListCtrl::kCmdSizeCustom) {
                action->setCheckable(true);
                action->setChecked(stateList->IsCommandChecked(id));
            }
        }
}
