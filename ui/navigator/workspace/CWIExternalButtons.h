// The external controls of a project (its external-button templates), the
// first entry under the project's root in the project tree.
#pragma once

#include "ui/navigator/workspace/CWIBase.h"

#include <string>

class CWIExternalButtons : public CWIBase {
public:
    static constexpr const char* kName = "External Controls";

    CWIExternalButtons() : CWIBase(kExternalControls) {}
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name = kName;
};
