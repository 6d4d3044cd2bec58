// A family of border styles (the members name border styles).
#pragma once

#include "model/resources/CQ7DefinitionFamily.h"

class CQ7BorderFamily : public CQ7DefinitionFamily {
public:
    CQ7BorderFamily() = default;
    CQ7BorderFamily(const CQ7BorderFamily&) = default;
    CQ7BorderFamily& operator=(const CQ7BorderFamily&) = default;
    ~CQ7BorderFamily() override;
};
