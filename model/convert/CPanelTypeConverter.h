// The process's panel-type converter: each CA_Convert command the panel
// hands on runs one CPanelTypeConversion through the panel's document
// manager. Register() makes it the converter the panels reach.
#pragma once

#include "model/hosts/IPanelTypeConverter.h"

class CPanelTypeConverter final : public IPanelTypeConverter {
public:
    HRESULT ConvertPanelType(CQ7Panel& panel, CQ8Command* command) override;

    // The one converter of the process, registered (idempotent).
    static void Register();
};
