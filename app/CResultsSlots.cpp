/*
 * Keeps the frame's modeless windows in an array indexed by slot and maps each slot to its close
 * message through one table. The array holds guarded pointers, so a window destroyed elsewhere
 * reads as an empty slot. A successful Fill stores through Put, and both Put and Empty report a
 * change through the callback.
 */
#include "app/CResultsSlots.h"

#include "model/core/ModelTrace.h"

#include <string>

namespace {

// Indexed by the enumerator's value, so the order must follow EResultsSlot: 1081 belongs to
// PasteControls, 1079 to PowerAssign.
constexpr std::uint32_t kCloseMessages[CResultsSlots::kSlotCount] = {1081, 1079, 1080, 1082, 1524, 1525};

}  // namespace

CResultsSlots::~CResultsSlots()
{
    changed = nullptr;
    for (QPointer<QWidget>& window : m_windows) delete window.data();
}

std::uint32_t CResultsSlots::CloseMessage(EResultsSlot slot) { return kCloseMessages[Index(slot)]; }

bool CResultsSlots::SlotForCloseMessage(std::uint32_t message, EResultsSlot* slot)
{
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        if (kCloseMessages[i] == message) {
            if (slot != nullptr) *slot = static_cast<EResultsSlot>(i);
            return true;
        }
    }
    return false;
}

QWidget* CResultsSlots::Fill(EResultsSlot slot, const std::function<QWidget*()>& create, const char* name)
{
    if (QWidget* open = Get(slot)) return open;
    QWidget* window = nullptr;
    try {
        window = create ? create() : nullptr;
    } catch (...) {
        TraceText(("%%%%%%% MainFrame: Encountered exception creating results dialog for " + std::string(name) +
                   ". %%%%%%% \n")
                      .c_str());
        return nullptr;
    }
    if (window == nullptr) {
        TraceText(("%%%%%%% MainFrame: Create() failed on results dialog for " + std::string(name) + ". %%%%%%% \n")
                      .c_str());
        return nullptr;
    }
    window->show();
    // Stored after show, so the changed callback finds the window already visible.
    Put(slot, window);
    return window;
}

void CResultsSlots::Put(EResultsSlot slot, QWidget* window)
{
    if (Get(slot) == window) return;
    m_windows[Index(slot)] = window;
    Changed();
}

void CResultsSlots::Empty(EResultsSlot slot)
{
    QPointer<QWidget>& held = m_windows[Index(slot)];
    if (held.isNull()) return;
    QWidget* window = held.data();
    // Cleared before hide, so a close message repeated while the window hides finds the slot empty
    // and returns.
    held.clear();
    window->hide();
    // The message may come from inside the window's own signal: it goes once
    // control is back in the event loop.
    window->deleteLater();
    Changed();
}
