// A Qt application for the whole test run (offscreen), a private settings
// file, and a prompt that answers from a script and records what was asked.
#pragma once

#include "ui/viewctl/IUiPrompt.h"

#include <deque>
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

}  // namespace AppTest
