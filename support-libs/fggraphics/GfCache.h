// A least-recently-used cache of nodes with two caps: the bytes it holds and
// the number of nodes. The cache owns every node it holds and deletes it when
// it evicts it. It takes no lock of its own: its users serialise every call
// (the font engine's users hold the named mutex "GfFontEngLibrary").
#pragma once

#include "platform/Trace.h"
#include "support-libs/fggraphics/GfCacheNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

template <class Node>
class GfCache {
public:
    static constexpr std::int32_t kDefaultMaxNodes = 4000;
    static constexpr std::int32_t kStatisticsWindow = 2048;

    GfCache(std::int32_t maxBytes, std::string name) : m_name(std::move(name)), m_maxBytes(maxBytes) {}

    virtual ~GfCache()
    {
        while (m_newest) evict(m_newest);
        m_map.clear();
    }

    GfCache(const GfCache&) = delete;
    GfCache& operator=(const GfCache&) = delete;

    // Evicts the node filed under exactly that key; false when there is none.
    virtual bool remove(std::int32_t key)
    {
        auto it = m_map.find(key);
        if (it == m_map.end()) return false;
        evict(it->second);
        return true;
    }
    virtual std::int32_t usedBytes() const { return m_usedBytes; }
    virtual std::int32_t maxBytes() const { return m_maxBytes; }
    virtual void setMaxBytes(std::int32_t bytes)
    {
        m_maxBytes = bytes;
        makeRoom(0);
    }
    virtual void addUsedBytes(std::int32_t delta)
    {
        const std::int64_t sum = static_cast<std::int64_t>(m_usedBytes) + delta;
        m_usedBytes = sum < 0 ? 0 : sum > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(sum);
    }
    virtual std::int32_t nodeCount() const { return m_nodeCount; }
    virtual std::int32_t maxNodes() const { return m_maxNodes; }
    virtual std::int32_t fillPercent() const
    {
        if (m_maxBytes == 0) return 100;
        return static_cast<std::int32_t>(static_cast<double>(m_usedBytes) * 100.0 / m_maxBytes);
    }
    virtual std::int32_t hitRate() const { return m_hitRate; }
    virtual void countNode() { ++m_nodeCount; }
    virtual void uncountNode() { --m_nodeCount; }
    // Evicts least recently used nodes until the bytes fit under the byte
    // cap and one more node fits under the node cap.
    virtual bool makeRoom(std::int32_t bytes)
    {
        while (maxBytes() < static_cast<std::int64_t>(bytes) + usedBytes() && m_oldest) evict(m_oldest);
        while (nodeCount() >= maxNodes() && m_oldest) evict(m_oldest);
        return maxBytes() >= static_cast<std::int64_t>(bytes) + usedBytes();
    }

    // Files the node under the key, charged the given bytes; a node held
    // under the same key is evicted first. The cache owns the node from now
    // on (also when it refuses it, and then deletes it). False for a null node.
    bool insert(std::int32_t key, std::unique_ptr<Node> node, std::int32_t bytes)
    {
        if (!node) return false;
        if (bytes < maxBytes()) {
            remove(key);
            if (!makeRoom(bytes)) return false;
            link(key, std::move(node), bytes);
            return true;
        }
        // Alone at least as large as the whole cap: it is held alone.
        clear();
        link(key, std::move(node), bytes);
        TraceMessage("%s(%i) : ", "GfCache", __LINE__);
        TraceMessage("GfCache::insert cache[%s] block=%dK > max=%dK", m_name.c_str(),
                     static_cast<int>(bytes / 1024), static_cast<int>(maxBytes() / 1024));
        return true;
    }

    // The node filed under the key, now the most recently used; null when
    // there is none. The node stays owned by the cache.
    Node* find(std::int32_t key)
    {
        auto it = m_map.find(key);
        int step = -1;
        Node* found = nullptr;
        if (it != m_map.end()) {
            found = it->second;
            unlink(found);
            pushNewest(found);
            step = 1;
        }
        m_score += step;
        if (m_score < 0) m_score = 0;
        if (m_score > kStatisticsWindow) m_score = kStatisticsWindow;
        if (m_lookups < kStatisticsWindow) {
            ++m_lookups;
            m_hitRate = m_score * 100 / m_lookups;
        } else {
            m_hitRate = m_score * 100 / kStatisticsWindow;
        }
        return found;
    }

    // Evicts every node, least recently used first, and resets the statistics.
    void clear()
    {
        while (m_oldest) evict(m_oldest);
        m_score = 0;
        m_lookups = 0;
        m_hitRate = 100;
    }

    const std::string& name() const { return m_name; }

private:
    void link(std::int32_t key, std::unique_ptr<Node> owned, std::int32_t bytes)
    {
        Node* node = owned.release();
        node->key = key;
        node->byteSize = bytes;
        countNode();
        addUsedBytes(bytes);
        pushNewest(node);
        m_map[key] = node;
    }

    void evict(GfCacheNode* node)
    {
        uncountNode();
        addUsedBytes(-node->byteSize);
        unlink(node);
        m_map.erase(node->key);
        delete static_cast<Node*>(node);
    }

    void pushNewest(GfCacheNode* node)
    {
        node->older = m_newest;
        node->newer = nullptr;
        if (m_newest) m_newest->newer = node;
        m_newest = node;
        if (!m_oldest) m_oldest = node;
    }

    void unlink(GfCacheNode* node)
    {
        if (node->newer) node->newer->older = node->older;
        else m_newest = static_cast<GfCacheNode*>(node->older);
        if (node->older) node->older->newer = node->newer;
        else m_oldest = static_cast<GfCacheNode*>(node->newer);
        node->newer = node->older = nullptr;
    }

    std::string m_name;
    std::map<std::int32_t, Node*> m_map;
    GfCacheNode* m_newest = nullptr;
    GfCacheNode* m_oldest = nullptr;
    std::int32_t m_usedBytes = 0;
    std::int32_t m_maxBytes;
    std::int32_t m_nodeCount = 0;
    std::int32_t m_maxNodes = kDefaultMaxNodes;
    std::int32_t m_score = 0;
    std::int32_t m_lookups = 0;
    std::int32_t m_hitRate = 100;
};
