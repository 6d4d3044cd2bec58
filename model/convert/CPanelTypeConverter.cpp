/*
 * Checks the command and the panel's document manager, then runs one conversion object for the
 * length of the call and returns its result unchanged.
 */
#include "model/convert/CPanelTypeConverter.h"

#include "model/convert/CPanelTypeConversion.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"

HRESULT CPanelTypeConverter::ConvertPanelType(CQ7Panel& panel, CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    // Without a document manager there is nothing to convert against.
    auto* manager = dynamic_cast<CQ7DocManager*>(panel.DocManager());
    if (!manager) return S_OK;
    return CPanelTypeConversion(panel, *manager, *command).Run();
}

void CPanelTypeConverter::Register()
{
    // Static storage keeps the registered pointer valid after Register returns.
    static CPanelTypeConverter converter;
    SetPanelTypeConverter(&converter);
}
