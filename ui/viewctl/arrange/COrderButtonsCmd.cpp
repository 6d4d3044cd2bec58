/*
 * Stacking-order requests come in two shapes here. The shift commands send a single request for
 * the target button remembered by Execute, while Bring To Front and Send To Back read the z-order
 * of the selected buttons, sort them and chain one sub command per further button onto the first.
 * Execute has to store the button id before it enters the base class, because the base calls
 * BuildCommand from inside its own Execute.
 */
#include "ui/viewctl/arrange/COrderButtonsCmd.h"

#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Trace.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"

#include <map>
#include <new>
#include <tuple>

// The ids of the other families are in the same table, so finding a row is not sufficient; its
// family must be Order.
bool COrderButtonsCmd::IsSupported(std::uint32_t commandId) const
{
    const Row* row = FindRow(commandId);
    return row && row->family == Family::Order;
}

std::int32_t COrderButtonsCmd::Execute(const CTargID& target)
{
    // This holds for the front and back commands too, although they take their buttons from the
    // selection and do not use the target's button id.
    if (target.Level() != CTargID::kLevelButton) return kInvalidSelection;
    if (target.ButtonID() <= 0) return kInvalidButton;
    m_buttonId = target.ButtonID();
    return CDrawAssistCmd::Execute(target);
}

namespace {

constexpr const char* kTrace =
    "###### COrderButtonsCmd: Encountered unexpected exception when creating CQ7DataModelItem! ###### \n";

// Aims the request at one button of the page (holder 0) or of a popup page.
void Aim(CQ8Command* c, std::int32_t pageId, std::int32_t holderId, std::int32_t buttonId)
{
    c->SetButtonID(buttonId);
    const std::int32_t holder = holderId > 0 ? holderId : pageId;
    // Ids up to 501 are addressed as pages and higher ones as popup pages. The field not in use is
    // set to 0, because a sub command starts as a copy of the head and would otherwise keep the
    // head's page beside its own.
    if (holder <= 501) {
        c->SetPageID(holder);
        c->SetPopupPageID(0);
        c->SetType(CT_Page);
    } else {
        c->SetPageID(0);
        c->SetPopupPageID(holder);
        c->SetType(CT_PopupPage);
    }
}

}  // namespace

std::int32_t COrderButtonsCmd::BuildCommand(CQ8Command* command)
{
    if (!command) return kSuccess;
    const Row* row = FindRow(m_commandId);
    if (!row || !IsSupported(m_commandId)) return kNotSupported;
    VARIANT mode = VARIANT::I4(row->mode);
    auto item = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(row->propertyId, &mode));
    if (!item) {
        TraceMessage("%s", kTrace);
        return kException;
    }
    command->SetNameIfEmpty(row->name);
    command->SetDataItem(std::move(item));
    // The shift rows need no selection: page and type were set by the base Execute, so the button
    // id completes the request.
    if (row->minimum == 0) {
        command->SetButtonID(m_buttonId);
        return kSuccess;
    }
    // Bring To Front and Send To Back: every selected button of the page and
    // its popup pages, ordered by z-order (then holder, then button), so that
    // no two buttons share a key and none is lost.
    CQ7DocManager* dm = m_viewController ? m_viewController->DocumentManager() : nullptr;
    if (!dm) return kException;
    const std::int32_t pageId = command->PageID() > 0 ? command->PageID() : command->PopupPageID();
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>> ordered;
    for (const CVCPageItem* i : m_viewController->GetSelectedItems()) {
        // Popup pages selected as a whole have button id 0 and no place in this order, so they are
        // passed over, as are items with a holder of 1002 or more.
        if (i->holderId >= 1002 || i->buttonId <= 0) continue;
        const std::int32_t holder = i->holderId > 0 ? i->holderId : pageId;
        VARIANT z;
        std::int64_t zOrder = 0;
        // A button whose z-order cannot be read is left out, and the others are still moved.
        if (dm->GetProperty(kPropButtonZOrder, &z, command->PanelID(), holder, i->buttonId, 0, -1, 0) != S_OK ||
            !z.GetInteger(zOrder))
            continue;
        // The map sorts by key, lowest z-order first. Two buttons that both have z-order 4 stay
        // separate entries, and the one with the lower holder id comes first.
        ordered[{static_cast<std::int32_t>(zOrder), i->holderId, i->buttonId}] = {i->holderId, i->buttonId};
    }
    if (ordered.empty()) return kInvalidSelection;
    const bool front = row->mode == 3;
    std::vector<std::pair<std::int32_t, std::int32_t>> walk;
    for (const auto& [key, value] : ordered) walk.push_back(value);
    // The button handled last ends up outermost. For z-orders 2 and 5, to the front walks 2 then
    // 5, so 5 stays on top; to the back walks 5 then 2, so 2 stays below.
    if (!front) std::reverse(walk.begin(), walk.end());
    Aim(command, pageId, walk.front().first, walk.front().second);
    for (std::size_t n = 1; n < walk.size(); ++n) {
        auto sub = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
        if (!sub) return kException;
        *sub = *command;
        // The assignment brings over the action, mode, name and panel, which are not set again for
        // the sub command. Sub commands already attached to the head must not come along, or
        // earlier buttons would be repeated inside later ones.
        sub->DeleteSubCommands();
        Aim(sub.get(), pageId, walk[n].first, walk[n].second);
        if (command->AddSubCommand(std::move(sub)) != S_OK) return kException;
    }
    return kSuccess;
}
