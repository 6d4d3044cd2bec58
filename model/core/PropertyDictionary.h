// The property dictionary: the static, process-wide table that gives every
// property id its display name, value type, listing flags, related id and
// enumeration; the firmware-feature table; the colour text forms and the
// state draw-order text.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

struct PROPERTYENUMENTRY {
    std::int32_t value;
    const char* name;  // null ends a list
    std::int32_t hidden;
};

struct PROPERTYDESCRIPTOR {
    std::int32_t id;
    const char* name;
    std::int32_t valueType;  // a VARTYPE in the low 16 bits
    std::int32_t listed;     // 0 internal, 1 listed, 2 listed but not dragged
    std::int32_t pane;       // 0 general, 1 programming, 2 events
    std::int32_t relatedId;
    const PROPERTYENUMENTRY* enumeration;
};

struct FIRMWAREFEATURE {
    std::int32_t id;
    const char* name;
    std::uint16_t major;
    std::uint16_t minor;
};

struct NAMEDCOLOR {
    const char* name;
    std::uint32_t value;  // 0xAARRGGBB
};

void InitializePropertyDictionary();
void TerminatePropertyDictionary();

HRESULT FindPropertyDescriptor(std::int32_t id, const PROPERTYDESCRIPTOR** out);
HRESULT FindFirmwareFeatureDescriptor(std::int32_t id, const FIRMWAREFEATURE** out);
HRESULT FindPropertyDescriptorByName(const char* name, const PROPERTYDESCRIPTOR** out,
                                     std::int32_t firstId, std::int32_t lastId);
HRESULT FindPropertyEnumEntry(std::int32_t id, std::int32_t value, const PROPERTYENUMENTRY** out);

HRESULT CoerceVariantToType(VARTYPE vt, VARIANT* value);
HRESULT CoercePropertyValue(std::int32_t id, VARIANT* value, VARTYPE* propertyType = nullptr);

HRESULT FormatColorText(std::uint32_t argb, std::string* out);
// panelId and paletteNumber serve palette-index texts; they are resolved
// through the colour-source interface set with SetPaletteColorSource.
HRESULT ParseColorText(const std::string& text, std::int32_t panelId, std::int32_t paletteNumber,
                       std::uint32_t* out);
HRESULT GetColorName(std::uint32_t argb, std::string* out);

HRESULT FormatDrawOrderText(const std::vector<std::int32_t>* codes, std::string* out);
HRESULT ParseDrawOrderText(const std::string& text, std::vector<std::int32_t>* out);

// The named-colour table, in order.
const std::vector<NAMEDCOLOR>& NamedColors();

// Palette-index colour texts are resolved by the document manager, which sits
// above the dictionary; it registers itself here at start-up.
class IPaletteColorSource {
public:
    virtual ~IPaletteColorSource() = default;
    // The panel's property value (the generic getter by ids).
    virtual HRESULT GetPanelProperty(std::int32_t panelId, std::int32_t propertyId, std::int32_t entryKey,
                                     VARIANT* out) = 0;
};
// Null when there is no document manager.
void SetPaletteColorSource(IPaletteColorSource* source);
IPaletteColorSource* GetPaletteColorSource();
