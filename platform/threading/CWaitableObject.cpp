#include "platform/threading/CWaitableObject.h"

#include <map>

namespace Threading {

CWaitableObject::CWaitableObject(Kind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}

CWaitableObject::~CWaitableObject() = default;

namespace {

// The lock and the table are never destroyed: objects with static storage
// (caches released at exit) still create and open named objects while the
// process's destructors run.
std::mutex& NameTableLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<std::string, std::weak_ptr<CWaitableObject>>& NameTable()
{
    static auto* table = new std::map<std::string, std::weak_ptr<CWaitableObject>>;
    return *table;
}

}  // namespace

SynchHandle CreateNamedObject(CWaitableObject::Kind kind, const std::string& name,
                              const std::function<SynchHandle()>& make, bool& existed)
{
    existed = false;
    std::lock_guard<std::mutex> lock(NameTableLock());
    auto& table = NameTable();
    auto it = table.find(name);
    if (it != table.end()) {
        if (SynchHandle held = it->second.lock()) {
            if (held->GetKind() != kind) return nullptr;
            existed = true;
            return held;
        }
    }
    SynchHandle made = make();
    if (!made) return nullptr;
    table[name] = made;
    // Forget names whose objects are gone, so the table does not grow.
    for (auto at = table.begin(); at != table.end();) {
        if (at->second.expired()) at = table.erase(at);
        else ++at;
    }
    return made;
}

SynchHandle OpenNamedObject(CWaitableObject::Kind kind, const std::string& name)
{
    std::lock_guard<std::mutex> lock(NameTableLock());
    auto& table = NameTable();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    SynchHandle held = it->second.lock();
    if (!held || held->GetKind() != kind) return nullptr;
    return held;
}

}  // namespace Threading
