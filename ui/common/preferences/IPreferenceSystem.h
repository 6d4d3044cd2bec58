// What the preferences store needs of the desktop: the user's folders, the
// program's folder and two system colours. The Qt side fills it in; tests
// give their own.
#pragma once

#include <cstdint>
#include <string>

class IPreferenceSystem {
public:
    virtual ~IPreferenceSystem() = default;
    // The user's documents folder (empty when unknown).
    virtual std::string DocumentsFolder() const = 0;
    // The user's application-data folder, without the program's own folder
    // below it (empty when unknown).
    virtual std::string AppDataFolder() const = 0;
    // The system's temporary folder.
    virtual std::string TempFolder() const = 0;
    // The folder of the program's executable.
    virtual std::string ProgramFolder() const = 0;
    // The window and button-face colours as COLORREF (0x00BBGGRR).
    virtual std::uint32_t WindowColour() const = 0;
    virtual std::uint32_t ButtonFaceColour() const = 0;
};
