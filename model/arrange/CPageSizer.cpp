/*
 * Resizes the selected items of a page in two passes, so that a failing item leaves every item as
 * it was. SizeItems turns the request's mode into a row of kModes, and CheckItem works out a Plan
 * with old and new size for one item, drawing on FindBorder, BorderStep or LargestImage as the
 * mode requires. Only when every plan has passed are the sizes written, with each item's own
 * command detached meanwhile. The plans then supply the rewritten lists and the undo and redo
 * records, whose restore modes lead back into SizeItems.
 */
#include "model/arrange/CPageSizer.h"

#include "model/arrange/ArrangeResults.h"
#include "model/arrange/CArrangeItems.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CQ7DynamicImage.h"
#include "platform/file/FilePaths.h"
#include "platform/imaging/CImageFileInfo.h"
#include "platform/imaging/CImagingLibrary.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

using namespace ArrangeResults;

namespace {

// Bit flags: kBoth is kWidth | kHeight, so a single & test per axis covers all three values.
enum Changes { kWidth = 1, kHeight = 2, kBoth = 3 };

// What a mode may change, how many ids it needs at least, and the mode that its undo and redo
// records carry. The restore mode covers the same axes as the mode itself: 4 for width, 5 for
// height, 6 for both.
struct ModeRow {
    std::int32_t mode;
    Changes changes;
    std::size_t needed;
    const char* undoText;
    std::int32_t restoreMode;
};

// Modes 1 to 3 need two ids because the first is only the reference. Modes 4 to 6 are the
// restores; SizeItems returns before it would use their undo text or restore mode, hence the ""
// and 0.
constexpr ModeRow kModes[] = {
    {1, kWidth, 2, "Make Same Width", 4},    {2, kHeight, 2, "Make Same Height", 5},
    {3, kBoth, 2, "Make Same Size", 6},      {4, kWidth, 1, "", 0},
    {5, kHeight, 1, "", 0},                  {6, kBoth, 1, "", 0},
    {7, kBoth, 1, "Set Ideal Border", 6},    {8, kWidth, 1, "Inc Border Width", 4},
    {9, kHeight, 1, "Inc Border Height", 5}, {10, kWidth, 1, "Dec Border Width", 4},
    {11, kHeight, 1, "Dec Border Height", 5}, {12, kBoth, 1, "Size To Image", 6},
    {13, kBoth, 1, "", 6},                   {14, kBoth, 1, "", 6},
    {15, kBoth, 1, "", 6},                   {16, kBoth, 1, "", 6},
};

// Null for a mode outside the table, such as 0 or 17, which SizeItems answers with S_FALSE.
const ModeRow* FindMode(std::int32_t mode)
{
    for (const ModeRow& row : kModes)
        if (row.mode == mode) return &row;
    return nullptr;
}

// A getter that fails or gives no integer reads as 0. For an increment that ends in kNoBorder,
// because BorderStep takes no step of 0.
std::int32_t Read(HRESULT (CQ7BorderDef::*getter)(VARIANT*, std::int32_t) const, const CQ7BorderDef& def)
{
    VARIANT v;
    std::int64_t n = 0;
    if ((def.*getter)(&v, 0) != S_OK || !v.GetInteger(n)) return 0;
    return static_cast<std::int32_t>(n);
}

// The border definition of an item: a button's off-state definition of its
// border style, a popup page's own state border.
std::optional<CQ7BorderDef> FindBorder(const CArrangeItems& frame, const CArrangeItem& item)
{
    // Every lookup that fails ends in nullopt rather than an error: modes 7 to 11 turn it into
    // kNoBorder, while mode 12 just adds no border room to the image size.
    const IQ7PanelDocHost* host = frame.Holder().DocManager();
    if (!host) return std::nullopt;
    std::string defName;
    std::vector<CQ7BorderDef> defs;
    if (item.button) {
        const std::string& styleName = item.button->GetBorderStyleText();
        const CQ7BorderStyle* style = nullptr;
        if (styleName.empty() || host->FindBorderStyle(styleName, &style) != S_OK || !style) return std::nullopt;
        VARIANT off;
        if (style->GetOffStyle(&off, 0) != S_OK || off.vt() != VT_BSTR || off.bstrVal().empty()) return std::nullopt;
        defName = off.bstrVal();
        host->GetBorderStyleDefs(styleName, &defs);
    } else if (item.popupPage) {
        defName = item.popupPage->GetOwnState()->BorderName();
        if (defName.empty()) return std::nullopt;
        // A popup page's border is a definition of that name: the style of
        // the same name lists it.
        host->GetBorderStyleDefs(defName, &defs);
    }
    // The style may list several definitions, so the one wanted is picked by name and the first
    // match wins. An item that is neither button nor popup page arrives here with an empty list
    // and gets nullopt.
    for (const CQ7BorderDef& def : defs) {
        VARIANT name;
        if (def.GetName(&name, 0) == S_OK && name.vt() == VT_BSTR && name.bstrVal() == defName) return def;
    }
    return std::nullopt;
}

// The size of a file in the panel's image folder; the name must be a plain
// name that stays inside that folder.
bool FileImageSize(const std::string& folder, const std::string& name, std::int32_t* w, std::int32_t* h)
{
    if (folder.empty() || !IsPlainName(name)) return false;
    std::error_code ec;
    // Both paths are resolved before they are compared, because links and dots would otherwise
    // make equal folders look different. A link in the folder that leads elsewhere resolves to
    // another parent and is refused below.
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    const std::filesystem::path file = std::filesystem::weakly_canonical(base / name, ec);
    if (ec || file.parent_path() != base) return false;
    CImageFileInfo info;
    if (CImagingLibrary::GetFileInfo(file.string(), info) != S_OK) return false;
    *w = info.width;
    *h = info.height;
    return true;
}

// The largest width and height over the images of the item's states; -1
// when no image gave a size.
void LargestImage(const CArrangeItems& frame, const CArrangeItem& item, std::int32_t* largestW, std::int32_t* largestH)
{
    *largestW = -1;
    *largestH = -1;
    // Without a panel no image can give a size: the folder stays empty, which FileImageSize
    // refuses, and dynamic images are skipped. Both results then stay -1.
    CQ7Page& holder = frame.Holder();
    CQ7Panel* panel = holder.Panel() ? holder.Panel()->PanelObject() : nullptr;
    std::string folder;
    if (panel) panel->GetImageFolder(&folder);
    std::vector<const CQ7State*> states;
    if (item.button) {
        // States are numbered from 1, as are the bitmap entries below, so both loops include the
        // count itself.
        for (std::int32_t n = 1; n <= item.button->StateCount(); ++n) {
            CQ7State* s = nullptr;
            if (item.button->GetState(n, &s) == S_OK && s) states.push_back(s);
        }
    } else if (item.popupPage) {
        states.push_back(item.popupPage->GetOwnState());
    }
    for (const CQ7State* state : states) {
        std::vector<std::string> names;
        std::string mask;
        if (state->GetMaskImageName(&mask) == S_OK) names.push_back(mask);
        for (std::int32_t i = 1; i <= state->BitmapEntryCount(); ++i) {
            std::string name;
            if (state->GetBitmapEntryName(i, &name) == S_OK) names.push_back(name);
        }
        for (const std::string& name : names) {
            if (name.empty()) continue;
            std::int32_t w = -1, h = -1;
            // A leading \x04 marks the rest of the name as that of a dynamic image, which is
            // looked up in the panel; any other name is a file in the image folder.
            if (name.front() == '\x04') {
                CQ7DynamicImage* image = nullptr;
                if (!panel || panel->FindDynamicImage(name.substr(1), &image) != S_OK || !image) continue;
                VARIANT vw, vh;
                std::int64_t iw = 0, ih = 0;
                if (image->GetImageWidth(&vw, 0) == S_OK && vw.GetInteger(iw)) w = static_cast<std::int32_t>(iw);
                if (image->GetImageHeight(&vh, 0) == S_OK && vh.GetInteger(ih)) h = static_cast<std::int32_t>(ih);
            } else if (!FileImageSize(folder, name, &w, &h)) {
                continue;
            }
            // The axes are taken separately, so the result need not be the size of any one image:
            // 100 x 20 and 40 x 60 give 100 x 60. A size of 0 or less is ignored and can leave one
            // axis at -1 while the other is set.
            if (w > 0) *largestW = std::max(*largestW, w);
            if (h > 0) *largestH = std::max(*largestH, h);
        }
    }
}

// Carries one item from the check pass to the apply pass. Both sizes are kept for both axes, so an
// axis the mode leaves alone has equal old and new values.
struct Plan {
    CArrangeItem item;
    std::int32_t oldW = 0, oldH = 0, newW = 0, newH = 0;
};

}  // namespace

// The allowed sizes are minimum plus whole increments. With minimum 10 and increment 8, size 25
// leaves a remainder of 23 % 8 = 7, so it grows to 26 or shrinks to 18; size 26 leaves 0 and moves
// a full step to 34 or 18.
HRESULT CPageSizer::BorderStep(std::int32_t size, std::int32_t minimum, std::int32_t increment, bool grow,
                               std::int32_t* out)
{
    // An increment of 0 or less is no step at all.
    if (increment <= 0) return kNoBorder;
    // Measuring from one increment below the minimum keeps the remainder positive for sizes just
    // under it: with minimum 10 and increment 8, size 5 leaves 3 and grows to 10.
    const std::int32_t r = (size - (minimum - increment)) % increment;
    if (grow) *out = r > 0 ? size + (increment - r) : size + increment;
    else *out = r > 0 ? size - r : size - increment;
    // Only shrinking is refused here. The too small size is already in *out by then, so a caller
    // must look at the result before using it.
    if (!grow && *out < minimum) return kBorderMinimum;
    return S_OK;
}

namespace {

// Fills in the plan without touching the item. New sizes start as the current ones, so whatever a
// mode doesn't set counts as unchanged.
HRESULT CheckItem(const CArrangeItems& frame, const ModeRow& row, const CArrangeItem& reference, Plan* plan)
{
    const CQ7DMBase& o = *plan->item.object;
    const std::int32_t l = o.Left(), t = o.Top(), w = o.Width(), h = o.Height();
    const std::int32_t W = plan->item.boundWidth, H = plan->item.boundHeight;
    plan->oldW = plan->newW = w;
    plan->oldH = plan->newH = h;
    const std::int32_t mode = row.mode;
    if (mode >= 1 && mode <= 3) {
        if (row.changes & kWidth) plan->newW = reference.object->Width();
        if (row.changes & kHeight) plan->newH = reference.object->Height();
    } else if (mode >= 7 && mode <= 11) {
        const std::optional<CQ7BorderDef> def = FindBorder(frame, plan->item);
        if (!def) return kNoBorder;
        if (mode == 7) {
            plan->newW = Read(&CQ7BorderDef::GetIdealWidth, *def);
            plan->newH = Read(&CQ7BorderDef::GetIdealHeight, *def);
        } else {
            const bool horizontal = mode == 8 || mode == 10;
            const bool grow = mode == 8 || mode == 9;
            const std::int32_t minimum =
                horizontal ? Read(&CQ7BorderDef::GetMinWidth, *def) : Read(&CQ7BorderDef::GetMinHeight, *def);
            const std::int32_t increment =
                horizontal ? Read(&CQ7BorderDef::GetIncWidth, *def) : Read(&CQ7BorderDef::GetIncHeight, *def);
            // Only the stepped axis is handed over as the output; the other keeps the current size
            // set at the top.
            const HRESULT hr = CPageSizer::BorderStep(horizontal ? w : h, minimum, increment, grow, horizontal ? &plan->newW : &plan->newH);
            if (hr != S_OK) return hr;
        }
    } else if (mode == 12) {
        std::int32_t largestW = -1, largestH = -1;
        LargestImage(frame, plan->item, &largestW, &largestH);
        std::int32_t extraW = 0, extraH = 0;
        if (const std::optional<CQ7BorderDef> def = FindBorder(frame, plan->item)) {
            // The border's fill margins are added around the image: a largest width of 120 with
            // fills of 4 and 6 gives 130. A negative sum counts as 0, so the result is never
            // smaller than the image.
            extraW = std::max(0, def->FillLeft() + def->FillRight());
            extraH = std::max(0, def->FillTop() + def->FillBottom());
        }
        // With no usable image on an axis that axis keeps its size; if this holds for all items,
        // SizeItems reports kNoNewSize.
        if (largestW > 0 || largestH > 0) {
            if (largestW > 0) plan->newW = largestW + extraW;
            if (largestH > 0) plan->newH = largestH + extraH;
        }
    } else if (mode >= 13 && mode <= 16) {
        static constexpr std::int32_t kRatio[][2] = {{3, 4}, {9, 16}, {20, 37}, {20, 47}};
        // Multiplies before dividing, since the ratio itself would truncate to 0. Mode 14 at width
        // 640 gives 640 * 9 / 16 = 360; width 100 gives 56, the fraction dropped.
        plan->newH = w * kRatio[mode - 13][0] / kRatio[mode - 13][1];
    }
    // Touching the bound is allowed: left 600 with width 200 fits a bound of 800. An axis the mode
    // doesn't change is not tested, so an item already over that edge can still be resized along
    // the other.
    if ((row.changes & kWidth) && l + plan->newW > W) return kOffPage;
    if ((row.changes & kHeight) && t + plan->newH > H) return kOffPage;
    return S_OK;
}

void SetSize(CQ7DMBase& o, CQ7Button* button, bool horizontal, std::int32_t value)
{
    // The same 16-bit type as the size lists of the request, so applied and recorded values agree.
    const VARIANT v = VARIANT::I2(static_cast<std::int16_t>(value));
    if (button) horizontal ? button->SetWidth(v) : button->SetHeight(v);
    else horizontal ? o.SetWidth(v) : o.SetHeight(v);
}

}  // namespace

HRESULT CPageSizer::SizeItems(CQ7Page& holder, CQ8Command* command)
{
    if (!command) return S_FALSE;
    CArrangeItems frame(holder, command);
    std::int32_t mode = 0;
    if (!frame.HasButtonTable() || !frame.ReadMode(&mode)) return S_FALSE;
    const ModeRow* row = FindMode(mode);
    std::vector<std::int32_t> ids;
    if (!row || !ArrangeLists::Read(command->ValueList(), VT_I4, &ids) || ids.size() < row->needed) return S_FALSE;
    const bool restore = mode >= 4 && mode <= 6;
    std::vector<std::int32_t> givenW, givenH;
    if (const VARIANT* second = ArrangeLists::Second(*command)) {
        bool ok = false;
        // Two-axis lists hold the heights in the first row and the widths in the second; the list
        // lambda further down must write them in the same order.
        if (row->changes == kBoth) ok = ArrangeLists::ReadRows(second, VT_I2, &givenH, &givenW);
        else ok = ArrangeLists::Read(second, VT_I2, row->changes == kWidth ? &givenW : &givenH);
        if (!ok) {
            command->SetSecondValueList(VARIANT());
            return S_FALSE;
        }
    } else if (restore) {
        return S_FALSE;
    }
    const std::vector<std::int32_t>& givenList = row->changes == kHeight ? givenH : givenW;
    // Every id needs its own size, because the loop below reads the given lists at the id's index.
    // Checking here keeps that access in range.
    if (restore && givenList.size() < ids.size()) return S_FALSE;

    // Check pass.
    const CArrangeItem reference = frame.Resolve(ids.front());
    // Every table row needs at least one id, so front() is valid. The reference must resolve only
    // for modes 1 to 3, which are the ones that read its size.
    if (mode <= 3 && !reference.object) return S_FALSE;
    std::vector<Plan> plans;
    // Starts at 1 for the modes with a reference, which is never resized and doesn't appear in the
    // rewritten lists.
    for (std::size_t i = mode <= 3 ? 1 : 0; i < ids.size(); ++i) {
        Plan plan;
        plan.item = frame.Resolve(ids[i]);
        if (!plan.item.object) continue;
        if (restore) {
            const CQ7DMBase& o = *plan.item.object;
            plan.oldW = plan.newW = o.Width();
            plan.oldH = plan.newH = o.Height();
            // Indexed by the position in ids, not in plans: ids that don't resolve are skipped,
            // and the remaining ones must still get their own sizes.
            if (row->changes & kWidth) plan.newW = givenW[i];
            if (row->changes & kHeight) plan.newH = givenH[i];
        } else {
            const HRESULT hr = CheckItem(frame, *row, reference, &plan);
            // Nothing has been written yet, so one item that doesn't fit stops the whole request
            // with no item changed.
            if (hr != S_OK) return hr;
        }
        plans.push_back(plan);
    }
    const auto changed = [&](const Plan& p) {
        return ((row->changes & kWidth) && p.oldW != p.newW) || ((row->changes & kHeight) && p.oldH != p.newH);
    };
    // Also true when no id resolved and plans is empty. The call still succeeds; only the
    // command's result says that nothing changed.
    if (std::none_of(plans.begin(), plans.end(), changed)) {
        command->SetResult(kNoNewSize);
        return S_OK;
    }

    // Apply pass: the height before the width, as the setters record them.
    std::vector<std::int32_t> packed, newW, newH, oldW, oldH;
    for (const Plan& p : plans) {
        CQ7DMBase& o = *p.item.object;
        // SetCommand hands back the command that was attached. It has to be put back after the
        // writes, also for an unchanged item.
        CQ8Command* own = o.SetCommand(nullptr);
        if (changed(p)) {
            if ((row->changes & kHeight) && p.oldH != p.newH) SetSize(o, p.item.button, false, p.newH);
            if ((row->changes & kWidth) && p.oldW != p.newW) SetSize(o, p.item.button, true, p.newW);
        }
        o.SetCommand(own);
        // Unchanged items are listed too, which keeps the ids and all size lists the same length
        // and in the same order.
        packed.push_back(p.item.packed);
        newW.push_back(p.newW);
        newH.push_back(p.newH);
        oldW.push_back(p.oldW);
        oldH.push_back(p.oldH);
    }
    // A restore is itself the replay of a record, so it leaves the request's lists alone and
    // records no further undo.
    if (restore) return S_OK;
    const auto list = [&](const std::vector<std::int32_t>& w, const std::vector<std::int32_t>& h) {
        if (row->changes == kBoth) return ArrangeLists::MakeRows(VT_I2, h, w);
        return ArrangeLists::Make(VT_I2, row->changes == kWidth ? w : h);
    };
    // Asked before the lists are rewritten; a second list that came with the request is kept.
    const bool hadSecond = ArrangeLists::Second(*command) != nullptr;
    command->SetValueList(ArrangeLists::Make(VT_I4, packed));
    if (!hadSecond) command->SetSecondValueList(list(newW, newH));
    command->SetResult(S_OK);
    command->SetNameIfEmpty(row->undoText);
    if (command->IsUndoable()) {
        const VARIANT olds = list(oldW, oldH);
        (void)command->TakeMemento();
        // Taken after the lists were rewritten. Both copies run in the restore mode, which sets
        // sizes outright instead of working them out again, and the undo alone is handed the old
        // sizes.
        auto redo = ArrangeUndo::Copy(frame, *command, row->restoreMode, row->undoText, nullptr, nullptr);
        auto undo = ArrangeUndo::Copy(frame, *command, row->restoreMode, row->undoText, nullptr, &olds);
        ArrangeUndo::Record(command, std::move(redo), std::move(undo));
    }
    return S_OK;
}
