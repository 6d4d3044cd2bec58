// Fuzz target for the settings file reader: any input is either refused as
// damaged (leaving an empty store) or read; what was read writes out and
// reads back to the same text. Nothing may crash or allocate without bound.
#include "platform/settings/CSettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A store without a file: nothing is ever written.
    static CSettingsStore store("");
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (store.LoadText(text) != S_OK) {
        // Refused: the store is empty.
        std::vector<std::string> keys;
        for (SettingsHive hive : {SettingsHive::CurrentUser, SettingsHive::LocalMachine}) {
            if (store.EnumSubKeys(hive, "", &keys) != S_OK || !keys.empty()) std::abort();
            if (store.EnumValues(hive, "", &keys) != S_OK || !keys.empty()) std::abort();
        }
        return 0;
    }
    const std::string first = store.Serialise();
    if (store.LoadText(first) != S_OK) std::abort();
    if (store.Serialise() != first) std::abort();
    return 0;
}
