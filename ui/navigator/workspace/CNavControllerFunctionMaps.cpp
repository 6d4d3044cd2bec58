// The function-map half of the navigator controller: one item per use of a
// channel, address or level code and per port of a string or command output,
// kept in step with the panel's code maps as commands change them.
#include "ui/navigator/workspace/CNavController.h"

#include "model/actions/Q8EventTable.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/ITextTransport.h"
#include "model/resources/CQXCodeMap.h"
#include "platform/Trace.h"
#include "ui/navigator/workspace/CWIFunctionMap.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/navigator/workspace/NavHints.h"
#include "ui/viewctl/CViewController.h"

#include <new>

namespace {

// Highest port at which a channel use is still listed: an entry at port 1000 gets an item, one at
// 1001 does not. Shown applies the limit when all maps are built and CreateFunctionMapItem when a
// single item is made, so both paths have to use the same bound.
constexpr std::int32_t kHighestChannelPort = 1000;
// Offset between a page's id and the id of its external-button holder: the holder's id is the page
// id plus this base. AddPageFunctionMaps and RemoveHolderFunctionMaps both rely on that sum.
constexpr std::int32_t kExternalBase = CTargID::kExternalButtonsBase;
// These two values are compared with the kPropActionType property in OnActionsChange; an action of
// any other type gets no item there.
constexpr std::int32_t kActionTypeCommand = 1;
constexpr std::int32_t kActionTypeString = 2;

// The array position is the map kind itself, with an empty slot for 0, so the order of the names
// must follow the CWIFunctionMap kinds from 1 to 5. The result is only used in trace text.
const char* KindName(std::int32_t mapKind)
{
    static const char* const names[] = {"", "channel", "address", "level", "string", "command"};
    return mapKind >= 1 && mapKind <= 5 ? names[mapKind] : "";
}

// Callers treat everything but S_OK as "nothing to list" for that kind, which also covers the
// E_INVALIDARG of an unknown kind.
HRESULT FetchCodeMaps(const CQ7DocManager* dm, std::int32_t mapKind, std::int32_t panelId,
                      std::vector<CQXCodeMap>* list)
{
    switch (mapKind) {
    case CWIFunctionMap::kChannel: return dm->GetChannelCodeMaps(panelId, list);
    case CWIFunctionMap::kAddress: return dm->GetAddressCodeMaps(panelId, list);
    case CWIFunctionMap::kLevel: return dm->GetLevelCodeMaps(panelId, list);
    case CWIFunctionMap::kString: return dm->GetStringCodeMaps(panelId, list);
    case CWIFunctionMap::kCommand: return dm->GetCommandCodeMaps(panelId, list);
    default: return E_INVALIDARG;
    }
}

// Whether a code-map entry becomes an item while the maps are built.
bool Shown(std::int32_t mapKind, const CQXCodeMap& entry)
{
    // A code of 0 or less means that no channel is assigned. Strings and commands skip the code
    // test altogether, since they are listed by port and event.
    if (mapKind == CWIFunctionMap::kChannel) return entry.Code() > 0 && entry.Port() <= kHighestChannelPort;
    if (mapKind == CWIFunctionMap::kAddress || mapKind == CWIFunctionMap::kLevel) return entry.Code() > 0;
    return true;
}

// The panel-level sensor code of a port property.
std::int32_t SensorCodeOfPort(std::int32_t propertyId)
{
    // A sensor's item is filed under its code property, so an edit of its port must be translated
    // to find the same item. A code property falls through to the default and stays as it is,
    // which lets OwnerOf pass either kind of property.
    switch (propertyId) {
    case kPropPanelLightSensorLevelPort: return kPropPanelLightSensorLevelCode;
    case kPropPanelLightSensorChannelPort: return kPropPanelLightSensorChannelCode;
    case kPropPanelMotionSensorChannelPort: return kPropPanelMotionSensorChannelCode;
    case kPropPanelBatteryLevelPort: return kPropPanelBatteryLevelCode;
    case kPropPanelCradleChannelPort: return kPropPanelCradleChannelCode;
    default: return propertyId;
    }
}

// The page id wins when it is positive; otherwise the popup page id is returned, which may itself
// be 0 or less when the command concerns neither. Callers that need a real page test for that.
std::int32_t HolderOf(const CQ8Command& command)
{
    return command.PageID() > 0 ? command.PageID() : command.PopupPageID();
}

// Holder and button of a code or port edit: a panel-level sensor is filed
// under holder 0 and its code property.
void OwnerOf(const CQ8Command& command, std::int32_t propertyId, std::int32_t* holder, std::int32_t* button)
{
    *holder = HolderOf(command);
    *button = command.ButtonID();
    // With neither page nor button, the button slot carries the sensor's code property. For
    // example, an edit of kPropPanelBatteryLevelPort yields button kPropPanelBatteryLevelCode, the
    // same key an edit of the code itself yields.
    if (*holder <= 0 && *button <= 0) *button = SensorCodeOfPort(propertyId);
}

// Only VT_I4 is read; any other variant type gives the fallback. With the default of 0, an
// unreadable code therefore counts as no code.
std::int32_t I4Of(const VARIANT& v, std::int32_t fallback = 0) { return v.vt() == VT_I4 ? v.lVal() : fallback; }

}  // namespace

std::int32_t CNavController::IndicationFlag() const
{
    // The conditional operator binds last, so the whole "or" expression selects between 1 and 0.
    // The null test comes first and keeps GetSelectionSource from being called without a view
    // controller.
    return m_viewController == nullptr || m_viewController->GetSelectionSource() == 0 ? 1 : 0;
}

std::string CNavController::HolderName(std::int32_t panelId, std::int32_t holderId) const
{
    std::string name;
    std::int32_t id = 0;
    std::int16_t valid = 0;
    // Holder 0, used for panel-level sensors, has no name, so the empty string is returned without
    // asking the document manager.
    if (holderId <= 0 || m_docManager == nullptr) return name;
    // The popup test comes before the range test, so a popup page is looked up as one whatever its
    // id. Any other id from kExternalBase upward is an external-button holder and keeps an empty
    // name. The results of the lookups are not checked, and the name is returned as they leave it.
    if (CTargID::IsPopupPageId(holderId))
        m_docManager->GetPopupPageFileInfo(panelId, holderId, &name, &id, &valid);
    else if (holderId < kExternalBase)
        m_docManager->GetPageFileInfo(panelId, holderId, &name, &id, &valid);
    return name;
}

// Reads every kind from the document manager and adds one item per shown entry. It only adds and
// does not look for items already listed, so a second run over a filled panel would list each use
// twice; RebuildFunctionMaps clears first for that reason.
void CNavController::BuildFunctionMaps(CWIPanel* panel)
{
    if (m_docManager == nullptr) return;
    const std::int32_t panelId = panel->GetPanelId();
    for (std::int32_t kind = CWIFunctionMap::kChannel; kind <= CWIFunctionMap::kCommand; ++kind) {
        std::vector<CQXCodeMap> entries;
        // A kind that cannot be read is skipped, and the other kinds are still built.
        if (FetchCodeMaps(m_docManager, kind, panelId, &entries) != S_OK) continue;
        for (const CQXCodeMap& entry : entries) {
            if (!Shown(kind, entry)) continue;
            CWIFunctionMap::Use use;
            use.mapKind = kind;
            use.code = entry.Code();
            use.port = entry.Port();
            use.panelId = panelId;
            use.holderId = entry.PageId();
            use.buttonId = entry.ButtonId();
            use.holderName = entry.PageName().empty() ? HolderName(panelId, entry.PageId()) : entry.PageName();
            use.buttonName = entry.ButtonName();
            const bool output = kind == CWIFunctionMap::kString || kind == CWIFunctionMap::kCommand;
            if (!output) {
                // The entry's second flag marks a reserved code, its
                // auxiliary flag a level that uses the next code too.
                use.reserved = entry.SecondFlag() == -1 ? -1 : 0;
                if (kind == CWIFunctionMap::kLevel) use.twoLevel = entry.Auxiliary() != VARIANT_FALSE ? -1 : 0;
            }
            // Only outputs belong to an event. Channel, address and level items carry kNoEvent,
            // the same marker that makes OnPortChanged and CreateFunctionMapItem ignore events and
            // actions.
            use.eventIndex = output ? entry.EventIndex() : CWIFunctionMap::kNoEvent;
            try {
                auto item = std::make_unique<CWIFunctionMap>(use);
                // One output entry can serve several actions at the same port, and here the item
                // takes all their indexes at once. CreateFunctionMapItem instead starts an item
                // with a single action, and OutputPortSteps adds the others.
                if (output) item->SetActions(entry.ActionIndexes());
                AddFunctionMapItem(panel, std::move(item), 0);
            } catch (const std::bad_alloc&) {
                // When memory runs out for one item, that entry is left out and the loop goes on,
                // so the list can be incomplete without the caller being told.
                continue;
            }
        }
    }
}

void CNavController::ClearFunctionMaps(std::int32_t panelId)
{
    CWIPanel* panel = FindPanelItem(panelId);
    if (panel == nullptr) return;
    // The controller alone decides what is listed: the lists are emptied
    // first, the trees then drop their entries, and whatever no tree had
    // taken is deleted here. Every kind is treated alike.
    const CWIPanel::FunctionMapList all = panel->TakeAllFunctionMaps();
    // Which items no tree has taken must be settled before the notification. A tree drops its own
    // entries while handling it, so afterwards the pointers in the full list may no longer be
    // used; only the unplaced ones still belong to the panel.
    std::vector<const CWIFunctionMap*> unplaced;
    for (const CWIFunctionMap* item : all)
        if (panel->IsUnplaced(item)) unplaced.push_back(item);
    NotifyNav(NAV_HINT_CLEAR_FUNCTIONMAPS, 0, panel, nullptr);
    for (const CWIFunctionMap* item : unplaced) panel->DeleteUnplaced(item);
}

void CNavController::RebuildFunctionMaps(std::int32_t panelId)
{
    CWIPanel* panel = FindPanelItem(panelId);
    if (panel == nullptr) return;
    // Clearing must come first because BuildFunctionMaps only appends. Trees see one clear
    // notification followed by one add for each item, all sent before this call returns.
    ClearFunctionMaps(panelId);
    BuildFunctionMaps(panel);
}

// Makes an item from the panel's current code maps, not from the command, so the document manager
// must already hold the change. The first entry that fits holder, button and, for outputs, event
// and action is used. Null means that nothing is to be listed, and AddFunctionMapItem accepts that
// null.
std::unique_ptr<CWIFunctionMap> CNavController::CreateFunctionMapItem(std::int32_t mapKind, std::int32_t panelId,
                                                                      std::int32_t holderId, std::int32_t buttonId,
                                                                      std::int32_t eventIndex,
                                                                      std::int32_t actionIndex) const
{
    if (m_docManager == nullptr) return nullptr;
    std::vector<CQXCodeMap> entries;
    if (FetchCodeMaps(m_docManager, mapKind, panelId, &entries) != S_OK) return nullptr;
    for (const CQXCodeMap& entry : entries) {
        if (entry.PageId() != holderId || entry.ButtonId() != buttonId) continue;
        // With kNoEvent the event and action are not compared. Otherwise the entry must belong to
        // the event and also contain this action, since one event can have several entries with
        // different ports.
        if (eventIndex != CWIFunctionMap::kNoEvent &&
            (entry.EventIndex() != eventIndex || entry.HasActionIndex(actionIndex) != S_OK))
            continue;
        // The search ends at such an entry instead of trying the next one, so a channel at port
        // 1001 leaves the button without a channel item even if a later entry would fit.
        if (mapKind == CWIFunctionMap::kChannel && entry.Port() > kHighestChannelPort) {
            RVL_TRACE_WHERE();
            TraceMessage("??? NavController: Do not show channel map for list box buttons:  button %d  of panel %d, "
                         "page %d \n",
                         buttonId, panelId, holderId);
            return nullptr;
        }
        // The comparison depends on channel, address and level being numbered below string and
        // command. An entry of these kinds without a code is passed over, and a later entry may
        // still match.
        if (mapKind <= CWIFunctionMap::kLevel && entry.Code() <= 0) continue;
        CWIFunctionMap::Use use;
        use.mapKind = mapKind;
        use.code = entry.Code();
        use.port = entry.Port();
        use.panelId = panelId;
        use.holderId = holderId;
        use.buttonId = buttonId;
        use.eventIndex = entry.EventIndex();
        use.actionIndex = actionIndex;
        use.holderName = entry.PageName().empty() ? HolderName(panelId, holderId) : entry.PageName();
        use.buttonName = entry.ButtonName();
        if (mapKind <= CWIFunctionMap::kLevel) {
            // Replaces the event index copied from the entry above, so items made here look like
            // those of BuildFunctionMaps and are found by the same lookups.
            use.eventIndex = CWIFunctionMap::kNoEvent;
            use.reserved = entry.SecondFlag() == -1 ? -1 : 0;
            if (mapKind == CWIFunctionMap::kLevel) use.twoLevel = entry.Auxiliary() != VARIANT_FALSE ? -1 : 0;
        }
        try {
            return std::make_unique<CWIFunctionMap>(use);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    RVL_TRACE_WHERE();
    // Button id 0 stands for the page itself, so the trace text then names no button.
    if (buttonId == 0)
        TraceMessage("??? NavController: Failed to obtain %s map for page %d of panel %d \n", KindName(mapKind),
                     holderId, panelId);
    else
        TraceMessage("??? NavController: Failed to obtain %s map for button %d  of panel %d, page %d \n",
                     KindName(mapKind), buttonId, panelId, holderId);
    return nullptr;
}

CWIFunctionMap* CNavController::AddFunctionMapItem(CWIPanel* panel, std::unique_ptr<CWIFunctionMap> item,
                                                   std::int32_t flag)
{
    if (!item) return nullptr;
    const std::int32_t kind = item->GetMapKind();
    if (kind < CWIFunctionMap::kChannel || kind > CWIFunctionMap::kCommand) return nullptr;
    // The panel takes ownership before anything is announced. The item thus has an owner even if
    // no tree takes it during the notification, and it is already listed when the trees hear of
    // it.
    auto* kept = static_cast<CWIFunctionMap*>(panel->KeepUnplaced(std::move(item)));
    panel->AddFunctionMap(kind, kept);
    NotifyNav(NAV_HINT_ADD_FUNCTIONMAP, flag, panel, kept);
    return kept;
}

void CNavController::TakeOutFunctionMap(CWIPanel* panel, CWIFunctionMap* item, std::int32_t flag)
{
    // Only an item still listed is taken out, and only that very item.
    if (item == nullptr || !panel->RemoveFunctionMap(item)) return;
    // Read before the notification, because a tree that owns the item may delete it while handling
    // the hint. After that call the pointer is only used when the panel still owned the item.
    const bool unplaced = panel->IsUnplaced(item);
    NotifyNav(NAV_HINT_REMOVE_FUNCTIONMAP, flag, panel, item);
    if (unplaced) panel->DeleteUnplaced(item);
}

// Turns a code edit into one of three steps. Going from 5 to 8 changes the item in place, from 8
// to 0 takes it out, and from 0 to 8 finds no item and creates one from the code maps. An edit
// from 0 to 0 does nothing.
void CNavController::OnCodeChanged(std::int32_t mapKind, CWIPanel* panel, const CQ8Command& command)
{
    const CQ7DataModelItem* data = command.DataItem();
    if (data == nullptr) return;
    const std::int32_t code = I4Of(data->Value());
    std::int32_t holder = 0, button = 0;
    OwnerOf(command, data->PropertyId(), &holder, &button);
    const std::int32_t flag = IndicationFlag();
    CWIFunctionMap* item = panel->FindFunctionMap(mapKind, holder, button);
    if (item != nullptr) {
        if (code < 1) {
            TakeOutFunctionMap(panel, item, flag);
        } else {
            item->SetCode(code);
            NotifyNav(NAV_HINT_UPDATE_FUNCTIONMAP, flag, panel, item);
        }
        return;
    }
    if (code >= 1)
        AddFunctionMapItem(panel,
                           CreateFunctionMapItem(mapKind, panel->GetPanelId(), holder, button, CWIFunctionMap::kNoEvent, 0),
                           flag);
}

void CNavController::OnPortChanged(std::int32_t mapKind, CWIPanel* panel, const CQ8Command& command,
                                   std::int32_t eventIndex, std::int32_t actionIndex, std::int32_t port)
{
    const CQ7DataModelItem* data = command.DataItem();
    std::int32_t holder = 0, button = 0;
    OwnerOf(command, data != nullptr ? data->PropertyId() : 0, &holder, &button);
    if (eventIndex == CWIFunctionMap::kNoEvent) {
        const std::int32_t flag = IndicationFlag();
        // The item is replaced rather than updated, because its port is read anew from the code
        // maps. If a channel moves from port 1 to 1001, the old item is taken out,
        // CreateFunctionMapItem returns null, and nothing is listed in its place.
        TakeOutFunctionMap(panel, panel->FindFunctionMap(mapKind, holder, button), flag);
        AddFunctionMapItem(panel,
                           CreateFunctionMapItem(mapKind, panel->GetPanelId(), holder, button, eventIndex, actionIndex),
                           flag);
        return;
    }
    OutputPortSteps(mapKind, panel, command, holder, button, eventIndex, actionIndex, port);
}

void CNavController::OutputPortSteps(std::int32_t mapKind, CWIPanel* panel, const CQ8Command&, std::int32_t holder,
                                     std::int32_t button, std::int32_t eventIndex, std::int32_t actionIndex,
                                     std::int32_t port)
{
    const std::int32_t flag = IndicationFlag();
    // The action first leaves the item of its old port. Suppose a string item at port 1 serves
    // actions 0 and 1. Moving action 1 to port 2 only removes index 1 from it, and a new item is
    // made for port 2. Moving action 0 as well then finds a single action left, so the port 1 item
    // is taken out and index 0 joins the port 2 item.
    if (CWIFunctionMap* old = panel->FindActionFunctionMap(mapKind, holder, button, eventIndex, actionIndex)) {
        if (old->GetActions().size() >= 2)
            old->RemoveAction(actionIndex);
        else
            TakeOutFunctionMap(panel, old, flag);
    }
    if (CWIFunctionMap* same = panel->FindPortFunctionMap(mapKind, holder, button, eventIndex, port)) {
        // Joining an existing item changes only its action list and sends no notification, as the
        // entry for this port is already listed.
        same->AddAction(actionIndex);
        return;
    }
    // The port argument only serves the search above; the new item's port comes from the code-map
    // entry that contains this action.
    AddFunctionMapItem(panel, CreateFunctionMapItem(mapKind, panel->GetPanelId(), holder, button, eventIndex, actionIndex),
                       flag);
}

void CNavController::AddHolderFunctionMaps(const CQ8Command& command, CWIPanel* panel, std::int32_t holderId,
                                           std::int32_t buttonId)
{
    if (m_docManager == nullptr) return;
    const std::int32_t panelId = panel->GetPanelId();
    const bool isButton = buttonId > 0;
    const std::pair<std::int32_t, std::int32_t> codes[] = {
        {CWIFunctionMap::kChannel, isButton ? kPropButtonChannelCode : kPropPageChannelCode},
        {CWIFunctionMap::kAddress, isButton ? kPropButtonAddressCode : kPropPageAddressCode},
        {CWIFunctionMap::kLevel, isButton ? kPropButtonLevelCode : 0},
    };
    for (const auto& [kind, property] : codes) {
        // A page has no level property in this table; the 0 makes the loop skip that kind.
        if (property == 0) continue;
        VARIANT v;
        // Reading the property first avoids calling CreateFunctionMapItem for codes that are not
        // set, which would search the maps in vain and trace a failure. Only negative results
        // count as errors here.
        if (m_docManager->GetProperty(property, &v, panelId, holderId, buttonId, 0, -1, 0) < 0 || I4Of(v) <= 0)
            continue;
        AddFunctionMapItem(panel, CreateFunctionMapItem(kind, panelId, holderId, buttonId, CWIFunctionMap::kNoEvent, 0),
                           1);
    }
    for (const std::int32_t kind : {CWIFunctionMap::kString, CWIFunctionMap::kCommand}) {
        std::vector<CQXCodeMap> entries;
        if (FetchCodeMaps(m_docManager, kind, panelId, &entries) != S_OK) continue;
        for (const CQXCodeMap& entry : entries) {
            if (entry.PageId() != holderId || entry.ButtonId() != buttonId) continue;
            // Each action is fed through OutputPortSteps singly. The first action of an entry
            // creates the item and the next ones at that port join it, so an entry with actions 0
            // and 2 ends as one item. An action that is already listed is moved rather than
            // doubled.
            for (std::int32_t action : entry.ActionIndexes())
                OutputPortSteps(kind, panel, command, holderId, buttonId, entry.EventIndex(), action, entry.Port());
        }
    }
}

void CNavController::AddPageFunctionMaps(CWIPanel* panel, const CQ8Command& command)
{
    const std::int32_t pageId = HolderOf(command);
    // Without a page or popup page there is no holder to file under; holder 0 would mean the
    // panel-level sensors.
    if (pageId <= 0) return;
    // Button 0 covers the page's own codes and outputs; its buttons follow, one call each.
    AddHolderFunctionMaps(command, panel, pageId, 0);
    if (m_viewController != nullptr) {
        CTargID page(panel->GetPanelId(), pageId, 0);
        page.SetLevel(CTargID::KindOfPageId(pageId));
        page.SetPageID(pageId, CTargID::KindOfPageId(pageId));
        for (std::int32_t button : m_viewController->GetButtonIDs(page))
            if (button > 0) AddHolderFunctionMaps(command, panel, pageId, button);
    }
    VARIANT_BOOL external = VARIANT_FALSE;
    if (m_docManager != nullptr && m_docManager->HasExternalButtons(panel->GetPanelId(), &external) == S_OK &&
        external != VARIANT_FALSE) {
        // External buttons are not filed under the page itself but under this derived holder id,
        // so their items are kept apart from those of the page's ordinary buttons.
        const std::int32_t holder = pageId + kExternalBase;
        VARIANT ids;
        if (m_docManager->GetButtonIdArray(panel->GetPanelId(), holder, &ids) == S_OK && ids.IsArray() &&
            ids.parray() != nullptr) {
            // The buttons of the page's own external-button holder that override the global settings.
            for (std::size_t i = 0; i < ids.parray()->ElementCount(); ++i) {
                std::int64_t value = 0;
                // Array elements that are not integers, or are 0 or negative, are passed over. A 0
                // in particular would be taken for the holder itself.
                if (!ids.parray()->At(i).GetInteger(value) || value <= 0) continue;
                const auto button = static_cast<std::int32_t>(value);
                VARIANT over;
                if (m_docManager->GetProperty(kPropButtonOverrideGlobalSettings, &over, panel->GetPanelId(), holder,
                                              button, 0, -1, 0) >= 0 &&
                    over.vt() == VT_BOOL && over.boolVal() != VARIANT_FALSE)
                    AddHolderFunctionMaps(command, panel, holder, button);
            }
        }
    }
    OnNameChange(panel, command);
}

void CNavController::RemoveHolderFunctionMaps(CWIPanel* panel, std::int32_t pageId)
{
    // Both holders are needed because AddPageFunctionMaps files items under the page and under its
    // external-button holder; taking out only the first would leave the external buttons' items
    // listed.
    for (const std::int32_t holder : {pageId, pageId + kExternalBase})
        for (CWIFunctionMap* item : panel->CollectFunctionMaps(holder, 0)) TakeOutFunctionMap(panel, item, 1);
}

void CNavController::OnRemoveButton(CWIPanel* panel, const CQ8Command& command)
{
    const std::int32_t holder = HolderOf(command);
    // A button id is required, since 0 denotes the page itself in these lookups and not one of its
    // buttons.
    if (command.ButtonID() <= 0) return;
    for (CWIFunctionMap* item : panel->CollectFunctionMaps(holder, command.ButtonID()))
        TakeOutFunctionMap(panel, item, 1);
}

void CNavController::OnButtonNameChange(CWIPanel* panel, const CQ8Command& command)
{
    const CQ7DataModelItem* data = command.DataItem();
    if (data == nullptr || data->Value().vt() != VT_BSTR || command.ButtonID() < 1) return;
    for (CWIFunctionMap* item : panel->CollectFunctionMaps(HolderOf(command), command.ButtonID())) {
        // The name is changed in the listed item before the trees are notified, so a handler that
        // reads the item sees the new one. The item itself stays the same object, which keeps a
        // tree's pointer to it valid.
        item->SetButtonName(data->Value().bstrVal());
        NotifyNav(NAV_HINT_RENAME_FUNCTIONMAP, 1, panel, item);
    }
}

// An override edit can change which settings apply to the button, so each kind is read again. The
// three code kinds go through the replace path of OnPortChanged; outputs can have several items
// per button and are dropped and rebuilt here.
void CNavController::OnOverrideChange(CWIPanel* panel, const CQ8Command& command)
{
    for (const std::int32_t kind : {CWIFunctionMap::kAddress, CWIFunctionMap::kChannel, CWIFunctionMap::kLevel,
                                    CWIFunctionMap::kString, CWIFunctionMap::kCommand}) {
        if (kind <= CWIFunctionMap::kLevel) {
            OnPortChanged(kind, panel, command, CWIFunctionMap::kNoEvent, 0, 0);
            continue;
        }
        // The outputs of the button: dropped and read again from the maps.
        const std::int32_t holder = HolderOf(command);
        // The collected items span different kinds, so the test on the kind keeps this pass from
        // removing outputs of the other kind.
        for (CWIFunctionMap* item : panel->CollectFunctionMaps(holder, command.ButtonID()))
            if (item->GetMapKind() == kind) TakeOutFunctionMap(panel, item, IndicationFlag());
        std::vector<CQXCodeMap> entries;
        if (m_docManager == nullptr || FetchCodeMaps(m_docManager, kind, panel->GetPanelId(), &entries) != S_OK)
            continue;
        for (const CQXCodeMap& entry : entries) {
            if (entry.PageId() != holder || entry.ButtonId() != command.ButtonID()) continue;
            for (std::int32_t action : entry.ActionIndexes())
                OutputPortSteps(kind, panel, command, holder, command.ButtonID(), entry.EventIndex(), action,
                                entry.Port());
        }
    }
}

void CNavController::OnPowerAssign(CWIPanel* panel, const CQ8Command& command)
{
    // Power assign changes ports and codes of many buttons in one command:
    // the panel's maps are read again as one batch.
    std::int32_t result = 0;
    // A command that reports a nonzero result is ignored. If the result cannot be read at all, the
    // update goes ahead.
    if (command.GetResult(&result) == S_OK && result != 0) return;
    NotifyNav(NAV_HINT_BEGIN_UPDATE, 1, nullptr, nullptr);
    NotifyNav(NAV_HINT_END_UPDATE, 1, nullptr, nullptr);
    RebuildFunctionMaps(panel->GetPanelId());
}

void CNavController::OnActionsChange(CWIPanel* panel, const CQ8Command& command)
{
    std::int32_t result = 0;
    if (command.GetResult(&result) == S_OK && result != 0) return;
    const CQ7DataModelItem* data = command.DataItem();
    const std::int32_t holder = HolderOf(command);
    // The property must be an event property before it is converted to an index, and the holder
    // must be a page or popup page, as panel-level edits have no event actions to list.
    if (data == nullptr || holder <= 0 || !Q8DataModel::IsEventPropertyId(data->PropertyId())) return;
    const std::int32_t eventIndex = Q8DataModel::EventPropertyIdToIndex(data->PropertyId());
    const std::int32_t button = command.ButtonID();
    // A paste whose data item has no children carries its actions as text, so they are parsed
    // here; a paste that does have children fails the CA_SetValue test further down and changes
    // nothing.
    if (command.Action() == CA_Paste && data->ChildCount() == 0) {
        ITextTransport* transport = m_docManager != nullptr ? m_docManager->GetTransport() : nullptr;
        if (transport == nullptr) return;
        const VARIANT text = VARIANT::Bstr(command.Text());
        std::unique_ptr<CQ7DataModelItem> tree;
        if (transport->ParseText(&text, &tree, 0) != S_OK || !tree) return;
        // The parsed root may be the event itself or a parent that holds it, so both forms are
        // accepted.
        const CQ7DataModelItem* event =
            tree->PropertyId() == data->PropertyId() ? tree.get() : tree->FindChild(data->PropertyId());
        if (event == nullptr) return;
        for (std::int32_t i = 0; i < event->ChildCount(); ++i) {
            const CQ7DataModelItem* action = event->ChildAt(i);
            const std::int32_t kind = action->PropertyId() == kPropActionString    ? CWIFunctionMap::kString
                                      : action->PropertyId() == kPropActionCommand ? CWIFunctionMap::kCommand
                                                                                   : 0;
            if (kind == 0 || action->ChildCount() == 0) continue;
            const CQ7DataModelItem* first = action->ChildAt(0);
            if (first->PropertyId() != kPropActionPort || I4Of(first->Value()) == 0) continue;
            // The position among the event's children serves as action index, and skipped children
            // still count. With a string, some other action and a command, the indexes passed are
            // 0 and 2.
            OutputPortSteps(kind, panel, command, holder, button, eventIndex, i, I4Of(first->Value()));
        }
        return;
    }
    if (command.Action() != CA_SetValue || data->ChildCount() == 0) return;
    const CQ7DataModelItem* item = data->FindChild(kPropActionItem);
    const CQ7DataModelItem* port = data->FindChild(kPropActionPort);
    // Both values must be VT_I4; a set-value edit lacking the action number or the port changes no
    // item.
    if (item == nullptr || port == nullptr || item->Value().vt() != VT_I4 || port->Value().vt() != VT_I4) return;
    const std::int32_t actionIndex = item->Value().lVal();
    VARIANT type;
    if (m_docManager == nullptr ||
        m_docManager->GetProperty(kPropActionType, &type, panel->GetPanelId(), holder, button, 0, -1, actionIndex) < 0)
        return;
    // The type property is accepted as VT_I2 as well as VT_I4. Any other variant type becomes 0,
    // which matches neither action type, so nothing is done.
    const std::int32_t actionType = type.vt() == VT_I2 ? type.iVal() : I4Of(type);
    if (actionType == kActionTypeCommand)
        OutputPortSteps(CWIFunctionMap::kCommand, panel, command, holder, button, eventIndex, actionIndex,
                        port->Value().lVal());
    else if (actionType == kActionTypeString)
        OutputPortSteps(CWIFunctionMap::kString, panel, command, holder, button, eventIndex, actionIndex,
                        port->Value().lVal());
}

void CNavController::OnActionsRemove(CWIPanel* panel, const CQ8Command& command)
{
    std::int32_t result = 0;
    if (command.GetResult(&result) == S_OK && result != 0) return;
    const CQ7DataModelItem* data = command.DataItem();
    const std::int32_t holder = HolderOf(command);
    if (data == nullptr || holder <= 0 || !Q8DataModel::IsEventPropertyId(data->PropertyId())) return;
    const std::int32_t eventIndex = Q8DataModel::EventPropertyIdToIndex(data->PropertyId());
    const std::int32_t button = command.ButtonID();
    if (data->ChildCount() > 0) {
        const std::int32_t first = data->ChildAt(0)->PropertyId();
        const std::int32_t kind = first == kPropActionString    ? CWIFunctionMap::kString
                                  : first == kPropActionCommand ? CWIFunctionMap::kCommand
                                                                : 0;
        if (kind == 0) return;
        std::int32_t actionIndex = 0;
        (void)command.GetEventActionIndex(&actionIndex);
        CWIFunctionMap* item = panel->FindActionFunctionMap(kind, holder, button, eventIndex, actionIndex);
        if (item == nullptr || !panel->RemoveFunctionMap(item)) return;
        const bool unplaced = panel->IsUnplaced(item);
        NotifyNav(NAV_HINT_REMOVE_ACTION_FUNCTIONMAPS, 1, panel, item);
        if (unplaced) panel->DeleteUnplaced(item);
        return;
    }
    // Without children the data names no single action, and only a CT_EventAction command is then
    // taken to remove all string and command outputs of the event.
    if (command.Type() != CT_EventAction) return;
    for (const std::int32_t kind : {CWIFunctionMap::kString, CWIFunctionMap::kCommand}) {
        CWIFunctionMap::Use use;
        use.mapKind = kind;
        use.panelId = panel->GetPanelId();
        use.holderId = holder;
        use.buttonId = button;
        use.eventIndex = eventIndex;
        // The pattern is a local item that describes the event by panel, holder, button and event
        // index. It is never listed or kept by the panel.
        const CWIFunctionMap pattern(use);
        const CWIPanel::FunctionMapList removed = panel->RemoveEventFunctionMaps(pattern);
        std::vector<const CWIFunctionMap*> unplaced;
        for (const CWIFunctionMap* item : removed)
            if (panel->IsUnplaced(item)) unplaced.push_back(item);
        // The trees get the pattern in place of a listed item, and get it even when the panel had
        // nothing to remove. It is destroyed at the end of this pass, so a handler may use the
        // pointer only during the call.
        NotifyNav(NAV_HINT_REMOVE_ACTION_FUNCTIONMAPS, 1, panel, const_cast<CWIFunctionMap*>(&pattern));
        for (const CWIFunctionMap* item : unplaced) panel->DeleteUnplaced(item);
    }
}
