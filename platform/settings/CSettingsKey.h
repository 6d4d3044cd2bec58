// An open key of the settings store, used the way a registry key handle is:
// open (or create) it once, read and write its values, close it. Writes
// through a key that was opened but has since been deleted fail instead of
// bringing the key back.
#pragma once

#include "platform/settings/CSettingsStore.h"

#include <cstdint>
#include <string>
#include <vector>

class CSettingsKey {
public:
    CSettingsKey() = default;

    // Opens an existing key of the store (the process's store when null);
    // E_FILE_NOT_FOUND when there is none, E_INVALIDARG for a bad path.
    HRESULT Open(SettingsHive hive, const std::string& path, CSettingsStore* store = nullptr);
    // Opens the key, making it and every key above it when missing.
    HRESULT Create(SettingsHive hive, const std::string& path, CSettingsStore* store = nullptr);
    void Close() { m_store = nullptr; }
    bool IsOpen() const { return m_store != nullptr; }
    const std::string& Path() const { return m_path; }

    // E_HANDLE while the key is not open; otherwise as the store's
    // operations on this key.
    HRESULT QueryValue(const std::string& name, CSettingValue* out) const;
    HRESULT QueryDword(const std::string& name, std::uint32_t* out) const;
    HRESULT QueryText(const std::string& name, std::string* out) const;
    HRESULT SetValue(const std::string& name, const CSettingValue& value);
    HRESULT SetDword(const std::string& name, std::uint32_t value);
    HRESULT SetText(const std::string& name, const std::string& text);
    HRESULT SetBinary(const std::string& name, const std::vector<std::uint8_t>& bytes);
    HRESULT DeleteValue(const std::string& name);
    HRESULT EnumValues(std::vector<std::string>* out) const;
    HRESULT EnumSubKeys(std::vector<std::string>* out) const;

private:
    CSettingsStore* m_store = nullptr;
    SettingsHive m_hive = SettingsHive::CurrentUser;
    std::string m_path;
};
