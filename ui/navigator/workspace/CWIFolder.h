// A folder of one of the navigator trees: "Pages", "Popup Pages", a popup
// group, "Sub-Pages", "Application Windows" in the project tree; the five
// code categories and the port folders in the function-map tree.
#pragma once

#include "ui/navigator/workspace/CWIBase.h"

#include <cstdint>
#include <string>

class CWIFolder : public CWIBase {
public:
    // Folder types.
    static constexpr std::int32_t kPages = 1;
    static constexpr std::int32_t kPopupPages = 2;
    static constexpr std::int32_t kChannelCodes = 6;
    static constexpr std::int32_t kAddressCodes = 7;
    static constexpr std::int32_t kLevelCodes = 8;
    static constexpr std::int32_t kStringOutputs = 9;
    static constexpr std::int32_t kCommandOutputs = 10;
    static constexpr std::int32_t kPort = 11;
    static constexpr std::int32_t kPopupGroup = 12;
    static constexpr std::int32_t kSubPages = 13;
    static constexpr std::int32_t kAppWindows = 15;

    // The parent is only remembered here; the caller hangs the folder in.
    CWIFolder(std::string name, CWIBase* parent, std::int32_t type) : CWIBase(kFolder), m_name(std::move(name)), m_type(type)
    {
        SetParent(parent);
    }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::int32_t GetFolderType() const { return m_type; }
    // The port number of a port folder.
    std::int32_t GetPort() const { return m_port; }
    void SetPort(std::int32_t port) { m_port = port; }

private:
    std::string m_name;
    std::int32_t m_type;
    std::int32_t m_port = 0;
};
