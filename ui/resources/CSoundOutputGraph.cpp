/*
 * Plays one sound file through an output it owns: Render checks and keeps the path, and Run plays
 * nothing until that has succeeded.
 */
#include "ui/resources/CSoundOutputGraph.h"

#include "ui/common/sound/CSoundOutput.h"

#include <sys/stat.h>

CSoundOutputGraph::CSoundOutputGraph() : m_output(std::make_unique<CSoundOutput>()) {}

// Defined here because unique_ptr needs the complete CSoundOutput to delete it.
CSoundOutputGraph::~CSoundOutputGraph() = default;

std::unique_ptr<ISoundGraph> CSoundOutputGraph::Make()
{
    if (!CSoundOutput::HasAudioOutput()) return nullptr;
    return std::make_unique<CSoundOutputGraph>();
}

bool CSoundOutputGraph::Render(const std::string& path)
{
    struct stat info {};
    // Cleared first, so a failed Render leaves no earlier path for Run.
    m_path.clear();
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    m_path = path;
    return true;
}

bool CSoundOutputGraph::Run() { return !m_path.empty() && m_output->Play(m_path); }

bool CSoundOutputGraph::Stop()
{
    m_output->Stop();
    return true;
}

void CSoundOutputGraph::SetCompletion(std::function<void()> done) { m_output->SetFinished(std::move(done)); }
