// The player of the sound output on Qt Multimedia: WAV files through a
// sound effect (decoded by Qt itself), other files through the media player
// on the default audio output.
#pragma once

#include "ui/common/sound/ISoundBackend.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;

class CQtSoundBackend : public ISoundBackend {
public:
    CQtSoundBackend();
    ~CQtSoundBackend() override;

    static bool HasAudioOutput();

    bool Play(const std::string& path, std::function<void(bool failed)> ended) override;
    void Stop() override;

private:
    void End(bool failed);

    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QMediaPlayer> m_player;
    std::function<void(bool)> m_ended;
};
