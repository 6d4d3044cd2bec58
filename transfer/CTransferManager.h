// The transfer manager as the rest of the program sees it: whether a
// controller is connected, whether transfers are running or queued, and the
// observers told of its changes. The application owns one and initialises
// it at start-up with the document manager's controller transport.
#pragma once

#include "platform/ResultCodes.h"

#include <string>

class CTransferManager;

// Told of the transfer manager's changes. The defaults do nothing.
class CTransferManagerObserver {
public:
    virtual ~CTransferManagerObserver() = default;
    virtual void OnConnected(CTransferManager&) {}
    virtual void OnDisconnected(CTransferManager&) {}
    virtual void OnTransferAdded(CTransferManager&) {}
    virtual void OnTransferRemoved(CTransferManager&) {}
    virtual int OnTransferStatusText(CTransferManager&, const std::string&) { return 1; }
};

class CTransferManager {
public:
    virtual ~CTransferManager() = default;

    // Connects the manager to the controller transport (not owned) as that
    // transport's observer; a failure when there is none or it refuses.
    virtual HRESULT Initialize(void* controllerTransport) = 0;
    // A transfer job is running or waiting.
    virtual bool HasActiveOrQueuedJobs() const = 0;
    // Connected to a panel or a master, or connecting.
    virtual bool IsConnectedOrConnecting() const = 0;
    // The current connection's name; empty when none.
    virtual std::string GetConnectionName() const = 0;
    // Starts the disconnection; OnDisconnected follows.
    virtual HRESULT Disconnect() = 0;

    virtual void AddObserver(CTransferManagerObserver* observer) = 0;
    virtual void RemoveObserver(CTransferManagerObserver* observer) = 0;
};
