// The dispatch rule of the controller-protocol handler interfaces: a table
// of rows keyed by message id, each building the row's message class from
// the packet on the stack and calling the row's typed operation. A command
// without a row is ignored without a report; a CommLinkException (a
// malformed packet or a failure of the receiver) becomes one trace line
// holding its text.
#pragma once

#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"
#include "platform/threading/CommLinkException.h"

#include <cstdint>
#include <span>

namespace CommLink {

template <class Handler>
struct SHCLPRoute {
    std::uint16_t messageId;
    void (*invoke)(Handler& handler, const std::uint8_t* packet, std::uint32_t length);
};

// Builds Message from the packet and calls (handler.*Operation)(&message).
template <class Handler, class Message, void (Handler::*Operation)(Message*)>
void InvokeHCLPRoute(Handler& handler, const std::uint8_t* packet, std::uint32_t length)
{
    Message message(packet, length);
    (handler.*Operation)(&message);
}

template <class Handler, class Message, void (Handler::*Operation)(Message*)>
constexpr SHCLPRoute<Handler> HCLPRoute()
{
    return {Message::kMessageId, &InvokeHCLPRoute<Handler, Message, Operation>};
}

inline void TraceHCLPException(const CommLinkException& e) { clTrace("%s", e.GetMessage().c_str()); }

template <class Handler>
void DispatchHCLPRoutes(Handler& handler, std::span<const SHCLPRoute<Handler>> routes, const std::uint8_t* packet,
                        std::uint32_t length)
{
    if (!packet || length < SHCLPMessage::kMinimumSize) return;
    const std::uint16_t id = ReadBE16(packet + SHCLPMessage::kMessageId);
    for (const SHCLPRoute<Handler>& route : routes) {
        if (route.messageId != id) continue;
        try {
            route.invoke(handler, packet, length);
        } catch (const CommLinkException& e) {
            TraceHCLPException(e);
        }
        return;
    }
}

}  // namespace CommLink
