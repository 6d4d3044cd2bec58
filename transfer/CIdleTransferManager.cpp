/*
 * Keeps the controller transport pointer and a list of observers without duplicates; nothing here
 * calls an observer.
 */
#include "transfer/CIdleTransferManager.h"

#include <algorithm>

HRESULT CIdleTransferManager::Initialize(void* controllerTransport)
{
    if (controllerTransport == nullptr) return E_FAIL;
    m_transport = controllerTransport;
    return S_OK;
}

void CIdleTransferManager::AddObserver(CTransferManagerObserver* observer)
{
    if (observer == nullptr) return;
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CIdleTransferManager::RemoveObserver(CTransferManagerObserver* observer)
{
    // std::remove only shifts the kept pointers forward, so erase must cut the tail; an unknown
    // pointer changes nothing.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}
