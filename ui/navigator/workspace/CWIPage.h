// A page of the project, shown in the "Pages" folder.
#pragma once

#include "ui/navigator/workspace/CWIBase.h"

#include <cstdint>
#include <string>

class CWIPage : public CWIBase {
public:
    explicit CWIPage(std::int32_t id) : CWIBase(kPage), m_id(id) {}
    CWIPage(std::string name, std::int32_t id) : CWIBase(kPage), m_name(std::move(name)), m_id(id) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::int32_t GetId() const { return m_id; }
    // The id of the panel two levels up, when the parent folder is the
    // folder this kind of item belongs in; else 0.
    std::int32_t GetPanelId() const;

private:
    std::string m_name;
    std::int32_t m_id;
};
