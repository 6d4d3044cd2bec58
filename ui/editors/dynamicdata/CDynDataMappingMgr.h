// Turns an edited list-view mapping of a dynamic data source into one
// composite command of the mapping type: the mapping's create (with its type)
// or its name set, then one set-value step per entry, the sort type, the
// sort entries and the advanced query.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ8Command;
class CQ8DynDataMapping;
class CViewController;

namespace Ravlin5 {

class CDynDataMappingMgr {
public:
    CDynDataMappingMgr(CViewController* viewController, std::int32_t panelId);

    HRESULT CommitMapping(const CQ8DynDataMapping& mapping, std::int32_t sourceId, bool isNew,
                          const std::string& name);
    // One set-value step of the mapping type appended to the parent; the
    // child item (childId 0: none) goes into its data item.
    HRESULT AddSubCommand(CQ8Command& parent, std::int32_t propertyId, const VARIANT& value, std::int32_t sourceId,
                          std::int32_t mappingId, std::int32_t childId, const VARIANT& childValue) const;
    // The composite CommitMapping runs, without running it.
    HRESULT BuildCommand(const CQ8DynDataMapping& mapping, std::int32_t sourceId, bool isNew,
                         const std::string& name, std::unique_ptr<CQ8Command>* out) const;

private:
    CViewController* m_viewController;
    std::int32_t m_panelId;
};

}  // namespace Ravlin5
