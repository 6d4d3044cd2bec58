// The grid's rows: inserting, removing, expanding, collapsing, showing and
// hiding them with every row index kept right, the selection, the check
// states, the columns and the settings. Drawing, input and drag and drop
// live in files of their own.
#include "ui/properties/grid/CPropertyListCtrl.h"

#include "ui/common/CAppProfile.h"
#include "ui/properties/grid/CPLCDragData.h"
#include "ui/properties/grid/CPropertyButton.h"
#include "ui/properties/grid/SystemColours.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMetaObject>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Clears a flag when it goes out of scope.
class CFlagScope {
public:
    // Sets the flag for its lifetime and leaves it false at the end, not at its former value, so a
    // caller tests the flag before opening a second scope.
    explicit CFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CFlagScope() { m_flag = false; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

CPropertyListCtrl::CPropertyListCtrl(QWidget* parent)
    : QAbstractScrollArea(parent), m_dropSource(*this), m_dropTarget(*this)
{
    m_gridBackground = GetSysColor(COLOR_WINDOW);
    struct Pair {
        int background, text;
    };
    // Category, name and value groups: normal, selected, selected without
    // focus; then disabled, required-empty (names) or read-only (values).
    const Pair table[] = {
        {COLOR_WINDOW, COLOR_WINDOWTEXT},    {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {COLOR_BTNFACE, COLOR_WINDOWTEXT},   // category
        {COLOR_WINDOW, COLOR_WINDOWTEXT},    {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {COLOR_BTNFACE, COLOR_WINDOWTEXT},   {COLOR_WINDOW, COLOR_GRAYTEXT},
        {COLOR_HIGHLIGHT, COLOR_GRAYTEXT},   {COLOR_BTNFACE, COLOR_GRAYTEXT},
        {COLOR_WINDOW, COLOR_WINDOWTEXT},    {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {COLOR_BTNFACE, COLOR_WINDOWTEXT},   // name
        {COLOR_WINDOW, COLOR_WINDOWTEXT},    {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {COLOR_BTNFACE, COLOR_WINDOWTEXT},   {COLOR_WINDOW, COLOR_GRAYTEXT},
        {COLOR_HIGHLIGHT, COLOR_GRAYTEXT},   {COLOR_BTNFACE, COLOR_GRAYTEXT},
        {COLOR_WINDOW, COLOR_GRAYTEXT},      {COLOR_HIGHLIGHT, COLOR_GRAYTEXT},
        {COLOR_BTNFACE, COLOR_GRAYTEXT},     // value
        {COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT}, // highlighted
    };
    // A pair fills two slots, background then text. The 22 pairs take slots 0 to 43; the normal
    // name, fourth in the table, lands in 6 and 7. The order of the table therefore fixes which
    // index a colour has.
    int i = 0;
    for (const Pair& p : table) {
        m_colours[i++] = GetSysColor(p.background);
        m_colours[i++] = GetSysColor(p.text);
    }
    m_colours[kGridLineColour] = GetSysColor(COLOR_3DLIGHT);

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before a paint event, so the painting code must cover the
    // whole area it is given.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateFontMetrics();

    m_autoExpandTimer.setSingleShot(true);
    m_autoExpandTimer.setInterval(kAutoExpandDelay);
    connect(&m_autoExpandTimer, &QTimer::timeout, this, [this] { OnAutoExpandTimer(); });
    m_scrollUpTimer.setInterval(kScrollDelay);
    m_scrollDownTimer.setInterval(kScrollDelay);
    connect(&m_scrollUpTimer, &QTimer::timeout, this,
            [this] { verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); });
    connect(&m_scrollDownTimer, &QTimer::timeout, this,
            [this] { verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
    // The colours of the selected row follow the focus.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
        const auto mine = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (mine(before) || mine(now)) viewport()->update();
    });
}

CPropertyListCtrl::~CPropertyListCtrl()
{
    // Focus moves while the widget parts below are destroyed: the viewport
    // is gone by then.
    disconnect(m_focusConnection);
    m_autoExpandTimer.stop();
    m_scrollUpTimer.stop();
    m_scrollDownTimer.stop();
    // Must come before the key is closed below, since a closed key makes WriteSplitterPosition
    // drop the position.
    if (m_splitterDirty) WriteSplitterPosition();
    // In a destructor virtual calls stop at this class, so OwnsItem answers true here and the rows
    // still present are deleted.
    DropAllItems();
    m_registryKey.Close();
}

// Empties the grid in one go, without calling OnSelectionChanged for the current row. The row list
// and the current, highlighted and auto-expand pointers are cleared before the first row is
// deleted, as none of them may name a freed row.
void CPropertyListCtrl::DropAllItems()
{
    CPropertyItemBase::CItemList items;
    items.swap(m_items);
    m_itemIterator = kIteratorEnd;
    // m_rows lists shown children as well, so they lose their index too and ForgetItem finds
    // nothing to erase when they are deleted.
    for (CPropertyItemBase* row : m_rows) row->m_row = -1;
    m_rows.clear();
    m_currentItem = m_highlightedItem = m_autoExpandItem = nullptr;
    m_currentRow = -1;
    m_autoExpandTimer.stop();
    // The hooks asked here find the grid empty already.
    for (auto& owned : items) {
        CPropertyItemBase* item = owned.get();
        // A row the grid does not own is only detached, with its children, and its pointer is let
        // go; the others are deleted by the reset below.
        if (!OwnsItem(item)) {
            ReleaseTree(item);
            (void)owned.release();
        }
        owned.reset();
    }
}

// The steps depend on one another: Initialise builds the settings path from m_controlId, and
// ModifyListStyle can read the stored splitter position only once Initialise has opened the key.
bool CPropertyListCtrl::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int controlId)
{
    setParent(parent);
    setGeometry(rect);
    // The client area takes its size now, shown or not, so that the
    // columns are divided for it.
    QResizeEvent resize(size(), QSize());
    QApplication::sendEvent(this, &resize);
    m_controlId = controlId;
    m_windowStyle = style & ~kOptionMask;
    Initialise();
    ModifyListStyle(0, style & kOptionMask);
    if (style & WS_VISIBLE) show();
    return true;
}

// Runs its body once. It is called from Create, not from the constructor, so OnInitList reaches
// the override of a derived grid.
void CPropertyListCtrl::Initialise()
{
    if (m_initialised) return;
    m_initialised = true;
    // The grid's settings key, made when missing; without an application
    // nothing is remembered.
    if (CAppProfile::Exists()) {
        const std::string path =
            CAppProfile::SectionKey(std::string(kSettingsSection) + "\\Control-" + std::to_string(m_controlId));
        if (FAILED(m_registryKey.Create(SettingsHive::CurrentUser, path, CAppProfile::GetStore())))
            m_registryKey.Close();
    }
    // Zeroed before OnInitList, since rows inserted there may widen column 0; the closing
    // RecalcColumns then divides what is left between name and value.
    m_columns[0] = m_columns[1] = m_columns[2] = 0;
    OnInitList();
    RecalcColumns();
}

void CPropertyListCtrl::DestroyWindow()
{
    if (m_destroyed) return;
    m_destroyed = true;
    EndEdit(false);
    hide();
    OnDestroyList();
}

// ---- Helpers of the row list ----

bool CPropertyListCtrl::ShownHere(const CPropertyItemBase* item) const
{
    // The stored index counts only if the list points back to the same item, which guards callers
    // against null, a row of another grid and a stale index.
    return item && item->m_owner == this && item->m_row >= 0 && item->m_row < GetRowCount() &&
           m_rows[static_cast<std::size_t>(item->m_row)] == item;
}

bool CPropertyListCtrl::IsEditable(const CPropertyItemBase* item) const
{
    // A check state of 0 disables a row, whether or not it has a check box; rows start with 1. A
    // row that is not listed in the grid is not editable either.
    return item && !item->m_readOnly && item->m_check != 0 && ShownHere(item);
}

bool CPropertyListCtrl::CanExpandItem(const CPropertyItemBase* item) const
{
    // A lazy row counts as expandable until its children have been made, because only then is it
    // known whether there are visible ones.
    return item->m_hasVisibleChildren || (item->m_lazy && !item->m_childrenMade);
}

void CPropertyListCtrl::AdoptTree(CPropertyItemBase* item)
{
    item->m_owner = this;
    item->m_row = -1;
    // One level of children is enough, because AddChildItem allows no deeper tree. Indices stay at
    // -1 until InsertRows numbers the rows that are shown.
    for (auto& child : item->m_children) {
        child->m_owner = this;
        child->m_row = -1;
    }
}

void CPropertyListCtrl::ReleaseTree(CPropertyItemBase* item)
{
    // Comes before the index is cleared: ForgetItem finds the row's place in the list through
    // m_row.
    ForgetItem(item);
    item->m_owner = nullptr;
    item->m_row = -1;
    item->m_selected = item->m_highlighted = false;
    for (auto& child : item->m_children) {
        ForgetItem(child.get());
        child->m_owner = nullptr;
        child->m_row = -1;
        child->m_selected = child->m_highlighted = false;
    }
}

// Called for a row that is being destroyed or released, so it calls no hook. The current item is
// cleared before EraseRows, which takes the current index anew from it.
void CPropertyListCtrl::ForgetItem(const CPropertyItemBase* item)
{
    if (m_currentItem == item) {
        m_currentItem = nullptr;
        m_currentRow = -1;
    }
    if (m_highlightedItem == item) m_highlightedItem = nullptr;
    if (m_autoExpandItem == item) {
        m_autoExpandItem = nullptr;
        m_autoExpandTimer.stop();
    }
    // A row deleted while it is still shown leaves the list.
    if (item->m_row >= 0 && item->m_row < GetRowCount() && m_rows[static_cast<std::size_t>(item->m_row)] == item)
        EraseRows(item->m_row, 1);
}

// Puts the items before position at, which may equal the list's size to append. With rows A B C,
// inserting X and Y at 1 gives A X Y B C, and Renumber moves B from 1 to 3.
void CPropertyListCtrl::InsertRows(int at, const std::vector<CPropertyItemBase*>& items)
{
    if (items.empty()) return;
    m_rows.insert(m_rows.begin() + at, items.begin(), items.end());
    Renumber(at);
    UpdateScrollBars();
}

void CPropertyListCtrl::EraseRows(int first, int count)
{
    // A count of 0 may come with a first of -1, the answer of ShownChildRows when no child is
    // shown.
    if (count <= 0) return;
    // Done while the rows can still be reached through the list; Renumber only touches those that
    // stay.
    for (int r = first; r < first + count; ++r) m_rows[static_cast<std::size_t>(r)]->m_row = -1;
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    Renumber(first);
    UpdateScrollBars();
}

void CPropertyListCtrl::Renumber(int from)
{
    // Every shown row after the change is exactly the list from here on.
    for (std::size_t r = static_cast<std::size_t>(std::max(from, 0)); r < m_rows.size(); ++r)
        m_rows[r]->m_row = static_cast<int>(r);
    RetakeCurrentRow();
    viewport()->update();
}

// A current item can be without a row, under a collapsed parent for example; m_currentRow is then
// -1 although m_currentItem is set.
void CPropertyListCtrl::RetakeCurrentRow() { m_currentRow = m_currentItem ? m_currentItem->m_row : -1; }

// For a parent at row 4 with three children, the second hidden, this returns 5 with a count of 2;
// without shown children it returns -1 and the count is 0.
int CPropertyListCtrl::ShownChildRows(const CPropertyItemBase* item, int* count) const
{
    // The shown children of an expanded row stand together under it.
    int first = -1;
    *count = 0;
    for (const auto& child : item->m_children)
        if (ShownHere(child.get())) {
            if (first < 0) first = child->m_row;
            ++*count;
        }
    return first;
}

// Hidden children hold -1 and cannot raise the maximum. A row at 4 with children at 5 and 6 gives
// 6, or 4 once collapsed; a row that is not shown gives -1.
int CPropertyListCtrl::LastShownRowOf(const CPropertyItemBase* item) const
{
    if (item->m_row < 0) return -1;
    int last = item->m_row;
    if (item->m_expanded)
        for (const auto& child : item->m_children) last = std::max(last, child->m_row);
    return last;
}

// Works out where an item's row belongs, so the item must already be in its list, and the parent
// of a child must be shown. A child goes after the last shown sibling before it: with the parent
// at 4, one sibling at 5 and a hidden one next, it gets 6.
int CPropertyListCtrl::RowFor(const CPropertyItemBase* item) const
{
    if (const CPropertyItemBase* parent = item->m_parent) {
        int last = parent->m_row;
        for (const auto& child : parent->m_children) {
            if (child.get() == item) break;
            if (child->m_row >= 0) last = child->m_row;
        }
        return last + 1;
    }
    // A top-level row goes below the nearest earlier one that is shown, after that one's open
    // children; if those before it are all hidden, or there are none, it goes to 0.
    for (int j = GetPropertyItemIndex(item) - 1; j >= 0; --j) {
        const int last = LastShownRowOf(m_items[static_cast<std::size_t>(j)].get());
        if (last >= 0) return last + 1;
    }
    return 0;
}

// ---- Rows ----

bool CPropertyListCtrl::InsertPropertyItem(CPropertyItemBase* item, bool makeVisible, bool hidden, bool expand)
{
    return InsertTopLevel(item, m_items.size(), makeVisible, hidden, expand);
}

bool CPropertyListCtrl::InsertPropertyItemBefore(CPropertyItemBase* item, CPropertyItemBase* before,
                                                 bool makeVisible, bool hidden, bool expand)
{
    // A null before, a child row or a row of another grid gives -1, and the item is then appended.
    const int index = before ? GetPropertyItemIndex(before) : -1;
    return InsertTopLevel(item, index < 0 ? m_items.size() : static_cast<std::size_t>(index), makeVisible, hidden,
                          expand);
}

// On true the grid holds the item in a unique_ptr; on false nothing was taken and the caller still
// has it.
bool CPropertyListCtrl::InsertTopLevel(CPropertyItemBase* item, std::size_t index, bool makeVisible, bool hidden,
                                       bool expand)
{
    // A row already in a grid or under a parent is not taken twice.
    if (!item || item->m_owner || item->m_parent) return false;
    CRedrawLock lock(*this);
    item->m_hidden = hidden;
    item->m_expanded = false;
    AdoptTree(item);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::unique_ptr<CPropertyItemBase>(item));
    // Keeps GetNextItem in step: with the iterator at 2, inserting at 1 pushes the last returned
    // row to 3, and the iterator follows.
    if (m_itemIterator != kIteratorEnd && index <= m_itemIterator) ++m_itemIterator;
    if (!hidden) InsertRows(RowFor(item), {item});
    if (CanExpandItem(item)) SetExpandColumn(kExpandColumnWidth);
    if (expand) Expand(item, true);
    else if (makeVisible && item->m_row >= 0) EnsureVisible(item->m_row);
    return true;
}

// The parent may still be outside any grid; the child is then only attached, and InsertTopLevel
// gives both their owner later. On false the child stays with the caller.
bool CPropertyListCtrl::AddChildItem(CPropertyItemBase* parent, CPropertyItemBase* child, bool makeVisible,
                                     bool hidden, bool expandParent)
{
    // Two levels at most: a child has no parent above its own and no children.
    if (!parent || !child || parent->m_parent || child == parent) return false;
    if (child->m_owner || child->m_parent || !child->m_children.empty()) return false;
    if (parent->m_owner && parent->m_owner != this) return false;
    CRedrawLock lock(*this);
    child->m_hidden = hidden;
    child->m_expanded = false;
    child->m_row = -1;
    parent->m_children.push_back(std::unique_ptr<CPropertyItemBase>(child));
    parent->m_hasChildren = true;
    child->m_parent = parent;
    child->m_owner = parent->m_owner;
    if (!hidden) parent->m_hasVisibleChildren = true;
    const bool inGrid = parent->m_owner == this;
    if (!hidden && inGrid) SetExpandColumn(kExpandColumnWidth);
    // A parent that is hidden has no rows for its children, expanded or not.
    if (!hidden && inGrid && parent->m_expanded && ShownHere(parent)) {
        InsertRows(RowFor(child), {child});
        if (makeVisible) EnsureVisible(child->m_row);
        return true;
    }
    if (inGrid) RedrawPropertyItem(parent);
    if (expandParent && inGrid) Expand(parent, true);
    else if (makeVisible && ShownHere(parent)) EnsureVisible(parent->m_row);
    return true;
}

// Takes a row out of the grid and, with deleteItem, destroys it if the grid owns it; otherwise the
// row lives on with its children. Hooks run on the way, and if one of them removes the row itself
// the answer is still true.
bool CPropertyListCtrl::RemovePropertyItem(CPropertyItemBase* item, bool deleteItem)
{
    if (!item || item->m_owner != this) return false;
    if (item->m_parent) {
        const auto& siblings = item->m_parent->m_children;
        if (std::none_of(siblings.begin(), siblings.end(), [item](const auto& c) { return c.get() == item; }))
            return false;
    }
    else if (GetPropertyItemIndex(item) < 0) {
        return false;
    }
    CRedrawLock lock(*this);
    const CPropertyItemBase::CWatch watch = item->Watch();
    // The hooks run from here may remove the row themselves.
    const auto gone = [&] { return !watch.Alive() || item->m_owner != this; };
    if (ShownHere(item)) EndItemEdit(item, false);
    if (gone()) return true;
    if (item == m_currentItem) {
        // Hidden directly, because a posted hide message would find the row gone from the list and
        // be ignored.
        if (IsEditable(item) && item->m_hasButton) item->HideButton();
        item->m_selected = false;
        // Cleared before the hook, so that the hook sees no selection instead of a row about to
        // go.
        m_currentItem = nullptr;
        m_currentRow = -1;
        OnSelectionChanged(item, false);
        if (gone()) return true;
    }

    std::unique_ptr<CPropertyItemBase> owned;
    if (CPropertyItemBase* parent = item->m_parent) {
        auto& siblings = parent->m_children;
        const auto it = std::find_if(siblings.begin(), siblings.end(), [item](const auto& c) { return c.get() == item; });
        if (it == siblings.end()) return false;
        if (ShownHere(item)) EraseRows(item->m_row, 1);
        const std::size_t index = static_cast<std::size_t>(it - siblings.begin());
        owned = std::move(*it);
        siblings.erase(it);
        CPropertyItemBase::ErasedFromTurn(&parent->m_childIterator, index);
        parent->m_hasChildren = !siblings.empty();
        parent->m_hasVisibleChildren =
            std::any_of(siblings.begin(), siblings.end(), [](const auto& c) { return !c->m_hidden; });
        RedrawPropertyItem(parent);
        item->m_parent = nullptr;
    }
    else {
        if (deleteItem) {
            // Children go one by one through this same function, so that their hooks run as well;
            // the front is taken afresh each time because the list shrinks.
            while (!item->m_children.empty()) {
                if (!RemovePropertyItem(item->m_children.front().get(), true)) return false;
                if (gone()) return true;
            }
        }
        else {
            // Kept with its children: they only leave the list.
            for (auto& child : item->m_children) {
                if (child.get() == m_currentItem) {
                    child->HideButton();
                    child->m_selected = false;
                    m_currentItem = nullptr;
                    m_currentRow = -1;
                    OnSelectionChanged(child.get(), false);
                    if (gone()) return true;
                }
            }
            int count = 0;
            const int first = ShownChildRows(item, &count);
            EraseRows(first, count);
            item->m_expanded = false;
        }
        // Looked up only now, since the removals and hooks above may have moved the row.
        const int index = GetPropertyItemIndex(item);
        if (index < 0) return true;
        if (ShownHere(item)) EraseRows(item->m_row, 1);
        owned = std::move(m_items[static_cast<std::size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        CPropertyItemBase::ErasedFromTurn(&m_itemIterator, static_cast<std::size_t>(index));
    }
    ReleaseTree(item);
    // Either the caller keeps the row or OwnsItem denies the grid's ownership; releasing the
    // pointer stops the reset below from deleting it.
    if (!deleteItem || !OwnsItem(item)) (void)owned.release();
    owned.reset();
    RetakeCurrentRow();
    NarrowExpandColumnIfUnused();
    return true;
}

// The open edit is dropped and the button hidden while there is still a current row; after
// DropAllItems neither could be reached through it.
void CPropertyListCtrl::ResetContent()
{
    EndEdit(false);
    if (m_currentItem) m_currentItem->HideButton();
    CRedrawLock lock(*this);
    DropAllItems();
    UpdateScrollBars();
    if (m_columns[0] > 0) SetExpandColumn(0);
    viewport()->update();
}

void CPropertyListCtrl::NarrowExpandColumnIfUnused()
{
    if (m_columns[0] <= 0) return;
    for (const auto& item : m_items)
        if (item->m_hasVisibleChildren || item->m_lazy) return;
    SetExpandColumn(0);
}

// Fails for a row that is not shown, is already open or has nothing to open. A lazy row is filled
// first, by its own PopulateChildren and, if that leaves it without children, by the grid's.
bool CPropertyListCtrl::Expand(CPropertyItemBase* item, bool makeVisible)
{
    if (!ShownHere(item) || item->m_expanded || !CanExpandItem(item)) return false;
    CRedrawLock lock(*this);
    const CPropertyItemBase::CWatch watch = item->Watch();
    if (item->m_lazy && !item->m_childrenMade) {
        item->PopulateChildren();
        if (!watch.Alive()) return false;
        if (item->m_children.empty()) PopulateChildren(item);
        if (!watch.Alive()) return false;
        // Set even when no children were made, so an empty lazy row is asked only once.
        item->m_childrenMade = true;
        if (!item->m_hasVisibleChildren) {
            RedrawPropertyItem(item);
            return false;
        }
        // Filling the row may have run code that hid or expanded it; going on would list its
        // children twice.
        if (!ShownHere(item) || item->m_expanded) return false;
    }
    std::vector<CPropertyItemBase*> shown;
    for (auto& child : item->m_children)
        if (!child->m_hidden) shown.push_back(child.get());
    InsertRows(item->m_row + 1, shown);
    item->m_expanded = true;
    RedrawPropertyItem(item);
    if ((m_options & kSingleExpanded) && !item->m_parent) {
        // Walked by index, since Collapse calls a hook that may change m_items under the loop.
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            CPropertyItemBase* other = m_items[i].get();
            if (other != item && other->m_expanded) Collapse(other, false);
            if (!watch.Alive()) return false;
        }
    }
    if (makeVisible && ShownHere(item)) {
        // Last child first, then the row itself, so the heading wins when not all fit. With 5 rows
        // in view from 0, a row at 3 and its last child at 11, the top moves to 7 and back to 3.
        EnsureVisible(LastShownRowOf(item));
        EnsureVisible(item->m_row);
    }
    OnExpandChanged(item, true);
    return true;
}

bool CPropertyListCtrl::ExpandRow(int row, bool makeVisible)
{
    CPropertyItemBase* item = GetItemAtRow(row);
    return item && Expand(item, makeVisible);
}

bool CPropertyListCtrl::Collapse(CPropertyItemBase* item, bool makeVisible)
{
    if (!ShownHere(item) || !item->m_hasVisibleChildren || !item->m_expanded) return false;
    CRedrawLock lock(*this);
    // A current child stays current when it loses its row, but LoseSelection would not hide its
    // button later, as that needs a row still shown.
    if (m_currentItem && m_currentItem->m_parent == item) m_currentItem->HideButton();
    int count = 0;
    const int first = ShownChildRows(item, &count);
    EraseRows(first, count);
    item->m_expanded = false;
    RetakeCurrentRow();
    RedrawPropertyItem(item);
    if (makeVisible) EnsureVisible(item->m_row);
    OnExpandChanged(item, false);
    return true;
}

bool CPropertyListCtrl::ToggleExpand(CPropertyItemBase* item, bool makeVisible)
{
    if (!item) return false;
    return item->m_expanded ? Collapse(item, makeVisible) : Expand(item, makeVisible);
}

// Showing answers false unless the row or its parent is hidden; hiding answers false if either
// already is. Hiding leaves m_expanded alone, so a row that was open comes back with its children.
bool CPropertyListCtrl::ShowPropertyItem(CPropertyItemBase* item, bool show, bool makeVisible)
{
    if (!item || item->m_owner != this) return false;
    CPropertyItemBase* parent = item->m_parent;
    if (show) {
        if (!item->IsHidden()) return false;
        CRedrawLock lock(*this);
        item->m_hidden = false;
        if (parent) {
            const bool hadVisible = parent->m_hasVisibleChildren;
            parent->m_hasVisibleChildren = true;
            if (!parent->m_parent && !hadVisible) SetExpandColumn(kExpandColumnWidth);
            RedrawPropertyItem(parent);
        }
        // A child of a collapsed or hidden parent has no row of its own.
        if (item->IsHidden() || (parent && (!parent->m_expanded || !ShownHere(parent)))) {
            OnShowChanged(item, true);
            return true;
        }
        std::vector<CPropertyItemBase*> rows{item};
        if (item->m_expanded)
            for (auto& child : item->m_children)
                if (!child->m_hidden) rows.push_back(child.get());
        InsertRows(RowFor(item), rows);
        if (makeVisible) {
            EnsureVisible(rows.back()->m_row);
            EnsureVisible(item->m_row);
        }
        OnShowChanged(item, true);
        return true;
    }

    if (item->IsHidden()) return false;
    CRedrawLock lock(*this);
    bool hadCurrent = false;
    int firstRow = -1;
    if (ShownHere(item)) {
        firstRow = item->m_row;
        int children = 0;
        if (item->m_expanded) ShownChildRows(item, &children);
        const int count = 1 + children;
        // Must be worked out before EraseRows resets the current index. With the item at 4 and two
        // open children, count is 3 and rows 4 to 6 qualify.
        hadCurrent = m_currentItem && m_currentRow >= firstRow && m_currentRow < firstRow + count;
        if (hadCurrent) m_currentItem->HideButton();
        EraseRows(firstRow, count);
    }
    item->m_hidden = true;
    if (parent) {
        parent->m_hasVisibleChildren = std::any_of(parent->m_children.begin(), parent->m_children.end(),
                                                   [](const auto& c) { return !c->m_hidden; });
        if (!parent->m_hasVisibleChildren) RedrawPropertyItem(parent);
    }
    const CPropertyItemBase::CWatch watch = item->Watch();
    if (hadCurrent && m_currentItem) {
        // The row before the hidden ones becomes current.
        LoseSelection();
        // Hiding the first row gives 0, the row that moved up into its place; an empty list leaves
        // nothing selected.
        const int row = std::max(firstRow - 1, 0);
        if (row < GetRowCount()) SetControlSelection(row);
    }
    if (!watch.Alive()) return true;
    OnShowChanged(item, false);
    return true;
}

// A row without children reacts only to a change between zero and nonzero, so going from 1 to 2
// does nothing; a row with children takes the exact state and hands it down. The result is 0 on
// each path.
int CPropertyListCtrl::SetCheck(CPropertyItemBase* item, std::int32_t state, bool makeVisible)
{
    if (!item || item->m_owner != this) return 0;
    CRedrawLock lock(*this);
    const CPropertyItemBase::CWatch watch = item->Watch();
    const auto store = [this](CPropertyItemBase* row, std::int32_t value) {
        row->m_check = value;
        RedrawPropertyItem(row);
        // A check of 0 ends editability, so a queued hide would be refused in OnButtonMessage; the
        // button is hidden directly.
        if (value == 0 && row == m_currentItem && !row->m_readOnly && row->m_hasButton) row->HideButton();
    };
    if (item->m_children.empty()) {
        if ((item->m_check == 0) == (state == 0)) return 0;
        store(item, state);
    }
    else {
        store(item, state);
        for (std::size_t i = 0; i < item->m_children.size(); ++i) {
            CPropertyItemBase* child = item->m_children[i].get();
            if (child->m_check == state) continue;
            store(child, state);
            OnCheckChanged(child, state);
            if (!watch.Alive()) return 0;
        }
    }
    if (makeVisible && ShownHere(item)) EnsureVisible(item->m_row);
    if (item->m_parent && item->m_parent->m_checkBox) RedrawPropertyItem(item->m_parent);
    OnCheckChanged(item, state);
    return 0;
}

// ---- Selection ----

void CPropertyListCtrl::LoseSelection()
{
    CPropertyItemBase* item = m_currentItem;
    const int row = m_currentRow;
    m_currentItem = nullptr;
    m_currentRow = -1;
    if (!item) return;
    // Needs a row that is still listed. The hide is posted, so it runs from the event loop after
    // the present event.
    if (item->m_selected && IsEditable(item) && item->m_hasButton) PostButtonMessage(kHideButtonMessage, row, item);
    item->m_selected = false;
    RedrawRow(row);
    // Comes last because the hook may delete the item; nothing here touches it afterwards.
    OnSelectionChanged(item, false);
}

void CPropertyListCtrl::GainSelection(int row)
{
    CPropertyItemBase* item = m_rows[static_cast<std::size_t>(row)];
    m_currentRow = row;
    m_currentItem = item;
    item->m_selected = true;
    RedrawRow(row);
    OnSelectionChanged(item, true);
}

void CPropertyListCtrl::SetControlSelection(int row)
{
    // An index outside the list gives no target, so the call then only clears the selection.
    CPropertyItemBase* target = row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)] : nullptr;
    if (m_currentItem && m_currentItem == target) return;
    const CPropertyItemBase::CWatch watch = target ? target->Watch() : CPropertyItemBase::CWatch();
    // A current row whose row has gone (its parent collapsed) is let go
    // too, so that two rows are never drawn selected.
    if (m_currentItem) LoseSelection();
    // OnSelectionChanged ran in between: it may have deleted or moved the target or selected
    // another row, so the index is read anew and a selection made there stands.
    if (target && watch.Alive() && ShownHere(target) && !m_currentItem) GainSelection(target->m_row);
}

bool CPropertyListCtrl::MoveSelection(int row)
{
    CPropertyItemBase* target = GetItemAtRow(row);
    if (!target) return false;
    if (target == m_currentItem) return true;
    const CPropertyItemBase::CWatch watch = target->Watch();
    // The old row's edit is committed while that row is still current, because EndEdit works on
    // the current item only.
    EndEdit(true);
    if (!watch.Alive() || !ShownHere(target)) return false;
    SetControlSelection(target->m_row);
    return watch.Alive() && m_currentItem == target;
}

bool CPropertyListCtrl::SelectPropertyItem(CPropertyItemBase* item, bool makeVisible, bool expand)
{
    if (!ShownHere(item)) return false;
    const CPropertyItemBase::CWatch watch = item->Watch();
    if (!MoveSelection(item->m_row)) return false;
    if (!watch.Alive() || !ShownHere(item)) return false;
    if (expand) Expand(item, true);
    else if (makeVisible) EnsureVisible(item->m_row);
    return true;
}

bool CPropertyListCtrl::SelectRow(int row, bool makeVisible, bool expand)
{
    return SelectPropertyItem(GetItemAtRow(row), makeVisible, expand);
}

// ---- Queries ----

CPropertyItemBase* CPropertyListCtrl::GetPropertyItem(int index) const
{
    return index >= 0 && index < GetPropertyItemCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

int CPropertyListCtrl::GetPropertyItemIndex(const CPropertyItemBase* item) const
{
    // Only top-level rows have an index; a child answers -1 like a row that is not in the grid.
    if (!item || item->m_parent) return -1;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) return static_cast<int>(i);
    return -1;
}

CPropertyItemBase* CPropertyListCtrl::GetItemAtRow(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

CPropertyItemBase* CPropertyListCtrl::GetNextItem() { return CPropertyItemBase::NextInTurn(m_items, &m_itemIterator); }

CPropertyItemBase* CPropertyListCtrl::GetDraggedItem() const
{
    return m_dragCarriesItem ? CPLCDragData::ItemOf(m_draggedToken) : nullptr;
}

// ---- Drawing control ----

void CPropertyListCtrl::SetRedraw(bool redraw)
{
    // Locks are counted: two calls with false need two with true before painting resumes, and
    // scroll bar changes put off meanwhile are made then.
    if (!redraw) {
        if (m_redrawLocks++ == 0) {
            m_redrawOn = false;
            viewport()->setUpdatesEnabled(false);
        }
        return;
    }
    if (m_redrawLocks == 0) return;
    if (--m_redrawLocks > 0) return;
    m_redrawOn = true;
    viewport()->setUpdatesEnabled(true);
    if (m_scrollBarsStale) UpdateScrollBars();
    viewport()->update();
}

void CPropertyListCtrl::RedrawPropertyItem(const CPropertyItemBase* item)
{
    if (ShownHere(item)) RedrawRow(item->m_row);
}

void CPropertyListCtrl::RedrawRow(int row)
{
    if (row < 0 || row >= GetRowCount()) return;
    const QRect r = GetRowRect(row);
    if (r.intersects(viewport()->rect())) viewport()->update(r);
}

void CPropertyListCtrl::SetHighlightedItem(CPropertyItemBase* item)
{
    if (item == m_highlightedItem) return;
    CRedrawLock lock(*this);
    if (m_highlightedItem) {
        m_highlightedItem->m_highlighted = false;
        RedrawPropertyItem(m_highlightedItem);
    }
    m_highlightedItem = item;
    if (item) {
        item->m_highlighted = true;
        RedrawPropertyItem(item);
    }
}

COLORREF CPropertyListCtrl::GetColour(int index) const
{
    return index >= 0 && index < kColourCount ? m_colours[index] : kNoColour;
}

void CPropertyListCtrl::SetColour(int index, COLORREF colour)
{
    if (index < 0 || index >= kColourCount) return;
    m_colours[index] = colour;
    viewport()->update();
}

void CPropertyListCtrl::SetEmptyText(const std::string& text)
{
    m_emptyText = text;
    viewport()->update();
}

// ---- Scrolling ----

int CPropertyListCtrl::VisibleRowCount() const { return std::max(1, viewport()->height() / std::max(1, m_rowHeight)); }

// The bar counts in rows, not pixels, so its value is the index of the first row in view.
int CPropertyListCtrl::GetTopRow() const { return verticalScrollBar()->value(); }

void CPropertyListCtrl::UpdateScrollBars()
{
    // Under a lock the work is only noted; SetRedraw does it once when the last lock ends.
    if (m_redrawLocks > 0) {
        m_scrollBarsStale = true;
        return;
    }
    m_scrollBarsStale = false;
    const int visible = VisibleRowCount();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(visible);
    bar->setSingleStep(1);
    // With 30 rows and 10 in view the range is 0 to 20, where 20 shows rows 20 to 29; if the rows
    // fit, it is 0 to 0.
    bar->setRange(0, std::max(0, GetRowCount() - visible));
}

void CPropertyListCtrl::EnsureVisible(int row)
{
    if (row < 0 || row >= GetRowCount()) return;
    if (m_scrollBarsStale || verticalScrollBar()->maximum() < GetRowCount() - VisibleRowCount()) {
        // setValue cannot go past the bar's maximum, so a range left stale by a lock is brought up
        // to date first. The lock count is set to 0 just for that call, as UpdateScrollBars would
        // otherwise only mark the bars stale again.
        const int locks = m_redrawLocks;
        m_redrawLocks = 0;
        UpdateScrollBars();
        m_redrawLocks = locks;
    }
    const int top = GetTopRow(), visible = VisibleRowCount();
    // Scrolls the least distance: a row above becomes the top one, a row below the last one. With
    // 10 in view from 0, row 12 sets the top to 3.
    if (row < top) verticalScrollBar()->setValue(row);
    else if (row >= top + visible) verticalScrollBar()->setValue(row - visible + 1);
}

// ---- Columns ----

int CPropertyListCtrl::GetColumnWidth(int column) const { return column >= 0 && column < 3 ? m_columns[column] : 0; }

void CPropertyListCtrl::SetExpandColumn(int width)
{
    if (m_columns[0] == width) return;
    m_columns[0] = width;
    RecalcColumns();
    viewport()->update();
}

void CPropertyListCtrl::SetColumnWidths(int name, int value)
{
    m_columns[1] = std::max(name, 0);
    m_columns[2] = std::max(value, 0);
}

void CPropertyListCtrl::RecalcColumns()
{
    const int client = viewport()->width();
    if (client <= 0) return;
    const int available = client - m_columns[0];
    // Without a stored position the name gets half and the value the rest, so an odd pixel falls
    // to the value: 201 becomes 100 and 101.
    int name = available / 2;
    // A saved position of 0 means none. The width test keeps the clamp's lower bound from
    // exceeding its upper one, which std::clamp requires.
    if ((m_options & kRememberSplitter) && m_savedSplitter != 0 && available >= 2 * (kSplitterMargin + 1))
        // A stored position is held inside the band the splitter can be
        // dragged in, whatever the file says.
        name = std::clamp(m_savedSplitter, kSplitterMargin + 1, available - kSplitterMargin - 1);
    const int value = available - name;
    if (name == m_columns[1] && value == m_columns[2]) return;
    CRedrawLock lock(*this);
    SetColumnWidths(name, value);
    viewport()->update();
    // An open editor and the row button were placed for the old widths, so they have to follow the
    // new ones.
    RepositionEditor();
}

// Removes first and adds second, so an option bit given in both ends up set. Only options whose
// bit really changed have their effect applied.
void CPropertyListCtrl::ModifyListStyle(std::uint32_t remove, std::uint32_t add)
{
    const std::uint32_t before = m_options;
    m_options = ((m_options & ~remove) | add) & kOptionMask;
    const std::uint32_t changed = before ^ m_options;
    if (changed & kDropTarget) {
        const bool on = (m_options & kDropTarget) != 0;
        setAcceptDrops(on);
        viewport()->setAcceptDrops(on);
    }
    if (changed & kRememberSplitter) {
        if (m_options & kRememberSplitter) {
            std::uint32_t stored = 0;
            if (m_registryKey.IsOpen() && m_registryKey.QueryDword(kSplitterValue, &stored) == S_OK) {
                m_savedSplitter = static_cast<std::int32_t>(stored);
                RecalcColumns();
            }
        }
        else {
            m_savedSplitter = 0;
            RecalcColumns();
        }
    }
}

void CPropertyListCtrl::WriteSplitterPosition()
{
    m_splitterDirty = false;
    if (m_registryKey.IsOpen())
        (void)m_registryKey.SetDword(kSplitterValue, static_cast<std::uint32_t>(m_savedSplitter));
}

// ---- Geometry ----

QRect CPropertyListCtrl::GetRowRect(int row) const
{
    // Rows above the view get negative tops. With a top row of 5 and a height of 18, row 7 starts
    // at 36 and row 4 at -18.
    const int total = m_columns[0] + m_columns[1] + m_columns[2];
    return QRect(0, (row - GetTopRow()) * m_rowHeight, total, m_rowHeight);
}

QRect CPropertyListCtrl::GetExpandCell(int row) const
{
    const QRect r = GetRowRect(row);
    return QRect(r.left(), r.top(), m_columns[0], r.height());
}

QRect CPropertyListCtrl::GetNameCell(int row) const
{
    const QRect r = GetRowRect(row);
    const CPropertyItemBase* item = GetItemAtRow(row);
    // A category takes the value's width as well: with columns of 10, 90 and 100 its name cell is
    // 190 wide, that of another row 90.
    const int width = item && item->m_kind == CPropertyItemBase::kCategoryRow ? r.width() - m_columns[0] : m_columns[1];
    return QRect(r.left() + m_columns[0], r.top(), width, r.height());
}

QRect CPropertyListCtrl::GetValueCell(int row) const
{
    const QRect r = GetRowRect(row);
    return QRect(r.left() + m_columns[0] + m_columns[1], r.top(), m_columns[2], r.height());
}

QRect CPropertyListCtrl::GetEditValueCell(int row) const
{
    const QRect r = GetRowRect(row);
    const CPropertyItemBase* item = GetItemAtRow(row);
    const int left = r.left() + m_columns[0] + m_columns[1] + 1;
    // The editor gives up a square as wide as the row is high if there is a button. With columns
    // of 10, 90 and 100 and a height of 18 it then runs from 101 to 182, 81 wide and 17 high.
    int right = r.left() + r.width();
    if (IsEditable(item) && item->m_hasButton) right -= r.height();
    return QRect(left, r.top(), std::max(right - left, 0), r.height() - 1);
}

QRect CPropertyListCtrl::GetButtonCell(int row) const
{
    const CPropertyItemBase* item = GetItemAtRow(row);
    // An empty rectangle contains no point, so HitTestItem never reports a button part for such a
    // row.
    if (!IsEditable(item) || !item->m_hasButton) return QRect();
    const QRect r = GetRowRect(row);
    return QRect(r.left() + r.width() - r.height(), r.top(), r.height(), r.height() - 1);
}

QRect CPropertyListCtrl::GetCheckBoxRect(int row) const
{
    const QRect name = GetNameCell(row);
    const int right = name.left() + name.width() - 2;
    // A box 13 by 12 that ends two pixels before the name cell does: for a cell from 10, 90 wide
    // and 18 high, it starts at 85, 3 pixels down.
    return QRect(right - 13, name.top() + (name.height() - 12) / 2, 13, 12);
}

QRect CPropertyListCtrl::GetExpandBoxRect(int row) const
{
    const QRect cell = GetExpandCell(row);
    return QRect(cell.left() + (cell.width() - 9) / 2, cell.top() + (cell.height() - 9) / 2, 9, 9);
}

CPropertyItemBase* CPropertyListCtrl::HitTestItem(const QPoint& point, int* part, int* rowOut) const
{
    if (part) *part = kPartNone;
    if (rowOut) *rowOut = -1;
    if (point.y() < 0 || point.x() < 0 || m_rowHeight <= 0) return nullptr;
    const int row = GetTopRow() + point.y() / m_rowHeight;
    CPropertyItemBase* item = GetItemAtRow(row);
    const QRect r = item ? GetRowRect(row) : QRect();
    if (!item || point.x() >= r.left() + r.width()) return nullptr;
    if (rowOut) *rowOut = row;
    // A category's text cell runs to the row's end.
    const int nameRight = item->m_kind == CPropertyItemBase::kCategoryRow ? r.left() + r.width()
                                                                           : r.left() + m_columns[0] + m_columns[1];
    // The value is the fallback. The button lies over its right end, so that is tested before the
    // value is assumed.
    int p = kPartValue;
    if (point.x() < r.left() + m_columns[0]) p = kPartExpand;
    else if (point.x() < nameRight)
        p = item->m_checkBox && GetCheckBoxRect(row).contains(point) ? kPartCheckBox : kPartName;
    else if (GetButtonCell(row).contains(point))
        p = kPartButton;
    if (part) *part = p;
    return item;
}

bool CPropertyListCtrl::IsGridFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    if (focus == this || isAncestorOf(focus)) return true;
    // The shared editors of the row types are not always inside the grid.
    const int id = focus->property(kControlIdProperty).toInt();
    return (id >= kFirstRowEditorId && id <= kLastRowEditorId) ||
           (id >= kFirstRowDropDownId && id <= kLastRowDropDownId);
}

bool CPropertyListCtrl::IsEditorFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    // The grid's window is the scroll area and the viewport it paints in.
    if (!focus || focus == this || focus == viewport()) return false;
    return IsGridFocused();
}

// ---- Editing ----

bool CPropertyListCtrl::EndEdit(bool commit)
{
    CPropertyItemBase* item = m_currentItem;
    if (!item || m_endingEdit) return true;
    if (!ShownHere(item)) return true;
    // An edit ends once: hooks that end it again from inside are answered at once.
    CFlagScope ending(m_endingEdit);
    return item->EndEdit(commit);
}

bool CPropertyListCtrl::EndItemEdit(CPropertyItemBase* item, bool commit)
{
    // The row need not be the current one. The flag is shared with EndEdit, so neither can start a
    // second ending inside the other.
    if (!ShownHere(item)) return false;
    if (m_endingEdit) return true;
    CFlagScope ending(m_endingEdit);
    return item->EndEdit(commit);
}

bool CPropertyListCtrl::BeginItemEdit(CPropertyItemBase* item)
{
    if (!IsEditable(item)) return false;
    const CPropertyItemBase::CWatch watch = item->Watch();
    // Selecting commits the edit of the row that was current and runs hooks, so the item's
    // existence, its editability and its being current are checked again afterwards.
    if (!SelectPropertyItem(item, true, false)) return false;
    if (!watch.Alive() || !IsEditable(item) || m_currentItem != item) return false;
    // Computed after the selection, which may have scrolled the grid or moved the row.
    item->BeginEdit(GetEditValueCell(item->m_row));
    return true;
}

// Follows the same order as BeginItemEdit, but lets the row's OnChar decide what the key does; the
// base begins an edit on 13 and 32.
bool CPropertyListCtrl::SendCharToItem(CPropertyItemBase* item, int character)
{
    if (!IsEditable(item)) return false;
    const CPropertyItemBase::CWatch watch = item->Watch();
    if (!SelectPropertyItem(item, true, false)) return false;
    if (!watch.Alive() || !IsEditable(item) || m_currentItem != item) return false;
    item->OnChar(GetEditValueCell(item->m_row), character);
    return true;
}

void CPropertyListCtrl::RepositionEditor()
{
    CPropertyItemBase* item = m_currentItem;
    if (!ShownHere(item)) return;
    const int row = item->m_row;
    if (IsEditable(item) && item->m_hasButton) viewport()->update(GetValueCell(row));
    item->MoveControls(GetEditValueCell(row), GetButtonCell(row));
}

// ---- The row button ----

void CPropertyListCtrl::AdoptRowButton(CPropertyButton* button)
{
    if (!button) return;
    // A button already here keeps its connections; connecting again would deliver a press or click
    // twice.
    if (button->parentWidget() == viewport()) return;
    // The grid the button was in lets it go.
    if (QWidget* area = button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr)
        if (auto* before = qobject_cast<CPropertyListCtrl*>(area)) disconnect(button, nullptr, before, nullptr);
    button->hide();
    // The viewport is now the Qt parent and deletes the button with itself; the row's QPointer
    // then turns null.
    button->setParent(viewport());
    connect(button, &CPropertyButton::ButtonMessage, this,
            [this](std::uint32_t message, int id) { OnRowButtonMessage(message, id); });
    connect(button, &QAbstractButton::clicked, this, [this, button] { OnRowButtonClicked(button->GetControlId()); });
}

void CPropertyListCtrl::PostButtonMessage(std::uint32_t message, int row, CPropertyItemBase* item)
{
    // The call waits in the event queue with the grid as its context, so Qt drops it if the grid
    // is destroyed first. The captured item has no such protection, hence the comparison in
    // OnButtonMessage.
    QMetaObject::invokeMethod(
        this, [this, message, row, item] { OnButtonMessage(message, row, item); }, Qt::QueuedConnection);
}

void CPropertyListCtrl::OnButtonMessage(std::uint32_t message, int row, CPropertyItemBase* item)
{
    // The posted row may have gone: only the row that still holds the item
    // (compared, not followed) and is editable with a button counts.
    if (GetItemAtRow(row) != item || !IsEditable(item) || !item->m_hasButton) return;
    if (message == kShowButtonMessage) item->ShowButton(GetButtonCell(row));
    else item->HideButton();
}

void CPropertyListCtrl::OnRowButtonMessage(std::uint32_t message, int controlId)
{
    CPropertyItemBase* item = m_currentItem;
    if (!item) return;
    if (message == CPropertyButton::kPressedMessage) item->OnButtonDown(controlId);
    else if (message == CPropertyButton::kReleasedMessage) item->OnButtonUp(controlId);
}

void CPropertyListCtrl::OnRowButtonClicked(int controlId)
{
    if (controlId < kRowButtonId || controlId > kLastRowEditorId) return;
    // Takes the focus back from the button; the current item is read afterwards because the focus
    // change may run code that alters it.
    setFocus(Qt::OtherFocusReason);
    if (CPropertyItemBase* item = m_currentItem) item->OnButtonClicked(controlId);
}

// ---- Hooks: the base behaviour ----

bool CPropertyListCtrl::CheckRequiredValues()
{
    for (const auto& item : m_items)
        if (!item->IsHidden() && item->IsRequired() && item->GetValueText().empty()) return false;
    return true;
}

void CPropertyListCtrl::OnDeleteKeyAt(int row) { OnDeleteKey(GetItemAtRow(row)); }

void CPropertyListCtrl::OnDeleteKey(CPropertyItemBase* item)
{
    if (IsEditable(item)) item->OnDelete(GetEditValueCell(item->m_row));
}

// The notifications below do nothing here. An override may remove rows, even the one it is told
// of, which is why callers hold a watch.
void CPropertyListCtrl::OnSelectionChanged(CPropertyItemBase*, bool) {}
void CPropertyListCtrl::OnExpandChanged(CPropertyItemBase*, bool) {}
void CPropertyListCtrl::OnShowChanged(CPropertyItemBase*, bool) {}
void CPropertyListCtrl::OnCheckChanged(CPropertyItemBase*, std::int32_t) {}
void CPropertyListCtrl::OnBeginEdit(CPropertyItemBase*) {}
void CPropertyListCtrl::OnEndEdit(CPropertyItemBase*) {}
// Accepts the value; an override that returns false makes SetValue keep the old one and return
// false.
bool CPropertyListCtrl::OnValueChanging(CPropertyItemBase*, const VARIANT&) { return true; }
void CPropertyListCtrl::OnValueChanged(CPropertyItemBase*, const VARIANT&) {}
void CPropertyListCtrl::DeleteDragImage(std::unique_ptr<QPixmap> image) { image.reset(); }
// Asked when a row would be deleted. False means that the pointer is let go and the row lives on
// outside the grid.
bool CPropertyListCtrl::OwnsItem(CPropertyItemBase*) { return true; }
void CPropertyListCtrl::OnInitList() {}
void CPropertyListCtrl::OnDestroyList() {}
// Expand turns to this only if the row still has no children after its own PopulateChildren.
void CPropertyListCtrl::PopulateChildren(CPropertyItemBase*) {}
void CPropertyListCtrl::OnContextMenu(CPropertyItemBase*, int, int) {}
bool CPropertyListCtrl::CanDragItem(CPropertyItemBase*) { return true; }
void CPropertyListCtrl::OnEndDrag(CPropertyItemBase*) {}
bool CPropertyListCtrl::OnGiveFeedback(int) { return false; }
int CPropertyListCtrl::OnDropEx(CPropertyItemBase*, const QMimeData*, int, int, const QPoint&) { return -1; }
