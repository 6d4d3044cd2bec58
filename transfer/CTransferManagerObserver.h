// Told of the transfer manager's changes: saved connections, the
// connection, its devices, the transfer client's states and questions, and
// the jobs of the queue. Every slot does nothing by default;
// OnConfirmContinue answers yes.
#pragma once

#include "transfer/SOnlineDevice.h"

#include <cstdint>
#include <string>

class CTransferManagerObserver {
public:
    virtual ~CTransferManagerObserver() = default;
    virtual void OnConnectionAdded(std::int32_t /*connection*/) {}
    virtual void OnConnectionChanged(std::int32_t /*connection*/) {}
    virtual void OnConnectionDeleted(std::int32_t /*connection*/) {}
    virtual void OnConnected(std::int32_t /*connection*/, std::uint16_t /*device*/, std::uint16_t /*system*/,
                             bool /*authenticated*/, bool /*encrypted*/) {}
    virtual void OnConnectionLost(std::int32_t /*connection*/) {}
    virtual void OnDisconnected(std::int32_t /*connection*/) {}
    virtual void OnDeviceOnline(std::int32_t /*connection*/, const SOnlineDevice& /*device*/) {}
    virtual void OnDeviceOffline(std::int32_t /*connection*/, const SOnlineDevice& /*device*/) {}
    virtual void OnDeviceUpdate(std::int32_t /*connection*/, const SOnlineDevice& /*device*/) {}
    virtual void OnDeviceListComplete(std::int32_t /*connection*/) {}
    virtual void OnConnectionError(std::int32_t /*connection*/) {}
    virtual void OnStateEntered(std::int32_t /*connection*/, const std::string& /*state*/) {}
    virtual void OnStateLeft(std::int32_t /*connection*/, const std::string& /*state*/, int /*ok*/) {}
    virtual bool OnConfirmContinue(std::int32_t /*connection*/, std::int32_t /*job*/, const std::string& /*state*/,
                                   const std::string& /*question*/)
    {
        return true;
    }
    virtual void OnTransferError(std::int32_t /*connection*/, std::int32_t /*job*/, const std::string& /*state*/,
                                 const std::string& /*message*/) {}
    virtual void OnTransferAdded(std::int32_t /*job*/) {}
    virtual void OnTransferRemoved(std::int32_t /*job*/) {}
    virtual void OnTransferFileProgress(std::int32_t /*job*/, const std::string& /*file*/, const std::string& /*status*/,
                                        int /*filesDone*/, int /*filesTotal*/, std::uint32_t /*done*/,
                                        std::uint32_t /*total*/) {}
    virtual void OnTransferStatusChanged(std::int32_t /*job*/, std::int32_t /*status*/) {}
    virtual void OnTransferComplete(std::int32_t /*connection*/, std::int32_t /*job*/) {}
    virtual void OnTransferAborted(std::int32_t /*connection*/, std::int32_t /*job*/) {}
};
