// The prompt the benchmarks that run the program give it: the New form is
// answered with the first panel type at its first resolution under the job
// name given, every message with OK (and written to stderr), and a protected
// project is not opened.
#pragma once

#include "ui/viewctl/IUiPrompt.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class CBenchPrompt : public IUiPrompt {
public:
    explicit CBenchPrompt(std::string jobName) : m_jobName(std::move(jobName)) {}

    int ShowMessage(const std::string& text, unsigned, const std::string&) override
    {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return IDOK;
    }
    int AskProtectedProject(const CProtectedProjectQuestion&, const CProtectionPasswordVerifier&) override
    {
        return kCancel;
    }
    CMissingResourcesAnswer AskMissingResources(std::int32_t) override { return {}; }
    bool AskNewProject(const std::vector<CNewProjectChoice>& choices, CNewProjectAnswer* answer) override
    {
        if (choices.empty()) return false;
        answer->jobName = m_jobName;
        answer->panelTypeName = choices.front().panelTypeName;
        answer->screenWidth = choices.front().resolutions.front().first;
        answer->screenHeight = choices.front().resolutions.front().second;
        return true;
    }
    void BeginProgress(const std::string&) override {}
    void EndProgress() override {}

private:
    std::string m_jobName;
};
