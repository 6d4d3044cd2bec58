// One property read from a button or state element without creating an
// object: its id, the value as read, a second copy of it for callers that
// edit one and compare with the other, and for a bitmap-entry property the
// 1-based number of its entry within the state element (else 0).
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <list>

class CQ7PropertyReadTag {
public:
    CQ7PropertyReadTag();
    CQ7PropertyReadTag(std::int32_t propertyId, const VARIANT& value, std::int32_t entryIndex);
    CQ7PropertyReadTag(const CQ7PropertyReadTag& other);
    CQ7PropertyReadTag& operator=(const CQ7PropertyReadTag& other);
    ~CQ7PropertyReadTag();

    std::int32_t m_propertyId = 0;
    VARIANT m_value;
    VARIANT m_secondValue;
    std::int32_t m_entryIndex = 0;
};

using CQ7PropertyReadTagList = std::list<CQ7PropertyReadTag>;
