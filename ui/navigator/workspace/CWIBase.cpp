/*
 * Maintains the ownership tree of workspace items. Each child is owned by its parent's vector,
 * while the parent pointer is a plain link back up. Removing a child destroys its whole subtree;
 * taking it keeps the subtree alive for the caller.
 */
#include "ui/navigator/workspace/CWIBase.h"

#include "ui/navigator/workspace/CWIPanel.h"

#include <algorithm>

CWIBase::~CWIBase() = default;

void CWIBase::AddChild(std::unique_ptr<CWIBase> item)
{
    if (!item) return;
    item->SetParent(this);
    m_children.push_back(std::move(item));
}

void CWIBase::RemoveChildAt(std::size_t position)
{
    if (position >= m_children.size()) return;
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(position));
}

// For an absent item IndexOf returns the child count, which RemoveChildAt ignores as out of range.
void CWIBase::RemoveChild(const CWIBase* item) { RemoveChildAt(IndexOf(item)); }

CWIPanel* CWIBase::GetPanel()
{
    for (CWIBase* item = this; item != nullptr; item = item->GetParent())
        if (item->Kind() == kPanel) return static_cast<CWIPanel*>(item);
    return nullptr;
}

std::unique_ptr<CWIBase> CWIBase::TakeChild(const CWIBase* item)
{
    const std::size_t at = IndexOf(item);
    if (at >= m_children.size()) return nullptr;
    std::unique_ptr<CWIBase> child = std::move(m_children[at]);
    // The slot is already null after the move, so erasing it closes the gap without destroying the
    // child.
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(at));
    child->SetParent(nullptr);
    return child;
}

std::size_t CWIBase::IndexOf(const CWIBase* item) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [item](const std::unique_ptr<CWIBase>& c) { return c.get() == item; });
    return static_cast<std::size_t>(found - m_children.begin());
}
