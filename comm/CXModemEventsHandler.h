// Where an XModem transfer's bytes, blocks and end go: the control bytes
// and frames to send, the data received, the blocks to read for sending.
// The defaults do nothing.
#pragma once

#include <cstdint>

namespace CommLink {

class CXModemEventsHandler {
public:
    virtual ~CXModemEventsHandler() = default;
    // Sends one control byte (ACK, NAK, CAN, EOT or the receiver's 'C').
    virtual void OnXModemResponse(std::uint8_t /*byte*/) {}
    // A received block's data, delivered once the block after it (or the
    // end) arrived.
    virtual void OnXModemData(const std::uint8_t* /*bytes*/, std::uint32_t /*length*/) {}
    // The transfer ended: the receiver saw the last EOT, or the sender's
    // EOTs went out after the last block was acknowledged.
    virtual void OnXModemComplete() {}
    // Reads up to length bytes of block number block into buffer; bytesRead
    // gets the count read. True when exactly length bytes were read.
    virtual bool OnXModemReadBlock(std::uint8_t /*block*/, std::uint8_t* /*buffer*/, std::uint32_t /*length*/,
                                   std::uint32_t& bytesRead)
    {
        bytesRead = 0;
        return false;
    }
    // Sends one frame.
    virtual void OnXModemSendBlock(const std::uint8_t* /*bytes*/, std::uint32_t /*length*/) {}
    // After a send's EOTs: the receiver acknowledged the end.
    virtual void OnXModemEndAcknowledged() {}
    // After a send's EOTs: the receiver asked for the end again (a NAK),
    // which one more EOT answers after a pause. False when the end is over
    // already (the channel closed): nothing more is sent.
    virtual bool OnXModemEndAskedAgain() { return true; }
};

}  // namespace CommLink
