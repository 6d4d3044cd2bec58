/*
 * Holds a handle to a shared mutex object, found by name or made unnamed. Ownership belongs to the
 * thread that waited, not to this handle.
 */
#include "platform/threading/CMutex.h"

namespace Threading {

bool CMutex::Create(const void*, bool initiallyOwned, const char* name)
{
    Close();
    bool existed = false;
    if (!name || !*name) {
        m_handle = std::make_shared<CMutexObject>(std::string());
    } else {
        m_handle = CreateNamedObject(CWaitableObject::Kind::Mutex, name,
            [&] { return std::make_shared<CMutexObject>(name); }, existed);
    }
    if (!m_handle) return false;
    // Ownership is taken by an ordinary wait, so it needs its own Release; the zero limit keeps
    // Create from blocking.
    if (initiallyOwned && !existed) m_handle->Wait(0);
    return true;
}

bool CMutex::Open(const char* name, unsigned long, bool)
{
    Close();
    if (!name || !*name) return false;
    m_handle = OpenNamedObject(CWaitableObject::Kind::Mutex, name);
    return m_handle != nullptr;
}

bool CMutex::Release()
{
    if (!m_handle) return false;
    return static_cast<CMutexObject*>(m_handle.get())->Release();
}

}  // namespace Threading
