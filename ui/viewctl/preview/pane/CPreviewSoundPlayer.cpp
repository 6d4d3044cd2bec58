#include "ui/viewctl/preview/pane/CPreviewSoundPlayer.h"

#if RVL_HAVE_QT_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#endif

#include <QString>

struct CPreviewSoundPlayer::Backend {
#if RVL_HAVE_QT_MULTIMEDIA
    QSoundEffect effect;
#endif
};

CPreviewSoundPlayer::CPreviewSoundPlayer()
{
#if RVL_HAVE_QT_MULTIMEDIA
    if (!QMediaDevices::audioOutputs().isEmpty()) m_backend = std::make_unique<Backend>();
#endif
}

CPreviewSoundPlayer::~CPreviewSoundPlayer() = default;

bool CPreviewSoundPlayer::IsAvailable() const { return m_backend != nullptr; }

bool CPreviewSoundPlayer::Play(const std::string& filePath)
{
    if (!m_backend) return false;
#if RVL_HAVE_QT_MULTIMEDIA
    m_backend->effect.stop();
    m_backend->effect.setSource(QUrl::fromLocalFile(QString::fromStdString(filePath)));
    m_backend->effect.play();
    return m_backend->effect.status() != QSoundEffect::Error;
#else
    (void)filePath;
    return false;
#endif
}

void CPreviewSoundPlayer::Stop()
{
#if RVL_HAVE_QT_MULTIMEDIA
    if (m_backend) m_backend->effect.stop();
#endif
}
