// The conversion of an open project to another panel type or screen size
// (CT_Panel, CA_Convert). It works on the whole project through the document
// manager, above the panel, so the panel's dispatcher reaches it through
// this interface; the application registers the one converter at start-up.
#pragma once

#include "platform/ResultCodes.h"

class CQ7Panel;
class CQ8Command;

class IPanelTypeConverter {
public:
    virtual ~IPanelTypeConverter() = default;
    // Runs the conversion the command describes on the panel and leaves its
    // result records in the command's two value lists; the conversion's
    // result code.
    virtual HRESULT ConvertPanelType(CQ7Panel& panel, CQ8Command* command) = 0;
};

// The process's converter; null while none is registered.
void SetPanelTypeConverter(IPanelTypeConverter* converter);
IPanelTypeConverter* GetPanelTypeConverter();
