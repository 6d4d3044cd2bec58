// The document manager as the definition caches use it: copies of all system
// border, cursor and slider definitions, in table order.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGModelDefinition.h"

#include <memory>
#include <vector>

class CFGDefinitionSource {
public:
    using DefinitionList = std::vector<std::unique_ptr<CFGModelDefinition>>;

    virtual ~CFGDefinitionSource() = default;

    // Each empties the list and appends a copy of every definition of its
    // kind; a negative result is a failure.
    virtual HRESULT GetBorderDefs(DefinitionList& out) = 0;
    virtual HRESULT GetCursorDefs(DefinitionList& out) = 0;
    virtual HRESULT GetSliderDefs(DefinitionList& out) = 0;
};
