#include "ui/common/sound/CSoundOutput.h"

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
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("wave"), Qt::CaseInsensitive) == 0;
}

}  // namespace

CSoundOutput::CSoundOutput(QObject* parent) : QObject(parent), m_available(HasAudioOutput()) {}

CSoundOutput::~CSoundOutput()
{
    m_finished = {};
    Release();
}

bool CSoundOutput::HasAudioOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

void CSoundOutput::Release()
{
    ++m_generation;
    m_playing = false;
    if (m_effect) {
        m_effect->disconnect(this);
        m_effect->stop();
        m_effect.reset();
    }
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
        m_player.reset();
    }
    m_audio.reset();
}

bool CSoundOutput::Play(const std::string& path)
{
    Release();
    m_failed = false;
    if (!m_available) return false;
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) {
        m_failed = true;
        return false;
    }
    const unsigned generation = m_generation;
    // The end is delivered through the event loop, and only for the sound
    // still playing.
    const auto end = [this, generation](bool failed) {
        QMetaObject::invokeMethod(
            this, [this, generation, failed] {
                if (generation == m_generation && m_playing) OnEnded(failed);
            },
            Qt::QueuedConnection);
    };
    if (IsWave(file)) {
        m_effect = std::make_unique<QSoundEffect>();
        connect(m_effect.get(), &QSoundEffect::statusChanged, this, [this, end] {
            if (m_effect && m_effect->status() == QSoundEffect::Error) end(true);
        });
        connect(m_effect.get(), &QSoundEffect::playingChanged, this, [this, end] {
            if (m_effect && !m_effect->isPlaying() && m_effect->status() != QSoundEffect::Loading) end(false);
        });
        m_playing = true;
        m_effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        m_effect->play();
        if (m_effect->status() == QSoundEffect::Error) {
            Release();
            m_failed = true;
            return false;
        }
        return true;
    }
    m_audio = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_audio.get());
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [end](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) end(false);
        else if (status == QMediaPlayer::InvalidMedia) end(true);
    });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
            [end](QMediaPlayer::Error error, const QString&) {
                if (error != QMediaPlayer::NoError) end(true);
            });
    m_playing = true;
    m_player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    m_player->play();
    if (m_player->error() != QMediaPlayer::NoError) {
        Release();
        m_failed = true;
        return false;
    }
    return true;
}

void CSoundOutput::Stop() { Release(); }

void CSoundOutput::OnEnded(bool failed)
{
    m_failed = failed;
    Release();
    // The callback may end this object's owner; nothing here runs after it.
    if (m_finished) {
        const std::function<void()> done = m_finished;
        done();
    }
}
