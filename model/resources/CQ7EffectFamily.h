// A family of effect definitions (the members name effects).
#pragma once

#include "model/resources/CQ7DefinitionFamily.h"

class CQ7EffectFamily : public CQ7DefinitionFamily {
public:
    CQ7EffectFamily() = default;
    CQ7EffectFamily(const CQ7EffectFamily&) = default;
    CQ7EffectFamily& operator=(const CQ7EffectFamily&) = default;
    ~CQ7EffectFamily() override;

    // Appends the member names to the caller's list (which is not emptied)
    // and answers 1; E_INVALIDARG for a null list.
    HRESULT GetMembers(std::vector<std::string>* out) const;
};
