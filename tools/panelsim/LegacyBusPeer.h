// A device on panelsim's legacy bus: it is fed the bytes that reach it
// (through the legacy controller's pass-through or a master's
// string-to-device messages) and answers through the output it was given.
#pragma once

#include "SimPacket.h"

#include <functional>
#include <string>

namespace PanelSim {

class CLegacyBusPeer {
public:
    using Output = std::function<void(const Bytes& bytes)>;

    virtual ~CLegacyBusPeer() = default;
    void SetOutput(Output output) { m_output = std::move(output); }
    virtual void Feed(const std::uint8_t* bytes, std::size_t length) = 0;
    // Whether the peer stands between two commands, so that the
    // pass-through leave sequence may be taken as such.
    virtual bool AtCommandBoundary() const { return true; }
    // A command message (not a string) the master passed to the device.
    virtual void OnCommand(const std::string& /*text*/) {}

protected:
    void Emit(const Bytes& bytes)
    {
        if (m_output && !bytes.empty()) m_output(bytes);
    }

private:
    Output m_output;
};

}  // namespace PanelSim
