/*
 * Gives a property tag value semantics. Construction fills both VARIANTs from one argument, and
 * copying carries each over separately, so an edited first value still differs from the second in
 * the copy; destruction clears both.
 */
#include "model/button/CQ7PropertyReadTag.h"

CQ7PropertyReadTag::CQ7PropertyReadTag() = default;

CQ7PropertyReadTag::CQ7PropertyReadTag(std::int32_t propertyId, const VARIANT& value, std::int32_t entryIndex)
    : m_propertyId(propertyId), m_value(value), m_secondValue(value), m_entryIndex(entryIndex)
{
}

CQ7PropertyReadTag::CQ7PropertyReadTag(const CQ7PropertyReadTag& other) = default;

CQ7PropertyReadTag& CQ7PropertyReadTag::operator=(const CQ7PropertyReadTag& other)
{
    if (this == &other) return *this;
    m_propertyId = other.m_propertyId;
    m_value = other.m_value;
    m_secondValue = other.m_secondValue;
    m_entryIndex = other.m_entryIndex;
    return *this;
}

CQ7PropertyReadTag::~CQ7PropertyReadTag()
{
    m_value.Clear();
    m_secondValue.Clear();
}
