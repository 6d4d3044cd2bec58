// One power-assign request from the current selection: one power-assign
// command per page of the selected buttons (lower page id first), run as
// one composite through the view controller.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ8Command;
class CViewController;
struct CVCPageItem;

class CPowerAssignCmd {
public:
    // Options word.
    static constexpr std::uint32_t kAssign = 0x01, kContiguous = 0x02, kWrap = 0x04, kReuse = 0x08, kSplit = 0x10,
                                   kBeginAt = 0x20;
    // Code-type word.
    static constexpr std::uint32_t kChannel = 1, kAddress = 2, kLevel = 4;
    // Results of Execute besides the view controller's.
    enum Result : std::int32_t { kSuccess = 0, kBusy = 2, kFailure = 3, kNothingToDo = 7, kNoSuitableButton = 8 };

    CPowerAssignCmd(CViewController* viewController, std::uint32_t options, std::uint32_t codeTypes,
                    std::int32_t startPort, std::int32_t startCode);
    virtual ~CPowerAssignCmd() = default;

    std::int32_t Execute();
    std::string GetResultText(std::int32_t code) const;
    HRESULT LastResult() const { return m_lastResult; }

private:
    std::int32_t BuildRequestLists(std::int32_t pageId, const std::vector<const CVCPageItem*>& items,
                                   CQ8Command* command) const;

    CViewController* m_viewController;
    std::uint32_t m_options, m_codeTypes;
    std::int32_t m_startPort, m_startCode;
    std::int32_t m_panelId = 0, m_pageId = 0;
    HRESULT m_lastResult = S_FALSE;
};
