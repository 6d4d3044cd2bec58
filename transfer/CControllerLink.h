// What the transfer client needs of a controller connection besides what a
// file transfer needs: open and close it, watch its events, switch its
// time-out notification, hand it credentials. CHCLPConnectionLink gives the
// real controller connection this face; tests give one of their own.
#pragma once

#include "comm/CFileTransferLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CommLink {
class CHCLPConnectionEvents;
}

class CControllerLink : public CommLink::CFileTransferLink {
public:
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsConnected() = 0;
    virtual void AddEventsListener(CommLink::CHCLPConnectionEvents* listener) = 0;
    virtual void RemoveEventsListener(CommLink::CHCLPConnectionEvents* listener) = 0;
    // The acknowledgement timer's time-out notification.
    virtual void SetTimeoutNotify(bool on) = 0;
    virtual bool SetCredentials(const std::string& user, const std::string& password) = 0;
    virtual bool IsEncryptionRequired() = 0;
    // Open sends its dynamic-device request but waits neither for the answer
    // nor for the master's ping.
    virtual void ClearOpenWaits() = 0;
};

// How a connection is to be made: the settings, already checked and mapped.
struct SControllerLinkParams {
    bool serial = false;
    std::string host;
    int port = 1319;
    bool ping = true;
    // Serial: the port index (COM n is index n - 1) and the line settings.
    int portIndex = 0;
    int flowControl = 0;
    int baudIndex = 15;
    int parity = 0;
    int dataBitsIndex = 3;
    int stopBits = 0;
    // The own device description.
    std::string version;
    std::string deviceName;
    std::string manufacturer;
};

using CControllerLinkFactory = std::function<std::unique_ptr<CControllerLink>(const SControllerLinkParams&)>;
