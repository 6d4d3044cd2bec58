// One sound at a time on the machine's default audio output. WAV files go
// through a sound effect (decoded by Qt itself), other files through the
// media player. Where no audio output exists the output is unavailable and
// Play refuses at once, so nothing waits for a device that is not there.
// The end of a sound (or a file that cannot be decoded) is told through the
// finished callback, later on the user-interface thread, never from inside
// the player's own signal: the callback may delete this object.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;

class CSoundOutput : public QObject {
    Q_OBJECT
public:
    explicit CSoundOutput(QObject* parent = nullptr);
    ~CSoundOutput() override;

    // Whether the machine has an audio output to play on.
    static bool HasAudioOutput();

    bool IsAvailable() const { return m_available; }
    // Starts the file from its beginning, stopping what plays; false when
    // there is no output or the file cannot be opened. The caller hands a
    // path it has already confined to its folder.
    bool Play(const std::string& path);
    void Stop();
    bool IsPlaying() const { return m_playing; }
    // Called once per played sound when it ends by itself or fails.
    void SetFinished(std::function<void()> done) { m_finished = std::move(done); }
    // Whether the last sound failed to decode or play.
    bool Failed() const { return m_failed; }

private:
    void OnEnded(bool failed);
    void Release();

    bool m_available = false;
    bool m_playing = false;
    bool m_failed = false;
    unsigned m_generation = 0;  // the played sound an end belongs to
    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QMediaPlayer> m_player;
    std::function<void()> m_finished;
};
