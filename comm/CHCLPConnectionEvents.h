// What a controller connection tells its listeners. Every event arrives on
// the thread that runs the connection's timer (the main thread), at most
// once a second; the bodies do nothing, so a listener overrides only the
// events it cares about.
#pragma once

#include <cstdint>

namespace CommLink {

class CHCLPConnectionEvents {
public:
    virtual ~CHCLPConnectionEvents() = default;
    // The master accepted the device's information or pinged it.
    virtual void OnOnline() {}
    // The first tick of an open link.
    virtual void OnConnected() {}
    // The link is down (closed or lost).
    virtual void OnDisconnected() {}
    // Nothing was received for longer than the blink limit.
    virtual void OnBlinkTimeOut() {}
    // A message that asked for an acknowledgement got none within the
    // acknowledgement limit (the message's sequence id, host order).
    virtual void OnMsgAckTimeOut(std::uint16_t /*sequenceId*/) {}
    // The verdicts of an authentication exchange.
    virtual void OnAuthenticated() {}
    virtual void OnAuthenticationFailed() {}
    virtual void OnEncryptionNotSupported() {}
    virtual void OnInsufficientRights() {}
};

}  // namespace CommLink
