// One playback of the sounds page on the program's sound output.
#pragma once

#include "ui/resources/ISoundGraph.h"

#include <memory>

class CSoundOutput;

class CSoundOutputGraph : public ISoundGraph {
public:
    CSoundOutputGraph();
    ~CSoundOutputGraph() override;

    // A graph for each playback, or none where the machine has no audio
    // output: the page then keeps Play disabled.
    static std::unique_ptr<ISoundGraph> Make();

    bool Render(const std::string& path) override;
    bool Run() override;
    bool Stop() override;
    void SetCompletion(std::function<void()> done) override;

private:
    std::unique_ptr<CSoundOutput> m_output;
    std::string m_path;
};
