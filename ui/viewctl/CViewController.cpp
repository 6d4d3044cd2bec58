// Construction, command processing and hint delivery of the view controller.
#include "ui/viewctl/CViewController.h"

#include "model/core/CLowMemoryWarning.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/IViewHost.h"
#include "ui/viewctl/IViewPreferences.h"
#include "ui/viewctl/ViewHints.h"

namespace {

// The command action and type names, as traces show them (three with a
// leading blank, as they always were).
const std::pair<std::int32_t, const char*> kActionNames[] = {
    {0, "CA_SetValue"}, {1, " CA_Create"},       {2, "CA_Destroy"},          {3, "CA_Cut"},
    {4, " CA_Copy"},    {5, "CA_Paste"},         {32, "CA_Insert"},          {22, "CA_Replace"},
    {23, "CA_Edit"},    {6, "CA_Undo"},          {7, "CA_Redo"},             {8, "CA_Open"},
    {11, "CA_Save"},    {17, "CA_Close"},        {34, "CA_ViewSelectChg"},   {35, "CA_ViewSelectAdd"},
    {36, "CA_ViewSelectRemove"}, {37, "CA_ViewEditFocusChg"}, {38, "CA_ViewEditFocusAdd"},
};
const std::pair<std::int32_t, const char*> kTypeNames[] = {
    {0, "CT_Panel"}, {1, " CT_Page"},   {2, "CT_PopupPage"},    {3, "CT_Button"},
    {4, "CT_State"}, {5, "CT_Palette"}, {6, "CT_PaletteEntry"}, {7, "CT_BitmapEntry"},
};
// The codes the status bar subscribes to.
constexpr std::int32_t kSubscribableHints[] = {149, 156, 161, 163, 162};

}  // namespace

// The services must be in place before the body runs, since LoadApplyToAll already reads the
// preferences. The name maps filled here serve the three name getters.
CViewController::CViewController(CQ7DocManager* documentManager, Services services)
    : m_documentManager(documentManager), m_services(services)
{
    // ProcessCommand calls Check through this pointer without a null test, so it has to be filled
    // here.
    if (!m_services.lowMemory) m_services.lowMemory = &CLowMemoryWarning::Instance();
    ForEachViewHint([this](std::int32_t code, const char* name) { m_hintNames.emplace(code, name); });
    for (const auto& [code, name] : kActionNames) m_actionNames.emplace(code, name);
    for (const auto& [code, name] : kTypeNames) m_typeNames.emplace(code, name);
    for (std::int32_t hint : kSubscribableHints) RegisterHint(hint);
    LoadApplyToAll();
}

CViewController::CViewController(CQ7DocManager* documentManager) : CViewController(documentManager, Services()) {}

CViewController::~CViewController() = default;

// The apply-to-all bit is read at the moment of creation. ProcessCommand therefore makes a fresh
// processor for the side command and another for the main one.
std::unique_ptr<CVCCmdProcessor> CViewController::NewProcessor() const
{
    std::uint32_t options = CVCCmdProcessor::kOptionReplaceSelection | CVCCmdProcessor::kOption2 |
                            CVCCmdProcessor::kOption4;
    if (m_applyToAll) options |= CVCCmdProcessor::kOptionApplyToAll;
    return std::make_unique<CVCCmdProcessor>(options);
}

// Handles the command itself with sub 0, then each step of a composite with sub 1, up to the first
// step that does not give S_OK. For a composite with steps the result is that of the last step
// handled; without steps it is that of the command itself.
HRESULT CViewController::PostProcessWalk(CQ8Command* command, CVCCmdProcessor* processor)
{
    HRESULT result = PostProcessAtomicCommand(command, 0, processor);
    if (command->IsComposite()) {
        // The walk has to start at the first step, wherever an earlier walk left the iterator.
        command->ResetSubCommandIterator();
        while (CQ8Command* step = command->NextSubCommand()) {
            result = PostProcessAtomicCommand(step, 1, processor);
            if (result != S_OK) break;
        }
    }
    return result;
}

// Executes first, then post-processes the side command, then the command itself, each followed by
// its own hint delivery. A null command skips all this and goes straight to the release and the
// memory check at the end.
HRESULT CViewController::ProcessCommand(CQ8Command* command, std::int32_t mode)
{
    HRESULT result = E_INVALIDARG;
    if (command) {
        // A nested call overwrites the mode for its own duration and leaves 2.
        m_commandMode = mode;
        HRESULT executed = S_OK;
        try {
            executed = m_documentManager->Execute(command);
        } catch (...) {
            TraceText("ERROR: DocManager Failed to process command from view controller.");
            m_documentManager->ReleaseSideCommand();
            m_commandMode = kModeNormal;
            return E_FAIL;
        }
        // The side command is ours while it is post-processed and its hints
        // go out: a command that an observer or a step runs meanwhile must
        // not post-process it a second time or release it under us.
        std::unique_ptr<CQ8Command> side = m_documentManager->TakeSideCommand();
        try {
            // The side command is handled even when the main command did not give S_OK, and the
            // result of its walk is not passed on.
            if (side) {
                auto processor = NewProcessor();
                PostProcessWalk(side.get(), processor.get());
                DispatchHints(processor.get());
            }
            // Any result but S_OK goes back to the caller unchanged, and the main command is then
            // not post-processed.
            result = executed;
            if (executed == S_OK) {
                auto processor = NewProcessor();
                result = PostProcessWalk(command, processor.get());
                // Runs whatever the walk returned, so hints queued before a failing step still go
                // out. Only an exception skips the delivery.
                DispatchHints(processor.get());
            }
        } catch (...) {
            // A failure inside post-processing ends here, like one of the
            // execution: the caller gets a failure, never an exception.
            TraceText("ERROR: View controller failed to post-process a command.");
            m_documentManager->ReleaseSideCommand();
            m_commandMode = kModeNormal;
            return E_FAIL;
        }
        m_commandMode = kModeNormal;
    }
    m_documentManager->ReleaseSideCommand();
    m_services.lowMemory->Check();
    return result;
}

// Takes one hint code after another until PopHint gives 0, so 0 cannot serve as a hint code.
// Single targets and objects are sent as they are met, while list members are gathered and sent
// together afterwards. With the items target A, member B, object C, member D, observers get A,
// then C, then the list of B and D.
void CViewController::DispatchHints(CVCCmdProcessor* processor)
{
    if (!processor) return;
    for (std::int32_t hint = processor->PopHint(); hint != 0; hint = processor->PopHint()) {
        const CVCCmdProcessor::ItemVector* found = processor->FindItems(hint);
        if (!found || found->empty()) continue;
        // Observers may queue nothing into this processor, but keep a copy
        // so that the walk never sees the vector change.
        const CVCCmdProcessor::ItemVector items = *found;
        Targets list;
        for (const CVCCmdProcessor::Item& item : items) {
            switch (item.kind) {
            case CVCCmdProcessor::kTarget:
                // The pointer leads into the local copy of the items, so an observer that wants
                // the target after the call must copy it.
                NotifyHintTarget(hint, &item.target, item.first, item.second);
                break;
            case CVCCmdProcessor::kObject:
                NotifyHintObject(hint, item.command, item.filterIndex, item.first, item.second);
                break;
            case CVCCmdProcessor::kTargetListMember:
                list.push_back(item.target);
                break;
            default:
                break;
            }
        }
        // The two values come from the last item of the vector, whatever its kind, and not from
        // each member.
        if (!list.empty()) NotifyHintTargets(hint, &list, items.back().first, items.back().second);
    }
    processor->Clear();
}

// Gathers all targets before it notifies, so an observer that closes pages does not disturb the
// walk over the maps. The order is by panel id, with a panel's pages before its popup pages: panel
// 1 with pages 5 and 9 and popup page 501 gives 5, 9, 501, then panel 2 follows. The records
// themselves stay untouched here.
void CViewController::NotifyAllPagesClosing()
{
    Targets pages;
    for (const auto& [panelId, panel] : m_panels) {
        for (const auto& [pageId, page] : panel->Pages()) {
            CTargID t(panelId, pageId, 0);
            t.SetLevel(CTargID::kLevelPage);
            t.SetPageID(pageId, CTargID::kKindPage);
            pages.push_back(t);
        }
        for (const auto& [pageId, page] : panel->PopupPages()) {
            CTargID t(panelId, pageId, 0);
            t.SetLevel(CTargID::kLevelPopupPage);
            t.SetPageID(pageId, CTargID::kKindPopupPage);
            pages.push_back(t);
        }
    }
    if (!pages.empty()) NotifyHintTargets(VC_HINT_PAGES_CLOSING, &pages, 0, 0);
}

// Keeps the states in the order they were first added; a target already in the list is ignored.
void CViewController::AddStateSelection(const CTargID& target)
{
    for (const CTargID& entry : m_selectedStates)
        if (target == entry) return;
    m_selectedStates.push_back(target);
}

// Whatever is added to the selection is indicated too, whereas AppendIndicated leaves the
// selection alone. Neither tests for duplicates or sends a hint.
void CViewController::AppendSelection(const CTargID& target)
{
    m_selection.push_back(target);
    m_indicated.push_back(target);
}

void CViewController::AppendIndicated(const CTargID& target)
{
    m_indicated.push_back(target);
}

std::string CViewController::GetHintName(std::int32_t hint) const
{
    auto found = m_hintNames.find(hint);
    return found == m_hintNames.end() ? std::string() : found->second;
}

// The codes have gaps: 9, for instance, is not in the table and gives an empty string.
std::string CViewController::GetActionName(std::int32_t action) const
{
    auto found = m_actionNames.find(action);
    return found == m_actionNames.end() ? std::string() : found->second;
}

// The text comes back just as the table holds it, so type 1 gives its name with the leading blank.
// Code that compares names must allow for that.
std::string CViewController::GetTypeName(std::int32_t type) const
{
    auto found = m_typeNames.find(type);
    return found == m_typeNames.end() ? std::string() : found->second;
}

// With a processor the hint waits until DispatchHints; without one the observers have run by the
// time this returns.
void CViewController::NotifyTargets(std::int32_t hint, const Targets& targets, CVCCmdProcessor* processor,
                                    std::int32_t first, std::int32_t second)
{
    if (processor) processor->AddTargetListHint(hint, &targets, first, second, false);
    else NotifyHintTargets(hint, &targets, first, second);
}

// In both branches sub takes the place of the filter index and the two values are 0, so observers
// get the same arguments either way.
void CViewController::QueueObject(CVCCmdProcessor* processor, std::int32_t hint, CQ8Command* command,
                                  std::int32_t sub)
{
    if (processor) processor->AddObjectHint(hint, command, sub, 0, 0, false);
    else NotifyHintObject(hint, command, sub, 0, 0);
}

// Bypasses any processor, so a hint sent this way during post-processing reaches the observers
// before those still queued.
void CViewController::SendObject(std::int32_t hint, CQ8Command* command, std::int32_t sub)
{
    NotifyHintObject(hint, command, sub, 0, 0);
}

void CViewController::Beep() const
{
    if (m_services.host) m_services.host->Beep();
}

// The fallback without a prompt service has no place for the caption, which is then dropped.
int CViewController::ShowMessage(const std::string& text, unsigned style, const std::string& caption) const
{
    if (m_services.prompt) return m_services.prompt->ShowMessage(text, style, caption);
    return ShowUserMessage(text, style);
}

// ---- Switches and preferences -------------------------------------------------

bool CViewController::IsUndoSelectionChangeOn() const
{
    return m_services.preferences ? m_services.preferences->IsUndoSelectionChangeOn() : false;
}

// Without preferences this counts as on, while IsUndoSelectionChangeOn counts as off.
bool CViewController::IsShowAffectedPagesOn() const
{
    return m_services.preferences ? m_services.preferences->IsShowAffectedPagesOn() : true;
}

void CViewController::LoadApplyToAll()
{
    std::int32_t value = 0;
    // The switch changes only when the read succeeds. Passing false for save keeps the value just
    // read from being written back.
    if (m_services.preferences && m_services.preferences->ReadApplyToAll(&value)) SetApplyToAll(value, false);
}

void CViewController::SaveApplyToAll()
{
    if (m_services.preferences) m_services.preferences->WriteApplyToAll(m_applyToAll);
}

// An unchanged value returns at once, with no write and no request. The new value is stored first
// because SaveApplyToAll writes the member, and a handler of the request then already sees the new
// state.
void CViewController::SetApplyToAll(std::int32_t value, bool save)
{
    if (value == m_applyToAll) return;
    m_applyToAll = value;
    if (save) SaveApplyToAll();
    const CTargID page = GetSelectionPage();
    // With a selection page of level 2 or lower the switch still changes, but no request goes out.
    if (page.Level() > 2) ProcessRequest(value ? VC_HINT_UPDATEALL_ON : VC_HINT_UPDATEALL_OFF, {page}, 0, 0);
}

// Notifies on every call, even when the mode stays the same. The hint carries neither targets nor
// the mode, so observers have to ask GetEditMode, which is why the member is set first.
void CViewController::SetEditMode(std::int32_t mode)
{
    m_editMode = mode;
    const Targets empty;
    NotifyHintTargets(VC_HINT_EDITMODE_CHANGE, &empty, 0, 0);
}
