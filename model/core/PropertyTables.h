// The constant tables of the property dictionary. Only the dictionary and its
// tests read them directly; everything else goes through the lookups.
#pragma once

#include "model/core/PropertyDictionary.h"

#include <cstddef>

// Every property row in table order. An id that occurs twice is found by its
// later row.
extern const PROPERTYDESCRIPTOR kPropertyTable[];
extern const std::size_t kPropertyTableSize;

extern const FIRMWAREFEATURE kFirmwareFeatureTable[];
extern const std::size_t kFirmwareFeatureTableSize;

// The named colours in search order.
extern const NAMEDCOLOR kNamedColorTable[];
extern const std::size_t kNamedColorTableSize;
