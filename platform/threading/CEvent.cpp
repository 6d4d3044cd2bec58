/*
 * Holds a handle to a shared event object and forwards signalling to it. Named events go through
 * the named-object functions, while unnamed ones are made directly. Without a handle the
 * signalling calls return false.
 */
#include "platform/threading/CEvent.h"

namespace Threading {

bool CEvent::Create(const void*, bool manualReset, bool initialState, const char* name)
{
    Close();
    if (!name || !*name) {
        m_handle = std::make_shared<CEventObject>(std::string(), manualReset, initialState);
        return m_handle != nullptr;
    }
    bool existed = false;
    m_handle = CreateNamedObject(CWaitableObject::Kind::Event, name,
        [&] { return std::make_shared<CEventObject>(name, manualReset, initialState); }, existed);
    return m_handle != nullptr;
}

bool CEvent::Open(const char* name, unsigned long, bool)
{
    Close();
    if (!name || !*name) return false;
    m_handle = OpenNamedObject(CWaitableObject::Kind::Event, name);
    return m_handle != nullptr;
}

CEventObject* CEvent::Object() const
{
    // The cast is unchecked: it relies on Create and Open asking for the Event kind only, and
    // callers test the handle for null first.
    return static_cast<CEventObject*>(m_handle.get());
}

bool CEvent::Set()
{
    if (!m_handle) return false;
    Object()->Set();
    return true;
}

bool CEvent::Reset()
{
    if (!m_handle) return false;
    Object()->Reset();
    return true;
}

bool CEvent::Pulse()
{
    if (!m_handle) return false;
    Object()->Pulse();
    return true;
}

bool CEvent::Release()
{
    return Set();
}

}  // namespace Threading
