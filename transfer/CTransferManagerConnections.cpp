// The transfer manager's saved connections: added, changed and deleted
// under case-insensitive unique names, stored one binary record per
// connection and loaded once at construction. Passwords go to the secret
// store, never into the record.
#include "transfer/CTransferManager.h"

#include "platform/settings/CSettingsStore.h"
#include "transfer/CSavedConnectionRecord.h"
#include "transfer/ISecretStore.h"

#include <algorithm>
#include <cctype>

namespace {

// The size test comes first because std::equal with three iterators reads as many characters of b
// as a has. The casts matter as well: tolower is undefined for a negative char, which a byte above
// 127 can be.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr std::size_t kValueNameLimit = 259;

}  // namespace

// Rebuilds the connections through AddConnection, so ids are handed out afresh in the order the
// names are listed, and are not part of what is stored. A value that cannot be read, is not binary
// or does not decode is passed over and the rest still load.
void CTransferManager::LoadConnections()
{
    if (!m_settings) return;
    std::vector<std::string> names;
    if (m_settings->EnumValues(SettingsHive::CurrentUser, kConnectionsKey, &names) != S_OK) return;
    SConnectionSettings settings;
    for (const std::string& name : names) {
        if (name.size() > kValueNameLimit) break;
        CSettingValue value;
        if (m_settings->QueryValue(SettingsHive::CurrentUser, kConnectionsKey, name, &value) != S_OK) continue;
        if (value.type != REG_BINARY) continue;
        std::string oldPassword;
        if (!SavedConnectionRecord::Decode(value.data.data(), value.data.size(), &settings, &oldPassword)) continue;
        const std::int32_t id = AddConnection(name, settings);
        // A password that an older version wrote into the record moves to
        // the secret store; the next save leaves the field empty.
        if (id != 0 && !oldPassword.empty() && m_secrets) m_secrets->Store(name, oldPassword);
        // Overwrites the characters before the string goes out of scope, since freeing memory does
        // not erase it.
        std::fill(oldPassword.begin(), oldPassword.end(), '\0');
    }
}

void CTransferManager::ApplyClientIdentity(SSavedConnection& connection, const SConnectionSettings& settings) const
{
    connection.settings = settings;
    connection.settings.clientName = "Ravlin5";
    connection.settings.clientVersion = m_clientVersion;
    // The password is kept in the secret store only.
    std::fill(connection.settings.password.begin(), connection.settings.password.end(), '\0');
    // clear() only sets the length to zero, hence the overwriting before it.
    connection.settings.password.clear();
}

// Returns 0 for an empty name or one already taken: with "Plant" saved, "PLANT" is refused. Ids
// start at 1, so 0 is free to mean none.
std::int32_t CTransferManager::AddConnection(const std::string& name, const SConnectionSettings& settings)
{
    Lock lock(m_mutex);
    if (name.empty() || FindConnection(name) != 0) return 0;
    auto connection = std::make_unique<SSavedConnection>();
    connection->name = name;
    connection->id = m_nextConnectionId;
    ApplyClientIdentity(*connection, settings);
    if (m_secrets && !settings.password.empty()) m_secrets->Store(name, settings.password);
    const std::int32_t id = m_nextConnectionId++;
    m_connections[id] = std::move(connection);
    // Until Init has succeeded nothing is written back, so connections being loaded are not stored
    // again one by one.
    if (m_initialised) SaveConnection(id);
    Notify([&](CTransferManagerObserver& o) { o.OnConnectionAdded(id); });
    return id;
}

// Returns 1 when changed, and 0 for an empty name, an unknown id, the connected connection or a
// name held by another one.
int CTransferManager::ModifyConnection(std::int32_t id, const std::string& name, const SConnectionSettings& settings)
{
    Lock lock(m_mutex);
    if (name.empty() || id == m_connectedId) return 0;
    const auto found = m_connections.find(id);
    if (found == m_connections.end()) return 0;
    const std::int32_t other = FindConnection(name);
    // Finding the connection itself is allowed, so "plant" can become "Plant".
    if (other != 0 && other != id) return 0;
    SSavedConnection& connection = *found->second;
    const std::string oldName = connection.name;
    // Records are keyed by name, so after a rename the old value would load as a second
    // connection.
    DeleteStoredValue(oldName);
    if (m_secrets) {
        std::string password = settings.password;
        // A rename without a new password carries the kept one along: from "A" to "B" it is read
        // under "A", cleared there and stored under "B". The look-up must therefore precede the
        // Clear. With the name unchanged, an empty password clears the kept one, as does
        // authentication 0 in either case.
        if (password.empty() && oldName != name) m_secrets->Lookup(oldName, &password);
        if (oldName != name) m_secrets->Clear(oldName);
        if (settings.authentication == 0 || password.empty())
            m_secrets->Clear(name);
        else
            m_secrets->Store(name, password);
        std::fill(password.begin(), password.end(), '\0');
    }
    connection.name = name;
    ApplyClientIdentity(connection, settings);
    SaveConnection(id);
    Notify([&](CTransferManagerObserver& o) { o.OnConnectionChanged(id); });
    return 1;
}

bool CTransferManager::DeleteConnection(std::int32_t id)
{
    Lock lock(m_mutex);
    if (id == m_connectedId) return false;
    const auto found = m_connections.find(id);
    if (found == m_connections.end()) return false;
    // Observers are told before the erase, so GetConnection still answers for this id during the
    // call.
    Notify([&](CTransferManagerObserver& o) { o.OnConnectionDeleted(id); });
    const std::string name = found->second->name;
    DeleteStoredValue(name);
    if (m_secrets) m_secrets->Clear(name);
    m_connections.erase(id);
    return true;
}

// The pointer stays valid while other connections come and go, but not past the deletion of this
// one.
const SSavedConnection* CTransferManager::GetConnection(std::int32_t id) const
{
    Lock lock(m_mutex);
    const auto found = m_connections.find(id);
    return found == m_connections.end() ? nullptr : found->second.get();
}

// A copy in ascending id order, so a caller may delete connections while walking it.
std::vector<std::int32_t> CTransferManager::GetConnectionIds() const
{
    Lock lock(m_mutex);
    std::vector<std::int32_t> ids;
    for (const auto& entry : m_connections) ids.push_back(entry.first);
    return ids;
}

std::int32_t CTransferManager::FindConnection(const std::string& name) const
{
    Lock lock(m_mutex);
    for (const auto& entry : m_connections)
        if (SameName(entry.second->name, name)) return entry.first;
    return 0;
}

// Empty for an unknown id or without a secret store. The nested GetConnection locks again, which
// the recursive mutex permits.
std::string CTransferManager::GetPassword(std::int32_t id) const
{
    Lock lock(m_mutex);
    const SSavedConnection* connection = GetConnection(id);
    std::string password;
    if (connection && m_secrets) m_secrets->Lookup(connection->name, &password);
    return password;
}

void CTransferManager::SaveConnection(std::int32_t id)
{
    Lock lock(m_mutex);
    const SSavedConnection* connection = GetConnection(id);
    if (!connection || !m_settings) return;
    // A store that cannot be written keeps the connection in memory only.
    (void)m_settings->SetValue(SettingsHive::CurrentUser, kConnectionsKey, connection->name,
                               CSettingValue::Binary(SavedConnectionRecord::Encode(connection->settings)));
}

void CTransferManager::DeleteStoredValue(const std::string& name)
{
    if (m_settings) (void)m_settings->DeleteValue(SettingsHive::CurrentUser, kConnectionsKey, name);
}
