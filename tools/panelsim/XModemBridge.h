// A legacy device of panelsim's bus that is lrzsz: the bytes that reach it
// (through the master's pass-through) go to a pseudo-terminal, the
// program's standard input, and what it writes comes back as the device's
// answer.
//
// The device takes files ("rx") or gives one ("sx"). It starts its program
// when it is told to: a receiving device on a load command (LOAD, BLOAD,
// DFLASH, BFLASH, SFLASHn, #(13), #(15)), a sending device on the SEND or
// #(14) text. Before that, and after the program ended, bytes that reach
// it are dropped. With a line rate, both directions take the time their
// bytes take on the bus (ten bits a byte).
#pragma once

#include "LegacyBusPeer.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace PanelSim {

// How the bridge has its descriptors served by the event loop.
struct SDescriptorWatch {
    std::function<void(int fd, std::function<void()> onReady)> add;
    std::function<void(int fd)> remove;
};

struct SXModemDeviceOption {
    std::uint16_t number = 0;
    bool receives = true;  // rx; false: sx
    std::string folder;    // where the program runs
    std::string name;      // the file it writes or reads, a plain name in the folder
};

// "N:rx:PATH" or "N:sx:PATH"; false (with the reason in error) for
// anything else.
bool ParseXModemDevice(const std::string& text, SXModemDeviceOption* option, std::string* error);

class CXModemBridge : public CLegacyBusPeer {
public:
    CXModemBridge(const SXModemDeviceOption& option, unsigned lineRate, SDescriptorWatch watch);
    ~CXModemBridge() override;
    CXModemBridge(const CXModemBridge&) = delete;
    CXModemBridge& operator=(const CXModemBridge&) = delete;

    // Opens the pseudo-terminal pair; false when the system has none.
    bool Open();
    std::uint16_t Number() const { return m_option.number; }
    bool Running() const { return m_pid > 0; }

    void Feed(const std::uint8_t* bytes, std::size_t length) override;
    void OnCommand(const std::string& text) override;

private:
    bool Start();
    void OnAnswers();
    void OnProgramEnded();
    void WriteTerminal(const std::uint8_t* bytes, std::size_t length);
    // Waits until the line has carried count more bytes in one direction.
    void Pace(std::chrono::steady_clock::time_point& free, std::size_t count) const;
    bool StartsOnText(const std::string& line) const;

    SXModemDeviceOption m_option;
    unsigned m_lineRate;
    SDescriptorWatch m_watch;
    int m_master = -1;
    int m_slaveKeep = -1;  // held open so that the line outlives each program
    int m_answers = -1;    // the program's output
    std::string m_slavePath;
    pid_t m_pid = -1;
    int m_pidFd = -1;
    std::string m_text;  // the text before the program starts, up to CR
    std::chrono::steady_clock::time_point m_toDeviceFree{}, m_fromDeviceFree{};
};

}  // namespace PanelSim
