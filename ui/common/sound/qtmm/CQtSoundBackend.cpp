/*
 * Plays one local file through either a sound effect or a media player, chosen by the file's
 * suffix, and reports its end through the callback kept in m_ended. Play first clears whatever was
 * there, then stores the callback and connects the signals that lead to End. End hands the
 * callback out once, while Stop discards it without calling it. Both players are released through
 * the event loop, since Stop can be reached from inside their signals.
 */
#include "ui/common/sound/qtmm/CQtSoundBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace {

bool IsWave(const QString& path)
{
    // Goes by the last suffix and not by the content: "Alarm.WAV" counts as a wave file,
    // "a.wav.mp3" does not.
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("wave"), Qt::CaseInsensitive) == 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool RvlHasAudioOutput() { return CQtSoundBackend::HasAudioOutput(); }

extern "C" __attribute__((visibility("default"))) ISoundBackend* RvlCreateSoundBackend() { return new CQtSoundBackend; }

CQtSoundBackend::CQtSoundBackend() = default;

CQtSoundBackend::~CQtSoundBackend() { Stop(); }

bool CQtSoundBackend::HasAudioOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

void CQtSoundBackend::End(bool failed)
{
    if (!m_ended) return;
    // Taken out before the call so that a second signal for the same failure, such as InvalidMedia
    // followed by errorOccurred, finds m_ended empty. The callback may also start another sound,
    // which stores a new m_ended that must not be overwritten afterwards.
    const std::function<void(bool)> ended = std::move(m_ended);
    m_ended = {};
    ended(failed);
}

void CQtSoundBackend::Stop()
{
    m_ended = {};
    if (m_effect) {
        // The effect lives on until the event loop deletes it, and its handlers capture this.
        // Disconnecting keeps them from running when stop() changes the state or after this
        // backend is gone.
        QObject::disconnect(m_effect.get(), nullptr, nullptr, nullptr);
        m_effect->stop();
        // Released later: Stop may come from inside the effect's own signal.
        m_effect.release()->deleteLater();
    }
    if (m_player) {
        QObject::disconnect(m_player.get(), nullptr, nullptr, nullptr);
        m_player->stop();
        m_player.release()->deleteLater();
        if (m_audio) m_audio.release()->deleteLater();
    }
    m_audio.reset();
}

bool CQtSoundBackend::Play(const std::string& path, std::function<void(bool failed)> ended)
{
    Stop();
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile() || !info.isReadable()) return false;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // Stored after Stop, which would have discarded it, and before the signals that may need it
    // are connected.
    m_ended = std::move(ended);
    if (IsWave(info.fileName())) {
        m_effect = std::make_unique<QSoundEffect>();
        QSoundEffect* effect = m_effect.get();
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect] {
            if (effect->status() == QSoundEffect::Error) End(true);
        });
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [this, effect] {
            // Not playing while the source is still loading does not count as an end.
            if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading) End(false);
        });
        effect->setSource(url);
        effect->play();
        // An error already known here is returned as false; one found later arrives through
        // statusChanged.
        if (effect->status() == QSoundEffect::Error) {
            Stop();
            return false;
        }
        return true;
    }
    m_audio = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    QMediaPlayer* player = m_player.get();
    // The player does not own its audio output, so m_audio has to be kept for as long as the sound
    // plays.
    player->setAudioOutput(m_audio.get());
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) End(false);
        else if (status == QMediaPlayer::InvalidMedia) End(true);
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [this](QMediaPlayer::Error error, const QString&) {
        if (error != QMediaPlayer::NoError) End(true);
    });
    player->setSource(url);
    player->play();
    if (player->error() != QMediaPlayer::NoError) {
        Stop();
        return false;
    }
    return true;
}
