/*
 * Shows every open project as a tree of pages, popup pages, sub-pages and application windows, and
 * keeps it in step with the navigator's notifications. Each workspace item stores the entry that
 * shows it, so a hint naming an item leads straight to its row. An item starts unplaced in its
 * panel, and the folder that shows it takes ownership once that folder has an entry, so folders
 * must be built before their contents. User actions change no rows directly: opening, renaming,
 * deleting and dropping go to the view controller or navigator as commands, and the hints that
 * come back move, rename or remove the entries.
 */
#include "ui/navigator/tree/CPageTreeCtrl.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Trace.h"
#include "ui/navigator/workspace/CNavController.h"
#include "ui/navigator/workspace/CWIAppWindow.h"
#include "ui/navigator/workspace/CWIExternalButtons.h"
#include "ui/navigator/workspace/CWIFolder.h"
#include "ui/navigator/workspace/CWIPage.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/navigator/workspace/CWIPopupPage.h"
#include "ui/navigator/workspace/CWISubPage.h"
#include "ui/navigator/workspace/NavHints.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>

#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kDeleteCommand = 32836;
constexpr std::int32_t kExternalControlsId = CTargID::kExternalButtonsBase;

void Trace(const char* format, const char* text = "")
{
    RVL_TRACE_WHERE();
    TraceMessage(format, text);
}

// Panels and other kinds without a name here give the empty string. It is static because the
// function returns a reference, which must outlive the call.
const std::string& NameOf(const CWIBase* item)
{
    static const std::string none;
    switch (item->Kind()) {
    case CWIBase::kPage: return static_cast<const CWIPage*>(item)->GetName();
    case CWIBase::kPopupPage: return static_cast<const CWIPopupPage*>(item)->GetName();
    case CWIBase::kSubPage: return static_cast<const CWISubPage*>(item)->GetName();
    case CWIBase::kAppWindow: return static_cast<const CWIAppWindow*>(item)->GetName();
    case CWIBase::kFolder: return static_cast<const CWIFolder*>(item)->GetName();
    case CWIBase::kExternalControls: return static_cast<const CWIExternalButtons*>(item)->GetName();
    default: return none;
    }
}

// Gives 0 for panels, folders and external controls, so callers test for an id above 0 before they
// address a page.
std::int32_t IdOf(const CWIBase* item)
{
    switch (item->Kind()) {
    case CWIBase::kPage: return static_cast<const CWIPage*>(item)->GetId();
    case CWIBase::kPopupPage: return static_cast<const CWIPopupPage*>(item)->GetId();
    case CWIBase::kSubPage: return static_cast<const CWISubPage*>(item)->GetId();
    case CWIBase::kAppWindow: return static_cast<const CWIAppWindow*>(item)->GetId();
    default: return 0;
    }
}

// Accepts null and items that are no folder, giving 0 for both, so callers can compare the result
// with a folder type without checking the kind first.
std::int32_t FolderTypeOf(const CWIBase* item)
{
    return item != nullptr && item->Kind() == CWIBase::kFolder ? static_cast<const CWIFolder*>(item)->GetFolderType()
                                                               : 0;
}

// The order of the children of "Popup Pages", a group folder, "Sub-Pages"
// and "Application Windows": the group (a group folder's name) with the
// locale's collation, then the name ignoring case. Ungrouped popup pages
// come before the group folders.
bool PopupOrder(const CWIBase* a, const CWIBase* b)
{
    // First sort key. A popup page "zeta" without a group has an empty key and a group folder
    // "Alpha" has "Alpha", so "zeta" comes first although its name sorts later. Sub-pages and
    // application windows all have an empty key, which leaves their order to the name.
    const auto first = [](const CWIBase* item) -> QString {
        if (item->Kind() == CWIBase::kPopupPage)
            return CProjectTreeCtrl::TextOf(static_cast<const CWIPopupPage*>(item)->GetGroup());
        if (item->Kind() == CWIBase::kFolder) return CProjectTreeCtrl::TextOf(NameOf(item));
        return {};
    };
    // Second sort key, reached only when the first keys are equal. Inside a group folder all popup
    // pages share the group, so this key alone orders them.
    const auto second = [](const CWIBase* item) -> QString {
        return item->Kind() == CWIBase::kFolder ? QString() : CProjectTreeCtrl::TextOf(NameOf(item));
    };
    const int c = QString::localeAwareCompare(first(a), first(b));
    if (c != 0) return c < 0;
    return QString::compare(second(a), second(b), Qt::CaseInsensitive) < 0;
}

// Strict order: names that differ only in case are equal, and the function is false both ways
// round. The insertion loop and the stable sort both depend on that.
bool PageOrder(const CWIBase* a, const CWIBase* b)
{
    return QString::compare(CProjectTreeCtrl::TextOf(NameOf(a)), CProjectTreeCtrl::TextOf(NameOf(b)),
                            Qt::CaseInsensitive) < 0;
}

bool HasControlCharacters(const std::string& text)
{
    // The bytes are read as unsigned, because with a signed char every byte from 0x80 up would be
    // negative, count as below 0x20 and make names with non-ASCII letters look like control text.
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

CPageTreeCtrl::CPageTreeCtrl(const Services& services, QWidget* parent) : CProjectTreeCtrl(services, kSourceId, parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setObjectName(QStringLiteral("Pages"));
    // The folder image follows the open state through these two signals, so code that expands an
    // entry need not set the image itself.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { SetImage(Model()->itemFromIndex(i), 1); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) { SetImage(Model()->itemFromIndex(i), 0); });
    // The tree is filled for the projects open before it was made.
    if (Navigator() != nullptr)
        for (CWIPanel* panel : Navigator()->GetPanels()) OnOpenPanel(panel);
}

// The entry pointer lives on the workspace item, in a slot for this tree. Null goes in and comes
// out as null, which lets callers pass an optional panel or page and test just the result.
QStandardItem* CPageTreeCtrl::EntryOf(const CWIBase* item) const
{
    return item != nullptr ? static_cast<QStandardItem*>(item->ProjectTreeEntry()) : nullptr;
}

void CPageTreeCtrl::SetEntryOf(CWIBase* item, QStandardItem* entry) { item->SetProjectTreeEntry(entry); }

// ---- Notifications ----

void CPageTreeCtrl::OnNavNotify(CNavControllerObservable*, std::int32_t code, std::int32_t, CWIBase* item1,
                                CWIBase* item2)
{
    // Stays null when the first item is missing or is no panel. Each case that needs a panel
    // therefore tests this pointer, or passes it to EntryOf, which accepts null.
    auto* panel = item1 != nullptr && item1->Kind() == CWIBase::kPanel ? static_cast<CWIPanel*>(item1) : nullptr;
    switch (code) {
    case VC_HINT_OPEN_PANEL:
        if (panel != nullptr) OnOpenPanel(panel);
        break;
    case VC_HINT_CLOSE_PANEL:
        if (panel == nullptr) break;
        // Pending edits and the pressed row may belong to the project that is going, so both are
        // dropped before any row is removed.
        DisarmEdit();
        m_pressed = QPersistentModelIndex();
        if (QStandardItem* entry = EntryOf(panel)) {
            // The items hold plain pointers to their entries and removeRow deletes those entries,
            // so the items must forget them first.
            ForgetEntries(entry);
            Model()->removeRow(entry->row());
        }
        m_cachedPanel = m_cachedLevel = m_cachedPage = m_cachedClass = 0;
        break;
    case VC_HINT_RENAME_POPUPPAGE:
    case VC_HINT_RENAME_PAGE:
        // Both hints are handled alike because the new name is read from the item. A name decides
        // the place in the folder, so the folder is sorted again after the text changes.
        if (item2 != nullptr && item2->IsPageLike())
            if (QStandardItem* entry = EntryOf(item2)) {
                entry->setText(TextOf(NameOf(item2)));
                if (auto* folder = dynamic_cast<CWIFolder*>(item2->GetParent())) SortFolder(folder);
            }
        break;
    case VC_HINT_RENAME_PANEL:
    case NAV_HINT_PANEL_TYPE_CHANGE:
        if (panel == nullptr) break;
        if (QStandardItem* entry = EntryOf(panel)) entry->setText(TextOf(BuildPanelLabel(panel)));
        // A new panel type can add or take away the external controls and the sub-pages folder, so
        // both are checked again. A plain rename changes just the label.
        if (code == NAV_HINT_PANEL_TYPE_CHANGE) {
            UpdateExternalControls(panel);
            UpdateSubPagesFolder(panel);
        }
        break;
    case VC_HINT_ADD_PAGE:
        if (panel != nullptr && item2 != nullptr) InsertPage(panel, item2);
        break;
    case VC_HINT_ADD_POPUPPAGE:
        if (panel != nullptr && item2 != nullptr) InsertPopup(panel, item2);
        break;
    case VC_HINT_REMOVE_PAGE:
        if (item2 != nullptr && EntryOf(item2) != nullptr) RemoveItem(item2);
        break;
    case VC_HINT_REMOVE_POPUPPAGE:
        if (item2 != nullptr && EntryOf(item2) != nullptr) {
            // The parent is read before the removal, since the item may not be used afterwards.
            // The folder then gets a new insertion point, or goes itself if it was a group that is
            // now empty.
            auto* folder = dynamic_cast<CWIFolder*>(item2->GetParent());
            RemoveItem(item2);
            if (folder != nullptr) RecomputeInsertAfter(folder);
        }
        break;
    case NAV_HINT_SELECT_PANEL:
        if (QStandardItem* entry = EntryOf(panel)) setCurrentIndex(entry->index());
        break;
    case NAV_HINT_ACTIVE_PAGE: SetActiveMarks(panel, item2); break;
    case NAV_HINT_POPUP_GROUP_CHANGE:
        if (panel != nullptr && item2 != nullptr && item2->Kind() == CWIBase::kPopupPage)
            OnGroupChange(panel, static_cast<CWIPopupPage*>(item2));
        break;
    default: break;
    }
}

// Builds the whole branch of a project. The external controls entry goes to row 0 and the folders
// follow in display order. The items come last because Adopt refuses an item whose folder has no
// entry yet.
void CPageTreeCtrl::OnOpenPanel(CWIPanel* panel)
{
    // A project can arrive both from the constructor's loop and from an open hint, and the second
    // arrival must not build a second branch.
    if (EntryOf(panel) != nullptr) return;
    QStandardItem* root = InsertPanel(panel);
    UpdateExternalControls(panel);
    InsertFolder(panel, "Pages", CWIFolder::kPages, true);
    InsertFolder(panel, "Popup Pages", CWIFolder::kPopupPages, true);
    UpdateSubPagesFolder(panel);
    InsertFolder(panel, "Application Windows", CWIFolder::kAppWindows, true);
    // Items the navigator made before this tree existed.
    for (const auto& [id, page] : panel->Pages()) InsertPage(panel, page);
    for (const auto& [id, popup] : panel->PopupPages()) InsertPopup(panel, popup);
    for (const auto& [id, sub] : panel->SubPages()) InsertPopup(panel, sub);
    for (const auto& [id, window] : panel->AppWindows()) InsertPopup(panel, window);
    setCurrentIndex(root->index());
    SetIndicated(panel->GetPanelId(), CTargID::kLevelPanel, 0, 2);
}

// Brings the external controls entry in line with what the document manager reports, and does
// nothing when the two already agree. Without a document manager the answer stays false, so an
// existing entry is removed.
void CPageTreeCtrl::UpdateExternalControls(CWIPanel* panel)
{
    VARIANT_BOOL has = VARIANT_FALSE;
    if (DocManager() != nullptr) (void)DocManager()->HasExternalButtons(panel->GetPanelId(), &has);
    if (has != VARIANT_FALSE && panel->GetExternalControls() == nullptr) {
        auto made = std::make_unique<CWIExternalButtons>();
        CWIExternalButtons* item = made.get();
        // The panel becomes the owner here. The plain pointer taken before the move is what the
        // panel and the tree use from now on.
        panel->AddChild(std::move(made));
        panel->SetExternalControls(item);
        InsertEntry(item, EntryOf(panel), 0, item->GetName(), 12);
    } else if (has == VARIANT_FALSE && panel->GetExternalControls() != nullptr) {
        CWIExternalButtons* item = panel->GetExternalControls();
        // The panel's pointer is cleared first, so that it does not refer to an item that is being
        // removed.
        panel->SetExternalControls(nullptr);
        RemoveItem(item);
    }
}

// Adds or removes the "Sub-Pages" folder to match the panel type. While a project opens,
// "Application Windows" does not exist yet and the folder needs no move; after a later type change
// it may have to be moved up.
void CPageTreeCtrl::UpdateSubPagesFolder(CWIPanel* panel)
{
    VARIANT_BOOL has = VARIANT_FALSE;
    if (DocManager() != nullptr) (void)DocManager()->PanelTypeHasSubPageView(panel->GetPanelId(), &has);
    CWIFolder* folder = panel->FindSubPagesFolder();
    if (has != VARIANT_FALSE && folder == nullptr) {
        CWIFolder* made = InsertFolder(panel, "Sub-Pages", CWIFolder::kSubPages, true);
        // Before "Application Windows" when that folder is there already.
        if (made != nullptr && panel->FindChildFolder(CWIFolder::kAppWindows) != nullptr) {
            QStandardItem* root = EntryOf(panel);
            QStandardItem* entry = EntryOf(made);
            const int from = entry->row();
            const int to = EntryOf(panel->FindChildFolder(CWIFolder::kAppWindows))->row();
            // With "Application Windows" at row 3 and the new folder at row 4, row 4 is taken out
            // and put in at row 3. Taking a row from below leaves the target row number valid,
            // which is why the move is made only when from is greater than to.
            if (from > to) root->insertRow(to, root->takeRow(from));
        }
    } else if (has == VARIANT_FALSE && folder != nullptr) {
        RemoveItem(folder);
    }
}

// Moves ownership of an item from the panel's unplaced items to the folder. It returns false, and
// the item stays where it is, when the folder is missing or not shown, when the item already has
// an entry, or when the panel does not hold it as unplaced. A repeated add hint therefore makes no
// second row.
bool CPageTreeCtrl::Adopt(CWIPanel* panel, CWIBase* item, CWIFolder* folder)
{
    if (folder == nullptr || EntryOf(folder) == nullptr || EntryOf(item) != nullptr) return false;
    std::unique_ptr<CWIBase> owned = panel->TakeUnplaced(item);
    if (!owned) return false;
    folder->AddChild(std::move(owned));
    return true;
}

void CPageTreeCtrl::InsertPage(CWIPanel* panel, CWIBase* item)
{
    CWIFolder* folder = panel->FindFolderFor(item);
    if (!Adopt(panel, item, folder)) return;
    QStandardItem* folderEntry = EntryOf(folder);
    // In name order: the row before the first child that sorts after it.
    int row = 0;
    while (row < folderEntry->rowCount() && !PageOrder(item, GetItemData(folderEntry->child(row)))) ++row;
    InsertEntry(item, folderEntry, row, NameOf(item), 18);
    if (ExpandWorkspace()) setExpanded(folderEntry->index(), true);
}

void CPageTreeCtrl::InsertPopup(CWIPanel* panel, CWIBase* item)
{
    // Serves popup pages, sub-pages and application windows alike; the folder lookup and the image
    // tell them apart.
    CWIFolder* folder = panel->FindFolderFor(item);
    if (folder == nullptr) return;
    if (item->Kind() == CWIBase::kPopupPage) {
        const std::string& group = static_cast<const CWIPopupPage*>(item)->GetGroup();
        // Group folders are made just below "Popup Pages". If the group folder cannot be had, the
        // popup page goes into the folder found first rather than being lost.
        if (!group.empty() && folder->GetFolderType() == CWIFolder::kPopupPages) {
            CWIFolder* made = InsertFolder(folder, group, CWIFolder::kPopupGroup, ExpandWorkspace());
            if (made != nullptr) {
                // The new group folder takes its sorted place among the children.
                SortFolder(folder);
                folder = made;
            }
        }
    }
    if (!Adopt(panel, item, folder)) return;
    QStandardItem* folderEntry = EntryOf(folder);
    int row = 0;
    while (row < folderEntry->rowCount() && !PopupOrder(item, GetItemData(folderEntry->child(row)))) ++row;
    const int image = item->Kind() == CWIBase::kAppWindow ? 32 : 19;
    InsertEntry(item, folderEntry, row, NameOf(item), image);
    // The new row may now be the last one that is no folder, so the stored insertion point has to
    // be worked out again.
    RecomputeInsertAfter(folder);
    if (ExpandWorkspace()) setExpanded(folderEntry->index(), true);
}

// Sorts by taking all rows out and putting them back, which keeps the entry objects and with them
// the pointers the items hold. The view loses the open state and the current row on the way, so
// both are noted before and restored after.
void CPageTreeCtrl::SortFolder(CWIFolder* folder)
{
    QStandardItem* entry = EntryOf(folder);
    if (entry == nullptr) return;
    std::vector<QList<QStandardItem*>> rows;
    const QModelIndex current = currentIndex();
    // The current row is remembered as its item, because an index into the folder is no longer
    // valid once its row has been taken out.
    CWIBase* currentItem = GetItemData(current);
    std::vector<std::pair<CWIBase*, bool>> expanded;
    for (int r = 0; r < entry->rowCount(); ++r) {
        CWIBase* child = GetItemData(entry->child(r));
        expanded.emplace_back(child, isExpanded(entry->child(r)->index()));
    }
    const bool pages = folder->GetFolderType() == CWIFolder::kPages;
    std::vector<QList<QStandardItem*>> taken;
    while (entry->rowCount() > 0) taken.push_back(entry->takeRow(0));
    // The sort is stable, so entries with equal keys keep their order and do not swap places on
    // each rename.
    std::stable_sort(taken.begin(), taken.end(), [&](const QList<QStandardItem*>& a, const QList<QStandardItem*>& b) {
        const CWIBase* x = GetItemData(a.front());
        const CWIBase* y = GetItemData(b.front());
        return pages ? PageOrder(x, y) : PopupOrder(x, y);
    });
    for (auto& row : taken) entry->appendRow(row);
    for (const auto& [child, open] : expanded)
        if (open && EntryOf(child) != nullptr) setExpanded(EntryOf(child)->index(), true);
    if (currentItem != nullptr && EntryOf(currentItem) != nullptr) setCurrentIndex(EntryOf(currentItem)->index());
}

// Sets the entry after which the next item of the folder goes. An empty group folder is removed
// here, so callers must not use the folder after this call unless they know it has children.
void CPageTreeCtrl::RecomputeInsertAfter(CWIFolder* folder)
{
    QStandardItem* entry = EntryOf(folder);
    if (entry == nullptr) return;
    if (folder->GetFolderType() == CWIFolder::kPopupGroup) {
        folder->SetInsertAfter(entry);
        if (folder->GetChildCount() == 0) RemoveItem(folder);
        return;
    }
    // Ungrouped popup pages come before group folders, so the last child that is no folder ends
    // the ungrouped part. With rows "a", "b" and a group folder the result is "b"; with group
    // folders alone, or no rows, it is the folder's own entry.
    QStandardItem* last = entry;
    for (int r = 0; r < entry->rowCount(); ++r)
        if (CWIBase* child = GetItemData(entry->child(r)); child != nullptr && child->Kind() != CWIBase::kFolder)
            last = entry->child(r);
    folder->SetInsertAfter(last);
}

// Replaces the popup page's item by a new one under its new group. The popup pointer passed in
// must not be used once the old item is gone.
void CPageTreeCtrl::OnGroupChange(CWIPanel* panel, CWIPopupPage* popup)
{
    VARIANT group;
    std::string now;
    // The hint does not carry the new group, so it is read from the document. A failed read or a
    // value that is no string counts as no group.
    if (DocManager() != nullptr &&
        DocManager()->GetProperty(kPropPageGroup, &group, panel->GetPanelId(), popup->GetId(), 0, 0, -1, 0) >= 0 &&
        group.vt() == VT_BSTR)
        now = group.bstrVal();
    if (now == popup->GetGroup()) return;
    // Name, id and whether the entry was current are copied now, because the removal below ends
    // the use of the old item.
    const std::string name = popup->GetName();
    const std::int32_t id = popup->GetId();
    const bool wasCurrent = GetItemData(currentIndex()) == popup;
    auto* folder = dynamic_cast<CWIFolder*>(popup->GetParent());
    if (EntryOf(popup) != nullptr) {
        // A popup page with an entry is removed from the tree; one still unplaced is dropped from
        // the panel instead. If neither holds it, nothing is rebuilt.
        RemoveItem(popup);
    } else if (!panel->DeleteUnplaced(popup)) {
        return;
    }
    if (folder != nullptr) RecomputeInsertAfter(folder);
    auto made = std::make_unique<CWIPopupPage>(name, id);
    made->SetGroup(now);
    // The new item takes the same route as one from the navigator: it is kept as unplaced and
    // registered with the panel, and InsertPopup then lets Adopt hand it to the right folder.
    auto* item = static_cast<CWIPopupPage*>(panel->KeepUnplaced(std::move(made)));
    panel->AddPopupPageItem(item);
    InsertPopup(panel, item);
    if (wasCurrent && EntryOf(item) != nullptr) setCurrentIndex(EntryOf(item)->index());
}

void CPageTreeCtrl::SetActiveMarks(CWIPanel* panel, CWIBase* page)
{
    // An entry's overlay and bold font change together, in one change of
    // the entry, which the tree lays out once; an entry marked before and
    // marked again (the project's, mostly) keeps its mark untouched. The old
    // marks are found by what the entries show, not by a remembered place:
    // adds, deletes and re-sorts (which take the rows out and put them back)
    // move the entries.
    QStandardItem* const marked[] = {EntryOf(panel), EntryOf(page)};
    const auto show = [this](QStandardItem* entry, bool active) {
        QFont font = entry->font();
        font.setBold(active);
        Model()->setItemData(entry->index(), {{kOverlayRole, active ? 1 : 0}, {Qt::FontRole, font}});
    };
    // Walks the whole tree with a list of parents still to visit instead of recursion, starting at
    // the root that holds the projects.
    std::vector<QStandardItem*> parents{Model()->invisibleRootItem()};
    while (!parents.empty()) {
        QStandardItem* parent = parents.back();
        parents.pop_back();
        for (int r = 0; r < parent->rowCount(); ++r) {
            QStandardItem* entry = parent->child(r);
            if (entry == nullptr) continue;
            // An entry with overlay 2 and a plain font, as a failed open leaves it, does not match
            // and keeps its overlay.
            if (entry != marked[0] && entry != marked[1] &&
                (entry->data(kOverlayRole).toInt() == 1 || entry->font().bold()))
                show(entry, false);
            if (entry->hasChildren()) parents.push_back(entry);
        }
    }
    if (marked[0] != nullptr) show(marked[0], true);
    if (marked[1] != nullptr) show(marked[1], true);
}

// ---- Pointing ----

std::int32_t CPageTreeCtrl::GetItemPanelId(const CWIBase* item) const
{
    if (item == nullptr) return 0;
    const CWIBase* parent = item->GetParent();
    const auto panelIdOf = [](const CWIBase* p) {
        return p != nullptr && p->Kind() == CWIBase::kPanel ? static_cast<const CWIPanel*>(p)->GetPanelId() : 0;
    };
    switch (item->Kind()) {
    case CWIBase::kPanel: return static_cast<const CWIPanel*>(item)->GetPanelId();
    case CWIBase::kExternalControls: return panelIdOf(parent);
    case CWIBase::kPage:
        if (parent != nullptr && parent->Kind() == CWIBase::kPanel) return panelIdOf(parent);
        return static_cast<const CWIPage*>(item)->GetPanelId();
    case CWIBase::kPopupPage: return static_cast<const CWIPopupPage*>(item)->GetPanelId();
    case CWIBase::kSubPage: return static_cast<const CWISubPage*>(item)->GetPanelId();
    case CWIBase::kAppWindow: return static_cast<const CWIAppWindow*>(item)->GetPanelId();
    case CWIBase::kFolder: {
        const std::int32_t type = FolderTypeOf(item);
        // A group folder sits in "Popup Pages", which sits in the panel, so the panel is two
        // levels up. The other folders are direct children of the panel.
        if (type == CWIFolder::kPopupGroup) return parent != nullptr ? panelIdOf(parent->GetParent()) : 0;
        if (type == CWIFolder::kPages || type == CWIFolder::kPopupPages || type == CWIFolder::kSubPages ||
            type == CWIFolder::kAppWindows)
            return panelIdOf(parent);
        return 0;
    }
    default: return 0;
    }
}

void CPageTreeCtrl::IndicateItem(const QModelIndex& index)
{
    CWIBase* item = GetItemData(index);
    const std::int32_t panelId = GetItemPanelId(item);
    if (item == nullptr || panelId <= 0) {
        SetIndicated(panelId, 0, 0, 1);
        return;
    }
    QStandardItem* entry = Model()->itemFromIndex(index);
    // OpenEntry leaves overlay 2 on a page that failed to open. Pointing at that page later then
    // reports state 7 in place of the usual 3 or 4.
    const bool failed = entry != nullptr && entry->data(kOverlayRole).toInt() == 2;
    switch (item->Kind()) {
    case CWIBase::kPanel: SetIndicated(panelId, CTargID::kLevelPanel, 0, 2); return;
    case CWIBase::kPage:
        if (IdOf(item) > 0) SetIndicated(panelId, CTargID::kLevelPage, IdOf(item), failed ? 7 : 3);
        else SetIndicated(panelId, 0, 0, 1);
        return;
    case CWIBase::kPopupPage:
    case CWIBase::kSubPage:
    case CWIBase::kAppWindow:
        if (IdOf(item) > 0) SetIndicated(panelId, CTargID::kLevelPopupPage, IdOf(item), failed ? 7 : 4);
        else SetIndicated(panelId, 0, 0, 1);
        return;
    case CWIBase::kExternalControls: SetIndicated(panelId, CTargID::kLevelPage, kExternalControlsId, 3); return;
    case CWIBase::kFolder: {
        const std::int32_t type = FolderTypeOf(item);
        // A group folder publishes its name and other folders clear it, so a name from an earlier
        // group does not stay behind when the user moves to a plain folder. Page entries leave it
        // as it is.
        if (ViewController() != nullptr)
            ViewController()->SetCurrentGroupName(type == CWIFolder::kPopupGroup ? NameOf(item) : std::string());
        if (type == CWIFolder::kPages)
            SetIndicated(panelId, CTargID::kLevelPanel, 0, 5);
        else if (type == CWIFolder::kPopupPages || type == CWIFolder::kPopupGroup || type == CWIFolder::kSubPages ||
                 type == CWIFolder::kAppWindows)
            SetIndicated(panelId, CTargID::kLevelPanel, 0, 6);
        else
            SetIndicated(panelId, CTargID::kLevelPanel, 0, 0);
        return;
    }
    default: SetIndicated(panelId, 0, 0, 1); return;
    }
}

// ---- Opening ----

void CPageTreeCtrl::OpenEntry(const QModelIndex& index)
{
    CWIBase* item = GetItemData(index);
    if (ViewController() == nullptr) {
        Trace("ERROR: Viewcontroller is null");
        return;
    }
    if (item == nullptr) {
        Trace("The project tree control contained an invalid workspace item reference.");
        return;
    }
    // The wait cursor is a stack in Qt, so each path from here on has to reach the restore call at
    // the end; an early return would leave it showing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::int32_t panelId = GetItemPanelId(item);
    // Panels and folders have no document to open. They are reported as the project's own level,
    // and expanding is left to the view.
    if (item->Kind() == CWIBase::kPanel || item->Kind() == CWIBase::kFolder) {
        SetIndicated(panelId, CTargID::kLevelPanel, 0, 2);
    } else if (item->IsPageLike() && panelId > 0 && IdOf(item) > 0) {
        const bool page = item->Kind() == CWIBase::kPage;
        const std::int32_t id = IdOf(item);
        // The page may go while the command runs (a failed open that closes
        // the project): only its ids are used afterwards.
        QPersistentModelIndex kept(index);
        std::unique_ptr<CQ8Command> command;
        try {
            command = CCommandBuilder(CA_Open, page ? CT_Page : CT_PopupPage)
                          .Property(kPropPageName)
                          .Value(VARIANT::Bstr(NameOf(item)))
                          .Panel(panelId)
                          .Page(id)
                          .Make();
        } catch (const std::bad_alloc&) {
            Trace("ERROR: Could not create a new document. Constructor threw exception\n");
        }
        if (command) {
            HRESULT hr = ViewController()->ProcessCommand(command.get(), CViewController::kModeNormal);
            std::int32_t own = 0;
            // The command can be processed with S_OK and still carry a result of its own. A
            // nonzero one replaces hr, so that the failure branch below also catches an open that
            // failed inside the command.
            if (hr == S_OK && command->GetResult(&own) == S_OK && own != 0) hr = static_cast<HRESULT>(own);
            const std::int32_t level = page ? CTargID::kLevelPage : CTargID::kLevelPopupPage;
            // The entry is looked up again after the command, and is null if its row has gone
            // meanwhile. The message and the indication then still work from the ids alone.
            QStandardItem* entry = kept.isValid() ? Model()->itemFromIndex(kept) : nullptr;
            if (hr != S_OK) {
                if (Prompt() != nullptr) Prompt()->ShowMessage(GetErrorMessageText(hr), MB_ICONWARNING);
                Trace("ERROR: Could not create a new document. Failed to process command\n");
                if (entry != nullptr) entry->setData(2, kOverlayRole);
                SetIndicated(panelId, level, id, 7);
            } else {
                if (entry != nullptr) entry->setData(1, kOverlayRole);
                SetIndicated(panelId, level, id, page ? 3 : 4);
            }
        }
    } else if (item->Kind() == CWIBase::kExternalControls && panelId > 0) {
        VARIANT validation;
        // A nonzero number in this property is an error code: its text is shown and nothing is
        // opened. If the property cannot be read or has another type, opening goes ahead.
        if (DocManager() != nullptr &&
            DocManager()->GetProperty(kPropPanelExternalButtonsValidation, &validation, panelId, 0, 0, 0, -1, 0) >= 0 &&
            validation.vt() == VT_I4 && validation.lVal() != 0) {
            if (Prompt() != nullptr)
                Prompt()->ShowMessage(GetErrorMessageText(static_cast<HRESULT>(validation.lVal())), MB_ICONERROR,
                                      "External Button Validation");
        } else {
            try {
                auto command = CCommandBuilder(CA_Open, CT_Page)
                                   .Property(VARIANT())
                                   .Value(VARIANT::I4(0))
                                   .Panel(panelId)
                                   .Page(kExternalControlsId)
                                   .Make();
                (void)ViewController()->ProcessCommand(command.get(), CViewController::kModeNormal);
            } catch (const std::bad_alloc&) {
            }
            CTargID panelTarget;
            panelTarget.SetPanelID(panelId);
            panelTarget.SetLevel(CTargID::kLevelPanel);
            (void)ViewController()->ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, {panelTarget}, 1, 0);
            SetIndicated(panelId, CTargID::kLevelPage, kExternalControlsId, 3);
        }
    } else {
        SetIndicated(0, 0, 0, 0);
    }
    QApplication::restoreOverrideCursor();
}

// ---- Label editing ----

bool CPageTreeCtrl::CanEditLabel(CWIBase* item, QString* text, int* maximum) const
{
    // A project is edited by its title, cut to the length limit, and not by the label shown, which
    // BuildPanelLabel composes. Pages and group folders are edited by name and leave the maximum
    // as the caller set it.
    if (item->Kind() == CWIBase::kPanel) {
        *text = TextOf(static_cast<CWIPanel*>(item)->GetTitle(DocManager()).substr(0, kProjectTitleLimit));
        *maximum = kProjectTitleLimit;
        return true;
    }
    if (item->IsPageLike() || FolderTypeOf(item) == CWIFolder::kPopupGroup) {
        *text = TextOf(NameOf(item));
        return true;
    }
    // The fixed folders and the external controls entry cannot be renamed.
    return false;
}

void CPageTreeCtrl::OnEndLabelEdit(CWIBase* item, const std::string& text)
{
    // An empty text or one with control characters is no name: the label stays.
    if (Navigator() == nullptr || text.empty() || HasControlCharacters(text)) return;
    // The rename runs once the editor has closed: its notifications may
    // remove the entry being edited.
    const std::int32_t kind = item->Kind();
    // Plain values are taken now and the item is found again later, since it may be gone by the
    // time the timer fires.
    const std::int32_t panelId = GetItemPanelId(item);
    const std::int32_t id = IdOf(item);
    const std::string group = kind == CWIBase::kFolder ? NameOf(item) : std::string();
    QPointer<CPageTreeCtrl> self(this);
    QTimer::singleShot(0, this, [self, kind, panelId, id, group, text] {
        if (!self || self->Navigator() == nullptr) return;
        CNavController* nav = self->Navigator();
        std::int32_t result = 0;

        if (panelId <= 0) {
            Trace("*** CPageTreeCtrl: Failed to obtain valid panel ID for %s ***\n", text.c_str());
            return;
        }
        if (kind == CWIBase::kPanel) {
            (void)nav->RenameProject(panelId, &text, &result);
        } else if (kind == CWIBase::kFolder) {
            CWIPanel* panel = nav->FindPanelItem(panelId);
            CWIFolder* popups = panel != nullptr ? panel->FindChildFolder(CWIFolder::kPopupPages) : nullptr;
            if (popups == nullptr) {
                Trace("*** CPageTreeCtrl: Failed to obtain popup page folder for popup group %s ***\n", group.c_str());
                return;
            }
            // Group folders have no id, so the folder is found again by the name it had when the
            // edit ended. If it has gone by then, no rename is sent.
            for (const auto& child : popups->GetChildren())
                if (FolderTypeOf(child.get()) == CWIFolder::kPopupGroup && NameOf(child.get()) == group) {
                    (void)nav->RenamePopupGroup(panelId, static_cast<CWIFolder*>(child.get()), &text, &result);
                    // The rename can change the list of children being walked, so the loop must
                    // end here and not take another step.
                    return;
                }
        } else if (id > 0) {
            (void)nav->RenamePage(panelId, id, kind == CWIBase::kPage ? CNavController::kPageKind
                                                                      : CNavController::kPopupKind,
                                  &text, &result);
        } else {
            Trace("*** CPageTreeCtrl: Failed to obtain valid panel and page ID for %s ***\n", text.c_str());
        }
    });
}

// ---- Mouse and keys ----

void CPageTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The right button selects and indicates the entry under it, so that the context menu that
    // follows acts on that entry. A press on empty space leaves the selection alone.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        if (index.isValid()) {
            setCurrentIndex(index);
            IndicateItem(index);
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !index.isValid() ||
        !visualRect(index).contains(event->position().toPoint())) {
        DisarmEdit();
        QTreeView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A plain press on the entry that is already current arms the label edit. It does not record a
    // pressed row, so a first press selects and can drag, and the next one can start a rename.
    if (event->modifiers() == Qt::NoModifier && index == currentIndex()) {
        IndicateItem(index);
        ArmEdit();
        event->accept();
        return;
    }
    DisarmEdit();
    // Kept as a persistent index, which turns invalid if the row is removed before the mouse
    // moves; the drag test in mouseMoveEvent then fails.
    m_pressed = index;
    m_pressPoint = event->position().toPoint();
    setCurrentIndex(index);
    IndicateItem(index);
    event->accept();
}

void CPageTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = QPersistentModelIndex();
    QTreeView::mouseReleaseEvent(event);
}

void CPageTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // The drag waits until the pointer has moved far enough, so a shaky click stays a click. If
    // the start distance is 10, a move by 6 across and 5 down gives 11 and starts it.
    if (m_pressed.isValid() && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag begins, because the drag runs its own event loop and another
        // move seen with the row still set could start a second one.
        m_pressed = QPersistentModelIndex();
        StartEntryDrag();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void CPageTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair may have armed the label edit, which must not open an editor
    // over the entry being opened.
    DisarmEdit();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        OpenEntry(index);
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CPageTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Opening an entry can show a message, which runs an event loop inside this handler. Keys that
    // arrive during that time are dropped, so a held Enter does not open the entry again.
    if (m_keyGuard) return;
    m_keyGuard = true;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenEntry(currentIndex());
    } else if (key == Qt::Key_Delete) {
        // Deleting works on what was last indicated, not on the current row, so the selection
        // handlers must keep the indication up to date.
        if (ViewController() != nullptr && ViewController()->CanDeleteIndicated())
            SendCommand(kDeleteCommand);
        else
            QApplication::beep();
    } else {
        const QModelIndex before = currentIndex();
        QTreeView::keyPressEvent(event);
        // Arrow keys and type-ahead move the current row in the base class, without a mouse press,
        // so the new entry has to be indicated here. Keys that leave the row unchanged send
        // nothing.
        if (currentIndex() != before) IndicateItem(currentIndex());
    }
    m_keyGuard = false;
}

// The tree shows no menu itself; it passes on the position in screen coordinates for the receiver
// of the signal to use.
void CPageTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextMenuWanted(event->globalPos());
    event->accept();
}

// ---- Drag and drop ----

bool CPageTreeCtrl::CanDragItem(const CWIBase* item) const
{
    return item != nullptr && (item->Kind() == CWIBase::kPage || item->Kind() == CWIBase::kPopupPage);
}

// Packs the dragged entries as targets with project, level and page id. The result is empty when
// nothing can be dragged or packing fails, so callers test the block and not the format.
QByteArray CPageTreeCtrl::DragBlock(std::uint32_t* format) const
{
    *format = 0;
    CDragItemInfo info;
    info.kind = CDragItemInfo::kKindProjectTree;
    QModelIndexList chosen = selectionModel()->selectedIndexes();
    if (chosen.isEmpty() && currentIndex().isValid()) chosen.push_back(currentIndex());
    for (const QModelIndex& index : chosen) {
        CWIBase* item = GetItemData(index);
        if (!CanDragItem(item)) continue;
        const std::int32_t id = IdOf(item);
        const std::int32_t kind = CTargID::KindOfPageId(id);
        CTargID target;
        target.SetPanelID(GetItemPanelId(item));
        target.SetLevel(kind);
        target.SetPageID(id, kind);
        // DropPopupPages skips targets without this tag, so a drag from this tree needs it to
        // change a group.
        target.SetExtraTag(kPropPageGroup);
        info.targets.push_back(target);
        *format = item->Kind() == CWIBase::kPage ? kPageFormat : kPopupPageFormat;
    }
    if (info.targets.empty()) return {};
    std::size_t length = 0;
    const auto block = info.Pack(&length);
    if (!block) return {};
    return QByteArray(reinterpret_cast<const char*>(block.get()), static_cast<qsizetype>(length));
}

void CPageTreeCtrl::StartEntryDrag()
{
    std::uint32_t format = 0;
    const QByteArray block = DragBlock(&format);
    if (block.isEmpty()) return;
    auto* data = new QMimeData;
    data->setData(MimeTypeOfFormat(format), block);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Move is the default action because dropEvent refuses other actions. The drag object takes
    // over the data, and Qt disposes of the drag after it ends.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
}

void CPageTreeCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // Only this program's own drags, and only popup pages.
    if (event->source() == nullptr || !event->mimeData()->hasFormat(MimeTypeOfFormat(kPopupPageFormat))) {
        event->ignore();
        return;
    }
    event->accept();
}

void CPageTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    // Just the format and an entry under the pointer are checked while moving. Whether the drop
    // changes anything is decided in DropPopupPages, so a drop on the popup page's own group is
    // offered here and refused there.
    if (event->source() == nullptr || !target.isValid() ||
        !event->mimeData()->hasFormat(MimeTypeOfFormat(kPopupPageFormat))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CPageTreeCtrl::dropEvent(QDropEvent* event)
{
    const QString type = MimeTypeOfFormat(kPopupPageFormat);
    if (event->source() == nullptr || !event->mimeData()->hasFormat(type) || event->dropAction() != Qt::MoveAction) {
        event->ignore();
        return;
    }
    const bool dropped = DropPopupPages(event->mimeData()->data(type), indexAt(event->position().toPoint()));
    // The action tells the source of the drag whether anything was moved; the event itself is
    // accepted in both cases.
    event->setDropAction(dropped ? Qt::MoveAction : Qt::IgnoreAction);
    event->accept();
}

// Gives the dropped popup pages the group of the target and returns true only if the command
// succeeds. The rows are not moved here; that happens when the group change hint reaches
// OnGroupChange.
bool CPageTreeCtrl::DropPopupPages(const QByteArray& block, const QModelIndex& target)
{
    CDragItemInfo info;
    if (ViewController() == nullptr || Navigator() == nullptr ||
        info.Unpack(block.constData(), static_cast<std::size_t>(block.size())) != 1 ||
        info.kind != CDragItemInfo::kKindProjectTree)
        return false;
    CWIBase* onto = GetItemData(target);
    const std::int32_t panelId = GetItemPanelId(onto);
    CWIPanel* panel = Navigator()->FindPanelItem(panelId);
    if (onto == nullptr || panel == nullptr) return false;
    // A popup page as target gives its own group and a group folder its name. Other entries of the
    // project leave the group empty, so dropping a popup page from group "Menus" onto "Popup
    // Pages" takes it out of the group.
    std::string group;
    if (onto->Kind() == CWIBase::kPopupPage) group = static_cast<const CWIPopupPage*>(onto)->GetGroup();
    if (FolderTypeOf(onto) == CWIFolder::kPopupGroup) group = NameOf(onto);
    std::unique_ptr<CQ8Command> root;
    try {
        for (const CTargID& t : info.targets) {
            // Targets from another project, without the group tag or with an id below the popup
            // page range are skipped one by one; the rest of the block still counts.
            if (t.PanelID() != panelId || t.ExtraTag() != kPropPageGroup || t.PageID() < CTargID::kFirstPopupPageId)
                continue;
            // Every id is checked against the open project before a command is built.
            auto* popup = dynamic_cast<CWIPopupPage*>(panel->FindPopupItem(t.PageID()));
            // A popup page already in the target group adds no command. If that holds for all of
            // them, root stays null and the drop reports that nothing changed.
            if (popup == nullptr || popup->GetGroup() == group) continue;
            (void)CCommandBuilder(CA_SetValue, CT_PopupPage)
                .Property(kPropPageGroup)
                .Value(VARIANT::Bstr(group))
                .Panel(panelId)
                .Page(t.PageID())
                .AppendTo(&root);
        }
    } catch (const std::bad_alloc&) {
        // Nothing has been processed at this point, so giving up leaves all groups as they were.
        return false;
    }
    if (!root) return false;
    // All group changes were appended to one root command, so they are processed in a single call.
    return ViewController()->ProcessCommand(root.get(), CViewController::kModeNormal) == S_OK;
}
