// The item tree the model wrote for one set of targets, shared by the
// General and Programming lists: both show the same targets after the same
// hint, so the second list takes the tree the first one wrote instead of
// having the model write every target again. The Properties pane, which
// hears every hint before its lists, empties it whenever a hint arrives, so
// a tree never outlives the state of the model it was written from.
#pragma once

#include "model/core/CQ7DataModelItem.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CTargetTreeCache {
public:
    using Key = std::vector<std::pair<std::int32_t, std::int32_t>>;  // {page id, button id} in map order

    void Clear()
    {
        m_tree.reset();
        m_key.clear();
        m_panelId = m_pageId = 0;
    }
    // The tree of exactly these targets, or null.
    std::shared_ptr<const CQ7DataModelItem> Find(std::int32_t panelId, std::int32_t pageId, const Key& key) const
    {
        return m_tree && panelId == m_panelId && pageId == m_pageId && key == m_key ? m_tree : nullptr;
    }
    void Store(std::int32_t panelId, std::int32_t pageId, Key key, std::shared_ptr<const CQ7DataModelItem> tree)
    {
        m_panelId = panelId;
        m_pageId = pageId;
        m_key = std::move(key);
        m_tree = std::move(tree);
    }

private:
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    Key m_key;
    std::shared_ptr<const CQ7DataModelItem> m_tree;
};
