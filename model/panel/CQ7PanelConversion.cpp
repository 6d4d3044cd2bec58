// The conversion to another panel type or screen size is the project-wide
// converter's work; the panel hands the command on to it.
#include "model/panel/CQ7Panel.h"

#include "model/hosts/IPanelTypeConverter.h"
#include "model/core/ModelTrace.h"

HRESULT CQ7Panel::ConvertPanelType(CQ8Command* command)
{
    IPanelTypeConverter* converter = GetPanelTypeConverter();
    if (!converter) {
        TraceText("ERROR: No panel type conversion is available");
        return E_NOTIMPL;
    }
    return converter->ConvertPanelType(*this, command);
}
