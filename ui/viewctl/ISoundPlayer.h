// Plays a panel's sounds in the preview (declared for the button preview).
#pragma once

#include <string>

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts the sound file; false when it cannot be played.
    virtual bool Play(const std::string& filePath) = 0;
    virtual void Stop() = 0;
};
