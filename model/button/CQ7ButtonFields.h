// The table of the button's properties that the getters and the plain
// setters share: where each value is held, its VARIANT type, its default
// and the rules of its getter and setter.
#pragma once

#include "model/button/CQ7Button.h"

#include <cstdint>
#include <string>

enum class Q7Held : std::int32_t { Int, Text, Bit, Base, Derived };

enum class Q7GetRule : std::int32_t {
    Modes,          // the getter modes
    Current,        // always the current value
    ColorDepth,     // mode 1 the default, else the current value
    DefaultTrue,    // a flag that defaults to true
    I2DefaultI4,    // default as VT_I2 0, current value as VT_I4
    Trimmed,        // text trimmed of white space before the modes
    None,           // no getter
};

enum class Q7Undo : std::int32_t { Always, WhenDifferent, Never, Special };

struct Q7ButtonPropertyRow {
    std::int32_t id;
    VARTYPE vt;
    Q7Held held;
    std::int32_t CQ7Button::*intField;
    std::string CQ7Button::*textField;
    std::int32_t bit;
    std::int32_t defaultValue;
    Q7GetRule getRule;
    // Plain setters: accepted range (numbers) or length limit (texts, the
    // largest length taken), the undo rule and the result for an equal
    // value (0 accepted, 1 refused, 2 stored again).
    std::int32_t low;
    std::int32_t high;
    Q7Undo undo;
    std::int32_t equalResult;
};

struct CQ7Button::Fields {
    // The row of a property id, or null.
    static const Q7ButtonPropertyRow* Find(std::int32_t id);
    static std::uint32_t& Flags(CQ7Button& b) { return b.m_flags; }
};
