/*
 * Manages who deletes a button that several entries may point to. An entry built from a pointer
 * owns its button, while copying or assigning yields an entry that merely refers to it, so one
 * owner remains to delete it.
 */
#include "model/button/CQ7ExternalButtonObj.h"

#include "model/button/CQ7Button.h"

CQ7ExternalButtonObj::CQ7ExternalButtonObj() = default;

CQ7ExternalButtonObj::CQ7ExternalButtonObj(CQ7Button* button) : m_button(button)
{
    // A null button leaves id 0 and an empty name; deleting null later does nothing.
    if (!button) return;
    m_buttonId = button->ID();
    button->GetNameText(&m_buttonName);
}

CQ7ExternalButtonObj::CQ7ExternalButtonObj(const CQ7ExternalButtonObj& other)
    : m_nonOwning(1), m_buttonId(other.m_buttonId), m_buttonName(other.m_buttonName), m_button(other.m_button)
{
}

CQ7ExternalButtonObj::~CQ7ExternalButtonObj()
{
    if (m_nonOwning == 0) delete m_button;
}

CQ7ExternalButtonObj& CQ7ExternalButtonObj::operator=(const CQ7ExternalButtonObj& other)
{
    if (this == &other) return *this;
    // A button this entry owned would otherwise be lost.
    if (m_nonOwning == 0 && m_button != other.m_button) delete m_button;
    m_buttonId = other.m_buttonId;
    m_buttonName = other.m_buttonName;
    m_button = other.m_button;
    m_nonOwning = 1;
    return *this;
}
