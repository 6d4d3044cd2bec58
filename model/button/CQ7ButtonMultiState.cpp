// The state clipboard operations of a button: pasting, inserting and
// replacing one state or the states of a copied multi-state button, the undo
// records of those pastes, and the reordering of states by number lists.
#include "model/core/CQ7DataModelItem.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/clipboard/IClipboard.h"
#include "model/hosts/ITextTransport.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <limits>
#include <list>
#include <map>
#include <new>

using ClipboardTrees::ChildOf;
using ClipboardTrees::FindChild;

namespace {

// The top bit makes this a failure for FAILED, yet PasteStatesFromText lets it through, because
// states placed before the button filled up stay and still need their undo record.
constexpr HRESULT kButtonFull = static_cast<HRESULT>(0xF0000826);

// The text goes through "%s" and is never used as the format itself, so a percent sign in it does
// no harm.
void TraceText(const char* text)
{
    RVL_TRACE_WHERE();
    TraceMessage("%s", text);
}

// The target of a paste: one number, or a list of numbers.
struct StateTargets {
    // When false, numbers holds exactly one entry after ReadTargets. When true it holds the list
    // as given, which may be empty, so front and back need a check first.
    bool list = false;
    std::vector<std::int32_t> numbers;
};

// Accepts only a one-dimensional array of VT_I4 and leaves the output untouched when it refuses.
// The numbers are not checked here; each operation decides what a number without a state means.
bool ReadNumberList(const VARIANT& value, std::vector<std::int32_t>* out)
{
    if (value.vt() != (VT_ARRAY | VT_I4) || !value.parray() || value.parray()->Dims() != 1) return false;
    out->clear();
    for (std::size_t i = 0; i < value.parray()->ElementCount(); ++i) out->push_back(value.parray()->At(i).lVal());
    return true;
}

// S_OK with the targets; 1 for a value of another type. A missing item
// counts as the single number 0.
HRESULT ReadTargets(const CQ7DataModelItem* item, StateTargets* out)
{
    out->list = false;
    out->numbers.assign(1, 0);
    // An item of another property is treated like a missing one and gives the single number 0,
    // which the operations read as no particular state.
    if (!item || item->PropertyId() != kPropStateNumber) return S_OK;
    const VARIANT& value = item->Value();
    if (value.IsArray()) {
        // Numbers from a list are taken as they are, without the clamping that a single number
        // gets below.
        if (!ReadNumberList(value, &out->numbers)) return S_FALSE;
        out->list = true;
        return S_OK;
    }
    if (value.IsEmpty()) return S_OK;
    std::int64_t n = 0;
    // Texts are refused before GetInteger is tried, so a number written as text is no target.
    if (value.vt() == VT_BSTR || !value.GetInteger(n)) return S_FALSE;
    // Clamped while still 64 bits wide, so the cast cannot wrap a huge number into a valid one:
    // 5000000000 becomes kMaxStates + 1 and -7 becomes -1, both still outside the valid numbers.
    out->numbers[0] = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, -1, CQ7Button::kMaxStates + 1));
    return S_OK;
}

// Builds the zero-based VT_I4 array that ReadNumberList accepts, so that lists stored in undo
// records can be read back when they run.
VARIANT NumberList(const std::vector<std::int32_t>& numbers)
{
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) array->At(i) = VARIANT::I4(numbers[i]);
    return VARIANT::Array(std::move(*array));
}

// Turns targets back into a command value. A list of one number stays a list, since the operations
// treat a list and a single number differently.
VARIANT TargetsValue(const StateTargets& targets)
{
    if (targets.list) return NumberList(targets.numbers);
    return VARIANT::I4(targets.numbers.empty() ? 0 : targets.numbers.front());
}

// A copy of a command for an undo record: no record of its own, no object
// pointers.
std::unique_ptr<CQ8Command> RecordCopy(const CQ8Command& command)
{
    // The clone must not keep the command's record, or records would nest inside records. Its
    // pointers go too: SetTargetState leaves a pointer to a placed state in the command, and that
    // state may be gone when the record runs.
    auto copy = std::make_unique<CQ8Command>();
    *copy = command;
    copy->SetMemento(nullptr);
    copy->ClearObjectPointers();
    return copy;
}

// Hands the commands to the command's undo record: the first is the root,
// the others its steps in order.
void AttachRecord(CQ8Command* command, std::unique_ptr<CQ8Command> redo, std::vector<std::unique_ptr<CQ8Command>> undo)
{
    // Either argument may be empty: without steps there is no undo root, and only the redo is
    // stored.
    std::unique_ptr<CQ8Command> undoRoot;
    for (auto& step : undo) {
        step->ClearObjectPointers();
        if (!undoRoot)
            undoRoot = std::move(step);
        else
            undoRoot->AddSubCommand(std::move(step));
    }
    // A command that already has a record keeps it: the new redo and undo are added as further
    // subcommands of the existing roots, or become the roots where there are none. Replacing the
    // record would lose the earlier steps.
    if (CQXMemento* existing = command->Memento()) {
        if (existing->RedoCommand() && redo)
            existing->RedoCommand()->AddSubCommand(std::move(redo));
        else if (redo && !existing->RedoCommand())
            existing->SetRedoCommand(std::move(redo));
        if (existing->UndoCommand() && undoRoot)
            existing->UndoCommand()->AddSubCommand(std::move(undoRoot));
        else if (undoRoot && !existing->UndoCommand())
            existing->SetUndoCommand(std::move(undoRoot));
        return;
    }
    auto memento = std::make_unique<CQXMemento>();
    if (redo) memento->SetRedoCommand(std::move(redo));
    if (undoRoot) memento->SetUndoCommand(std::move(undoRoot));
    command->SetMemento(std::move(memento));
}

// A state clipboard tree of a multi-state button around copies of the
// state items, as text.
HRESULT StatesText(ITextTransport* transport, const std::vector<const CQ7DataModelItem*>& states, std::string* out)
{
    if (!out) return E_POINTER;
    if (!transport) return E_FAIL;
    // The tree has the layout PasteStatesFromText reads: a panel, whose first child is the page,
    // which holds the button. Text built here can therefore be pasted again by an undo command.
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(kPropPanelPanel));
    auto* page = new (std::nothrow) CQ7DataModelItem(kPropPagePage);
    if (!root || !page) {
        // Until AddChild the page has no owner, so it must be deleted by hand if the other
        // allocation failed. The same holds for the three items below.
        delete page;
        return E_OUTOFMEMORY;
    }
    root->AddChild(page);
    VARIANT pageType = VARIANT::Bstr("page");
    // Type 1 makes the reader take the multi-state path, so that every state in the text is used.
    // A type outside 1 and 3 would bring back just the first.
    VARIANT buttonType = VARIANT::I2(1);
    auto* pageTypeItem = new (std::nothrow) CQ7DataModelItem(kPropPageType, &pageType);
    auto* button = new (std::nothrow) CQ7DataModelItem(kPropButtonButton);
    auto* typeItem = new (std::nothrow) CQ7DataModelItem(kPropButtonType, &buttonType);
    if (!pageTypeItem || !button || !typeItem) {
        delete pageTypeItem;
        delete button;
        delete typeItem;
        return E_OUTOFMEMORY;
    }
    page->AddChild(pageTypeItem);
    page->AddChild(button);
    // The type has to go in before the states, because the reader expects it as the button's child
    // 0.
    button->AddChild(typeItem);
    for (const CQ7DataModelItem* state : states) {
        if (!state) continue;
        // The tree gets its own copies, so the caller's items stay with the caller and can be
        // written out again.
        auto* copy = new (std::nothrow) CQ7DataModelItem(*state);
        if (!copy) return E_OUTOFMEMORY;
        button->AddChild(copy);
    }
    VARIANT text;
    // The output is assigned only after this call succeeded and gave a text, so it keeps its old
    // content on failure.
    const HRESULT hr = transport->FormatText(kTransportFormatXmlText, &text, root.get(), 0);
    if (FAILED(hr)) return hr;
    if (text.vt() != VT_BSTR) return E_FAIL;
    *out = text.bstrVal();
    return S_OK;
}

// A state copy carries the bitmap references its assignment made under the
// source's number; placing it with reference mode 1 makes its own.
void DropCopiedReferences(CQ7State& copy)
{
    // Entry numbers start at 1 and run up to and including the count.
    for (std::int32_t i = 1; i <= copy.BitmapEntryCount(); ++i) {
        std::string name;
        copy.GetBitmapEntryName(i, &name);
        copy.RemoveBitmapReference(name);
    }
}

// The name shown for the undo step. An edit shares the name of a replace, and any other action
// counts as a paste.
const char* MultiStateName(std::int32_t action)
{
    if (action == CA_Insert) return "Multi-State Insert";
    if (action == CA_Replace || action == CA_Edit) return "Multi-State Replace";
    return "Multi-State Paste";
}

}  // namespace

// ---- Placement helpers ----

std::unique_ptr<CQ7State> CQ7Button::CopyStateForPlacement(const CQ7State& source)
{
    // Null means out of memory; the callers turn it into E_OUTOFMEMORY. The copy belongs to the
    // caller until SetStateAt accepts it.
    std::unique_ptr<CQ7State> copy(new (std::nothrow) CQ7State(m_panel));
    if (!copy) return nullptr;
    *copy = source;
    DropCopiedReferences(*copy);
    return copy;
}

// Copies the source and puts the copy at the number. The slot has to be free first: callers remove
// the old state or call MakeRoom beforehand. The source is not changed, so one state can be placed
// several times.
HRESULT CQ7Button::PlaceStateCopy(std::int32_t number, const CQ7State& source, std::int32_t referenceMode,
                                  CQ7State** placed)
{
    std::unique_ptr<CQ7State> copy = CopyStateForPlacement(source);
    if (!copy) return E_OUTOFMEMORY;
    // Kept because release gives up the pointer, while the code below still needs the state,
    // either to delete it or to finish setting it up.
    CQ7State* raw = copy.get();
    const HRESULT hr = SetStateAt(number, copy.release(), referenceMode);
    if (hr != S_OK) {
        delete raw;  // a refused state stays ours
        return hr;
    }
    // Panel and owner are set once the button has accepted the state, since a source read from
    // text had its panel taken away.
    raw->SetPanel(m_panel);
    raw->SetOwnerButton(this);
    if (placed) *placed = raw;
    return S_OK;
}

// Gives S_FALSE when no state has this number, which many callers ignore on purpose. The callers
// then fill the number again or close the gap with CompactStates or CloseGap.
HRESULT CQ7Button::RemoveStateNumber(std::int32_t number)
{
    CQ7State* state = nullptr;
    if (GetState(number, &state) != S_OK || !state) return S_FALSE;
    std::int32_t removed = 0;
    return RemoveState(state, &removed);
}

// Closes every empty slot between the states, keeping their order.
void CQ7Button::CompactStates()
{
    // next is the number the next state found should have, and it never runs ahead of i. With
    // states in slots 1, 3 and 4, the state at 3 moves to 2 and the one at 4 to 3.
    std::int32_t next = 1;
    for (std::int32_t i = 1; i <= m_stateCapacity; ++i) {
        auto& slot = m_slots[static_cast<std::size_t>(i)];
        if (!slot) continue;
        if (i != next) {
            CQ7State* s = slot.get();
            // The command is taken off while the number changes, so SetNumber has none to record
            // the renumbering against, and is put back afterwards.
            CQ8Command* saved = s->GetCommand();
            s->SetCommand(nullptr);
            s->SetNumber(next);
            s->SetCommand(saved);
            // References are kept under the state's number, so they must follow it from the old
            // number to the new one.
            MoveStateReferences(s, i, next);
            // The target slot is empty at this point: it was either passed over as empty or
            // already vacated by an earlier move.
            m_slots[static_cast<std::size_t>(next)] = std::move(slot);
        }
        ++next;
    }
}

// Leaves the placed state in the command for whoever runs it. A null state changes nothing, so a
// replace that hit no state keeps the command's earlier target.
void CQ7Button::SetTargetState(CQ7State* state)
{
    if (!m_command || !state) return;
    m_command->SetState(state);
    m_command->SetStateID(state->GetNumber());
}

// ---- Entry ----

HRESULT CQ7Button::PasteStates(CQ8Command* command, VARIANT_BOOL undoable, VARIANT_BOOL dynamicSetup,
                               VARIANT_BOOL scale)
{
    if (!command) return S_FALSE;
    // The helpers take action, targets and undo setting from m_command, so it is switched for the
    // whole paste and restored at the end, also when the paste fails. A return added in between
    // would leave the wrong command set.
    CQ8Command* previous = m_command;
    SetCommand(command);
    std::string text = command->Text();
    VARIANT_BOOL fromClipboard = VARIANT_FALSE;
    HRESULT hr = S_OK;
    // The clipboard is read only for an undoable command without text. A redo carries the text
    // pasted the first time, so it repeats that paste even if the clipboard has changed since.
    if (undoable == VARIANT_TRUE && text.empty()) {
        IClipboard* clipboard = GetClipboard();
        // States copied in dynamic setup have a clipboard format of their own, so the two kinds
        // are not pasted into each other.
        const std::int32_t format = GetModelClipboardFormat(dynamicSetup == VARIANT_TRUE ? MCF_DynSetupState : MCF_State);
        if (!clipboard || format == 0 || !clipboard->IsFormatAvailable(static_cast<std::uint32_t>(format))) {
            hr = S_FALSE;
        } else if (clipboard->Open() != S_OK) {
            hr = S_FALSE;
        } else {
            hr = clipboard->GetData(static_cast<std::uint32_t>(format), &text) == S_OK ? S_OK : S_FALSE;
            // Closed before parsing and whether or not GetData succeeded; an open clipboard would
            // block other programs.
            clipboard->Close();
            // The block ends with its zero byte.
            const std::size_t end = text.find('\0');
            if (end != std::string::npos) text.resize(end);
            fromClipboard = VARIANT_TRUE;
        }
    }
    if (hr == S_OK) {
        // A user's paste marks the panel as pasting while it runs.
        const bool mark = undoable == VARIANT_TRUE && m_panel;
        // The former mark is remembered and put back instead of being cleared, so that a paste
        // running inside another does not end the outer one's mark.
        const VARIANT_BOOL wasPasting = mark ? m_panel->GetPastingMark() : VARIANT_FALSE;
        if (mark) m_panel->SetPastingMark(VARIANT_TRUE);
        hr = PasteStatesFromText(text, scale, fromClipboard);
        if (mark) m_panel->SetPastingMark(wasPasting);
    }
    SetCommand(previous);
    return hr;
}

// fromClipboard tells text read from the clipboard from text a command
// carried; the images and sounds a clipboard carries are pasted through the
// panel before the states are read.
HRESULT CQ7Button::PasteStatesFromText(const std::string& text, VARIANT_BOOL scale, VARIANT_BOOL fromClipboard)
{
    // The work runs in a fixed order: parse the text, read its states into a temporary button,
    // save what undo needs, change this button, then attach the record. Until the change starts,
    // an error return leaves this button's states as they were.
    CQ8Command* command = m_command;
    if (text.empty() || !command) return S_FALSE;
    if (!m_panel) return E_UNEXPECTED;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = m_panel->ParseText(text, &tree);
    if (hr != S_OK) return hr;
    if (!tree) return E_FAIL;

    const bool scaling = scale == VARIANT_TRUE;
    // The images and sounds a clipboard copy carries come into the project
    // first, so that the pasted states find them.
    CPastedResources images;
    CPastedResources sounds;
    const bool fromCopy = fromClipboard == VARIANT_TRUE;
    // Skipped for text a command carried, so a redo does not bring the images and sounds in a
    // second time.
    if (fromCopy) m_panel->PasteStateResources(scale, &images, &sounds);
    std::unique_ptr<CQ7DataModelItem> description;
    if (scaling) {
        // Holds just the source panel's type and screen size. ReadStateData gets it when scaling
        // is asked for; otherwise it receives null.
        description.reset(new (std::nothrow) CQ7DataModelItem(kPropPanelPanel));
        if (!description) return E_OUTOFMEMORY;
        for (std::int32_t id : {kPropPanelPanelType, kPropPanelScreenWidth, kPropPanelScreenHeight})
            if (const CQ7DataModelItem* item = FindChild(tree.get(), id)) {
                auto* copy = new (std::nothrow) CQ7DataModelItem(*item);
                if (!copy) return E_OUTOFMEMORY;
                description->AddChild(copy);
            }
    }

    // The layout is fixed: the page is the root's first child, and the type is the first child of
    // the button. Any other first child is reported as an error and not searched for further on.
    const CQ7DataModelItem* buttonItem = FindChild(ChildOf(tree.get(), 0), kPropButtonButton);
    const CQ7DataModelItem* typeItem = ChildOf(buttonItem, 0);
    std::int64_t sourceType = 0;
    if (!typeItem || typeItem->PropertyId() != kPropButtonType || !typeItem->Value().GetInteger(sourceType)) {
        TraceText("ERROR: Error retrieving value from DataModelItem");
        return E_UNEXPECTED;
    }
    // Written as a 16-bit value; a text or a number beyond 16 bits is no type.
    if (typeItem->Value().vt() == VT_BSTR || sourceType < std::numeric_limits<std::int16_t>::min() ||
        sourceType > std::numeric_limits<std::int16_t>::max()) {
        TraceText("ERROR: Invalid value in the page tag");
        return E_UNEXPECTED;
    }

    StateTargets targets;
    // Checked here although each operation reads the targets again, so that a bad value is refused
    // before anything is saved or changed.
    if (ReadTargets(command->DataItem(), &targets) != S_OK) return S_FALSE;
    const std::int32_t action = command->Action();
    const bool undoable = command->IsUndoable();
    const std::int16_t readPaste = undoable ? -1 : 0;

    // The copied states, read without an owner so that they hold no
    // references of the panel: the states placed are copies of them.
    CQ7Button source;
    source.m_type = 1;
    for (std::int32_t i = 0; buttonItem && i < buttonItem->ChildCount(); ++i) {
        const CQ7DataModelItem* stateItem = buttonItem->ChildAt(i);
        if (!stateItem || stateItem->PropertyId() != kPropStateState) continue;
        // Further states in the text are ignored once the temporary button holds kMaxStates.
        if (source.m_stateCount >= kMaxStates) break;
        std::unique_ptr<CQ7State> state(new (std::nothrow) CQ7State(m_panel));
        if (!state) return E_OUTOFMEMORY;
        hr = state->ReadStateData(stateItem, readPaste, scaling ? -1 : 0, description.get());
        // Detached right after reading, which needs the panel, and before the result is checked,
        // so that a state dropped on an error is detached as well.
        state->SetPanel(nullptr);
        if (hr != S_OK) return hr;
        CQ7State* raw = state.get();
        // Appends to the temporary button. As in PlaceStateCopy, a refused state is still ours and
        // must be deleted.
        if (source.SetStateAt(source.m_stateCount + 1, state.release(), 2) != S_OK) {
            delete raw;
            return E_OUTOFMEMORY;
        }
    }
    // Text without a single state is no error, but there is nothing to paste.
    if (source.m_stateCount < 1) return S_FALSE;
    if (fromCopy && (!images.Empty() || !sounds.Empty())) {
        // The list borrows the states from the temporary button. Relinking has to come before the
        // placement, because the button receives copies and would otherwise keep the names from
        // before.
        std::list<CQ7State*> copied;
        for (std::int32_t n = 1; n <= source.m_stateCount; ++n) {
            CQ7State* s = nullptr;
            if (source.GetState(n, &s) == S_OK && s) copied.push_back(s);
        }
        m_panel->RelinkPastedStates(copied, images, sounds);
    }

    // Types 1 and 3 use all copied states. For any other type, only the first state in the text is
    // pasted, even if there are more.
    const bool multi = sourceType == 1 || sourceType == 3;
    const bool replace = action == CA_Replace || action == CA_Edit;
    if (!replace && action != CA_Paste && action != CA_Insert) return S_FALSE;
    // A single state inserted into a full button changes nothing.
    if (!multi && action == CA_Insert && m_stateCount >= kMaxStates) return S_OK;

    // What the undo record needs of the states before the change.
    std::vector<std::unique_ptr<CQ7DataModelItem>> before;
    std::string replaceUndoText;
    if (undoable) {
        // A replace touches only the states named, so those are enough for its undo. A paste or
        // insert can shift or remove others, so all states are written out. Both must happen
        // before the change, while the old states still exist.
        if (replace) {
            hr = BuildStatesUndoTree(TargetsValue(targets), &replaceUndoText);
            if (FAILED(hr)) return hr;
        } else {
            for (std::int32_t n = 1; n <= m_stateCount && n <= m_stateCapacity; ++n) {
                CQ7State* s = nullptr;
                if (GetState(n, &s) != S_OK || !s) continue;
                std::unique_ptr<CQ7DataModelItem> item(new (std::nothrow) CQ7DataModelItem(kPropStateState));
                if (!item) return E_OUTOFMEMORY;
                hr = s->WriteStateData(item.get(), 2);
                if (FAILED(hr)) return hr;
                before.push_back(std::move(item));
            }
        }
    }

    if (multi) {
        if (action == CA_Paste)
            hr = MultiStatePaste(source);
        else if (replace)
            hr = MultiStateReplace(source, scale);
        else
            hr = MultiStateInsert(source);
    } else {
        CQ7State* first = nullptr;
        source.GetState(1, &first);
        hr = first ? PasteSingleState(*first, scaling ? -1 : 0) : S_FALSE;
    }
    // A full button is the one failure that goes on: an insert of five states with room for two
    // has placed two, and these must be undoable. The code is still returned at the end.
    if (FAILED(hr) && hr != kButtonFull) return hr;
    if (!undoable) return hr;

    const std::string name = multi ? MultiStateName(action)
                             : replace ? "State Replace"
                             : action == CA_Insert ? "State Insert"
                                                   : "State Paste";
    // A replace does not change the number of states, so one replace of the same targets with the
    // old states as text undoes it. No destroy or insert steps are needed.
    if (replace) {
        std::unique_ptr<CQ8Command> redo = RecordCopy(*command);
        // Gives the redo the text itself, so that it does not read the clipboard again.
        redo->SetText(VARIANT::Bstr(text));
        redo->SetName(name);
        std::unique_ptr<CQ8Command> undo(MakeStateTargetCommand(CA_Replace, kPropStateNumber, TargetsValue(targets),
                                                                nullptr));
        undo->SetText(VARIANT::Bstr(replaceUndoText));
        undo->SetName(name);
        std::vector<std::unique_ptr<CQ8Command>> steps;
        steps.push_back(std::move(undo));
        AttachRecord(command, std::move(redo), std::move(steps));
        return hr;
    }
    // These are borrowed pointers into before, which has to live until the record is built.
    std::vector<const CQ7DataModelItem*> items;
    for (const auto& item : before) items.push_back(item.get());
    const HRESULT recorded = RecordStatesRestore(command, text, items, name);
    // A failed record wins over the paste's own result, although the states have already changed
    // by then.
    return FAILED(recorded) ? recorded : hr;
}

// The undo record of a paste or insert, from the states written before it:
// the states beyond the old count are removed, the old states put back in
// place (a replace of 1 to the smaller count) and old states beyond the new
// count appended again. The redo repeats the command with the pasted text.
HRESULT CQ7Button::RecordStatesRestore(CQ8Command* command, const std::string& redoText,
                                       const std::vector<const CQ7DataModelItem*>& before, const std::string& name)
{
    const std::int32_t countBefore = static_cast<std::int32_t>(before.size());
    // Taken from the button as it is now, so this must run after the paste, while before holds the
    // states from ahead of it. With 3 states before and 5 now, the undo destroys 5 and 4 and then
    // replaces 1 to 3. With 5 before and 3 now, it replaces 1 to 3 and appends the former 4 and 5.
    const std::int32_t after = m_stateCount;
    const std::int32_t common = std::min(after, countBefore);
    ITextTransport* transport = m_panel ? m_panel->GetTextTransport() : nullptr;
    std::vector<std::unique_ptr<CQ8Command>> undo;
    // From the highest number down, so that destroying one state does not change the number of the
    // next one to go.
    for (std::int32_t n = after; n > countBefore; --n) {
        std::unique_ptr<CQ8Command> destroy(MakeStateTargetCommand(CA_Destroy, kPropStateNumber, VARIANT::I4(n),
                                                                   nullptr));
        destroy->SetStateID(n);
        destroy->SetName(name);
        undo.push_back(std::move(destroy));
    }
    if (common >= 1) {
        std::vector<std::int32_t> numbers;
        for (std::int32_t n = 1; n <= common; ++n) numbers.push_back(n);
        std::string put;
        // On failure nothing is attached to the command, since the record is handed over only at
        // the end.
        const HRESULT hr = StatesText(transport, {before.begin(), before.begin() + common}, &put);
        if (FAILED(hr)) return hr;
        // The list names as many numbers as the text has states, so MultiStateReplace pairs them
        // one to one.
        std::unique_ptr<CQ8Command> replace(MakeStateTargetCommand(CA_Replace, kPropStateNumber, NumberList(numbers),
                                                                   nullptr));
        replace->SetText(VARIANT::Bstr(put));
        replace->SetName(name);
        undo.push_back(std::move(replace));
    }
    if (countBefore > after) {
        std::string tail;
        const HRESULT hr = StatesText(transport, {before.begin() + common, before.end()}, &tail);
        if (FAILED(hr)) return hr;
        // The number 0 names no state, and an insert then appends after the last one, in the order
        // of the text.
        std::unique_ptr<CQ8Command> append(MakeStateTargetCommand(CA_Insert, kPropStateNumber, VARIANT::I4(0),
                                                                  nullptr));
        append->SetText(VARIANT::Bstr(tail));
        append->SetName(name);
        undo.push_back(std::move(append));
    }
    std::unique_ptr<CQ8Command> redo = RecordCopy(*command);
    redo->SetText(VARIANT::Bstr(redoText));
    redo->SetName(name);
    AttachRecord(command, std::move(redo), std::move(undo));
    return S_OK;
}

// ---- One copied state ----

HRESULT CQ7Button::PasteSingleState(const CQ7State& source, std::int16_t scale)
{
    CQ8Command* command = m_command;
    StateTargets targets;
    if (ReadTargets(command ? command->DataItem() : nullptr, &targets) != S_OK) return S_FALSE;
    const std::int32_t action = command->Action();
    const bool undoable = command->IsUndoable();
    HRESULT hr = S_OK;
    CQ7State* placed = nullptr;
    if (action == CA_Paste) {
        if (!targets.list) {
            std::int32_t n = targets.numbers.front();
            if (n < 1) return S_OK;  // nothing to paste onto
            RemoveStateNumber(n);
            // A number past the end is pulled back to the first free one. With 3 states, target 3
            // stays 3 and replaces the last state, while target 9 removes nothing and becomes 4.
            n = std::min(n, m_stateCount + 1);
            hr = PlaceStateCopy(n, source, 1, &placed);
            if (hr != S_OK) return hr;
            SetTargetState(placed);
            return S_OK;
        }
        // The first usable number in list order, not the smallest: the list 0, 4, 2 gives 4. All
        // listed states make way for one copy, placed there.
        std::int32_t first = 0;
        for (std::int32_t n : targets.numbers)
            if (n >= 1 && first == 0) first = n;
        if (first == 0) return S_OK;
        // Refused before any listed state is removed.
        if (first > kMaxStates) return E_INVALIDARG;
        for (std::int32_t n : targets.numbers) RemoveStateNumber(n);
        hr = PlaceStateCopy(first, source, 1, &placed);
        if (hr != S_OK) return hr;
        // The other listed numbers are now gaps. With five states and the list 2, 4, the copy
        // stands at 2 and the former state 5 ends up as number 4.
        CompactStates();
        SetTargetState(placed);
        return S_OK;
    }
    if (action == CA_Replace || action == CA_Edit) {
        // Tells whether the pasted state brings a border colour of its own. If not, each replaced
        // state's border and colour are carried over to its copy.
        VARIANT pastedColour;
        source.GetColorBorder(&pastedColour, 0);
        const bool hasColour = pastedColour.vt() == VT_BSTR && !pastedColour.bstrVal().empty();
        for (std::int32_t n : targets.numbers) {
            CQ7State* old = nullptr;
            if (GetState(n, &old) != S_OK || !old) continue;  // nothing to replace there
            VARIANT border, colour;
            // Read before the removal, after which the old state may no longer exist.
            old->GetBorder(&border, 0);
            old->GetColorBorder(&colour, 0);
            RemoveStateNumber(n);
            std::unique_ptr<CQ7State> copy = CopyStateForPlacement(source);
            if (!copy) return E_OUTOFMEMORY;
            if (!hasColour) {
                // Taken off so that the two setters have no command to record against; the paste's
                // own record covers the change.
                CQ8Command* saved = copy->GetCommand();
                copy->SetCommand(nullptr);
                copy->SetBorder(border);
                copy->SetColorBorder(colour);
                copy->SetCommand(saved);
            }
            CQ7State* raw = copy.get();
            // PlaceStateCopy is not used here because the border has to be set before the state
            // goes into the button. Its steps are repeated instead, including the delete after a
            // refusal.
            hr = SetStateAt(n, copy.release(), 1);
            if (hr != S_OK) {
                delete raw;
                return hr;
            }
            raw->SetPanel(m_panel);
            raw->SetOwnerButton(this);
            if (scale == -1 && undoable) raw->RetargetMaskImageCommands(n, command);
            // When several states are replaced, the command is pointed at the first one; the
            // multi-state methods end with the last one placed.
            if (!placed) placed = raw;
        }
        SetTargetState(placed);
        return S_OK;
    }
    // Insert.
    if (m_stateCount >= kMaxStates) return S_OK;
    // Only the first number counts when a single state is inserted, even if the command carries a
    // list.
    std::int32_t n = targets.numbers.empty() ? 0 : targets.numbers.front();
    if (n >= 1 && n <= m_stateCount)
        MakeRoom(n);
    else
        n = m_stateCount + 1;
    hr = PlaceStateCopy(n, source, 1, &placed);
    if (hr != S_OK) {
        // MakeRoom has opened a slot that now stays empty, so the states behind it are moved back.
        CompactStates();
        return hr;
    }
    SetTargetState(placed);
    return S_OK;
}

// ---- A copied multi-state button ----

HRESULT CQ7Button::MultiStateInsert(const CQ7Button& source)
{
    CQ8Command* command = m_command;
    StateTargets targets;
    if (!command || ReadTargets(command->DataItem(), &targets) != S_OK) return S_FALSE;
    const std::int32_t total = source.m_stateCount;
    // Inserts one copy before the state with this number, or after the last state if the number
    // names none. The full check comes first, so nothing has moved when kButtonFull is returned.
    auto insertAt = [&](std::int32_t number, const CQ7State& state) -> HRESULT {
        if (m_stateCount >= kMaxStates) return kButtonFull;
        if (number >= 1 && number <= m_stateCount)
            MakeRoom(number);
        else
            number = m_stateCount + 1;
        CQ7State* placed = nullptr;
        const HRESULT hr = PlaceStateCopy(number, state, 1, &placed);
        if (hr != S_OK) {
            CompactStates();
            return hr;
        }
        SetTargetState(placed);
        return S_OK;
    };
    if (!targets.list) {
        if (total > kMaxStates) return S_FALSE;
        // The copied states go in as one run. With 3 states, target 2 and two copied states, the
        // new ones become 2 and 3 and the old 2 and 3 become 4 and 5. A target outside the button
        // appends the run.
        std::int32_t i = targets.numbers.front();
        for (std::int32_t k = 1; k <= total; ++k) {
            CQ7State* state = nullptr;
            if (source.GetState(k, &state) != S_OK || !state) continue;
            if (i < 1 || i > m_stateCount) i = m_stateCount + 1;
            const HRESULT hr = insertAt(i, *state);
            if (hr != S_OK) return hr;
            // Moves on only after a state was placed, so a missing source state leaves no gap in
            // the run.
            ++i;
        }
        return S_OK;
    }
    for (std::size_t k = 1; k <= targets.numbers.size(); ++k) {
        CQ7State* state = nullptr;
        // Each listed number takes the copied state of the same position, and the first copied
        // state again when the list is longer. A number refers to the button as already grown:
        // inserting A and B at 1, 2 before X and Y gives A, B, X, Y.
        source.GetState(static_cast<std::int32_t>(k) <= total ? static_cast<std::int32_t>(k) : 1, &state);
        if (!state) continue;
        const HRESULT hr = insertAt(targets.numbers[k - 1], *state);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

HRESULT CQ7Button::MultiStatePaste(const CQ7Button& source)
{
    CQ8Command* command = m_command;
    StateTargets targets;
    if (!command || ReadTargets(command->DataItem(), &targets) != S_OK) return S_FALSE;
    const std::int32_t total = source.m_stateCount;
    // Null stands for a copied state that is not there; the callers skip it or give up.
    auto sourceState = [&](std::int32_t k) {
        CQ7State* state = nullptr;
        source.GetState(k, &state);
        return state;
    };
    // Replaces the state at the number, or appends if the number lies past the end, by the same
    // removal and capping as in PasteSingleState.
    auto replaceAt = [&](std::int32_t number, const CQ7State& state) -> HRESULT {
        RemoveStateNumber(number);
        number = std::min(number, m_stateCount + 1);
        CQ7State* placed = nullptr;
        const HRESULT hr = PlaceStateCopy(number, state, 1, &placed);
        if (hr == S_OK) SetTargetState(placed);
        return hr;
    };
    // Room is made for each further state while the button is not full;
    // states that no longer fit are not pasted.
    auto insertAfter = [&](std::int32_t number, const CQ7State& state, bool* stopped,
                           std::int32_t* at) -> HRESULT {
        // Unlike MultiStateInsert, a full button is no failure here: stopped ends the caller's
        // loop, and the states pasted so far count as success.
        if (m_stateCount >= kMaxStates) {
            *stopped = true;
            return S_OK;
        }
        if (number >= 1 && number <= m_stateCount)
            MakeRoom(number);
        else
            number = m_stateCount + 1;
        CQ7State* placed = nullptr;
        const HRESULT hr = PlaceStateCopy(number, state, 1, &placed);
        if (hr != S_OK) {
            CompactStates();
            return hr;
        }
        SetTargetState(placed);
        *at = number;
        return S_OK;
    };
    bool stopped = false;
    if (!targets.list) {
        // The first copied state replaces the target and the others are inserted behind it: A and
        // B pasted onto state 2 of X, Y, Z give X, A, B, Z.
        std::int32_t i = targets.numbers.front();
        if (i < 1 || i > m_stateCount) i = m_stateCount + 1;
        CQ7State* first = sourceState(1);
        if (!first) return S_FALSE;
        // Appending to a full button would fail, so the paste ends quietly. Replacing an existing
        // state still works there.
        if (i > m_stateCount && m_stateCount >= kMaxStates) return S_OK;
        HRESULT hr = replaceAt(i, *first);
        if (hr != S_OK) return hr;
        for (std::int32_t k = 2; k <= total && !stopped; ++k) {
            CQ7State* state = sourceState(k);
            if (!state) continue;
            // i is passed as the place of the last pasted state and updated with that of the new
            // one, so the run stays in source order.
            hr = insertAfter(i + 1, *state, &stopped, &i);
            if (hr != S_OK) return hr;
        }
        return S_OK;
    }
    const std::int32_t count = static_cast<std::int32_t>(targets.numbers.size());
    // Listed numbers and copied states are paired as far as both go. What is left over is either
    // surplus targets, which are removed, or surplus states, which are inserted.
    const std::int32_t replaced = std::min(count, total);
    for (std::int32_t k = 1; k <= replaced; ++k) {
        CQ7State* state = sourceState(k);
        if (!state) continue;
        const std::int32_t n = targets.numbers[static_cast<std::size_t>(k - 1)];
        // The copied state of this position is passed over with the number; it is not given to the
        // next one.
        if (n < 1) continue;
        const HRESULT hr = replaceAt(n, *state);
        if (hr != S_OK) return hr;
    }
    if (count > total) {
        // Further listed states are removed, from the highest number down so
        // that the numbers still name them.
        std::vector<std::int32_t> surplus(targets.numbers.begin() + total, targets.numbers.end());
        // Sorting through reverse iterators puts the highest number first.
        std::sort(surplus.rbegin(), surplus.rend());
        // With the list 1, 2, 3 and two copied states, 1 and 2 are replaced and 3 is removed. The
        // gap is closed only where a state was really removed.
        for (std::int32_t n : surplus)
            if (RemoveStateNumber(n) == S_OK) CloseGap(n);
        return S_OK;
    }
    // The remaining states follow the last listed number, not the highest. With X, Y, Z, the list
    // 2 and the copied states A, B, C, the result is X, A, B, C, Z. An empty list continues after
    // the last state, and a last number below 1 at the front.
    std::int32_t after = count > 0 ? std::max(targets.numbers.back(), 0) : m_stateCount;
    for (std::int32_t k = count + 1; k <= total && !stopped; ++k) {
        CQ7State* state = sourceState(k);
        if (!state) continue;
        const HRESULT hr = insertAfter(after + 1, *state, &stopped, &after);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

HRESULT CQ7Button::MultiStateReplace(const CQ7Button& source, VARIANT_BOOL scale)
{
    CQ8Command* command = m_command;
    StateTargets targets;
    if (!command || ReadTargets(command->DataItem(), &targets) != S_OK) return S_FALSE;
    const bool retarget = scale == VARIANT_TRUE && command->IsUndoable();
    const std::int32_t total = source.m_stateCount;
    // A single number below 1 refuses the whole replace, whereas an entry of a list that names no
    // state is just skipped.
    if (!targets.list && targets.numbers.front() < 1) return S_FALSE;
    for (std::size_t k = 1; k <= targets.numbers.size(); ++k) {
        const std::int32_t n = targets.numbers[k - 1];
        CQ7State* old = nullptr;
        if (GetState(n, &old) != S_OK || !old) continue;  // nothing to replace there
        CQ7State* state = nullptr;
        // With more targets than copied states, the first copied state fills the rest: replacing
        // 1, 2, 3 with A and B gives A, B, A.
        source.GetState(static_cast<std::int32_t>(k) <= total ? static_cast<std::int32_t>(k) : 1, &state);
        if (!state) continue;
        // Done only once both the old state and its replacement are known to exist, so a skipped
        // target keeps its state. The number is free again for the copy, and no other state moves.
        RemoveStateNumber(n);
        CQ7State* placed = nullptr;
        const HRESULT hr = PlaceStateCopy(n, *state, 1, &placed);
        if (hr != S_OK) return hr;
        if (retarget) placed->RetargetMaskImageCommands(n, command);
        SetTargetState(placed);
    }
    return S_OK;
}

HRESULT CQ7Button::BuildStatesUndoTree(const VARIANT& target, std::string* out)
{
    if (!out) return E_POINTER;
    std::vector<std::int32_t> numbers;
    // The value is either a list or one number, as TargetsValue builds it.
    if (target.IsArray()) {
        if (!ReadNumberList(target, &numbers)) return S_FALSE;
    } else {
        std::int64_t n = 0;
        if (!target.GetInteger(n)) return S_FALSE;
        numbers.push_back(static_cast<std::int32_t>(n));
    }
    std::vector<std::unique_ptr<CQ7DataModelItem>> items;
    for (std::int32_t n : numbers) {
        CQ7State* s = nullptr;
        // Numbers without a state are left out. If none has one, the text still describes a
        // button, but without states.
        if (GetState(n, &s) != S_OK || !s) continue;
        std::unique_ptr<CQ7DataModelItem> item(new (std::nothrow) CQ7DataModelItem(kPropStateState));
        if (!item) return E_OUTOFMEMORY;
        const HRESULT hr = s->WriteStateData(item.get(), 2);
        if (FAILED(hr)) return hr;
        items.push_back(std::move(item));
    }
    // Borrowed pointers: items keeps ownership, and StatesText copies what it needs.
    std::vector<const CQ7DataModelItem*> raw;
    for (const auto& item : items) raw.push_back(item.get());
    return StatesText(m_panel ? m_panel->GetTextTransport() : nullptr, raw, out);
}

// ---- Moving states ----

HRESULT CQ7Button::MoveStates()
{
    CQ8Command* command = m_command;
    if (!command) return S_FALSE;
    // The sources come from the command's data item and the destinations from its value list. Both
    // must be VT_I4 arrays, so a single number has to arrive as a list of one.
    std::vector<std::int32_t> sources, destinations;
    if (!command->DataItem() || !ReadNumberList(command->DataItem()->Value(), &sources)) return S_FALSE;
    const VARIANT* list = command->ValueList();
    if (!list || !ReadNumberList(*list, &destinations)) return S_FALSE;
    const std::int32_t count = m_stateCount;
    const std::size_t n = sources.size(), m = destinations.size();
    // Every source must name a present state, once.
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
    for (std::int32_t s : sources) {
        CQ7State* state = nullptr;
        // The range is tested first because the number then indexes seen. A number listed twice is
        // refused, since its state could be taken out of its slot only once.
        if (s < 1 || s > count || seen[static_cast<std::size_t>(s)] || GetState(s, &state) != S_OK || !state)
            return S_FALSE;
        seen[static_cast<std::size_t>(s)] = true;
    }
    // Either each moved state has a destination of its own, or all go as one block to a single
    // destination. One state with one destination counts as a block.
    const bool permutation = n > 1 && m == n;
    const bool block = m == 1 && n >= 1;
    if (!permutation && !block) return S_FALSE;
    if (permutation) {
        // Strictly ascending destinations are distinct, and they let the merge below walk the
        // numbers once from 1 to the count.
        for (std::size_t k = 0; k < m; ++k)
            if (destinations[k] < 1 || destinations[k] > count || (k > 0 && destinations[k] <= destinations[k - 1]))
                return S_FALSE;
    } else if (destinations[0] < 0 || destinations[0] > count + 1) {
        return S_FALSE;
    }

    // References are kept by state number, so all are dropped under the old numbers here and made
    // again after the renumbering. The checks must stay above this line: from here on the states
    // leave their slots, and an early return would lose them.
    RemoveAllReferences();
    std::vector<std::unique_ptr<CQ7State>> moved;
    for (std::int32_t s : sources) moved.push_back(std::move(m_slots[static_cast<std::size_t>(s)]));
    std::vector<std::unique_ptr<CQ7State>> rest;
    std::vector<std::int32_t> restOld;
    // After this loop the slots are empty, and rest holds the states that do not move, in their
    // former order.
    for (std::int32_t i = 1; i <= m_stateCapacity; ++i)
        if (m_slots[static_cast<std::size_t>(i)]) {
            rest.push_back(std::move(m_slots[static_cast<std::size_t>(i)]));
            restOld.push_back(i);
        }
    std::vector<std::unique_ptr<CQ7State>> order;
    std::vector<std::int32_t> finalNumbers(n, 0);
    // Each number goes to the moved state meant for it, or else to the next unmoved one. With A,
    // B, C, D, sources 4, 1 and destinations 2, 3, the order becomes B, D, A, C.
    if (permutation) {
        std::size_t nextMoved = 0, nextRest = 0;
        for (std::int32_t l = 1; l <= count; ++l) {
            if (nextMoved < m && destinations[nextMoved] == l) {
                finalNumbers[nextMoved] = l;
                order.push_back(std::move(moved[nextMoved++]));
            } else if (nextRest < rest.size()) {
                order.push_back(std::move(rest[nextRest++]));
            }
        }
    } else {
        // The moved states end up as one run, in list order, starting at the
        // destination (after the last state for 0 or the count + 1).
        std::int32_t d = destinations[0] == 0 ? count + 1 : destinations[0];
        // Caps the start so that the whole run fits: with 5 states and 2 moved, destination 0
        // becomes 6 and then 4, so the run takes 4 and 5.
        d = std::min<std::int32_t>(d, count - static_cast<std::int32_t>(n) + 1);
        std::size_t nextRest = 0;
        // With A to E, sources 1, 2 and destination 3, C and D go first, then A and B as 3 and 4,
        // then E. The destination is thus a number in the final order, not the old one.
        for (std::int32_t l = 1; l < d && nextRest < rest.size(); ++l) order.push_back(std::move(rest[nextRest++]));
        for (std::size_t k = 0; k < n; ++k) {
            finalNumbers[k] = static_cast<std::int32_t>(order.size()) + 1;
            order.push_back(std::move(moved[k]));
        }
        while (nextRest < rest.size()) order.push_back(std::move(rest[nextRest++]));
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        CQ7State* s = order[i].get();
        CQ8Command* saved = s->GetCommand();
        // As in CompactStates, the number changes without a command attached, and the state gets
        // its command back afterwards.
        s->SetCommand(nullptr);
        s->SetNumber(static_cast<std::int32_t>(i) + 1);
        s->SetCommand(saved);
        m_slots[i + 1] = std::move(order[i]);
    }
    AddAllReferences();

    if (command->IsUndoable()) {
        std::unique_ptr<CQ8Command> redo = RecordCopy(*command);
        std::unique_ptr<CQ8Command> undo = RecordCopy(*command);
        std::vector<std::int32_t> undoSources, undoDestinations;
        // The undo's destinations must ascend: each moved state goes back to
        // its former number, in the order of those numbers.
        if (n == 1) {
            // A single state just goes back: a move from 4 to 2 is undone by a move from 2 to 4.
            undoSources = finalNumbers;
            undoDestinations = sources;
        } else {
            // Sorting by the former number makes the destinations ascend, as the check above
            // demands, and keeps each current number with its state. In the example with sources
            // 4, 1, the undo moves 3, 2 to 1, 4 and restores A, B, C, D. A block move is undone in
            // this form too.
            std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
            for (std::size_t k = 0; k < n; ++k) pairs.emplace_back(sources[k], finalNumbers[k]);
            std::sort(pairs.begin(), pairs.end());
            for (const auto& p : pairs) {
                undoDestinations.push_back(p.first);
                undoSources.push_back(p.second);
            }
        }
        VARIANT sourceValue = NumberList(undoSources);
        undo->DataItem()->SetValue(&sourceValue);
        undo->SetValueList(NumberList(undoDestinations));
        undo->SetName("State Move");
        redo->SetName("State Move");
        std::vector<std::unique_ptr<CQ8Command>> steps;
        steps.push_back(std::move(undo));
        AttachRecord(command, std::move(redo), std::move(steps));
    }
    return S_OK;
}
