/*
 * Calls on the constructing thread act on the output directly, while calls from other threads are
 * queued to it and return before it has acted.
 */
#include "ui/viewctl/preview/pane/CPreviewSoundPlayer.h"

#include "ui/common/sound/CSoundOutput.h"

CPreviewSoundPlayer::CPreviewSoundPlayer() : m_home(std::this_thread::get_id()) {}

CPreviewSoundPlayer::~CPreviewSoundPlayer() = default;

CSoundOutput& CPreviewSoundPlayer::Output() const
{
    if (!m_output) m_output = std::make_unique<CSoundOutput>();
    return *m_output;
}

bool CPreviewSoundPlayer::IsAvailable() const { return Output().IsAvailable(); }

bool CPreviewSoundPlayer::Play(const std::string& filePath)
{
    // Only this branch can create the output; elsewhere Play returns false until Output() has made
    // one.
    if (OnHomeThread()) return Output().Play(filePath);
    // The output is a window-thread object: the play is handed over.
    if (!m_output || !m_output->IsAvailable()) return false;
    QPointer<CSoundOutput> output(m_output.get());
    // The path is captured by copy because the caller's string may be gone when the lambda runs.
    QMetaObject::invokeMethod(
        m_output.get(), [output, filePath] { if (output) (void)output->Play(filePath); }, Qt::QueuedConnection);
    // True here means queued, as the later result is discarded.
    return true;
}

void CPreviewSoundPlayer::Stop()
{
    if (!m_output) return;
    if (OnHomeThread()) {
        m_output->Stop();
        return;
    }
    QPointer<CSoundOutput> output(m_output.get());
    QMetaObject::invokeMethod(m_output.get(), [output] { if (output) output->Stop(); }, Qt::QueuedConnection);
}
