// A user prompt for tests: records every message and answers from a queue
// (IDOK, or IDYES for yes/no boxes, when the queue is empty). Registers
// itself for its lifetime and restores the previous prompt afterwards.
#pragma once

#include "model/core/CUserPrompt.h"

#include <deque>
#include <string>
#include <vector>

namespace RavlinTestSupport {

class RecordingPrompt : public CUserPrompt {
public:
    struct Message {
        std::string text;
        unsigned style = 0;
    };

    RecordingPrompt() : m_previous(GetUserPrompt()) { SetUserPrompt(this); }
    RecordingPrompt(const RecordingPrompt&) = delete;
    RecordingPrompt& operator=(const RecordingPrompt&) = delete;
    ~RecordingPrompt() override { SetUserPrompt(m_previous); }

    int ShowMessageBox(const std::string& text, unsigned style) override
    {
        messages.push_back({text, style});
        if (!answers.empty()) {
            int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }

    std::vector<Message> messages;
    std::deque<int> answers;

private:
    CUserPrompt* m_previous;
};

}  // namespace RavlinTestSupport
