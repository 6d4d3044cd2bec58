// A desktop of the test's own for the preferences store: its folders under
// a temporary folder, fixed colours.
#pragma once

#include "support/ScopedTempFolder.h"
#include "ui/common/preferences/IPreferenceSystem.h"

#include <sys/stat.h>

namespace PreferencesTest {

// Answers the preference interface from plain fields: four folders made under one temporary root,
// and two colours. The fields are public and read at each call, so a test can change one after
// construction and the next query returns the new value.
class FakeSystem : public IPreferenceSystem {
public:
    explicit FakeSystem(const RavlinTestSupport::ScopedTempFolder& root)
        : documents(root.File("documents")),
          appData(root.File("appdata")),
          temp(root.File("tmp")),
          program(root.File("program"))
    {
        // Runs once the initialisers have filled the four paths. mkdir makes one level only, so
        // the root must already exist.
        for (const std::string& f : {documents, appData, temp, program}) ::mkdir(f.c_str(), 0700);
    }
    std::string DocumentsFolder() const override { return documents; }
    std::string AppDataFolder() const override { return appData; }
    std::string TempFolder() const override { return temp; }
    std::string ProgramFolder() const override { return program; }
    std::uint32_t WindowColour() const override { return window; }
    std::uint32_t ButtonFaceColour() const override { return face; }

    std::string documents, appData, temp, program;
    std::uint32_t window = 0xFFFFFF;
    std::uint32_t face = 0x10F0E0;
};

}  // namespace PreferencesTest
