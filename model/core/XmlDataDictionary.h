// The XML data dictionary: the static table that maps between property ids
// and the element and attribute names of XML members, with the enumeration
// value names and the value cipher for enciphered values.
//
// A row is found by (enclosing property id, property id) for writing and by
// (enclosing element name, element name) for reading; rows with no enclosing
// id or name (the flag attributes "unicode", "encrypted" and "dynamic") apply
// under any parent.
#pragma once

#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CSettingsStore;

struct XMLVALUENAME {
    const char* name;  // null ends a table
    std::int32_t value;
};

struct XMLDICTIONARYENTRY {
    std::uint32_t parentId;       // 0: any parent
    std::uint32_t id;
    const char* parentName;       // null: any enclosing element
    const char* parentShortName;  // may be null
    const char* name;
    const char* shortName;        // may be null
    std::int32_t isAttribute;     // 1: written as an attribute of the enclosing element
    std::int32_t isEnciphered;    // 1: the value is stored enciphered
    const XMLVALUENAME* valueNames;  // may be null
};

// The static table, in table order.
const XMLDICTIONARYENTRY* XmlDictionaryTable();
std::size_t XmlDictionaryTableSize();

// Reference-counted set-up and release of the lookup maps.
void CXmlDataDictionaryInitialize();
void CXmlDataDictionaryTerminate();

// The name key of an element name under an enclosing element name (either
// may be null): a 32-bit djb2 hash over the element name, then the enclosing
// name, bytes taken as signed.
std::uint32_t XmlNameKey(const char* name, const char* parentName);
// The id key of a property id under a parent id.
constexpr std::uint32_t XmlIdKey(std::uint32_t parentId, std::uint32_t id)
{
    return (parentId << 16) | (id & 0xFFFFu);
}

// 0 and the row; 1 when none (also while the dictionary is not initialised);
// E_INVALIDARG for a null out pointer. Falls back to the row of the element
// name alone.
HRESULT FindXmlEntryByName(const char* parentName, const char* name, const XMLDICTIONARYENTRY** out);
// The same by precomputed name keys (the key of the pair and of the name
// alone), for readers that hash names without copying them.
HRESULT FindXmlEntryByNameKeys(std::uint32_t pairKey, std::uint32_t nameKey, const XMLDICTIONARYENTRY** out);
// 0 and the row of an element name (long or short) whose enclosing property
// id is the given one, whatever the enclosing element is called; 1 when
// none. For readers of texts that leave out or rename an enclosing element
// the dictionary names (a "me" entry written straight inside "bm").
HRESULT FindXmlEntryUnderParentId(std::uint32_t parentId, const char* name, const XMLDICTIONARYENTRY** out);
// 0 and the row; 1 when none. Falls back to the row of the id under parent 0.
HRESULT FindXmlEntryByID(std::uint32_t parentId, std::uint32_t id, const XMLDICTIONARYENTRY** out);

// The value of the first entry whose name equals the name ignoring case;
// 1 when none; E_INVALIDARG for a null out pointer or a null table.
HRESULT FindEnumValueByName(const char* name, const XMLVALUENAME* table, std::int32_t* out);
// The name of the first entry with the value; 1 when none.
HRESULT FindEnumNameByValue(std::int32_t value, const XMLVALUENAME* table, const char** out);

// A BSTR value name becomes its VT_I4 value (1 and unchanged when unknown).
HRESULT XmlEnumNameToValue(const XMLDICTIONARYENTRY* row, VARIANT* value);
// A value becomes its name as a BSTR (1 and unchanged when unknown).
HRESULT XmlEnumValueToName(const XMLDICTIONARYENTRY* row, VARIANT* value);

// The value cipher: DES in ECB fashion under the value-cipher key, written
// as upper-case hexadecimal text. Encrypt: E_INVALIDARG when the value is not
// a BSTR. Decrypt: E_INVALIDARG for a non-BSTR, a length that is not a
// multiple of 16 or a pair that is not two hexadecimal digits; the value is
// then unchanged.
HRESULT EncryptXmlValue(VARIANT* value);
HRESULT DecryptXmlValue(VARIANT* value);

// The value-cipher key setting: eight characters, "Tq7WzeLk" unless set.
// It must equal the key that existing projects and saved connections were
// written with for them to be read. E_INVALIDARG unless exactly 8 bytes.
constexpr const char* kDefaultXmlValueCipherKey = "Tq7WzeLk";
HRESULT SetXmlValueCipherKey(const std::string& key);
std::string GetXmlValueCipherKey();
// The key setting in the settings store: a text value under the user's
// settings key. LoadXmlValueCipherKey takes it when present: 0 when set
// from it, 1 when there is no such value, E_INVALIDARG for a value that is
// not an 8-character text; the key in use is then kept.
constexpr const char* kXmlValueCipherKeySettingsKey = "Software\\ORV Corp.\\Ravlin5\\Settings";
constexpr const char* kXmlValueCipherKeyValue = "Value Cipher Key";
HRESULT LoadXmlValueCipherKey(const CSettingsStore& store);
