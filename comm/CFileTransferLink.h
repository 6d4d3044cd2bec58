// What a file transfer needs of its controller connection: send a message,
// the own address on the connection, the kind of transport, acknowledgement
// tracking, and the connection's data-handler list. The controller
// connection offers all of it; CHCLPConnectionLink adapts one, and tests
// give a link of their own.
#pragma once

#include <cstdint>

namespace CommLink {

class CDataHandlerBase;
class CHCLPMsgBase;

class CFileTransferLink {
public:
    // Transport kinds, as the connection's transport type codes.
    static constexpr int kNoTransport = 0;
    static constexpr int kTcpTransport = 1;
    static constexpr int kSerialTransport = 2;

    virtual ~CFileTransferLink() = default;

    // Hands the message's packet to the transport; false when it was not sent.
    virtual bool SendMsg(CHCLPMsgBase& message) = 0;
    // The messages sent so far leave now: a connection may hold the sends
    // made while it hands a read to its handlers until the read is handled,
    // which would carry them past a pause that is to follow them on the line.
    virtual void FlushSends() {}
    // The own device and system on the connection.
    virtual void GetDeviceAddress(std::uint16_t& device, std::uint16_t& system) = 0;
    // kNoTransport while the connection has none.
    virtual int GetTransportType() = 0;
    // Acknowledgement tracking of the connection's timer.
    virtual void SetAckTracking(bool on) = 0;
    virtual void AddDataHandler(CDataHandlerBase* handler) = 0;
    virtual void RemoveDataHandler(CDataHandlerBase* handler) = 0;
};

}  // namespace CommLink
