#include "platform/threading/CORVMutex.h"

CORVMutex::CORVMutex(const char* text, bool initiallyOwned, const char* name, const void* securityAttributes)
    : m_text(text ? text : "")
{
    // An existing mutex of that name is opened and not taken; only a mutex
    // made here can start owned.
    const bool existedBefore = name && *name && Threading::OpenNamedObject(
        Threading::CWaitableObject::Kind::Mutex, name) != nullptr;
    m_mutex.Create(securityAttributes, initiallyOwned, name);
    if (initiallyOwned && !existedBefore && m_mutex.GetHandle()) m_held = 1;
}

CORVMutex::~CORVMutex()
{
    while (m_held > 0 && m_mutex.Release()) --m_held;
    m_mutex.Close();
}

bool CORVMutex::Lock(unsigned long milliseconds)
{
    if (!m_mutex.GetHandle()) return false;
    if (!m_mutex.Wait(milliseconds)) return false;
    ++m_held;
    return true;
}

bool CORVMutex::Unlock()
{
    if (m_held == 0 || !m_mutex.Release()) return false;
    --m_held;
    return true;
}
