// One sound at a time on the machine's default audio output. The player
// (Qt Multimedia, which brings the network and codec libraries with it) is
// a library of its own, opened the first time a sound output is made, so
// that the program starts without it. Where no audio output exists, or the
// library cannot be opened, the output is unavailable and Play refuses at
// once, so nothing waits for a device that is not there. The end of a
// sound (or a file that cannot be decoded) is told through the finished
// callback, later on the user-interface thread and never from inside the
// player's own signal: the callback may delete this object.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class ISoundBackend;

class CSoundOutput : public QObject {
    Q_OBJECT
public:
    explicit CSoundOutput(QObject* parent = nullptr);
    // An output on the given player (none: unavailable).
    explicit CSoundOutput(std::unique_ptr<ISoundBackend> backend, QObject* parent = nullptr);
    ~CSoundOutput() override;

    // Whether the machine has an audio output to play on (opens the
    // player's library).
    static bool HasAudioOutput();
    // Why the player's library could not be opened; empty when it was.
    static std::string LoadError();

    bool IsAvailable() const { return m_backend != nullptr; }
    // Starts the file from its beginning, stopping what plays; false when
    // there is no output or the file cannot be opened. The caller hands a
    // path it has already confined to its folder.
    bool Play(const std::string& path);
    void Stop();
    bool IsPlaying() const { return m_playing; }
    // Called once per played sound when it ends by itself or fails.
    void SetFinished(std::function<void()> done) { m_finished = std::move(done); }
    // Whether the last sound failed to open, decode or play.
    bool Failed() const { return m_failed; }

private:
    void OnEnded(unsigned generation, bool failed);

    bool m_playing = false;
    bool m_failed = false;
    unsigned m_generation = 0;  // the played sound an end belongs to
    std::unique_ptr<ISoundBackend> m_backend;
    std::function<void()> m_finished;
};
