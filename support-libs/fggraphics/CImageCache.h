// The application-wide cache of decoded image files, keyed by the lower-cased
// full path, bounded by a byte budget and emptied first in, first out (by the
// time of insertion, not of use). No lock of its own: used only under the
// render mutex.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CImageDef.h"
#include "support-libs/fggraphics/IImageCachePreferences.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

class CImageCache {
public:
    static constexpr std::int32_t kDefaultCapacity = 8000000;

    CImageCache() = default;
    // A cache whose budget is the saved preference (when there is one and it
    // is not negative; otherwise the default budget).
    explicit CImageCache(const IImageCachePreferences* preferences);
    ~CImageCache();
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // The cached image of a path (any letter case), loading and inserting it on
    // a miss. A file that cannot be loaded is not cached: its failure code is
    // returned and *image left as it was. E_INVALIDARG for a null out pointer.
    HRESULT GetImage(const std::string& path, CImageDef** image);

    // Drops one image (0 also when it is not cached).
    HRESULT RemoveImage(const std::string& path);
    // Drops the oldest image; E_FAIL when the cache is empty.
    HRESULT EvictOldest();
    // Evicts until empty; answers the final (failing) eviction's code.
    HRESULT Clear();
    // E_INVALIDARG for a negative budget. Images above a smaller budget stay
    // until the next insertion evicts.
    HRESULT SetCapacity(std::int32_t bytes);

    std::int32_t GetCapacity() const noexcept { return m_capacity; }
    std::int64_t GetTotal() const noexcept { return m_total; }
    std::size_t GetCount() const noexcept { return m_queue.size(); }

    // Windows-1252 lower case, as the keys are made.
    static std::string LowerCase(const std::string& text);
    // One Windows-1252 character lowered as LowerCase lowers it.
    static char LowerChar(char ch);

private:
    std::map<std::string, CImageDef*> m_index;       // does not own
    std::deque<std::unique_ptr<CImageDef>> m_queue;  // owns, in insertion order
    std::int32_t m_capacity = kDefaultCapacity;
    std::int64_t m_total = 0;
};
