// A page-flip record that a button can hold: a flip kind, a second value and
// a target name, with its owning panel and button.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class CQ7Button;
class IQ7ButtonPanel;

class CQ7ButtonPageFlip {
public:
    CQ7ButtonPageFlip() = default;
    // Copies the two values and the text; the owners stay as they are.
    CQ7ButtonPageFlip& operator=(const CQ7ButtonPageFlip& other);
    CQ7ButtonPageFlip(const CQ7ButtonPageFlip&) = delete;

    // E_INVALIDARG for a null owner.
    HRESULT SetPanel(IQ7ButtonPanel* panel);
    HRESULT SetButton(CQ7Button* button);

    std::int32_t m_kind = 0;
    std::int32_t m_value = 0;
    std::string m_target;

private:
    IQ7ButtonPanel* m_panel = nullptr;  // not owned
    CQ7Button* m_button = nullptr;      // not owned
};
