// A family of slider definitions (the members name slider definitions). The
// families are held by the document manager only and are not copied.
#pragma once

#include "model/resources/CQ7DefinitionFamily.h"

class CQ7SliderFamily : public CQ7DefinitionFamily {
public:
    CQ7SliderFamily() = default;
    CQ7SliderFamily(const CQ7SliderFamily&) = delete;
    CQ7SliderFamily& operator=(const CQ7SliderFamily&) = delete;
    ~CQ7SliderFamily() override;
};
