// The passwords of the saved connections kept by the desktop's secret
// service (the Secret Service over D-Bus, through libsecret), keyed by the
// connection's name, so that they outlive the session without ever being
// written into the settings.
#pragma once

#include "transfer/ISecretStore.h"

#include <functional>
#include <memory>
#include <string>

class CSecretServiceStore : public ISecretStore {
public:
    // The store when a secret service answers on the session bus, else null.
    // Without a session bus address nothing is tried.
    static std::unique_ptr<CSecretServiceStore> Open();

    // The store the program uses: the secret service's when one answers,
    // else a store that keeps the passwords for this session only. The
    // fallback is told to say() once per process, however often it happens.
    static std::unique_ptr<ISecretStore> OpenOrMemory(const std::function<void(const char*)>& say);
    static const char* const kNoServiceNotice;

    bool Lookup(const std::string& name, std::string* secret) const override;
    void Store(const std::string& name, const std::string& secret) override;
    void Clear(const std::string& name) override;

private:
    CSecretServiceStore() = default;
};
