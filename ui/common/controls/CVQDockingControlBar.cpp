#include "ui/common/controls/CVQDockingControlBar.h"

#include <utility>

namespace Ravlin5 {

CVQDockingControlBar::CVQDockingControlBar(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}

int CVQDockingControlBar::Repaint()
{
    // A widget gets its window when it (or its top-level window) is first shown.
    if (!testAttribute(Qt::WA_WState_Created)) return 0;
    repaint();
    if (QWidget* content = widget()) content->repaint();
    return 1;
}

void CVQDockingControlBar::SetContentMaker(ContentMaker maker)
{
    m_maker = std::move(maker);
    if (m_maker && isVisible()) MakeContent();
}

void CVQDockingControlBar::MakeContent()
{
    if (!m_maker) return;
    // Taken out first: the maker may ask for the content again.
    const ContentMaker maker = std::move(m_maker);
    m_maker = nullptr;
    QWidget* content = maker(this);
    if (content == nullptr) return;
    QWidget* standIn = widget();
    setWidget(content);
    delete standIn;
    // A pane shown already shows its new content.
    if (isVisible()) content->show();
}

void CVQDockingControlBar::setVisible(bool visible)
{
    if (visible) MakeContent();
    QDockWidget::setVisible(visible);
}

}  // namespace Ravlin5
