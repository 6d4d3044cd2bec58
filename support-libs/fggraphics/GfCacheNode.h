// Base of every node the glyph cache holds: the links of the cache's recency
// list, the key the cache filed it under and the bytes it is charged.
#pragma once

#include <cstdint>
#include <string>

class GfCacheNode {
public:
    GfCacheNode() = default;
    virtual ~GfCacheNode();
    GfCacheNode(const GfCacheNode&) = delete;
    GfCacheNode& operator=(const GfCacheNode&) = delete;

    // The node's name for trace texts.
    virtual std::string name() const;

    GfCacheNode* newer = nullptr;  // towards the most recently used end
    GfCacheNode* older = nullptr;  // towards the least recently used end
    std::int32_t key = 0;
    std::int32_t byteSize = 0;
};
