// The stores behind the saved connections' passwords: the same contract for
// the session store and (where a secret service answers) the desktop's, and
// the fallback to the session store, said once, when no service answers.
#include "support/ScopedTempFolder.h"
#include "transfer/CMemorySecretStore.h"
#include "transfer/CSecretServiceStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

void CheckContract(ISecretStore& store)
{
    // Names differ only in case, carry Windows-1252 letters or spaces: each
    // is its own key.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Office", "s3cret"},
        {"office", "other"},
        {"Caf\xe9 panel", "p\xe4ss w\xf6rd"},
        {"Empty", ""},
    };
    for (const auto& [name, secret] : rows) store.Store(name, secret);
    for (const auto& [name, secret] : rows) {
        SCOPED_TRACE(name);
        std::string found = "unchanged";
        ASSERT_TRUE(store.Lookup(name, &found));
        EXPECT_EQ(found, secret);
        EXPECT_TRUE(store.Lookup(name, nullptr));
    }
    store.Store("Office", "replaced");
    std::string found;
    ASSERT_TRUE(store.Lookup("Office", &found));
    EXPECT_EQ(found, "replaced");

    for (const auto& row : rows) store.Clear(row.first);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        found = "unchanged";
        EXPECT_FALSE(store.Lookup(row.first, &found));
        EXPECT_EQ(found, "unchanged");
    }
    store.Clear("Never stored");  // nothing to forget is no fault
    EXPECT_FALSE(store.Lookup("Never stored", nullptr));
}

TEST(SecretStoreTest, TheSessionStoreKeepsTheContract)
{
    CMemorySecretStore store;
    CheckContract(store);
}

TEST(SecretStoreTest, TheSecretServiceStoreKeepsTheContractWhereOneAnswers)
{
    const std::unique_ptr<CSecretServiceStore> store = CSecretServiceStore::Open();
    if (!store) GTEST_SKIP() << "no secret service answers here";
    CheckContract(*store);
}

TEST(SecretStoreTest, WithoutASecretServiceThePasswordsStayInTheSessionAndThatIsSaidOnce)
{
    RavlinTestSupport::ScopedTempFolder runtime;
    // No address at all, then one where no bus listens.
    const std::vector<std::optional<std::string>> addresses = {
        std::nullopt, "unix:path=" + runtime.File("no-bus-here")};
    int said = 0;
    std::string notice;
    for (const auto& address : addresses) {
        SCOPED_TRACE(address.value_or("(none)"));
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address ? address->c_str() : nullptr);
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.Path().c_str());
        EXPECT_EQ(CSecretServiceStore::Open(), nullptr);
        std::unique_ptr<ISecretStore> store = CSecretServiceStore::OpenOrMemory([&](const char* text) {
            ++said;
            notice = text;
        });
        ASSERT_NE(store, nullptr);
        EXPECT_NE(dynamic_cast<CMemorySecretStore*>(store.get()), nullptr);
        store->Store("Office", "s3cret");
        std::string found;
        EXPECT_TRUE(store->Lookup("Office", &found));
        EXPECT_EQ(found, "s3cret");
    }
    EXPECT_EQ(said, 1);
    EXPECT_EQ(notice, CSecretServiceStore::kNoServiceNotice);
    EXPECT_EQ(notice.find("s3cret"), std::string::npos);
}

}  // namespace
