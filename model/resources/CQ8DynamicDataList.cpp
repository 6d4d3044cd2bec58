/*
 * Keeps heap-allocated data sources in a vector of unique pointers, so the list owns a source
 * until it is detached, removed or cleared. AddCopy makes its duplicate and passes it through Add,
 * the only place that grows the vector. Positions are plain indexes, so erasing a source shifts
 * the later ones down by one.
 */
#include "model/resources/CQ8DynamicDataList.h"

#include <new>

CQ8DynamicDataList::~CQ8DynamicDataList() { Clear(); }

HRESULT CQ8DynamicDataList::AddCopy(const CQ8DynamicData& source)
{
    std::unique_ptr<CQ8DynamicData> copy(new (std::nothrow) CQ8DynamicData());
    if (!copy) return E_OUTOFMEMORY;
    try {
        *copy = source;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return Add(std::move(copy));
}

HRESULT CQ8DynamicDataList::Add(std::unique_ptr<CQ8DynamicData> source)
{
    if (!source) return E_INVALIDARG;
    try {
        // If growing the vector fails, the list is unchanged, but the source is still destroyed
        // with the parameter; the caller does not get it back.
        m_sources.push_back(std::move(source));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

CQ8DynamicData* CQ8DynamicDataList::GetNext(Position* position) const
{
    if (!position || *position >= m_sources.size()) return nullptr;
    return m_sources[(*position)++].get();
}

HRESULT CQ8DynamicDataList::RemoveAt(Position* position)
{
    if (!position || *position >= m_sources.size()) return E_INVALIDARG;
    // Moved out first, because the erase would otherwise destroy the source before DeleteCacheFile
    // could be called on it.
    std::unique_ptr<CQ8DynamicData> source = std::move(m_sources[*position]);
    m_sources.erase(m_sources.begin() + static_cast<std::ptrdiff_t>(*position));
    if (source) source->DeleteCacheFile();
    return S_OK;
}

std::unique_ptr<CQ8DynamicData> CQ8DynamicDataList::Detach(Position index)
{
    if (index >= m_sources.size()) return nullptr;
    std::unique_ptr<CQ8DynamicData> source = std::move(m_sources[index]);
    m_sources.erase(m_sources.begin() + static_cast<std::ptrdiff_t>(index));
    return source;
}

void CQ8DynamicDataList::Clear() { m_sources.clear(); }
