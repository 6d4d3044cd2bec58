/*
 * Puts a counting semaphore behind the base's handle: an unnamed one is private to this object, a
 * named one is shared through the process-wide table. Both ways of getting one drop the old handle
 * first, so a failed call leaves none.
 */
#include "platform/threading/CSemaphore.h"

namespace Threading {

bool CSemaphore::Create(const void*, long initialCount, long maximumCount, const char* name)
{
    Close();
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) return false;
    if (!name || !*name) {
        m_handle = std::make_shared<CSemaphoreObject>(std::string(), initialCount, maximumCount);
        return true;
    }
    bool existed = false;
    // An existing semaphore of this name keeps its own counts; those passed here are ignored.
    m_handle = CreateNamedObject(CWaitableObject::Kind::Semaphore, name,
        [&] { return std::make_shared<CSemaphoreObject>(name, initialCount, maximumCount); }, existed);
    return m_handle != nullptr;
}

bool CSemaphore::Open(const char* name, unsigned long, bool)
{
    Close();
    if (!name || !*name) return false;
    m_handle = OpenNamedObject(CWaitableObject::Kind::Semaphore, name);
    return m_handle != nullptr;
}

bool CSemaphore::Release()
{
    if (!m_handle) return false;
    return static_cast<CSemaphoreObject*>(m_handle.get())->Release(1, nullptr);
}

}  // namespace Threading
