#include "ui/shell/CDesignViewWidget.h"

#include "ui/shell/CDVDropTarget.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CQtClipboard.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

CDesignViewWidget::ContextMenuProvider g_contextMenus;

// The drag's data by format number.
class CMimeDragData : public IDragData {
public:
    explicit CMimeDragData(const QMimeData* data) : m_data(data) {}
    bool HasFormat(std::uint32_t format) const override
    {
        const QString type = CDesignViewWidget::MimeTypeOf(format);
        return m_data != nullptr && !type.isEmpty() && m_data->hasFormat(type);
    }
    bool GetBlock(std::uint32_t format, std::string* block) const override
    {
        if (!HasFormat(format)) return false;
        const QByteArray bytes = m_data->data(CDesignViewWidget::MimeTypeOf(format));
        block->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return true;
    }

private:
    const QMimeData* m_data;
};

POINT PointOf(const QPointF& p) { return POINT{static_cast<std::int32_t>(p.x()), static_cast<std::int32_t>(p.y())}; }

std::uint32_t KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    std::uint32_t state = 0;
    if (buttons.testFlag(Qt::LeftButton)) state |= 0x0001;
    if (buttons.testFlag(Qt::RightButton)) state |= CDVDropTarget::kRightButton;
    if (modifiers.testFlag(Qt::ShiftModifier)) state |= 0x0004;
    if (modifiers.testFlag(Qt::ControlModifier)) state |= 0x0008;
    if (buttons.testFlag(Qt::MiddleButton)) state |= 0x0010;
    return state;
}

Qt::DropAction ActionOf(std::int32_t effect)
{
    if (effect == CDVDropTarget::kEffectCopy) return Qt::CopyAction;
    if (effect == CDVDropTarget::kEffectLink) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

std::int32_t EffectOf(Qt::DropAction action)
{
    if (action == Qt::CopyAction) return CDVDropTarget::kEffectCopy;
    if (action == Qt::LinkAction) return CDVDropTarget::kEffectLink;
    return CDVDropTarget::kEffectNone;
}

std::int32_t EffectsOf(Qt::DropActions actions)
{
    return (actions.testFlag(Qt::CopyAction) ? CDVDropTarget::kEffectCopy : 0) |
           (actions.testFlag(Qt::MoveAction) ? 2 : 0) |
           (actions.testFlag(Qt::LinkAction) ? CDVDropTarget::kEffectLink : 0);
}

}  // namespace

void CDesignViewWidget::SetContextMenuProvider(ContextMenuProvider provider) { g_contextMenus = std::move(provider); }

QString CDesignViewWidget::MimeTypeOf(std::uint32_t format)
{
    return QString::fromStdString(CQtClipboard::MimeTypeOf(format));
}

CDesignViewWidget::CDesignViewWidget(CDesignView* view, QWidget* parent)
    : CQtPageViewWidget(parent), m_designView(view)
{
    setAcceptDrops(true);
    SetView(view);
    if (view != nullptr) view->DropTarget().SetView(view);
}

CDesignViewWidget::~CDesignViewWidget()
{
    if (m_designView != nullptr) m_designView->DropTarget().SetView(nullptr);
}

void CDesignViewWidget::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plainKey = event->key() != Qt::Key_Escape && event->key() != Qt::Key_Left &&
                          event->key() != Qt::Key_Right && event->key() != Qt::Key_Up && event->key() != Qt::Key_Down;
    if (m_designView != nullptr && plainKey && text.size() == 1) {
        const char16_t c = text.at(0).unicode();
        const std::uint32_t code = c <= 0xFF ? c : 0;  // outside Latin-1: nothing typed
        if (code != 0) {
            m_designView->OnChar(code, event->isAutoRepeat() ? 2 : 1);
            return;
        }
    }
    CQtPageViewWidget::keyPressEvent(event);
}

void CDesignViewWidget::mousePressEvent(QMouseEvent* event)
{
    CQtPageViewWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton && m_designView != nullptr) m_designView->OnRButtonDown();
}

void CDesignViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_designView != nullptr) {
        m_designView->OnLButtonDblClk();
        return;
    }
    CQtPageViewWidget::mouseDoubleClickEvent(event);
}

void CDesignViewWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    const std::int32_t menu =
        CDesignView::ContextMenuFor(m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier));
    if (g_contextMenus) g_contextMenus(menu, event->globalPos());
}

void CDesignViewWidget::focusInEvent(QFocusEvent* event)
{
    CQtPageViewWidget::focusInEvent(event);
    if (m_designView != nullptr) m_designView->OnSetFocus();
}

void CDesignViewWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Private payloads only from this process; anything else goes on.
    if (m_designView == nullptr || event->source() == nullptr) {
        event->ignore();
        return;
    }
    const CMimeDragData data(event->mimeData());
    m_designView->DropTarget().OnDragEnter(&data, KeyStateOf(event->buttons(), event->modifiers()),
                                           PointOf(event->position()));
    m_dragInside = true;
    event->accept();
    event->setDropAction(Qt::IgnoreAction);
}

void CDesignViewWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_dragInside || m_designView == nullptr) {
        event->ignore();
        return;
    }
    const CMimeDragData data(event->mimeData());
    const std::int32_t effect = m_designView->DropTarget().OnDragOver(
        &data, KeyStateOf(event->buttons(), event->modifiers()), PointOf(event->position()));
    const Qt::DropAction action = ActionOf(effect);
    if (action != Qt::IgnoreAction && event->possibleActions().testFlag(action)) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->ignore();
    }
}

void CDesignViewWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (m_dragInside && m_designView != nullptr) m_designView->DropTarget().OnDragLeave();
    m_dragInside = false;
    event->accept();
}

void CDesignViewWidget::dropEvent(QDropEvent* event)
{
    if (!m_dragInside || m_designView == nullptr) {
        event->ignore();
        return;
    }
    m_dragInside = false;
    const CMimeDragData data(event->mimeData());
    const std::int32_t effect = m_designView->DropTarget().OnDropEx(
        &data, EffectOf(event->dropAction()), EffectsOf(event->possibleActions()), PointOf(event->position()));
    const Qt::DropAction action = ActionOf(effect);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}
