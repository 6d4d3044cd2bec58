// The main frame's slots for the modeless windows that stay on screen while
// the user goes on working: the paste-controls and power-assign results, the
// results window (errors-and-warnings report or save-as-panel-type results),
// the open status window and the two find windows. A slot holds at most one
// window; it is emptied by the close message the window sends when it closes
// itself, and what is left goes with the slots.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

enum class EResultsSlot { PasteControls, PowerAssign, Results, OpenStatus, Find, FindReplace };

class CResultsSlots {
public:
    static constexpr std::size_t kSlotCount = 6;

    CResultsSlots() = default;
    CResultsSlots(const CResultsSlots&) = delete;
    CResultsSlots& operator=(const CResultsSlots&) = delete;
    ~CResultsSlots();

    // The close message of a slot: 1079-1082 for the results windows and the
    // open status window, 1524 and 1525 for the find windows.
    static std::uint32_t CloseMessage(EResultsSlot slot);
    // The slot a close message empties; false for any other message.
    static bool SlotForCloseMessage(std::uint32_t message, EResultsSlot* slot);

    QWidget* Get(EResultsSlot slot) const { return m_windows[Index(slot)].data(); }
    bool IsOccupied(EResultsSlot slot) const { return Get(slot) != nullptr; }

    // Makes the slot's window with the factory and shows it. A factory that
    // throws or gives no window is traced under the name ("Paste Controls",
    // "Power Assign", "Save As PanelType") and leaves the slot empty. An
    // occupied slot keeps its window and the factory is not called.
    QWidget* Fill(EResultsSlot slot, const std::function<QWidget*()>& create, const char* name);
    // Stores a window made and shown by the caller.
    void Put(EResultsSlot slot, QWidget* window);
    // The close message: the window is destroyed and the slot emptied; an
    // empty slot is left as it is.
    void Empty(EResultsSlot slot);

    // Called after a slot was filled or emptied (command states follow it).
    std::function<void()> changed;

private:
    static std::size_t Index(EResultsSlot slot) { return static_cast<std::size_t>(slot); }
    void Changed() const
    {
        if (changed) changed();
    }

    std::array<QPointer<QWidget>, kSlotCount> m_windows;
};
