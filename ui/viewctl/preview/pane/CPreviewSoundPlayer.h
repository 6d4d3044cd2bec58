// The preview's sound output: Qt Multimedia's sound effect plays the state's
// WAV file where the program was built with it and an audio output exists;
// without either, playing reports unavailable and the preview stays silent.
#pragma once

#include "ui/viewctl/ISoundPlayer.h"

#include <memory>

class CPreviewSoundPlayer : public ISoundPlayer {
public:
    CPreviewSoundPlayer();
    ~CPreviewSoundPlayer() override;

    bool IsAvailable() const override;
    bool Play(const std::string& filePath) override;
    void Stop() override;

private:
    struct Backend;
    std::unique_ptr<Backend> m_backend;  // none: no audio output
};
