/*
 * Converts an application parameter between its typed VARIANT and the texts used to store, show
 * and enter it. The VARIANT's type decides everything: the text constructor sets it from a type
 * code, and TypeCode and ValueText read it back. When there are catalogue choices, ShownValueText
 * goes from the stored text to its key.
 */
#include "ui/editors/appparams/CAppParameterEntry.h"

#include <cctype>
#include <climits>

std::int32_t CAppParameterEntry::LeadingInteger(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        n = n * 10 + (text[i] - '0');
        // Clamped before the next digit is read, so n cannot overflow: 2147483648 stops at
        // 2147483647, and a minus sign then gives -2147483647.
        if (n > INT_MAX) {
            n = INT_MAX;
            break;
        }
    }
    return static_cast<std::int32_t>(negative ? -n : n);
}

CAppParameterEntry::CAppParameterEntry(std::string name, int typeCode, const std::string& valueText)
    : name(std::move(name))
{
    switch (typeCode) {
    case kBoolean: value = VARIANT::Bool(valueText == "true"); break;
    case kInteger: value = VARIANT::I4(LeadingInteger(valueText)); break;
    default: value = VARIANT::Bstr(valueText); break;
    }
}

int CAppParameterEntry::TypeCode() const
{
    if (value.vt() == VT_I4) return kInteger;
    if (value.vt() == VT_BSTR) return kString;
    return kBoolean;
}

std::string CAppParameterEntry::ValueText() const
{
    switch (value.vt()) {
    case VT_I4: return std::to_string(value.lVal());
    case VT_BSTR: return value.bstrVal();
    case VT_BOOL: return value.boolVal() != VARIANT_FALSE ? "true" : "false";
    default: return {};
    }
}

std::string CAppParameterEntry::ShownValueText() const
{
    const std::string text = ValueText();
    if (value.vt() == VT_BOOL || !HasChoices()) return text;
    const auto it = valueToKey.find(text);
    // A stored value that no choice lists is shown as it is.
    return it != valueToKey.end() ? it->second : text;
}

const char* CAppParameterEntry::TypeText(int typeCode)
{
    return typeCode == kInteger ? "integer" : typeCode == kString ? "string" : "boolean";
}
