// The preview's sound output: the program's sound output plays the state's
// sound file; without an audio output playing reports unavailable and the
// preview stays silent. The output is made on first use, on the thread that
// made this player; plays and stops asked from the preview's worker thread
// are handed to that thread.
#pragma once

#include "ui/viewctl/ISoundPlayer.h"

#include <QPointer>

#include <memory>
#include <thread>

class CSoundOutput;

class CPreviewSoundPlayer : public ISoundPlayer {
public:
    CPreviewSoundPlayer();
    ~CPreviewSoundPlayer() override;

    bool IsAvailable() const override;
    bool Play(const std::string& filePath) override;
    void Stop() override;

    CSoundOutput& Output() const;

private:
    bool OnHomeThread() const { return std::this_thread::get_id() == m_home; }

    std::thread::id m_home;
    mutable std::unique_ptr<CSoundOutput> m_output;
};
