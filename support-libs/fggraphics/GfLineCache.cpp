/*
 * A list owns the keys and lines in order of use, and a hash index finds entries through views
 * into those keys. Find and Store both move the entry they touch to the front, and Store drops
 * entries from the back. One mutex guards both containers.
 */
#include "support-libs/fggraphics/GfLineCache.h"

#include <cstring>

GfLineCache& GfLineCache::Instance()
{
    static GfLineCache* const cache = new GfLineCache;
    return *cache;
}

std::string GfLineCache::Key(std::uint64_t fontSerial, std::int32_t width, std::u16string_view text)
{
    // Serial and width fill a fixed 12-byte prefix, so different inputs cannot give equal keys;
    // "ab" makes 16 bytes.
    std::string key(sizeof fontSerial + sizeof width + text.size() * sizeof(char16_t), '\0');
    char* at = key.data();
    std::memcpy(at, &fontSerial, sizeof fontSerial);
    std::memcpy(at + sizeof fontSerial, &width, sizeof width);
    if (!text.empty())
        std::memcpy(at + sizeof fontSerial + sizeof width, text.data(), text.size() * sizeof(char16_t));
    return key;
}

std::shared_ptr<const GfLineCache::Lines> GfLineCache::Find(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_index.find(std::string_view(key));
    if (found == m_index.end()) return nullptr;
    // Splicing relinks the node without moving it, so the index's iterator and key view stay
    // valid.
    m_order.splice(m_order.begin(), m_order, found->second);
    // The shared pointer keeps the lines alive for the caller even if the entry is evicted
    // meanwhile.
    return found->second->lines;
}

void GfLineCache::Store(std::string key, std::shared_ptr<const Lines> lines)
{
    if (!lines) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_index.find(std::string_view(key));
    // Two threads may both miss and store the same key; the later lines replace the earlier.
    if (found != m_index.end()) {
        found->second->lines = std::move(lines);
        m_order.splice(m_order.begin(), m_order, found->second);
        return;
    }
    m_order.push_front(Entry{std::move(key), std::move(lines)});
    // The view must be of the key inside the list node, as the parameter has been moved from.
    m_index.emplace(std::string_view(m_order.front().key), m_order.begin());
    while (m_order.size() > kMaxEntries) {
        // The index entry goes first, because its view points into the node about to be destroyed.
        m_index.erase(std::string_view(m_order.back().key));
        m_order.pop_back();
    }
}

void GfLineCache::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_index.clear();
    m_order.clear();
}

std::size_t GfLineCache::Size()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_order.size();
}
