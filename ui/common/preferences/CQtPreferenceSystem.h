// The desktop's folders and colours for the preferences store, from Qt.
#pragma once

#include "ui/common/preferences/IPreferenceSystem.h"

class CQtPreferenceSystem : public IPreferenceSystem {
public:
    std::string DocumentsFolder() const override;
    std::string AppDataFolder() const override;
    std::string TempFolder() const override;
    std::string ProgramFolder() const override;
    std::uint32_t WindowColour() const override;
    std::uint32_t ButtonFaceColour() const override;
};
