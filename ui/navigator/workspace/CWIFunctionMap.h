// One use of a code or port: a channel, address or level code of a page,
// popup page, button or panel sensor, or the port of a string or command
// output of one event. Shown in the function-map tree under its port.
#pragma once

#include "ui/navigator/workspace/CWIBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CWIFunctionMap : public CWIBase {
public:
    // Map kinds.
    static constexpr std::int32_t kChannel = 1;
    static constexpr std::int32_t kAddress = 2;
    static constexpr std::int32_t kLevel = 3;
    static constexpr std::int32_t kString = 4;
    static constexpr std::int32_t kCommand = 5;
    // The event index of a map that belongs to no event.
    static constexpr std::int32_t kNoEvent = 22;
    // The first event property (event index 0).
    static constexpr std::int32_t kFirstEventProperty = 0x710;

    // The fields of one code-map use. The action list starts with the
    // action index unless the event index is kNoEvent.
    struct Use {
        std::int32_t mapKind = 0;
        std::int32_t code = 0;
        std::int32_t port = 0;
        std::int32_t panelId = 0;
        std::int32_t holderId = 0;
        std::int32_t buttonId = 0;
        std::int32_t eventIndex = kNoEvent;
        std::int32_t actionIndex = 0;
        std::string holderName;
        std::string buttonName;
        std::int16_t reserved = 0;
        std::int16_t twoLevel = 0;
    };

    explicit CWIFunctionMap(const Use& use);
    // A copy of every field (not of the tree entries, parent or children).
    CWIFunctionMap(const CWIFunctionMap& other);

    static std::int32_t KindOfMapKind(std::int32_t mapKind)
    {
        return mapKind >= kChannel && mapKind <= kCommand ? 6 + mapKind : kNone;
    }

    std::string GetLabel() const;
    // 0 without change when the map has no event or already lists the
    // index, else appends it and returns 1.
    std::int32_t AddAction(std::int32_t index);
    bool HasAction(std::int32_t index) const;
    // 1 when removed.
    std::int32_t RemoveAction(std::int32_t index);
    void SetActions(const std::vector<std::int32_t>& actions) { m_actions = actions; }
    const std::vector<std::int32_t>& GetActions() const { return m_actions; }

    std::int32_t GetMapKind() const { return m_mapKind; }
    std::int32_t GetCode() const { return m_code; }
    void SetCode(std::int32_t code) { m_code = code; }
    std::int32_t GetPort() const { return m_port; }
    void SetPort(std::int32_t port) { m_port = port; }
    std::int32_t GetPanelId() const { return m_panelId; }
    std::int32_t GetHolderId() const { return m_holderId; }
    std::int32_t GetButtonId() const { return m_buttonId; }
    std::int32_t GetEventIndex() const { return m_eventIndex; }
    const std::string& GetHolderName() const { return m_holderName; }
    void SetHolderName(const std::string& name) { m_holderName = name; }
    const std::string& GetButtonName() const { return m_buttonName; }
    void SetButtonName(const std::string& name) { m_buttonName = name; }
    std::int16_t GetReservedMark() const { return m_reserved; }
    bool IsReserved() const { return m_reserved == -1; }
    std::int16_t GetTwoLevelMark() const { return m_twoLevel; }

private:
    std::int32_t m_mapKind;
    std::int32_t m_code;
    std::int32_t m_port;
    std::int32_t m_panelId;
    std::int32_t m_holderId;
    std::int32_t m_buttonId;
    std::int32_t m_eventIndex;
    std::vector<std::int32_t> m_actions;
    std::string m_holderName;
    std::string m_buttonName;
    std::int16_t m_reserved;
    std::int16_t m_twoLevel;
};
