/*
 * Decides keystroke by keystroke whether an editor's text stays a number in its range.
 * AcceptsNumberCharacter builds the text a keystroke would give and has ReadTypedInteger read it.
 * IsNumberInProgress replays a whole text through that check, and the validator relies on it for
 * input that arrives in one piece. The only state is the validator's type and range, set through
 * SetRule.
 */
#include "ui/properties/rows/NumberTyping.h"

#include <limits>

CNumberRange NumberRangeFor(VARTYPE type)
{
    switch (type) {
    case VT_I1: return {-128, 127};
    case VT_UI1: return {0, 255};
    case VT_I2: return {-32768, 32767};
    case VT_UI2: return {0, 65535};
    case VT_UI4:
    case VT_UINT: return {0, 4294967295LL};
    default: return {-2147483648LL, 2147483647LL};
    }
}

bool TakesDecimalPoint(VARTYPE type) { return type == VT_R4 || type == VT_R8; }

std::int64_t ReadTypedInteger(const std::string& text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    // Kept as a negative number, which holds the smallest 64-bit value.
    std::int64_t value = 0;
    constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined. At -922337203685477580 a
        // digit 8 still gives exactly the lowest value, while a 9 stops the loop there.
        if (value < (kLowest + digit) / 10) {
            value = kLowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The lowest value has no positive counterpart, so it turns into the largest instead of being
    // negated.
    return value == kLowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

bool AcceptsNumberCharacter(const std::string& text, int start, int end, char character, VARTYPE type,
                            const CNumberRange& range)
{
    const int size = static_cast<int>(text.size());
    if (start < 0) start = 0;
    if (end < start) end = start;
    if (start > size) start = size;
    if (end > size) end = size;
    const std::string before = text.substr(0, static_cast<std::size_t>(start));
    const std::string after = text.substr(static_cast<std::size_t>(end));
    const bool digit = character >= '0' && character <= '9';
    const bool minus = character == '-' && start == 0;
    const bool point = character == '.' && TakesDecimalPoint(type) && (before + after).find('.') == std::string::npos;
    if (!digit && !minus && !point) return false;
    if (!after.empty() && after[0] == '-') return false;
    // For VT_UI1 a 6 typed after "25" reads as 256 and is refused; typed over the selected 5 it
    // gives 26 and is taken.
    const std::int64_t n = ReadTypedInteger(before + character + after);
    return n >= range.minimum && n <= range.maximum;
}

bool IsNumberInProgress(const std::string& text, VARTYPE type, const CNumberRange& range)
{
    std::string typed;
    for (const char c : text) {
        // Both ends at the current length append the character, so every prefix has to pass, not
        // just the finished text.
        const int at = static_cast<int>(typed.size());
        if (!AcceptsNumberCharacter(typed, at, at, c, type, range)) return false;
        typed += c;
    }
    return true;
}

QValidator::State CNumberValidator::validate(QString& input, int&) const
{
    // Only ASCII digits, "-" and "." can take part; other characters
    // (full-width digits among them) refuse the text.
    std::string text;
    text.reserve(static_cast<std::size_t>(input.size()));
    for (const QChar c : input) {
        if (c.unicode() > 0x7F) return Invalid;
        text += static_cast<char>(c.unicode());
    }
    return IsNumberInProgress(text, m_type, m_range) ? Acceptable : Invalid;
}
