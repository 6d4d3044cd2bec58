// The drawing-assist command of the stacking order: one step up or down for
// the target button; to the front or back for every selected button, one
// request each, keeping their order among themselves.
#pragma once

#include "ui/viewctl/arrange/CDrawAssistCmd.h"

class COrderButtonsCmd : public CDrawAssistCmd {
public:
    using CDrawAssistCmd::CDrawAssistCmd;
    bool IsSupported(std::uint32_t commandId) const override;
    // The target must be a button (status 7 otherwise) with an id above 0
    // (status 8).
    std::int32_t Execute(const CTargID& target) override;
    std::int32_t BuildCommand(CQ8Command* command) override;

private:
    std::int32_t m_buttonId = 0;
};
