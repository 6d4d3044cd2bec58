/*
 * Translates between XML names and the rows of a static dictionary table, and converts stored
 * values between their number, name and enciphered forms. Initialisation indexes the table in
 * three maps: by a hash of name and parent name, by a key of parent id and id, and by parent id
 * with the exact name. The lookups read these maps without a lock, so they belong between the
 * first initialisation and the last matching termination. The maps hold pointers into the table
 * and own no rows. The value cipher uses a process-wide key with a lock of its own, so it works
 * whether or not the maps are built.
 */
#include "model/core/XmlDataDictionary.h"

#include "model/core/TextCompare.h"
#include "platform/DesCipher.h"
#include "platform/Trace.h"
#include "platform/settings/CSettingsStore.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <mutex>

namespace {

// Built by the first initialisation and only read afterwards.
std::map<std::uint32_t, const XMLDICTIONARYENTRY*> m_mapFromXml;
// Keyed by XmlIdKey of parent id and id; a row with parent id 0 also serves as the fallback for
// parents without a row of their own.
std::map<std::uint32_t, const XMLDICTIONARYENTRY*> m_mapToXml;
// Element name (either form) under the property id of the enclosing item.
std::map<std::pair<std::uint32_t, std::string>, const XMLDICTIONARYENTRY*> m_mapUnderId;
// Counts initialisations not yet matched by a termination. It is read and changed only under the
// lifecycle mutex, and the maps are filled exactly while it is above 0.
std::int32_t g_referenceCount = 0;
std::mutex g_lifecycleMutex;

// Guards only the cipher key, so changing the key never waits for the maps to be built.
std::mutex g_keyMutex;
std::string g_cipherKey = kDefaultXmlValueCipherKey;

const char* OrEmpty(const char* s) { return s ? s : ""; }

// Enters a row under one name hash. When another row already holds the key, the clash is traced
// and the later row wins.
void InsertFromXml(std::uint32_t key, const XMLDICTIONARYENTRY* row)
{
    auto it = m_mapFromXml.find(key);
    if (it != m_mapFromXml.end()) {
        // One row is entered under up to four keys, and these can coincide, for instance when the
        // short name equals the full name. Meeting the same row again is therefore no collision
        // and is not traced.
        if (it->second != row) {
            RVL_TRACE_WHERE();
            TraceMessage("*** CXmlDataDictionaryInitialize - m_mapFromXml collision: %s/%s and %s/%s\n",
                         OrEmpty(it->second->parentName), OrEmpty(it->second->name), OrEmpty(row->parentName),
                         OrEmpty(row->name));
        }
        it->second = row;
        return;
    }
    m_mapFromXml.emplace(key, row);
}

// Each row is entered here once per build, so a key that is already present means an earlier row
// with the same key. It is traced without a further test, and the later row replaces it.
void InsertToXml(std::uint32_t key, const XMLDICTIONARYENTRY* row)
{
    auto it = m_mapToXml.find(key);
    if (it != m_mapToXml.end()) {
        RVL_TRACE_WHERE();
        TraceMessage("*** CXmlDataDictionaryInitialize - m_mapToXml collision: %s/%s and %s/%s\n",
                     OrEmpty(it->second->parentName), OrEmpty(it->second->name), OrEmpty(row->parentName),
                     OrEmpty(row->name));
        it->second = row;
        return;
    }
    m_mapToXml.emplace(key, row);
}

// Enters each row under every mix of full and short name with full and short parent name, so an
// element is found whichever forms the XML uses. A row with both short forms gets four name keys,
// a row with neither gets one. Table order matters, because it decides which of two clashing rows
// stays.
void BuildMaps()
{
    const XMLDICTIONARYENTRY* table = XmlDictionaryTable();
    const std::size_t count = XmlDictionaryTableSize();
    for (std::size_t i = 0; i < count; ++i) {
        const XMLDICTIONARYENTRY* row = &table[i];
        InsertFromXml(XmlNameKey(row->name, row->parentName), row);
        if (row->shortName)
            InsertFromXml(XmlNameKey(row->shortName, row->parentName), row);
        if (row->parentShortName)
            InsertFromXml(XmlNameKey(row->name, row->parentShortName), row);
        if (row->shortName && row->parentShortName)
            InsertFromXml(XmlNameKey(row->shortName, row->parentShortName), row);
        InsertToXml(XmlIdKey(row->parentId, row->id), row);
        // Parent id 0 stands for no particular parent, so such rows are left out of this map. Here
        // emplace keeps the first row for a key, while the two hashed maps keep the last. A row
        // with a parent id must have a name, since a std::string is built from it.
        if (row->parentId != 0) {
            m_mapUnderId.emplace(std::make_pair(row->parentId, std::string(row->name)), row);
            if (row->shortName) m_mapUnderId.emplace(std::make_pair(row->parentId, std::string(row->shortName)), row);
        }
    }
}

// Copies the key out under the lock, so the cipher runs without holding it and a key change during
// a conversion cannot mix two keys. A key shorter than 8 bytes would be filled up with zero bytes.
void CipherKeyBytes(unsigned char key[8])
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    std::memset(key, 0, 8);
    std::memcpy(key, g_cipherKey.data(), g_cipherKey.size() < 8 ? g_cipherKey.size() : 8);
}

}  // namespace

// The first call builds the maps and later calls only raise the count. Building happens under the
// lock, so a second thread that calls this meanwhile returns only once the maps are complete.
void CXmlDataDictionaryInitialize()
{
    std::lock_guard<std::mutex> lock(g_lifecycleMutex);
    if (g_referenceCount == 0) {
        BuildMaps();
        g_referenceCount = 1;
        return;
    }
    ++g_referenceCount;
}

// Empties the maps when the last user leaves; a later initialisation builds them again. A call
// without a matching initialisation is ignored, so the count never falls below 0.
void CXmlDataDictionaryTerminate()
{
    std::lock_guard<std::mutex> lock(g_lifecycleMutex);
    if (g_referenceCount <= 0)
        return;
    if (--g_referenceCount == 0) {
        m_mapFromXml.clear();
        m_mapToXml.clear();
        m_mapUnderId.clear();
    }
}

// Hashes the name and then the parent name as one run of bytes, starting at 5381 and multiplying
// by 33 before each byte is added, modulo 2^32. The name "a" gives 5381 * 33 + 97 = 177670, and
// with the parent "b" 177670 * 33 + 98 = 5863208. A null part adds nothing, so the key of a name
// alone equals the key of a row without a parent name. Bytes from 0x80 up count as negative
// numbers on every platform: 0xE9 adds -23. Letter case matters.
std::uint32_t XmlNameKey(const char* name, const char* parentName)
{
    std::uint32_t key = 5381;
    for (const char* s : {name, parentName}) {
        if (!s) continue;
        for (; *s; ++s)
            key = key * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*s)));
    }
    return key;
}

// Tries the name with its parent first and then the name alone, so a row for the specific parent
// wins over a general one. The keys must come from XmlNameKey, or the hash will not agree with the
// one used to build the map. When neither is found, the result is S_FALSE and the out pointer is
// left as it was.
HRESULT FindXmlEntryByNameKeys(std::uint32_t pairKey, std::uint32_t nameKey, const XMLDICTIONARYENTRY** out)
{
    if (!out) return E_INVALIDARG;
    auto it = m_mapFromXml.find(pairKey);
    if (it == m_mapFromXml.end()) {
        it = m_mapFromXml.find(nameKey);
        if (it == m_mapFromXml.end()) return S_FALSE;
    }
    *out = it->second;
    return S_OK;
}

HRESULT FindXmlEntryByName(const char* parentName, const char* name, const XMLDICTIONARYENTRY** out)
{
    if (!out) return E_INVALIDARG;
    return FindXmlEntryByNameKeys(XmlNameKey(name, parentName), XmlNameKey(name, nullptr), out);
}

// Compares the exact name, in its full or short form, and not a hash. There is no fallback to
// another parent: a name not entered under this id gives S_FALSE.
HRESULT FindXmlEntryUnderParentId(std::uint32_t parentId, const char* name, const XMLDICTIONARYENTRY** out)
{
    if (!out || !name) return E_INVALIDARG;
    const auto it = m_mapUnderId.find(std::make_pair(parentId, std::string(name)));
    if (it == m_mapUnderId.end()) return S_FALSE;
    *out = it->second;
    return S_OK;
}

// Looks for the id under the given parent and then under parent 0, so a general row answers where
// the parent has none of its own.
HRESULT FindXmlEntryByID(std::uint32_t parentId, std::uint32_t id, const XMLDICTIONARYENTRY** out)
{
    if (!out) return E_INVALIDARG;
    auto it = m_mapToXml.find(XmlIdKey(parentId, id));
    if (it == m_mapToXml.end()) {
        it = m_mapToXml.find(XmlIdKey(0, id));
        if (it == m_mapToXml.end()) return S_FALSE;
    }
    *out = it->second;
    return S_OK;
}

// Walks the table up to the entry with a null name, which every table passed in must have. Case is
// ignored, and the first match in table order is taken.
HRESULT FindEnumValueByName(const char* name, const XMLVALUENAME* table, std::int32_t* out)
{
    if (!out || !table || !name) return E_INVALIDARG;
    for (; table->name; ++table) {
        if (TextCompare::EqualsNoCase(table->name, name)) {
            *out = table->value;
            return S_OK;
        }
    }
    return S_FALSE;
}

// When several names share a value, the first one in the table is returned. The name points into
// the table and is not a copy for the caller to free.
HRESULT FindEnumNameByValue(std::int32_t value, const XMLVALUENAME* table, const char** out)
{
    if (!out || !table) return E_INVALIDARG;
    for (; table->name; ++table) {
        if (table->value == value) {
            *out = table->name;
            return S_OK;
        }
    }
    return S_FALSE;
}

// Replaces the text in place with its number. A row without value names is not an enumeration, so
// its value stays as it is and counts as success. An unknown name gives S_FALSE and the text is
// kept.
HRESULT XmlEnumNameToValue(const XMLDICTIONARYENTRY* row, VARIANT* value)
{
    if (!row || !value || value->vt() != VT_BSTR) return E_INVALIDARG;
    if (!row->valueNames) return S_OK;
    std::int32_t found = 0;
    // A name with an embedded zero cannot match any table name.
    const std::string& text = value->bstrVal();
    if (text.find('\0') != std::string::npos) return S_FALSE;
    if (FindEnumValueByName(text.c_str(), row->valueNames, &found) != S_OK) return S_FALSE;
    *value = VARIANT::I4(found);
    return S_OK;
}

HRESULT XmlEnumValueToName(const XMLDICTIONARYENTRY* row, VARIANT* value)
{
    if (!row || !value) return E_INVALIDARG;
    if (!row->valueNames) return S_OK;
    // The conversion goes into a separate variant, so the caller's value is still intact when it
    // fails or when no name fits the number.
    VARIANT number;
    const HRESULT hr = VariantChangeType(&number, value, 0, VT_I4);
    if (FAILED(hr)) return hr;
    const char* name = nullptr;
    if (FindEnumNameByValue(number.lVal(), row->valueNames, &name) != S_OK) return S_FALSE;
    *value = VARIANT::Bstr(name);
    return S_OK;
}

// Turns the text into upper-case hex digits of its DES-enciphered bytes, 16 digits for each block
// of 8. An empty text stays empty.
HRESULT EncryptXmlValue(VARIANT* value)
{
    if (!value || value->vt() != VT_BSTR) return E_INVALIDARG;
    const std::string& text = value->bstrVal();
    if (text.empty()) return S_OK;

    std::string buffer(text);
    // DES works on whole blocks of 8 bytes, so the size is rounded up and filled with zero bytes:
    // 5 characters become 8 bytes, 8 stay 8, and 9 become 16, which gives 32 hex digits.
    buffer.resize((text.size() + 7) / 8 * 8, '\0');
    unsigned char key[8];
    CipherKeyBytes(key);
    DesKeySchedule schedule;
    DesSetKey(&schedule, key, kDesEncipher);
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    for (std::size_t i = 0; i < buffer.size(); i += 8)
        DesProcessBlock(schedule, bytes + i, bytes + i);

    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(buffer.size() * 2);
    for (unsigned char b : buffer) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    *value = VARIANT::Bstr(std::move(hex));
    return S_OK;
}

// Reverses EncryptXmlValue when the same key is set. The value is replaced only after all digits
// have been read and deciphered, so malformed input leaves it unchanged. An empty text passes the
// length test and stays empty.
HRESULT DecryptXmlValue(VARIANT* value)
{
    if (!value || value->vt() != VT_BSTR) return E_INVALIDARG;
    const std::string& hex = value->bstrVal();
    // Two digits make a byte and 8 bytes make a block, so a complete value has a multiple of 16
    // digits.
    if (hex.size() % 16 != 0) return E_INVALIDARG;

    std::string buffer(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const int hi = TextCompare::HexDigitValue(hex[2 * i]);
        const int lo = TextCompare::HexDigitValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return E_INVALIDARG;
        // The pair "4A" gives 4 * 16 + 10 = 74, the byte 0x4A.
        buffer[i] = static_cast<char>(hi * 16 + lo);
    }
    unsigned char key[8];
    CipherKeyBytes(key);
    DesKeySchedule schedule;
    DesSetKey(&schedule, key, kDesDecipher);
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    for (std::size_t i = 0; i < buffer.size(); i += 8)
        DesProcessBlock(schedule, bytes + i, bytes + i);

    // Cutting at the first zero byte removes the padding. A text that filled its last block has no
    // padding and keeps its full length.
    const std::size_t end = buffer.find('\0');
    if (end != std::string::npos) buffer.resize(end);
    *value = VARIANT::Bstr(std::move(buffer));
    return S_OK;
}

// Accepts exactly 8 bytes, the size of a DES key block; any other length leaves the current key in
// place. The new key applies to later conversions, so values enciphered before the change need the
// earlier key.
HRESULT SetXmlValueCipherKey(const std::string& key)
{
    if (key.size() != 8) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_cipherKey = key;
    return S_OK;
}

// Returns a copy made under the lock, which stays valid when another thread changes the key.
std::string GetXmlValueCipherKey()
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    return g_cipherKey;
}

// Takes the key from the current user's settings. S_FALSE means the value could not be read and
// the current key stays. A value that is not text, or not 8 bytes long, gives E_INVALIDARG and
// also leaves the key alone.
HRESULT LoadXmlValueCipherKey(const CSettingsStore& store)
{
    CSettingValue value;
    if (store.QueryValue(SettingsHive::CurrentUser, kXmlValueCipherKeySettingsKey, kXmlValueCipherKeyValue, &value) !=
        S_OK)
        return S_FALSE;
    std::string key;
    if (!value.GetText(&key)) return E_INVALIDARG;
    return SetXmlValueCipherKey(key);
}
