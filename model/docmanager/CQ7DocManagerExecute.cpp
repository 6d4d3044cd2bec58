// Command execution: the one entry through which every edit reaches the
// model. A composite runs as its root followed by its sub-commands; each step
// has its targets resolved, project-level panel actions run in their handlers
// (CQ7DocManagerPanelActions.cpp), everything else goes to the panel's
// dispatcher; the undo records of one command are
// folded into one and pushed onto the panel's history, and the commands the
// model queued on the side are appended for the views.
#include "model/docmanager/CQ7DocManager.h"

#include "model/command/CommandTargets.h"
#include "model/hosts/IProjectStorage.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelTrace.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "platform/Trace.h"

namespace {

// The codes starting with 0xF have the top bit set, so as signed 32-bit results they are negative
// and end a composite in RunSteps. The small ones below (0x101, 0x102, 0x104) are positive: they
// differ from S_OK but do not stop the steps that follow.
constexpr HRESULT kAlreadyOpen = MakeHResult(0xF0000829u);
constexpr HRESULT kNewerFormat = MakeHResult(0xF0000848u);
constexpr HRESULT kPreReleaseRefused = MakeHResult(0xF0000851u);
constexpr HRESULT kOlderFormat = 0x101;
constexpr HRESULT kPreReleaseProject = 0x102;
constexpr HRESULT kMissingResources = 0x104;

// These CT_Panel actions go to the panel's own ExecuteCommand. RunStep asks here first, so an
// action listed here is not looked up in the handler table.
bool IsPanelDispatchedAction(std::int32_t action)
{
    return action == CA_SetValue || action == CA_Convert || action == CA_RemoveImageReferences ||
           action == CA_RemoveSoundReferences;
}

// The ranges rest on the order of the action enumerators: one inserted between CA_SetValue and
// CA_Paste, for example, is let through to the panel without any change here.
bool IsObjectDispatchedAction(std::int32_t action)
{
    return (action >= CA_SetValue && action <= CA_Paste) || action == CA_Open || action == CA_Save ||
           action == CA_SaveAs || action == CA_Close || (action >= CA_MoveUp && action <= CA_Edit) ||
           (action >= CA_Convert && action <= CA_PaintProperties) || action == CA_Import;
}

}  // namespace

// ---- Queued commands ------------------------------------------------------

HRESULT CQ7DocManager::QueueCommand(std::unique_ptr<CQ8Command> command)
{
    if (!command) return E_INVALIDARG;
    // NextStep passes over commands with this mark, so a queued command attached to another one is
    // carried along but not run as a step.
    command->SetQueuedMark(VARIANT_TRUE);
    // The first command queued becomes the head and later ones become its sub-commands: queueing
    // A, B and C leaves A holding B and C.
    if (!m_queuedCommands)
        m_queuedCommands = std::move(command);
    else
        m_queuedCommands->AddSubCommand(std::move(command));
    return S_OK;
}

// The pointer handed out is borrowed and is valid until ClearQueuedCommands. With an empty queue
// the result is S_FALSE and *out is left untouched.
HRESULT CQ7DocManager::GetQueuedCommands(CQ8Command** out) const
{
    if (!out) return E_INVALIDARG;
    if (!m_queuedCommands) return S_FALSE;
    *out = m_queuedCommands.get();
    return S_OK;
}

// Attaches the queue flat: a head A with sub-commands B and C becomes three siblings A, B and C
// under the given command. Only copies are attached; the queue itself stays until it is cleared.
HRESULT CQ7DocManager::AppendQueuedCommands(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    if (!m_queuedCommands) return S_OK;
    try {
        auto head = std::make_unique<CQ8Command>();
        *head = *m_queuedCommands;
        head->SetQueuedMark(VARIANT_TRUE);
        command->AddSubCommand(std::move(head));
        command->SetHasQueuedCommands(VARIANT_TRUE);
        if (m_queuedCommands->IsComposite()) {
            // The iterator is part of the command's state, so each walk has to start with a reset
            // or it goes on from where the last walk stopped.
            m_queuedCommands->ResetSubCommandIterator();
            while (CQ8Command* sub = m_queuedCommands->NextSubCommand()) {
                auto copy = std::make_unique<CQ8Command>();
                *copy = *sub;
                copy->SetQueuedMark(VARIANT_TRUE);
                command->AddSubCommand(std::move(copy));
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CQ7DocManager::ClearQueuedCommands() { m_queuedCommands.reset(); }

// Reaches the command and its direct sub-commands only, which is enough for the two levels that
// RunSteps accepts. The iterator is reset again at the end for the next walk.
void CQ7DocManager::ClearCommandPointers(CQ8Command* command)
{
    if (!command) return;
    command->ResetSubCommandIterator();
    command->ClearObjectPointers();
    while (CQ8Command* sub = command->NextSubCommand()) sub->ClearObjectPointers();
    command->ResetSubCommandIterator();
}

HRESULT CQ7DocManager::PushUndo(CQ8Command* command, std::int32_t panelId)
{
    if (!command) return E_INVALIDARG;
    // The panel is looked up by its ID because the command may have closed it while running;
    // S_FALSE then means that there is no history to push onto.
    CQ7Panel* panel = FindOpenPanelById(panelId);
    if (!panel) return S_FALSE;
    return panel->PushUndo(command);
}

// ---- Execute --------------------------------------------------------------

namespace {

// Flattens the memento's command to two levels: the sub-commands of a
// composite sub-command move up to the end of the outer command.
void FlattenToTwoLevels(CQ8Command* outer)
{
    if (!outer || !outer->IsComposite()) return;
    bool moved = true;
    // Moving sub-commands changes the list being walked, so the walk starts over after each move.
    // With A, B{C, D} and E the outer command ends as A, B, E, C, D. The loop ends only because a
    // sub-command is no longer composite once its own have been moved out.
    while (moved) {
        moved = false;
        outer->ResetSubCommandIterator();
        while (CQ8Command* sub = outer->NextSubCommand()) {
            if (sub->IsComposite()) {
                sub->MoveSubCommandsTo(outer);
                moved = true;
                break;
            }
        }
    }
    outer->ResetSubCommandIterator();
}

}  // namespace

// Resolves one step's targets and runs it where its type and action belong.
HRESULT CQ7DocManager::RunStep(CQ8Command* step, const std::string& rootName, std::int32_t* lastAction,
                               CQ8Command** rerun)
{
    CommandTargets targets;
    HRESULT stepResult = ResolveCommandTargets(step, &targets);
    *lastAction = targets.action;
    // Anything but S_OK, S_FALSE included, keeps the step from being dispatched. The action has
    // been reported to the caller by then, even though the step did not run.
    if (stepResult != S_OK) {
        step->SetResult(stepResult);
        return stepResult;
    }
    SetCommand(step);
    RVL_TRACE_WHERE();
    TraceNumberDeferred("WATCH: DM Command Type ->%d<-", targets.type);
    RVL_TRACE_WHERE();
    TraceNumberDeferred("WATCH: DM Command Action ->%d<-", targets.action);
    // Sub-commands without a name of their own take the root's, so one edit carries one name
    // throughout.
    if (!rootName.empty()) step->SetNameIfEmpty(rootName);
    if (targets.type == CT_Panel) {
        if (IsPanelDispatchedAction(targets.action))
            return targets.panel ? targets.panel->ExecuteCommand(step) : S_FALSE;
        return ExecutePanelAction(step, targets, rerun);
    }
    // Another test that relies on enumerator order: the object types have to stay between CT_Page
    // and CT_DropGroup to reach the panel.
    if (targets.type >= CT_Page && targets.type <= CT_DropGroup) {
        if (IsObjectDispatchedAction(targets.action) && targets.panel) return targets.panel->ExecuteCommand(step);
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command received ->%d<-", targets.action);
        return S_FALSE;
    }
    RVL_TRACE_WHERE();
    TraceMessage("ERROR: Invalid command received ->%d<-", targets.type);
    return S_FALSE;
}

namespace {

// The next sub-command of the root to run; queued ones are skipped, and so
// are composite ones (commands nest two levels at most).
CQ8Command* NextStep(CQ8Command* root)
{
    // Goes on from the root's iterator position, so RunSteps resets it once before the first step
    // and not between steps.
    while (CQ8Command* next = root->NextSubCommand()) {
        if (next->IsQueued()) continue;
        if (next->IsComposite()) {
            TraceText("ERROR: Composite commands can only be two layers deep");
            continue;
        }
        return next;
    }
    return nullptr;
}

// Several buttons or states cut or copied at once go onto the clipboard as
// one tree, with one undo record.
bool IsMultiCutCopy(const CQ8Command* root)
{
    const std::int32_t type = root->Type();
    return root->IsComposite() && (root->Action() == CA_Cut || root->Action() == CA_Copy) &&
           (type == CT_Button || type == CT_MultiButton || type == CT_State || type == CT_MultiState);
}

}  // namespace

// Runs the root and its sub-commands one step after another, folding the
// steps' undo records into the root's; true when the record must be rebuilt.
HRESULT CQ7DocManager::RunSteps(CQ8Command* root, std::int32_t* lastAction, CQ8Command** rerun, bool* rebuild)
{
    const std::string rootName = root->Name();
    HRESULT result = S_OK;
    root->ResetSubCommandIterator();
    // The root is itself the first step; its sub-commands follow through NextStep.
    CQ8Command* step = root;
    while (step) {
        result = RunStep(step, rootName, lastAction, rerun);
        if (!root->IsComposite()) break;
        // The root already owns its record, so only sub-steps are folded in. If the root has none,
        // the first sub-step's record is moved to it; a later sub-step with a record of its own
        // then sets rebuild.
        if (root->IsUndoable() && !step->IsQueued() && step != root) {
            if (!root->Memento() && step->Memento())
                root->SetMemento(step->TakeMemento());
            else if (root->Memento() && step->Memento())
                *rebuild = true;
            CQ7DMBase::MergeMementos(root, step);
        }
        // Only negative results end the run; S_FALSE or 0x101 lets the next step go ahead. The
        // folding comes before this test, so a failing step's undo record is kept too. The result
        // returned is that of the last step run.
        if (result < 0) break;
        step = NextStep(root);
    }
    return result;
}

// Runs are nested for undo and redo: UndoRedo calls this again with the stored command while the
// outer call is still in its step. The order matters: run the steps, put the undo record in shape,
// push it, and only then clear the object pointers.
HRESULT CQ7DocManager::Execute(CQ8Command* command)
{
    TraceLiteral("WATCH: DM Entering...");
    if (!command) return E_INVALIDARG;
    CQ8Command* const root = command;
    SetCommand(nullptr);
    HRESULT result = S_OK;
    std::int32_t lastAction = -1;
    // Set by the undo and redo handler only. The button and state cut or copy path leaves it null,
    // so the copy near the end is skipped there.
    CQ8Command* rerun = nullptr;
    bool rebuild = false;

    try {
        if (IsMultiCutCopy(root)) {
            const std::int32_t rootType = root->Type();
            result = rootType == CT_Button || rootType == CT_MultiButton ? ExecuteMultiButtonCutCopy(root)
                                                                         : ExecuteMultiStateCutCopy(root);
            if (result != S_OK) TraceText("ERROR: Operation Failed");
            root->SetResult(result);
        } else {
            result = RunSteps(root, &lastAction, &rerun, &rebuild);
        }

        // Undo and redo commands are run through Execute as well, where NextStep skips composite
        // sub-commands. Without flattening, the steps nested in them would be left out of the
        // undo.
        if (root->IsUndoable() && root->Memento()) {
            root->ResetSubCommandIterator();
            FlattenToTwoLevels(root->Memento()->UndoCommand());
            FlattenToTwoLevels(root->Memento()->RedoCommand());
        }
        if (rebuild)
            root->RebuildCompositeUndo();  // the steps run backwards, the marked ones among them
        else if (root->Memento() && root->Memento()->UndoCommand())
            root->Memento()->UndoCommand()->ReverseReplayedBackwardsSteps();
        // A panel ID of 0 means no panel, as EvaluateOpenedFormat leaves it after turning a
        // project away, so there is no history to push onto.
        if (root->Memento() && root->PanelID() > 0) PushUndo(root, root->PanelID());
        ClearCommandPointers(root);
        if (result != S_OK) {
            TraceCommandFailure(result);
            root->ResetSubCommandIterator();
        }
        // After an undo or redo the root takes on the content of the stored command that was run,
        // so its reader sees the edit and not just the undo request.
        if ((lastAction == CA_Undo || lastAction == CA_Redo) && rerun) root->CopyWithSubCommands(rerun);
    } catch (...) {
        ShowUserMessage("A processing exception has occurred.\n\nPlease note the actions leading to this "
                        "exception and contact Technical Support.",
                        MB_OK | MB_ICONWARNING);
        SetCommand(nullptr);
        return result;
    }

    SetCommand(nullptr);
    // A nested run leaves the queue alone. The outer Execute hands it over once, with what both
    // runs have queued.
    if (m_nestedExecution != VARIANT_TRUE) {
        HandOverQueuedCommands(root);
    }
    TraceLiteral("Exiting the Data Model...");
    return result;
}

// ---- Project-level actions of CT_Panel ------------------------------------

HRESULT CQ7DocManager::EvaluateOpenedFormat(CQ8Command* step, CQ7Panel* panel, HRESULT readResult)
{
    HRESULT result = readResult;
    const std::int16_t version = panel->FormatVersion();
    // A version difference replaces the read's own result: an older project with missing resources
    // is reported as 0x101, not 0x104. The pre-release test is reached only when the versions are
    // equal.
    if (version > CQ7Panel::kCurrentFormatVersion)
        result = kNewerFormat;
    else if (version < CQ7Panel::kCurrentFormatVersion)
        result = kOlderFormat;
    else if (panel->BuildStatusMod() >= 0 && panel->BuildStatusMod() <= 2 && (m_buildType == 3 || m_buildType == 4))
        result = kPreReleaseProject;
    step->SetResult(result);
    if (result == kNewerFormat || result == kPreReleaseRefused) {
        // The archive is closed while the panel still exists, since CloseArchive needs it;
        // RemovePanel comes after.
        if (IProjectStorage* storage = GetProjectStorage()) {
            if (panel->ArchiveHandle() != -1) storage->CloseArchive(panel);
        }
        std::int32_t status = 0;
        RemovePanel(panel, &status);
        // The panel has been removed, so the step must not keep a pointer to it.
        step->SetPanel(nullptr);
        step->SetPanelID(0);
        return result;
    }
    // These outcomes leave the project open. The step holds the exact code while S_OK is returned,
    // so Execute does not treat the open as failed.
    if (result == kOlderFormat || result == kPreReleaseProject || result == kMissingResources ||
        result == kAlreadyOpen)
        return S_OK;
    return result;
}

