// An owning, ordered list of dynamic data sources walked with a position
// that the caller keeps (0 is the first source; GetNext advances it).
#pragma once

#include "model/resources/CQ8DynamicData.h"

#include <cstddef>
#include <memory>
#include <vector>

class CQ8DynamicDataList {
public:
    using Position = std::size_t;

    CQ8DynamicDataList() = default;
    CQ8DynamicDataList(const CQ8DynamicDataList&) = delete;
    CQ8DynamicDataList& operator=(const CQ8DynamicDataList&) = delete;
    ~CQ8DynamicDataList();

    // A copy of the source goes to the end; E_OUTOFMEMORY when it cannot be
    // made.
    HRESULT AddCopy(const CQ8DynamicData& source);
    // Takes the source to the end; E_INVALIDARG for null.
    HRESULT Add(std::unique_ptr<CQ8DynamicData> source);
    // The source at the position (advanced); null at the end.
    CQ8DynamicData* GetNext(Position* position) const;
    // Deletes the source at the position (its fetched copy first); the
    // position then names the following source. E_INVALIDARG at the end.
    HRESULT RemoveAt(Position* position);
    // Takes the source at the index out without deleting it; null when out
    // of range.
    std::unique_ptr<CQ8DynamicData> Detach(Position index);
    void Clear();

    std::size_t Count() const { return m_sources.size(); }
    bool IsEmpty() const { return m_sources.empty(); }
    CQ8DynamicData* At(Position index) const
    {
        return index < m_sources.size() ? m_sources[index].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<CQ8DynamicData>> m_sources;
};

namespace Q8DataModel {
using ::CQ8DynamicDataList;
}  // namespace Q8DataModel
