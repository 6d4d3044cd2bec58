/*
 * Serves images through an index and a queue that must change together: m_queue owns the images,
 * m_index finds them by key, and m_total is the sum of their byte sizes. On a miss GetImage loads
 * the file, evicts from the front of the queue to make room, then appends the newcomer. The
 * pointer it hands out dies with the entry, so a later miss, removal or clearing can end it.
 */
#include "support-libs/fggraphics/CImageCache.h"

#include <new>

CImageCache::CImageCache(const IImageCachePreferences* preferences)
{
    if (preferences != nullptr)
        SetCapacity(preferences->GetImageCacheSize());  // a negative budget is refused and the default kept
}

CImageCache::~CImageCache() = default;

// Lowers by code value, whatever the C locale. The capitals from 0xC0 to 0xDE lie 0x20 below their
// small letters, with 0xD7, the multiplication sign, left out; 0x8A, 0x8C and 0x8E lie 0x10 below
// theirs.
char CImageCache::LowerChar(char ch)
{
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char>(c + 0x20);
    if (c == 0x8A || c == 0x8C || c == 0x8E)
        return static_cast<char>(c + 0x10);
    if (c == 0x9F)
        return static_cast<char>(0xFF);
    return ch;
}

std::string CImageCache::LowerCase(const std::string& text)
{
    std::string lower(text);
    for (char& ch : lower) ch = LowerChar(ch);
    return lower;
}

HRESULT CImageCache::GetImage(const std::string& path, CImageDef** image)
{
    if (image == nullptr)
        return E_INVALIDARG;
    const std::string key = LowerCase(path);
    const auto found = m_index.find(key);
    if (found != m_index.end()) {
        *image = found->second;
        return S_OK;
    }
    std::unique_ptr<CImageDef> loaded(new (std::nothrow) CImageDef(path));
    if (!loaded)
        return E_OUTOFMEMORY;
    const HRESULT hr = loaded->Load();
    if (FAILED(hr))
        return hr;
    const std::int32_t size = loaded->GetByteSize();
    HRESULT evicted = S_OK;
    // With 7,000,000 of 8,000,000 bytes in use, a 1,500,000-byte image evicts until at most
    // 6,500,000 remain. An image above the whole budget empties the cache, ends the loop through
    // the failed eviction and is still inserted.
    while (m_total + size > m_capacity && SUCCEEDED(evicted))
        evicted = EvictOldest();
    CImageDef* raw = loaded.get();
    m_queue.push_back(std::move(loaded));
    m_index[key] = raw;
    m_total += size;
    *image = raw;
    return S_OK;
}

HRESULT CImageCache::EvictOldest()
{
    if (m_queue.empty())
        return E_FAIL;
    // Kept alive until return, since its name and size are still needed after the pop.
    std::unique_ptr<CImageDef> oldest = std::move(m_queue.front());
    m_queue.pop_front();
    const auto entry = m_index.find(LowerCase(oldest->GetFileName()));
    if (entry != m_index.end()) {
        m_index.erase(entry);
        m_total -= oldest->GetByteSize();
    }
    return S_OK;
}

HRESULT CImageCache::RemoveImage(const std::string& path)
{
    const auto entry = m_index.find(LowerCase(path));
    if (entry == m_index.end())
        return S_OK;
    CImageDef* image = entry->second;
    m_index.erase(entry);
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->get() == image) {
            // Must come before the erase, which deletes the image.
            m_total -= image->GetByteSize();
            m_queue.erase(it);
            break;
        }
    }
    return S_OK;
}

HRESULT CImageCache::Clear()
{
    HRESULT hr = S_OK;
    while (SUCCEEDED(hr))
        hr = EvictOldest();
    return hr;
}

HRESULT CImageCache::SetCapacity(std::int32_t bytes)
{
    if (bytes < 0)
        return E_INVALIDARG;
    m_capacity = bytes;
    return S_OK;
}
