// One drawing-assist command: made for a menu command id, it turns the view
// controller's selection into an arrange request, runs it through the view
// controller and reports a status. CAlignButtonsCmd, COrderButtonsCmd and
// CSizeButtonsCmd fill the request of their own rows of the command table.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ8Command;
class CTargID;
class CViewController;

class CDrawAssistCmd {
public:
    // Statuses of Execute.
    enum Status : std::int32_t {
        kSuccess = 0,
        kFailure = 1,
        kException = 2,
        kNotSupported = 3,
        kInvalidPanel = 4,
        kInvalidPage = 5,
        kInvalidPageType = 6,
        kInvalidSelection = 7,
        kInvalidButton = 8,
    };
    // The class that serves a row of the table.
    enum class Family { Align, Order, Size };
    // One row: the command id, its class, the request's action, tool family
    // (data item property), mode, name and the least number of items.
    struct Row {
        std::uint32_t commandId;
        Family family;
        std::int32_t action;
        std::int32_t propertyId;
        std::int32_t mode;
        const char* name;
        std::int32_t minimum;  // 0: the target button
    };
    static const Row* FindRow(std::uint32_t commandId);
    // The object of the class that serves the command id; null for an id
    // no class serves.
    static std::unique_ptr<CDrawAssistCmd> Create(std::uint32_t commandId, CViewController* viewController);

    CDrawAssistCmd(std::uint32_t commandId, CViewController* viewController);
    virtual ~CDrawAssistCmd();
    CDrawAssistCmd(const CDrawAssistCmd&) = delete;
    CDrawAssistCmd& operator=(const CDrawAssistCmd&) = delete;

    virtual bool IsSupported(std::uint32_t commandId) const = 0;
    // Builds the request on the target's page or popup page and runs it.
    virtual std::int32_t Execute(const CTargID& target);
    virtual std::int32_t BuildCommand(CQ8Command* command) = 0;
    // Runs the request through the view controller (mode 2).
    virtual std::int32_t ProcessCommand(CQ8Command* command);

    // The text of a status; for a failure the message of the last result.
    std::string GetStatusText(std::int32_t status) const;
    HRESULT LastResult() const { return m_lastResult; }
    std::uint32_t CommandId() const { return m_commandId; }

protected:
    // Name, data item and the value list of the packed selected items (at
    // least the row's minimum): a status.
    std::int32_t FillFromSelection(CQ8Command* command, const Row& row, const char* traceText);

    std::uint32_t m_commandId;
    CViewController* m_viewController;
    HRESULT m_lastResult = S_FALSE;
};
