// One playback of a sound file: built for each Play, released when it
// stops. The end of the sound is told through the completion callback, on
// the user-interface thread.
#pragma once

#include <functional>
#include <string>

class ISoundGraph {
public:
    virtual ~ISoundGraph() = default;
    // Prepares the file; the page goes on whatever it answers.
    virtual bool Render(const std::string& path) = 0;
    virtual bool Run() = 0;
    virtual bool Stop() = 0;
    virtual void SetCompletion(std::function<void()> done) = 0;
};
