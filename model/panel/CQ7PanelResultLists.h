// The panel's errors list and warnings list: result records of eight
// comma-separated fields (object id, button id, state number, name, left,
// top, state text, description) that the panel conversion and the
// event-action verification append and the errors-and-warnings report shows.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <string>
#include <vector>

class CQ7PanelResultLists {
public:
    std::vector<std::string>& Errors() { return m_errors; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    std::vector<std::string>& Warnings() { return m_warnings; }
    const std::vector<std::string>& Warnings() const { return m_warnings; }

    void AddError(std::string record) { m_errors.push_back(std::move(record)); }
    void AddWarning(std::string record) { m_warnings.push_back(std::move(record)); }
    void Clear()
    {
        m_errors.clear();
        m_warnings.clear();
    }

    // Both lists as arrays of texts (errors first): E_INVALIDARG for a null
    // out; a list without lines leaves its VARIANT as it was; 0 when an array
    // was stored, 1 when both lists are empty.
    HRESULT GetResultLists(VARIANT* errors, VARIANT* warnings) const;

private:
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
};
