// A popup effect the panel offers: its name, number and which of its values
// it uses.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <cstdint>
#include <string>

class CQ7PopupEffectDef : public CQ7DMBase {
public:
    CQ7PopupEffectDef() = default;
    CQ7PopupEffectDef(const CQ7PopupEffectDef&) = default;
    CQ7PopupEffectDef& operator=(const CQ7PopupEffectDef&) = default;
    ~CQ7PopupEffectDef() override = default;

    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetNumber(VARIANT* out, std::int32_t mode) const;
    HRESULT GetValuesUsed(VARIANT* out, std::int32_t mode) const;

    HRESULT SetName(const VARIANT& value);
    HRESULT SetNumber(const VARIANT& value);
    HRESULT SetValuesUsed(const VARIANT& value);
    // The setter of a property id (0x2003 to 0x2005); 1 for others.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    const std::string& DefinitionName() const { return m_defName; }
    std::int32_t Number() const { return m_number; }
    std::int32_t ValuesUsed() const { return m_valuesUsed; }

private:
    std::string m_defName;
    std::int32_t m_number = 0;
    std::int32_t m_valuesUsed = 0;
};
