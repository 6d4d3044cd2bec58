/*
 * Fits the selected items to the first one and turns the differences into a single undoable
 * command with subcommands. ReadItems fetches rectangles and bounds from the document, and Build
 * then works on those alone, so both need the same panel and page ids. Selection order matters:
 * the first item is the reference and never changes, and later items can depend on the one before.
 * Settings travel through Load and Save by one shared field table.
 */
#include "ui/viewctl/arrange/CAlignmentSizingPlan.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/viewctl/CTargID.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Ties a stored value name to its member, so that Load and Save cannot disagree. Changing a name
// orphans the stored value, and the setting then loads as 0.
struct Field {
    const char* name;
    std::int32_t CAlignmentSizingSettings::*member;
};
constexpr Field kFields[] = {
    {"HAlign", &CAlignmentSizingSettings::hAlign},   {"HOffset", &CAlignmentSizingSettings::hOffset},
    {"HOffsetType", &CAlignmentSizingSettings::hOffsetType}, {"VAlign", &CAlignmentSizingSettings::vAlign},
    {"VOffset", &CAlignmentSizingSettings::vOffset}, {"VOffsetType", &CAlignmentSizingSettings::vOffsetType},
    {"WSizing", &CAlignmentSizingSettings::wSizing}, {"WChange", &CAlignmentSizingSettings::wChange},
    {"WChangeType", &CAlignmentSizingSettings::wChangeType}, {"HSizing", &CAlignmentSizingSettings::hSizing},
    {"HChange", &CAlignmentSizingSettings::hChange}, {"HChangeType", &CAlignmentSizingSettings::hChangeType},
};

// A failed read or a non-integer value counts as 0. For a bounds size this makes Build refuse the
// item with kOffPage, since nothing fits in an empty area.
std::int32_t Read(const CQ7DocManager& dm, std::int32_t property, std::int32_t panelId, std::int32_t holder,
                  std::int32_t button)
{
    VARIANT v;
    std::int64_t n = 0;
    if (dm.GetProperty(property, &v, panelId, holder, button, 0, -1, 0) != S_OK || !v.GetInteger(n)) return 0;
    return static_cast<std::int32_t>(n);
}

// The shift of one axis: lo and hi are the edges of the item, refLo / refHi
// of the first item, prevLo / prevHi of the item before.
std::int32_t Shift(std::int32_t mode, std::int32_t lo, std::int32_t hi, std::int32_t refLo, std::int32_t refHi,
                   std::int32_t prevLo, std::int32_t prevHi)
{
    // Modes 1 to 3 match the first item's low edge, centre or high edge, 4 and 5 place the item
    // against its far or near side, and 6 and 7 do so with the previous item. Centring 0..40 on
    // 100..200 gives (100 - 40) / 2 + 100 - 0 = 130, so the item lands at 130..170.
    switch (mode) {
    case 1: return refLo - lo;
    case 2: return ((refHi - refLo) - (hi - lo)) / 2 + refLo - lo;
    case 3: return refHi - hi;
    case 4: return refHi - lo;
    case 5: return refLo - hi;
    case 6: return prevHi - lo;
    case 7: return prevLo - hi;
    default: return 0;
    }
}

}  // namespace

// Assigns each member, so a missing value becomes 0 instead of keeping its former content.
// Negative offsets are stored as unsigned and regain their sign in the cast.
void CAlignmentSizingSettings::Load(CSettingsStore& store, const std::string& key)
{
    for (const Field& f : kFields) {
        std::uint32_t v = 0;
        this->*f.member = store.GetDword(SettingsHive::CurrentUser, key, f.name, &v) == S_OK
                              ? static_cast<std::int32_t>(v)
                              : 0;
    }
}

void CAlignmentSizingSettings::Save(CSettingsStore& store, const std::string& key) const
{
    for (const Field& f : kFields)
        (void)store.SetDword(SettingsHive::CurrentUser, key, f.name, static_cast<std::uint32_t>(this->*f.member));
}

std::vector<CAlignmentSizingPlan::Item> CAlignmentSizingPlan::ReadItems(
    const CQ7DocManager& dm, std::int32_t panelId, std::int32_t pageId,
    const std::vector<std::pair<std::int32_t, std::int32_t>>& selected)
{
    const Rect screen{0, 0, Read(dm, kPropPanelScreenWidth, panelId, 0, 0), Read(dm, kPropPanelScreenHeight, panelId, 0, 0)};
    std::vector<Item> items;
    for (const auto& [holderId, buttonId] : selected) {
        Item item;
        item.holderId = holderId;
        item.buttonId = buttonId;
        // A holder id of 0 or less means the item sits on the page being edited. The item keeps
        // the raw id, and Build resolves it the same way.
        const std::int32_t holder = holderId > 0 ? holderId : pageId;
        // Without a button id the popup or page itself is the item, and its page properties are
        // read instead.
        const bool button = buttonId > 0;
        const std::int32_t l = Read(dm, button ? kPropButtonLeft : kPropPageLeft, panelId, holder, buttonId);
        const std::int32_t t = Read(dm, button ? kPropButtonTop : kPropPageTop, panelId, holder, buttonId);
        const std::int32_t w = Read(dm, button ? kPropButtonWidth : kPropPageWidth, panelId, holder, buttonId);
        const std::int32_t h = Read(dm, button ? kPropButtonHeight : kPropPageHeight, panelId, holder, buttonId);
        item.rect = {l, t, l + w, t + h};
        item.bounds = screen;
        // A button of a popup page, shown on the page or edited in its own
        // window, has coordinates inside that popup.
        if (button && CTargID::IsPopupPageId(holder))
            item.bounds = {0, 0, Read(dm, kPropPageWidth, panelId, holder, 0),
                           Read(dm, kPropPageHeight, panelId, holder, 0)};
        items.push_back(item);
    }
    return items;
}

// Returns an empty string on success and a message otherwise. Success may still leave the command
// null: when there are fewer than two items or nothing changes.
std::string CAlignmentSizingPlan::Build(const CAlignmentSizingSettings& s, const std::vector<Item>& items,
                                        std::int32_t panelId, std::int32_t pageId,
                                        std::unique_ptr<CQ8Command>* command)
{
    command->reset();
    if (items.empty()) return std::string();
    std::unique_ptr<CQ8Command> main;
    // F stays the reference throughout, while P moves on to the item just placed.
    const Rect F = items.front().rect;
    Rect P = F;
    // Running amounts for change type 1, starting at one step: an offset of 10 gives the second
    // item 10 and the third 20. With any other type each item gets 10.
    std::int32_t runH = s.hOffset, runV = s.vOffset, runW = s.wChange, runHt = s.hChange;
    for (std::size_t i = 1; i < items.size(); ++i) {
        const Item& item = items[i];
        Rect R = item.rect;
        const Rect old = R;
        // Sizing must come before alignment, because centring and high-edge modes use the new
        // extent. The change is added to the first item's size, not to the item's own.
        if (s.wSizing) R.right = R.left + (F.right - F.left) + (s.wChangeType == 1 ? runW : s.wChange);
        if (s.hSizing) R.bottom = R.top + (F.bottom - F.top) + (s.hChangeType == 1 ? runHt : s.hChange);
        if (s.hAlign != 0) {
            const std::int32_t dx = Shift(s.hAlign, R.left, R.right, F.left, F.right, P.left, P.right) +
                                    (s.hOffsetType == 1 ? runH : s.hOffset);
            R.left += dx;
            R.right += dx;
        }
        if (s.vAlign != 0) {
            const std::int32_t dy = Shift(s.vAlign, R.top, R.bottom, F.top, F.bottom, P.top, P.bottom) +
                                    (s.vOffsetType == 1 ? runV : s.vOffset);
            R.top += dy;
            R.bottom += dy;
        }
        // A negative change can turn the edges round: left 50, reference width 20 and change -30
        // give right 40, which becomes 40..50.
        if (R.left > R.right) std::swap(R.left, R.right);
        if (R.top > R.bottom) std::swap(R.top, R.bottom);
        const std::int32_t minimum = item.buttonId > 0 ? 4 : 15;
        // One item that fails a check ends the whole plan; the commands gathered so far are
        // dropped with main, so no partial change is handed out.
        if (R.right - R.left < minimum || R.bottom - R.top < minimum) return kTooSmall;
        // Touching the bounds is allowed, as right and bottom are left plus width and top plus
        // height.
        if (R.left < item.bounds.left || R.top < item.bounds.top || R.right > item.bounds.right ||
            R.bottom > item.bounds.bottom)
            return kOffPage;

        const bool button = item.buttonId > 0;
        const std::int32_t holder = item.holderId > 0 ? item.holderId : pageId;
        std::string failure;
        const auto add = [&](std::int32_t property, std::int32_t value) {
            auto c = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
            if (!c) {
                // A lambda cannot leave Build, so the failure is kept here and tested once both
                // axes are done.
                failure = kInternalError;
                return;
            }
            c->SetAction(CA_SetValue);
            c->SetType(button ? CT_Button : CT_PopupPage);
            VARIANT v = VARIANT::I4(value);
            c->SetDataItem(std::make_unique<CQ7DataModelItem>(property, &v));
            c->SetPanelID(panelId);
            if (CTargID::IsPopupPageId(holder)) c->SetPopupPageID(holder);
            else c->SetPageID(holder);
            c->SetButtonID(item.buttonId);
            c->SetUndoable(VARIANT_TRUE);
            // The first change of the whole plan becomes the main command and the later ones its
            // subcommands, whichever item they belong to.
            if (!main) main = std::move(c);
            else if (main->AddSubCommand(std::move(c)) != S_OK) failure = kInternalError;
        };
        // Shrinking sets the size before the position, so that every single
        // command stays on the page.
        const auto axis = [&](std::int32_t oldLo, std::int32_t oldExt, std::int32_t newLo, std::int32_t newExt,
                              std::int32_t posProperty, std::int32_t extProperty) {
            // With a limit of 800, going from left 100, width 700 to left 300, width 200 in the
            // other order would reach 1000 in between. Growing needs the reverse: the item first
            // moves to make room.
            if (newExt < oldExt) {
                add(extProperty, newExt);
                if (newLo != oldLo) add(posProperty, newLo);
            } else {
                if (newLo != oldLo) add(posProperty, newLo);
                if (newExt != oldExt) add(extProperty, newExt);
            }
        };
        // Compares with the rectangle before sizing, so an unchanged value produces no command.
        axis(old.left, old.right - old.left, R.left, R.right - R.left, button ? kPropButtonLeft : kPropPageLeft,
             button ? kPropButtonWidth : kPropPageWidth);
        axis(old.top, old.bottom - old.top, R.top, R.bottom - R.top, button ? kPropButtonTop : kPropPageTop,
             button ? kPropButtonHeight : kPropPageHeight);
        if (!failure.empty()) return failure;
        // The steps advance for each item, including one that needed no command.
        runH += s.hOffset;
        runV += s.vOffset;
        runW += s.wChange;
        runHt += s.hChange;
        // Takes the new place, not the old one, so modes 6 and 7 build a chain: items 50 wide
        // after a first at 0..50 land at 50..100 and 100..150.
        P = R;
    }
    if (main) {
        main->SetNameIfEmpty(kName);
        main->SetUndoable(VARIANT_TRUE);
    }
    *command = std::move(main);
    return std::string();
}
