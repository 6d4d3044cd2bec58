// The passwords of this session only: they are never written anywhere and
// their bytes are wiped when replaced, cleared or when the store goes.
#pragma once

#include "transfer/ISecretStore.h"

#include <map>
#include <string>

class CMemorySecretStore : public ISecretStore {
public:
    CMemorySecretStore() = default;
    CMemorySecretStore(const CMemorySecretStore&) = delete;
    CMemorySecretStore& operator=(const CMemorySecretStore&) = delete;
    ~CMemorySecretStore() override;

    bool Lookup(const std::string& name, std::string* secret) const override;
    void Store(const std::string& name, const std::string& secret) override;
    void Clear(const std::string& name) override;

    // Overwrites the text's bytes before it is emptied.
    static void Wipe(std::string& text);

private:
    std::map<std::string, std::string> m_secrets;
};
