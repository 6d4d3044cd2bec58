// Stands in for the main window as the receiver of help commands while it
// lives: records each command with the help id it carried, and gives the
// previous receiver back at its end.
#pragma once

#include "ui/common/CContextHelp.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace AppTest {

class RecordingHelpHost : public IContextHelpHost {
public:
    explicit RecordingHelpHost(std::uint32_t startId) : id(startId), m_before(CContextHelp::Host())
    {
        CContextHelp::SetHost(this);
    }
    ~RecordingHelpHost() { CContextHelp::SetHost(m_before); }
    RecordingHelpHost(const RecordingHelpHost&) = delete;
    RecordingHelpHost& operator=(const RecordingHelpHost&) = delete;

    std::uint32_t GetContextHelpId() const override { return id; }
    void SetContextHelpId(std::uint32_t value) override { id = value; }
    void SendCommand(std::uint32_t command) override { sent.emplace_back(command, id); }

    std::uint32_t id;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;

private:
    IContextHelpHost* m_before;
};

}  // namespace AppTest
