// What the transfer client tells its observer (the transfer manager). Every
// operation does nothing by default; OnConfirmContinue answers yes.
#pragma once

#include "transfer/SOnlineDevice.h"

#include <cstdint>
#include <string>

class CHaldenTransportObserver {
public:
    virtual ~CHaldenTransportObserver() = default;
    virtual void OnConnectionOnline(std::uint16_t /*device*/, std::uint16_t /*system*/, bool /*authenticated*/,
                                    bool /*encrypted*/) {}
    virtual void OnConnectionLost() {}
    virtual void OnConnectionClosed() {}
    virtual void OnDeviceOnline(const SOnlineDevice& /*device*/) {}
    virtual void OnDeviceOffline(const SOnlineDevice& /*device*/) {}
    virtual void OnDeviceUpdate(const SOnlineDevice& /*device*/) {}
    virtual void OnDeviceListComplete() {}
    virtual void OnStateEntered(int /*state*/) {}
    virtual void OnStateLeft(int /*state*/, int /*ok*/) {}
    virtual int OnConfirmContinue(int /*state*/, const std::string& /*question*/) { return 1; }
    virtual void OnTransferErrorText(int /*state*/, const std::string& /*text*/) {}
    // Called on the main thread or the connection's reader thread.
    virtual void OnTransferFileProgress(const std::string& /*file*/, const std::string& /*status*/, int /*done*/,
                                        int /*total*/, std::uint32_t /*progress*/, std::uint32_t /*range*/) {}
    virtual void OnTransferComplete() {}
    virtual void OnTransferAborted() {}
};
