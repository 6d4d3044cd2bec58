// The rules of typing a number into a row's editor: the range a value type
// allows, how far a partly typed text reads as a number, and whether one
// more character keeps the text a number inside the range. The text rows
// and the list rows share them.
#pragma once

#include "platform/Variant.h"

#include <QValidator>

#include <cstdint>
#include <string>

struct CNumberRange {
    std::int64_t minimum = -2147483648LL;
    std::int64_t maximum = 2147483647LL;
};

// The range of typed numbers for a value type.
CNumberRange NumberRangeFor(VARTYPE type);

// Whether the type takes a decimal point.
bool TakesDecimalPoint(VARTYPE type);

// The leading part of a typed text read as a 64-bit integer: an optional
// "-", then digits up to the first other character ("-" alone and "" read
// as 0). A number too large for 64 bits reads as the largest (or smallest)
// 64-bit value, so that it lies outside every range.
std::int64_t ReadTypedInteger(const std::string& text);

// Whether the character typed over the selection [start, end) of the text
// is taken: a digit, a "-" at position 0, a "." once for a type with a
// decimal point; never in front of a "-"; and the text that results must
// read as a number within the range.
bool AcceptsNumberCharacter(const std::string& text, int start, int end, char character, VARTYPE type,
                            const CNumberRange& range);

// Whether a whole text (typed or pasted) is a number being typed: the
// same rules, character by character.
bool IsNumberInProgress(const std::string& text, VARTYPE type, const CNumberRange& range);

// A validator for the number editors, so that text pasted or dropped into
// them obeys the typing rules: anything else is refused as a whole.
class CNumberValidator : public QValidator {
public:
    explicit CNumberValidator(QObject* parent = nullptr) : QValidator(parent) {}
    void SetRule(VARTYPE type, const CNumberRange& range)
    {
        m_type = type;
        m_range = range;
    }
    State validate(QString& input, int& position) const override;

private:
    VARTYPE m_type = VT_I4;
    CNumberRange m_range;
};
