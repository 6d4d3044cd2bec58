// panelsim's legacy bus: its IR device, the legacy controller that serves
// the pseudo-terminal with --legacy, and the master's pass-through that
// carries string-to-device messages to the same device.
//
// The legacy controller takes the auto-baud bytes (ESC, CR), "PASS <n>" CR
// to pass every following byte to device n, "++" ESC ESC (between two of
// the device's commands) to leave, and "ON[d,c]"/"OFF[d,c]" CR for its IR
// channels. The master's pass-through opens with message 0x0584 and
// passes the bytes of each string to device (0x000B) for that device on;
// the device's answers go back to the sender as strings to device.
#pragma once

#include "LegacyIRDevice.h"
#include "SimPacket.h"

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>

namespace PanelSim {

void LogLegacy(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct SLegacyOptions {
    bool legacyLine = false;  // the pseudo-terminal speaks the legacy controller
    std::uint16_t device = 70;
    std::uint32_t freeBytes = 32768;
    int functions = 0;  // generated functions the device holds at the start
    unsigned lineRate = 0;  // bits per second the legacy line takes (0: as fast as it goes)
    SLegacyFaults faults;
};

// Takes one legacy option at argv[i] (moving i past its value); false when
// the option is not one of them.
bool ParseLegacyOption(int argc, char** argv, int& i, SLegacyOptions& options);
extern const char kLegacyUsage[];

class CLegacyBus {
public:
    explicit CLegacyBus(const SLegacyOptions& options);

    CLegacyIRDevice& Device() { return *m_device; }
    // Another device of the bus (not owned), reached under its number both
    // through the legacy controller and through the master's pass-through.
    void AddPeer(std::uint16_t number, CLegacyBusPeer* peer) { m_peers[number] = peer; }

    // The legacy controller's line: bytes from the pseudo-terminal, and where its answers go.
    void SetLineOutput(std::function<void(const Bytes&)> output) { m_lineOutput = std::move(output); }
    void FeedLine(const std::uint8_t* bytes, std::size_t length);

    // The master's side: 0x0584 and 0x000B from a device on the controller
    // protocol; answers go to reply (a packet without addresses filled in
    // beyond its message and data, addressed by the caller).
    void OnMasterPassThru(const SPacket& packet);
    // True when the string was for a device of the bus with pass-through open.
    bool OnMasterString(const SPacket& packet, std::function<void(const Bytes& answer)> reply);
    // A command to device (0x000C) for a device of the bus with pass-through open.
    bool OnMasterCommand(const SPacket& packet, std::function<void(const Bytes& answer)> reply);

private:
    void TakeLine(const std::uint8_t* bytes, std::size_t length);
    void OnLineText(const std::string& line);
    CLegacyBusPeer* Peer(std::uint16_t number) const;
    // Waits the time the bytes take at the line rate (ten bits a byte).
    void Pace(std::size_t bytes) const;

    SLegacyOptions m_options;
    std::unique_ptr<CLegacyIRDevice> m_device;
    std::map<std::uint16_t, CLegacyBusPeer*> m_peers;
    CLegacyBusPeer* m_linePeer = nullptr;  // the device the line passes to
    std::function<void(const Bytes&)> m_lineOutput;
    bool m_linePassThru = false;
    std::string m_lineText;
    int m_escapes = 0;
    Bytes m_tail;  // the last bytes passed through, for the leave sequence
    std::set<std::uint16_t> m_masterPassThru;  // devices the master passes strings to
};

}  // namespace PanelSim
