/*
 * The selected buttons are turned into channel, address or level code requests, grouped by the
 * page or popup page that holds them. Execute builds one command per group, makes the first the
 * root and hangs the others under it, so the view controller gets a single composite.
 * BuildRequestLists gives each command its button ids and the numbering options. A process-wide
 * flag turns away a second run while one is active, and GetResultText explains the code that
 * Execute returns.
 */
#include "ui/viewctl/arrange/CPowerAssignCmd.h"

#include "model/arrange/CArrangeItems.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"

#include <map>
#include <new>

namespace {

// Only one request runs at a time in the process.
bool g_busy = false;

// Clears the flag on every way out of Execute, including the early returns.
struct BusyScope {
    BusyScope() { g_busy = true; }
    ~BusyScope() { g_busy = false; }
};

// The word is compared as a whole and not bit by bit: kLevel (4) gives 3, but kChannel and
// kAddress combined (3) give 0, for which KindText has an empty text.
std::int32_t Kind(std::uint32_t codeTypes)
{
    return codeTypes == CPowerAssignCmd::kChannel   ? 1
           : codeTypes == CPowerAssignCmd::kAddress ? 2
           : codeTypes == CPowerAssignCmd::kLevel   ? 3
                                                     : 0;
}

const char* KindText(std::int32_t kind)
{
    return kind == 1 ? "Channel Codes" : kind == 2 ? "Address Codes" : kind == 3 ? "Level Codes" : "";
}

}  // namespace

CPowerAssignCmd::CPowerAssignCmd(CViewController* viewController, std::uint32_t options, std::uint32_t codeTypes,
                                 std::int32_t startPort, std::int32_t startCode)
    : m_viewController(viewController),
      m_options(options),
      m_codeTypes(codeTypes),
      m_startPort(startPort),
      m_startCode(startCode)
{
}

std::int32_t CPowerAssignCmd::Execute()
{
    // This test must come before the BusyScope is created. Otherwise the refused call would clear
    // the flag of the run still in progress when it returns.
    if (g_busy) return kBusy;
    if (!m_viewController) return kFailure;
    const CTargID page = m_viewController->GetSelectionPage();
    // BuildRequestLists reads the panel id from this member, so it must be set before the groups
    // are built.
    m_panelId = page.PanelID();
    m_pageId = page.PageID();
    BusyScope busy;
    if (m_panelId <= 0 || m_pageId <= 0) return kNothingToDo;
    // The map's key order makes the group with the lowest page id the root. Buttons of the page
    // itself have holder 0 and are filed under the selection's page id.
    std::map<std::int32_t, std::vector<const CVCPageItem*>> groups;
    for (const CVCPageItem* item : m_viewController->GetSelectedItems()) {
        if (item->buttonId <= 0) continue;
        groups[item->holderId > 0 ? item->holderId : m_pageId].push_back(item);
    }
    if (groups.empty()) return kNothingToDo;
    std::unique_ptr<CQ8Command> root;
    for (const auto& [pageId, items] : groups) {
        auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
        if (!command) return kFailure;
        const std::int32_t kind = Kind(m_codeTypes);
        command->SetAction(CA_PowerAssign);
        command->SetType(CTargID::IsPopupPageId(pageId) ? CT_PopupPage : CT_Page);
        VARIANT value = VARIANT::I4(kind);
        // The kAssign option picks between two properties, one for setting codes and one for
        // clearing them; the value in both is the kind of code.
        command->SetDataItem(std::make_unique<CQ7DataModelItem>(
            (m_options & kAssign) ? kPropToolAssistButtonToolAssist1705 : kPropToolAssistButtonToolAssist1704, &value));
        command->SetPanelID(m_panelId);
        if (CTargID::IsPopupPageId(pageId)) command->SetPopupPageID(pageId);
        else command->SetPageID(pageId);
        command->SetUndoable(VARIANT_TRUE);
        command->SetNameIfEmpty(std::string((m_options & kAssign) ? "Set " : "Clear ") + KindText(kind));
        const std::int32_t built = BuildRequestLists(pageId, items, command.get());
        // One group that cannot be built ends the whole action. Since nothing has been processed
        // yet, the groups before it have no effect either.
        if (built != kSuccess) return built;
        if (!root) root = std::move(command);
        else if (root->AddSubCommand(std::move(command)) != S_OK) return kFailure;
    }
    if (m_viewController->GetSelection().empty()) return kFailure;
    m_lastResult = m_viewController->ProcessCommand(root.get(), 2);
    // The value 1 has no name in Result; GetResultText answers it with the message for
    // m_lastResult.
    return m_lastResult == S_OK ? kSuccess : 1;
}

// Fills the two lists of one page's command: the button ids and the numbering options. The ids are
// those of this page alone, so they need no holder.
std::int32_t CPowerAssignCmd::BuildRequestLists(std::int32_t pageId, const std::vector<const CVCPageItem*>& items,
                                                CQ8Command* command) const
{
    if (!command) return kFailure;
    if (items.empty()) return kNothingToDo;
    std::vector<std::int32_t> ids;
    CQ7DocManager* dm = m_viewController->DocumentManager();
    for (const CVCPageItem* item : items) {
        // Level codes go to buttons of type 0 to 4 or 12. Others, and those whose type cannot be
        // read, are dropped; if none remains, the result is kNoSuitableButton.
        if (m_codeTypes == kLevel) {
            VARIANT type;
            std::int64_t t = -1;
            if (!dm || dm->GetProperty(kPropButtonType, &type, m_panelId, pageId, item->buttonId, 0, -1, 0) != S_OK ||
                !type.GetInteger(t) || !((t >= 0 && t <= 4) || t == 12))
                continue;
        }
        ids.push_back(item->buttonId);
    }
    if (ids.empty()) return kNoSuitableButton;
    command->SetValueList(ArrangeLists::Make(VT_I4, ids));
    // The receiver gets these seven values by position, so their order must not change. Options
    // 0x23 (kAssign, kContiguous, kBeginAt) with port 1 and code 10 give 1, 1, 10, 1, 0, 0, 0. The
    // start port and code are passed even when kBeginAt is off, with the first value telling that
    // case apart.
    command->SetSecondValueList(ArrangeLists::Make(
        VT_I4, {(m_options & kBeginAt) ? 1 : 0, m_startPort, m_startCode, (m_options & kContiguous) ? 1 : 0,
                (m_options & kSplit) ? 1 : 0, (m_options & kWrap) ? 1 : 0, (m_options & kReuse) ? 1 : 0}));
    return kSuccess;
}

std::string CPowerAssignCmd::GetResultText(std::int32_t code) const
{
    // The index is the result code, so entries must keep their places: 2 is kBusy, 3 kFailure, 7
    // kNothingToDo and 8 kNoSuitableButton.
    static const char* const kTexts[] = {"Success",
                                         "Command failure",
                                         "Command in progress",
                                         "Unexpected exception",
                                         "Invalid panel identifier",
                                         "Invalid page identifier",
                                         "Invalid page type",
                                         "You must have one or more buttons selected on an active design view",
                                         "The button(s) you selected do not support Level code assignments",
                                         "Table does not contain a defined channel code column.",
                                         "Invalid table identifier.",
                                         "Undefined error"};
    if (code == 1) return GetErrorMessageText(m_lastResult);
    // The upper limit is the last index of the table and has to grow with it. Codes outside it
    // give an empty text.
    if (code >= 0 && code <= 11) return kTexts[code];
    return std::string();
}
