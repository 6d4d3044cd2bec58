// One entry of an external-button map: the button with the id and name it
// had when the entry was made. The map's own entries own their buttons; the
// copies handed out by CQ7ExternalButtonMap::GetButtonList only refer to
// them, so a caller's list may be dropped freely.
#pragma once

#include <cstdint>
#include <string>

class CQ7Button;

class CQ7ExternalButtonObj {
public:
    // An empty owning entry: id 0, no name, no button.
    CQ7ExternalButtonObj();
    // An owning entry; the id and name are taken from a non-null button.
    explicit CQ7ExternalButtonObj(CQ7Button* button);
    // A non-owning copy of another entry.
    CQ7ExternalButtonObj(const CQ7ExternalButtonObj& other);
    // Deletes the button unless the entry only refers to it.
    ~CQ7ExternalButtonObj();
    // Copies id, name and button pointer; the target then only refers to
    // the button (a button it owned before is deleted first).
    CQ7ExternalButtonObj& operator=(const CQ7ExternalButtonObj& other);

    // The entry stops owning its button (which the caller then keeps).
    void Detach() { m_nonOwning = 1; }

    std::int32_t ButtonID() const { return m_buttonId; }
    const std::string& ButtonName() const { return m_buttonName; }
    CQ7Button* Button() const { return m_button; }
    // 1 for an entry that only refers to its button, 0 for the owner.
    std::int16_t NonOwning() const { return m_nonOwning; }

private:
    std::int16_t m_nonOwning = 0;
    std::int32_t m_buttonId = 0;
    std::string m_buttonName;
    CQ7Button* m_button = nullptr;
};
