/*
 * Holds one use of a code or output by a button, together with the actions of its event that share
 * it. The constructor copies the use and starts the action list, which the action methods then
 * keep free of duplicates. GetLabel builds the display text from the stored names, ids and map
 * kind on each call.
 */
#include "ui/navigator/workspace/CWIFunctionMap.h"

#include "model/core/PropertyDictionary.h"

#include <algorithm>

namespace {

std::string EventName(std::int32_t eventIndex)
{
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    // A failed lookup gives an empty name, so an output label then ends in " ()".
    if (FindPropertyDescriptor(CWIFunctionMap::kFirstEventProperty + eventIndex, &descriptor) != S_OK ||
        descriptor == nullptr || descriptor->name == nullptr)
        return {};
    return descriptor->name;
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
    // Without an event the action list starts empty, and AddAction keeps it so.
    if (m_eventIndex != kNoEvent) m_actions.push_back(use.actionIndex);
}

// The base is built afresh from the kind, so the copy has no parent, children or tree entries.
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
    // Built by appending: a project may have tens of thousands of labels.
    const bool output = m_mapKind == kString || m_mapKind == kCommand;
    std::string label;
    label.reserve(16 + m_holderName.size() + m_buttonName.size());
    const auto code = [&label](std::int32_t value) { label += std::to_string(value); };
    if (m_buttonId <= 0 || m_holderId <= 0) {
        // Output kinds show the event instead of a code, unless m_reserved is -1, which falls
        // through to the code form with the button name.
        if (m_reserved != -1 && output) return m_holderName + " (" + EventName(m_eventIndex) + ")";
        label += "Code ";
        code(m_code);
        label += " - ";
        label += m_holderName;
        if (m_reserved == -1) label += " - " + m_buttonName;
        return label;
    }
    if (output) return m_holderName + " - " + m_buttonName + " (" + EventName(m_eventIndex) + ")";
    label += "Code ";
    code(m_code);
    // Such a level use covers two consecutive codes: m_code 5 gives "Code 5&6 - holder - button".
    if (m_mapKind == kLevel && m_twoLevel == -1) {
        label += '&';
        code(m_code + 1);
    }
    label += " - ";
    label += m_holderName;
    label += " - ";
    label += m_buttonName;
    return label;
}

std::int32_t CWIFunctionMap::AddAction(std::int32_t index)
{
    // Returns 0 when nothing was added, so callers can tell a duplicate from a new action.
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
