/*
 * Keeps secrets in a map by name and zeroes a value's bytes before it is replaced, erased or
 * destroyed.
 */
#include "transfer/CMemorySecretStore.h"

#include <algorithm>

void CMemorySecretStore::Wipe(std::string& text)
{
    // Through volatile the zeros count as real writes; plain ones, just before clear(), could be
    // optimised away.
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
    text.clear();
}

CMemorySecretStore::~CMemorySecretStore()
{
    for (auto& entry : m_secrets) Wipe(entry.second);
}

bool CMemorySecretStore::Lookup(const std::string& name, std::string* secret) const
{
    const auto found = m_secrets.find(name);
    if (found == m_secrets.end()) return false;
    if (secret) *secret = found->second;
    return true;
}

void CMemorySecretStore::Store(const std::string& name, const std::string& secret)
{
    auto& kept = m_secrets[name];
    // Wiped before the assignment, which may free the old buffer.
    Wipe(kept);
    kept = secret;
}

void CMemorySecretStore::Clear(const std::string& name)
{
    const auto found = m_secrets.find(name);
    if (found == m_secrets.end()) return;
    Wipe(found->second);
    m_secrets.erase(found);
}
