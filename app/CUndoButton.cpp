/*
 * Implements a tool button for undo or redo whose drop-down lists the steps that can be taken
 * together. FillMenu puts a new CUndoBar into the menu each time it opens; the list reports the
 * rows under the pointer to the bar for its label, and a click sends the count through Choose to
 * the button. Once the menu has closed, ChooseSteps checks the count, stores it in m_steps and
 * runs the command, during which TakeStepCount can fetch it. A click on the button itself runs the
 * command with the count left at 1.
 */
#include "app/CUndoButton.h"

#include "app/MenuCommandIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "ui/viewctl/CViewController.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWidgetAction>

namespace {

constexpr int kInset = 5;

}  // namespace

CUndoListBox::CUndoListBox(CUndoBar* bar) : QListWidget(bar), m_bar(bar)
{
    setObjectName(QStringLiteral("UndoList"));
    // HoverRow needs several rows selected at once.
    setSelectionMode(QAbstractItemView::MultiSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, move events would come only while a mouse button is held down.
    setMouseTracking(true);
    setUniformItemSizes(true);
    setFrameShape(QFrame::StyledPanel);
}

// Steps can only be taken from the newest on, so the selection runs from the top to the pointer.
// Row 2 selects rows 0 to 2 and the label shows a count of 3.
void CUndoListBox::HoverRow(int row)
{
    if (row < 0 || row >= count()) return;
    for (int i = 0; i < count(); ++i) item(i)->setSelected(i <= row);
    m_bar->SetHoverCount(row + 1);
}

// Counts the selected rows, or takes the row's own position when nothing has been hovered.
void CUndoListBox::ClickRow(int row)
{
    if (row < 0 || row >= count()) return;
    int selected = 0;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) ++selected;
    m_bar->Choose(selected > 0 ? selected : row + 1);
}

void CUndoListBox::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) HoverRow(index.row());
}

void CUndoListBox::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Outside the entries a click does nothing.
    if (event->button() != Qt::LeftButton || !index.isValid()) return;
    // The base class is not called, because in multi-selection mode it would toggle the clicked
    // row. Hovering first makes the selection match this row even if no move event came before the
    // press.
    HoverRow(index.row());
    ClickRow(index.row());
}

CUndoBar::CUndoBar(bool redo, const std::vector<std::string>& names, Chosen chosen, QWidget* parent)
    : QWidget(parent),
      m_redo(redo),
      m_chosen(std::move(chosen)),
      m_list(new CUndoListBox(this)),
      m_lineHeight(QFontMetrics(font()).height() + 2)
{
    setObjectName(QStringLiteral("UndoBar"));
    setFixedSize(kWidth, kHeight);
    for (const std::string& name : names) m_list->addItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(name)));
}

QRect CUndoBar::LabelRect() const
{
    const QRect inner = rect().adjusted(kInset, kInset, -kInset, -kInset);
    // QRect::bottom is the last row inside the rectangle, hence the + 1. With a bottom of 94 and a
    // line height of 20, the label starts at 75 and covers 75 to 94.
    return QRect(inner.left(), inner.bottom() - m_lineHeight + 1, inner.width(), m_lineHeight);
}

void CUndoBar::resizeEvent(QResizeEvent*)
{
    const QRect inner = rect().adjusted(kInset, kInset, -kInset, -kInset);
    const QRect label = LabelRect();
    // The list gets the height above the label less a gap of kInset. With the label at 75 and the
    // inner top at 5, that is 65 pixels, rows 5 to 69. A negative height becomes 0.
    m_list->setGeometry(inner.left(), inner.top(), inner.width(), std::max(0, label.top() - kInset - inner.top()));
}

void CUndoBar::SetHoverCount(int count)
{
    m_label = (m_redo ? QStringLiteral("Redo %1 Actions") : QStringLiteral("Undo %1 Actions")).arg(count);
    update(LabelRect());
}

void CUndoBar::Choose(int count)
{
    if (m_chosen) m_chosen(count);
}

void CUndoBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    const QRect label = LabelRect();
    // A sunken frame: shadow top and left, light bottom and right.
    painter.setPen(palette().dark().color());
    painter.drawLine(label.topLeft(), label.topRight());
    painter.drawLine(label.topLeft(), label.bottomLeft());
    painter.setPen(palette().light().color());
    painter.drawLine(label.bottomLeft(), label.bottomRight());
    painter.drawLine(label.topRight(), label.bottomRight());
    painter.setPen(palette().buttonText().color());
    painter.drawText(label.adjusted(1, 1, -1, -1), Qt::AlignCenter, m_label);
}

CUndoButton::CUndoButton(std::uint32_t id, CViewController* views, CQ7DocManager* documents, CommandRunner run,
                         QWidget* parent)
    : QToolButton(parent), m_id(id), m_views(views), m_documents(documents), m_run(std::move(run))
{
    setObjectName(id == ID_EDIT_REDO ? QStringLiteral("RedoButton") : QStringLiteral("UndoButton"));
    setText(id == ID_EDIT_REDO ? QStringLiteral("&Redo") : QStringLiteral("&Undo"));
    setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(this);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] { FillMenu(); });
    // The next FillMenu destroys this bar, so the pointer is not kept past the closing.
    connect(menu, &QMenu::aboutToHide, this, [this] { m_bar = nullptr; });
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_run) m_run(m_id);
    });
}

// Hands out the count once: after a choice of 3 the first call returns 3 and the next returns 1.
int CUndoButton::TakeStepCount()
{
    const int steps = m_steps;
    m_steps = 1;
    return steps;
}

std::vector<std::string> CUndoButton::Descriptions() const
{
    std::vector<std::string> list;
    if (m_views == nullptr || m_documents == nullptr) return list;
    // The history belongs to a panel, taken from the indicated target; without a valid panel the
    // list stays empty.
    const std::int32_t panelId = m_views->GetIndicated(0).PanelID();
    if (panelId <= 0) return list;
    if (m_id == ID_EDIT_REDO)
        m_documents->GetRedoDescriptions(panelId, &list, kMaxDescriptions);
    else
        m_documents->GetUndoDescriptions(panelId, &list, kMaxDescriptions);
    if (list.size() > static_cast<std::size_t>(kMaxDescriptions)) list.resize(kMaxDescriptions);
    return list;
}

void CUndoButton::FillMenu()
{
    QMenu* list = menu();
    // The menu owns the earlier widget action, and the action owns its bar, so clearing deletes
    // both.
    list->clear();
    const std::vector<std::string> descriptions = Descriptions();
    m_listed = static_cast<int>(descriptions.size());
    auto* holder = new QWidgetAction(list);
    m_bar = new CUndoBar(m_id == ID_EDIT_REDO, descriptions, [this](int count) {
        // The menu goes first; the command runs once it has closed, as a
        // posted command would.
        if (QMenu* open = menu()) open->close();
        QPointer<CUndoButton> self(this);
        QTimer::singleShot(0, this, [self, count] {
            if (self) (void)self->ChooseSteps(count);
        });
    });
    holder->setDefaultWidget(m_bar);
    list->addAction(holder);
}

bool CUndoButton::ChooseSteps(int count)
{
    // The list may be stale: the count is checked against the history now.
    const int available = static_cast<int>(Descriptions().size());
    // If five steps were listed and two remain, a choice of 4 is refused and 2 still runs.
    if (count < 1 || count > available) return false;
    m_steps = count;
    // The count must be taken before m_run returns, since it is set back right after.
    if (m_run) m_run(m_id);
    // A command that did not run leaves no count behind.
    m_steps = 1;
    return true;
}
