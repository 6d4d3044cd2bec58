// Dragging rows: the drag of the current row with its data and image,
// the drop side of every grid (CPLCDropTarget), and the base hooks that
// copy a value from the dragged row onto the row it is dropped on.
#include "ui/properties/grid/CPLCDragData.h"
#include "ui/properties/grid/CPLCDropSource.h"
#include "ui/properties/grid/CPLCDropTarget.h"
#include "ui/properties/grid/CPropertyListCtrl.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// OnDragEnter of the drop target reads these four bytes low byte first: 01 00 00 00 gives 1. Any
// nonzero result says that an image goes with the drag.
QByteArray ImageMarker()
{
    QByteArray marker(4, '\0');
    marker[0] = 1;
    return marker;
}

}  // namespace

// ---- The drag source ----

int CPLCDropSource::DoDragDrop(QDrag& drag, int allowedEffects)
{
    // Effects and Qt's actions convert by a plain cast both ways, because DROPEFFECT_COPY, MOVE
    // and LINK have the same values 1, 2 and 4 as Qt::CopyAction, MoveAction and LinkAction.
    const auto allowed = static_cast<Qt::DropActions>(allowedEffects);
    // The drag is the context object as well, so the connection that holds this ends with the
    // drag.
    QObject::connect(&drag, &QDrag::actionChanged, &drag,
                     [this](Qt::DropAction action) { (void)m_grid.OnGiveFeedback(static_cast<int>(action)); });
    if (!m_loop) return static_cast<int>(drag.exec(allowed));  // deletes the drag when it is over
    // A loop set in m_loop runs in place of exec, which would have deleted the drag; here it is
    // handed to deleteLater once the result is known.
    const Qt::DropAction result = m_loop(drag, allowed);
    drag.deleteLater();
    return static_cast<int>(result);
}

// Runs the whole drag of the current row, from mouseMoveEvent, and returns only when it is over.
// Rows can be deleted by the hooks and during the drag, so a watch taken at the start is asked
// before the item is used again.
void CPropertyListCtrl::StartDrag()
{
    CPropertyItemBase* item = m_currentItem;
    // Cleared before anything can return. Otherwise the next mouse move would start another drag,
    // and a later release would still carry out the toggle or edit that the press had prepared.
    m_mouseCaptured = false;
    m_buttonPressed = false;
    if (!item || !CanDragItem(item) || !item->HasValue()) return;
    const CPropertyItemBase::CWatch watch = item->Watch();
    QString format;
    QByteArray bytes;
    int allowed = DROPEFFECT_COPY;
    if (!GetDragData(item, &format, &bytes, &allowed) || !watch.Alive() || format.isEmpty() || bytes.isEmpty())
        return;
    // No return may come between here and setMimeData, which gives the data to the drag; until
    // then nothing owns it.
    auto* data = new CPLCDragData;
    data->setData(format, bytes);
    QPoint hotSpot;
    std::unique_ptr<QPixmap> image = CreateDragImage(item, 2, &hotSpot);
    if (image && !image->isNull()) {
        data->setData(QString::fromLatin1(CPLCDragData::kImageFormat), ImageMarker());
        // The image must be in place before the drag runs, since the drop target asks HasDragImage
        // when the drag enters and does not look again until the next enter.
        CPLCDragData::BeginDragImage(*image, hotSpot);
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    m_dropSource.DoDragDrop(*drag, allowed);
    // The dragged row may have gone while the drag ran.
    const bool alive = watch.Alive();
    // The grid's hook is told of the end even if the row is gone, with null then. That hook may
    // itself delete the row, so the watch is asked once more before the row's own hook.
    OnEndDrag(alive ? item : nullptr);
    if (alive && watch.Alive()) item->OnEndDrag();
    CPLCDragData::EndDragImage();
    DeleteDragImage(std::move(image));
    if (m_options & kHighlightDropRow) SetHighlightedItem(nullptr);
}

// Draws one cell of a shown row into a pixmap of its own: part 1 is the name, part 2 the value
// together with its button. Gives null for a row not shown here, another part or an empty cell.
std::unique_ptr<QPixmap> CPropertyListCtrl::CreateDragImage(CPropertyItemBase* item, int part, QPoint* hotSpot)
{
    if (!ShownHere(item) || (part != 1 && part != 2)) return nullptr;
    const int row = item->m_row;
    const QRect cell = part == 1 ? GetNameCell(row) : GetValueCell(row).united(GetButtonCell(row));
    if (cell.isEmpty()) return nullptr;
    // A negative hot spot puts the image to the right of and below the pointer, so that it does
    // not cover the place pointed at.
    if (hotSpot) *hotSpot = QPoint(-8, -6);
    auto image = std::make_unique<QPixmap>(cell.size());
    // Whatever is still in this colour after the drawing becomes transparent, so a row that draws
    // in exactly this magenta would get holes there.
    const QColor mask(255, 0, 255);
    image->fill(mask);
    {
        // The block ends the painter before setMask, which must not be called on a pixmap that is
        // being painted on.
        QPainter p(image.get());
        // DrawName and DrawValue work in the grid's coordinates; the shift brings the cell's top
        // left corner to 0,0 of the pixmap.
        p.translate(-cell.topLeft());
        p.setFont(font());
        if (part == 1) DrawName(p, item, cell, true);
        else DrawValue(p, item, cell, cell.left() + cell.width(), true);
    }
    image->setMask(image->createMaskFromColor(mask));
    return image;
}

// Offers the row as a token, not as its value. The drop side finds the row again through the token
// and reads the value at that moment. An empty token gives false, and StartDrag then starts
// nothing.
bool CPropertyListCtrl::GetDragData(CPropertyItemBase* item, QString* format, QByteArray* data, int* allowedEffects)
{
    if (!item) return false;
    *format = QString::fromLatin1(CPLCDragData::kItemFormat);
    *data = CPLCDragData::TokenFor(item);
    if (allowedEffects && *allowedEffects == 0) *allowedEffects = DROPEFFECT_COPY;
    return !data->isEmpty();
}

// ---- The base hooks of the drop side ----

void CPropertyListCtrl::OnDragEnter(const QMimeData* data, std::uint32_t, QString*)
{
    // The token of an earlier drag is forgotten first, so a drag that names no row leaves
    // GetDraggedItem without a stale one.
    m_dragCarriesItem = false;
    m_draggedToken.clear();
    // Only a drag of a grid of this process names a row.
    const QString format = QString::fromLatin1(CPLCDragData::kItemFormat);
    // IsOwnDrag is already settled here, because the drop target works it out before it calls this
    // hook.
    if (m_dropTarget.IsOwnDrag() && data && data->hasFormat(format)) {
        m_dragCarriesItem = true;
        m_draggedToken = data->data(format);
    }
}

// Allows a copy only onto an editable property row that can convert the dragged row's present
// value. The value is read afresh on each move.
int CPropertyListCtrl::OnDragOver(CPropertyItemBase* item, const QMimeData*, std::uint32_t, const QPoint&)
{
    CPropertyItemBase* dragged = GetDraggedItem();
    if (!item || item->m_kind != CPropertyItemBase::kPropertyRow || !IsEditable(item) || !dragged)
        return DROPEFFECT_NONE;
    return item->CanConvert(dragged->GetValue()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CPropertyListCtrl::OnDragLeave()
{
    m_dragCarriesItem = false;
    m_draggedToken.clear();
}

// Copies the dragged row's value onto the target. The tests of OnDragOver are made again, since
// the drop is a call of its own, and a row dropped on itself or an effect other than copy changes
// nothing. False makes the drop target report DROPEFFECT_NONE.
bool CPropertyListCtrl::OnDrop(CPropertyItemBase* item, const QMimeData*, int effect, const QPoint&)
{
    CPropertyItemBase* dragged = GetDraggedItem();
    if (!item || item->m_kind != CPropertyItemBase::kPropertyRow || !IsEditable(item) || !dragged ||
        dragged == item || effect != DROPEFFECT_COPY)
        return false;
    VARIANT value = dragged->GetValue();
    if (!item->CanConvert(value)) return false;
    return item->SetValue(value, true, true);
}

void CPropertyListCtrl::OnAutoExpandTimer()
{
    CPropertyItemBase* item = m_autoExpandItem;
    // Forgotten before the expansion, so that one wait expands one row and code run by Expand
    // finds no pending item.
    m_autoExpandItem = nullptr;
    if (ShownHere(item)) Expand(item, false);
}

// ---- Qt's drag events ----

void CPropertyListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // The result is not used: entering yields DROPEFFECT_NONE, and the first move gives the real
    // answer.
    m_dropTarget.OnDragEnter(event->mimeData(), event->source(), KeyState(event->buttons(), event->modifiers()),
                             event->position().toPoint());
    // Taken, so that the moves follow; each move says whether a drop is possible there.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void CPropertyListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    const int effect = m_dropTarget.OnDragOver(event->mimeData(), KeyState(event->buttons(), event->modifiers()),
                                               event->position().toPoint());
    if (effect == DROPEFFECT_NONE) {
        // Refuses the drop at this point only; further moves still arrive because the enter was
        // accepted.
        event->ignore();
        return;
    }
    // The chosen effect is set and then accepted with accept(), as acceptProposedAction() would
    // put the proposed action back.
    event->setDropAction(static_cast<Qt::DropAction>(effect));
    event->accept();
}

void CPropertyListCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropTarget.OnDragLeave();
    event->accept();
}

void CPropertyListCtrl::dropEvent(QDropEvent* event)
{
    const int effect = m_dropTarget.OnDrop(event->mimeData(), static_cast<int>(event->dropAction()),
                                           static_cast<int>(event->possibleActions()), event->position().toPoint());
    if (effect == DROPEFFECT_NONE) {
        event->ignore();
        return;
    }
    // This action is what the source gets back as the result of its drag.
    event->setDropAction(static_cast<Qt::DropAction>(effect));
    event->accept();
}

// ---- The drop target ----

QRect CPLCDropTarget::ImageRect() const
{
    if (!CPLCDragData::HasDragImage()) return QRect();
    // With the hot spot -8,-6 and the pointer at 100,50 the image starts at 108,56.
    return QRect(m_imagePoint - CPLCDragData::DragImageHotSpot(), CPLCDragData::DragImage().size());
}

void CPLCDropTarget::HideDragImage()
{
    if (!m_imageShown) return;
    m_imageShown = false;
    // The area is worked out from m_imagePoint, so hiding has to come before the point changes, or
    // the old place would keep its pixels.
    m_grid.viewport()->update(ImageRect());
}

void CPLCDropTarget::ShowDragImage()
{
    // Does nothing without an image for this drag or when it is already shown, so callers need not
    // ask first.
    if (!m_imageEntered || m_imageShown) return;
    m_imageShown = true;
    m_grid.viewport()->update(ImageRect());
}

void CPLCDropTarget::MoveDragImage(const QPoint& point)
{
    if (point == m_imagePoint) return;
    // The old place is repainted before the point changes and the new one after it. While the
    // image is hidden only the point moves, and a later ShowDragImage finds the right place.
    if (m_imageShown) m_grid.viewport()->update(ImageRect());
    m_imagePoint = point;
    if (m_imageShown) m_grid.viewport()->update(ImageRect());
}

int CPLCDropTarget::OnDragEnter(const QMimeData* data, const QObject* source, std::uint32_t keyState,
                                const QPoint& point)
{
    // The row formats count only from a grid's drag of this process; any
    // other data of those names is ignored.
    m_ownDrag = CPLCDragData::IsOwnData(data, source);
    // The hook gets the name by pointer and may put another format there; the base hook leaves it
    // as it is.
    QString imageFormat = QString::fromLatin1(CPLCDragData::kImageFormat);
    m_grid.OnDragEnter(data, keyState, &imageFormat);
    m_imageMarker = 0;
    if (m_ownDrag && data && data->hasFormat(imageFormat)) {
        // Only a marker of exactly four bytes counts; another length leaves m_imageMarker at 0 and
        // the drag without an image.
        const QByteArray marker = data->data(imageFormat);
        if (marker.size() == 4)
            for (int i = 0; i < 4; ++i)
                m_imageMarker |= static_cast<std::uint32_t>(static_cast<unsigned char>(marker[i])) << (8 * i);
    }
    m_imageEntered = m_imageMarker != 0 && CPLCDragData::HasDragImage();
    m_imageShown = false;
    m_imagePoint = point;
    if (m_imageEntered) ShowDragImage();
    m_scrollTimer = false;
    // No point inside the viewport equals this, so the first move counts as a movement.
    m_lastPoint = QPoint(-1, -1);
    return DROPEFFECT_NONE;
}

// Answers each move in a fixed order: scroll bands, row under the pointer, pending expansion, the
// hooks, and last the highlight and the image. The row's hook is asked first, then the grid's if
// the row gave -1; -1 from both means DROPEFFECT_NONE.
int CPLCDropTarget::OnDragOver(const QMimeData* data, std::uint32_t keyState, const QPoint& point)
{
    CPropertyListCtrl& grid = m_grid;
    // Scrolling in the bands at the top and the bottom.
    const int height = grid.viewport()->height();
    const int top = grid.GetTopRow();
    // With 20 rows and 8 in view, a top row of 10 leaves more below (18 < 20), while 12 is the end
    // (20 < 20 fails).
    const bool moreBelow = top + grid.VisibleRowCount() < grid.GetRowCount();
    if (moreBelow && point.y() >= height - CPropertyListCtrl::kScrollBand) {
        grid.m_scrollUpTimer.stop();
        // A running timer is not started again, since that would begin its interval anew on every
        // move and hold the scrolling back.
        if (!grid.m_scrollDownTimer.isActive()) grid.m_scrollDownTimer.start();
    }
    else if (top > 0 && point.y() < CPropertyListCtrl::kScrollBand) {
        grid.m_scrollDownTimer.stop();
        if (!grid.m_scrollUpTimer.isActive()) grid.m_scrollUpTimer.start();
    }
    else {
        grid.m_scrollUpTimer.stop();
        grid.m_scrollDownTimer.stop();
    }
    m_scrollTimer = grid.m_scrollUpTimer.isActive() || grid.m_scrollDownTimer.isActive();

    int part = CPropertyListCtrl::kPartNone;
    CPropertyItemBase* item = grid.HitTestItem(point, &part);
    if (part == CPropertyListCtrl::kPartExpand) item = nullptr;
    // Moving or scrolling drops the pending expansion. If the row can expand, the wait then starts
    // afresh below, so it only runs out over a pointer at rest.
    if (point != m_lastPoint || m_scrollTimer) {
        grid.m_autoExpandTimer.stop();
        grid.m_autoExpandItem = nullptr;
    }
    m_lastPoint = point;

    int effect = -1;
    // The hooks asked here may remove the row.
    const CPropertyItemBase::CWatch watch = item ? item->Watch() : CPropertyItemBase::CWatch();
    if (item) {
        // Holding still over a collapsed row expands it.
        if (!m_scrollTimer && grid.CanExpandItem(item) && !item->IsExpanded() && !grid.m_autoExpandTimer.isActive()) {
            grid.m_autoExpandItem = item;
            grid.m_autoExpandTimer.start();
        }
        effect = item->OnDragOver(data, keyState);
        if (!watch.Alive()) item = nullptr;
    }
    if (effect == -1) effect = grid.OnDragOver(item, data, keyState, point);
    if (item && !watch.Alive()) item = nullptr;
    if (effect == -1) effect = DROPEFFECT_NONE;

    const bool highlight = (grid.m_options & CPropertyListCtrl::kHighlightDropRow) != 0;
    // The image goes before the highlight changes the rows beneath it, then moves, and comes back
    // only where a drop is possible.
    if (effect == DROPEFFECT_NONE || (highlight && item != grid.m_highlightedItem)) HideDragImage();
    if (highlight) grid.SetHighlightedItem(item);
    MoveDragImage(point);
    if (effect != DROPEFFECT_NONE) ShowDragImage();
    return effect;
}

// Also the end of every drop. With m_imageEntered false, ShowDragImage does nothing until the next
// enter, and the grid's hook forgets the dragged row.
void CPLCDropTarget::OnDragLeave()
{
    HideDragImage();
    m_imageEntered = false;
    m_grid.OnDragLeave();
    if (m_grid.m_options & CPropertyListCtrl::kHighlightDropRow) m_grid.SetHighlightedItem(nullptr);
    m_grid.m_scrollUpTimer.stop();
    m_grid.m_scrollDownTimer.stop();
    m_scrollTimer = false;
    // A pending expansion is left to happen.
}

int CPLCDropTarget::OnDrop(const QMimeData* data, int effect, int allowedEffects, const QPoint& point)
{
    HideDragImage();
    int part = CPropertyListCtrl::kPartNone;
    CPropertyItemBase* item = m_grid.HitTestItem(point, &part);
    if (part == CPropertyListCtrl::kPartExpand) item = nullptr;
    const CPropertyItemBase::CWatch watch = item ? item->Watch() : CPropertyItemBase::CWatch();
    // Each hook may delete the row, so the later ones get it through this test, or null.
    const auto live = [&] { return item && watch.Alive() ? item : nullptr; };
    int result = item ? item->OnDropEx(data, effect, allowedEffects) : -1;
    // The extended hooks are asked first. Any answer but -1 is final, DROPEFFECT_NONE included,
    // and keeps the plain OnDrop hooks from being called.
    if (result == -1) result = m_grid.OnDropEx(live(), data, effect, allowedEffects, point);
    if (result != -1) {
        OnDragLeave();
        return result;
    }
    bool handled = false, dropped = false;
    if (live()) handled = item->OnDrop(data, effect, &dropped);
    if (!handled) dropped = m_grid.OnDrop(live(), data, effect, point);
    // Must follow the hooks: it clears the token by which the grid's OnDrop finds the dragged row.
    OnDragLeave();
    return dropped ? effect : DROPEFFECT_NONE;
}
