// The preview's sound output: the program's sound output plays the state's
// sound file; without an audio output playing reports unavailable and the
// preview stays silent.
#pragma once

#include "ui/viewctl/ISoundPlayer.h"

#include <memory>

class CSoundOutput;

class CPreviewSoundPlayer : public ISoundPlayer {
public:
    CPreviewSoundPlayer();
    ~CPreviewSoundPlayer() override;

    bool IsAvailable() const override;
    bool Play(const std::string& filePath) override;
    void Stop() override;

    CSoundOutput& Output() { return *m_output; }

private:
    std::unique_ptr<CSoundOutput> m_output;
};
