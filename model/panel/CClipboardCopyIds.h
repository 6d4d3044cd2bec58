// The copy ids a copy gives its buttons and states, so that the resources
// they name travel under keys of their own. A button's id carries the bit
// 0x200, a state's the bit 0x100, and never the other kind's: the counter
// fills the low eight bits (1..255) and goes on in blocks above 0x400, so a
// copy of any number of buttons and states never gives two objects one id.
#pragma once

#include <cstdint>

class CClipboardCopyIds {
public:
    static constexpr std::int32_t kButtonKind = 0x200;
    static constexpr std::int32_t kStateKind = 0x100;

    // The id of the index-th copied button (from 0): 513, 514, ...
    static constexpr std::int32_t ButtonCopyID(std::int32_t index) { return Make(kButtonKind, index); }
    // The id of the index-th copied state (from 0): 257, 258, ...
    static constexpr std::int32_t StateCopyID(std::int32_t index) { return Make(kStateKind, index); }
    static constexpr bool IsButtonCopyID(std::int32_t id) { return id > 0 && (id & kButtonKind) != 0; }
    static constexpr bool IsStateCopyID(std::int32_t id)
    {
        return id > 0 && (id & kStateKind) != 0 && (id & kButtonKind) == 0;
    }

private:
    static constexpr std::int32_t kPerBlock = 255;
    static constexpr std::int32_t kBlock = 0x400;
    static constexpr std::int32_t Make(std::int32_t kind, std::int32_t index)
    {
        return kind + 1 + index % kPerBlock + kBlock * (index / kPerBlock);
    }
};
