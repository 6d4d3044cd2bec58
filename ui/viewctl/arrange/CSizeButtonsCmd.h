// The drawing-assist command of sizing; the video rows also set the video
// cropping of every state of the selected buttons.
#pragma once

#include "ui/viewctl/arrange/CDrawAssistCmd.h"

class CSizeButtonsCmd : public CDrawAssistCmd {
public:
    using CDrawAssistCmd::CDrawAssistCmd;
    bool IsSupported(std::uint32_t commandId) const override;
    std::int32_t BuildCommand(CQ8Command* command) override;
    // The covered lines of a video row; -1 for another command.
    static std::int32_t VideoCropLines(std::uint32_t commandId);
};
