// A prompt for the resource windows' tests: records the message boxes and
// answers them from a queue (IDOK, or IDYES for yes/no boxes, when empty).
#pragma once

#include "ui/viewctl/IUiPrompt.h"

#include <deque>
#include <string>
#include <vector>

namespace ResourcesTest {

class RecordingUiPrompt : public IUiPrompt {
public:
    struct Message {
        std::string text;
        unsigned style = 0;
        std::string caption;
    };
    int ShowMessage(const std::string& text, unsigned style, const std::string& caption) override
    {
        messages.push_back({text, style, caption});
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    int AskProtectedProject(const CProtectedProjectQuestion&, const CProtectionPasswordVerifier&) override
    {
        return kCancel;
    }
    CMissingResourcesAnswer AskMissingResources(std::int32_t) override { return {}; }
    void BeginProgress(const std::string&) override {}
    void EndProgress() override {}

    std::vector<Message> messages;
    std::deque<int> answers;
};

}  // namespace ResourcesTest
