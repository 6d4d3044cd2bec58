// The list as a drag source and as a drop target.
#include "ui/navigator/CThumbListCtrl.h"

#include "ui/navigator/CTLCDragData.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

namespace {

// The bits add up: a left drag with Ctrl held gives TLC_MK_LBUTTON | TLC_MK_CONTROL.
std::uint32_t DragKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    std::uint32_t state = 0;
    if (buttons & Qt::LeftButton) state |= TLC_MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= TLC_MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= TLC_MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= TLC_MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= TLC_MK_CONTROL;
    return state;
}

}  // namespace

// Packs the thumbnails' indexes together with m_dragToken, so BeginDrag has to draw the token
// before this call. ResolveDragData reads the same block back.
bool CThumbListCtrl::GetDragData(const std::vector<CThumbnailBase*>& thumbs, QString* format, QByteArray* data,
                                 int* /*effects*/)
{
    if (thumbs.empty() || !format || !data) return false;
    std::vector<int> indexes;
    indexes.reserve(thumbs.size());
    for (const CThumbnailBase* t : thumbs) {
        // One thumbnail that is not displayed fails the whole call and leaves format and data as
        // the caller set them.
        if (!IsDisplayed(t)) return false;
        indexes.push_back(t->GetIndex());
    }
    *format = QString::fromLatin1(CTLCDragData::kItemFormat);
    *data = CTLCDragData::PackItems(m_dragToken, indexes);
    return true;
}

// Gives null when the source is another kind of object or when there is none, as for a drag from
// another application.
CThumbListCtrl* CThumbListCtrl::DragSourceList(const QObject* source)
{
    return qobject_cast<CThumbListCtrl*>(const_cast<QObject*>(source));
}

// Turns a dragged block back into thumbnails, all or nothing: out is empty after every false
// return, because it is filled only once all indexes have resolved.
bool CThumbListCtrl::ResolveDragData(const QMimeData* data, const QObject* source,
                                     std::vector<CThumbnailBase*>& out) const
{
    out.clear();
    // Indexes mean something only in the list that packed them, and only while its drag runs;
    // BeginDrag puts the token back to 0 afterwards.
    if (!CTLCDragData::IsOwnData(data, source) || DragSourceList(source) != this || m_dragToken == 0) return false;
    std::uint32_t token = 0;
    std::vector<int> indexes;
    if (!CTLCDragData::UnpackItems(data->data(QString::fromLatin1(CTLCDragData::kItemFormat)), &token, &indexes))
        return false;
    // Refuses a block packed by an earlier drag of this same list, whose indexes may now point at
    // other thumbnails.
    if (token != m_dragToken) return false;
    std::vector<CThumbnailBase*> found;
    for (int index : indexes) {
        CThumbnailBase* t = GetThumbnail(index);
        if (!t) return false;
        found.push_back(t);
    }
    out = std::move(found);
    return true;
}

void CThumbListCtrl::BeginDrag()
{
    std::vector<CThumbnailBase*> thumbs;
    GetSelectedThumbnails(thumbs);
    if (thumbs.empty() || !CanBeginDrag(thumbs)) return;
    m_dragToken = CTLCDragData::NewToken();
    QString format = QStringLiteral("0x80");
    QByteArray block;
    int effects = TLC_DROPEFFECT_COPY | TLC_DROPEFFECT_MOVE | TLC_DROPEFFECT_LINK;
    if (!GetDragData(thumbs, &format, &block, &effects) || block.isEmpty()) {
        m_dragToken = 0;
        return;
    }
    // A start value that CreateDragImage can replace through the pointer.
    QPoint hotSpot(-4, -8);
    std::unique_ptr<QPixmap> image = CreateDragImage(thumbs, &hotSpot);
    m_dragInProgress = true;
    auto* mime = new QMimeData;
    if (image) {
        mime->setData(QString::fromLatin1(CTLCDragData::kImageFormat), CTLCDragData::PackImageMarker(1));
        m_lastDragImage = *image;
        m_lastDragHotSpot = hotSpot;
    }
    // The release that ends a drag may not reach this widget. With the flag still set, the next
    // OnMouseMove could start another drag.
    m_buttonDown = false;
    mime->setData(format, block);
    m_dragged = thumbs;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (image) {
        drag->setPixmap(*image);
        drag->setHotSpot(hotSpot);  // negative: the image shows below and right of the cursor
    }
    // Events are handled while the drag runs, and one of them may destroy the list. The pointer is
    // then null, and no member may be touched.
    QPointer<CThumbListCtrl> alive(this);
    m_dropSource.DoDragDrop(drag, effects);
    if (!alive) return;
    m_dragToken = 0;
    std::vector<CThumbnailBase*> dragged;
    dragged.swap(m_dragged);  // without any that went while the drag ran
    OnEndDrag(dragged);
    if (image) DeleteDragImage(std::move(image));
    if (m_listStyle & TLCS_DROPHILITE) SetHotThumbnail(nullptr);
    // Cleared last, so OnEndDrag and the hot thumbnail reset still run with the flag set.
    m_dragInProgress = false;
}

void CThumbListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (!(m_listStyle & TLCS_DROPTARGET)) {
        event->ignore();
        return;
    }
    m_dropTarget.OnDragEnter(event->mimeData(), event->source(), DragKeyState(event->buttons(), event->modifiers()),
                             event->position().toPoint());
    // Entered: the moves that follow answer the effect.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void CThumbListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    const int effect = m_dropTarget.OnDragOver(event->mimeData(), DragKeyState(event->buttons(), event->modifiers()),
                                               event->position().toPoint());
    // Move wins over copy and copy over link, so an answer of copy and move together becomes
    // MoveAction.
    const Qt::DropAction action = (effect & TLC_DROPEFFECT_MOVE)   ? Qt::MoveAction
                                  : (effect & TLC_DROPEFFECT_COPY) ? Qt::CopyAction
                                  : (effect & TLC_DROPEFFECT_LINK) ? Qt::LinkAction
                                                                   : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CThumbListCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropTarget.OnDragLeave();
    event->accept();
}

// Offers the drop to OnDropEx first. An answer of -1 means it did not decide, and the simpler
// OnDrop then says yes or no.
void CThumbListCtrl::dropEvent(QDropEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The action numbers pass through unconverted both ways, so OnDropEx must answer in Qt's
    // values: 1 copy, 2 move, 4 link.
    const int proposed = static_cast<int>(event->dropAction());
    const int allowed = static_cast<int>(event->possibleActions());
    const int effect = m_dropTarget.OnDropEx(event->mimeData(), proposed, allowed, point);
    if (effect != -1) {
        event->setDropAction(static_cast<Qt::DropAction>(effect));
        event->accept();
        return;
    }
    if (m_dropTarget.OnDrop(event->mimeData(), proposed, point)) event->acceptProposedAction();
    else event->ignore();
}
