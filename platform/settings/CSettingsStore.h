// The program's settings store: our stand-in for the registry.
//
// Settings live in two hives, the user's own and the machine-wide one, each a
// tree of keys addressed by backslash-separated paths such as
// "Software\ORV Corp.\Ravlin5\Settings\Paste Controls". A key holds named,
// typed values: numbers (REG_DWORD, REG_QWORD), texts (REG_SZ, REG_EXPAND_SZ,
// stored with their terminating zero byte as the registry stores them) and
// binary data (REG_BINARY). Key and value names are compared without regard
// to the case of ASCII letters and keep the case they were created with.
//
// Both hives are kept in one file under the user's configuration folder
// ($XDG_CONFIG_HOME/ravlin5/settings, else ~/.config/ravlin5/settings; the
// environment variable RAVLIN5_SETTINGS_FILE names another file). Every
// change is written through at once unless a batch is open; a save writes a
// temporary file in the same folder, flushes it to disk and renames it over
// the old file, so the previous good file survives any failed save. A damaged
// file is reported (LoadResult, LoadError), the store starts empty and the
// damaged file is kept beside the new one as "<file>.damaged" on the first
// save. Texts are 8-bit Windows-1252 like all text inside the program.
//
// All operations are safe to call from several threads.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

enum class SettingsHive {
    CurrentUser,   // HKEY_CURRENT_USER
    LocalMachine,  // HKEY_LOCAL_MACHINE (install-time values such as the support-files folder)
};

// Value types, with the registry's numbers.
constexpr std::uint32_t REG_NONE = 0;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_EXPAND_SZ = 2;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;
constexpr std::uint32_t REG_MULTI_SZ = 7;
constexpr std::uint32_t REG_QWORD = 11;

// The settings file could not be read as a settings file.
constexpr HRESULT E_SETTINGS_CORRUPT = HRESULT_FROM_WIN32_CODE(1009);  // ERROR_BADDB

// Limits that keep a damaged or hostile file from taking all memory.
constexpr std::size_t kSettingsMaxFileBytes = 64u * 1024u * 1024u;
constexpr std::size_t kSettingsMaxValueBytes = 1024u * 1024u;
constexpr std::size_t kSettingsMaxNameLength = 16383;
constexpr std::size_t kSettingsMaxKeyComponentLength = 255;
// A key path may have at most this many components (the registry's levels
// per call) and this many characters once its components are joined.
constexpr std::size_t kSettingsMaxKeyDepth = 32;
constexpr std::size_t kSettingsMaxKeyPathLength = 2048;

// One typed value: the type number and the raw bytes, as the registry keeps them.
struct CSettingValue {
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;

    static CSettingValue Dword(std::uint32_t value);
    static CSettingValue Qword(std::uint64_t value);
    // The text followed by one zero byte; type REG_SZ or REG_EXPAND_SZ.
    static CSettingValue Text(const std::string& text, std::uint32_t type = REG_SZ);
    static CSettingValue Binary(std::vector<std::uint8_t> bytes);

    // Typed reads; false (out untouched) when the type does not match.
    // GetText accepts REG_SZ and REG_EXPAND_SZ and stops at the first zero byte.
    bool GetDword(std::uint32_t* out) const;
    bool GetQword(std::uint64_t* out) const;
    bool GetText(std::string* out) const;

    bool operator==(const CSettingValue& other) const = default;
};

class CSettingsStore {
public:
    // Opens the store kept in the given file (see Open).
    explicit CSettingsStore(const std::string& filePath);
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // The process-wide store, opened on first use at DefaultFilePath().
    static CSettingsStore& Instance();
    // RAVLIN5_SETTINGS_FILE when set and not empty, else
    // $XDG_CONFIG_HOME/ravlin5/settings (an absolute XDG_CONFIG_HOME only),
    // else $HOME/.config/ravlin5/settings (the password database's home
    // folder when HOME is unset).
    static std::string DefaultFilePath();

    // Switches the store to another file and reads it. A missing file gives
    // an empty store and S_OK; an unreadable or damaged one gives an empty
    // store and E_SETTINGS_CORRUPT (or the read failure's code) with the
    // cause in LoadError(). Pending batch changes are dropped.
    HRESULT Open(const std::string& filePath);
    // Reads the current file again, dropping unsaved changes.
    HRESULT Reload();
    // Replaces the contents by those of a settings file's text, with the
    // checks of Open; nothing is written.
    HRESULT LoadText(const std::string& text);

    std::string FilePath() const;
    HRESULT LoadResult() const;
    std::string LoadError() const;

    // Keys. Paths are backslash-separated; empty components (leading,
    // trailing or doubled backslashes) are ignored; the empty path is the
    // hive's root, which always exists. E_INVALIDARG for a path with a
    // component longer than 255 characters or holding a zero byte, with more
    // than 32 components or longer than 2048 characters. A file holding
    // such a path is refused as damaged, and so is one whose keys imply more
    // parent keys than the file itself could hold.
    bool KeyExists(SettingsHive hive, const std::string& path) const;
    // Creates the key and every missing key above it; S_OK when it exists afterwards.
    HRESULT CreateKey(SettingsHive hive, const std::string& path);
    // Deletes the key with its values and all keys below it; E_FILE_NOT_FOUND
    // when there is no such key; the root cannot be deleted (E_ACCESSDENIED).
    HRESULT DeleteKey(SettingsHive hive, const std::string& path);
    // The names of the key's direct sub-keys, sorted without regard to case.
    HRESULT EnumSubKeys(SettingsHive hive, const std::string& path, std::vector<std::string>* out) const;

    // Values. The empty name is the key's default value. QueryValue and
    // DeleteValue give E_FILE_NOT_FOUND for a missing key or value. SetValue
    // creates the key when missing (unless told not to); E_INVALIDARG for a name longer than
    // 16383 characters or data over 1 MiB. Each change is saved at once
    // (outside a batch); a failed save is returned and the change stays in
    // memory, so a later save may still persist it.
    HRESULT QueryValue(SettingsHive hive, const std::string& path, const std::string& name,
                       CSettingValue* out) const;
    // With createKey false a missing key is not made: E_FILE_NOT_FOUND.
    HRESULT SetValue(SettingsHive hive, const std::string& path, const std::string& name,
                     const CSettingValue& value, bool createKey = true);
    HRESULT DeleteValue(SettingsHive hive, const std::string& path, const std::string& name);
    // The key's value names in the order they were first set.
    HRESULT EnumValues(SettingsHive hive, const std::string& path, std::vector<std::string>* out) const;

    // Typed shortcuts. The getters give E_FILE_NOT_FOUND when the value is
    // missing and DISP_E_TYPEMISMATCH when it has another type; out untouched.
    HRESULT GetDword(SettingsHive hive, const std::string& path, const std::string& name,
                     std::uint32_t* out) const;
    HRESULT GetText(SettingsHive hive, const std::string& path, const std::string& name,
                    std::string* out) const;
    HRESULT SetDword(SettingsHive hive, const std::string& path, const std::string& name,
                     std::uint32_t value);
    HRESULT SetText(SettingsHive hive, const std::string& path, const std::string& name,
                    const std::string& text);

    // Batches: while at least one is open, changes are kept in memory; the
    // last EndBatch saves them when there were any. Use CSettingsBatch.
    void BeginBatch();
    HRESULT EndBatch();

    // Writes the file now (atomic replace). Creates the folder (mode 0700)
    // when missing; the file gets mode 0600.
    HRESULT Save();

    // The file's text for the current contents (what Save writes).
    std::string Serialise() const;

private:
    struct Value {
        std::string name;
        CSettingValue value;
    };
    struct Key {
        std::string path;  // as created, components joined by backslashes
        std::vector<Value> values;  // in the order they were first set
        // The values by name without regard to case, open-addressed: each
        // slot holds a position in values plus one (0 when free) and the
        // name's hash, so that a probe looks at a name only when the hashes
        // agree; at most half the slots are used.
        struct Slot {
            std::uint32_t position = 0;
            std::uint32_t hash = 0;
        };
        std::vector<Slot> byName;

        Value* Find(const std::string& name);
        const Value* Find(const std::string& name) const;
        // False when a value of that name (in any case) is there already.
        bool Add(Value value);
        bool Remove(const std::string& name);

    private:
        static std::uint32_t HashOf(const std::string& name);
        // The slot that holds the name, or the free slot where it would go.
        std::size_t SlotOf(const std::string& name, std::uint32_t hash) const;
        void Reindex(std::size_t slotCount);
    };
    using Hive = std::map<std::string, Key>;  // by case-folded path

    Hive& HiveOf(SettingsHive hive) { return hive == SettingsHive::CurrentUser ? m_user : m_machine; }
    const Hive& HiveOf(SettingsHive hive) const
    {
        return hive == SettingsHive::CurrentUser ? m_user : m_machine;
    }
    HRESULT LoadLocked();
    HRESULT ParseLocked(const std::string& text);
    HRESULT FailLoadLocked(HRESULT code, const std::string& why);
    HRESULT SaveLocked();
    HRESULT ChangedLocked();
    std::string SerialiseLocked() const;
    // Makes the key and the missing keys above it; the number of characters
    // of the paths it made is added to *made when given.
    void CreateKeyLocked(Hive& hive, const std::vector<std::string>& components, std::size_t* made = nullptr);

    mutable std::mutex m_mutex;
    std::string m_filePath;
    HRESULT m_loadResult = S_OK;
    std::string m_loadError;
    bool m_keepDamagedFile = false;
    int m_batchDepth = 0;
    bool m_dirty = false;
    Hive m_user;
    Hive m_machine;
};

// Holds a batch open for its lifetime; End saves early and gives the result.
class CSettingsBatch {
public:
    explicit CSettingsBatch(CSettingsStore& store) : m_store(&store) { m_store->BeginBatch(); }
    CSettingsBatch(const CSettingsBatch&) = delete;
    CSettingsBatch& operator=(const CSettingsBatch&) = delete;
    ~CSettingsBatch() { End(); }
    HRESULT End()
    {
        if (!m_store) return S_OK;
        CSettingsStore* store = m_store;
        m_store = nullptr;
        return store->EndBatch();
    }

private:
    CSettingsStore* m_store;
};
