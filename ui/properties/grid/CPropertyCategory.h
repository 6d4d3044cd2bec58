// The collapsible heading row of the property grid: bold, without a
// value; Enter or Space toggles its expansion.
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

class CPropertyCategory : public CPropertyItemBase {
public:
    CPropertyCategory(const std::string& name, std::uint32_t itemData);

    void OnChar(const QRect& valueCell, int character) override;
};
