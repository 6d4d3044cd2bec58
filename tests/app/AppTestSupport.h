// A Qt application for the whole test run (offscreen), a private settings
// file, and a prompt that answers from a script and records what was asked.
#pragma once

#include "ui/viewctl/IUiPrompt.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace AppTest {

class ScriptedPrompt : public IUiPrompt {
public:
    struct Message {
        std::string text;
        unsigned style = 0;
    };
    int ShowMessage(const std::string& text, unsigned style, const std::string&) override
    {
        messages.push_back({text, style});
        if (answers.empty()) return IDOK;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    int AskProtectedProject(const CProtectedProjectQuestion&, const CProtectionPasswordVerifier&) override
    {
        return kCancel;
    }
    CMissingResourcesAnswer AskMissingResources(std::int32_t) override { return {}; }
    bool AskNewProject(const std::vector<CNewProjectChoice>& choices, CNewProjectAnswer* answer) override
    {
        offered = choices;
        if (choices.empty() || newProjectJob.empty()) return false;
        answer->jobName = newProjectJob;
        answer->panelTypeName = choices.front().panelTypeName;
        answer->screenWidth = choices.front().resolutions.front().first;
        answer->screenHeight = choices.front().resolutions.front().second;
        return true;
    }
    void BeginProgress(const std::string&) override { ++progress; }
    void EndProgress() override { --progress; }

    std::vector<Message> messages;
    std::deque<int> answers;
    std::vector<CNewProjectChoice> offered;
    std::string newProjectJob;
    int progress = 0;
};

// The folder of the run's private settings file and runtime folder.
const std::string& TestRoot();

// A short PCM wave file: mono, 16 bits, 8000 samples a second.
inline void WriteWave(const std::string& path, std::uint32_t samples = 400)
{
    std::string data(44 + samples * 2, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&data[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&data[at], &v, 2); };
    std::memcpy(&data[0], "RIFF", 4);
    put32(4, static_cast<std::uint32_t>(data.size() - 8));
    std::memcpy(&data[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);      // PCM
    put16(22, 1);      // mono
    put32(24, 8000);   // samples per second
    put32(28, 16000);  // bytes per second
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&data[36], "data", 4);
    put32(40, samples * 2);
    std::ofstream(path, std::ios::binary) << data;
}

}  // namespace AppTest
