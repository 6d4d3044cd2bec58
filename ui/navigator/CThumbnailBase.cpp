/*
 * Owns a group's children and draws the group's mosaic in its image area. AppendChild takes a
 * child over and links it back to its group, GetChild hands out bare pointers that stay the
 * group's, and the destructor deletes the children. Draw lets each chosen child paint itself in a
 * quarter of the area, under the group's selection state.
 */
#include "ui/navigator/CThumbnailBase.h"

#include <QPainter>
#include <QPen>

#include <utility>

CThumbnailBase::CThumbnailBase(void* userData) : m_userData(userData) {}

CThumbnailBase::CThumbnailBase(std::string caption, void* userData)
    : m_caption(std::move(caption)), m_userData(userData)
{
}

CThumbnailBase::~CThumbnailBase()
{
    // AppendChild released each child from its unique_ptr, so it is deleted here, and its own
    // children with it.
    for (CThumbnailBase* child : m_children) std::unique_ptr<CThumbnailBase> owned(child);
}

CThumbnailBase* CThumbnailBase::GetChild(int i) const
{
    if (i < 0 || i >= GetChildCount()) return nullptr;
    return m_children[static_cast<std::size_t>(i)];
}

void CThumbnailBase::AppendChild(std::unique_ptr<CThumbnailBase> child)
{
    if (!child) return;
    child->m_group = this;
    child->m_positionInGroup = GetChildCount();
    m_children.push_back(child.release());
}

void CThumbnailBase::Draw(QPainter& painter, const QRect& image)
{
    const int n = GetChildCount();
    if (n == 0) return;
    const int a = image.left();
    const int b = image.top();
    const int c = image.left() + image.width();
    const int d = image.top() + image.height();
    const int hw = (c - a) / 2;
    const int hh = (d - b) / 2;
    int shown[4] = {0, 1, 2, 3};
    int count = n;
    // More than four children are sampled evenly, first and last included: 10 children give 0, 3,
    // 6 and 9.
    if (n > 4) {
        shown[0] = 0;
        shown[1] = n / 3;
        shown[2] = 2 * n / 3;
        shown[3] = n - 1;
        count = 4;
    }
    const QPoint origins[4] = {{a, b}, {c - hw + 1, b}, {a, d - hh + 1}, {c - hw + 1, d - hh + 1}};
    const COLORREF background = TLCColorRef(painter.background().color());
    for (int k = 0; k < count; ++k) {
        CThumbnailBase* child = m_children[static_cast<std::size_t>(shown[k])];
        const bool selected = child->m_selected;
        const COLORREF frame = child->m_frameColor;
        const COLORREF frameSel = child->m_frameColorSelFocused;
        // These values are borrowed for the nested Draw only; they are put back below because the
        // child keeps them as its own.
        child->m_selected = m_selected;
        child->m_frameColor = background;
        child->m_frameColorSelFocused = background;
        painter.save();
        child->Draw(painter, QRect(origins[k], QSize(hw, hh)));
        painter.restore();
        child->m_selected = selected;
        child->m_frameColor = frame;
        child->m_frameColorSelFocused = frameSel;
    }
    painter.save();
    painter.setPen(QPen(painter.background().color(), 1));
    painter.drawLine(a + hw, b, a + hw, d - 1);
    painter.drawLine(a, b + hh, c - 1, b + hh);
    painter.restore();
}
