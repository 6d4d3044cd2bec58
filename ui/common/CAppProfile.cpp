/*
 * Keeps one process-wide record of the registered store and names, which the static methods read.
 * The store pointer alone tells whether an application is registered; the store is not owned here.
 */
#include "ui/common/CAppProfile.h"

#include <utility>

namespace {

struct Profile {
    CSettingsStore* store = nullptr;
    std::string registryKey;
    std::string profileName;
};

Profile& Current()
{
    static Profile profile;
    return profile;
}

}  // namespace

void CAppProfile::Register(CSettingsStore* store, std::string registryKey, std::string profileName)
{
    Profile& p = Current();
    p.store = store;
    p.registryKey = std::move(registryKey);
    p.profileName = std::move(profileName);
}

// Overwrites the record in place, so references handed out by the name getters stay valid but then
// read as empty.
void CAppProfile::Unregister() { Current() = Profile(); }

bool CAppProfile::Exists() { return Current().store != nullptr; }

CSettingsStore* CAppProfile::GetStore() { return Current().store; }

const std::string& CAppProfile::GetRegistryKey() { return Current().registryKey; }

const std::string& CAppProfile::GetProfileName() { return Current().profileName; }

std::string CAppProfile::SectionKey(const std::string& section)
{
    const Profile& p = Current();
    if (p.store == nullptr) return {};
    std::string key = "Software\\";
    // For example, "ORV Corp.", "Ravlin5" and "Panel" give "Software\ORV Corp.\Ravlin5\Panel".
    if (!p.registryKey.empty()) key += p.registryKey + "\\";
    key += p.profileName + "\\" + section;
    return key;
}
