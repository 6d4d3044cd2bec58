// The list's content, selection, focus, groups and positions.
#include "ui/navigator/CThumbListCtrl.h"

#include "ui/navigator/CTLCDragData.h"

#include <QApplication>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The type-ahead timer of a running program.
class CQtTLCTimer : public CTLCTimer {
public:
    CQtTLCTimer() { m_timer.setSingleShot(false); }
    void Start(int milliseconds, std::function<void()> fired) override
    {
        // The former connection has to go before the new one is made, or each Start would add a
        // callback and one timeout would run them all. The timer repeats until Kill.
        m_timer.stop();
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(fired));
        m_timer.start(milliseconds);
    }
    void Kill() override { m_timer.stop(); }
    bool IsRunning() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

COLORREF SystemColour(QPalette::ColorRole role)
{
    return TLCColorRef(QApplication::palette().color(QPalette::Active, role));
}

}  // namespace

CThumbListCtrl::CThumbListCtrl(QWidget* parent)
    : CTLCOXScrollWnd(parent),
      m_clrBackground(SystemColour(QPalette::Base)),
      m_clrFrameSelected(SystemColour(QPalette::Highlight)),
      m_clrFrameSelectedNoFocus(SystemColour(QPalette::Button)),
      m_clrLabelBackground(SystemColour(QPalette::Base)),
      m_clrLabelText(SystemColour(QPalette::Text)),
      m_clrLabelBackgroundSelected(SystemColour(QPalette::Highlight)),
      m_clrLabelTextSelected(SystemColour(QPalette::HighlightedText)),
      m_clrLabelBackgroundSelectedNoFocus(SystemColour(QPalette::Button)),
      m_clrLabelTextSelectedNoFocus(SystemColour(QPalette::Text)),
      m_clrHot(SystemColour(QPalette::Light)),
      m_clrHotText(SystemColour(QPalette::ButtonText)),
      m_clrGridLines(SystemColour(QPalette::Midlight)),
      m_typeAheadTimer(std::make_unique<CQtTLCTimer>()),
      m_dropSource(*this),
      m_dropTarget(*this)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the viewport before painting, so the paint code has to cover every pixel
    // it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    BuildGlyphs();
    InitControl();
}

CThumbListCtrl::~CThumbListCtrl()
{
    // The timer and the tips go first, while the thumbnails they may refer to still exist;
    // ReleaseAllThumbnails then destroys the thumbnails or lets go of them.
    if (m_typeAheadTimer) m_typeAheadTimer->Kill();
    m_typeAhead.clear();
    for (CThumbnailBase* thumb : m_display) RemoveTips(thumb);
    if (m_imageTip) m_imageTip->Destroy();
    if (m_labelTip) m_labelTip->Destroy();
    OnDestroyControl();
    ReleaseAllThumbnails();
}

bool CThumbListCtrl::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (parent) setParent(parent);
    setGeometry(rect);
    m_id = id;
    // One style word carries both kinds of flags: the bits under TLCS_STYLEMASK become the list
    // style, the rest are kept as the window style.
    m_windowStyle = style & ~TLCS_STYLEMASK;
    ModifyListStyle(0, style & TLCS_STYLEMASK);
    // The constructor ran this already. The second run measures the font again, which a new parent
    // may have changed, and leaves tips that are already created alone.
    InitControl();
    if (style & TLC_WS_VISIBLE) show();
    return true;
}

void CThumbListCtrl::InitControl()
{
    // pixelSize is -1 for a font set in points, so the points are converted: 9 points at 96 dots
    // per inch are 12 pixels.
    const QFont f = font();
    // The height as the font keeps it: its pixel size, or its point size
    // in pixels of this screen.
    const int height = f.pixelSize() > 0 ? f.pixelSize()
                                         : static_cast<int>(std::lround(f.pointSizeF() * logicalDpiY() / 72.0));
    m_styleSheet = QString::fromLatin1(kStyleSheetFormat).arg(height).arg(f.family());
    auto makeTip = [this](std::unique_ptr<CTLCToolTip>& tip, bool balloon) {
        if (tip && tip->IsCreated()) return;
        tip = std::make_unique<CTLCToolTip>();
        if (!tip->Create(this, balloon)) return;
        tip->SetBehaviour(CPPToolTip::kBehaviourNoAutoHide);
        tip->SetNotify([this](CPPToolTip& t, QPoint* p) { OnTipDisplay(t, p); });
        tip->SetCssStyles(m_styleSheet);
    };
    makeTip(m_imageTip, true);
    makeTip(m_labelTip, false);
    SetContextMenuEnabled(false);
    SetSmoothScrolling(false);
    RecalcLayout();
    OnInitControl();
}

void CThumbListCtrl::ModifyListStyle(std::uint32_t remove, std::uint32_t add)
{
    // Bits are removed before others are added, so a bit named in both ends up set. Whether the
    // viewport accepts drops follows TLCS_DROPTARGET, so a change of style has to come through
    // here.
    m_listStyle = (m_listStyle & ~remove) | add;
    m_listStyle &= TLCS_STYLEMASK;
    viewport()->setAcceptDrops((m_listStyle & TLCS_DROPTARGET) != 0);
}

void CThumbListCtrl::SetViewMode(int mode)
{
    if (mode == m_viewMode || mode < TLCV_ROWS || mode > TLCV_SINGLEROW) return;
    // A request width of -1 is not carried into the rows and columns views; a cell request of 100
    // by 100 takes its place before the layout is made.
    if ((mode == TLCV_ROWS || mode == TLCV_COLUMNS) && m_request.width() == -1) {
        m_request = QSize(100, 100);
        m_aspect = 1.0;
    }
    // This hook still finds the old mode in place, while OnViewModeChanged runs with the new mode
    // and its layout.
    OnViewModeChanging(mode);
    const int old = m_viewMode;
    m_viewMode = mode;
    RecalcLayout();
    OnViewModeChanged(old);
}

// Locks nest: each false needs its true, and only the outermost true paints. After two false calls
// the first true brings the count from 2 to 1 and draws nothing. A true without a lock is ignored,
// so the count cannot go negative.
void CThumbListCtrl::SetRedraw(bool on)
{
    if (!on) {
        if (m_redrawLocks++ == 0) m_redrawEnabled = false;
        return;
    }
    if (m_redrawLocks <= 0) return;
    if (--m_redrawLocks == 0) {
        m_redrawEnabled = true;
        // What was invalidated while locked is painted now, in one pass.
        UpdateWindow();
    }
}

// ---------------------------------------------------------------- content

bool CThumbListCtrl::IsDisplayed(const CThumbnailBase* thumb) const
{
    // Reads through the pointer, so it answers only for null or a live thumbnail, not for one
    // already destroyed. An expanded group and the children of a collapsed one carry index -1 and
    // so count as not displayed.
    return thumb && thumb->m_owner == this && thumb->m_index >= 0 && thumb->m_index < GetItemCount() &&
           m_display[static_cast<std::size_t>(thumb->m_index)] == thumb;
}

CThumbnailBase* CThumbListCtrl::GetThumbnail(int index) const
{
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return m_display[static_cast<std::size_t>(index)];
}

CThumbnailBase* CThumbListCtrl::GetTopLevelThumbnail(int i) const
{
    if (i < 0 || i >= GetTopLevelCount()) return nullptr;
    return m_top[static_cast<std::size_t>(i)];
}

// n counts through the selection, not the display as in GetThumbnail; the walk from the start
// takes longer as n grows.
CThumbnailBase* CThumbListCtrl::GetThumbnailAt(int n) const
{
    if (n < 0 || n >= GetSelectedCount()) return nullptr;
    auto it = m_selection.begin();
    std::advance(it, n);
    return it->second;
}

void CThumbListCtrl::GetSelectedThumbnails(std::vector<CThumbnailBase*>& out) const
{
    out.clear();
    out.reserve(m_selection.size());
    for (const auto& entry : m_selection) out.push_back(entry.second);
}

void CThumbListCtrl::ContentChanged()
{
    // A running drag names its thumbnails by display index: once the
    // indexes move, its data names nothing any more.
    m_dragToken = 0;
}

// Gives every displayed thumbnail from the position on its index; the
// selection is keyed again when a selected thumbnail moved.
void CThumbListCtrl::Reindex(int from)
{
    // Callers change m_display first and pass the lowest position that may be wrong. m_focusIndex
    // is derived at the end, so m_focus must be settled before the call.
    bool moved = false;
    for (int i = std::max(0, from); i < GetItemCount(); ++i) {
        CThumbnailBase* t = m_display[static_cast<std::size_t>(i)];
        if (t->m_index != i) {
            if (t->m_selected) moved = true;
            t->m_index = i;
        }
    }
    if (moved) {
        // The selected thumbnails are all collected before the map is filled again. Changing keys
        // one at a time would lose entries: with 2 and 3 selected and a thumbnail put before them,
        // moving 2 to 3 would overwrite the one still stored at 3.
        std::vector<CThumbnailBase*> selected;
        GetSelectedThumbnails(selected);
        m_selection.clear();
        for (CThumbnailBase* t : selected) m_selection[t->m_index] = t;
        m_selChanged = true;
    }
    m_focusIndex = m_focus ? m_focus->m_index : -1;
}


bool CThumbListCtrl::AddThumbnail(CThumbnailBase* thumb, bool redraw)
{
    // A thumbnail has one place in one list, so one that already has an owner or a group is
    // refused.
    if (!thumb || thumb->m_owner || thumb->m_group) return false;
    const bool wasEmpty = m_display.empty();
    m_top.push_back(thumb);
    m_display.push_back(thumb);
    thumb->m_index = GetItemCount() - 1;
    thumb->m_owner = this;
    if (thumb->HasChildren() && !thumb->m_expanded) thumb->m_buttonKind = TLC_BUTTON_EXPAND;
    // The first thumbnail of an empty list takes the focus, but only where the style allows more
    // than one to be selected. The fields are set directly, so no focus hook or signal runs.
    if (wasEmpty && !(m_listStyle & (TLCS_SINGLESEL | TLCS_NOSELECTION)) && !m_focus) {
        m_focus = thumb;
        m_focusIndex = thumb->m_index;
        thumb->m_focus = true;
    }
    ContentChanged();
    if (redraw) {
        RecalcLayout();
        RedrawAll();
    }
    return true;
}

bool CThumbListCtrl::InsertThumbnail(CThumbnailBase* thumb, CThumbnailBase* before, bool redraw)
{
    // The new thumbnail takes the place of the one named by before: at top level, or inside the
    // group when that one is a child of an expanded group. It must be displayed, so null is
    // refused and appending is left to AddThumbnail.
    if (!thumb || thumb == before || thumb->m_owner || thumb->m_group || !IsDisplayed(before)) return false;
    CThumbnailBase* group = before->m_group;
    if (!group) {
        auto it = std::find(m_top.begin(), m_top.end(), before);
        if (it == m_top.end()) return false;
        m_top.insert(it, thumb);
    } else {
        auto& children = group->m_children;
        auto it = std::find(children.begin(), children.end(), before);
        if (it == children.end()) return false;
        const int position = before->m_positionInGroup;
        it = children.insert(it, thumb);
        // The followers, starting with before itself, move up by one: inserting ahead of position
        // 1 in a group of three turns the old 1 and 2 into 2 and 3.
        for (++it; it != children.end(); ++it) ++(*it)->m_positionInGroup;
        thumb->m_positionInGroup = position;
        // The child must know its group, or it could never be found again.
        thumb->m_group = group;
    }
    const int index = before->m_index;
    thumb->m_owner = this;
    thumb->m_index = index;
    m_display.insert(m_display.begin() + index, thumb);
    if (group) {
        // The button depends on the place in the group, so all children are set again. Being last
        // is tested first: a single child gets collapse-last, and three get first, none and last.
        const int n = group->GetChildCount();
        for (int i = 0; i < n; ++i)
            group->m_children[static_cast<std::size_t>(i)]->m_buttonKind =
                i == n - 1 ? TLC_BUTTON_COLLAPSE_LAST : (i == 0 ? TLC_BUTTON_COLLAPSE_FIRST : TLC_BUTTON_NONE);
    } else if (thumb->HasChildren() && !thumb->m_expanded) {
        thumb->m_buttonKind = TLC_BUTTON_EXPAND;
    }
    Reindex(index + 1);
    ContentChanged();
    if (redraw) {
        RecalcLayout();
        RedrawAll();
    }
    return true;
}

bool CThumbListCtrl::InsertThumbnailAt(CThumbnailBase* thumb, int index, bool redraw)
{
    return InsertThumbnail(thumb, GetThumbnail(index), redraw);
}

bool CThumbListCtrl::RemoveThumbnail(CThumbnailBase* thumb, bool redraw) { return RemoveOrDetach(thumb, redraw, false); }

bool CThumbListCtrl::RemoveThumbnailAt(int index, bool redraw) { return RemoveOrDetach(GetThumbnail(index), redraw, false); }

CThumbnailBase* CThumbListCtrl::DetachThumbnail(CThumbnailBase* thumb, bool redraw)
{
    return RemoveOrDetach(thumb, redraw, true) ? thumb : nullptr;
}

CThumbnailBase* CThumbListCtrl::DetachThumbnailAt(int index, bool redraw)
{
    return DetachThumbnail(GetThumbnail(index), redraw);
}

void CThumbListCtrl::DestroyThumbnail(CThumbnailBase* thumb) { std::unique_ptr<CThumbnailBase> owned(thumb); }

void CThumbListCtrl::ForgetDragged(CThumbnailBase* thumb)
{
    m_dragged.erase(std::remove(m_dragged.begin(), m_dragged.end(), thumb), m_dragged.end());
}

bool CThumbListCtrl::RemoveOrDetach(CThumbnailBase* thumb, bool redraw, bool detach)
{
    // Takes a displayed thumbnail or a child of one of this list's collapsed groups. An expanded
    // group is neither, so it is refused until it has been collapsed.
    if (!thumb) return false;
    CThumbnailBase* group = thumb->m_group;
    const bool displayed = IsDisplayed(thumb);
    if (!displayed) {
        // A child of a group of this list.
        if (!group || group->m_group || group->m_owner != this) return false;
        if (std::find(m_top.begin(), m_top.end(), group) == m_top.end()) return false;
    } else if (!group && std::find(m_top.begin(), m_top.end(), thumb) == m_top.end()) {
        return false;
    }
    SetRedraw(false);
    RemoveTips(thumb);
    // Deselected while its index is still right, since SelectThumbnail finds the entry in
    // m_selection by m_index.
    if (thumb->m_selected) SelectThumbnail(thumb, false);
    const bool hadFocus = m_focus == thumb;
    if (hadFocus) {
        m_focus = nullptr;
        m_focusIndex = -1;
    }
    // No pointer to a thumbnail that goes stays behind.
    auto involves = [thumb](const CThumbnailBase* t) { return t && (t == thumb || t->m_group == thumb); };
    if (involves(m_anchor)) m_anchor = nullptr;
    if (involves(m_hot)) m_hot = nullptr;
    ForgetDragged(thumb);
    ContentChanged();

    bool displayChanged = true;
    if (group) {
        // Without its last child an expanded group would have nothing on display, and
        // CollapseGroup needs a first child to find the place. So the group returns to the display
        // before the child leaves it, and stays as a thumbnail without a button.
        if (group->GetChildCount() == 1) {
            if (group->m_expanded) CollapseGroup(group, false, false);
            group->m_buttonKind = TLC_BUTTON_NONE;
        }
        auto& children = group->m_children;
        auto it = std::find(children.begin(), children.end(), thumb);
        if (it != children.end()) {
            it = children.erase(it);
            for (; it != children.end(); ++it) --(*it)->m_positionInGroup;
        }
        const int n = group->GetChildCount();
        // When the first or last child has gone, its neighbour takes over the button; a single
        // child left over gets collapse-last.
        if (n >= 1) children[static_cast<std::size_t>(n - 1)]->m_buttonKind = TLC_BUTTON_COLLAPSE_LAST;
        if (n >= 2) children[0]->m_buttonKind = TLC_BUTTON_COLLAPSE_FIRST;
        if (!group->m_expanded) displayChanged = false;
    } else {
        m_top.erase(std::find(m_top.begin(), m_top.end(), thumb));
    }
    // Asked again, because CollapseGroup above may already have taken the thumbnail off the
    // display.
    if (displayChanged && IsDisplayed(thumb)) {
        const int index = thumb->m_index;
        m_display.erase(m_display.begin() + index);
        // The focus passes to the thumbnail that moves into the gap, or to the new last one:
        // removing index 4 of 0 to 4 gives it to 3. It is set before Reindex, which derives
        // m_focusIndex from it.
        if (hadFocus && !m_display.empty()) {
            CThumbnailBase* next = m_display[static_cast<std::size_t>(std::min(index, GetItemCount() - 1))];
            m_focus = next;
            next->m_focus = true;
        }
        Reindex(index);
    }
    if (detach || m_detaching || !OwnsThumbnail(thumb)) {
        // Let go without owner, group or index, so that AddThumbnail accepts it again.
        thumb->m_selected = thumb->m_focus = thumb->m_hot = thumb->m_expanded = false;
        thumb->m_group = nullptr;
        thumb->m_owner = nullptr;
        thumb->m_index = -1;
        thumb->m_positionInGroup = -1;
    } else {
        DestroyThumbnail(thumb);
    }
    SetRedraw(true);
    // Told only now that the list no longer holds the thumbnail, so a hook that reads the
    // selection does not meet it.
    NotifySelectionChanged();
    if (redraw) {
        RecalcLayout();
        RedrawAll();
    }
    return true;
}

void CThumbListCtrl::ReleaseAllThumbnails()
{
    std::vector<CThumbnailBase*> top;
    // The list is emptied before the first thumbnail is destroyed, so that code running meanwhile
    // finds no pointer to one in it. Selection and focus are dropped without their hooks.
    top.swap(m_top);
    m_display.clear();
    m_selection.clear();
    m_focus = nullptr;
    m_focusIndex = -1;
    m_anchor = nullptr;
    m_hot = nullptr;
    m_dragged.clear();
    ContentChanged();
    for (CThumbnailBase* thumb : top) {
        std::vector<CThumbnailBase*> children;
        // The children leave the group before it is destroyed, and OwnsThumbnail is asked for each
        // on its own, so a group can go while a child it held lives on.
        children.swap(thumb->m_children);
        for (CThumbnailBase* child : children) {
            RemoveTips(child);
            if (OwnsThumbnail(child)) {
                DestroyThumbnail(child);
            } else {
                child->m_group = nullptr;
                child->m_owner = nullptr;
                child->m_index = -1;
                child->m_selected = child->m_focus = child->m_hot = false;
            }
        }
        RemoveTips(thumb);
        if (OwnsThumbnail(thumb)) {
            DestroyThumbnail(thumb);
        } else {
            thumb->m_owner = nullptr;
            thumb->m_index = -1;
            thumb->m_selected = thumb->m_focus = thumb->m_hot = thumb->m_expanded = false;
        }
    }
}

void CThumbListCtrl::DeleteAllThumbnails(bool redraw)
{
    ReleaseAllThumbnails();
    m_scrollToOrigin = true;
    if (redraw) {
        RecalcLayout();
        RedrawAll();
    }
}

bool CThumbListCtrl::MoveThumbnail(int from, int to)
{
    // Works only on a flat list, where m_top and m_display are the same sequence. Equal sizes
    // alone do not prove that: an expanded group with one child keeps the counts equal, hence the
    // loop.
    if (m_top.size() != m_display.size()) return false;
    for (const CThumbnailBase* t : m_top)
        if (t->m_expanded) return false;
    const int count = GetItemCount();
    // The target is a gap counted before the move, from 0 to count, with -1 for the end. The gaps
    // on either side of the thumbnail leave it where it is and count as success.
    if (to == -1) to = count;
    if (from < 0 || from >= count || to < 0 || to > count) return false;
    if (to == from || to == from + 1) return true;
    SetRedraw(false);
    CThumbnailBase* moved = m_display[static_cast<std::size_t>(from)];
    // Erasing shifts the later gaps down by one: moving index 1 of A B C D E to gap 4 inserts at 3
    // and gives A C D B E.
    const int at = to > from ? to - 1 : to;
    m_display.erase(m_display.begin() + from);
    m_display.insert(m_display.begin() + at, moved);
    m_top = m_display;
    const int low = std::min(from, at);
    const int high = std::max(from, at);
    Reindex(low);
    for (int i = low; i <= high; ++i) InvalidateThumbnail(m_display[static_cast<std::size_t>(i)]);
    ContentChanged();
    SetRedraw(true);
    return true;
}

// ---------------------------------------------------------------- selection

bool CThumbListCtrl::SelectThumbnail(CThumbnailBase* thumb, bool select)
{
    // A state that is already as asked answers true without running hooks. TLCS_SINGLESEL is not
    // enforced here, which is why AddToSelection turns to SelectOnly for that style.
    if ((m_listStyle & TLCS_NOSELECTION) || !IsDisplayed(thumb)) return false;
    if (thumb->m_selected == select) return true;
    if (select) {
        thumb->m_selected = true;
        InvalidateThumbnail(thumb);
        m_selection[thumb->m_index] = thumb;
    } else {
        m_selection.erase(thumb->m_index);
        if (m_anchor == thumb) m_anchor = nullptr;
        thumb->m_selected = false;
        InvalidateThumbnail(thumb);
    }
    // The thumbnail's own hook goes first, and when it answers true the list's hook is skipped;
    // the signal is sent either way. Focus and activation follow the same pattern.
    if (!thumb->OnSelect(select)) OnThumbnailSelected(thumb, select);
    emit ItemSelected(thumb, select);
    // Only noted here, so that a caller changing many thumbnails can report once through
    // NotifySelectionChanged.
    m_selChanged = true;
    return true;
}

bool CThumbListCtrl::SetFocusThumbnail(CThumbnailBase* thumb)
{
    // Styles without a focus answer false, and ExpandGroup and CollapseGroup then clear m_focus
    // themselves. Null, or a thumbnail not displayed, takes the focus away and still answers true.
    if (m_listStyle & (TLCS_NOSELECTION | TLCS_SINGLESEL)) return false;
    if (thumb == m_focus) return true;
    if (CThumbnailBase* old = m_focus) {
        old->m_focus = false;
        InvalidateThumbnail(old);
        // Cleared before the hook runs, so that the hook finds no focus instead of the one being
        // taken away.
        m_focus = nullptr;
        m_focusIndex = -1;
        if (!old->OnFocus(false)) OnThumbnailFocused(old, false);
        emit FocusChanged(old, false);
    }
    if (IsDisplayed(thumb)) {
        thumb->m_focus = true;
        m_focus = thumb;
        m_focusIndex = thumb->m_index;
        InvalidateThumbnail(thumb);
        if (!thumb->OnFocus(true)) OnThumbnailFocused(thumb, true);
        emit FocusChanged(thumb, true);
    }
    return true;
}

bool CThumbListCtrl::FocusThumbnail(CThumbnailBase* thumb, bool ensureVisible)
{
    if (m_listStyle & TLCS_SINGLESEL) return false;
    SetRedraw(false);
    const bool done = SetFocusThumbnail(thumb);
    SetRedraw(true);
    if (done && ensureVisible && thumb) EnsureVisible(thumb);
    return done;
}

void CThumbListCtrl::DeselectAllExcept(CThumbnailBase* a, CThumbnailBase* b)
{
    // The range 0 to -1 keeps nothing: when a is null or not displayed, all indexes lie above
    // high. With a at 5 and b at 2 the range kept is 2 to 5.
    int low = 0;
    int high = -1;
    if (IsDisplayed(a)) {
        low = high = a->m_index;
        if (IsDisplayed(b)) {
            low = std::min(low, b->m_index);
            high = std::max(high, b->m_index);
        }
    }
    // Collected first, since SelectThumbnail erases from m_selection and would break a loop
    // running over it.
    std::vector<CThumbnailBase*> outside;
    for (const auto& entry : m_selection)
        if (entry.first < low || entry.first > high) outside.push_back(entry.second);
    for (CThumbnailBase* t : outside) SelectThumbnail(t, false);
}

void CThumbListCtrl::SelectRange(CThumbnailBase* a, CThumbnailBase* b)
{
    if (!IsDisplayed(a) || !IsDisplayed(b)) return;
    const int low = std::min(a->m_index, b->m_index);
    const int high = std::max(a->m_index, b->m_index);
    // The item count is tested again on each pass because a selection hook may shorten the list.
    for (int i = low; i <= high && i < GetItemCount(); ++i) SelectThumbnail(m_display[static_cast<std::size_t>(i)], true);
}

void CThumbListCtrl::SelectAll()
{
    SetRedraw(false);
    // A copy, so that a hook that changes m_display cannot invalidate the loop.
    const std::vector<CThumbnailBase*> all = m_display;
    for (CThumbnailBase* t : all) SelectThumbnail(t, true);
    SetRedraw(true);
    NotifySelectionChanged();
}

void CThumbListCtrl::ClearSelection()
{
    SetRedraw(false);
    DeselectAllExcept(nullptr, nullptr);
    SetRedraw(true);
    NotifySelectionChanged();
}

bool CThumbListCtrl::SelectOnly(CThumbnailBase* thumb, bool ensureVisible, bool focus)
{
    SetRedraw(false);
    // A thumbnail that is already selected stays so, without being deselected and selected again.
    // With null or one that is not displayed the selection is still cleared, and the answer is
    // false.
    DeselectAllExcept(thumb, nullptr);
    bool done = false;
    if (IsDisplayed(thumb)) {
        SelectThumbnail(thumb, true);
        if (focus) SetFocusThumbnail(thumb);
        done = true;
    }
    SetRedraw(true);
    if (done && ensureVisible) EnsureVisible(thumb);
    NotifySelectionChanged();
    return done;
}

bool CThumbListCtrl::SelectOnlyAt(int index, bool ensureVisible, bool focus)
{
    return SelectOnly(GetThumbnail(index), ensureVisible, focus);
}

bool CThumbListCtrl::AddToSelection(CThumbnailBase* thumb, bool ensureVisible, bool focus)
{
    if (!IsDisplayed(thumb)) return false;
    if (m_listStyle & TLCS_SINGLESEL) return SelectOnly(thumb, ensureVisible, focus);
    SetRedraw(false);
    SelectThumbnail(thumb, true);
    if (focus) SetFocusThumbnail(thumb);
    SetRedraw(true);
    if (ensureVisible) EnsureVisible(thumb);
    NotifySelectionChanged();
    return true;
}

void CThumbListCtrl::ActivateSelection()
{
    std::vector<CThumbnailBase*> selected;
    // A snapshot, because an activation hook may change the selection while the loop runs.
    GetSelectedThumbnails(selected);
    for (CThumbnailBase* t : selected) {
        if (!IsDisplayed(t)) continue;  // a hook before may have removed it
        if (!t->OnActivate()) OnThumbnailActivated(t);
        emit Activate(t);
    }
}

void CThumbListCtrl::NotifySelectionChanged()
{
    if (!m_selChanged) return;
    // Reset before the hook, so that a selection change made inside it sets the flag again and is
    // not lost to the next call.
    m_selChanged = false;
    std::vector<CThumbnailBase*> selected;
    GetSelectedThumbnails(selected);
    OnSelectionChanged(selected);
    emit SelChanged();
}

void CThumbListCtrl::SetHotThumbnail(CThumbnailBase* thumb)
{
    if (thumb && !IsDisplayed(thumb)) thumb = nullptr;
    if (thumb == m_hot) return;
    SetRedraw(false);
    if (CThumbnailBase* old = m_hot) {
        old->m_hot = false;
        InvalidateThumbnail(old);
    }
    m_hot = thumb;
    if (thumb) {
        thumb->m_hot = true;
        InvalidateThumbnail(thumb);
    }
    SetRedraw(true);
}

// ---------------------------------------------------------------- groups

bool CThumbListCtrl::ExpandGroup(CThumbnailBase* group, bool ensureVisible, bool redraw)
{
    // On display the group gives way to its children, while it stays in m_top: A G B with three
    // children becomes A c0 c1 c2 B, and B moves from 2 to 4. Selection and focus pass from the
    // group to the children.
    if (!IsDisplayed(group) || !group->HasChildren() || group->m_expanded) return false;
    SetRedraw(false);
    RemoveTips(group);
    const bool wasSelected = group->m_selected;
    // SelectThumbnail refuses what is not displayed, so this must precede the change of m_index
    // and m_display.
    if (wasSelected) SelectThumbnail(group, false);
    const bool wasFocused = m_focus == group;
    if (wasFocused) {
        if (!SetFocusThumbnail(nullptr)) {
            m_focus = nullptr;
            m_focusIndex = -1;
        }
    }
    if (m_anchor == group) m_anchor = nullptr;
    if (m_hot == group) m_hot = nullptr;
    const int index = group->m_index;
    group->m_expanded = true;
    group->m_index = -1;
    group->m_selected = group->m_focus = group->m_hot = false;
    auto& children = group->m_children;
    const int n = static_cast<int>(children.size());
    m_display.erase(m_display.begin() + index);
    m_display.insert(m_display.begin() + index, children.begin(), children.end());
    for (int i = 0; i < n; ++i) {
        CThumbnailBase* c = children[static_cast<std::size_t>(i)];
        c->m_index = index + i;
        c->m_owner = this;
        c->m_group = group;
        c->m_buttonKind = i == n - 1 ? TLC_BUTTON_COLLAPSE_LAST : (i == 0 ? TLC_BUTTON_COLLAPSE_FIRST : TLC_BUTTON_NONE);
    }
    Reindex(index + n);
    ContentChanged();
    if (wasSelected) {
        if ((m_listStyle & TLCS_SINGLESEL) || n == 1) SelectThumbnail(children.front(), true);
        else SelectRange(children.front(), children.back());
    }
    NotifySelectionChanged();
    if (wasFocused) SetFocusThumbnail(children.front());
    SetRedraw(true);
    if (redraw) {
        RecalcLayout();
        RedrawAll();
    }
    if (ensureVisible) {
        // Aims one row or column beyond the first child, so that more than the first line of the
        // group comes into view. With 4 columns that is child 4 of 10; with only 3 children it is
        // the last, child 2.
        const int want = m_viewMode == TLCV_ROWS ? m_columns : (m_viewMode == TLCV_COLUMNS ? m_rows : 1);
        EnsureVisible(children[static_cast<std::size_t>(std::clamp(want, 0, n - 1))]);
    }
    return true;
}

bool CThumbListCtrl::CollapseGroup(CThumbnailBase* group, bool ensureVisible, bool redraw)
{
    // One selected child is enough for the group to end up selected, and a focused child passes
    // the focus to it. The first child must be displayed, because it marks the place the group
    // returns to.
    if (!group || !group->m_expanded || IsDisplayed(group) || !group->HasChildren()) return false;
    CThumbnailBase* first = group->m_children.front();
    if (!IsDisplayed(first)) return false;
    if (std::find(m_top.begin(), m_top.end(), group) == m_top.end()) return false;
    SetRedraw(false);
    bool anySelected = false;
    bool anyFocused = false;
    for (CThumbnailBase* c : group->m_children) {
        RemoveTips(c);
        if (c->m_selected) {
            anySelected = true;
            SelectThumbnail(c, false);
        }
        if (m_focus == c) {
            anyFocused = true;
            if (!SetFocusThumbnail(nullptr)) {
                m_focus = nullptr;
                m_focusIndex = -1;
            }
            c->m_focus = false;
        }
        if (m_anchor == c) m_anchor = nullptr;
        if (m_hot == c) {
            c->m_hot = false;
            m_hot = nullptr;
        }
    }
    // Erasing n entries from here relies on the children standing together in m_display:
    // ExpandGroup puts them in as a block, InsertThumbnail keeps it whole, and MoveThumbnail
    // refuses while a group is expanded.
    const int index = first->m_index;
    const int n = group->GetChildCount();
    m_display.erase(m_display.begin() + index, m_display.begin() + index + n);
    m_display.insert(m_display.begin() + index, group);
    for (CThumbnailBase* c : group->m_children) c->m_index = -1;
    group->m_index = index;
    group->m_owner = this;
    group->m_expanded = false;
    group->m_buttonKind = TLC_BUTTON_EXPAND;
    Reindex(index + 1);
    ContentChanged();
    if (anySelected) SelectThumbnail(group, true);
    NotifySelectionChanged();
    if (anyFocused) SetFocusThumbnail(group);
    SetRedraw(true);
    if (ensureVisible) EnsureVisible(group);
    if (redraw) {
        RecalcLayout();
        RedrawAll();
    }
    return true;
}

// ---------------------------------------------------------------- positions

QPoint CThumbListCtrl::ClientToContent(const QPoint& client) const { return client - GetViewportOrigin(); }

// The inverse of ClientToContent: scrolled down by 120 the origin is -120, so content row 150 is
// client row 30.
QPoint CThumbListCtrl::ContentToClient(const QPoint& content) const { return content + GetViewportOrigin(); }

CThumbnailBase* CThumbListCtrl::FindNearestThumbnail(int x, int y, int directions, int* side) const
{
    // A cell that contains the point wins at once, whatever the directions. Otherwise they name
    // the sides of a cell on which the point may lie, and a cell with the point on another side is
    // passed over; with 0 only a direct hit counts.
    const QPoint p = ClientToContent(QPoint(x, y));
    CThumbnailBase* best = nullptr;
    long long bestDistance = -1;
    int bestSide = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        const QRect cell = CellRectAt(i);
        if (cell.contains(p)) {
            if (side) *side = 0;
            return m_display[static_cast<std::size_t>(i)];
        }
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        const QRect cell = CellRectAt(i);
        const int left = cell.left();
        // One past the last column, unlike QRect::right(), so a point on this line is already
        // outside, at distance 0.
        const int right = cell.left() + cell.width();
        const int top = cell.top();
        const int bottom = cell.top() + cell.height();
        long long dx = 0;
        long long dy = 0;
        int bits = 0;
        if (p.x() < left) {
            if (!(directions & TLC_LEFT)) continue;
            dx = left - p.x();
            bits |= TLC_LEFT;
        } else if (p.x() >= right) {
            if (!(directions & TLC_RIGHT)) continue;
            dx = p.x() - right;
            bits |= TLC_RIGHT;
        }
        if (p.y() < top) {
            if (!(directions & TLC_UP)) continue;
            dy = top - p.y();
            bits |= TLC_UP;
        } else if (p.y() >= bottom) {
            if (!(directions & TLC_DOWN)) continue;
            dy = p.y() - bottom;
            bits |= TLC_DOWN;
        }
        long long distance = 0;
        if (dy == 0) distance = dx;
        else if (dx == 0) distance = dy;
        else distance = static_cast<long long>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
        // Only a smaller distance replaces the best, so among equal ones the lowest index wins.
        // Diagonals are measured straight: 30 across and 40 down count as 50.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = m_display[static_cast<std::size_t>(i)];
            bestSide = bits;
        }
    }
    if (side) *side = best ? bestSide : 0;
    return best;
}

bool CThumbListCtrl::IsThumbnailVisible(CThumbnailBase* thumb, bool partial) const
{
    if (!IsDisplayed(thumb) || m_cell.isEmpty()) return false;
    const QRect view(ClientToContent(QPoint(0, 0)), viewport()->size());
    const QRect cell = CellRectAt(thumb->m_index);
    return cell.intersects(view) && (partial || view.contains(cell));
}

bool CThumbListCtrl::EnsureVisible(CThumbnailBase* thumb, bool partial)
{
    // Without a layout there is no cell to scroll to, and the row and column counts are used as
    // divisors below.
    if (!IsDisplayed(thumb) || m_cell.isEmpty() || m_columns <= 0 || m_rows <= 0) return false;
    const QSize client = viewport()->size();
    const QRect view(ClientToContent(QPoint(0, 0)), client);
    const QRect cell = CellRectAt(thumb->m_index);
    if (cell.intersects(view) && (partial || view.contains(cell))) return true;
    const int index = thumb->m_index;
    const bool byColumns = m_viewMode == TLCV_COLUMNS || m_viewMode == TLCV_SINGLECOLUMN;
    // Both numbers count from 1. Filled by columns with 3 rows, index 7 lies in column 3, row 2;
    // filled by rows with 3 columns, in row 3, column 2.
    const int column = byColumns ? index / m_rows + 1 : index % m_columns + 1;
    const int row = byColumns ? index % m_rows + 1 : index / m_columns + 1;
    const QPoint now = CTLCOXScrollWnd::GetScrollPosition(kRefTopLeft);
    // Finds the new position on one axis. It stays put when the cell is fully seen there, or
    // partly seen and too long to fit with its spacing. The first and last cells go to the very
    // ends; others stop one spacing inside the edge: a cell from 320 to 420 in a view of 300
    // starting at 0, with spacing 10, gives 430 - 300 = 130.
    auto axis = [](int position, int cellStart, int cellLength, int viewStart, int viewLength, bool intersects,
                   int spacing, int number, int last, int content) {
        const int cellEnd = cellStart + cellLength;
        if (cellStart >= viewStart && cellEnd <= viewStart + viewLength) return position;
        if (intersects && cellLength + spacing >= viewLength) return position;
        if (number == 1) return 0;
        if (number == last) return std::max(0, content - viewLength);
        if (cellStart < viewStart) return cellStart - spacing;
        return cellEnd + spacing - viewLength;
    };
    const bool intersects = cell.intersects(view);
    const int x = axis(now.x(), cell.left(), cell.width(), view.left(), view.width(), intersects,
                       m_metrics.horizontalSpacing, column, m_columns, m_extent.width());
    const int y = axis(now.y(), cell.top(), cell.height(), view.top(), view.height(), intersects,
                       m_metrics.verticalSpacing, row, m_rows, m_extent.height());
    if (x != now.x() || y != now.y()) ScrollToPosition(QPoint(x, y), kRefTopLeft);
    return true;
}

void CThumbListCtrl::UpdateWindow()
{
    // Joins the strips uncovered by scrolling with the region already pending, so that one repaint
    // covers both. SetRedraw comes here when the last lock is released.
    m_pending += m_exposed;
    m_exposed = QRegion();
    if (isVisible() && !m_pending.isEmpty()) viewport()->repaint(m_pending);
    m_pending = QRegion();
}

void CThumbListCtrl::DropScrollBy(QSize by)
{
    // Painted right after the move, so the thumbnails keep up with the drag instead of waiting for
    // the next paint event.
    if (OnScrollBy(by, true)) UpdateWindow();
}
