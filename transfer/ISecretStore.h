// Where the passwords of the saved connections are kept, keyed by the
// connection's name: never in the settings file. The program's own store
// keeps them in memory for the session only; a desktop secret service can
// stand in its place.
#pragma once

#include <string>

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // False when nothing is kept under the name.
    virtual bool Lookup(const std::string& name, std::string* secret) const = 0;
    virtual void Store(const std::string& name, const std::string& secret) = 0;
    // Forgets the secret (wiping its bytes).
    virtual void Clear(const std::string& name) = 0;
};
