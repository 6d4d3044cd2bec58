// The drawing-assist command of alignment, page centring and spacing.
#pragma once

#include "ui/viewctl/arrange/CDrawAssistCmd.h"

class CAlignButtonsCmd : public CDrawAssistCmd {
public:
    using CDrawAssistCmd::CDrawAssistCmd;
    bool IsSupported(std::uint32_t commandId) const override;
    std::int32_t BuildCommand(CQ8Command* command) override;
};
