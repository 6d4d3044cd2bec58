#include "ui/viewctl/preview/pane/CPreviewSoundPlayer.h"

#include "ui/common/sound/CSoundOutput.h"

CPreviewSoundPlayer::CPreviewSoundPlayer() : m_output(std::make_unique<CSoundOutput>()) {}

CPreviewSoundPlayer::~CPreviewSoundPlayer() = default;

bool CPreviewSoundPlayer::IsAvailable() const { return m_output->IsAvailable(); }

bool CPreviewSoundPlayer::Play(const std::string& filePath) { return m_output->Play(filePath); }

void CPreviewSoundPlayer::Stop() { m_output->Stop(); }
