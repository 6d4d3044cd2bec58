// The records the template writer gathers from a panel: elements named by
// the bracketed tags of page and popup-page names, the tagged buttons of
// their pages, configuration records named in button descriptions and the
// sub-elements of info buttons.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A page or popup page by its name and id.
struct TemplatePageRef {
    std::string name;
    std::int32_t id = 0;
};

// Type 1 logical page, 2 list-box page.
struct SubElementRecord {
    std::int32_t type = 0;
    std::string name;
    std::string description;
    std::vector<TemplatePageRef> pages;
};

struct tagSTemplateElement {
    std::int32_t kind = 0;  // 1 to 10; "devicebuttons#" pages join kind 5
    std::string name;
    std::string screenName;
    std::string description;
    std::vector<TemplatePageRef> pages;
    std::vector<TemplatePageRef> popupPages;
    std::vector<TemplatePageRef> buttonPages;
    std::map<std::string, SubElementRecord> subElements;  // by name
};

// Keyed by the lower-cased "kind:element name".
using TemplateElementMap = std::map<std::string, tagSTemplateElement>;

struct TemplateButtonRecord {
    std::int32_t tagKind = 0;
    std::string tag;
    std::int32_t panelId = 0;
    std::int32_t holderId = 0;  // page or popup-page id, 1002 added for external buttons
    std::int32_t buttonId = 0;
    std::string elementName;
    std::string description;
    std::int32_t addressPort = 0;
    std::int32_t addressCode = 0;
    std::int32_t channelPort = 0;
    std::int32_t channelCode = 0;
    std::int32_t levelPort = 0;
    std::int32_t levelCode = 0;
    // The sort keys, taken when the record is made: the holder's lower-cased
    // name and the button's place (a popup page's own place added).
    std::string holderKey;
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t zOrder = 0;
};

struct TemplateConfigRecord {
    std::int32_t panelId = 0;
    std::int32_t holderId = 0;
    std::int32_t buttonId = 0;
    std::string name;
    std::map<std::int32_t, VARIANT> values;  // by property id
};

// True when a orders before b: holder name, then top, left and z-order.
bool CompareTemplateButtons(const TemplateButtonRecord& a, const TemplateButtonRecord& b);
