#include "comm/CProtocolBase.h"

#include "comm/clTrace.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace CommLink {

CProtocolBase::CProtocolBase()
{
    m_dataHandlers.mutex.Create(nullptr, false, nullptr);
    m_errorHandlers.mutex.Create(nullptr, false, nullptr);
}

CProtocolBase::~CProtocolBase()
{
    ClearDataHandlers();
    if (m_errorHandlers.mutex.Wait(m_waitLimit)) {
        m_errorHandlers.handlers.clear();
        m_errorHandlers.mutex.Release();
    }
}

template <class Handler>
bool CProtocolBase::Add(SHandlerList<Handler>& list, Handler* handler)
{
    if (!list.mutex.Wait(m_waitLimit)) return false;
    if (handler && std::find(list.handlers.begin(), list.handlers.end(), handler) == list.handlers.end())
        list.handlers.push_back(handler);
    list.mutex.Release();
    return true;
}

template <class Handler>
int CProtocolBase::Remove(SHandlerList<Handler>& list, Handler* handler)
{
    if (!list.mutex.Wait(m_waitLimit)) return 0;
    const auto it = std::find(list.handlers.begin(), list.handlers.end(), handler);
    const bool found = it != list.handlers.end();
    if (found) list.handlers.erase(it);
    list.mutex.Release();
    return found ? 1 : 0;
}

template <class Handler>
int CProtocolBase::Count(SHandlerList<Handler>& list)
{
    if (!list.mutex.Wait(m_waitLimit)) return 0;
    const int count = static_cast<int>(list.handlers.size());
    list.mutex.Release();
    return count;
}

template <class Handler>
Handler* CProtocolBase::At(SHandlerList<Handler>& list, int index)
{
    if (!list.mutex.Wait(m_waitLimit)) return nullptr;
    Handler* handler = index >= 0 && static_cast<std::size_t>(index) < list.handlers.size()
                           ? list.handlers[static_cast<std::size_t>(index)]
                           : nullptr;
    list.mutex.Release();
    return handler;
}

bool CProtocolBase::AddDataHandler(CDataHandlerBase* handler) { return Add(m_dataHandlers, handler); }
int CProtocolBase::RemoveDataHandler(CDataHandlerBase* handler) { return Remove(m_dataHandlers, handler); }
bool CProtocolBase::AddErrorHandler(CErrorHandlerBase* handler) { return Add(m_errorHandlers, handler); }
int CProtocolBase::RemoveErrorHandler(CErrorHandlerBase* handler) { return Remove(m_errorHandlers, handler); }
int CProtocolBase::GetDataHandlerCount() { return Count(m_dataHandlers); }
CDataHandlerBase* CProtocolBase::GetDataHandler(int index) { return At(m_dataHandlers, index); }
int CProtocolBase::GetErrorHandlerCount() { return Count(m_errorHandlers); }
CErrorHandlerBase* CProtocolBase::GetErrorHandler(int index) { return At(m_errorHandlers, index); }

void CProtocolBase::ClearDataHandlers()
{
    if (!m_dataHandlers.mutex.Wait(m_waitLimit)) return;
    m_dataHandlers.handlers.clear();
    m_dataHandlers.mutex.Release();
}

bool CProtocolBase::LockReceiveMutex()
{
    if (!m_receiveMutexMade.load()) {
        std::lock_guard<std::mutex> lock(m_receiveMutexMaking);
        if (!m_receiveMutex) {
            auto mutex = std::make_unique<Threading::CMutex>();
            if (!mutex->Create(nullptr, false, nullptr)) {
                clTrace("CProtocolBase::LockReceiveMutex()-Failed to create protocol receive mutex!\n");
                return false;
            }
            m_receiveMutex = std::move(mutex);
            m_receiveMutexMade = true;
        }
    }
    return m_receiveMutex->Wait(m_waitLimit);
}

bool CProtocolBase::TryLockReceiveMutex() { return m_receiveMutexMade.load() && m_receiveMutex->Wait(0); }

void CProtocolBase::UnlockReceiveMutex()
{
    if (m_receiveMutexMade.load()) m_receiveMutex->Release();
}

void CProtocolBase::NotifyErrorHandlers(int kind, std::int32_t code, const char* text)
{
    const char* message = text ? text : "";
    if (*message) {
        const std::size_t n = std::strlen(message);
        clTrace("%s%s", message, message[n - 1] == '\n' ? "" : "\n");
    }
    const int count = GetErrorHandlerCount();
    for (int i = 0; i < count; ++i)
        if (CErrorHandlerBase* handler = GetErrorHandler(i)) handler->OnError(kind, code, message);
}

}  // namespace CommLink
