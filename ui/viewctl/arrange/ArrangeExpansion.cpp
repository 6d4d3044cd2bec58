/*
 * Reads the parallel id and value lists of a request and appends one set-value command, or one
 * plain record, per item and property. ExpandArrangeCommand picks the builder by hint; both
 * power-assign builders start from ReadPowerAssign, so they accept the same requests. Move and
 * resize ids are packed and go through TargetOf, while z-order and power-assign ids are plain
 * button ids on the request's holder. Changes on holder 1002 are repeated for the holders
 * FollowingHolders returns. An error in the middle of a list does not take back what was already
 * appended.
 */
#include "ui/viewctl/arrange/ArrangeExpansion.h"

#include "model/arrange/CArrangeItems.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/ViewHints.h"

#include <new>

namespace {

// Holder id of the panel-wide external buttons. The copy belonging to page n has holder 1002 + n,
// so page 3 uses 1005.
constexpr std::int32_t kExternalHolder = 1002;

// The page id wins when it is positive; otherwise the popup id is returned as it is, even 0, which
// is why Targeted tests the result again.
std::int32_t HolderOf(const CQ8Command& c) { return c.PageID() > 0 ? c.PageID() : c.PopupPageID(); }

bool Targeted(const CQ8Command* request) { return request && request->PanelID() > 0 && HolderOf(*request) > 0; }

// Yields 0 for a missing item or a value that is not VT_I4. Move and resize refuse 0, z-order
// takes it only together with the z-order property, and ReadPowerAssign answers it with code 1.
std::int32_t Mode(const CQ8Command& request)
{
    const CQ7DataModelItem* item = request.DataItem();
    return item && item->Value().vt() == VT_I4 ? item->Value().lVal() : 0;
}

// A set-value command of one property.
std::unique_ptr<CQ8Command> SetValue(std::int32_t type, std::int32_t propertyId, const VARIANT& value,
                                     std::int32_t panelId, std::int32_t holderId, std::int32_t buttonId)
{
    // A failed allocation comes back as null, which Append and BuildPowerAssignCommands turn into
    // E_OUTOFMEMORY.
    auto c = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
    if (!c) return c;
    c->SetAction(CA_SetValue);
    c->SetType(type);
    VARIANT v(value);
    c->SetDataItem(std::make_unique<CQ7DataModelItem>(propertyId, &v));
    c->SetPanelID(panelId);
    // The holder goes into one of the two id fields only, matching HolderOf, which looks at the
    // page id first and falls back to the popup id.
    if (CTargID::IsPopupPageId(holderId))
        c->SetPopupPageID(holderId);
    else
        c->SetPageID(holderId);
    c->SetButtonID(buttonId);
    return c;
}


// The item of a packed id: its holder, type and the button or popup page
// property of the pair.
struct Target {
    std::int32_t holder, type, buttonId;
    bool button;
};
// The high 16 bits hold a popup page id, the low 16 bits a button id. 0x01F50003 is button 3 on
// popup 501, 0x01F50000 is popup 501 itself, and plain 3 is button 3 on the request's own holder.
Target TargetOf(const CQ8Command& request, std::int32_t packed)
{
    const std::int32_t popup = static_cast<std::int32_t>((static_cast<std::uint32_t>(packed) >> 16) & 0xFFFF);
    const std::int32_t button = packed & 0xFFFF;
    Target t{popup > 0 ? popup : HolderOf(request), popup > 0 ? CT_PopupPage : CT_Page, button, button > 0};
    // A button id overrides the page or popup type; the holder chosen above still tells where the
    // button sits.
    if (t.button) t.type = CT_Button;
    return t;
}

HRESULT Append(ArrangeCommands* commands, std::unique_ptr<CQ8Command> c)
{
    if (!c) return E_OUTOFMEMORY;
    commands->push_back(std::move(c));
    return S_OK;
}

bool ModeIn(std::int32_t mode, std::initializer_list<std::int32_t> modes)
{
    for (std::int32_t m : modes)
        if (m == mode) return true;
    return false;
}

}  // namespace

// The mode only selects the axis here: the positions in the second list are written as they come,
// without computing any alignment again.
HRESULT BuildMoveCommands(const CQ8Command* request, ArrangeCommands* commands)
{
    if (!Targeted(request) || !commands) return E_INVALIDARG;
    const std::int32_t mode = Mode(*request);
    if (mode < 1 || mode > 18) return E_INVALIDARG;
    // These modes work along x and set Left; the remaining ones in 1..18 set Top. Each item
    // therefore needs a single position.
    const bool horizontal = ModeIn(mode, {1, 3, 5, 7, 9, 12, 14, 16, 18});
    std::vector<std::int32_t> ids, positions;
    // Unreadable or unequal lists end in S_OK with nothing appended, whereas the resize and
    // z-order builders answer the same case with E_INVALIDARG.
    if (!ArrangeLists::Read(request->ValueList(), VT_I4, &ids) ||
        !ArrangeLists::Read(request->SecondValueList(), VT_I2, &positions) || ids.size() != positions.size())
        return S_OK;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Target t = TargetOf(*request, ids[i]);
        const std::int32_t property = t.button ? (horizontal ? kPropButtonLeft : kPropButtonTop)
                                               : (horizontal ? kPropPageLeft : kPropPageTop);
        // The position passes through a signed 16-bit value, so an entry held as 65531 goes out as
        // -5.
        const HRESULT hr = Append(commands, SetValue(t.type, property, VARIANT::I4(static_cast<std::int16_t>(positions[i])),
                                                     request->PanelID(), t.holder, t.buttonId));
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

// The mode decides both which properties are set and which shape the second list must have, so it
// is checked before any list is read.
HRESULT BuildResizeCommands(const CQ8Command* request, ArrangeCommands* commands)
{
    if (!Targeted(request) || !commands) return E_INVALIDARG;
    const std::int32_t mode = Mode(*request);
    if (mode < 1 || mode > 16) return E_INVALIDARG;
    std::vector<std::int32_t> ids;
    if (!ArrangeLists::Read(request->ValueList(), VT_I4, &ids)) return E_INVALIDARG;
    // Modes in neither set, namely 3, 6, 7 and 12 to 16, change both dimensions.
    const bool width = ModeIn(mode, {1, 4, 8, 10}), height = ModeIn(mode, {2, 5, 9, 11});
    std::vector<std::int32_t> heights, widths;
    // A single-dimension mode carries a flat list with one entry per id. The other modes carry two
    // rows, heights first and widths second; swapping the rows would swap the dimensions of each
    // item.
    if (width || height) {
        std::vector<std::int32_t>& row = width ? widths : heights;
        if (!ArrangeLists::Read(request->SecondValueList(), VT_I2, &row) || row.size() != ids.size())
            return E_INVALIDARG;
    } else if (!ArrangeLists::ReadRows(request->SecondValueList(), VT_I2, &heights, &widths) ||
               heights.size() != ids.size()) {
        return E_INVALIDARG;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Target t = TargetOf(*request, ids[i]);
        // Both tests are negated so that a mode with neither flag passes them both and yields two
        // commands per item, height before width.
        if (!width) {
            const HRESULT hr =
                Append(commands, SetValue(t.type, t.button ? kPropButtonHeight : kPropPageHeight,
                                          VARIANT::I4(static_cast<std::int16_t>(heights[i])), request->PanelID(),
                                          t.holder, t.buttonId));
            if (hr != S_OK) return hr;
        }
        if (!height) {
            const HRESULT hr =
                Append(commands, SetValue(t.type, t.button ? kPropButtonWidth : kPropPageWidth,
                                          VARIANT::I4(static_cast<std::int16_t>(widths[i])), request->PanelID(),
                                          t.holder, t.buttonId));
            if (hr != S_OK) return hr;
        }
    }
    return S_OK;
}

// Only buttons are addressed: the ids are used whole, without TargetOf, and the holder is the
// request's for each of them.
HRESULT BuildZOrderCommands(const CQ8Command* request, ArrangeCommands* commands)
{
    if (!Targeted(request) || !commands) return E_INVALIDARG;
    const std::int32_t mode = Mode(*request);
    const CQ7DataModelItem* item = request->DataItem();
    // A mode outside 1..5 is still accepted when the data item is the z-order property itself, so
    // a request that sets the order directly expands the same way.
    if ((mode < 1 || mode > 5) && !(item && item->PropertyId() == kPropButtonZOrder)) return E_INVALIDARG;
    std::vector<std::int32_t> ids, values;
    if (!ArrangeLists::Read(request->ValueList(), VT_I4, &ids) ||
        !ArrangeLists::Read(request->SecondValueList(), VT_I4, &values) || ids.size() != values.size())
        return E_INVALIDARG;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const HRESULT hr = Append(commands, SetValue(CT_Button, kPropButtonZOrder, VARIANT::I4(values[i]),
                                                     request->PanelID(), HolderOf(*request), ids[i]));
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

namespace {

// Entry i of ids, ports and codes describes one button; the two property ids apply to the whole
// request.
struct PowerLists {
    std::int32_t portProperty = 0, codeProperty = 0;
    std::vector<std::int32_t> ids, ports, codes;
    bool nothing = false;  // no ids or no pairs list: nothing to make
};

// Steps 1 to 4 of both power-assign expansions: S_OK with lists, S_FALSE
// when nothing is to be made, 1 (kind), E_INVALIDARG.
HRESULT ReadPowerAssign(const CQ8Command* request, PowerLists* out)
{
    if (!Targeted(request)) return E_INVALIDARG;
    const CQ7DataModelItem* item = request->DataItem();
    if (!item || (item->PropertyId() != kPropToolAssistButtonToolAssist1705 &&
                  item->PropertyId() != kPropToolAssistButtonToolAssist1704))
        return E_INVALIDARG;
    const VARIANT* second = request->SecondValueList();
    // Missing ids or a second list of another type is not an error. It is reported as S_OK with
    // the flag set, so a caller has to test both the result and the flag before using the lists.
    if (!ArrangeLists::Read(request->ValueList(), VT_I4, &out->ids) || out->ids.empty() || !second ||
        second->vt() != (VT_ARRAY | VT_I4)) {
        out->nothing = true;
        return S_OK;
    }
    // The code kind picks the pair of properties to write: channel, address or level. An unknown
    // kind returns before the rows are read, so it gives 1 even when the array is unreadable.
    switch (Mode(*request)) {
    case 1: out->portProperty = kPropButtonChannelPort; out->codeProperty = kPropButtonChannelCode; break;
    case 2: out->portProperty = kPropButtonAddressPort; out->codeProperty = kPropButtonAddressCode; break;
    case 3: out->portProperty = kPropButtonLevelPort; out->codeProperty = kPropButtonLevelCode; break;
    default: return MakeHResult(1);
    }
    // The first row holds the ports and the second the codes.
    if (!ArrangeLists::ReadRows(second, VT_I4, &out->ports, &out->codes)) return E_INVALIDARG;
    return S_OK;
}

// The holders of the page copies that follow the global external buttons.
std::vector<std::int32_t> FollowingHolders(const CQ7DocManager* dm, std::int32_t panelId, std::int32_t buttonId)
{
    std::vector<std::int32_t> holders;
    std::vector<CPageFileList> pages;
    // Without a document manager or a page list there are no followers, and the callers then
    // handle just holder 1002 itself.
    if (!dm || dm->GetPageList(panelId, &pages) != S_OK) return holders;
    for (const CPageFileList& page : pages) {
        std::int32_t pageId = 0;
        if (page.GetPageID(&pageId) != S_OK || pageId <= 0) continue;
        const std::int32_t holder = kExternalHolder + pageId;
        VARIANT v;
        // The override flag is read from the page's own copy of the button; a copy whose flag
        // cannot be read is left out.
        if (dm->GetProperty(kPropButtonOverrideGlobalSettings, &v, panelId, holder, buttonId, 0, -1, 0) != S_OK)
            continue;
        // Only a boolean true detaches a page. False, or a value of another type, keeps it
        // following.
        if (v.vt() == VT_BOOL && v.boolVal() != VARIANT_FALSE) continue;
        holders.push_back(holder);
    }
    return holders;
}

}  // namespace

// Appends the copies only, not the command itself, which the caller is expected to have handled.
// For button 7 with pages 1 and 4 following, the copies go to holders 1003 and 1006.
HRESULT AddExternalCommandCopies(const CQ7DocManager* docManager, const CQ8Command& command, ArrangeCommands* commands)
{
    if (command.PanelID() <= 0 || command.PageID() != kExternalHolder || command.ButtonID() <= 0 || !commands)
        return E_INVALIDARG;
    for (std::int32_t holder : FollowingHolders(docManager, command.PanelID(), command.ButtonID())) {
        auto copy = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
        if (!copy) return E_OUTOFMEMORY;
        *copy = command;
        // The holder is the one thing that differs from the source; property, value and button id
        // stay the same.
        copy->SetPageID(holder);
        commands->push_back(std::move(copy));
    }
    return S_OK;
}

HRESULT BuildPowerAssignCommands(const CQ7DocManager* docManager, const CQ8Command* request, ArrangeCommands* commands)
{
    if (!commands) return E_INVALIDARG;
    PowerLists lists;
    const HRESULT read = ReadPowerAssign(request, &lists);
    // Passes on a refusal, or S_OK for a request with nothing to make.
    if (read != S_OK || lists.nothing) return read;
    const std::int32_t holder = HolderOf(*request);
    // The shortest list sets the end: three ids with two port and code columns give commands for
    // the first two buttons, and the third is ignored.
    for (std::size_t i = 0; i < lists.ids.size() && i < lists.ports.size() && i < lists.codes.size(); ++i) {
        for (const auto& [property, value] : {std::pair{lists.portProperty, lists.ports[i]},
                                              std::pair{lists.codeProperty, lists.codes[i]}}) {
            auto c = SetValue(CT_Button, property, VARIANT::I4(value), request->PanelID(), holder, lists.ids[i]);
            if (!c) return E_OUTOFMEMORY;
            // This reference must be taken before the move. It stays valid while the vector grows
            // below, because reallocation moves the pointers and not the commands they own.
            const CQ8Command& made = *c;
            commands->push_back(std::move(c));
            if (holder == kExternalHolder) {
                const HRESULT hr = AddExternalCommandCopies(docManager, made, commands);
                // Other failures, such as E_INVALIDARG for a button id of 0, just mean no copies;
                // the command itself stays appended.
                if (hr == E_OUTOFMEMORY) return hr;
            }
        }
    }
    return S_OK;
}

// Walks the lists in the same order as BuildPowerAssignCommands. A refused request and an empty
// one both return 0. Two buttons on holder 1002 with three following pages give 2 * 2 * (1 + 3) =
// 16 records.
std::int32_t BuildPowerAssignItems(const CQ7DocManager* docManager, const CQ8Command* request,
                                   std::vector<PowerAssignItem>* items)
{
    PowerLists lists;
    if (!items || ReadPowerAssign(request, &lists) != S_OK || lists.nothing) return 0;
    const std::int32_t holder = HolderOf(*request), panelId = request->PanelID();
    std::int32_t count = 0;
    for (std::size_t i = 0; i < lists.ids.size() && i < lists.ports.size() && i < lists.codes.size(); ++i) {
        for (const auto& [property, value] : {std::pair{lists.portProperty, lists.ports[i]},
                                              std::pair{lists.codeProperty, lists.codes[i]}}) {
            items->push_back({panelId, holder, lists.ids[i], property, value});
            ++count;
            if (holder != kExternalHolder) continue;
            // The page id of such a record is the copy's holder, 1002 plus the page, not the bare
            // page id.
            for (std::int32_t copy : FollowingHolders(docManager, panelId, lists.ids[i])) {
                items->push_back({panelId, copy, lists.ids[i], property, value});
                ++count;
            }
        }
    }
    return count;
}

// The builders' results are dropped: a refused request or any other hint leaves the vector as it
// was, and the caller is not told why.
void ExpandArrangeCommand(const CQ7DocManager* docManager, std::int32_t hint, const CQ8Command& request,
                          ArrangeCommands* commands)
{
    switch (hint) {
    case VC_HINT_MOVE_ITEMS: (void)BuildMoveCommands(&request, commands); break;
    case VC_HINT_RESIZE_ITEMS: (void)BuildResizeCommands(&request, commands); break;
    case VC_HINT_ORDER_ITEMS: (void)BuildZOrderCommands(&request, commands); break;
    case VC_HINT_POWER_ASSIGN: (void)BuildPowerAssignCommands(docManager, &request, commands); break;
    default: break;
    }
}
