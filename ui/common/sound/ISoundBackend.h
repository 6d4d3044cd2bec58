// What the sound output asks of the library that plays: one sound at a
// time, its end told through a callback that may come from inside the
// player's own signal. The library holding the Qt Multimedia player is
// opened on first use and hands out backends through the two C functions
// named below.
#pragma once

#include <functional>
#include <string>

class ISoundBackend {
public:
    virtual ~ISoundBackend() = default;
    // Starts the file; false when it cannot be opened. ended(failed) is
    // called at most once per Play, unless Stop or another Play comes first.
    virtual bool Play(const std::string& path, std::function<void(bool failed)> ended) = 0;
    virtual void Stop() = 0;
};

// The functions the library exports.
extern "C" {
using RvlHasAudioOutputFn = bool (*)();
using RvlCreateSoundBackendFn = ISoundBackend* (*)();
}
constexpr const char* kRvlHasAudioOutput = "RvlHasAudioOutput";
constexpr const char* kRvlCreateSoundBackend = "RvlCreateSoundBackend";
