// One parameter of an application window: its name, its value (VT_BOOL,
// VT_I4 or a text: the VARIANT type is the parameter's type), whether the
// user defined it or the catalogue declares it ("stock"), whether its value
// may be emptied, and the catalogue's choices (shown text <-> stored value).
#pragma once

#include "platform/Variant.h"

#include <list>
#include <map>
#include <string>

class CAppParameterEntry {
public:
    // Type codes, as the "App Parameter Type" property holds them.
    enum TypeCode : int { kBoolean = 0, kInteger = 1, kString = 2 };

    CAppParameterEntry(std::string name, VARIANT value) : name(std::move(name)), value(std::move(value)) {}
    // Boolean: VARIANT_TRUE only for exactly "true"; integer: the text's
    // leading decimal integer (0 without digits); string: the text.
    CAppParameterEntry(std::string name, int typeCode, const std::string& valueText);
    // Copies name, value and the user-defined flag; no choices, not required.
    CAppParameterEntry(const CAppParameterEntry& other)
        : name(other.name), value(other.value), userDefined(other.userDefined)
    {
    }
    CAppParameterEntry& operator=(const CAppParameterEntry&) = delete;

    // 0 boolean, 1 integer, 2 string, from the value's type.
    int TypeCode() const;
    // "%d", the text, or "true"/"false".
    std::string ValueText() const;
    // "name - value".
    std::string Summary() const { return name + " - " + ValueText(); }
    bool HasChoices() const { return !keys.empty(); }
    // The shown text of the value (its key when there are choices).
    std::string ShownValueText() const;

    static const char* TypeText(int typeCode);
    // The leading decimal integer after optional white space and sign.
    static std::int32_t LeadingInteger(const std::string& text);

    std::string name;
    VARIANT value;
    int userDefined = 1;
    int valueRequired = 0;
    std::map<std::string, std::string> keyToValue;
    std::map<std::string, std::string> valueToKey;
    std::list<std::string> keys;
};
