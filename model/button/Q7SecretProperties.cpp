/*
 * Looks a property id up in the XML data dictionary and masks the text of properties marked there
 * as enciphered.
 */
#include "model/button/Q7SecretProperties.h"

#include "model/core/XmlDataDictionary.h"

bool IsSecretProperty(std::int32_t propertyId)
{
    const XMLDICTIONARYENTRY* table = XmlDictionaryTable();
    const std::size_t size = XmlDictionaryTableSize();
    // A row with the id but another isEnciphered value does not end the scan; a later marked row
    // still counts.
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<std::int32_t>(table[i].id) == propertyId && table[i].isEnciphered == 1) return true;
    return false;
}

std::string DisplayablePropertyText(std::int32_t propertyId, const std::string& value)
{
    if (!IsSecretProperty(propertyId)) return value;
    // A fixed-length mask tells neither the secret nor its length.
    return value.empty() ? std::string() : std::string("********");
}
