// The transfer manager while the program has no communication layer: it
// never connects and never queues a transfer. Initialisation still needs the
// controller transport it would observe.
#pragma once

#include "transfer/CTransferManager.h"

#include <vector>

class CIdleTransferManager : public CTransferManager {
public:
    HRESULT Initialize(void* controllerTransport) override;
    bool HasActiveOrQueuedJobs() const override { return false; }
    bool IsConnectedOrConnecting() const override { return false; }
    std::string GetConnectionName() const override { return {}; }
    // Nothing to disconnect: S_FALSE, and no notification.
    HRESULT Disconnect() override { return S_FALSE; }

    void AddObserver(CTransferManagerObserver* observer) override;
    void RemoveObserver(CTransferManagerObserver* observer) override;
    std::size_t ObserverCount() const { return m_observers.size(); }
    bool IsInitialized() const { return m_transport != nullptr; }

private:
    void* m_transport = nullptr;
    std::vector<CTransferManagerObserver*> m_observers;
};
