/*
 * Changes the z-order of one button within its layer, or writes back a given list of z-values in
 * mode 1. Shift reads the mode, works out the target's new value and moves the other buttons of
 * the layer to make room, collecting a Change for each button written. Those changes become the
 * command's lists and, except in mode 1, its undo and redo records. ShiftZOrder wraps this so that
 * duplicate z-values are fixed after every outcome.
 */
#include "model/arrange/CPageZOrder.h"

#include "model/arrange/ArrangeResults.h"
#include "model/arrange/CArrangeItems.h"
#include "model/button/CQ7Button.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Page.h"

#include <iterator>
#include <map>
#include <vector>

namespace {

// Serves as both mask and base: a z-value with this bit belongs to the upper layer, whose lowest
// place is the bit plus 1.
constexpr std::int32_t kLayerBit = CQ7Page::kUpperLayerBase;

// SetZOrder fills this by position, so swapping the last two fields would silently exchange new
// and old values in the undo lists.
struct Change {
    std::int32_t id;
    std::int32_t after;
    std::int32_t before;
};

// Writes the z-order without the button's own undo record.
Change SetZOrder(CQ7Button& button, std::int32_t value)
{
    CQ8Command* own = button.SetCommand(nullptr);
    // Read before the write; the value after it is read back from the button, so the lists hold
    // what the button really kept.
    const std::int32_t before = button.GetZOrderValue();
    button.SetProperty(kPropButtonZOrder, VARIANT::I4(value));
    button.SetCommand(own);
    return {button.ID(), button.GetZOrderValue(), before};
}

const char* UndoText(std::int32_t mode)
{
    switch (mode) {
    case 2: return "Send To Back";
    case 3: return "Bring To Front";
    case 4: return "Send Backward";
    default: return "Bring Forward";
    }
}

HRESULT Shift(CArrangeItems& frame)
{
    CQ7Page& holder = frame.Holder();
    CQ8Command* command = frame.Command();
    // Without a VT_I4 value in the data item the request counts as mode 2, send to back.
    std::int32_t mode = 2;
    if (command->DataItem() && command->DataItem()->Value().vt() == VT_I4) mode = command->DataItem()->Value().lVal();
    if (!frame.HasButtonTable() || holder.ButtonCount() < 2 || mode < 1 || mode > 5) return S_FALSE;
    std::vector<Change> changes;
    if (mode == 1) {
        std::vector<std::int32_t> ids, values;
        if (!ArrangeLists::Read(command->ValueList(), VT_I4, &ids) ||
            !ArrangeLists::Read(ArrangeLists::Second(*command), VT_I4, &values) || ids.size() != values.size())
            return S_FALSE;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            CQ7Button* b = nullptr;
            if (holder.GetButton(ids[i], &b) == S_OK && b) changes.push_back(SetZOrder(*b, values[i]));
        }
    } else {
        // Cleared before the target is checked, so a request refused below has lost its lists as
        // well.
        command->SetValueList(VARIANT());
        command->SetSecondValueList(VARIANT());
        const std::int32_t targetId = command->ButtonID();
        CQ7Button* target = nullptr;
        if (targetId < 1 || targetId > holder.ButtonSlotCapacity() || holder.GetButton(targetId, &target) != S_OK ||
            !target)
            return S_FALSE;
        // Kept from before the target is written: the loop over the other buttons compares with
        // this value, and GetZOrderValue would by then give the new one.
        const std::int32_t old = target->GetZOrderValue();
        const std::int32_t layer = old & kLayerBit;
        const std::int32_t bottom = layer ? kLayerBit + 1 : 1;
        // Ordered by z-value, so the neighbour of an entry is the next button in the stack even
        // across gaps: with 2, 5 and 9, one step down from 9 goes to 5.
        std::map<std::int32_t, CQ7Button*> byZ;
        std::int32_t largest = bottom;
        const std::vector<CQ7Button*> buttons = holder.Buttons();
        for (CQ7Button* b : buttons) {
            if ((b->GetZOrderValue() & kLayerBit) != layer) continue;
            byZ[b->GetZOrderValue()] = b;
            largest = std::max(largest, b->GetZOrderValue());
        }
        // Stays at old when the target is already at the end it would step towards, which later
        // comes out as kOrderUnchanged.
        std::int32_t value = old;
        const auto at = byZ.find(old);
        if (mode == 2) value = bottom;
        else if (mode == 3) value = largest;
        else if (mode == 4) value = at != byZ.begin() && at != byZ.end() ? std::prev(at)->first : old;
        else if (at != byZ.end() && std::next(at) != byZ.end()) value = std::next(at)->first;
        changes.push_back(SetZOrder(*target, value));
        for (CQ7Button* b : buttons) {
            if (b == target || (b->GetZOrderValue() & kLayerBit) != layer) continue;
            const std::int32_t z = b->GetZOrderValue();
            // Closes the gap the target left. With 1, 2, 3, 4 and the target at 3, sending to back
            // gives it 1, moves 1 to 2 and 2 to 3, and leaves 4. A single step instead swaps
            // values with the one neighbour.
            if (mode == 2 && z < old) changes.push_back(SetZOrder(*b, z + 1));
            else if (mode == 3 && z > old) changes.push_back(SetZOrder(*b, z - 1));
            else if ((mode == 4 || mode == 5) && z == value && value != old) changes.push_back(SetZOrder(*b, old));
        }
    }
    std::vector<std::int32_t> ids, afters, befores;
    std::size_t same = 0;
    for (const Change& c : changes) {
        ids.push_back(c.id);
        afters.push_back(c.after);
        befores.push_back(c.before);
        if (c.after == c.before) ++same;
    }
    command->SetValueList(ArrangeLists::Make(VT_I4, ids));
    command->SetSecondValueList(ArrangeLists::Make(VT_I4, afters));
    // Also holds when mode 1 found none of its buttons and changes is empty. The lists have been
    // rewritten even then.
    if (same == changes.size()) return ArrangeResults::kOrderUnchanged;
    if (mode != 1) {
        command->SetNameIfEmpty(UndoText(mode));
        if (command->IsUndoable()) {
            (void)command->TakeMemento();
            auto redo = ArrangeUndo::Copy(frame, *command, -1, UndoText(mode), nullptr, nullptr);
            std::unique_ptr<CQ8Command> undo;
            // These modes may renumber many buttons, so their undo is a mode 1 request with every
            // old value. A single step only swapped two values, and the opposite step swaps them
            // back.
            if (mode == 2 || mode == 3) {
                const VARIANT idList = ArrangeLists::Make(VT_I4, ids);
                const VARIANT oldList = ArrangeLists::Make(VT_I4, befores);
                undo = ArrangeUndo::Copy(frame, *command, 1, UndoText(mode), &idList, &oldList);
            } else {
                undo = ArrangeUndo::Copy(frame, *command, mode == 4 ? 5 : 4, UndoText(mode), nullptr, nullptr);
                // The inverse step moves the same button back by one.
                if (undo) {
                    undo->SetValueList(VARIANT());
                    undo->SetSecondValueList(VARIANT());
                }
            }
            ArrangeUndo::Record(command, std::move(redo), std::move(undo));
        }
    }
    return S_OK;
}

}  // namespace

HRESULT CPageZOrder::ShiftZOrder(CQ7Page& holder, CQ8Command* command)
{
    if (!command) return S_FALSE;
    CArrangeItems frame(holder, command);
    const HRESULT hr = Shift(frame);
    // Runs after refused requests too, which is why Shift, with its many returns, is a function of
    // its own; its result is held meanwhile.
    holder.FixDuplicateZOrders();
    return hr;
}
