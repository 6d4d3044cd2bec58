// A family of cursor definitions (the members name cursor definitions). The
// families are held by the document manager only and are not copied.
#pragma once

#include "model/resources/CQ7DefinitionFamily.h"

class CQ7CursorFamily : public CQ7DefinitionFamily {
public:
    CQ7CursorFamily() = default;
    CQ7CursorFamily(const CQ7CursorFamily&) = delete;
    CQ7CursorFamily& operator=(const CQ7CursorFamily&) = delete;
    ~CQ7CursorFamily() override;
};
