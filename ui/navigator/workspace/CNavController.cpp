/*
 * Keeps one workspace item per open project in m_panels, with page and popup items below it, and
 * translates the view controller's hints into navigator notifications. Hints with targets move the
 * active page; hints with a command are looked up in HintRows, and property edits go on through
 * SetValueRows and kCodeProperties. New items are registered in the panel before observers hear of
 * them, and removed ones are announced while they still exist. Renames run the other way: they
 * send a command, and the items take the new name when the resulting value hint comes back.
 */
#include "ui/navigator/workspace/CNavController.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Trace.h"
#include "ui/navigator/workspace/CWIAppWindow.h"
#include "ui/navigator/workspace/CWIExternalButtons.h"
#include "ui/navigator/workspace/CWIFolder.h"
#include "ui/navigator/workspace/CWIFunctionMap.h"
#include "ui/navigator/workspace/CWIPage.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/navigator/workspace/CWIPopupPage.h"
#include "ui/navigator/workspace/CWISubPage.h"
#include "ui/navigator/workspace/NavHints.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <new>

namespace {

// Values of the popup type property. Type 1 is a plain popup page in ConvertPopupItem, and
// AnnouncePopup treats whatever is neither 2 nor 3 as one, including the 0 ReadPopupType returns
// on failure.
constexpr std::int32_t kSubPageType = 2;
constexpr std::int32_t kAppWindowType = 3;
// Holder ids from this base on stand for external controls. A page's own set is kept under the
// base plus the page id, so page 4 has base + 4.
constexpr std::int32_t kExternalControlsId = CTargID::kExternalButtonsBase;

void Trace(const char* text)
{
    RVL_TRACE_WHERE();
    TraceMessage("%s", text);
}

// The page id a command names, else its popup-page id.
std::int32_t HolderOf(const CQ8Command& command)
{
    // A command with page 4 gives 4; one with page 0 and popup page 501 gives 501. With neither id
    // set the result is not positive, and OnAddButton then does nothing.
    return command.PageID() > 0 ? command.PageID() : command.PopupPageID();
}

}  // namespace

// Pairs a hint with the handler that takes the open project and the command.
struct CNavController::HintRow {
    std::int32_t hint;
    void (CNavController::*handle)(CWIPanel*, const CQ8Command&);
};

// The table is built on the first call and searched from the top. A hint without a row is ignored
// by OnHintObject, so handling a new command hint means adding a row here.
const std::vector<CNavController::HintRow>& CNavController::HintRows()
{
    static const std::vector<HintRow> rows = {
        {VC_HINT_ADD_BUTTON, &CNavController::OnAddButton},
        {VC_HINT_ADD_PAGE, &CNavController::OnAddPage},
        {VC_HINT_ADD_POPUPPAGE, &CNavController::OnAddPopupPage},
        {VC_HINT_REMOVE_PAGE, &CNavController::OnRemovePage},
        {VC_HINT_REMOVE_POPUPPAGE, &CNavController::OnRemovePopupPage},
        {VC_HINT_SETVALUE, &CNavController::OnSetValue},
        {VC_HINT_REMOVE_BUTTON, &CNavController::OnRemoveButton},
        {VC_HINT_PANEL_CODES_PROCESSED, &CNavController::OnPanelCodes},
        {VC_HINT_POWER_ASSIGN, &CNavController::OnPowerAssign},
        {VC_HINT_ACTIONS_CHANGE, &CNavController::OnActionsChange},
        {VC_HINT_ACTIONS_REMOVE, &CNavController::OnActionsRemove},
    };
    return rows;
}

CNavController::CNavController(CViewController* viewController, CQ7DocManager* docManager, IUiPrompt* prompt)
    : CViewControllerObserver(viewController),
      m_viewController(viewController),
      m_docManager(docManager),
      m_prompt(prompt)
{
}

// CWIPanel is a complete type here, which deleting the items in m_panels needs. No close
// notification goes out for projects still open.
CNavController::~CNavController() = default;

// ---- Projects ----

bool CNavController::OpenPanel(std::int32_t panelId)
{
    if (panelId <= 0) return false;
    if (IsPanelOpen(panelId)) {
        Trace("ERROR: This Panel Is Already Open. We got to far. VC should catch this before it gets here.\n");
        return false;
    }
    CWIPanel* panel = nullptr;
    try {
        // The map owns the item; the raw pointer stays valid until ClosePanel erases the entry.
        panel = m_panels.emplace(panelId, std::make_unique<CWIPanel>(panelId)).first->second.get();
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Observers hear of the project before its pages, so a tree can have the root entry ready when
    // the pages arrive. The return value reports just the reading of the pages: when that fails
    // the project stays open and active.
    NotifyNav(VC_HINT_OPEN_PANEL, 1, panel, nullptr);
    ActivatePanel(panelId);
    BuildFunctionMaps(panel);
    return ReadPages(panel);
}

bool CNavController::ReadPages(CWIPanel* panel)
{
    if (m_docManager == nullptr) return false;
    CQ7DataModelItem root;
    // The document manager writes the project's data into a tree of model items. Its page lists
    // are walked below and every usable entry is announced, so opening a project sends the same
    // notifications as adding its pages one by one.
    HRESULT hr = m_docManager->WriteObjectData(&root, panel->GetPanelId(), 0, 0, 0);
    if (hr != S_OK) return false;
    for (std::int32_t i = 0; i < root.ChildCount() && hr >= 0; ++i) {
        const CQ7DataModelItem* list = root.ChildAt(i);
        if (list == nullptr || list->PropertyId() != kPropPanelPageList) continue;
        bool pages = true;
        for (std::int32_t j = 0; j < list->ChildCount() && hr >= 0; ++j) {
            const CQ7DataModelItem* child = list->ChildAt(j);
            // The type marker counts as the first child alone and holds for the whole list. A list
            // that starts with "subpage", followed by an entry with id 501, name "Menu" and group
            // "Main", ends in AnnouncePopup(501, "Menu", "Main"). Without a marker, or with an
            // unknown one, the entries are taken as pages.
            if (j == 0 && child->PropertyId() == kPropPanelType) {
                const VARIANT& type = child->Value();
                const std::string text = type.vt() == VT_BSTR ? type.bstrVal() : std::string();
                if (text == "page")
                    pages = true;
                else if (text == "subpage")
                    pages = false;
                else
                    Trace("ERROR: Invalid page type while reading pages\n");
                continue;
            }
            if (child->PropertyId() != kPropPanelPageEntry) continue;
            std::string name, group;
            std::int32_t id = 0;
            for (std::int32_t k = 0; k < child->ChildCount(); ++k) {
                const CQ7DataModelItem* field = child->ChildAt(k);
                const VARIANT& v = field->Value();
                if (field->PropertyId() == kPropPanelPopupGroup && v.vt() == VT_BSTR) group = v.bstrVal();
                if (field->PropertyId() == kPropPanelName && v.vt() == VT_BSTR) name = v.bstrVal();
                if (field->PropertyId() == kPropPanelPageId && v.vt() == VT_I4) id = v.lVal();
            }
            // The id stays 0 unless the entry has one stored as VT_I4. Such an entry is passed
            // over and the rest of the list is still read.
            if (id <= 0) continue;
            if (pages)
                AnnouncePage(panel, id, name);
            else
                AnnouncePopup(panel, id, name, group, false);
        }
    }
    return hr == S_OK;
}

std::int32_t CNavController::ClosePanel(std::int32_t panelId)
{
    // An id of 0 means the active project. The method returns 1 when a project was closed and 0
    // when there was none to close.
    if (panelId == 0) {
        if (m_activePanel == 0) {
            Trace("Detected invalid active panel id while closing panel in the navigator.\n");
            return 0;
        }
        panelId = m_activePanel;
    }
    const auto found = m_panels.find(panelId);
    if (found == m_panels.end()) return 0;
    // Sent first, because observers still need the item to find and remove their entries.
    NotifyNav(VC_HINT_CLOSE_PANEL, 1, found->second.get(), nullptr);
    const bool wasActive = m_activePanel == panelId;
    // Cleared before the item is erased, so that the activation below does not try to deactivate
    // the closed project. With projects 1 and 2 open and 1 active, closing 1 activates 2, while
    // closing 2 leaves 1 active without further notifications.
    if (wasActive) m_activePanel = 0;
    m_panels.erase(found);
    if (wasActive && !m_panels.empty()) ActivatePanel(m_panels.begin()->first);
    return 1;
}

void CNavController::ActivatePanel(std::int32_t panelId)
{
    if (panelId == 0) return;
    if (m_activePanel != 0) {
        CWIPanel* old = FindPanelItem(m_activePanel);
        if (old != nullptr) {
            // Cleared before the notification, so no project counts as active while observers
            // handle the deactivation. An id that is not open ends here with none active, and
            // activating the active project again sends both notifications.
            m_activePanel = 0;
            NotifyNav(VC_HINT_DEACTIVATE_PANEL, 0, old, nullptr);
        }
    }
    if (CWIPanel* panel = FindPanelItem(panelId)) {
        m_activePanel = panelId;
        NotifyNav(VC_HINT_ACTIVATE_PANEL, 0, panel, nullptr);
    }
}

CWIPanel* CNavController::FindPanelItem(std::int32_t panelId) const
{
    const auto found = m_panels.find(panelId);
    return found == m_panels.end() ? nullptr : found->second.get();
}

// The pointers are borrowed from m_panels and become invalid when their project closes.
std::vector<CWIPanel*> CNavController::GetPanels() const
{
    std::vector<CWIPanel*> panels;
    for (const auto& [id, panel] : m_panels) panels.push_back(panel.get());
    return panels;
}

// ---- Page-like items ----

void CNavController::AnnouncePage(CWIPanel* panel, std::int32_t pageId, const std::string& name)
{
    CWIPage* page = nullptr;
    try {
        // The panel owns the page as unplaced until a tree hangs it into a folder. If memory runs
        // out, nothing is registered or announced.
        page = static_cast<CWIPage*>(panel->KeepUnplaced(std::make_unique<CWIPage>(name, pageId)));
    } catch (const std::bad_alloc&) {
        return;
    }
    panel->AddPageItem(page);
    NotifyNav(VC_HINT_ADD_PAGE, 1, panel, page);
}

void CNavController::AnnouncePopup(CWIPanel* panel, std::int32_t popupId, const std::string& name,
                                   const std::string& group, bool groupFromModel)
{
    // The type in the model, not the list or the command the id came from, decides which class of
    // item is made.
    const std::int32_t type = ReadPopupType(panel->GetPanelId(), popupId);
    CWIBase* item = nullptr;
    try {
        if (type == kSubPageType) {
            auto* sub = static_cast<CWISubPage*>(panel->KeepUnplaced(std::make_unique<CWISubPage>(name, popupId)));
            panel->AddSubPageItem(sub);
            item = sub;
        } else if (type == kAppWindowType) {
            auto* window =
                static_cast<CWIAppWindow*>(panel->KeepUnplaced(std::make_unique<CWIAppWindow>(name, popupId)));
            panel->AddAppWindowItem(window);
            item = window;
        } else {
            auto popup = std::make_unique<CWIPopupPage>(name, popupId);
            // When a project is read, the group comes along with the entry; for a popup page just
            // added the command does not supply it here, so it is read from the model.
            popup->SetGroup(groupFromModel ? ReadText(kPropPageGroup, panel->GetPanelId(), popupId) : group);
            auto* kept = static_cast<CWIPopupPage*>(panel->KeepUnplaced(std::move(popup)));
            panel->AddPopupPageItem(kept);
            item = kept;
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    // Popup pages, sub-pages and application windows share this hint; receivers tell them apart by
    // the item's kind.
    NotifyNav(VC_HINT_ADD_POPUPPAGE, 1, panel, item);
}

std::int32_t CNavController::ReadPopupType(std::int32_t panelId, std::int32_t pageId) const
{
    // A missing document manager, a failed read and a value that is not VT_I2 all give 0.
    VARIANT v;
    if (m_docManager == nullptr ||
        m_docManager->GetProperty(kPropPagePopupType, &v, panelId, pageId, 0, 0, -1, 0) < 0 || v.vt() != VT_I2)
        return 0;
    return v.iVal();
}

std::string CNavController::ReadText(std::int32_t propertyId, std::int32_t panelId, std::int32_t pageId,
                                     std::int32_t buttonId) const
{
    // A failed read and a property that holds no text both give an empty string, so callers cannot
    // tell these cases from an empty text.
    VARIANT v;
    if (m_docManager == nullptr || m_docManager->GetProperty(propertyId, &v, panelId, pageId, buttonId, 0, -1, 0) < 0 ||
        v.vt() != VT_BSTR)
        return {};
    return v.bstrVal();
}

// ---- Hints ----

void CNavController::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                                   std::int32_t, std::int32_t)
{
    if (targets == nullptr || targets->empty()) return;
    // Just the first target counts; further ones in the list are ignored.
    const CTargID& target = targets->front();
    const std::int32_t panelId = target.PanelID();
    if (hint == VC_HINT_COLLAPSE_PORTS || hint == VC_HINT_EXPAND_PORTS) {
        if (panelId > 0) NotifyNav(hint, 1, FindPanelItem(panelId), nullptr);
        return;
    }
    if (hint != VC_HINT_EDITFOCUS_CHANGE && hint != VC_HINT_SET_INDICATED && hint != VC_HINT_ACTIVATE_PAGE) return;
    if (panelId <= 0) return;
    CWIPanel* panel = FindPanelItem(panelId);
    CWIBase* item = nullptr;
    std::int32_t pageId = 0, kind = 0;
    if (panel != nullptr && target.GetPageAndKind(&pageId, &kind) && pageId > 0) {
        // Among page ids, those from the external controls base on lead to the project's external
        // controls item, and smaller ones to the page itself. Other kinds are looked up among
        // popup pages, sub-pages and windows.
        if (kind == CTargID::kKindPage)
            item = pageId >= kExternalControlsId ? static_cast<CWIBase*>(panel->GetExternalControls())
                                                 : panel->FindPageItem(pageId);
        else
            item = panel->FindPopupItem(pageId);
    }
    // Activating a page the navigator does not know is dropped. The other two hints go on with a
    // null item when the target names no known page, and with a null panel when the project is not
    // open, so receivers must allow for both.
    if (hint == VC_HINT_ACTIVATE_PAGE && item == nullptr) return;
    NotifyNav(NAV_HINT_ACTIVE_PAGE, 1, panel, item);
}

void CNavController::OnHintObject(CViewControllerObservable*, std::int32_t hint, const CQ8Command* command,
                                  std::int32_t, std::int32_t)
{
    if (command == nullptr) return;
    const std::int32_t panelId = command->PanelID();
    if (panelId == 0) return;
    // Opening and closing are handled ahead of the table, because its handlers need a project that
    // is already open, and a project being opened has no item yet.
    if (hint == VC_HINT_OPEN_PANEL) {
        (void)OpenPanel(panelId);
        return;
    }
    if (hint == VC_HINT_CLOSE_PANEL) {
        (void)ClosePanel(panelId);
        return;
    }
    for (const HintRow& row : HintRows()) {
        if (row.hint != hint) continue;
        CWIPanel* panel = FindPanelItem(panelId);
        if (panel != nullptr) (this->*row.handle)(panel, *command);
        return;
    }
}

void CNavController::OnAddButton(CWIPanel* panel, const CQ8Command& command)
{
    // A button needs a holder, a page or popup page, before its function maps can be added; a
    // command without a holder or button id changes nothing.
    const std::int32_t holder = HolderOf(command);
    if (holder > 0 && command.ButtonID() > 0) AddHolderFunctionMaps(command, panel, holder, command.ButtonID());
}

void CNavController::OnAddPage(CWIPanel* panel, const CQ8Command& command)
{
    if (command.PageID() <= 0) return;
    AnnouncePage(panel, command.PageID(), {});
    AddPageFunctionMaps(panel, command);
}

void CNavController::OnAddPopupPage(CWIPanel* panel, const CQ8Command& command)
{
    // The id of a popup page may sit in either field of the command; the popup page field wins
    // when it is positive.
    const std::int32_t id = command.PopupPageID() > 0 ? command.PopupPageID() : command.PageID();
    if (id <= 0) return;
    AnnouncePopup(panel, id, {}, {}, true);
    AddPageFunctionMaps(panel, command);
}

void CNavController::OnRemovePage(CWIPanel* panel, const CQ8Command& command)
{
    const std::int32_t pageId = command.PageID();
    CWIPage* page = panel->FindPageItem(pageId);
    // Read before the notification, because a tree that answers it may delete a placed page, and
    // the pointer must not be used after that. An unplaced page belongs to the panel and is
    // deleted here once the lookup no longer holds it.
    const bool unplaced = page != nullptr && panel->IsUnplaced(page);
    NotifyNav(VC_HINT_REMOVE_PAGE, 1, panel, page);
    RemoveHolderFunctionMaps(panel, pageId);
    panel->ErasePageItem(pageId);
    if (unplaced) panel->DeleteUnplaced(page);
    // Observers are told to select the project last, when the page, its function maps and its
    // lookup entry are gone.
    NotifyNav(NAV_HINT_SELECT_PANEL, 1, panel, nullptr);
}

void CNavController::OnRemovePopupPage(CWIPanel* panel, const CQ8Command& command)
{
    const std::int32_t id = command.PopupPageID() > 0 ? command.PopupPageID() : command.PageID();
    CWIBase* item = panel->FindPopupItem(id);
    // As for pages, ownership is settled while the item surely exists. Unlike there, an unknown id
    // sends no removal, yet the function maps and the lookup entry for the id are still cleared.
    const bool unplaced = item != nullptr && panel->IsUnplaced(item);
    if (item != nullptr) NotifyNav(VC_HINT_REMOVE_POPUPPAGE, 1, panel, item);
    RemoveHolderFunctionMaps(panel, id);
    panel->ErasePopupItem(id);
    if (unplaced) panel->DeleteUnplaced(item);
    NotifyNav(NAV_HINT_SELECT_PANEL, 1, panel, nullptr);
}

// ---- Property edits ----

struct CNavController::SetValueRow {
    // The handler is a plain function pointer, so the lambdas in the table capture nothing and get
    // the controller as their first argument.
    std::int32_t propertyId;
    void (*handle)(CNavController&, CWIPanel*, const CQ8Command&);
};

const std::vector<CNavController::SetValueRow>& CNavController::SetValueRows()
{
    using N = CNavController;
    // A change of the job name or of the project directory sends the same rename notification. It
    // carries the project and no text, so receivers have to work out the label themselves.
    static const std::vector<SetValueRow> rows = {
        {kPropPanelJobName, [](N& n, CWIPanel* p, const CQ8Command&) { n.NotifyNav(VC_HINT_RENAME_PANEL, 1, p, nullptr); }},
        {kPropPanelProjectDirectory,
         [](N& n, CWIPanel* p, const CQ8Command&) { n.NotifyNav(VC_HINT_RENAME_PANEL, 1, p, nullptr); }},
        {kPropPagePopupType, [](N& n, CWIPanel* p, const CQ8Command& c) { n.OnPopupTypeChange(p, c); }},
        {kPropPageName, [](N& n, CWIPanel* p, const CQ8Command& c) { n.OnNameChange(p, c); }},
        {kPropPageGroup, [](N& n, CWIPanel* p, const CQ8Command& c) { n.OnPopupGroupChange(p, c); }},
        {kPropButtonOverrideGlobalSettings, [](N& n, CWIPanel* p, const CQ8Command& c) { n.OnOverrideChange(p, c); }},
        {kPropButtonName, [](N& n, CWIPanel* p, const CQ8Command& c) { n.OnButtonNameChange(p, c); }},
    };
    return rows;
}

namespace {

// Says which kind of function map a property feeds and whether it holds the port or the code. For
// example, kPropButtonLevelPort leads to OnPortChanged and kPropButtonLevelCode to OnCodeChanged,
// both for the level map.
struct CodeProperty {
    std::int32_t propertyId;
    std::int32_t mapKind;
    bool isPort;
};

// The port and code properties of pages, buttons and panel sensors.
constexpr CodeProperty kCodeProperties[] = {
    {kPropPanelLightSensorChannelPort, CWIFunctionMap::kChannel, true},
    {kPropPanelMotionSensorChannelPort, CWIFunctionMap::kChannel, true},
    {kPropPanelCradleChannelPort, CWIFunctionMap::kChannel, true},
    {kPropPageChannelPort, CWIFunctionMap::kChannel, true},
    {kPropButtonChannelPort, CWIFunctionMap::kChannel, true},
    {kPropPanelLightSensorChannelCode, CWIFunctionMap::kChannel, false},
    {kPropPanelMotionSensorChannelCode, CWIFunctionMap::kChannel, false},
    {kPropPanelCradleChannelCode, CWIFunctionMap::kChannel, false},
    {kPropPageChannelCode, CWIFunctionMap::kChannel, false},
    {kPropButtonChannelCode, CWIFunctionMap::kChannel, false},
    {kPropPageAddressPort, CWIFunctionMap::kAddress, true},
    {kPropButtonAddressPort, CWIFunctionMap::kAddress, true},
    {kPropPageAddressCode, CWIFunctionMap::kAddress, false},
    {kPropButtonAddressCode, CWIFunctionMap::kAddress, false},
    {kPropPanelLightSensorLevelPort, CWIFunctionMap::kLevel, true},
    {kPropPanelBatteryLevelPort, CWIFunctionMap::kLevel, true},
    {kPropButtonLevelPort, CWIFunctionMap::kLevel, true},
    {kPropPanelLightSensorLevelCode, CWIFunctionMap::kLevel, false},
    {kPropPanelBatteryLevelCode, CWIFunctionMap::kLevel, false},
    {kPropButtonLevelCode, CWIFunctionMap::kLevel, false},
};

}  // namespace

void CNavController::OnSetValue(CWIPanel* panel, const CQ8Command& command)
{
    std::int32_t result = 0;
    // A command that reports a result other than 0 did not take effect as asked, so the items keep
    // their state. When the result cannot be read, the edit is processed.
    if (command.GetResult(&result) == S_OK && result != 0) return;
    const CQ7DataModelItem* item = command.DataItem();
    if (item == nullptr) return;
    const std::int32_t propertyId = item->PropertyId();
    for (const SetValueRow& row : SetValueRows()) {
        if (row.propertyId == propertyId) {
            row.handle(*this, panel, command);
            return;
        }
    }
    // Reached when no row above matched. A property in neither table does not concern the
    // navigator and is ignored.
    for (const CodeProperty& p : kCodeProperties) {
        if (p.propertyId != propertyId) continue;
        if (p.isPort)
            OnPortChanged(p.mapKind, panel, command, CWIFunctionMap::kNoEvent, 0, 0);
        else
            OnCodeChanged(p.mapKind, panel, command);
        return;
    }
}

void CNavController::OnNameChange(CWIPanel* panel, const CQ8Command& command)
{
    const CQ7DataModelItem* data = command.DataItem();
    if (data == nullptr || data->Value().vt() != VT_BSTR) return;
    const std::string& name = data->Value().bstrVal();
    const std::int32_t type = command.Type();
    // The command's type decides which id field names the holder. A name set on something other
    // than a page or popup page leaves 0 and ends here.
    std::int32_t holder = 0;
    if (type == CT_Page || type == CT_DynSetupPage)
        holder = command.PageID();
    else if (type == CT_PopupPage || type == CT_DynSetupPopupPage)
        holder = command.PopupPageID() > 0 ? command.PopupPageID() : command.PageID();
    if (holder <= 0) return;
    // From here on the id range decides, not the command type. At most one of the casts below
    // succeeds, since an item has one class.
    if (CTargID::IsPopupPageId(holder)) {
        CWIBase* item = panel->FindPopupItem(holder);
        if (auto* popup = dynamic_cast<CWIPopupPage*>(item)) popup->SetName(name);
        if (auto* sub = dynamic_cast<CWISubPage*>(item)) sub->SetName(name);
        if (auto* window = dynamic_cast<CWIAppWindow*>(item)) window->SetName(name);
        if (item != nullptr) NotifyNav(VC_HINT_RENAME_POPUPPAGE, 1, panel, item);
    } else if (CWIPage* page = panel->FindPageItem(holder)) {
        page->SetName(name);
        NotifyNav(VC_HINT_RENAME_PAGE, 1, panel, page);
    }
    // Function maps carry a copy of the holder's name, so each one has to be updated and
    // announced, even when the page item itself was not found.
    for (CWIFunctionMap* map : panel->CollectFunctionMaps(holder, 0)) {
        map->SetHolderName(name);
        NotifyNav(VC_HINT_RENAME_PAGE, 1, panel, map);
    }
    // The maps of the page's external controls lie under the shifted id. Renaming page 4 to "Main"
    // gives the maps of holder 4 the name "Main" and those of base + 4 "Main [External Controls]".
    const std::string external = name + " [External Controls]";
    for (CWIFunctionMap* map : panel->CollectFunctionMaps(holder + kExternalControlsId, 0)) {
        map->SetHolderName(external);
        NotifyNav(VC_HINT_RENAME_PAGE, 1, panel, map);
    }
}

void CNavController::OnPopupGroupChange(CWIPanel* panel, const CQ8Command& command)
{
    const std::int32_t id = command.PopupPageID() > 0 ? command.PopupPageID() : command.PageID();
    // Sub-pages and application windows fail the cast and are passed over, as is an unknown id.
    if (auto* popup = dynamic_cast<CWIPopupPage*>(panel->FindPopupItem(id)))
        NotifyNav(NAV_HINT_POPUP_GROUP_CHANGE, 1, panel, popup);
}

void CNavController::OnPopupTypeChange(CWIPanel* panel, const CQ8Command& command)
{
    const CQ7DataModelItem* data = command.DataItem();
    // The new type is taken from the command's own value, which must be VT_I2; a value of another
    // type leaves the item alone.
    if (data == nullptr || data->Value().vt() != VT_I2) return;
    const std::int32_t id = command.PopupPageID() > 0 ? command.PopupPageID() : command.PageID();
    ConvertPopupItem(panel, id, data->Value().iVal());
}

// An item cannot change its class, so it is replaced by a new one with the same id. A popup page
// can become a sub-page or an application window, and a sub-page a popup page; other combinations
// return without a change.
void CNavController::ConvertPopupItem(CWIPanel* panel, std::int32_t id, std::int32_t popupType)
{
    CWIBase* old = panel->FindPopupItem(id);
    if (old == nullptr) return;
    std::string name;
    std::unique_ptr<CWIBase> made;
    try {
        if (old->Kind() == CWIBase::kPopupPage && (popupType == kSubPageType || popupType == kAppWindowType)) {
            const auto* popup = static_cast<const CWIPopupPage*>(old);
            if (popupType == kSubPageType) {
                auto sub = std::make_unique<CWISubPage>(id);
                // The copy is made while the old item still exists. Since the replacement is
                // complete before the removal starts, running out of memory leaves the old item in
                // place.
                sub->CopyFrom(*popup);
                made = std::move(sub);
            } else {
                auto window = std::make_unique<CWIAppWindow>(id);
                window->CopyFrom(*popup);
                made = std::move(window);
            }
        } else if (old->Kind() == CWIBase::kSubPage && popupType == 1) {
            const auto* sub = static_cast<const CWISubPage*>(old);
            auto popup = std::make_unique<CWIPopupPage>(sub->GetName(), id);
            // The group is read from the model rather than taken from the sub-page item.
            popup->SetGroup(ReadText(kPropPageGroup, panel->GetPanelId(), id));
            made = std::move(popup);
        } else {
            return;
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    // The old item leaves completely before the new one is registered, as both use the same id.
    // When popup page 501 becomes type 2, observers get a removal with the old item and then an
    // addition with the new sub-page 501.
    const bool unplaced = panel->IsUnplaced(old);
    NotifyNav(VC_HINT_REMOVE_POPUPPAGE, 1, panel, old);
    panel->ErasePopupItem(id);
    if (unplaced) panel->DeleteUnplaced(old);
    CWIBase* item = panel->KeepUnplaced(std::move(made));
    if (item->Kind() == CWIBase::kSubPage)
        panel->AddSubPageItem(static_cast<CWISubPage*>(item));
    else if (item->Kind() == CWIBase::kAppWindow)
        panel->AddAppWindowItem(static_cast<CWIAppWindow*>(item));
    else
        panel->AddPopupPageItem(static_cast<CWIPopupPage*>(item));
    NotifyNav(VC_HINT_ADD_POPUPPAGE, 1, panel, item);
}

void CNavController::OnPanelCodes(CWIPanel* panel, const CQ8Command&)
{
    const std::int32_t panelId = panel->GetPanelId();
    RebuildFunctionMaps(panelId);
    VARIANT_BOOL subPages = VARIANT_FALSE;
    // Sub-pages are turned into popup pages when the panel type is known to have no sub-page view.
    // A failed query converts nothing.
    if (m_docManager != nullptr && m_docManager->PanelTypeHasSubPageView(panelId, &subPages) == S_OK &&
        subPages == VARIANT_FALSE) {
        std::vector<std::int32_t> ids;
        // The ids are copied first, because ConvertPopupItem takes entries out of the collection
        // and would upset a loop running over it.
        for (const auto& [id, sub] : panel->SubPages()) ids.push_back(id);
        for (std::int32_t id : ids) ConvertPopupItem(panel, id, 1);
    }
    // Sent after the maps and sub-pages have been brought into line, so observers find the final
    // set of items.
    NotifyNav(NAV_HINT_PANEL_TYPE_CHANGE, 1, panel, nullptr);
}

// ---- Renames ----

HRESULT CNavController::RunRename(std::unique_ptr<CQ8Command> command, std::int32_t* result)
{
    // Shared end of the three renames. The command runs at once and is destroyed on return.
    if (m_viewController == nullptr) return E_UNEXPECTED;
    const HRESULT hr = m_viewController->ProcessCommand(command.get(), CViewController::kModeNormal);
    std::int32_t own = 0;
    (void)command->GetResult(&own);
    *result = own;
    // A failure to run comes before the command's own result. With hr S_OK and a nonzero own
    // result, the user sees the message for the latter while the method still returns S_OK, so
    // callers have to look at both the return value and the result.
    const HRESULT shown = hr != S_OK ? hr : static_cast<HRESULT>(own);
    if (shown != S_OK && m_prompt != nullptr) m_prompt->ShowMessage(GetErrorMessageText(shown), MB_ICONWARNING);
    return hr;
}

HRESULT CNavController::RenameProject(std::int32_t panelId, const std::string* text, std::int32_t* result)
{
    if (panelId <= 0 || text == nullptr || result == nullptr) return E_INVALIDARG;
    if (m_viewController == nullptr) return E_UNEXPECTED;
    *result = 0;
    // A text that differs from the present name in case alone counts as no change: going from
    // "Lobby" to "LOBBY" returns S_OK with a result of 0 and runs no command.
    if (TextCompare::EqualsNoCase(ReadText(kPropPanelJobName, panelId, 0), *text)) return S_OK;
    std::unique_ptr<CQ8Command> command;
    try {
        command = CCommandBuilder(CA_SetValue, CT_Panel)
                      .Property(kPropPanelJobName)
                      .Value(VARIANT::Bstr(*text))
                      .Panel(panelId)
                      .Make();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return RunRename(std::move(command), result);
}

HRESULT CNavController::RenamePage(std::int32_t panelId, std::int32_t pageId, std::int32_t pageKind,
                                   const std::string* text, std::int32_t* result)
{
    // The kind must be one of the two constants, because it selects the command type, and
    // OnNameChange later uses that type to find the id.
    if (panelId <= 0 || pageId <= 0 || (pageKind != kPageKind && pageKind != kPopupKind) || text == nullptr ||
        result == nullptr)
        return E_INVALIDARG;
    if (m_viewController == nullptr) return E_UNEXPECTED;
    *result = 0;
    // The present name is read by id alone, so pages and popup pages share this test. As with
    // projects, a difference in case is no change.
    if (TextCompare::EqualsNoCase(ReadText(kPropPageName, panelId, pageId), *text)) return S_OK;
    std::unique_ptr<CQ8Command> command;
    try {
        command = CCommandBuilder(CA_SetValue, pageKind == kPageKind ? CT_Page : CT_PopupPage)
                      .Property(kPropPageName)
                      .Value(VARIANT::Bstr(*text))
                      .Panel(panelId)
                      .Page(pageId)
                      .Make();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return RunRename(std::move(command), result);
}

HRESULT CNavController::RenamePopupGroup(std::int32_t panelId, CWIFolder* folder, const std::string* text,
                                         std::int32_t* result)
{
    if (panelId <= 0 || folder == nullptr || text == nullptr || result == nullptr) return E_INVALIDARG;
    if (m_viewController == nullptr) return E_UNEXPECTED;
    *result = 0;
    // The new group text is written to each popup page in the folder. The edits are chained into
    // one command, so a folder with three popup pages runs one command with three changes.
    std::unique_ptr<CQ8Command> root;
    try {
        for (const auto& child : folder->GetChildren()) {
            // Children of other kinds carry no group and are left out.
            if (child->Kind() != CWIBase::kPopupPage) continue;
            const auto* popup = static_cast<const CWIPopupPage*>(child.get());
            (void)CCommandBuilder(CA_SetValue, CT_PopupPage)
                .Property(kPropPageGroup)
                .Value(VARIANT::Bstr(*text))
                .Panel(panelId)
                .Page(popup->GetId())
                .AppendTo(&root);
        }
    } catch (const std::bad_alloc&) {
        // Nothing has run yet at this point, so a failure halfway through the folder leaves the
        // project as it was.
        return E_OUTOFMEMORY;
    }
    // A folder without popup pages has nothing to rename; S_FALSE tells this apart from a rename
    // that ran.
    if (!root) return S_FALSE;
    return RunRename(std::move(root), result);
}
