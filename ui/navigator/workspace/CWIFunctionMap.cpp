#include "ui/navigator/workspace/CWIFunctionMap.h"

#include "model/core/PropertyDictionary.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string EventName(std::int32_t eventIndex)
{
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    if (FindPropertyDescriptor(CWIFunctionMap::kFirstEventProperty + eventIndex, &descriptor) != S_OK ||
        descriptor == nullptr || descriptor->name == nullptr)
        return {};
    return descriptor->name;
}

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

CWIFunctionMap::CWIFunctionMap(const Use& use)
    : CWIBase(KindOfMapKind(use.mapKind)),
      m_mapKind(use.mapKind),
      m_code(use.code),
      m_port(use.port),
      m_panelId(use.panelId),
      m_holderId(use.holderId),
      m_buttonId(use.buttonId),
      m_eventIndex(use.eventIndex),
      m_holderName(use.holderName),
      m_buttonName(use.buttonName),
      m_reserved(use.reserved),
      m_twoLevel(use.twoLevel)
{
    if (m_eventIndex != kNoEvent) m_actions.push_back(use.actionIndex);
}

CWIFunctionMap::CWIFunctionMap(const CWIFunctionMap& other)
    : CWIBase(other.Kind()),
      m_mapKind(other.m_mapKind),
      m_code(other.m_code),
      m_port(other.m_port),
      m_panelId(other.m_panelId),
      m_holderId(other.m_holderId),
      m_buttonId(other.m_buttonId),
      m_eventIndex(other.m_eventIndex),
      m_actions(other.m_actions),
      m_holderName(other.m_holderName),
      m_buttonName(other.m_buttonName),
      m_reserved(other.m_reserved),
      m_twoLevel(other.m_twoLevel)
{
}

std::string CWIFunctionMap::GetLabel() const
{
    const bool output = m_mapKind == kString || m_mapKind == kCommand;
    const char* holder = m_holderName.c_str();
    const char* button = m_buttonName.c_str();
    if (m_buttonId <= 0 || m_holderId <= 0) {
        if (m_reserved == -1) return Format("Code %d - %s - %s", m_code, holder, button);
        if (output) return Format("%s (%s)", holder, EventName(m_eventIndex).c_str());
        return Format("Code %d - %s", m_code, holder);
    }
    if (m_mapKind == kLevel && m_twoLevel == -1) return Format("Code %d&%d - %s - %s", m_code, m_code + 1, holder, button);
    if (output) return Format("%s - %s (%s)", holder, button, EventName(m_eventIndex).c_str());
    return Format("Code %d - %s - %s", m_code, holder, button);
}

std::int32_t CWIFunctionMap::AddAction(std::int32_t index)
{
    if (m_eventIndex == kNoEvent || HasAction(index)) return 0;
    m_actions.push_back(index);
    return 1;
}

bool CWIFunctionMap::HasAction(std::int32_t index) const
{
    return std::find(m_actions.begin(), m_actions.end(), index) != m_actions.end();
}

std::int32_t CWIFunctionMap::RemoveAction(std::int32_t index)
{
    const auto found = std::find(m_actions.begin(), m_actions.end(), index);
    if (found == m_actions.end()) return 0;
    m_actions.erase(found);
    return 1;
}
