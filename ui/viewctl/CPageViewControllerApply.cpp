// Executed commands applied to the open page views: each command, its
// sub-commands and the commands an arrange request expands into change the
// rendered objects in place; every view that reported a change works off its
// redraw queue once at the end.
#include "model/core/PropertyIds.h"
#include "ui/viewctl/CPageViewController.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "ui/viewctl/CPageViewApplyTable.h"
#include "ui/viewctl/CVCActiveViewList.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>

namespace {

// Control enters through OnHintObject, which applies the root command, then its sub-commands, then
// the commands that were added on the way. Each step goes through ApplyCommandToView first to the
// view open on the page it names and then, for popup pages and external buttons, to the panel's
// views that show them. The remaining methods make one kind of change to a view or a whole panel.
// They share m_views, which tells whether a view pointer still counts, and m_touched, which is set
// only while a walk runs and postpones redrawing to its end.
constexpr std::int32_t kBarGraph = 2;

// The page id wins, and the popup page id counts only when the page id is 0: page 0 with popup
// page 7 gives 7. With both at 0 the result is 0, which callers take as a command that concerns no
// single page.
std::int32_t HolderOf(const CQ8Command& command)
{
    return command.PageID() != 0 ? command.PageID() : command.PopupPageID();
}

// The numbers a state list holds: one number, or an array of them.
std::vector<std::int64_t> NumbersOf(const VARIANT& value)
{
    std::vector<std::int64_t> out;
    std::int64_t n = 0;
    if (value.IsArray() && value.parray()) {
        // Elements that do not convert to an integer are left out, so the list can be shorter than
        // the array.
        for (std::size_t i = 0; i < value.parray()->ElementCount(); ++i)
            if (value.parray()->At(i).GetInteger(n)) out.push_back(n);
    } else if (value.GetInteger(n)) {
        out.push_back(n);
    }
    return out;
}

}  // namespace

// Looks the type up first, through kLike when it borrows another type's rows, then scans those
// rows for the action. CT_MultiState with CA_Cut, for example, uses the CT_State rows and gives
// VC_HINT_CUT_CURRENT. An unknown type and an unknown action both give 0.
std::int32_t CPageViewController::DeriveHint(std::int32_t type, std::int32_t action)
{
    struct Row {
        std::int32_t action;
        std::int32_t hint;
    };
    // Built once, on the first call. Within a type the first row with a matching action wins, so
    // an action should appear once per type.
    static const std::map<std::int32_t, std::vector<Row>> kTable = {
        {CT_Panel,
         {{CA_SetValue, VC_HINT_SETVALUE},
          {CA_Create, VC_HINT_OPEN_PANEL},
          {CA_Open, VC_HINT_OPEN_PANEL},
          {15, VC_HINT_OPEN_PANEL},
          {CA_Save, VC_HINT_SAVE_PANEL},
          {CA_Close, VC_HINT_CLOSE_PANEL}}},
        {CT_Page,
         {{CA_SetValue, VC_HINT_SETVALUE},
          {CA_Create, VC_HINT_ADD_PAGE},
          {CA_Paste, VC_HINT_ADD_PAGE},
          {CA_Destroy, VC_HINT_REMOVE_PAGE},
          {CA_Cut, VC_HINT_REMOVE_PAGE},
          {CA_Open, VC_HINT_SHOW_PAGE},
          {27, VC_HINT_ORDER_ITEMS},
          {28, VC_HINT_RESIZE_ITEMS},
          {33, VC_HINT_PAGE_ACTION33}}},
        {CT_PopupPage,
         {{CA_SetValue, VC_HINT_SETVALUE},
          {CA_Create, VC_HINT_ADD_POPUPPAGE},
          {CA_Paste, VC_HINT_ADD_POPUPPAGE},
          {CA_Destroy, VC_HINT_REMOVE_POPUPPAGE},
          {CA_Cut, VC_HINT_REMOVE_POPUPPAGE},
          {CA_Open, VC_HINT_SHOW_PAGE},
          {27, VC_HINT_ORDER_ITEMS},
          {33, VC_HINT_PAGE_ACTION33}}},
        {CT_Button,
         {{CA_SetValue, VC_HINT_SETVALUE},
          {CA_Create, VC_HINT_ADD_BUTTON},
          {CA_Paste, VC_HINT_ADD_BUTTON},
          {CA_Destroy, VC_HINT_REMOVE_BUTTON},
          {CA_Cut, VC_HINT_REMOVE_BUTTON}}},
        {CT_State,
         {{CA_SetValue, VC_HINT_SETVALUE},
          {CA_Create, VC_HINT_ADD_STATE},
          {CA_Destroy, VC_HINT_CUT_CURRENT},
          {CA_Cut, VC_HINT_CUT_CURRENT},
          {CA_Copy, VC_HINT_COPY_CURRENT},
          {CA_Paste, VC_HINT_PASTE_CURRENT},
          {CA_MoveUp, VC_HINT_STATE_ACTION19},
          {CA_MoveDown, VC_HINT_STATE_ACTION20},
          {CA_Replace, VC_HINT_REPLACE_CURRENT},
          {CA_Edit, VC_HINT_REPLACE_CURRENT},
          {CA_Insert, VC_HINT_INSERT_CURRENT}}},
        {CT_Palette, {{CA_SetValue, VC_HINT_SETVALUE}, {CA_Open, VC_HINT_OPEN_PALETTE}}},
        {CT_BitmapEntry,
         {{CA_SetValue, VC_HINT_SETVALUE}, {CA_Create, VC_HINT_ADD_PICTURE}, {CA_Destroy, VC_HINT_REMOVE_PICTURE}}},
        {CT_Image,
         {{CA_SetValue, VC_HINT_SETVALUE},
          {CA_Create, VC_HINT_ADD_IMAGES},
          {CA_Destroy, VC_HINT_CUT_CURRENT},
          {CA_Cut, VC_HINT_CUT_CURRENT},
          {CA_Copy, VC_HINT_COPY_CURRENT},
          {CA_Paste, VC_HINT_PASTE_CURRENT},
          {CA_Replace, VC_HINT_REPLACE_CURRENT},
          {CA_Edit, VC_HINT_REPLACE_CURRENT}}},
        {CT_Sound,
         {{CA_SetValue, VC_HINT_SETVALUE},
          {CA_Create, VC_HINT_ADD_SOUNDS},
          {CA_Destroy, VC_HINT_CUT_CURRENT},
          {CA_Cut, VC_HINT_CUT_CURRENT},
          {CA_Copy, VC_HINT_COPY_CURRENT},
          {CA_Paste, VC_HINT_PASTE_CURRENT}}},
        {CT_DynamicImage, {{CA_Open, VC_HINT_DYNAMIC_IMAGES_REFRESH}, {CA_Close, VC_HINT_DYNAMIC_IMAGES_REFRESH}}},
    };
    // Types that follow another type's row.
    static const std::map<std::int32_t, std::int32_t> kLike = {
        {CT_DynSetupPage, CT_Page}, {CT_DynSetupPopupPage, CT_PopupPage}, {CT_ListBox, CT_Button},
        {CT_AddressedButton, CT_Button}, {CT_MultiButton, CT_Button}, {CT_MultiState, CT_State}};
    // The redirection is followed a single step, so a type named on the right side of kLike needs
    // rows of its own in kTable.
    const auto like = kLike.find(type);
    const auto rows = kTable.find(like == kLike.end() ? type : like->second);
    if (rows == kTable.end()) return 0;
    for (const Row& row : rows->second)
        if (row.action == action) return row.hint;
    return 0;
}

// ---- the walk ---------------------------------------------------------------------------

void CPageViewController::OnHintObject(CViewControllerObservable* observable, std::int32_t hint,
                                       const CQ8Command* command, std::int32_t first, std::int32_t second)
{
    (void)observable;
    (void)first;
    (void)second;
    if (!command) return;
    // The walk steps through the executed command's sub-commands; the
    // command itself is not changed.
    auto* root = const_cast<CQ8Command*>(command);
    // Owns the commands that handlers add during the walk, and has to outlive the loop that
    // applies them.
    std::vector<std::unique_ptr<CQ8Command>> extra;
    std::map<CTargID, RECT> touched;
    // Walks can nest: a walk started while another runs collects into its own map and puts the
    // outer map back when it ends.
    std::map<CTargID, RECT>* outer = m_touched;
    m_touched = &touched;

    // Applies one step to every view it concerns. A code of 0 means the hint is derived from the
    // step's type and action; only the root arrives with a hint from outside.
    const auto apply = [&](std::int32_t code, const CQ8Command& step) {
        std::int32_t result = 0;
        step.GetResult(&result);
        // Failed steps are skipped, and so is S_FALSE, which is a success code and would pass a
        // test for negative results alone.
        if (result < 0 || result == S_FALSE) return;
        if (code == 0) code = DeriveHint(step.Type(), step.Action());
        const std::int32_t panelId = step.PanelID(), holderId = HolderOf(step);
        // Without a valid panel and holder id there is no view of its own, yet the step is still
        // applied with a null view, so that changes not tied to one page are handled too.
        IDesignView* own = panelId >= 1 && holderId >= 1 ? GetDesignView(panelId, holderId) : nullptr;
        bool changed = false;
        RECT rect{};
        ApplyCommandToView(own, code, &step, &changed, &rect, false, false, &extra);
        if (changed) AccumulateDirtyRect(PageTarget(panelId, holderId), rect, &touched);
        // The popup test takes precedence: a holder id that met both conditions would be treated
        // as a popup page.
        const bool popupHolder = CTargID::IsPopupPageId(holderId);
        const bool externalHolder = holderId >= CTargID::kExternalButtonsBase;
        // An ordinary page is drawn only in its own view, which has just been served. Popup pages
        // and external buttons can also appear in views of other pages.
        if (!popupHolder && !externalHolder) return;
        for (IDesignView* view : DesignViewsOfPanel(panelId)) {
            // The list was taken before the loop, and applying the step to one view may close
            // another, so registration is checked before the pointer is used.
            if (!view || !IsRegistered(view)) continue;
            // Copied before the step is applied, because the view may be gone afterwards and its
            // id is still needed to record the change.
            const std::int32_t pageId = view->PageID();
            bool popupMode = false, externalMode = false;
            if (popupHolder) popupMode = view->PageView().IsPopupPageShown(holderId) != 0;
            else externalMode = pageId == holderId || pageId == holderId - CTargID::kExternalButtonsBase;
            if (!popupMode && !externalMode) continue;
            changed = false;
            rect = RECT{};
            ApplyCommandToView(view, code, &step, &changed, &rect, popupMode, externalMode, &extra);
            if (changed && IsRegistered(view)) AccumulateDirtyRect(PageTarget(panelId, pageId), rect, &touched);
        }
    };

    try {
        // The iterator's position is kept in the command itself. It is reset again after the root
        // has been applied, so the loop begins at the first sub-command even if handling the root
        // moved it.
        root->ResetSubCommandIterator();
        apply(hint, *root);
        root->ResetSubCommandIterator();
        while (CQ8Command* step = root->NextSubCommand()) apply(0, *step);
        // Applying an entry may append more, so the size is read again on each pass and no vector
        // iterator is held. The command being applied stays valid when the vector grows, since
        // only the owning pointers move. Sub-commands of these entries are not walked.
        for (std::size_t i = 0; i < extra.size(); ++i) apply(0, *extra[i]);
    } catch (...) {
        // m_touched points at a local map, so it must be put back before the exception leaves this
        // function.
        m_touched = outer;
        throw;
    }
    m_touched = outer;
    extra.clear();
    // Views are looked up again by target, so one that closed during the walk is simply not found.
    // A view touched by ten steps still works off its queue once.
    for (const auto& [target, rect] : touched)
        if (CFGView* view = GetViewOfTarget(target)) view->ProcessInvalidQueue();
}

// Compares addresses without dereferencing the argument, so it may be asked about a view that has
// already been destroyed.
bool CPageViewController::IsRegistered(const IDesignView* view) const
{
    for (const auto& [key, registered] : m_views)
        if (registered == view) return true;
    return false;
}

void CPageViewController::MarkTouched(IDesignView& view)
{
    // The empty rectangle serves only to enter the view in the map; the end of the walk goes by
    // the target, and the view's own queue holds what to redraw.
    if (m_touched) AccumulateDirtyRect(PageTarget(view.PanelID(), view.PageID()), RECT{}, m_touched);
    else view.PageView().ProcessInvalidQueue();
}

// ---- one command, one view ----------------------------------------------------------------

void CPageViewController::ApplyCommandToView(IDesignView* view, std::int32_t hint, const CQ8Command* command,
                                             bool* changed, RECT* changedRect, bool popupMode, bool externalMode,
                                             std::vector<std::unique_ptr<CQ8Command>>* extraCommands)
{
    // Callers may pass null for either output. The locals stand in, so the handlers always receive
    // valid pointers, and both outputs are reset before any early return.
    bool localChanged = false;
    RECT localRect{};
    if (!changed) changed = &localChanged;
    if (!changedRect) changedRect = &localRect;
    *changed = false;
    *changedRect = RECT{};
    if (!command) return;
    std::int32_t result = 0;
    command->GetResult(&result);
    // Only failures stop here. S_FALSE is filtered by the walk, so a direct caller that wants it
    // skipped has to test for it.
    if (result < 0) return;
    // The hint is passed on unchanged; a 0 is not derived here as it is in the walk.
    CPageViewApplyTable::Apply(*this, {view, hint, *command, popupMode, externalMode, command->PanelID(),
                                       HolderOf(*command), command->ButtonID(), changed, changedRect, extraCommands});
}

void CPageViewController::ApplyPageSizeChange(IDesignView& view, std::int32_t panelId, std::int32_t pageId)
{
    std::int64_t width = 0, height = 0;
    // Both values are read before anything is set, so a failed read leaves frame and page view at
    // their old, matching sizes.
    if (!ReadInteger(kPropPageWidth, &width, panelId, pageId) ||
        !ReadInteger(kPropPageHeight, &height, panelId, pageId))
        return;
    view.SetFramePageSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    view.PageView().SetPageSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

// Reloads a button's states only when the edit can alter what the button displays, which means
// comparing the displayed state with the state numbers the command touched. It runs after the
// command, so counts read from the model are already the new ones.
void CPageViewController::ApplyStateEdit(IDesignView* view, const CQ8Command& command, bool popupMode)
{
    const std::int32_t panelId = command.PanelID(), holderId = HolderOf(command), buttonId = command.ButtonID();
    const std::int32_t type = command.Type(), action = command.Action(), edited = command.StateID();
    // An image command without a page may concern any page of the panel, so all its open views are
    // redrawn.
    if (holderId <= 0) {
        if (type == CT_Image)
            for (IDesignView* v : DesignViewsOfPanel(panelId))
                if (v) RedrawWhole(*v);
        return;
    }
    if ((type != CT_State && type != CT_MultiState) || !view) return;
    CFGView& fg = view->PageView();
    CFGPopupPage* popup = popupMode ? fg.FindShownPopupPage(holderId) : nullptr;
    // In popup mode the button is looked for on the popup page shown in this view, not among the
    // page's own buttons.
    CFGButton* button = popupMode ? (popup ? popup->FindButton(buttonId) : nullptr) : fg.FindButton(buttonId);
    const std::int32_t buttonType = button ? button->Type() : 0;
    // A missing button, or one whose displayed state is not positive, counts as showing state 1.
    const std::int32_t shown = button && button->DisplayedState() > 0 ? button->DisplayedState() : 1;
    const auto reload = [&] { ReloadButtonStates(*view, panelId, holderId, buttonId, popupMode); };

    switch (action) {
    case CA_Create:
    case CA_Insert:
        // A new state shifts those from its position upwards. With state 3 shown, an insertion at
        // 2 reloads, while one at 4 leaves the display as it is.
        if (shown >= edited) reload();
        return;
    case CA_Destroy:
    case CA_Cut: {
        std::int64_t count = 0;
        const bool known = ReadInteger(kPropButtonStateCount, &count, panelId, holderId, buttonId);
        // With 4 states and the 4th shown, cutting it leaves a count of 3, so state 3 is
        // displayed. With state 3 of 5 shown, cutting state 2 reloads because the later states
        // moved down, and cutting state 5 does nothing. When the count cannot be read, only the
        // positions are compared.
        if (known && count < shown) {
            // The displayed state went: the last state is shown in its place.
            if (button && count >= 1) button->SetDisplayState(static_cast<std::int32_t>(count));
            reload();
        } else if (shown >= edited) {
            reload();
        }
        return;
    }
    case CA_Move: {
        const VARIANT* from = command.ValueList();
        const VARIANT* to = command.SecondValueList();
        if (!from || !to) return;
        const std::vector<std::int64_t> a = NumbersOf(*from), b = NumbersOf(*to);
        // Each pair is one move, and all states between its two ends shift. A move from 2 to 5
        // affects states 2 to 5, so a displayed state 4 reloads and a displayed state 1 does not.
        // One hit is enough, and entries without a partner are ignored.
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (shown >= std::min(a[i], b[i]) && shown <= std::max(a[i], b[i])) {
                reload();
                return;
            }
        return;
    }
    case CA_Replace:
    case CA_Edit: {
        VARIANT value;
        if (command.DataItem()) command.DataItem()->GetValue(&value);
        for (std::int64_t n : NumbersOf(value))
            if (n == shown || (n == 2 && buttonType == kBarGraph)) {
                reload();
                return;
            }
        return;
    }
    default:
        return;
    }
}

void CPageViewController::DropImagesOfCommand(const CQ8Command& command)
{
    const VARIANT* names = command.ValueList();
    const std::int32_t panelId = command.PanelID();
    // Only an array of strings is accepted; a single string is ignored.
    if (panelId <= 0 || !names || !m_services.imageCache || names->vt() != (VT_ARRAY | VT_BSTR) || !names->parray())
        return;
    const std::string folder = ReadText(kPropMapResourceLocation, panelId, 0);
    // Cache entries are addressed by the panel's resource folder, a backslash and the file name,
    // so the names in the command must be relative to that folder.
    for (std::size_t i = 0; i < names->parray()->ElementCount(); ++i)
        m_services.imageCache->RemoveImage(folder + "\\" + names->parray()->At(i).bstrVal());
}

void CPageViewController::RefreshPanelColours(std::int32_t panelId)
{
    for (IDesignView* view : DesignViewsOfPanel(panelId)) {
        if (!view) continue;
        // Colours are refreshed before the redraw, which would otherwise still paint the old ones.
        view->PageView().RefreshColours();
        RedrawWhole(*view);
    }
}

void CPageViewController::RedrawSubPageViews(std::int32_t panelId, std::int32_t setId)
{
    if (!m_activeViews) return;
    // Only views whose page has a sub-page view button for this set are redrawn; the panel's other
    // views are left alone.
    for (IDesignView* view : DesignViewsOfPanel(panelId))
        if (view && view->PageView().FindSubPageViewButton(0, setId)) view->PageView().RedrawAll();
}

// Goes through the panel's registered views and, for each, builds a fresh external button set,
// takes over the page size, reloads the page and hands the set over last. The order matters
// because the set is checked against the page, which must have its new size by then.
void CPageViewController::RebuildViewsAfterExternalChange(std::int32_t panelId)
{
    CQ7DocManager* documents = DocManager();
    if (!documents) return;
    for (IDesignView* view : DesignViewsOfPanel(panelId)) {
        if (!view || !IsRegistered(view)) continue;
        CFGView& fg = view->PageView();
        const std::int32_t pageId = view->PageID();
        // Page 3 becomes kExternalButtonsBase + 3; an id already in the external range is kept.
        const std::int32_t holder = pageId < CTargID::kExternalButtonsBase ? pageId + CTargID::kExternalButtonsBase : pageId;
        std::unique_ptr<CFGExternalButtons> set;
        VARIANT_BOOL has = VARIANT_FALSE;
        if (documents->HasExternalButtons(panelId, &has) == S_OK && has == VARIANT_TRUE) {
            set = std::make_unique<CFGExternalButtons>(panelId, holder, &fg);
            auto item = std::make_unique<CQ7DataModelItem>(kPropPagePage);
            // Points into the tree that item owns, so item has to live until the set has been
            // loaded.
            CQ7DataModelItem* written = item.get();
            const bool ok = documents->WriteObjectData(item.get(), panelId, holder, 0, 0) == S_OK;
            // The writer fills the set item or hangs one under it.
            if (ok && item->ChildCount() > 0 && item->ChildAt(0)->PropertyId() == kPropPagePage)
                written = item->ChildAt(0);
            if (!ok || FAILED(set->LoadFromDataModel(written))) set.reset();
        }
        std::int64_t width = 0, height = 0;
        // If the size cannot be read, the page is not reloaded either, but the external button set
        // is still handed over.
        if (pageId > 0 && ReadInteger(kPropPageWidth, &width, panelId, pageId) &&
            ReadInteger(kPropPageHeight, &height, panelId, pageId)) {
            view->SetFramePageSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
            fg.SetPageSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
            ReloadPage(*view, panelId, pageId);
        }
        // A set that does not fit around the page is refused and dropped; the
        // view keeps its old one.
        fg.SetExternalButtons(set);
    }
}

// Collects one close command for each page and popup page that no view of the panel shows, and
// runs them together as a single command.
void CPageViewController::ReleaseUnshownPages(std::int32_t panelId)
{
    CQ7DocManager* documents = DocManager();
    IDocumentPanel* found = nullptr;
    if (!documents || !m_viewController || panelId <= 0 || documents->FindPanel(panelId, &found) != S_OK) return;
    auto* panel = dynamic_cast<CQ7Panel*>(found);
    if (!panel) return;
    std::vector<CPageFileList> pages, popups;
    panel->GetPageFileEntries(&pages);
    panel->GetPopupPageFileEntries(&popups, VARIANT_FALSE, VARIANT_FALSE);
    // Stays null when every page is in use, and then no command is run.
    std::unique_ptr<CQ8Command> root;
    // Dropping loaded data after a save is no edit: nothing to undo.
    const auto add = [&](std::int32_t type, std::int32_t id, VARIANT property) {
        CCommandBuilder(CA_Close, type).Property(std::move(property)).Panel(panelId).Page(id).NotUndoable().AppendTo(
            &root);
    };
    // Nothing has been executed while the list is being built, so an exception drops the whole
    // request and leaves the loaded pages as they are.
    try {
        for (const CPageFileList& entry : pages) {
            const std::int32_t id = entry.EntryPageID();
            if (id > 0 && !GetDesignView(panelId, id)) add(CT_Page, id, VARIANT::I4(0));
        }
        for (const CPageFileList& entry : popups) {
            const std::int32_t id = entry.EntryPageID();
            if (id <= 0 || GetDesignView(panelId, id)) continue;
            bool shown = false;
            // A popup page without a view of its own may still be displayed on a page of this
            // panel, and its data has to stay loaded then.
            for (const auto& [key, view] : m_views)
                if (view && key.PanelID() == panelId && view->PageView().IsPopupPageShown(id)) shown = true;
            if (!shown) add(CT_PopupPage, id, VARIANT());
        }
    } catch (...) {
        return;
    }
    if (root) m_viewController->ProcessCommand(root.get(), CViewController::kModeNormal);
}
