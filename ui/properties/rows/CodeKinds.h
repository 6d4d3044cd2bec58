// Which kind of code (address, channel, level) a port or code property of
// a page or button holds, and the panel-type data of that kind.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ7CodeEntry;
class CQ7DocManager;
class CQ7PPF;
class CQ7ReservedCodeSet;
class CQXCodeMap;

namespace CodeKinds {

enum Kind : std::int32_t { kNone = -1, kAddress = 0, kChannel = 1, kLevel = 2 };

// The kind of a port or code property id; kNone for any other.
Kind KindOf(std::int32_t propertyId);
// The panel's code maps of the kind.
HRESULT ReadCodeMaps(const CQ7DocManager& documents, std::int32_t panelId, Kind kind, std::vector<CQXCodeMap>* out);
// The panel's type record; E_UNEXPECTED when its type cannot be read or found.
HRESULT FindPanelType(const CQ7DocManager& documents, std::int32_t panelId, CQ7PPF* out);
// The system codes of the kind (with the system code groups).
HRESULT SystemCodes(const CQ7PPF& type, Kind kind, std::vector<CQ7CodeEntry>* out);
HRESULT ReservedCodes(const CQ7PPF& type, Kind kind, CQ7ReservedCodeSet* out);

}  // namespace CodeKinds
