/*
 * Remembers a store, a hive and a path, and forwards each operation to the store with them. No
 * pointer into the store's data is held: the key is looked up by its path on each call, so a key
 * that was deleted and made again works through the same object. The store must outlive the
 * object's use of it.
 */
#include "platform/settings/CSettingsKey.h"

// The old key is closed first, so a failed call leaves nothing open. An empty path names the
// hive's root, which KeyExists reports as present.
HRESULT CSettingsKey::Open(SettingsHive hive, const std::string& path, CSettingsStore* store)
{
    Close();
    CSettingsStore& s = store ? *store : CSettingsStore::Instance();
    if (path.find('\0') != std::string::npos) return E_INVALIDARG;
    if (!s.KeyExists(hive, path)) {
        std::vector<std::string> probe;
        // Tell a bad path from a missing key.
        return s.EnumSubKeys(hive, path, &probe) == E_INVALIDARG ? E_INVALIDARG : E_FILE_NOT_FOUND;
    }
    m_store = &s;
    m_hive = hive;
    m_path = path;
    return S_OK;
}

HRESULT CSettingsKey::Create(SettingsHive hive, const std::string& path, CSettingsStore* store)
{
    Close();
    CSettingsStore& s = store ? *store : CSettingsStore::Instance();
    HRESULT hr = s.CreateKey(hive, path);
    // A key made in memory whose save failed is still usable; the failure
    // shows again on the next write.
    if (FAILED(hr) && !s.KeyExists(hive, path)) return hr;
    m_store = &s;
    m_hive = hive;
    m_path = path;
    return S_OK;
}

HRESULT CSettingsKey::QueryValue(const std::string& name, CSettingValue* out) const
{
    if (!m_store) return E_HANDLE;
    return m_store->QueryValue(m_hive, m_path, name, out);
}

HRESULT CSettingsKey::QueryDword(const std::string& name, std::uint32_t* out) const
{
    if (!m_store) return E_HANDLE;
    return m_store->GetDword(m_hive, m_path, name, out);
}

HRESULT CSettingsKey::QueryText(const std::string& name, std::string* out) const
{
    if (!m_store) return E_HANDLE;
    return m_store->GetText(m_hive, m_path, name, out);
}

// The false forbids making the key; with true, a write after DeleteKey would bring it back. The
// typed setters pass through here and so share that rule and the E_HANDLE test.
HRESULT CSettingsKey::SetValue(const std::string& name, const CSettingValue& value)
{
    if (!m_store) return E_HANDLE;
    return m_store->SetValue(m_hive, m_path, name, value, false);
}

HRESULT CSettingsKey::SetDword(const std::string& name, std::uint32_t value)
{
    return SetValue(name, CSettingValue::Dword(value));
}

HRESULT CSettingsKey::SetText(const std::string& name, const std::string& text)
{
    return SetValue(name, CSettingValue::Text(text));
}

HRESULT CSettingsKey::SetBinary(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    return SetValue(name, CSettingValue::Binary(bytes));
}

HRESULT CSettingsKey::DeleteValue(const std::string& name)
{
    if (!m_store) return E_HANDLE;
    return m_store->DeleteValue(m_hive, m_path, name);
}

HRESULT CSettingsKey::EnumValues(std::vector<std::string>* out) const
{
    if (!m_store) return E_HANDLE;
    return m_store->EnumValues(m_hive, m_path, out);
}

HRESULT CSettingsKey::EnumSubKeys(std::vector<std::string>* out) const
{
    if (!m_store) return E_HANDLE;
    return m_store->EnumSubKeys(m_hive, m_path, out);
}
