// An application window (a popup page of popup type 3), shown in the
// "Application Windows" folder.
#pragma once

#include "ui/navigator/workspace/CWIBase.h"

#include <cstdint>
#include <string>

class CWIPopupPage;

class CWIAppWindow : public CWIBase {
public:
    explicit CWIAppWindow(std::int32_t id) : CWIBase(kAppWindow), m_id(id) {}
    CWIAppWindow(std::string name, std::int32_t id) : CWIBase(kAppWindow), m_name(std::move(name)), m_id(id) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::int32_t GetId() const { return m_id; }
    // The id of the panel two levels up, when the parent folder is the
    // folder this kind of item belongs in; else 0.
    std::int32_t GetPanelId() const;
    // Takes the name and id of a popup page.
    void CopyFrom(const CWIPopupPage& popup);
private:
    std::string m_name;
    std::int32_t m_id;
};
