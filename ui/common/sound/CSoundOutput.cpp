/*
 * Plays sounds through a backend made by a library loaded on demand, and numbers the attempts so
 * that a late end report can be recognised. Play stops the previous sound, which raises the
 * number, and gives the backend a callback that queues OnEnded with it. OnEnded drops an outdated
 * report; otherwise it stops the sound and runs the finished callback.
 */
#include "ui/common/sound/CSoundOutput.h"

#include "platform/dynload/CLazyLibrary.h"
#include "ui/common/sound/ISoundBackend.h"

namespace {

CLazyLibrary& PlayerLibrary()
{
    // The position in this list is the index Symbol takes: 0 for the output check, 1 for the
    // factory.
    static CLazyLibrary library(RVL_SOUND_MODULE, {kRvlHasAudioOutput, kRvlCreateSoundBackend});
    return library;
}

}  // namespace

CSoundOutput::CSoundOutput(QObject* parent) : QObject(parent)
{
    if (!HasAudioOutput()) return;
    const auto create = reinterpret_cast<RvlCreateSoundBackendFn>(PlayerLibrary().Symbol(1));
    m_backend.reset(create());
}

CSoundOutput::CSoundOutput(std::unique_ptr<ISoundBackend> backend, QObject* parent)
    : QObject(parent), m_backend(std::move(backend))
{
}

CSoundOutput::~CSoundOutput()
{
    m_finished = {};
    Stop();
}

bool CSoundOutput::HasAudioOutput()
{
    if (!PlayerLibrary().Load()) return false;
    return reinterpret_cast<RvlHasAudioOutputFn>(PlayerLibrary().Symbol(0))();
}

std::string CSoundOutput::LoadError() { return PlayerLibrary().Load() ? std::string() : PlayerLibrary().Error(); }

bool CSoundOutput::Play(const std::string& path)
{
    // Stop raises the generation even when nothing plays. The first Play takes it from 0 to 1 and
    // captures 1; a second Play makes it 2, so an end still queued with 1 is dropped.
    Stop();
    m_failed = false;
    if (!m_backend) return false;
    const unsigned generation = m_generation;
    // The end is delivered through the event loop, and only for the sound
    // still playing.
    const bool started = m_backend->Play(path, [this, generation](bool failed) {
        QMetaObject::invokeMethod(this, [this, generation, failed] { OnEnded(generation, failed); },
                                  Qt::QueuedConnection);
    });
    // When the start fails this stays false, so an end the backend reported during the attempt is
    // dropped by OnEnded.
    m_playing = started;
    m_failed = !started;
    return started;
}

void CSoundOutput::Stop()
{
    ++m_generation;
    m_playing = false;
    if (m_backend) m_backend->Stop();
}

void CSoundOutput::OnEnded(unsigned generation, bool failed)
{
    if (generation != m_generation || !m_playing) return;
    m_failed = failed;
    Stop();
    // The callback may end this object's owner; nothing here runs after it.
    if (m_finished) {
        // Calls a copy, because the callback may destroy this object, and m_finished with it,
        // while it is still running.
        const std::function<void()> done = m_finished;
        done();
    }
}
