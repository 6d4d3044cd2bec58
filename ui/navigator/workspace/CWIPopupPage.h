// A popup page, shown in its popup group's folder or, without a group, in
// the "Popup Pages" folder.
#pragma once

#include "ui/navigator/workspace/CWIBase.h"

#include <cstdint>
#include <string>

class CWIPopupPage : public CWIBase {
public:
    explicit CWIPopupPage(std::int32_t id) : CWIBase(kPopupPage), m_id(id) {}
    CWIPopupPage(std::string name, std::int32_t id) : CWIBase(kPopupPage), m_name(std::move(name)), m_id(id) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::int32_t GetId() const { return m_id; }
    // The id of the panel two levels up, when the parent folder is the
    // folder this kind of item belongs in; else 0.
    std::int32_t GetPanelId() const;
    const std::string& GetGroup() const { return m_group; }
    void SetGroup(const std::string& group) { m_group = group; }
    // Takes the name and id of another page-like item.
    void CopyFrom(const std::string& name, std::int32_t id)
    {
        m_name = name;
        m_id = id;
    }
private:
    std::string m_name;
    std::int32_t m_id;
    std::string m_group;
};
