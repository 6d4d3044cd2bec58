// Cut and copy of several buttons of one page, or of several states of one
// button, as one composite command: every selected object is written into one
// clipboard tree whose text goes onto the clipboard; a cut removes the
// objects and records one paste (buttons) or insert (states) as its undo.
//
// A cut removes nothing until every object has been written into both trees:
// when a write fails the page and the button stay as they were, so a failed
// cut never loses objects that neither the clipboard nor the undo history
// holds.
#include "model/CQ7DocManager.h"

#include "model/CQ7DataModelItem.h"
#include "model/Clipboard.h"
#include "model/CommandTargets.h"
#include "model/ITextTransport.h"
#include "model/ModelClipboardFormats.h"
#include "model/QXMemento.h"
#include "model/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Panel.h"
#include "platform/Trace.h"

#include <algorithm>
#include <list>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr std::int32_t kRootItem = 0x101;
constexpr std::int32_t kPageItem = 0x201;
constexpr std::int32_t kPageTypeItem = 0x203;
constexpr std::int32_t kButtonItem = 0x301;
constexpr std::int32_t kButtonTypeItem = 0x304;
constexpr std::int32_t kStateItem = 0x401;
constexpr std::int32_t kStateNumberItem = 0x404;
constexpr std::int32_t kPanelTypeItem = 0x113;
constexpr std::int32_t kScreenWidthItem = 0x131;
constexpr std::int32_t kScreenHeightItem = 0x132;
constexpr std::int32_t kButtonWidthId = 0x30c;
constexpr std::int32_t kButtonHeightId = 0x30d;
constexpr std::int32_t kHasDynamicSetupPages = 0x1629;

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

bool AddValueChild(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value)
{
    VARIANT v(value);
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &v));
    if (!child || parent->AddChild(child.get()) != S_OK) return false;
    child.release();
    return true;
}

// root 0x101 > page 0x201 > type 0x203 (typeText), then the source panel's
// type and screen size when the panel is open. Null when it cannot be made;
// page receives the page item.
std::unique_ptr<CQ7DataModelItem> MakeClipboardTree(const char* typeText, CQ7Panel* panel, CQ7DataModelItem** page)
{
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(kRootItem));
    if (!root) return nullptr;
    std::unique_ptr<CQ7DataModelItem> pageItem(new (std::nothrow) CQ7DataModelItem(kPageItem));
    if (!pageItem || !AddValueChild(pageItem.get(), kPageTypeItem, VARIANT::Bstr(typeText))) return nullptr;
    *page = pageItem.get();
    if (root->AddChild(pageItem.get()) != S_OK) return nullptr;
    pageItem.release();
    VARIANT type;
    VARIANT width;
    VARIANT height;
    if (panel) {
        panel->GetPanelType(&type);
        panel->GetScreenWidth(&width);
        panel->GetScreenHeight(&height);
    }
    if (!AddValueChild(root.get(), kPanelTypeItem, type) || !AddValueChild(root.get(), kScreenWidthItem, width) ||
        !AddValueChild(root.get(), kScreenHeightItem, height))
        return nullptr;
    return root;
}

HRESULT FormatTree(ITextTransport* transport, CQ7DataModelItem* tree, std::string* text)
{
    if (!transport) return E_FAIL;
    VARIANT formatted;
    const HRESULT hr = transport->FormatText(kTransportFormatXmlText, &formatted, tree, 0);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    if (formatted.vt() != VT_BSTR) return E_FAIL;
    *text = formatted.bstrVal();
    return S_OK;
}

std::uint32_t FormatOf(std::int32_t kind)
{
    const std::int32_t format = GetModelClipboardFormat(kind);
    return format > 0 ? static_cast<std::uint32_t>(format) : 0u;
}

// Clears the panel's clipboard-writing flags on every way out.
class CPanelWritingFlags {
public:
    CPanelWritingFlags(CQ7Panel* panel, std::int32_t writing, std::int32_t stateCopy) : m_panel(panel)
    {
        if (m_panel) m_panel->SetClipboardWritingFlags(writing, stateCopy);
    }
    ~CPanelWritingFlags()
    {
        if (m_panel) m_panel->SetClipboardWritingFlags(0, 0);
    }
    CPanelWritingFlags(const CPanelWritingFlags&) = delete;
    CPanelWritingFlags& operator=(const CPanelWritingFlags&) = delete;

private:
    CQ7Panel* m_panel;
};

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
    manager.GetPanelTypeProperty(kHasDynamicSetupPages, &hasSetupPages, &name);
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
            delete copy->TakeMemento();
            manager.SetCommand(copy.get());
            manager.CopyCommandTargets(copy.get());
            copy->ClearObjectPointers();
            if (!root)
                root = std::move(copy);
            else
                root->AddSubCommand(copy.release());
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
        delete undo->TakeMemento();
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
    delete command->TakeMemento();
    command->SetMemento(memento.release());
    command->SetName(name);
    command->SetUndoable(undoable ? VARIANT_TRUE : VARIANT_FALSE);
    for (std::size_t i = 1; i < sorted.size(); ++i) command->AddSubCommand(sorted[i].second.release());
    command->ResetSubCommandIterator();
    return result;
}

HRESULT CQ7DocManager::ExecuteMultiButtonCutCopy(CQ8Command* command)
{
    if (!command) return E_FAIL;
    CQ7Panel* panel = FindOpenPanelById(command->PanelID());
    const bool dynamicSetup = UsesDynamicSetupFormat(*this, panel);
    const std::int32_t action = command->Action();
    const bool cut = action == CA_Cut;
    if (action != CA_Cut && action != CA_Copy) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command received ->%d<-", action);
        return S_FALSE;
    }
    if (cut && panel && panel->GetLockEditsFlag() == VARIANT_TRUE) return S_FALSE;
    const bool undoable = command->IsUndoable();

    std::unique_ptr<CQXMemento> memento;
    if (cut && undoable) {
        command->SetNameIfEmpty("Multi-Button Cut");
        bool nested = false;
        const std::vector<CQ8Command*> steps = StepsOf(command, &nested);
        memento.reset(new (std::nothrow) CQXMemento());
        if (!memento) return E_OUTOFMEMORY;
        std::unique_ptr<CQ8Command> redo = MakeRedoBackup(*this, steps, nested);
        if (redo) memento->SetRedoCommand(redo.release());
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

    // The clipboard is emptied for every kind of run; a cut that is not
    // undoable leaves it empty.
    const bool toClipboard = !cut || undoable;
    if (OpenClipboard() == S_OK) {
        EmptyClipboard();
        if (panel && toClipboard) panel->CollectClipboardResources(buttons, states);
        CloseClipboard();
    }

    // Every button is written before any is removed.
    struct Written {
        CQ8Command* step;
        CQ7Button* button;
        CQ7Page* holder;
    };
    std::vector<Written> written;
    HRESULT result = S_OK;
    {
        CPanelWritingFlags flags(panel, 1, 1);
        for (CQ8Command* step : steps) {
            CommandTargets targets;
            const HRESULT resolved = ResolveCommandTargets(step, &targets);
            if (resolved != S_OK || !targets.button) continue;
            if ((targets.action != CA_Cut && targets.action != CA_Copy) ||
                (targets.type != CT_Button && targets.type != CT_MultiButton))
                continue;
            CQ7Button* button = targets.button;
            CQ7Page* holder = HolderOf(button);
            if (cut && !holder) {
                result = E_FAIL;
                break;
            }
            std::unique_ptr<CQ7DataModelItem> clipItem(new (std::nothrow) CQ7DataModelItem(kButtonItem));
            if (!clipItem || button->WriteButtonData(clipItem.get(), 2, 1, 0, 0, 0) != S_OK ||
                clipPage->AddChild(clipItem.get()) != S_OK) {
                result = E_FAIL;
                break;
            }
            clipItem.release();
            if (toClipboard) {
                // The undo form carries the button's id, so that undo puts
                // it back under the same id.
                std::unique_ptr<CQ7DataModelItem> undoItem(new (std::nothrow) CQ7DataModelItem(kButtonItem));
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
            written.push_back({step, button, holder});
        }
    }

    // A copy, or a cut that failed (nothing was removed), keeps its buttons.
    if (!cut || result != S_OK)
        for (CQ7Button* button : buttons) button->ClearCopyIDs(&states);
    if (result != S_OK) return result;

    // Both texts exist before anything is removed.
    std::string clipText;
    result = FormatTree(GetTransport(), clipTree.get(), &clipText);
    if (result != S_OK) return result;
    std::string undoText;
    if (cut && memento) {
        result = FormatTree(GetTransport(), undoTree.get(), &undoText);
        if (result != S_OK) return result;
    }
    if (cut) {
        for (const Written& w : written) {
            w.step->SetButtonID(w.button->ID());
            if (w.holder->RemoveCutButton(w.button) == S_OK) {
                w.step->SetButton(nullptr);
            } else {
                RVL_TRACE_WHERE();
                TraceMessage("ERROR: Unable to remove button in collection");
            }
        }
    }

    if (cut && !undoable) return S_OK;
    if (cut && memento) {
        std::unique_ptr<CQ8Command> undo =
            MakeUndoCommand(*this, command, CA_Paste, std::move(undoText), "Multi-Button Cut");
        if (!undo) return E_OUTOFMEMORY;
        memento->SetUndoCommand(undo.release());
        delete command->TakeMemento();
        command->SetMemento(memento.release());
    }
    PlaceOnClipboard(dynamicSetup ? MCF_DynSetupButton : MCF_Button, clipText);
    return S_OK;
}

// ---- States ------------------------------------------------------------------------

HRESULT CQ7DocManager::ExecuteMultiStateCutCopy(CQ8Command* command)
{
    if (!command) return E_FAIL;
    CQ7Panel* panel = FindOpenPanelById(command->PanelID());
    const bool dynamicSetup = UsesDynamicSetupFormat(*this, panel);
    const std::int32_t action = command->Action();
    const bool cut = action == CA_Cut;
    if (action != CA_Cut && action != CA_Copy) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command received ->%d<-", action);
        return S_FALSE;
    }
    if (panel && panel->GetLockEditsFlag() == VARIANT_TRUE) return S_FALSE;
    const bool undoable = command->IsUndoable();

    bool nested = false;
    const std::vector<CQ8Command*> steps = StepsOf(command, &nested);
    // Each step's state number before the earlier steps of the same cut
    // removed theirs.
    std::unique_ptr<SAFEARRAY> numbers = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(steps.size()));
    if (!numbers) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < steps.size(); ++i)
        numbers->At(i) = VARIANT::I4(steps[i]->StateID() + static_cast<std::int32_t>(i));

    std::unique_ptr<CQXMemento> memento;
    if (cut && undoable) {
        command->SetNameIfEmpty("Multi-State Cut");
        memento.reset(new (std::nothrow) CQXMemento());
        if (!memento) return E_OUTOFMEMORY;
        std::unique_ptr<CQ8Command> redo = MakeRedoBackup(*this, steps, nested);
        if (redo) memento->SetRedoCommand(redo.release());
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
        rootTargets.button->GetProperty(kButtonWidthId, &width, 0);
        rootTargets.button->GetProperty(kButtonHeightId, &height, 0);
    } else if (CQ7Page* page = rootTargets.popupPage ? rootTargets.popupPage : rootTargets.page) {
        page->GetWidth(&width, 0);
        page->GetHeight(&height, 0);
    }
    CQ7DataModelItem* clipButton = nullptr;
    CQ7DataModelItem* undoButton = nullptr;
    for (CQ7DataModelItem** item : {&clipButton, &undoButton}) {
        std::unique_ptr<CQ7DataModelItem> button(new (std::nothrow) CQ7DataModelItem(kButtonItem));
        if (!button || !AddValueChild(button.get(), kButtonTypeItem, VARIANT::I4(1)) ||
            !AddValueChild(button.get(), kButtonWidthId, width) ||
            !AddValueChild(button.get(), kButtonHeightId, height))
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
    // resolved under the number the state has now.
    auto resolve = [&](std::size_t i, CommandTargets* targets) {
        const std::int32_t given = steps[i]->StateID();
        if (cut) steps[i]->SetStateID(numbers->At(i).lVal());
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

    const bool toClipboard = !cut || undoable;
    if (OpenClipboard() == S_OK) {
        EmptyClipboard();
        if (panel && toClipboard) panel->CollectClipboardResources(buttons, states);
        CloseClipboard();
    }

    struct Written {
        CQ8Command* step;
        CQ7Button* button;
        CQ7State* state;
    };
    std::vector<Written> written;
    HRESULT result = S_OK;
    {
        CPanelWritingFlags flags(panel, 0, 1);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            CommandTargets targets;
            if (resolve(i, &targets) != S_OK || !targets.state) continue;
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
            std::unique_ptr<CQ7DataModelItem> clipItem(new (std::nothrow) CQ7DataModelItem(kStateItem));
            if (!clipItem || targets.state->WriteStateData(clipItem.get(), 2) != S_OK ||
                clipButton->AddChild(clipItem.get()) != S_OK) {
                result = E_FAIL;
                break;
            }
            clipItem.release();
            if (toClipboard) {
                std::unique_ptr<CQ7DataModelItem> undoItem(new (std::nothrow) CQ7DataModelItem(kStateItem));
                if (!undoItem || targets.state->WriteStateData(undoItem.get(), 2) != S_OK ||
                    undoButton->AddChild(undoItem.get()) != S_OK) {
                    result = E_FAIL;
                    break;
                }
                undoItem.release();
            }
            written.push_back({steps[i], targets.button, targets.state});
        }
    }
    for (CQ7State* state : states) state->SetCopyIDValue(0);
    if (result != S_OK) return result;

    // Both texts exist before anything is removed.
    std::string clipText;
    result = FormatTree(GetTransport(), clipTree.get(), &clipText);
    if (result != S_OK) return result;
    std::string undoText;
    if (cut && memento) {
        result = FormatTree(GetTransport(), undoTree.get(), &undoText);
        if (result != S_OK) return result;
    }
    if (cut) {
        // Highest number first, so that the numbers of the states still to
        // be removed stay as they were written.
        std::vector<Written> order = written;
        std::stable_sort(order.begin(), order.end(), [](const Written& a, const Written& b) {
            return a.state->GetNumber() > b.state->GetNumber();
        });
        for (const Written& w : order) {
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

    if (cut && !undoable) return S_OK;
    if (cut && memento) {
        std::unique_ptr<CQ8Command> undo =
            MakeUndoCommand(*this, command, CA_Insert, std::move(undoText), "Multi-State Cut");
        if (!undo) return E_OUTOFMEMORY;
        VARIANT list = VARIANT::Array(std::move(*numbers));
        delete undo->DataItem();
        undo->SetDataItem(new CQ7DataModelItem(kStateNumberItem, &list));
        memento->SetUndoCommand(undo.release());
        delete command->TakeMemento();
        command->SetMemento(memento.release());
    }
    PlaceOnClipboard(dynamicSetup ? MCF_DynSetupState : MCF_State, clipText);
    return S_OK;
}
