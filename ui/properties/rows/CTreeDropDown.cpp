/*
 * Runs the drop-down shared by the tree rows: a frame holding a tree and a button, plus a separate
 * arrow button, made on demand. Serve binds a row; tree events and callbacks look it up through
 * Served at the moment they fire and call its methods to select, hide or run the button. Release
 * hides everything and unbinds the row, after which those events find no row to act on.
 */
#include "ui/properties/rows/CTreeDropDown.h"

#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/rows/CInPlaceEditSession.h"
#include "ui/properties/rows/CTreePropertyItem.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

void FocusGrid(CTreePropertyItem* item)
{
    if (CPropertyListCtrl* grid = item ? item->GetOwner() : nullptr) grid->setFocus(Qt::OtherFocusReason);
}

bool IsMnemonicKey(const QKeyEvent* key, const CTreePropertyItem* item)
{
    if (!item || !(key->modifiers() & Qt::AltModifier) || item->GetMnemonic() == 0) return false;
    const int k = key->key();
    // Letters are taken from the key code, since Alt can change the text a key yields: Key_B gives
    // 'a' + 1, which is "b", with or without Shift. The row's mnemonic therefore has to be lower
    // case to match.
    const QString typed =
        k >= Qt::Key_A && k <= Qt::Key_Z ? QString(QChar('a' + (k - Qt::Key_A))) : key->text().toLower();
    return typed == QString(QChar(item->GetMnemonic()));
}

void RunTreeButton(CTreePropertyItem* item)
{
    // Hiding and the focus change can run code that destroys the row, so its action comes last and
    // only if the watch is still alive.
    const CPropertyItemBase::CWatch watch = item->Watch();
    item->HideDropDown();
    FocusGrid(item);
    if (watch.Alive()) item->OnTreeButton();
}

}  // namespace

CTreePropertyTree::CTreePropertyTree(QWidget* parent) : QTreeWidget(parent)
{
    setProperty(kControlIdProperty, CTreePropertyItem::kTreeId);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    // Moves must arrive without a pressed button, as TrackHot makes the current item follow the
    // mouse.
    setMouseTracking(true);
    setUniformRowHeights(true);
    setDragEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

bool CTreePropertyTree::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
            (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    // No tool tips of its own.
    if (event->type() == QEvent::ToolTip) return true;
    return QTreeWidget::event(event);
}

void CTreePropertyTree::TrackHot(const QPoint& at)
{
    QTreeWidgetItem* under = itemAt(at);
    if (!under || under == currentItem()) return;
    // Partly visible items are passed over: making one current would scroll the tree and shift the
    // items under a resting mouse.
    if (!viewport()->rect().contains(visualItemRect(under))) return;
    setCurrentItem(under);
}

void CTreePropertyTree::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_pressPoint = at;
    m_pressToggled = false;
    if (QTreeWidgetItem* under = itemAt(at); under && under->childCount() > 0) {
        // Items with children toggle on press, while leaves wait for the release. The base class
        // is not called, so its own selection and expanding stay out of the way.
        under->setExpanded(!under->isExpanded());
        m_pressToggled = true;
        TrackHot(at);
    }
    event->accept();
}

void CTreePropertyTree::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    QTreeWidgetItem* under = itemAt(event->position().toPoint());
    // Toggling can move the items, so a leaf may lie under the mouse by the time of the release;
    // the flag keeps that click from choosing it.
    const bool toggled = m_pressToggled;
    m_pressToggled = false;
    if (!under || under->childCount() > 0 || toggled) return;
    setCurrentItem(under);
    if (CTreePropertyItem* item = CTreeDropDown::Get().Served()) item->SelectFromDropDown();
}

// Qt sends a double click in place of the second press, so passing it on makes two quick clicks on
// a parent expand and collapse it.
void CTreePropertyTree::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CTreePropertyTree::mouseMoveEvent(QMouseEvent* event) { TrackHot(event->position().toPoint()); }

void CTreePropertyTree::keyPressEvent(QKeyEvent* event)
{
    CTreePropertyItem* item = CTreeDropDown::Get().Served();
    if (!item) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    if (IsMnemonicKey(event, item)) {
        RunTreeButton(item);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a parent only toggles it and leaves the list open; otherwise the row takes the
        // selection.
        if (QTreeWidgetItem* chosen = currentItem(); chosen && chosen->childCount() > 0)
            chosen->setExpanded(!chosen->isExpanded());
        else
            item->SelectFromDropDown();
        return;
    case Qt::Key_Escape:
        item->HideDropDown();
        FocusGrid(item);
        return;
    default: QTreeWidget::keyPressEvent(event);
    }
}

CTreeDropDown& CTreeDropDown::Get()
{
    static CTreeDropDown dropDown;
    return dropDown;
}

CDropDownFrame* CTreeDropDown::Frame(bool create)
{
    if (!m_frame && create) {
        m_frame = new CDropDownFrame;
        m_frame->setObjectName(QStringLiteral("PropertyTreeDropDown"));
        m_tree = new CTreePropertyTree(m_frame);
        m_button = new CTreeButton(m_frame);
        m_button->setProperty(kControlIdProperty, CTreePropertyItem::kTreeButtonId);
        m_button->hide();
        // The callbacks ask Served when they run instead of capturing a row, so the one frame
        // works for whichever row is bound.
        m_frame->onClosed = [this] {
            if (CTreePropertyItem* item = Served()) item->OnDropDownClosed();
        };
        m_button->onRelease = [this] {
            if (CTreePropertyItem* item = Served()) RunTreeButton(item);
        };
        static bool cleanup = false;
        if (!cleanup) {
            cleanup = true;
            // The frame has no parent to delete it, and a widget must not outlive the application
            // object, so it is deleted in a post routine. The flag registers that once even if the
            // frame is made again; deleting a null pointer does nothing.
            qAddPostRoutine([] { delete CTreeDropDown::Get().m_frame.data(); });
        }
    }
    return m_frame.data();
}

CPropertyButton* CTreeDropDown::Arrow(bool create)
{
    if (!m_arrow && create) {
        // Made without a parent and kept hidden; it does not belong to the frame and has its own
        // lifetime.
        m_arrow = new CPropertyButton(nullptr);
        m_arrow->SetControlId(CTreePropertyItem::kArrowButtonId);
        m_arrow->setProperty(kControlIdProperty, CTreePropertyItem::kArrowButtonId);
        m_arrow->SetGlyph(CPropertyButton::kGlyphDown);
        m_arrow->hide();
    }
    return m_arrow.data();
}

void CTreeDropDown::Serve(CTreePropertyItem* item)
{
    m_item = item;
    m_watch = item ? item->Watch() : CPropertyItemBase::CWatch();
}

CTreePropertyItem* CTreeDropDown::Served() const { return m_watch.Alive() ? m_item : nullptr; }

bool CTreeDropDown::FrameShowing() const { return m_frame && !m_frame->isHidden(); }

void CTreeDropDown::Release(const CTreePropertyItem* item)
{
    // Compares the raw pointer rather than Served, so the release also works for a row whose watch
    // has already ended. A row that is not bound changes nothing.
    if (m_item != item) return;
    if (m_frame) m_frame->HideQuietly();
    // Emptied so the next row does not start with this one's items.
    if (m_tree) m_tree->clear();
    if (m_arrow) m_arrow->hide();
    Serve(nullptr);
}
