// Cut and copy of several buttons of one page, or of several states of one
// button, as one composite command: every selected object is written into one
// clipboard tree whose text goes onto the clipboard; a cut removes the
// objects and records one paste (buttons) or insert (states) as its undo.
//
// A cut removes nothing until every object has been written into both trees:
// when a write fails the page and the button stay as they were, so a failed
// cut never loses objects that neither the clipboard nor the undo history
// holds.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/command/CommandTargets.h"
#include "model/hosts/ITextTransport.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CPanelClipboardFlags.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/PanelClipboardItems.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <list>
#include <memory>
#include <new>
#include <vector>

using ClipboardTrees::AddValueChild;
using ClipboardTrees::FormatOf;
using ClipboardTrees::FormatTree;
using PanelClipboardItems::MakeClipboardTree;

namespace {

void Trace(const char* message)
{
    RVL_TRACE_WHERE();
    TraceMessage("%s", message);
}

void TraceTwoLayers() { Trace("ERROR: Composite commands can only be two layers deep"); }

// T followed by its sub-commands; nested is set when a sub-command is itself
// a composite (the walk stops there). The position is back on the first
// sub-command afterwards.
std::vector<CQ8Command*> StepsOf(CQ8Command* root, bool* nested)
{
    *nested = false;
    std::vector<CQ8Command*> steps {root};
    root->ResetSubCommandIterator();
    while (CQ8Command* sub = root->NextSubCommand()) {
        if (sub->IsComposite()) {
            *nested = true;
            break;
        }
        steps.push_back(sub);
    }
    root->ResetSubCommandIterator();
    return steps;
}

// Restores the document manager's current command.
class CCurrentCommand {
public:
    explicit CCurrentCommand(CQ7DocManager& manager) : m_manager(manager), m_saved(manager.GetCommand()) {}
    ~CCurrentCommand() { m_manager.SetCommand(m_saved); }
    CCurrentCommand(const CCurrentCommand&) = delete;
    CCurrentCommand& operator=(const CCurrentCommand&) = delete;

private:
    CQ7DocManager& m_manager;
    CQ8Command* m_saved;
};

}  // namespace

// ---- Shared steps ----------------------------------------------------------------

namespace {

// The page or popup page that holds the button; null for an external one.
CQ7Page* HolderOf(CQ7Button* button)
{
    IQ7ButtonHolder* holder = button->GetHolder();
    if (!holder) return nullptr;
    if (CQ7Page* page = holder->GetPageObject()) return page;
    return holder->GetPopupPageObject();
}

bool UsesDynamicSetupFormat(CQ7DocManager& manager, CQ7Panel* panel)
{
    if (!panel) return false;
    VARIANT typeName;
    panel->GetPanelType(&typeName);
    const std::string name = typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string();
    VARIANT hasSetupPages;
    manager.GetPanelTypeProperty(kPropPanelTypeHasDynamicSetupPages, &hasSetupPages, &name);
    if (hasSetupPages.vt() != VT_BOOL || hasSetupPages.boolVal() != VARIANT_TRUE) return false;
    VARIANT project;
    panel->GetSetupPagesProject(&project);
    return project.vt() == VT_BOOL && project.boolVal() == VARIANT_TRUE;
}

// The redo backup of an undoable cut: a copy of every step with its target
// ids, without object pointers. Null on a nested composite or when a copy
// cannot be made.
std::unique_ptr<CQ8Command> MakeRedoBackup(CQ7DocManager& manager, const std::vector<CQ8Command*>& steps,
                                           bool nested)
{
    std::unique_ptr<CQ8Command> root;
    try {
        CCurrentCommand current(manager);
        for (CQ8Command* step : steps) {
            auto copy = std::make_unique<CQ8Command>();
            *copy = *step;
            copy->SetMemento(nullptr);
            manager.SetCommand(copy.get());
            manager.CopyCommandTargets(copy.get());
            copy->ClearObjectPointers();
            if (!root)
                root = std::move(copy);
            else
                root->AddSubCommand(std::move(copy));
        }
    } catch (const std::bad_alloc&) {
        Trace("ERROR: Unable to create a redo backup command");
        return nullptr;
    }
    if (nested) TraceTwoLayers();
    return root;
}

// The undo command of an undoable cut: a copy of T with its target ids, the
// second tree's text and no page pointer.
std::unique_ptr<CQ8Command> MakeUndoCommand(CQ7DocManager& manager, CQ8Command* root, std::int32_t action,
                                            std::string text, const char* name)
{
    try {
        auto undo = std::make_unique<CQ8Command>();
        CCurrentCommand current(manager);
        *undo = *root;
        undo->SetMemento(nullptr);
        manager.SetCommand(undo.get());
        manager.CopyCommandTargets(undo.get());
        undo->SetAction(action);
        undo->SetText(VARIANT::Bstr(std::move(text)));
        undo->SetPage(nullptr);
        undo->SetNameIfEmpty(name);
        undo->ClearObjectPointers();
        return undo;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Puts the text on the clipboard under the format; the outcome does not
// change the command's result.
void PlaceOnClipboard(std::int32_t kind, const std::string& text)
{
    if (OpenClipboard() != S_OK) return;
    SetClipboardText(FormatOf(kind), text);
    CloseClipboard();
}

// What a composite cut or copy runs with: whether the command's panel uses
// the dynamic-setup formats, whether the run is a cut and is undoable, and
// whether it puts its objects on the clipboard (a cut that is not undoable
// does not).
struct CutCopyRun {
    bool dynamicSetup = false;
    bool cut = false;
    bool undoable = false;
    bool toClipboard = false;
};

// The run of the command on its panel (null when the panel is not open);
// false, with a trace, for an action other than a cut or a copy.
bool StartCutCopy(CQ7DocManager& manager, const CQ8Command& command, CQ7Panel* panel, CutCopyRun* run)
{
    run->dynamicSetup = UsesDynamicSetupFormat(manager, panel);
    const std::int32_t action = command.Action();
    if (action != CA_Cut && action != CA_Copy) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command received ->%d<-", action);
        return false;
    }
    run->cut = action == CA_Cut;
    run->undoable = command.IsUndoable();
    run->toClipboard = !run->cut || run->undoable;
    return true;
}

// An object a cut or copy has written: its step, the button (for a state,
// the state's button) and either the button's holder or the state.
struct WrittenObject {
    CQ8Command* step;
    CQ7Button* button;
    CQ7Page* holder;
    CQ7State* state;
};

// The undo record of an undoable cut: the command is named (when it has no
// name yet) and the record holds the redo backup of its steps. Null when no
// record can be made.
std::unique_ptr<CQXMemento> StartCutRecord(CQ7DocManager& manager, CQ8Command* command, const char* name,
                                           const std::vector<CQ8Command*>& steps, bool nested)
{
    command->SetNameIfEmpty(name);
    std::unique_ptr<CQXMemento> memento(new (std::nothrow) CQXMemento());
    if (!memento) return nullptr;
    std::unique_ptr<CQ8Command> redo = MakeRedoBackup(manager, steps, nested);
    if (redo) memento->SetRedoCommand(std::move(redo));
    return memento;
}

// The clipboard is emptied for every kind of run; the resources of the
// objects go onto it unless a cut that is not undoable leaves it empty.
void ClearClipboardFor(CQ7Panel* panel, bool toClipboard, const std::list<CQ7Button*>& buttons,
                       const std::list<CQ7State*>& states)
{
    if (OpenClipboard() != S_OK) return;
    EmptyClipboard();
    if (panel && toClipboard) panel->CollectClipboardResources(buttons, states);
    CloseClipboard();
}

// Both texts exist before anything is removed: the clipboard tree's, and
// the undo tree's when the cut records an undo.
HRESULT FormatCutTexts(ITextTransport* transport, CQ7DataModelItem* clipTree, CQ7DataModelItem* undoTree,
                       bool withUndo, std::string* clipText, std::string* undoText)
{
    const HRESULT hr = FormatTree(transport, clipTree, clipText);
    if (hr != S_OK || !withUndo) return hr;
    return FormatTree(transport, undoTree, undoText);
}

// Gives the cut's record its undo command and the command the record, in
// place of the one it had.
void InstallCutRecord(CQ8Command* command, std::unique_ptr<CQXMemento> memento, std::unique_ptr<CQ8Command> undo)
{
    memento->SetUndoCommand(std::move(undo));
    command->SetMemento(nullptr);
    command->SetMemento(std::move(memento));
}

}  // namespace

// ---- Buttons -----------------------------------------------------------------------

HRESULT CQ7DocManager::SortButtonCommandsByZOrder(CQ8Command* command)
{
    if (!command) return E_FAIL;
    bool nested = false;
    const std::vector<CQ8Command*> steps = StepsOf(command, &nested);
    HRESULT result = E_FAIL;
    // Steps with their z-order; equal values keep their order.
    std::vector<std::pair<std::int32_t, std::unique_ptr<CQ8Command>>> sorted;
    try {
        for (CQ8Command* step : steps) {
            CommandTargets targets;
            result = ResolveCommandTargets(step, &targets);
            if (!targets.button) continue;
            auto copy = std::make_unique<CQ8Command>();
            *copy = *step;
            copy->ClearObjectPointers();
            const std::int32_t z = targets.button->GetZOrderValue();
            auto at = std::upper_bound(sorted.begin(), sorted.end(), z,
                                       [](std::int32_t value, const auto& entry) { return value < entry.first; });
            sorted.emplace(at, z, std::move(copy));
        }
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    if (nested) {
        TraceTwoLayers();
        return E_FAIL;
    }
    if (sorted.empty()) return E_FAIL;

    // T becomes the first sorted step; it keeps its own name, undoable flag
    // and undo record.
    const std::string name = command->Name();
    const bool undoable = command->IsUndoable();
    std::unique_ptr<CQXMemento> memento(command->TakeMemento());
    command->DeleteSubCommands();
    *command = *sorted.front().second;
    command->SetMemento(nullptr);
    command->SetMemento(std::move(memento));
    command->SetName(name);
    command->SetUndoable(undoable ? VARIANT_TRUE : VARIANT_FALSE);
    for (std::size_t i = 1; i < sorted.size(); ++i) command->AddSubCommand(std::move(sorted[i].second));
    command->ResetSubCommandIterator();
    return result;
}

HRESULT CQ7DocManager::ExecuteMultiButtonCutCopy(CQ8Command* command)
{
    if (!command) return E_FAIL;
    CQ7Panel* panel = FindOpenPanelById(command->PanelID());
    CutCopyRun run;
    if (!StartCutCopy(*this, *command, panel, &run)) return S_FALSE;
    const bool cut = run.cut;
    if (cut && panel && panel->GetLockEditsFlag() == VARIANT_TRUE) return S_FALSE;

    std::unique_ptr<CQXMemento> memento;
    if (cut && run.undoable) {
        bool nested = false;
        const std::vector<CQ8Command*> steps = StepsOf(command, &nested);
        memento = StartCutRecord(*this, command, "Multi-Button Cut", steps, nested);
        if (!memento) return E_OUTOFMEMORY;
    }

    CQ7DataModelItem* clipPage = nullptr;
    CQ7DataModelItem* undoPage = nullptr;
    std::unique_ptr<CQ7DataModelItem> clipTree = MakeClipboardTree("Multi-Button", panel, &clipPage);
    std::unique_ptr<CQ7DataModelItem> undoTree = MakeClipboardTree("Multi-Button", panel, &undoPage);
    if (!clipTree || !undoTree) return E_FAIL;

    SortButtonCommandsByZOrder(command);
    bool nested = false;
    const std::vector<CQ8Command*> steps = StepsOf(command, &nested);
    std::list<CQ7Button*> buttons;
    std::list<CQ7State*> states;
    for (CQ8Command* step : steps) {
        CommandTargets targets;
        ResolveCommandTargets(step, &targets);
        if (!targets.button) continue;
        buttons.push_back(targets.button);
        targets.button->SelectStates(nullptr, &states);
    }
    if (nested) {
        TraceTwoLayers();
        return E_FAIL;
    }

    ClearClipboardFor(panel, run.toClipboard, buttons, states);

    // Every button is written before any is removed.
    std::vector<WrittenObject> written;
    HRESULT result = S_OK;
    {
        CPanelClipboardFlags flags(panel, 1, 1);
        for (CQ8Command* step : steps) {
            CommandTargets targets;
            const HRESULT resolved = ResolveCommandTargets(step, &targets);
            if (resolved != S_OK || !targets.button) continue;
            if ((targets.action != CA_Cut && targets.action != CA_Copy) ||
                (targets.type != CT_Button && targets.type != CT_MultiButton))
                continue;
            CQ7Button* button = targets.button;
            // A button that an earlier step of a cut names as well is
            // written and removed once: a cut one step after the other
            // would find it gone.
            if (cut && std::any_of(written.begin(), written.end(),
                            [button](const WrittenObject& w) { return w.button == button; }))
                continue;
            CQ7Page* holder = HolderOf(button);
            if (cut && !holder) {
                result = E_FAIL;
                break;
            }
            std::unique_ptr<CQ7DataModelItem> clipItem(new (std::nothrow) CQ7DataModelItem(kPropButtonButton));
            if (!clipItem || button->WriteButtonData(clipItem.get(), 2, 1, 0, 0, 0) != S_OK ||
                clipPage->AddChild(clipItem.get()) != S_OK) {
                result = E_FAIL;
                break;
            }
            clipItem.release();
            if (run.toClipboard) {
                // The undo form carries the button's id, so that undo puts
                // it back under the same id.
                std::unique_ptr<CQ7DataModelItem> undoItem(new (std::nothrow) CQ7DataModelItem(kPropButtonButton));
                const bool wasMarked = button->TestFlagBit(CQ7Button::kWritingMark) != 0;
                button->SetWritingFlag(VARIANT_TRUE);
                const HRESULT hr = undoItem ? button->WriteButtonData(undoItem.get(), 2, 1, 0, 0, 0) : E_OUTOFMEMORY;
                if (!wasMarked) button->SetWritingFlag(VARIANT_FALSE);
                if (hr != S_OK || undoPage->AddChild(undoItem.get()) != S_OK) {
                    result = E_FAIL;
                    break;
                }
                undoItem.release();
            }
            written.push_back({step, button, holder, nullptr});
        }
    }

    // A copy, or a cut that failed (nothing was removed), keeps its buttons.
    if (!cut || result != S_OK)
        for (CQ7Button* button : buttons) button->ClearCopyIDs(&states);
    if (result != S_OK) return result;

    std::string clipText;
    std::string undoText;
    result = FormatCutTexts(GetTransport(), clipTree.get(), undoTree.get(), cut && memento, &clipText, &undoText);
    if (result != S_OK) return result;
    if (cut) {
        for (const WrittenObject& w : written) {
            w.step->SetButtonID(w.button->ID());
            if (w.holder->RemoveCutButton(w.button) == S_OK) {
                w.step->SetButton(nullptr);
            } else {
                RVL_TRACE_WHERE();
                TraceMessage("ERROR: Unable to remove button in collection");
            }
        }
    }

    if (cut && !run.undoable) return S_OK;
    if (cut && memento) {
        std::unique_ptr<CQ8Command> undo =
            MakeUndoCommand(*this, command, CA_Paste, std::move(undoText), "Multi-Button Cut");
        if (!undo) return E_OUTOFMEMORY;
        InstallCutRecord(command, std::move(memento), std::move(undo));
    }
    PlaceOnClipboard(run.dynamicSetup ? MCF_DynSetupButton : MCF_Button, clipText);
    return S_OK;
}

// ---- States ------------------------------------------------------------------------

HRESULT CQ7DocManager::ExecuteMultiStateCutCopy(CQ8Command* command)
{
    if (!command) return E_FAIL;
    CQ7Panel* panel = FindOpenPanelById(command->PanelID());
    CutCopyRun run;
    if (!StartCutCopy(*this, *command, panel, &run)) return S_FALSE;
    const bool cut = run.cut;
    if (panel && panel->GetLockEditsFlag() == VARIANT_TRUE) return S_FALSE;

    bool nested = false;
    const std::vector<CQ8Command*> steps = StepsOf(command, &nested);
    // Each step's state number before the earlier steps of the same cut
    // removed theirs.
    std::unique_ptr<SAFEARRAY> numbers = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(steps.size()));
    if (!numbers) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < steps.size(); ++i)
        numbers->At(i) = VARIANT::I4(steps[i]->StateID() + static_cast<std::int32_t>(i));

    std::unique_ptr<CQXMemento> memento;
    if (cut && run.undoable) {
        memento = StartCutRecord(*this, command, "Multi-State Cut", steps, nested);
        if (!memento) return E_OUTOFMEMORY;
    }

    CQ7DataModelItem* clipPage = nullptr;
    CQ7DataModelItem* undoPage = nullptr;
    std::unique_ptr<CQ7DataModelItem> clipTree = MakeClipboardTree("page", panel, &clipPage);
    std::unique_ptr<CQ7DataModelItem> undoTree = MakeClipboardTree("page", panel, &undoPage);
    if (!clipTree || !undoTree) return E_FAIL;

    // The button item: type 1 (multi-state) and the size of the button the
    // command names, else the size of the page.
    CommandTargets rootTargets;
    ResolveCommandTargets(command, &rootTargets);
    VARIANT width;
    VARIANT height;
    if (command->ButtonID() > 0 && rootTargets.button) {
        rootTargets.button->GetProperty(kPropButtonWidth, &width, 0);
        rootTargets.button->GetProperty(kPropButtonHeight, &height, 0);
    } else if (CQ7Page* page = rootTargets.popupPage ? rootTargets.popupPage : rootTargets.page) {
        page->GetWidth(&width, 0);
        page->GetHeight(&height, 0);
    }
    CQ7DataModelItem* clipButton = nullptr;
    CQ7DataModelItem* undoButton = nullptr;
    for (CQ7DataModelItem** item : {&clipButton, &undoButton}) {
        std::unique_ptr<CQ7DataModelItem> button(new (std::nothrow) CQ7DataModelItem(kPropButtonButton));
        if (!button || !AddValueChild(button.get(), kPropButtonType, VARIANT::I4(1)) ||
            !AddValueChild(button.get(), kPropButtonWidth, width) ||
            !AddValueChild(button.get(), kPropButtonHeight, height))
            return E_FAIL;
        CQ7DataModelItem* page = item == &clipButton ? clipPage : undoPage;
        *item = button.get();
        if (page->AddChild(button.get()) != S_OK) return E_FAIL;
        button.release();
    }

    if (nested) {
        TraceTwoLayers();
        return E_FAIL;
    }
    // A cut's steps name the states as numbered after the earlier steps'
    // removals; nothing is removed before all are written, so each step is
    // resolved under the number the state has now: the given number counts
    // only the states of its button that the earlier steps left.
    std::vector<std::int32_t> current(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::int32_t number = steps[i]->StateID();
        if (cut && number > 0) {
            std::vector<std::int32_t> taken;
            for (std::size_t j = 0; j < i; ++j)
                if (steps[j]->PageID() == steps[i]->PageID() &&
                    steps[j]->PopupPageID() == steps[i]->PopupPageID() &&
                    steps[j]->ButtonID() == steps[i]->ButtonID() && current[j] > 0)
                    taken.push_back(current[j]);
            std::sort(taken.begin(), taken.end());
            for (std::int32_t t : taken)
                if (t <= number) ++number;
        }
        current[i] = number;
    }
    auto resolve = [&](std::size_t i, CommandTargets* targets) {
        const std::int32_t given = steps[i]->StateID();
        if (cut) steps[i]->SetStateID(current[i]);
        const HRESULT hr = ResolveCommandTargets(steps[i], targets);
        if (cut) steps[i]->SetStateID(given);
        return hr;
    };
    std::list<CQ7Button*> buttons;
    std::list<CQ7State*> states;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        CommandTargets targets;
        resolve(i, &targets);
        if (targets.state) states.push_back(targets.state);
    }

    ClearClipboardFor(panel, run.toClipboard, buttons, states);

    std::vector<WrittenObject> written;
    HRESULT result = S_OK;
    {
        CPanelClipboardFlags flags(panel, 0, 1);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            CommandTargets targets;
            if (resolve(i, &targets) != S_OK || !targets.state) continue;
            // As for buttons: a cut takes a state once.
            CQ7State* found = targets.state;
            if (cut && std::any_of(written.begin(), written.end(),
                            [found](const WrittenObject& w) { return w.state == found; }))
                continue;
            if ((targets.action != CA_Cut && targets.action != CA_Copy) ||
                (targets.type != CT_State && targets.type != CT_MultiState))
                continue;
            if (cut) {
                if (!targets.button) {
                    result = E_FAIL;
                    break;
                }
                const std::int32_t type = targets.button->GetTypeValue();
                if (type != 1 && type != 3) {
                    Trace("ERROR: Cut operations are only allowed on multi-state buttons.");
                    result = E_FAIL;
                    break;
                }
            }
            std::unique_ptr<CQ7DataModelItem> clipItem(new (std::nothrow) CQ7DataModelItem(kPropStateState));
            if (!clipItem || targets.state->WriteStateData(clipItem.get(), 2) != S_OK ||
                clipButton->AddChild(clipItem.get()) != S_OK) {
                result = E_FAIL;
                break;
            }
            clipItem.release();
            if (run.toClipboard) {
                std::unique_ptr<CQ7DataModelItem> undoItem(new (std::nothrow) CQ7DataModelItem(kPropStateState));
                if (!undoItem || targets.state->WriteStateData(undoItem.get(), 2) != S_OK ||
                    undoButton->AddChild(undoItem.get()) != S_OK) {
                    result = E_FAIL;
                    break;
                }
                undoItem.release();
            }
            written.push_back({steps[i], targets.button, nullptr, targets.state});
        }
    }
    for (CQ7State* state : states) state->SetCopyIDValue(0);
    if (result != S_OK) return result;

    std::string clipText;
    std::string undoText;
    result = FormatCutTexts(GetTransport(), clipTree.get(), undoTree.get(), cut && memento, &clipText, &undoText);
    if (result != S_OK) return result;
    if (cut) {
        // Highest number first, so that the numbers of the states still to
        // be removed stay as they were written.
        std::vector<WrittenObject> order = written;
        std::stable_sort(order.begin(), order.end(), [](const WrittenObject& a, const WrittenObject& b) {
            return a.state->GetNumber() > b.state->GetNumber();
        });
        for (const WrittenObject& w : order) {
            const std::int32_t number = w.state->GetNumber();
            std::int32_t removed = 0;
            if (w.button->RemoveState(w.state, &removed) != S_OK) {
                Trace("ERROR: Unable to remove state in collection");
                continue;
            }
            w.step->SetState(nullptr);
            if (number <= w.button->StateCount()) w.button->ShiftStates(number, CA_MoveDown);
        }
    }

    if (cut && !run.undoable) return S_OK;
    if (cut && memento) {
        std::unique_ptr<CQ8Command> undo =
            MakeUndoCommand(*this, command, CA_Insert, std::move(undoText), "Multi-State Cut");
        if (!undo) return E_OUTOFMEMORY;
        VARIANT list = VARIANT::Array(std::move(*numbers));
        undo->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropStateNumber, &list));
        InstallCutRecord(command, std::move(memento), std::move(undo));
    }
    PlaceOnClipboard(run.dynamicSetup ? MCF_DynSetupState : MCF_State, clipText);
    return S_OK;
}
