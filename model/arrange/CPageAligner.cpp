/*
 * Aligns items of a page or changes the spacing between them, along one axis per request. Both
 * operations open a CArrangeItems frame, validate the request with ReadRequest, compute all new
 * positions as a list of moves and hand that list to Apply. No object is touched before Apply, so
 * a position that fails a check leaves the whole page as it was. Apply also rewrites the request
 * and records undo and redo as restore requests, modes 1 and 2, which come back through the same
 * two methods with explicit positions.
 */
#include "model/arrange/CPageAligner.h"

#include "model/arrange/ArrangeResults.h"
#include "model/arrange/CArrangeItems.h"
#include "model/button/CQ7Button.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/panel/CQ7Page.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace ArrangeResults;

namespace {

struct ModeRow {
    std::int32_t mode;
    bool horizontal;
    std::size_t needed;
    const char* undoText;
};

// The columns are the mode, the axis moved along (true for Left, false for Top), the smallest
// number of item ids and the name for the undo step. Levelling needs three ids because two items
// have only one gap between them.
constexpr ModeRow kModes[] = {
    {1, true, 1, ""},
    {2, false, 1, ""},
    {3, true, 2, "Align Left"},
    {4, false, 2, "Align Top"},
    {5, true, 2, "Align Right"},
    {6, false, 2, "Align Bottom"},
    {7, true, 2, "Align Horizontal Center"},
    {8, false, 2, "Align Vertical Center"},
    {9, true, 1, "Horizontal Page Center"},
    {10, false, 1, "Vertical Page Center"},
    {11, false, 2, "Remove Vertical Spacing"},
    {12, true, 2, "Remove Horizontal Spacing"},
    {13, false, 3, "Level Vertical Spacing"},
    {14, true, 3, "Level Horizontal Spacing"},
    {15, false, 2, "Inc Vertical Spacing"},
    {16, true, 2, "Inc Horizontal Spacing"},
    {17, false, 2, "Dec Vertical Spacing"},
    {18, true, 2, "Dec Horizontal Spacing"},
};

const ModeRow* FindMode(std::int32_t mode)
{
    for (const ModeRow& row : kModes)
        if (row.mode == mode) return &row;
    return nullptr;
}

// Position and extent of an item along the axis.
std::int16_t Pos(const CQ7DMBase& o, bool horizontal) { return horizontal ? o.Left() : o.Top(); }
std::int16_t Ext(const CQ7DMBase& o, bool horizontal) { return horizontal ? o.Width() : o.Height(); }
std::int32_t Bound(const CArrangeItem& item, bool horizontal)
{
    return horizontal ? item.boundWidth : item.boundHeight;
}

// The check of every computed position: the setters refuse a position
// below 0 or beyond the bound less the extent.
bool Fits(std::int32_t position, std::int32_t extent, std::int32_t bound)
{
    // With a bound of 800 and an extent of 100, position 700 passes and 701 does not.
    return position >= 0 && position + extent <= bound;
}

// The item must have a resolved object, since Apply dereferences it without a check.
struct Move {
    CArrangeItem item;
    std::int16_t position = 0;
};

// The frame both operations share once the new positions are known: the
// apply pass, the rewritten lists and the undo step.
HRESULT Apply(CArrangeItems& frame, const ModeRow& row, const std::vector<Move>& moves, bool restore,
              HRESULT unchanged)
{
    CQ8Command* command = frame.Command();
    std::vector<std::int32_t> ids, news, olds;
    std::size_t same = 0;
    for (const Move& m : moves) {
        CQ7DMBase& o = *m.item.object;
        // The object's own command is detached while its position is read and set, and given back
        // afterwards.
        CQ8Command* own = o.SetCommand(nullptr);
        VARIANT before;
        if (row.horizontal) o.GetLeft(&before, 0);
        else o.GetTop(&before, 0);
        const VARIANT after = VARIANT::I2(m.position);
        if (row.horizontal) o.SetLeft(after);
        else o.SetTop(after);
        o.SetCommand(own);
        // This compares the old position with the requested one; the setter's result is not looked
        // at, which is why positions are checked beforehand.
        if (before == after) ++same;
        ids.push_back(m.item.packed);
        news.push_back(m.position);
        olds.push_back(before.iVal());
    }
    // A restore request is itself an undo or redo step, so its lists stay as they are and no new
    // step is recorded.
    if (!restore) {
        const bool hadSecond = ArrangeLists::Second(*command) != nullptr;
        // The list is narrowed to the items in the moves. The reference of an alignment and the
        // anchor of a spacing are not among them, so ids and positions stay paired by index.
        command->SetValueList(ArrangeLists::Make(VT_I4, ids));
        if (!hadSecond) command->SetSecondValueList(ArrangeLists::Make(VT_I2, news));
        // The lists are already rewritten at this point, but an unchanged arrangement gets no name
        // and no undo step.
        if (same == moves.size()) return unchanged;
        command->SetNameIfEmpty(row.undoText);
        if (command->IsUndoable()) {
            // Undo and redo both set explicit positions: mode 1 sets Left, mode 2 sets Top. They
            // differ in the second list, where the undo copy receives the old positions.
            const std::int32_t restoreMode = row.horizontal ? 1 : 2;
            const VARIANT oldList = ArrangeLists::Make(VT_I2, olds);
            (void)command->TakeMemento();
            auto redo = ArrangeUndo::Copy(frame, *command, restoreMode, row.undoText, nullptr, nullptr);
            auto undo = ArrangeUndo::Copy(frame, *command, restoreMode, row.undoText, nullptr, &oldList);
            ArrangeUndo::Record(command, std::move(redo), std::move(undo));
        }
        return S_OK;
    }
    return same == moves.size() ? unchanged : S_OK;
}

// Reads the request: its mode row, its item ids, and the given positions of
// the restore modes. 1 for an unusable request.
HRESULT ReadRequest(CArrangeItems& frame, bool spacing, const ModeRow** row, std::vector<std::int32_t>* ids,
                    std::vector<std::int32_t>* given)
{
    CQ8Command* command = frame.Command();
    std::int32_t mode = 0;
    if (!command || !frame.HasButtonTable() || !frame.ReadMode(&mode)) return S_FALSE;
    *row = FindMode(mode);
    // Both operations take the restore modes; beyond these, alignment has 3 to 10 and spacing 11
    // to 18.
    const bool accepted = spacing ? (mode == 1 || mode == 2 || (mode >= 11 && mode <= 18)) : (mode >= 1 && mode <= 10);
    if (!*row || !accepted) return S_FALSE;
    // The minimum counts ids, not objects found; ids that name nothing are dropped later.
    if (!ArrangeLists::Read(command->ValueList(), VT_I4, ids) || ids->size() < (*row)->needed) return S_FALSE;
    if (const VARIANT* second = ArrangeLists::Second(*command)) {
        if (!ArrangeLists::Read(second, VT_I2, given)) {
            // An unreadable second list is emptied on the command itself before the request is
            // refused.
            command->SetSecondValueList(VARIANT());
            return S_FALSE;
        }
    }
    const bool restore = mode == 1 || mode == 2;
    // Restoring reads one position per id by index, so a shorter list of positions would be read
    // past its end.
    if (restore && (!ArrangeLists::Second(*command) || given->size() < ids->size())) return S_FALSE;
    return S_OK;
}

std::vector<Move> RestoreMoves(const CArrangeItems& frame, const std::vector<std::int32_t>& ids,
                               const std::vector<std::int32_t>& given)
{
    std::vector<Move> moves;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        CArrangeItem item = frame.Resolve(ids[i]);
        // An id that no longer resolves is skipped together with its position, so the others keep
        // their own values.
        if (item.object) moves.push_back({item, static_cast<std::int16_t>(given[i])});
    }
    return moves;
}

// Ascending by position; equal positions by ascending z-order, popup pages
// after buttons.
void SortByPosition(std::vector<CArrangeItem>* items, bool horizontal)
{
    const auto zKey = [](const CArrangeItem& i) -> std::int64_t {
        // The constant for popup pages lies above any 32-bit z-order, which puts them after the
        // buttons.
        return i.button ? i.button->GetZOrderValue() : (std::int64_t{1} << 40);
    };
    // A stable sort keeps the request's order for full ties, such as two popup pages at the same
    // position.
    std::stable_sort(items->begin(), items->end(), [&](const CArrangeItem& a, const CArrangeItem& b) {
        const std::int16_t pa = Pos(*a.object, horizontal), pb = Pos(*b.object, horizontal);
        if (pa != pb) return pa < pb;
        return zKey(a) < zKey(b);
    });
}

}  // namespace

// The first id is the reference for modes 3 to 8 and does not move itself. Modes 9 and 10 move
// every item by one common offset, so the distances within the group are kept.
HRESULT CPageAligner::AlignItems(CQ7Page& holder, CQ8Command* command)
{
    CArrangeItems frame(holder, command);
    const ModeRow* row = nullptr;
    std::vector<std::int32_t> ids, given;
    if (ReadRequest(frame, false, &row, &ids, &given) != S_OK) return S_FALSE;
    const std::int32_t mode = row->mode;
    const bool h = row->horizontal;
    if (mode == 1 || mode == 2) return Apply(frame, *row, RestoreMoves(frame, ids, given), true, kAlignUnchanged);

    const CArrangeItem reference = frame.Resolve(ids.front());
    // If the first id names nothing, this is the holder's size, which modes 9 and 10 can still
    // centre on.
    const std::int32_t bound = Bound(reference, h);
    std::vector<CArrangeItem> moving;
    for (std::size_t i = (mode >= 3 && mode <= 8) ? 1 : 0; i < ids.size(); ++i) {
        CArrangeItem item = frame.Resolve(ids[i]);
        if (item.object) moving.push_back(item);
    }
    const bool hasReference = reference.object != nullptr;
    if (mode >= 3 && mode <= 8 && !hasReference) return S_FALSE;
    const std::int32_t refPos = hasReference ? Pos(*reference.object, h) : 0;
    const std::int32_t refExt = hasReference ? Ext(*reference.object, h) : 0;

    std::int32_t offset = 0;
    if (mode == 9 || mode == 10) {
        std::int32_t smallest = bound, largest = -1;
        for (const CArrangeItem& item : moving) {
            smallest = std::min<std::int32_t>(smallest, Pos(*item.object, h));
            largest = std::max<std::int32_t>(largest, Pos(*item.object, h) + Ext(*item.object, h));
        }
        // The middle of the group goes to the middle of the bound: with a bound of 800 and items
        // spanning 100 to 500, the offset is 400 - 300 = 100.
        offset = bound / 2 - (smallest + (largest - smallest) / 2);
    }
    std::vector<Move> moves;
    for (const CArrangeItem& item : moving) {
        const std::int32_t p = Pos(*item.object, h), e = Ext(*item.object, h);
        std::int32_t target = p;
        bool fails = false;
        switch (mode) {
        case 3:
        case 4:
            target = refPos;
            // This tests against the reference's bound; the check after the switch uses the item's
            // own, which differs when the two lie on different pages.
            fails = e + refPos > bound;
            break;
        case 5:
        case 6:
        case 7:
        case 8: {
            // Modes 5 and 6 match the far edges, 7 and 8 the centres. With a reference at 100 of
            // extent 51 and an item at 10 of extent 20, d is 125 - 20 = 105 and the item goes to
            // 115.
            const std::int32_t d = (mode <= 6) ? (refPos + refExt) - (p + e) : (refPos + refExt / 2) - (p + e / 2);
            target = p + d;
            // Only the edge the item moves towards is tested.
            fails = d > 0 ? target + e > bound : target < 0;
            break;
        }
        default:
            target = p + offset;
            break;
        }
        // Every computed position is checked, so that no item is refused by
        // its setter while the others move.
        if (fails || !Fits(target, e, Bound(item, h))) return kOffPage;
        moves.push_back({item, static_cast<std::int16_t>(target)});
    }
    return Apply(frame, *row, moves, false, kAlignUnchanged);
}

// The resolved item with the lowest position is the anchor and stays put; the others are placed in
// ascending order, so each step can build on the one before.
HRESULT CPageAligner::SpaceItems(CQ7Page& holder, CQ8Command* command)
{
    CArrangeItems frame(holder, command);
    const ModeRow* row = nullptr;
    std::vector<std::int32_t> ids, given;
    if (ReadRequest(frame, true, &row, &ids, &given) != S_OK) return S_FALSE;
    const std::int32_t mode = row->mode;
    const bool h = row->horizontal;
    if (mode == 1 || mode == 2) return Apply(frame, *row, RestoreMoves(frame, ids, given), true, kSpacingUnchanged);

    std::vector<CArrangeItem> items;
    for (std::int32_t id : ids) {
        CArrangeItem item = frame.Resolve(id);
        if (item.object) items.push_back(item);
    }
    if (items.size() < 2) return S_FALSE;
    SortByPosition(&items, h);
    const CArrangeItem& anchor = items.front();
    const CArrangeItem& last = items.back();
    // The anchor's bound serves for all items in the check below.
    const std::int32_t bound = Bound(anchor, h);
    const std::int32_t aPos = Pos(*anchor.object, h), aExt = Ext(*anchor.object, h);
    std::vector<Move> moves;
    const std::size_t n = ids.size();
    std::int32_t cursor = aPos + aExt;
    std::int32_t step = 1;
    std::int32_t free = 0, gap = 0;
    if (mode == 13 || mode == 14) {
        const std::int32_t lPos = Pos(*last.object, h), lExt = Ext(*last.object, h);
        // Levelling shares out the space between anchor and last item. With extents of 10 at 0, 20
        // and 51, free is 41, less 10 for the middle item is 31, and the gap is 31 / 2 = 15.
        free = lPos - aExt - aPos;
        // If the last item overlaps the anchor, there is nothing to share, and the gap becomes 0.
        if (free < 0 || (lPos == aPos && lExt == aExt)) free = 0;
        for (std::size_t i = 1; i + 1 < items.size(); ++i)
            if (free != 0) free -= Ext(*items[i].object, h);
        gap = free / static_cast<std::int32_t>(n - 1);
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        const CArrangeItem& item = items[i];
        const std::int32_t p = Pos(*item.object, h), e = Ext(*item.object, h);
        std::int32_t target = p;
        bool checked = true;
        switch (mode) {
        case 11:
        case 12:
            // Each item starts where the one before ends. Items that overlapped are pushed
            // outwards by this, so the bound has to be checked.
            target = cursor;
            cursor += e;
            break;
        case 15:
        case 16:
            // The shift grows with the index, which widens each gap by one: the first item after
            // the anchor moves by 1, the next by 2.
            target = p + static_cast<std::int32_t>(i);
            break;
        case 17:
        case 18:
            // The mirror of increasing: with the anchor at 10 and items at 12 and 20, the new
            // positions are 11 and 18. An item stopped at the anchor's position does not raise the
            // step for those after it.
            target = p - step;
            if (target < aPos) target = aPos;
            else ++step;
            checked = false;
            break;
        default:  // 13, 14
            if (i + 1 < items.size()) {
                target = cursor + gap;
                cursor = target + e;
            } else {
                // The last item gives up the remainder of the division. In the example above the
                // middle item goes to 25 and the last to 51 - (31 - 30) = 50, so both gaps are 15.
                target = p - (free - gap * static_cast<std::int32_t>(n - 1));
            }
            checked = false;
            break;
        }
        if (checked && target + e > bound) return kOffPage;
        moves.push_back({item, static_cast<std::int16_t>(target)});
    }
    return Apply(frame, *row, moves, false, kSpacingUnchanged);
}
