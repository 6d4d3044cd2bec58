/*
 * Shows the codes and outputs of each open panel as panel, category, port and item, and turns
 * label edits, deletions and drops into commands. Navigator notifications build and change the
 * entries; the user's actions only run commands through the view controller. Items that come in a
 * batch wait in m_pendingRows until FlushPending shows them, so code that reads or removes entries
 * flushes first. m_filtering mutes the selection handler while the tree changes its own selection,
 * and m_commandInProgress admits one command at a time. Selection changes are passed on as
 * indicated targets.
 */
#include "ui/navigator/tree/CChannelMapTree.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Trace.h"
#include "ui/navigator/workspace/CNavController.h"
#include "ui/navigator/workspace/CWIFolder.h"
#include "ui/navigator/workspace/CWIFunctionMap.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/navigator/workspace/NavHints.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Holder ids above this base stand for external buttons: OpenEntry subtracts it to get the id of
// the page.
constexpr std::int32_t kExternalBase = CTargID::kExternalButtonsBase;
constexpr const char* kRangeText = "You must enter a value in the range %d to %d.";

struct CategoryRow {
    std::int32_t folderType;
    const char* name;
};
// OnOpenPanel creates the folders in this order, and ClearPanelMaps finds them again by their
// type.
constexpr CategoryRow kCategories[] = {
    {CWIFolder::kChannelCodes, "Channel Codes"}, {CWIFolder::kAddressCodes, "Address Codes"},
    {CWIFolder::kLevelCodes, "Level Codes"},     {CWIFolder::kStringOutputs, "String Outputs"},
    {CWIFolder::kCommandOutputs, "Command Outputs"},
};

// A panel sensor's code property, its port property and map kind.
struct SensorRow {
    // A panel-level map carries this property id in its button id, which is how CodeProperty finds
    // it.
    std::int32_t code;
    std::int32_t port;
    std::int32_t mapKind;
};
// The light sensor has two rows, one as a channel and one as a level, so a lookup has to go by the
// code property and not by the sensor.
constexpr SensorRow kSensors[] = {
    {kPropPanelLightSensorChannelCode, kPropPanelLightSensorChannelPort, CWIFunctionMap::kChannel},
    {kPropPanelMotionSensorChannelCode, kPropPanelMotionSensorChannelPort, CWIFunctionMap::kChannel},
    {kPropPanelCradleChannelCode, kPropPanelCradleChannelPort, CWIFunctionMap::kChannel},
    {kPropPanelLightSensorLevelCode, kPropPanelLightSensorLevelPort, CWIFunctionMap::kLevel},
    {kPropPanelBatteryLevelCode, kPropPanelBatteryLevelPort, CWIFunctionMap::kLevel},
};

// Null for a null item as well as for one of another kind, so callers can test the result alone.
const CWIFunctionMap* AsMap(const CWIBase* item)
{
    return item != nullptr && item->IsFunctionMap() ? static_cast<const CWIFunctionMap*>(item) : nullptr;
}
const CWIFolder* AsFolder(const CWIBase* item)
{
    return item != nullptr && item->Kind() == CWIBase::kFolder ? static_cast<const CWIFolder*>(item) : nullptr;
}

// Without a holder page the map belongs to the panel itself, and its button id is then a property
// id, not a button. Code that uses the button id has to ask this first.
bool PanelLevel(const CWIFunctionMap& m) { return m.GetHolderId() <= 0; }

// The code property of an item (0 for outputs).
std::int32_t CodeProperty(const CWIFunctionMap& m)
{
    // The comparison relies on channel, address and level coming before the output kinds. A
    // panel-level map already names its property in the button id; an output has no code to set
    // and gives 0.
    if (PanelLevel(m)) return m.GetMapKind() <= CWIFunctionMap::kLevel ? m.GetButtonId() : 0;
    const bool button = m.GetButtonId() > 0;
    switch (m.GetMapKind()) {
    case CWIFunctionMap::kChannel: return button ? kPropButtonChannelCode : kPropPageChannelCode;
    case CWIFunctionMap::kAddress: return button ? kPropButtonAddressCode : kPropPageAddressCode;
    // Only buttons have a level code; a page gives 0, which callers take as nothing to set.
    case CWIFunctionMap::kLevel: return button ? kPropButtonLevelCode : 0;
    default: return 0;
    }
}

// The port property that belongs to a code property (0: none).
std::int32_t PortPropertyOfCode(std::int32_t code)
{
    switch (code) {
    case kPropButtonChannelCode: return kPropButtonChannelPort;
    case kPropPageChannelCode: return kPropPageChannelPort;
    case kPropButtonAddressCode: return kPropButtonAddressPort;
    case kPropPageAddressCode: return kPropPageAddressPort;
    case kPropButtonLevelCode: return kPropButtonLevelPort;
    default:
        // Whatever is not a button or page code may still be a sensor's, whose port property
        // stands in the same table row.
        for (const SensorRow& s : kSensors)
            if (s.code == code) return s.port;
        return 0;
    }
}

// The category (drag format 6, 7, 8) of a code property; 0 for none.
std::uint32_t FormatOfCode(std::int32_t code)
{
    switch (code) {
    case kPropButtonChannelCode:
    case kPropPageChannelCode: return 6;
    case kPropButtonAddressCode:
    case kPropPageAddressCode: return 7;
    case kPropButtonLevelCode: return 8;
    default:
        // The table holds channel and level sensors only, so a row that is not a channel is a
        // level, format 8.
        for (const SensorRow& s : kSensors)
            if (s.code == code) return s.mapKind == CWIFunctionMap::kChannel ? 6 : 8;
        return 0;
    }
}

std::int32_t CommandTypeOf(std::int32_t holderId, std::int32_t buttonId)
{
    // The holder is tested before the button: a panel-level map has a positive button id too (its
    // property), and would otherwise pass for a button.
    if (holderId <= 0) return CT_Panel;
    if (buttonId > 0) return CT_Button;
    return CTargID::IsPopupPageId(holderId) ? CT_PopupPage : CT_Page;
}

std::unique_ptr<CQ8Command> SetCommand(const CWIFunctionMap& m, std::int32_t property, std::int32_t value)
{
    // Sets one property of the map's panel, page or button. Deleting a code, renumbering it and
    // moving it to another port all come down to this command with a different property or value.
    CCommandBuilder b(CA_SetValue, CommandTypeOf(m.GetHolderId(), m.GetButtonId()));
    b.Property(property).Value(VARIANT::I4(value)).Panel(m.GetPanelId());
    // For a panel-level map the button id is a property id, so neither page nor button goes into
    // the command.
    if (!PanelLevel(m)) b.Page(m.GetHolderId()).Button(m.GetButtonId());
    return b.Make();
}

std::string RangeMessage(int low, int high)
{
    // The text with two numbers of at most 11 characters each takes 63 characters, so it fits with
    // its terminator.
    char text[96];
    std::snprintf(text, sizeof text, kRangeText, low, high);
    return text;
}

// The range a refused property's value has to lie in; false for others.
bool RangeOf(std::int32_t property, int* high)
{
    // Every known property starts its range at 0, so only the upper limit is returned. The limit
    // is written only together with true; for other properties the caller's value stays as it was.
    switch (property) {
    case kPropPanelLightSensorLevelPort: case kPropPanelLightSensorChannelPort: case kPropPanelMotionSensorChannelPort:
    case kPropPanelBatteryLevelPort: case kPropPanelCradleChannelPort: case kPropPageAddressPort:
    case kPropPageChannelPort: case kPropButtonAddressPort: case kPropButtonChannelPort: case kPropButtonLevelPort:
        *high = CChannelMapTree::kUserRangePort;
        return true;
    case kPropPanelLightSensorLevelCode: case kPropPanelBatteryLevelCode: case kPropButtonLevelCode:
        *high = CChannelMapTree::kUserRangeLevel;
        return true;
    case kPropPanelLightSensorChannelCode: case kPropPanelMotionSensorChannelCode: case kPropPanelCradleChannelCode:
    case kPropPageAddressCode: case kPropPageChannelCode: case kPropButtonAddressCode: case kPropButtonChannelCode:
        *high = CChannelMapTree::kUserRangeCode;
        return true;
    default: return false;
    }
}

// A decimal number: false for anything else (or one too large).
bool ParseNumber(const std::string& text, long* value)
{
    // The length limit refuses overlong input before it is converted.
    if (text.empty() || text.size() > 12) return false;
    // strtol reports overflow through errno but does not clear it on success, so it is reset
    // first.
    errno = 0;
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be consumed: "12" gives 12, "12a" stops at the letter and fails, and a
    // text of blanks fails because nothing is converted.
    return errno == 0 && end != nullptr && *end == '\0';
}

// Digits, signs and blanks pass, so this is only a first sieve: "1-2" gets through here and is
// refused by ParseNumber.
bool HasLetter(const std::string& text)
{
    for (const unsigned char c : text)
        if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && c != ' ') return true;
    return false;
}

}  // namespace

CChannelMapTree::CChannelMapTree(const Services& services, QWidget* parent)
    : CProjectTreeCtrl(services, kSourceId, parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setObjectName(QStringLiteral("Function Maps"));
    // FilterSelection deselects entries itself, which would call this handler again; m_filtering
    // breaks that loop. The indication is sent after the filter, so it covers only what stays
    // selected.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_filtering) return;
        FilterSelection();
        SyncSelection();
    });
    // Image 1 is the open folder state and image 0 the closed one; both handlers keep the picture
    // in step with the view, whoever expands or collapses the entry.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { SetImage(Model()->itemFromIndex(i), 1); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        SetImage(Model()->itemFromIndex(i), 0);
        // Hidden entries lose their selection marks.
        QItemSelection hidden;
        // Walks up from each selected entry; any ancestor equal to the collapsed entry means it is
        // hidden. The marks are collected first and removed in one call, so the selection handler
        // runs once. SelectedItems depends on this, as it walks visible entries only.
        for (const QModelIndex& s : selectionModel()->selectedIndexes())
            for (QModelIndex p = s.parent(); p.isValid(); p = p.parent())
                if (p == i) hidden.select(s, s);
        if (!hidden.isEmpty()) selectionModel()->select(hidden, QItemSelectionModel::Deselect);
    });
    // Panels that are already open are taken over here; later ones arrive through OnNavNotify.
    if (Navigator() != nullptr)
        for (CWIPanel* panel : Navigator()->GetPanels()) OnOpenPanel(panel, true);
}

// Each navigator item keeps a pointer to its entry in this tree, so no search is needed. Null
// means that the item is not shown, or not yet: an item of a batch gets its entry in FlushPending.
QStandardItem* CChannelMapTree::EntryOf(const CWIBase* item) const
{
    return item != nullptr ? static_cast<QStandardItem*>(item->MapTreeEntry()) : nullptr;
}

void CChannelMapTree::SetEntryOf(CWIBase* item, QStandardItem* entry) { item->SetMapTreeEntry(entry); }

// ---- Notifications ----

void CChannelMapTree::OnNavNotify(CNavControllerObservable*, std::int32_t code, std::int32_t flag, CWIBase* item1,
                                  CWIBase* item2)
{
    auto* panel = item1 != nullptr && item1->Kind() == CWIBase::kPanel ? static_cast<CWIPanel*>(item1) : nullptr;
    // Only the codes that carry a function map look at the second item: an
    // earlier observer may have deleted the item of another code.
    const auto mapOf = [item2] { return const_cast<CWIFunctionMap*>(AsMap(item2)); };
    CWIFunctionMap* map = nullptr;
    // A panel counts as building from its open or clear notification until the next flush. Items
    // added with flag 0 in that time are collected instead of being inserted one by one.
    const bool building = panel != nullptr && flag == 0 &&
                          std::find(m_building.begin(), m_building.end(), panel) != m_building.end();
    // What a batch left waiting is shown before anything else changes the
    // tree; the activation and indication notifications change nothing.
    const bool passing = code == VC_HINT_ACTIVATE_PANEL || code == VC_HINT_DEACTIVATE_PANEL ||
                         code == NAV_HINT_ACTIVE_PAGE || (code == NAV_HINT_ADD_FUNCTIONMAP && building);
    // The flush also empties m_building, so any change between two additions ends the batch; later
    // items are inserted singly. It must come before the switch, because pending rows hold bare
    // pointers to items that the cases below may delete.
    if (!passing) FlushPending();
    switch (code) {
    // These are the codes whose second item is a function map; for all others map stays null.
    case VC_HINT_RENAME_PAGE:
    case NAV_HINT_UPDATE_FUNCTIONMAP:
    case NAV_HINT_RENAME_FUNCTIONMAP:
    case NAV_HINT_ADD_FUNCTIONMAP:
    case NAV_HINT_REMOVE_FUNCTIONMAP:
    case NAV_HINT_REMOVE_ACTION_FUNCTIONMAPS: map = mapOf(); break;
    default: break;
    }
    switch (code) {
    case VC_HINT_OPEN_PANEL:
        if (panel == nullptr) break;
        OnOpenPanel(panel, flag == 0);
        // Marked after the panel's existing items were added; the queued flush removes the mark
        // even when no further item arrives.
        m_building.push_back(panel);
        QueueFlush();
        break;
    case VC_HINT_CLOSE_PANEL:
        if (panel == nullptr) break;
        // An armed edit and a remembered press may refer to entries of this panel, so both are
        // dropped before the entries go.
        DisarmEdit();
        m_pressed = QPersistentModelIndex();
        ClearPanelMaps(panel, nullptr);
        if (QStandardItem* entry = EntryOf(panel)) {
            // The entries have to be forgotten while they still exist, before the row is removed
            // with everything below it.
            ForgetEntries(entry);
            Model()->removeRow(entry->row());
        }
        m_cachedPanel = m_cachedLevel = m_cachedPage = m_cachedClass = 0;
        break;
    case VC_HINT_RENAME_PAGE:
    case NAV_HINT_UPDATE_FUNCTIONMAP:
    case NAV_HINT_RENAME_FUNCTIONMAP:
        if (map != nullptr)
            if (QStandardItem* entry = EntryOf(map)) {
                // All three codes refresh the label, but only an update sorts the port again,
                // since the rows are ordered by code and not by text.
                entry->setText(TextOf(map->GetLabel()));
                if (code == NAV_HINT_UPDATE_FUNCTIONMAP)
                    if (auto* port = dynamic_cast<CWIFolder*>(map->GetParent())) SortPort(port);
            }
        break;
    case VC_HINT_RENAME_PANEL:
        if (QStandardItem* entry = EntryOf(panel)) entry->setText(TextOf(BuildPanelLabel(panel)));
        break;
    case NAV_HINT_ADD_FUNCTIONMAP:
        if (panel != nullptr && map != nullptr) AddFunctionMap(panel, map, building);
        break;
    case NAV_HINT_REMOVE_FUNCTIONMAP:
        // Flag 0 asks for the indication to follow the caret once the entry is gone.
        if (map != nullptr) RemoveFunctionMap(map, flag == 0);
        break;
    case NAV_HINT_CLEAR_FUNCTIONMAPS:
        if (panel == nullptr) break;
        ClearPanelMaps(panel, nullptr);
        // A rebuild follows: its items come as one batch.
        m_building.push_back(panel);
        QueueFlush();
        break;
    case NAV_HINT_BEGIN_UPDATE: setUpdatesEnabled(false); break;
    case NAV_HINT_END_UPDATE: setUpdatesEnabled(true); break;
    case NAV_HINT_COLLAPSE_PORTS: ExpandPorts(false); break;
    case NAV_HINT_EXPAND_PORTS: ExpandPorts(true); break;
    case NAV_HINT_REMOVE_ACTION_FUNCTIONMAPS:
        if (panel == nullptr || map == nullptr) break;
        // One item the navigator took out goes by identity; a pattern (a
        // whole event deleted) takes every output of that event.
        if (EntryOf(map) != nullptr || map->GetParent() != nullptr)
            RemoveFunctionMap(map, true);
        else
            ClearPanelMaps(panel, map);
        break;
    default: break;
    }
}

void CChannelMapTree::OnOpenPanel(CWIPanel* panel, bool sync)
{
    // A panel that already has an entry is left alone, so the constructor and a later open
    // notification cannot add it twice.
    if (EntryOf(panel) != nullptr) return;
    QStandardItem* root = InsertPanel(panel);
    for (const CategoryRow& c : kCategories) InsertFolder(panel, c.name, c.folderType, false);
    // The category folders are visible; they open with their first port
    // only while "Expand Workspace" is on.
    setExpanded(root->index(), true);
    // Items the navigator made before this tree existed.
    setUpdatesEnabled(false);
    // The kinds are walked as consecutive numbers from channel to command. The items go in as a
    // batch: port folders appear at once, while the rows of the items wait for the flush.
    for (std::int32_t kind = CWIFunctionMap::kChannel; kind <= CWIFunctionMap::kCommand; ++kind) {
        const CWIPanel::FunctionMapList maps = panel->GetFunctionMaps(kind);
        for (CWIFunctionMap* map : maps) AddFunctionMap(panel, map, true);
    }
    setUpdatesEnabled(true);
    scrollTo(root->index());
    setCurrentIndex(root->index());
    if (sync) SyncSelection();
}

// Ports are compared by number, not by label. Null means that the category is missing or has no
// such port yet; AddFunctionMap then creates it.
CWIFolder* CChannelMapTree::FindPortFolder(CWIFolder* category, std::int32_t port) const
{
    if (category == nullptr) return nullptr;
    for (const auto& child : category->GetChildren())
        if (const CWIFolder* f = AsFolder(child.get()); f != nullptr && f->GetFolderType() == CWIFolder::kPort &&
                                                         f->GetPort() == port)
            return static_cast<CWIFolder*>(child.get());
    return nullptr;
}

// A timer of 0 fires on the return to the event loop, so a whole run of notifications shares one
// flush. FlushPending resets the flag when called directly too; a timer still running then only
// shows whatever is pending, possibly nothing.
void CChannelMapTree::QueueFlush()
{
    if (m_flushQueued) return;
    m_flushQueued = true;
    QTimer::singleShot(0, this, [this] { FlushPending(); });
}

void CChannelMapTree::ExpandLater(QStandardItem* entry)
{
    if (entry == nullptr || isExpanded(entry->index())) return;
    // A persistent index follows its entry while other rows come and go before the flush, and
    // turns invalid if the entry is removed.
    m_pendingExpansions.emplace_back(entry->index());
    QueueFlush();
}

// Ends the current batch and shows what it left: rows first, then expansions. With nothing pending
// it does almost nothing, so it can be called freely before any work on the tree. Whoever deletes
// items or ports has to call it first, because the waiting rows are plain pointers.
void CChannelMapTree::FlushPending()
{
    m_flushQueued = false;
    m_building.clear();
    std::vector<std::pair<CWIFolder*, std::vector<CWIFunctionMap*>>> rows;
    // Swapped into a local list, so that anything queued while the rows are inserted goes into a
    // fresh one and not into the list being walked.
    rows.swap(m_pendingRows);
    for (auto& [port, items] : rows) {
        QStandardItem* portEntry = EntryOf(port);
        if (portEntry == nullptr) continue;
        // An empty port takes all its rows in one sorted append. The stable sort keeps equal codes
        // in the order of arrival, just as InsertSorted does: items with codes 5, 3, 5 become 3,
        // first 5, second 5.
        if (portEntry->rowCount() == 0) {
            std::stable_sort(items.begin(), items.end(), [](const CWIFunctionMap* a, const CWIFunctionMap* b) {
                return a->GetCode() < b->GetCode();
            });
            QList<QStandardItem*> entries;
            entries.reserve(static_cast<qsizetype>(items.size()));
            // Image 31 marks a reserved item, 18 an ordinary one; InsertSorted uses the same pair.
            for (CWIFunctionMap* item : items) entries.push_back(MakeEntry(item, item->GetLabel(), item->IsReserved() ? 31 : 18));
            portEntry->appendRows(entries);
            for (CWIFunctionMap* item : items)
                if (item->IsReserved()) EntryOf(item)->setEditable(false);
        } else {
            // Rows that are already there are in order, so each new item looks for its own place.
            for (CWIFunctionMap* item : items) InsertSorted(item, portEntry);
        }
    }
    std::vector<QPersistentModelIndex> pending;
    // Taken over by swap for the same reason as the rows. Entries removed in the meantime have
    // invalid indexes and are skipped.
    pending.swap(m_pendingExpansions);
    for (const QPersistentModelIndex& i : pending)
        if (i.isValid()) setExpanded(i, true);
}

// Moves an item from the panel's unplaced store into its port folder, creating the folder if
// needed, and shows it at once or, for a batch, at the next flush.
void CChannelMapTree::AddFunctionMap(CWIPanel* panel, CWIFunctionMap* item, bool batch)
{
    // A repeated notification ends here. The entry alone would not tell: an item waiting in a
    // batch has none yet, but its port folder already owns it.
    if (EntryOf(item) != nullptr || !panel->IsUnplaced(item)) return;
    CWIFolder* category = panel->FindFolderFor(item);
    QStandardItem* categoryEntry = EntryOf(category);
    if (categoryEntry == nullptr) return;
    CWIFolder* port = FindPortFolder(category, item->GetPort());
    if (port == nullptr) {
        char label[32];
        // The number is padded to three places, so the text order is the numeric order for ports
        // of up to three digits: "Port   2" sorts before "Port  10" because a blank is less than a
        // digit.
        std::snprintf(label, sizeof label, "Port %3d", item->GetPort());
        auto made = std::make_unique<CWIFolder>(label, category, CWIFolder::kPort);
        made->SetPort(item->GetPort());
        port = made.get();
        category->AddChild(std::move(made));
        // Port folders in the text order of their labels.
        const QString text = QString::fromLatin1(label);
        // Stops at the first label that is not smaller: with ports 2 and 5 present, port 3 goes
        // into row 1.
        int row = 0;
        while (row < categoryEntry->rowCount() && categoryEntry->child(row)->text() < text) ++row;
        InsertEntry(port, categoryEntry, row, label, 0);
        port->SetInsertAfter(EntryOf(port));
        // Only a new port opens its category; items for an existing port leave a category closed
        // that the user has collapsed.
        if (ExpandWorkspace() && !isExpanded(categoryEntry->index())) {
            if (batch)
                ExpandLater(categoryEntry);
            else
                setExpanded(categoryEntry->index(), true);
        }
    }
    // Ownership passes from the panel to the port folder. The item itself does not move, so the
    // bare pointer stays valid below.
    std::unique_ptr<CWIBase> owned = panel->TakeUnplaced(item);
    if (!owned) return;
    port->AddChild(std::move(owned));
    QStandardItem* portEntry = EntryOf(port);
    if (batch) {
        // Shown when the batch is done, sorted once per port.
        if (m_pendingRows.empty() || m_pendingRows.back().first != port) {
            // The port in use is kept at the back of the list, so a run of items for one port
            // needs no search. A port met before is swapped to the back; the order of ports in the
            // list does not matter, as their folders are already in place.
            const auto found = std::find_if(m_pendingRows.begin(), m_pendingRows.end(),
                                            [port](const auto& p) { return p.first == port; });
            if (found == m_pendingRows.end())
                m_pendingRows.emplace_back(port, std::vector<CWIFunctionMap*>{});
            else
                std::iter_swap(found, m_pendingRows.end() - 1);
        }
        m_pendingRows.back().second.push_back(item);
        QueueFlush();
    } else {
        InsertSorted(item, portEntry);
    }
    // Needed for existing ports too, so with "Expand Workspace" on each added item opens its port
    // again.
    if (ExpandWorkspace() && !isExpanded(portEntry->index())) {
        if (batch)
            ExpandLater(portEntry);
        else
            setExpanded(portEntry->index(), true);
    }
}

void CChannelMapTree::InsertSorted(CWIFunctionMap* item, QStandardItem* portEntry)
{
    // Codes in ascending order under their port: after the last entry of
    // the same code (a binary search; a port may hold thousands).
    int low = 0, high = portEntry->rowCount();
    // With codes 3, 5, 5, 9 and a new 5: the middle row 2 is not greater, so low becomes 3; row 3
    // holds 9, so high becomes 3 and the new 5 goes into row 3. The rows have to be sorted
    // already, which SortPort restores after a code has changed.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const CWIFunctionMap* other = AsMap(GetItemData(portEntry->child(middle)));
        if (other != nullptr && other->GetCode() > item->GetCode())
            high = middle;
        else
            low = middle + 1;
    }
    const int row = low;
    InsertEntry(item, portEntry, row, item->GetLabel(), item->IsReserved() ? 31 : 18);
    // The new entry now stands in this row; a reserved item must not open an editor.
    if (item->IsReserved()) portEntry->child(row)->setEditable(false);
}

void CChannelMapTree::RemoveFunctionMap(CWIFunctionMap* item, bool sync)
{
    // Parent and entry are read first, because RemoveItem lets go of the item and the pointer must
    // not be used afterwards.
    auto* port = dynamic_cast<CWIFolder*>(item->GetParent());
    QStandardItem* entry = EntryOf(item);
    QModelIndex next;
    // Only the caret moves on: looking for the next visible entry lays the
    // tree out, which a batch of removals must not do for every entry.
    if (entry != nullptr && entry->index() == currentIndex()) {
        next = indexBelow(entry->index());
        if (!next.isValid()) next = indexAbove(entry->index());
    }
    // Removing rows shifts the ones below, and the neighbour may itself be the port that is
    // removed when it runs empty. The persistent index follows the first case and becomes invalid
    // in the second, which is tested below.
    QPersistentModelIndex keep(next);
    // Taking a selected entry out changes the selection; the handler must not run while item and
    // port are half removed.
    m_filtering = true;
    RemoveItem(item);
    if (port != nullptr && port->GetChildCount() == 0) RemoveEmptyPort(port);
    m_filtering = false;
    // During a command of this tree the caret stays alone: DeleteSelection places it once, after
    // all removals.
    if (!m_commandInProgress && keep.isValid()) {
        setCurrentIndex(keep);
        if (sync) SyncSelection();
    }
}

void CChannelMapTree::RemoveEmptyPort(CWIFolder* port)
{
    // Read before the port is removed. The category folder stays even when empty and only gets its
    // closed image.
    CWIBase* category = port->GetParent();
    RemoveItem(port);
    if (category != nullptr && category->GetChildCount() == 0) SetImage(EntryOf(category), 0);
}

// Takes out all maps of the panel, or with a pattern those that match it in kind, holder, button
// and event. The pattern is read through the whole walk, so it must not be one of the items being
// removed; OnNavNotify passes only a map without entry and parent.
void CChannelMapTree::ClearPanelMaps(CWIPanel* panel, const CWIFunctionMap* pattern)
{
    m_filtering = true;
    setUpdatesEnabled(false);
    for (const CategoryRow& c : kCategories) {
        CWIFolder* category = panel->FindChildFolder(c.folderType);
        if (category == nullptr) continue;
        // Ports are collected first, since RemoveEmptyPort changes the very child list that is
        // being walked. The items of each port are gathered for the same reason.
        std::vector<CWIFolder*> ports;
        for (const auto& child : category->GetChildren())
            if (const CWIFolder* f = AsFolder(child.get())) ports.push_back(const_cast<CWIFolder*>(f));
        for (CWIFolder* port : ports) {
            std::vector<CWIBase*> gone;
            for (const auto& child : port->GetChildren()) {
                const CWIFunctionMap* m = AsMap(child.get());
                if (m == nullptr) continue;
                if (pattern == nullptr ||
                    (m->GetMapKind() == pattern->GetMapKind() && m->GetHolderId() == pattern->GetHolderId() &&
                     m->GetButtonId() == pattern->GetButtonId() && m->GetEventIndex() == pattern->GetEventIndex()))
                    gone.push_back(child.get());
            }
            // The navigator has taken these out of its lists already; the
            // tree only lets go of its entries and the items it holds.
            for (CWIBase* item : gone) RemoveItem(item);
            if (port->GetChildCount() == 0) RemoveEmptyPort(port);
        }
    }
    setUpdatesEnabled(true);
    m_filtering = false;
}

// Puts the rows of a port back into code order after an update. takeRow hands over the entries
// without deleting them, so each item keeps its link to its entry.
void CChannelMapTree::SortPort(CWIFolder* port)
{
    QStandardItem* entry = EntryOf(port);
    if (entry == nullptr) return;
    std::vector<QList<QStandardItem*>> rows;
    // The selection changes as rows leave the model, which must not be passed on as a choice of
    // the user.
    m_filtering = true;
    while (entry->rowCount() > 0) rows.push_back(entry->takeRow(0));
    // Stable, so items of the same code keep their order among themselves.
    std::stable_sort(rows.begin(), rows.end(), [this](const QList<QStandardItem*>& a, const QList<QStandardItem*>& b) {
        const CWIFunctionMap* x = AsMap(GetItemData(a.front()));
        const CWIFunctionMap* y = AsMap(GetItemData(b.front()));
        return x != nullptr && y != nullptr && x->GetCode() < y->GetCode();
    });
    for (auto& row : rows) entry->appendRow(row);
    m_filtering = false;
}

void CChannelMapTree::ExpandPorts(bool expand)
{
    FlushPending();
    // What is expanded or collapsed depends on the current entry: a panel stands for all ports of
    // all its categories, a category for its ports, a port for itself. On a function map nothing
    // happens.
    CWIBase* caret = GetItemData(currentIndex());
    if (caret == nullptr || caret->IsFunctionMap()) return;
    const auto walk = [this, expand](CWIBase* category) {
        for (const auto& child : category->GetChildren())
            if (const CWIFolder* f = AsFolder(child.get()); f != nullptr && f->GetFolderType() == CWIFolder::kPort)
                if (QStandardItem* e = EntryOf(f)) setExpanded(e->index(), expand);
    };
    const CWIFolder* folder = AsFolder(caret);
    if (caret->Kind() == CWIBase::kPanel) {
        for (const auto& child : caret->GetChildren()) walk(child.get());
    } else if (folder != nullptr && folder->GetFolderType() == CWIFolder::kPort) {
        if (QStandardItem* e = EntryOf(folder)) setExpanded(e->index(), expand);
    } else if (folder != nullptr) {
        walk(caret);
    }
}

// ---- Selection and indication ----

std::int32_t CChannelMapTree::GetItemPanelId(const CWIBase* item) const
{
    // Climbs to the panel above the item; a panel gives its own id, and a null item or one without
    // a panel gives 0.
    for (const CWIBase* i = item; i != nullptr; i = i->GetParent())
        if (i->Kind() == CWIBase::kPanel) return static_cast<const CWIPanel*>(i)->GetPanelId();
    return 0;
}

// Also decides in DragBlock what may be dragged. Outputs pass this test, but they have no code
// property, so deleting skips them and a drag of outputs alone has no format.
bool CChannelMapTree::CanDeleteItem(const CWIBase* item) const
{
    const CWIFunctionMap* m = AsMap(item);
    return m != nullptr && !m->IsReserved();
}

std::vector<CWIBase*> CChannelMapTree::SelectedItems() const
{
    // The items come in the order of the screen, top to bottom. DeleteSelection relies on it when
    // it takes the first and last as the edges of the selection.
    std::vector<CWIBase*> items;
    for (QModelIndex i = Model()->index(0, 0); i.isValid(); i = indexBelow(i))
        if (selectionModel()->isSelected(i)) items.push_back(GetItemData(i));
    // indexBelow walks the visible entries only; selected entries are visible.
    return items;
}

namespace {

// The indication target of one item; false when it has none of its own.
bool TargetOf(const CWIBase* item, std::int32_t panelId, CTargID* t)
{
    // The panel is set in every case. For a reserved map the result is false, yet the target is
    // still a usable panel target, and the callers that ignore the result indicate the panel.
    t->SetPanelID(panelId);
    const CWIFunctionMap* m = AsMap(item);
    if (m == nullptr || m->IsReserved()) {
        t->SetLevel(CTargID::kLevelPanel);
        return m == nullptr;
    }
    if (PanelLevel(*m)) {
        // A panel-level code: page 0, the code's property in the button field.
        t->SetLevel(CTargID::kLevelPanel);
        t->SetButtonID(m->GetButtonId());
        t->SetExtraTag(CodeProperty(*m));
        return true;
    }
    const std::int32_t kind = CTargID::KindOfPageId(m->GetHolderId());
    t->SetPageID(m->GetHolderId(), kind);
    if (m->GetButtonId() > 0) {
        t->SetLevel(CTargID::kLevelButton);
        t->SetButtonID(m->GetButtonId());
    } else {
        t->SetLevel(kind);
    }
    // The code property tells a channel, address or level item of the same button apart; for an
    // output it is 0.
    t->SetExtraTag(CodeProperty(*m));
    return true;
}

}  // namespace

void CChannelMapTree::IndicateItem(const QModelIndex& index)
{
    FlushPending();
    CWIBase* item = GetItemData(index);
    if (ViewController() == nullptr || item == nullptr) return;
    CTargID t;
    TargetOf(item, GetItemPanelId(item), &t);
    // The request carries neither node kind nor source, so both are set on the controller
    // beforehand.
    ViewController()->SetNodeKind(1);
    ViewController()->SetSelectionSource(kSourceId);
    (void)ViewController()->ProcessRequest(VC_HINT_SET_INDICATED, {t}, 0, 0);
}

void CChannelMapTree::SyncSelection()
{
    if (ViewController() == nullptr) return;
    CViewController::Targets targets;
    for (CWIBase* item : SelectedItems()) {
        const std::int32_t panelId = GetItemPanelId(item);
        // An entry without a panel cannot be addressed and is left out.
        if (panelId <= 0) continue;
        CTargID t;
        TargetOf(item, panelId, &t);
        targets.push_back(t);
    }
    // An empty selection sends nothing, so the last indication stays as it is.
    if (targets.empty()) return;
    ViewController()->SetNodeKind(1);
    ViewController()->SetSelectionSource(kSourceId);
    (void)ViewController()->ProcessRequest(VC_HINT_SET_INDICATED, targets, 0, 0);
}

void CChannelMapTree::FilterSelection()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // A single entry of any kind may be selected. From two on, only function maps of one panel
    // remain: a port folder selected along with two of its codes loses its mark, and the two codes
    // keep theirs.
    if (selected.size() < 2) return;
    // The panel of the current entry (or of the first selected) decides.
    CWIBase* anchor = GetItemData(currentIndex());
    // The current entry counts only while it is selected; a Ctrl click that deselects it leaves it
    // current.
    if (anchor == nullptr || !selectionModel()->isSelected(currentIndex())) anchor = GetItemData(selected.front());
    const std::int32_t panelId = GetItemPanelId(anchor);
    QItemSelection drop;
    for (const QModelIndex& i : selected) {
        CWIBase* item = GetItemData(i);
        if (item == nullptr || !item->IsFunctionMap() || GetItemPanelId(item) != panelId) drop.select(i, i);
    }
    if (drop.isEmpty()) return;
    // Without the guard the deselection would start the selection handler a second time from
    // within itself.
    m_filtering = true;
    selectionModel()->select(drop, QItemSelectionModel::Deselect);
    m_filtering = false;
}

// ---- Commands ----

HRESULT CChannelMapTree::RunCommand(CQ8Command* command, bool reportRange)
{
    // A command that is started while another one runs is refused with E_FAIL.
    if (m_commandInProgress || ViewController() == nullptr || command == nullptr) return E_FAIL;
    // RemoveFunctionMap reads this flag as well and leaves the caret alone while it is set.
    m_commandInProgress = true;
    HRESULT hr = ViewController()->ProcessCommand(command, CViewController::kModeNormal);
    m_commandInProgress = false;
    std::int32_t own = 0;
    // The command has a result of its own. It replaces the controller's only when that is S_OK and
    // its own is a failure or other non-zero code, so an earlier error is never hidden.
    if (command->GetResult(&own) == S_OK && own != 0 && hr == S_OK) hr = static_cast<HRESULT>(own);
    int high = 0;
    // The range message appears only for a property that RangeOf knows; any other failure is left
    // to the caller through the result.
    if (hr != S_OK && reportRange && command->DataItem() != nullptr && Prompt() != nullptr &&
        RangeOf(command->DataItem()->PropertyId(), &high))
        Prompt()->ShowMessage(RangeMessage(0, high), MB_ICONWARNING);
    viewport()->update();
    return hr;
}

bool CChannelMapTree::CanEditLabel(CWIBase* item, QString* text, int*) const
{
    // The editor starts with the bare number instead of the label: port 2 is shown as "Port   2"
    // but edited as "2". Reserved items, outputs, panels and categories are not editable.
    const CWIFunctionMap* m = AsMap(item);
    if (m != nullptr && !m->IsReserved() && m->GetMapKind() <= CWIFunctionMap::kLevel) {
        *text = QString::number(m->GetCode());
        return true;
    }
    const CWIFolder* f = AsFolder(item);
    if (f != nullptr && f->GetFolderType() == CWIFolder::kPort) {
        *text = QString::number(f->GetPort());
        return true;
    }
    return false;
}

void CChannelMapTree::OnEndLabelEdit(CWIBase* item, const std::string& text)
{
    // Run once the editor has closed: the notifications move the entry.
    QPointer<CChannelMapTree> self(this);
    // The item is remembered by numbers and looked up again in the timer, since it may be deleted
    // or rebuilt by then. A port is found by category type and port number, a map by kind, holder
    // and button.
    const std::int32_t panelId = GetItemPanelId(item);
    const bool port = AsFolder(item) != nullptr;
    // Ports are the only folders that CanEditLabel lets through, so the parent is a category
    // folder here.
    const std::int32_t kind = port ? AsFolder(AsFolder(item)->GetParent())->GetFolderType()
                                   : AsMap(item) != nullptr ? AsMap(item)->GetMapKind() : 0;
    const std::int32_t key1 = port ? AsFolder(item)->GetPort() : AsMap(item) != nullptr ? AsMap(item)->GetHolderId() : 0;
    const std::int32_t key2 = AsMap(item) != nullptr ? AsMap(item)->GetButtonId() : 0;
    QTimer::singleShot(0, this, [self, panelId, port, kind, key1, key2, text] {
        if (!self || self->Navigator() == nullptr) return;
        CWIPanel* panel = self->Navigator()->FindPanelItem(panelId);
        if (panel == nullptr) return;
        CWIBase* again = nullptr;
        // Either lookup may find nothing if the item has gone in the meantime; the edit is then
        // dropped.
        if (port)
            again = self->FindPortFolder(panel->FindChildFolder(kind), key1);
        else
            again = panel->FindFunctionMap(kind, key1, key2);
        if (again != nullptr) self->RenameItem(again, text);
    });
}

void CChannelMapTree::RenameItem(CWIBase* item, const std::string& text)
{
    FlushPending();
    if (const CWIFunctionMap* m = AsMap(item)) {
        if (m->IsReserved() || m->GetMapKind() > CWIFunctionMap::kLevel) return;
        // Sensor levels pass, because their button id is a property id and thus positive.
        if (m->GetMapKind() == CWIFunctionMap::kLevel && m->GetButtonId() < 1) return;
        if (text.empty()) return;
        const int high = m->GetMapKind() == CWIFunctionMap::kLevel ? kUserRangeLevel : kUserRangeCode;
        long value = 0;
        // Letters, malformed numbers such as "1-2" and values above the limit bring up the range
        // message. Empty text and negative numbers are dropped without one.
        if (HasLetter(text) || !ParseNumber(text, &value) || value > high) {
            if (Prompt() != nullptr) Prompt()->ShowMessage(RangeMessage(0, high), MB_ICONWARNING);
            return;
        }
        if (value < 0) return;
        std::unique_ptr<CQ8Command> command;
        try {
            command = SetCommand(*m, CodeProperty(*m), static_cast<std::int32_t>(value));
        } catch (const std::bad_alloc&) {
            return;
        }
        (void)RunCommand(command.get(), true);
        return;
    }
    const CWIFolder* folder = AsFolder(item);
    if (folder == nullptr || folder->GetFolderType() != CWIFolder::kPort) return;
    long value = 0;
    // Text that is no number becomes 0 and is dropped by the next test, which also keeps the value
    // within 32 bits for the casts below. Whether the port is allowed is decided by the command,
    // and RunCommand shows the range if it is refused.
    if (!ParseNumber(text, &value)) value = 0;
    if (value < 1 || value > 0x7fffffff) return;
    std::unique_ptr<CQ8Command> root;
    try {
        // The port changes of all codes are chained into one command. Nothing has run yet inside
        // the loop, so an early return leaves the whole port unchanged.
        for (const auto& child : folder->GetChildren()) {
            const CWIFunctionMap* m = AsMap(child.get());
            if (m == nullptr) continue;
            if (m->GetMapKind() > CWIFunctionMap::kLevel) return;  // outputs cannot be renumbered
            const std::int32_t code = CodeProperty(*m);
            const std::int32_t portProperty = PortPropertyOfCode(code);
            // A reserved sensor is passed over before the port property is looked at, so it cannot
            // stop the renumbering of the others.
            if (PanelLevel(*m) && m->IsReserved()) continue;
            if (portProperty == 0) return;
            (void)CCommandBuilder::Append(&root, SetCommand(*m, portProperty, static_cast<std::int32_t>(value)));
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    if (root) (void)RunCommand(root.get(), true);
}

void CChannelMapTree::DeleteSelection()
{
    FlushPending();
    std::unique_ptr<CQ8Command> root;
    // Stays true only if every selected entry can be deleted. With a folder or reserved item among
    // them the other codes are still cleared, but selection and caret are left alone.
    bool all = true;
    const std::vector<CWIBase*> selected = SelectedItems();
    try {
        for (CWIBase* item : selected) {
            if (!CanDeleteItem(item)) {
                all = false;
                continue;
            }
            const CWIFunctionMap* m = AsMap(item);
            const std::int32_t code = CodeProperty(*m);
            // Outputs have no code property, so they add nothing to the command, though they count
            // as deletable.
            if (code == 0) continue;
            (void)CCommandBuilder::Append(&root, SetCommand(*m, code, 0));
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    QPersistentModelIndex after;
    if (all && !selected.empty()) {
        // The entry after the last selected one, else the one before the first.
        QModelIndex last = IndexOf(selected.back());
        // Found before the command runs, while the selected entries still exist. With A, B, C, D
        // visible and B and C selected this gives D; without D the search goes up from B and gives
        // A.
        QModelIndex next = indexBelow(last);
        while (next.isValid() && selectionModel()->isSelected(next)) next = indexBelow(next);
        if (!next.isValid()) {
            next = indexAbove(IndexOf(selected.front()));
            while (next.isValid() && selectionModel()->isSelected(next)) next = indexAbove(next);
        }
        // The persistent index still names the same entry after the rows above it have gone.
        after = next;
    }
    if (root) {
        // The cleared codes leave the tree: their marks go first, so that
        // the removals do not split the selection one entry at a time.
        if (all) {
            // Clearing the marks is no choice of the user, so it must not be filtered or passed
            // on.
            m_filtering = true;
            selectionModel()->clearSelection();
            m_filtering = false;
        }
        (void)RunCommand(root.get(), false);
    }
    if (all && after.isValid()) {
        setFocus();
        setCurrentIndex(after);
        selectionModel()->select(after, QItemSelectionModel::ClearAndSelect);
    }
    // Sends what is selected now, whichever of the paths above was taken.
    SyncSelection();
}

void CChannelMapTree::OpenEntry(const QModelIndex& index)
{
    FlushPending();
    CWIBase* item = GetItemData(index);
    if (ViewController() == nullptr) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Viewcontroller is null");
        return;
    }
    if (item == nullptr) return;
    const std::int32_t panelId = GetItemPanelId(item);
    const CWIFunctionMap* m = AsMap(item);
    // Panels and folders have nothing to open and are only indicated.
    if (m == nullptr) {
        IndicateItem(index);
        return;
    }
    if (m->IsReserved()) return;
    if (m->GetHolderId() <= 0) {
        // A sensor code of the project: its properties, on the sensors page.
        IndicateItem(index);
        OpenSensorsPage(CodeProperty(*m));
        return;
    }
    // Override cursors are stacked, so every way out below has to restore this one exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::int32_t holder = m->GetHolderId();
    // An external-button holder has the base added to its page: base + 5 leads to page 5. An
    // ordinary holder is the page id itself.
    const std::int32_t pageId = holder > kExternalBase ? holder - kExternalBase : holder;
    const bool popup = CTargID::IsPopupPageId(pageId);
    std::string name;
    // The page name in the document is preferred, as long as it can be read as a string; otherwise
    // the name kept in the map is used.
    VARIANT v;
    if (DocManager() != nullptr && DocManager()->GetProperty(kPropPageName, &v, panelId, pageId, 0, 0, -1, 0) >= 0 &&
        v.vt() == VT_BSTR)
        name = v.bstrVal();
    else
        name = m->GetHolderName();
    const std::int32_t buttonId = m->GetButtonId();
    const std::int32_t codeProperty = CodeProperty(*m);
    HRESULT hr = E_FAIL;
    try {
        auto command = CCommandBuilder(CA_Open, popup ? CT_PopupPage : CT_Page)
                           .Property(kPropPageName)
                           .Value(VARIANT::Bstr(name))
                           .Panel(panelId)
                           .Page(pageId)
                           .Make();
        hr = ViewController()->ProcessCommand(command.get(), CViewController::kModeNormal);
        std::int32_t own = 0;
        // As in RunCommand, a failure reported by the command itself counts only if the controller
        // returned S_OK.
        if (hr == S_OK && command->GetResult(&own) == S_OK && own != 0) hr = static_cast<HRESULT>(own);
    } catch (const std::bad_alloc&) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Could not create a new document. Constructor threw exception\n");
        QApplication::restoreOverrideCursor();
        return;
    }
    if (hr != S_OK) {
        if (Prompt() != nullptr) Prompt()->ShowMessage(GetErrorMessageText(hr), MB_ICONWARNING);
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Could not create a new document. Failed to process command");
        QApplication::restoreOverrideCursor();
        return;
    }
    const std::int32_t kind = popup ? CTargID::kKindPopupPage : CTargID::kKindPage;
    // The page is open from here on. The first request selects the button, or clears the selection
    // for a page; only then does a second one select the code property, as it refers to that
    // target.
    CTargID t;
    t.SetPanelID(panelId);
    t.SetPageID(pageId, kind);
    // A button of an external-button holder is addressed through its holder.
    if (holder != pageId) t.SetItemID(holder);
    t.SetButtonID(buttonId);
    t.SetLevel(buttonId > 0 ? CTargID::kLevelButton : kind);
    (void)ViewController()->ProcessRequest(buttonId > 0 ? VC_HINT_CHANGE_SELECTIONS : VC_HINT_CLEAR_PAGE_SELECTION, {t},
                                           0, 0);
    if (codeProperty != 0) {
        CTargID p = t;
        p.SetExtraTag(codeProperty);
        (void)ViewController()->ProcessRequest(VC_HINT_SELECT_PROPERTY, {p}, codeProperty, 0);
    }
    QApplication::restoreOverrideCursor();
}

// ---- Mouse and keys ----

void CChannelMapTree::mousePressEvent(QMouseEvent* event)
{
    FlushPending();
    const QModelIndex index = indexAt(event->position().toPoint());
    // Positions beside the entry, such as the branch area, do not count as the label.
    const bool onLabel = index.isValid() && visualRect(index).contains(event->position().toPoint());
    // A plain click on the entry that is already current, with nothing else selected, arms the
    // label edit. The base class does not see this press.
    if (event->button() == Qt::LeftButton && onLabel && event->modifiers() == Qt::NoModifier &&
        index == currentIndex() && selectionModel()->selectedIndexes().size() <= 1) {
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        ArmEdit();
        event->accept();
        return;
    }
    DisarmEdit();
    if (event->button() == Qt::LeftButton && onLabel && event->modifiers() == Qt::NoModifier &&
        selectionModel()->isSelected(index)) {
        // A press on a selected entry waits for the release: a multiple
        // selection can be dragged.
        m_pressed = index;
        m_pressPoint = event->position().toPoint();
        event->accept();
        return;
    }
    // The base class settles the selection first; the entry is then remembered as the start of a
    // possible drag.
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onLabel) {
        m_pressed = index;
        m_pressPoint = event->position().toPoint();
    }
}

void CChannelMapTree::mouseReleaseEvent(QMouseEvent* event)
{
    // Still valid only if no drag has started: mouseMoveEvent clears m_pressed, so a dragged
    // selection survives. With three entries selected, a plain click on one of them leaves just
    // that one.
    if (m_pressed.isValid() && selectionModel()->isSelected(m_pressed) && event->modifiers() == Qt::NoModifier &&
        selectionModel()->selectedIndexes().size() > 1) {
        // The deferred click: the entry alone.
        setCurrentIndex(m_pressed);
        selectionModel()->select(m_pressed, QItemSelectionModel::ClearAndSelect);
    }
    m_pressed = QPersistentModelIndex();
    QTreeView::mouseReleaseEvent(event);
}

void CChannelMapTree::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move by 6 and 5 makes
    // 11 and starts the drag.
    if (m_pressed.isValid() && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag starts, so neither another move nor the release acts on this
        // press again.
        m_pressed = QPersistentModelIndex();
        StartCodesDrag();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void CChannelMapTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    FlushPending();
    // The first click of the pair may have armed the label edit, which must not open over the
    // page.
    DisarmEdit();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        OpenEntry(index);
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CChannelMapTree::keyPressEvent(QKeyEvent* event)
{
    FlushPending();
    // Deleting and opening can bring up messages; a key that arrives while an earlier one is still
    // being handled is dropped.
    if (m_keyGuard) return;
    m_keyGuard = true;
    if (event->key() == Qt::Key_Delete) {
        DeleteSelection();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenEntry(currentIndex());
    } else {
        QTreeView::keyPressEvent(event);
    }
    m_keyGuard = false;
}

void CChannelMapTree::contextMenuEvent(QContextMenuEvent* event)
{
    // The tree builds no menu itself; it only passes the position on to whoever listens to the
    // signal.
    emit contextMenuWanted(event->globalPos());
    event->accept();
}

// ---- Drag and drop ----

QByteArray CChannelMapTree::DragBlock(std::uint32_t* format) const
{
    *format = 0;
    CDragItemInfo info;
    info.kind = CDragItemInfo::kKindFunctionMapTree;
    for (CWIBase* item : SelectedItems()) {
        if (!CanDeleteItem(item)) continue;
        const CWIFunctionMap* m = AsMap(item);
        CTargID t;
        TargetOf(item, GetItemPanelId(item), &t);
        if (PanelLevel(*m)) {
            // TargetOf put the property id into the button field. In a drag it travels in the
            // extra tag only, where DropCodes reads it.
            t.SetButtonID(0);
            t.SetExtraTag(CodeProperty(*m));
        }
        info.targets.push_back(t);
        // The last item with a code decides the format. If channel and level codes are mixed and a
        // level code comes last, the format is 8, and DropCodes passes over the channel codes.
        if (const std::uint32_t f = FormatOfCode(CodeProperty(*m))) *format = f;
    }
    // A selection without usable codes gives an empty block, and StartCodesDrag then starts
    // nothing.
    if (info.targets.empty() || *format == 0) return {};
    std::size_t length = 0;
    const auto block = info.Pack(&length);
    if (!block) return {};
    return QByteArray(reinterpret_cast<const char*>(block.get()), static_cast<qsizetype>(length));
}

void CChannelMapTree::StartCodesDrag()
{
    std::uint32_t format = 0;
    const QByteArray block = DragBlock(&format);
    if (block.isEmpty()) return;
    auto* data = new QMimeData;
    data->setData(MimeTypeOfFormat(format), block);
    // The drag object takes ownership of the mime data and is itself looked after by Qt once the
    // drag has ended.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

namespace {

std::uint32_t OfferedFormat(const QMimeData* data)
{
    // The first format present wins; null data or none of the three gives 0.
    for (std::uint32_t f : {6u, 7u, 8u})
        if (data != nullptr && data->hasFormat(CProjectTreeCtrl::MimeTypeOfFormat(f))) return f;
    return 0;
}

}  // namespace

void CChannelMapTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt gives a null source for a drag from another application; only drags from within this one
    // are taken.
    if (event->source() == nullptr || OfferedFormat(event->mimeData()) == 0) {
        event->ignore();
        return;
    }
    event->accept();
}

void CChannelMapTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == nullptr || OfferedFormat(event->mimeData()) == 0) {
        event->ignore();
        return;
    }
    // The action is set to move here because dropEvent refuses any other.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CChannelMapTree::dropEvent(QDropEvent* event)
{
    FlushPending();
    const std::uint32_t format = event->source() != nullptr ? OfferedFormat(event->mimeData()) : 0;
    if (format == 0 || event->dropAction() != Qt::MoveAction) {
        event->ignore();
        return;
    }
    const QByteArray block = event->mimeData()->data(MimeTypeOfFormat(format));
    const bool dropped = DropCodes(format, block, indexAt(event->position().toPoint()));
    // A refused or failed drop is reported to the source as ignored, not as a move.
    event->setDropAction(dropped ? Qt::MoveAction : Qt::IgnoreAction);
    event->accept();
}

bool CChannelMapTree::DropCodes(std::uint32_t format, const QByteArray& block, const QModelIndex& target)
{
    CDragItemInfo info;
    if (Navigator() == nullptr || info.Unpack(block.constData(), static_cast<std::size_t>(block.size())) != 1 ||
        info.kind != CDragItemInfo::kKindFunctionMapTree)
        return false;
    CWIBase* onto = GetItemData(target);
    // A drop on a code means the port that holds it; panels and categories are refused below.
    if (onto != nullptr && onto->IsFunctionMap()) onto = onto->GetParent();
    const CWIFolder* port = AsFolder(onto);
    if (port == nullptr || port->GetFolderType() != CWIFolder::kPort) return false;
    const CWIFolder* category = AsFolder(port->GetParent());
    if (category == nullptr) return false;
    // The types of the code categories serve as format numbers here, so the two sets of numbers
    // have to agree. Codes cannot change category by dragging.
    const std::uint32_t targetFormat = static_cast<std::uint32_t>(category->GetFolderType());
    const std::int32_t panelId = GetItemPanelId(port);
    CWIPanel* panel = Navigator()->FindPanelItem(panelId);
    if (panel == nullptr || targetFormat != format) return false;
    std::unique_ptr<CQ8Command> root;
    try {
        for (const CTargID& t : info.targets) {
            // Codes of other panels or categories in the block are skipped, and the rest still
            // moves.
            if (t.PanelID() != panelId || FormatOfCode(t.ExtraTag()) != targetFormat) continue;
            // The dragged target must name a code item of the open project.
            const std::int32_t mapKind = targetFormat == 6 ? CWIFunctionMap::kChannel
                                         : targetFormat == 7 ? CWIFunctionMap::kAddress
                                                             : CWIFunctionMap::kLevel;
            const std::int32_t holder = t.PageID() > 0 ? t.PageID() : 0;
            // A panel-level map is looked up by its property id, which DragBlock moved from the
            // button field into the extra tag.
            const std::int32_t button = holder > 0 ? t.ButtonID() : t.ExtraTag();
            const CWIFunctionMap* m = panel->FindFunctionMap(mapKind, holder, button);
            // A code that already sits on the target port is passed over as well, so no empty
            // change is sent.
            if (m == nullptr || m->IsReserved() || CodeProperty(*m) != t.ExtraTag() || m->GetPort() == port->GetPort())
                continue;
            (void)CCommandBuilder::Append(&root, SetCommand(*m, PortPropertyOfCode(t.ExtraTag()), port->GetPort()));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // If no code remains to be moved, the drop counts as refused.
    if (!root) return false;
    return RunCommand(root.get(), false) == S_OK;
}
