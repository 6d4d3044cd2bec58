// The application's settings profile, as the windows see it: the store the
// program keeps its settings in, its registry key ("ORV Corp.") and its
// profile name ("Ravlin5"). The application object registers them while it
// exists; windows made without an application (tests, tools) find none and
// remember nothing.
#pragma once

#include <string>

class CSettingsStore;

class CAppProfile {
public:
    // Called by the application object when it is made and when it goes.
    static void Register(CSettingsStore* store, std::string registryKey, std::string profileName);
    static void Unregister();

    // Whether an application object exists.
    static bool Exists();
    static CSettingsStore* GetStore();
    static const std::string& GetRegistryKey();
    static const std::string& GetProfileName();

    // The current user's key of a section of the profile: "Software\" + the
    // registry key + "\" (both left out without a registry key) + the
    // profile name + "\" + the section. Empty without an application.
    static std::string SectionKey(const std::string& section);
};
