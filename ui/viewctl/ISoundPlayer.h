// Plays a panel's sounds in the preview.
#pragma once

#include <string>

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // False when no audio output can be used: the preview stays silent.
    virtual bool IsAvailable() const = 0;
    // Starts the sound file from its beginning; false when it cannot be played.
    virtual bool Play(const std::string& filePath) = 0;
    virtual void Stop() = 0;
};
