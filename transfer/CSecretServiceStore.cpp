#include "transfer/CSecretServiceStore.h"

#include "platform/TextCodec.h"
#include "platform/dynload/CLazyLibrary.h"
#include "transfer/CMemorySecretStore.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>

namespace {

// libsecret, with GIO and GObject under it, is opened when the store is
// first opened rather than loaded with the program: most starts never ask
// the secret service (no session bus) and should not pay for loading and
// relocating those libraries.
enum SecretFunction : std::size_t {
    kServiceGetSync,
    kPasswordLookupSync,
    kPasswordStoreSync,
    kPasswordClearSync,
    kPasswordFree,
    kObjectUnref,
    kErrorFree,
};

CLazyLibrary& SecretLibrary()
{
    static CLazyLibrary library("libsecret-1.so.0",
                                {"secret_service_get_sync", "secret_password_lookup_sync", "secret_password_store_sync",
                                 "secret_password_clear_sync", "secret_password_free", "g_object_unref", "g_error_free"});
    return library;
}

// The function of the loaded library with the declaration of the real one.
template <class Function>
Function* Secret(SecretFunction which)
{
    return reinterpret_cast<Function*>(SecretLibrary().Symbol(which));
}

// Names are kept as the user typed them (Windows-1252 inside), as UTF-8 on
// the bus.
const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.ravlin5.SavedConnection",
        SECRET_SCHEMA_NONE,
        {{"connection", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// GIO falls back to launching a bus of its own when no address is known;
// the program never wants that, so it looks for an address first.
bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info{};
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

void Drop(GError* error)
{
    if (error) Secret<decltype(::g_error_free)>(kErrorFree)(error);
}

}  // namespace

const char* const CSecretServiceStore::kNoServiceNotice =
    "No secret service answers: passwords are asked at connect and kept for this session only.";

std::unique_ptr<CSecretServiceStore> CSecretServiceStore::Open()
{
    if (!HasSessionBus()) return nullptr;
    // Without the library there is no service to ask.
    if (!SecretLibrary().Load()) return nullptr;
    GError* error = nullptr;
    // Opening a session asks the service itself, not only the bus.
    SecretService* service =
        Secret<decltype(::secret_service_get_sync)>(kServiceGetSync)(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    const bool answers = service && !error;
    Drop(error);
    if (service) Secret<decltype(::g_object_unref)>(kObjectUnref)(service);
    if (!answers) return nullptr;
    return std::unique_ptr<CSecretServiceStore>(new CSecretServiceStore());
}

std::unique_ptr<ISecretStore> CSecretServiceStore::OpenOrMemory(const std::function<void(const char*)>& say)
{
    if (auto store = Open()) return store;
    static std::atomic<bool> said{false};
    if (!said.exchange(true) && say) say(kNoServiceNotice);
    return std::make_unique<CMemorySecretStore>();
}

bool CSecretServiceStore::Lookup(const std::string& name, std::string* secret) const
{
    GError* error = nullptr;
    gchar* found = Secret<decltype(::secret_password_lookup_sync)>(kPasswordLookupSync)(
        Schema(), nullptr, &error, "connection", TextCodec::Cp1252ToUtf8(name).c_str(), nullptr);
    Drop(error);
    if (!found) return false;
    if (secret) *secret = TextCodec::Utf8ToCp1252(found);
    Secret<decltype(::secret_password_free)>(kPasswordFree)(found);  // wipes the bytes
    return true;
}

void CSecretServiceStore::Store(const std::string& name, const std::string& secret)
{
    const std::string key = TextCodec::Cp1252ToUtf8(name);
    std::string text = TextCodec::Cp1252ToUtf8(secret);
    GError* error = nullptr;
    Secret<decltype(::secret_password_store_sync)>(kPasswordStoreSync)(
        Schema(), SECRET_COLLECTION_DEFAULT, ("Ravlin5 connection " + key).c_str(), text.c_str(), nullptr, &error,
        "connection", key.c_str(), nullptr);
    Drop(error);
    CMemorySecretStore::Wipe(text);
}

void CSecretServiceStore::Clear(const std::string& name)
{
    GError* error = nullptr;
    Secret<decltype(::secret_password_clear_sync)>(kPasswordClearSync)(
        Schema(), nullptr, &error, "connection", TextCodec::Cp1252ToUtf8(name).c_str(), nullptr);
    Drop(error);
}
