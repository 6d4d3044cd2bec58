/*
 * Holds one model command: action, type, target ids with the object pointers found for them, an
 * optional data item, an undo record and a list of sub-commands. One cursor, m_position, serves
 * the walking methods and several editing ones; removing steps sets it anew, since it may stand on
 * an erased one. Rarely used fields sit in a separate block that is made on demand and reads as
 * zeros until then. Assignment copies a single step, and CopyWithSubCommands adds the list.
 * RebuildCompositeUndo puts recorded undo steps into the order in which they must run.
 */
#include "model/command/Q8Command.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CQ7IDTag.h"
#include "model/command/QXMemento.h"
#include "platform/Trace.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr std::int32_t kFirstPopupPageId = 502;
constexpr std::int32_t kLastPopupPageId = 1001;

// Serves the getters: a null out gives nullCode and nothing is written. The flag, parent and
// partner getters pass E_INVALIDARG; the others keep S_FALSE, which SUCCEEDED accepts, so a caller
// has to compare with S_OK.
template <typename T>
HRESULT CopyOut(T* out, const T& value, HRESULT nullCode = S_FALSE)
{
    if (!out) return nullCode;
    *out = value;
    return S_OK;
}

// Stores a rarely used field; a zero value needs no storage of its own.
template <typename Extras, typename T, typename Make>
HRESULT SetExtra(const std::unique_ptr<Extras>& extras, T Extras::*field, T value, Make make)
{
    // Zero is skipped only while there is no block. Once one exists, zero must be written, or an
    // earlier id or pointer would survive its reset.
    if (!extras && value == T{}) return S_OK;
    make().*field = value;
    return S_OK;
}

}  // namespace

// ---- construction ----

CQ8Command::CQ8Command() = default;

// Builds a command from ids alone; the object pointers have to be set later. The argument after
// paletteCode is ignored.
CQ8Command::CQ8Command(std::int32_t action, std::int32_t type, const VARIANT& propertyId, const VARIANT& value,
                       std::int32_t panelId, std::int32_t pageOrPopupId, std::int32_t buttonId,
                       std::int32_t stateId, std::int32_t paletteCode, std::int32_t /*reserved*/,
                       std::int32_t dynamicResourceId, std::int32_t subPageSetId, std::int32_t itemIndex,
                       std::int32_t eventActionIndex, std::int32_t dataMappingId, std::int32_t dropGroupId)
{
    m_action = action;
    m_type = type;
    m_panelId = panelId;
    m_buttonId = buttonId;
    m_stateId = stateId;
    m_paletteCode = paletteCode;
    // These setters go through SetExtra, so a command whose extra ids are all zero allocates no
    // block.
    SetItemIndex(itemIndex);
    SetDynamicResourceID(dynamicResourceId);
    SetSubPageSetID(subPageSetId);
    SetDataMappingID(dataMappingId);
    SetDropGroupID(dropGroupId);
    SetEventActionIndex(eventActionIndex);
    // One argument serves both kinds of page, and its range decides. 502 and 1001 go to
    // m_popupPageId, 501 and 1002 to m_pageId; the other field keeps its default.
    if (pageOrPopupId >= kFirstPopupPageId && pageOrPopupId <= kLastPopupPageId)
        m_popupPageId = pageOrPopupId;
    else
        m_pageId = pageOrPopupId;
    BuildDataItem(propertyId, value);
}

// Builds a command whose targets are already known. Page and popup page come separately here, so
// no id range decides between them.
CQ8Command::CQ8Command(std::int32_t action, std::int32_t type, const VARIANT& propertyId, const VARIANT& value,
                       CQ7Panel* panel, CQ7Page* page, CQ7PopupPage* popupPage, CQ7Button* button,
                       std::int32_t panelId, std::int32_t pageId, std::int32_t popupPageId, std::int32_t buttonId)
{
    m_action = action;
    m_type = type;
    m_pageId = pageId;
    m_panelId = panelId;
    m_buttonId = buttonId;
    m_popupPageId = popupPageId;
    m_panel = panel;
    m_page = page;
    m_popupPage = popupPage;
    m_button = button;
    BuildDataItem(propertyId, value);
}

// Stores ids and pointers as given, without checking that they name the same object.
CQ8Command::CQ8Command(std::int32_t action, std::int32_t type, const VARIANT& propertyId, const VARIANT& value,
                       CQ7Panel* panel, CQ7Page* page, CQ7PopupPage* popupPage, CQ7Button* button,
                       CQ7State* state, std::int32_t panelId, std::int32_t pageId, std::int32_t popupPageId,
                       std::int32_t buttonId, std::int32_t stateId, CQ7SubPageSet* subPageSet,
                       std::int32_t subPageSetId, Q8DataModel::CQ8Action* eventAction,
                       std::int32_t eventActionIndex, Q8DataModel::CQ8DropTargetGroup* dropGroup,
                       std::int32_t dropGroupId)
{
    m_action = action;
    m_type = type;
    m_pageId = pageId;
    m_panelId = panelId;
    m_buttonId = buttonId;
    m_popupPageId = popupPageId;
    m_stateId = stateId;
    m_panel = panel;
    m_page = page;
    m_popupPage = popupPage;
    m_button = button;
    m_state = state;
    SetSubPageSetID(subPageSetId);
    SetDropGroupID(dropGroupId);
    SetSubPageSet(subPageSet);
    SetEventAction(eventAction);
    SetEventActionIndex(eventActionIndex);
    SetDropGroup(dropGroup);
    BuildDataItem(propertyId, value);
}

// Takes pointers only and leaves the ids at their defaults, so such a command cannot be looked up
// again by id until they are set.
CQ8Command::CQ8Command(std::int32_t action, std::int32_t type, const VARIANT& propertyId, const VARIANT& value,
                       CQ7Panel* panel, CQ7Page* page, CQ7PopupPage* popupPage, CQ7Button* button,
                       CQ7State* state, CQ7SubPageSet* subPageSet, Q8DataModel::CQ8Action* eventAction)
{
    m_action = action;
    m_type = type;
    m_panel = panel;
    m_page = page;
    m_popupPage = popupPage;
    m_button = button;
    m_state = state;
    SetSubPageSet(subPageSet);
    SetEventAction(eventAction);
    BuildDataItem(propertyId, value);
}

void CQ8Command::BuildDataItem(const VARIANT& propertyId, const VARIANT& value)
{
    // An empty property id means that the command carries no property: no data item is made and
    // the value is ignored.
    if (propertyId.vt() == VT_EMPTY) return;
    VARIANT id;
    std::int32_t pid = 0;
    // Whatever converts to a 32-bit integer is accepted. A failed conversion leaves pid at 0, and
    // the item is still made.
    if (VariantChangeType(&id, &propertyId, 0, VT_I4) == S_OK) pid = id.lVal();
    try {
        m_dataItem = std::make_unique<CQ7DataModelItem>(pid);
    } catch (const std::bad_alloc&) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: DataModelItem Allocation Failure");
        throw;
    }
    // SetValue takes a non-const pointer, so it gets a copy and the caller's value stays as it
    // was.
    VARIANT v(value);
    m_dataItem->SetValue(&v);
}

CQ8Command::~CQ8Command()
{
    // The sub-commands go first, then (as members) the data item and the
    // undo record.
    m_subCommands.clear();
}

// ---- copying ----

CQ8Command& CQ8Command::operator=(const CQ8Command& other)
{
    // Self-assignment must leave here, because the undo record and the data item are released
    // below before they are copied.
    if (this == &other) return *this;
    m_resultCode = other.m_resultCode;
    m_resultValue = other.m_resultValue ? std::make_unique<VARIANT>(*other.m_resultValue) : nullptr;
    m_action = other.m_action;
    m_type = other.m_type;
    m_undoable = other.m_undoable;
    m_name = other.m_name;

    // The old record goes before the rest of the source is read, so the source must not be a
    // command that this record owns.
    m_memento.reset();
    if (other.m_memento) {
        try {
            auto copy = std::make_unique<CQXMemento>();
            *copy = *other.m_memento;
            m_memento = std::move(copy);
        } catch (const std::bad_alloc&) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: CQXMemento Allocation failed in operator=");
            throw;
        }
    }

    m_dataItem.reset();
    if (other.m_dataItem) {
        try {
            m_dataItem = std::make_unique<CQ7DataModelItem>(*other.m_dataItem);
        } catch (const std::bad_alloc&) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: CQ7DataException Allocation failed in operator=");
            throw;
        }
    }

    m_buttonId = other.m_buttonId;
    m_panelId = other.m_panelId;
    m_pageId = other.m_pageId;
    m_popupPageId = other.m_popupPageId;
    m_stateId = other.m_stateId;
    m_paletteCode = other.m_paletteCode;

    // Sub-commands are not copied, so the flags describing them are cleared. The partner is shared
    // with the source, while the parent is cleared because the copy is in no list until
    // AddSubCommand puts it there.
    m_composite = VARIANT_FALSE;
    m_hasQueued = VARIANT_FALSE;
    m_queuedMark = VARIANT_FALSE;
    m_partner = other.m_partner;
    m_parent = nullptr;

    // The pointers are copied as they are, so both commands refer to the same model objects.
    m_panel = other.m_panel;
    m_page = other.m_page;
    m_popupPage = other.m_popupPage;
    m_button = other.m_button;
    m_state = other.m_state;

    if (const SExtras* x = other.m_extras.get()) {
        SExtras& own = Extras();
        own.palette = x->palette;
        own.dynamicResource = x->dynamicResource;
        own.subPageSet = x->subPageSet;
        own.eventAction = x->eventAction;
        own.dataMapping = x->dataMapping;
        own.dropGroup = x->dropGroup;
        own.itemIndex = x->itemIndex;
        own.dynamicResourceId = x->dynamicResourceId;
        own.subPageSetId = x->subPageSetId;
        own.dataMappingId = x->dataMappingId;
        own.dropGroupId = x->dropGroupId;
        own.eventActionIndex = x->eventActionIndex;
        own.replayedBackwards = x->replayedBackwards;
        own.text = x->text;
        // The copy holds clones of the fix-ups; its own ones go without
        // discarding anything.
        own.fixups = x->fixups;
        own.valueList = x->valueList ? std::make_unique<VARIANT>(*x->valueList) : nullptr;
        own.secondValueList = x->secondValueList ? std::make_unique<VARIANT>(*x->secondValueList) : nullptr;
        // The packed lists are const and shared by both commands, while the variants above are
        // cloned.
        own.packed = x->packed;
    } else if (m_extras) {
        // A source without a block stands for zeros throughout, so this block goes too; otherwise
        // old ids would remain.
        m_extras->fixups.Clear(false);
        m_extras.reset();
    }
    return *this;
}

// Copies the step, then the sub-commands from the source's cursor to the end: with three steps and
// the cursor on the second, two are copied. Rewind the source first for a full copy. Each
// sub-command is copied by assignment, so a composite one arrives without its own children.
void CQ8Command::CopyWithSubCommands(const CQ8Command* source)
{
    if (!source || source == this) return;
    *this = *source;
    // Assignment has just cleared these, so they are taken from the source again.
    m_composite = source->m_composite;
    m_hasQueued = source->m_hasQueued;
    m_queuedMark = source->m_queuedMark;
    m_parent = source->m_parent;
    if (!source->IsComposite()) return;
    for (auto it = SubList::const_iterator(source->m_position); it != source->m_subCommands.end(); ++it) {
        auto copy = std::make_unique<CQ8Command>();
        *copy = **it;
        AddSubCommand(std::move(copy));
    }
}

// ---- sub-commands ----

HRESULT CQ8Command::AddSubCommand(std::unique_ptr<CQ8Command> command)
{
    if (!command) return E_INVALIDARG;
    command->m_parent = this;
    const bool wasEmpty = m_subCommands.empty();
    m_subCommands.push_back(std::move(command));
    m_composite = VARIANT_TRUE;
    // Only the first step sets the cursor. A walk that has reached the end stays there after an
    // append, so the new step is not seen before a rewind.
    if (wasEmpty) m_position = m_subCommands.begin();
    return S_OK;
}

void CQ8Command::ResetSubCommandIterator() { m_position = m_subCommands.begin(); }

// Hands out the step at the cursor and moves past it; at the end it keeps answering null. The step
// stays owned by this command.
CQ8Command* CQ8Command::NextSubCommand()
{
    if (m_position == m_subCommands.end()) return nullptr;
    CQ8Command* c = m_position->get();
    ++m_position;
    return c;
}

CQ8Command* CQ8Command::CurrentSubCommand() const
{
    return m_position == m_subCommands.end() ? nullptr : m_position->get();
}

void CQ8Command::AdvanceSubCommand()
{
    if (m_position != m_subCommands.end()) ++m_position;
}

// Also parks the cursor at the end, so NextSubCommand and CurrentSubCommand answer null until a
// rewind.
CQ8Command* CQ8Command::LastSubCommand()
{
    m_position = m_subCommands.end();
    return m_subCommands.empty() ? nullptr : m_subCommands.back().get();
}

// Reversing a list keeps its iterators valid, so the cursor stays on the same step: from the first
// of three it comes to stand on the last. Rewind before walking.
void CQ8Command::ReverseSubCommands() { m_subCommands.reverse(); }

// Reverses the marked steps among the places they hold, while unmarked ones do not move. Steps a,
// B1, c, B2, B3 with the capitals marked become a, B3, c, B2, B1.
void CQ8Command::ReverseReplayedBackwardsSteps()
{
    std::vector<SubList::iterator> marked;
    for (auto it = m_subCommands.begin(); it != m_subCommands.end(); ++it)
        if ((*it)->IsReplayedBackwards()) marked.push_back(it);
    if (marked.size() < 2) return;
    // Swaps the owning pointers from both ends inwards, with j one past the partner. Three marked
    // steps need one swap, 0 with 2, and the middle one stays.
    for (std::size_t i = 0, j = marked.size(); i + 1 < j; ++i, --j) marked[i]->swap(*marked[j - 1]);
    m_position = m_subCommands.begin();
}

// Appends all steps to other, whose AddSubCommand becomes their parent. E_INVALIDARG means that
// nothing was moved; a completed move answers S_FALSE, not S_OK.
HRESULT CQ8Command::MoveSubCommandsTo(CQ8Command* other)
{
    if (!IsComposite() || !other || other == this) return E_INVALIDARG;
    for (auto& c : m_subCommands) other->AddSubCommand(std::move(c));
    // The entries are null pointers after the move and must go before anything walks the list.
    m_subCommands.clear();
    m_position = m_subCommands.end();
    // With nothing left below it, this command runs as a plain step.
    m_composite = VARIANT_FALSE;
    return S_FALSE;
}

void CQ8Command::DeleteSubCommands()
{
    m_subCommands.clear();
    m_composite = VARIANT_FALSE;
    m_position = m_subCommands.end();
}

// Makes the caller the owner of the steps, in list order. Their parent is cleared so that none
// points back at a command that may be deleted before them.
std::vector<std::unique_ptr<CQ8Command>> CQ8Command::TakeSubCommands()
{
    std::vector<std::unique_ptr<CQ8Command>> taken;
    taken.reserve(m_subCommands.size());
    for (auto& c : m_subCommands) {
        c->m_parent = nullptr;
        taken.push_back(std::move(c));
    }
    m_subCommands.clear();
    m_position = m_subCommands.end();
    m_composite = VARIANT_FALSE;
    return taken;
}

// Deletes the queued steps. The cursor may have stood on one of them, so it is rewound, and a
// command left without steps is no longer composite.
void CQ8Command::RemoveQueuedCommands()
{
    m_subCommands.remove_if([](const std::unique_ptr<CQ8Command>& c) { return c->IsQueued(); });
    m_hasQueued = VARIANT_FALSE;
    m_position = m_subCommands.begin();
    if (m_subCommands.empty()) m_composite = VARIANT_FALSE;
}

// Deletes the step at the cursor, or answers S_FALSE when the cursor is at the end. Either way the
// cursor returns to the front and first receives the step there, or null when none is left, so a
// caller's walk starts over.
HRESULT CQ8Command::DeleteCurrentSubCommand(CQ8Command** first)
{
    HRESULT result = S_FALSE;
    if (m_position != m_subCommands.end()) {
        m_subCommands.erase(m_position);
        result = S_OK;
    }
    m_position = m_subCommands.begin();
    if (m_subCommands.empty()) m_composite = VARIANT_FALSE;
    if (first) *first = m_subCommands.empty() ? nullptr : m_subCommands.front().get();
    return result;
}

// Drops the SetValue steps whose id tag equals that of a Destroy step. A null argument means this
// command. The command's own action counts as a Destroy too, but only its sub-commands are
// removed.
void CQ8Command::PruneSetValuesOnDestroyed(CQ8Command* command)
{
    CQ8Command* target = command ? command : this;
    std::vector<CQ7IDTag> destroyed;
    if (target->m_action == CA_Destroy) destroyed.emplace_back(target);
    // Destroy steps are gathered from the cursor on, while the removal below goes through the
    // whole list, so the cursor decides which tags count.
    for (auto it = target->m_position; it != target->m_subCommands.end(); ++it)
        if ((*it)->m_action == CA_Destroy) destroyed.emplace_back(it->get());
    // With nothing destroyed, both the list and the cursor stay as they are.
    if (destroyed.empty()) return;

    auto it = target->m_subCommands.begin();
    while (it != target->m_subCommands.end()) {
        if ((*it)->m_action != CA_SetValue) {
            ++it;
            continue;
        }
        const CQ7IDTag tag(it->get());
        bool match = false;
        for (const auto& d : destroyed)
            if (d == tag) {
                match = true;
                break;
            }
        // Whether a step goes depends only on the destroyed tags, so one
        // pass removes the same steps as starting over after each removal.
        if (match)
            it = target->m_subCommands.erase(it);
        else
            ++it;
    }
    target->m_position = target->m_subCommands.begin();
    if (target->m_subCommands.empty()) target->m_composite = VARIANT_FALSE;
}

// Reorders the recorded undo so that the latest step runs first, counting the root as the
// earliest. Root A with B, C, D becomes root D with C, B, A. If C is marked to run backwards, the
// result is D with B, A, C.
void CQ8Command::RebuildCompositeUndo()
{
    if (!m_memento || !m_memento->UndoCommand()) return;
    CQ8Command* undo = m_memento->UndoCommand();
    // Both removals come before the test for steps, because either can empty the list; an undo
    // command without steps then needs no reordering.
    undo->PruneSetValuesOnDestroyed(undo);
    if (undo->HasQueuedCommands()) undo->RemoveQueuedCommands();
    if (!undo->IsComposite() || undo->m_subCommands.empty()) return;

    undo->m_position = undo->m_subCommands.begin();
    undo->ReverseSubCommands();

    SubList steps;
    // The steps must leave the old root before it is replaced, or they would be deleted with it.
    // The cursor then goes to the end, as its node now belongs to the other list.
    steps.splice(steps.end(), undo->m_subCommands);
    undo->m_position = undo->m_subCommands.end();
    // Cleared before the copy is made, so that the root's own step is not undoable in its new
    // place either.
    undo->m_undoable = VARIANT_FALSE;
    auto copy = std::make_unique<CQ8Command>();
    *copy = *undo;
    steps.push_back(std::move(copy));
    // The steps marked to run backwards make again what refers to the things
    // the other steps bring back (the bitmap entries of a removed image):
    // they run after all of the others, still latest recorded first.
    SubList backwards;
    for (auto it = steps.begin(); it != steps.end();) {
        // Taken before the splice, which moves the node to the other list; stepping on from it
        // afterwards would leave the walk over steps.
        const auto next = std::next(it);
        if ((*it)->IsReplayedBackwards()) backwards.splice(backwards.end(), steps, it);
        it = next;
    }
    steps.splice(steps.end(), backwards);

    // The list holds at least one recorded step and the copied root, so there is a front. It
    // becomes the new root, and AddSubCommand makes it the parent of the rest.
    std::unique_ptr<CQ8Command> root = std::move(steps.front());
    steps.pop_front();
    root->m_parent = nullptr;
    for (auto& s : steps) root->AddSubCommand(std::move(s));
    root->m_parent = nullptr;
    root->m_position = root->m_subCommands.begin();

    // Replacing the undo command deletes the old root, whose list is empty now.
    m_memento->SetUndoCommand(std::move(root));
}

// The ids stay, so that the targets dropped here can be looked up again. Sub-commands are not
// touched.
void CQ8Command::ClearObjectPointers()
{
    m_panel = nullptr;
    m_page = nullptr;
    m_popupPage = nullptr;
    m_button = nullptr;
    m_state = nullptr;
    if (m_extras) {
        m_extras->palette = nullptr;
        m_extras->dynamicResource = nullptr;
        m_extras->dataMapping = nullptr;
    }
}

// ---- scalar fields ----

HRESULT CQ8Command::GetAction(std::int32_t* out) const { return CopyOut(out, m_action); }

// A code outside the enum is refused with S_FALSE and the old action stays: 41 is taken, 42 is
// not.
HRESULT CQ8Command::SetAction(std::int32_t action)
{
    if (action < 0 || action > CA_Last) return S_FALSE;
    m_action = action;
    return S_OK;
}

HRESULT CQ8Command::GetType(std::int32_t* out) const { return CopyOut(out, m_type); }

// Follows the same rule as SetAction: 23 is taken, 24 is refused.
HRESULT CQ8Command::SetType(std::int32_t type)
{
    if (type < 0 || type > CT_Last) return S_FALSE;
    m_type = type;
    return S_OK;
}

HRESULT CQ8Command::GetName(std::string* out) const { return CopyOut(out, m_name); }

HRESULT CQ8Command::SetName(const std::string& name)
{
    m_name = name;
    return S_OK;
}

// The first name wins, so a general name given later cannot replace a more exact one; S_FALSE
// tells that the name was kept.
HRESULT CQ8Command::SetNameIfEmpty(const std::string& name)
{
    if (!m_name.empty()) return S_FALSE;
    m_name = name;
    return S_OK;
}

const std::string& CQ8Command::Text() const
{
    // The method returns a reference, so the empty text has to outlive the call.
    static const std::string kNone;
    return m_extras ? m_extras->text : kNone;
}

HRESULT CQ8Command::GetText(std::string* out) const { return CopyOut(out, Text()); }

// Anything but a string variant is refused and the old text stays. An empty string makes no block,
// but it does replace the text in an existing one.
HRESULT CQ8Command::SetText(const VARIANT& text)
{
    if (text.vt() != VT_BSTR) return S_FALSE;
    if (!m_extras && text.bstrVal().empty()) return S_OK;
    Extras().text = text.bstrVal();
    return S_OK;
}

// Answers only while the result is a plain code. When a variant is held it gives S_FALSE, and
// GetResultValue has to be used, which serves both forms.
HRESULT CQ8Command::GetResult(std::int32_t* out) const
{
    if (!out || m_resultValue) return S_FALSE;
    *out = m_resultCode;
    return S_OK;
}

HRESULT CQ8Command::GetResultValue(VARIANT* out) const
{
    if (!out) return S_FALSE;
    if (m_resultValue) return VariantCopy(out, m_resultValue.get());
    *out = VARIANT::I4(m_resultCode);
    return S_OK;
}

// The variant must go, because both getters look at it before the code.
HRESULT CQ8Command::SetResult(HRESULT code)
{
    m_resultCode = code;
    m_resultValue.reset();
    return S_OK;
}

HRESULT CQ8Command::SetResultValue(const VARIANT& value)
{
    // A VT_I4 value is kept as the plain code, so that GetResult can answer it; every other type
    // is held as a variant.
    if (value.vt() == VT_I4) return SetResult(value.lVal());
    m_resultValue = std::make_unique<VARIANT>(value);
    return S_OK;
}

HRESULT CQ8Command::GetPageID(std::int32_t* out) const { return CopyOut(out, m_pageId); }
HRESULT CQ8Command::SetPageID(std::int32_t id) { m_pageId = id; return S_OK; }
HRESULT CQ8Command::GetPanelID(std::int32_t* out) const { return CopyOut(out, m_panelId); }
HRESULT CQ8Command::SetPanelID(std::int32_t id) { m_panelId = id; return S_OK; }
HRESULT CQ8Command::GetButtonID(std::int32_t* out) const { return CopyOut(out, m_buttonId); }
HRESULT CQ8Command::SetButtonID(std::int32_t id) { m_buttonId = id; return S_OK; }
HRESULT CQ8Command::GetPopupPageID(std::int32_t* out) const { return CopyOut(out, m_popupPageId); }
HRESULT CQ8Command::SetPopupPageID(std::int32_t id) { m_popupPageId = id; return S_OK; }
HRESULT CQ8Command::GetStateID(std::int32_t* out) const { return CopyOut(out, m_stateId); }
HRESULT CQ8Command::SetStateID(std::int32_t id) { m_stateId = id; return S_OK; }
HRESULT CQ8Command::GetPaletteCode(std::int32_t* out) const { return CopyOut(out, m_paletteCode); }
HRESULT CQ8Command::SetPaletteCode(std::int32_t code) { m_paletteCode = code; return S_OK; }
// Without a block the getters of these fields answer 0, which is why SetExtra may leave a zero
// unstored.
HRESULT CQ8Command::GetItemIndex(std::int32_t* out) const { return CopyOut(out, m_extras ? m_extras->itemIndex : 0); }
HRESULT CQ8Command::SetItemIndex(std::int32_t index) { return SetExtra(m_extras, &SExtras::itemIndex, index, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetDynamicResourceID(std::int32_t* out) const { return CopyOut(out, m_extras ? m_extras->dynamicResourceId : 0); }
HRESULT CQ8Command::SetDynamicResourceID(std::int32_t id) { return SetExtra(m_extras, &SExtras::dynamicResourceId, id, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetSubPageSetID(std::int32_t* out) const { return CopyOut(out, m_extras ? m_extras->subPageSetId : 0); }
HRESULT CQ8Command::SetSubPageSetID(std::int32_t id) { return SetExtra(m_extras, &SExtras::subPageSetId, id, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetDataMappingID(std::int32_t* out) const { return CopyOut(out, m_extras ? m_extras->dataMappingId : 0); }
HRESULT CQ8Command::SetDataMappingID(std::int32_t id) { return SetExtra(m_extras, &SExtras::dataMappingId, id, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetDropGroupID(std::int32_t* out) const { return CopyOut(out, m_extras ? m_extras->dropGroupId : 0); }
HRESULT CQ8Command::SetDropGroupID(std::int32_t id) { return SetExtra(m_extras, &SExtras::dropGroupId, id, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetEventActionIndex(std::int32_t* out) const { return CopyOut(out, m_extras ? m_extras->eventActionIndex : 0); }
HRESULT CQ8Command::SetEventActionIndex(std::int32_t index) { return SetExtra(m_extras, &SExtras::eventActionIndex, index, [this]() -> SExtras& { return Extras(); }); }

// ---- resolved targets ----

HRESULT CQ8Command::GetPanel(CQ7Panel** out) const { return CopyOut(out, m_panel); }
HRESULT CQ8Command::SetPanel(CQ7Panel* p) { m_panel = p; return S_OK; }
HRESULT CQ8Command::GetPage(CQ7Page** out) const { return CopyOut(out, m_page); }
HRESULT CQ8Command::SetPage(CQ7Page* p) { m_page = p; return S_OK; }
HRESULT CQ8Command::GetPopupPage(CQ7PopupPage** out) const { return CopyOut(out, m_popupPage); }
HRESULT CQ8Command::SetPopupPage(CQ7PopupPage* p) { m_popupPage = p; return S_OK; }
HRESULT CQ8Command::GetButton(CQ7Button** out) const { return CopyOut(out, m_button); }
HRESULT CQ8Command::SetButton(CQ7Button* p) { m_button = p; return S_OK; }
HRESULT CQ8Command::GetState(CQ7State** out) const { return CopyOut(out, m_state); }
HRESULT CQ8Command::SetState(CQ7State* p) { m_state = p; return S_OK; }
// The pointers in the block follow the same rule, with null as their zero.
HRESULT CQ8Command::GetPalette(CQ7Palette** out) const { return CopyOut(out, m_extras ? m_extras->palette : nullptr); }
HRESULT CQ8Command::SetPalette(CQ7Palette* p) { return SetExtra(m_extras, &SExtras::palette, p, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetDynamicResource(CQ7DynamicResource** out) const { return CopyOut(out, m_extras ? m_extras->dynamicResource : nullptr); }
HRESULT CQ8Command::SetDynamicResource(CQ7DynamicResource* p) { return SetExtra(m_extras, &SExtras::dynamicResource, p, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetSubPageSet(CQ7SubPageSet** out) const { return CopyOut(out, m_extras ? m_extras->subPageSet : nullptr); }
HRESULT CQ8Command::SetSubPageSet(CQ7SubPageSet* p) { return SetExtra(m_extras, &SExtras::subPageSet, p, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetEventAction(Q8DataModel::CQ8Action** out) const { return CopyOut(out, m_extras ? m_extras->eventAction : nullptr); }
HRESULT CQ8Command::SetEventAction(Q8DataModel::CQ8Action* p) { return SetExtra(m_extras, &SExtras::eventAction, p, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetDataMapping(CQ8DynDataMapping** out) const { return CopyOut(out, m_extras ? m_extras->dataMapping : nullptr); }
HRESULT CQ8Command::SetDataMapping(CQ8DynDataMapping* p) { return SetExtra(m_extras, &SExtras::dataMapping, p, [this]() -> SExtras& { return Extras(); }); }
HRESULT CQ8Command::GetDropGroup(Q8DataModel::CQ8DropTargetGroup** out) const { return CopyOut(out, m_extras ? m_extras->dropGroup : nullptr); }
HRESULT CQ8Command::SetDropGroup(Q8DataModel::CQ8DropTargetGroup* p) { return SetExtra(m_extras, &SExtras::dropGroup, p, [this]() -> SExtras& { return Extras(); }); }

// Lends the item; the command keeps it, and the pointer ends with the next SetDataItem or
// assignment.
HRESULT CQ8Command::GetDataItem(CQ7DataModelItem** out) const { return CopyOut(out, m_dataItem.get()); }

HRESULT CQ8Command::SetDataItem(std::unique_ptr<CQ7DataModelItem> item)
{
    m_dataItem = std::move(item);
    return S_OK;
}

HRESULT CQ8Command::GetMemento(CQXMemento** out) const { return CopyOut(out, m_memento.get()); }

HRESULT CQ8Command::SetMemento(std::unique_ptr<CQXMemento> memento)
{
    m_memento = std::move(memento);
    return S_OK;
}

// Leaves the command without a record, so RebuildCompositeUndo has to run before this call;
// afterwards it returns at once.
std::unique_ptr<CQXMemento> CQ8Command::TakeMemento() { return std::move(m_memento); }

// ---- flags ----

HRESULT CQ8Command::GetComposite(VARIANT_BOOL* out) const { return CopyOut(out, m_composite, E_INVALIDARG); }
HRESULT CQ8Command::GetHasQueuedCommands(VARIANT_BOOL* out) const { return CopyOut(out, m_hasQueued, E_INVALIDARG); }
// Any non-zero flag is stored as VARIANT_TRUE, which is -1, so a caller's 1 still compares equal
// to VARIANT_TRUE later.
HRESULT CQ8Command::SetHasQueuedCommands(VARIANT_BOOL flag) { m_hasQueued = flag ? VARIANT_TRUE : VARIANT_FALSE; return S_OK; }
HRESULT CQ8Command::GetQueuedMark(VARIANT_BOOL* out) const { return CopyOut(out, m_queuedMark, E_INVALIDARG); }
HRESULT CQ8Command::SetQueuedMark(VARIANT_BOOL flag) { m_queuedMark = flag ? VARIANT_TRUE : VARIANT_FALSE; return S_OK; }
HRESULT CQ8Command::GetUndoable(VARIANT_BOOL* out) const { return CopyOut(out, m_undoable, E_INVALIDARG); }
HRESULT CQ8Command::SetUndoable(VARIANT_BOOL flag) { m_undoable = flag ? VARIANT_TRUE : VARIANT_FALSE; return S_OK; }

// ---- parent, partner, value lists ----

HRESULT CQ8Command::GetParentCommand(CQ8Command** out) const { return CopyOut(out, m_parent, E_INVALIDARG); }
HRESULT CQ8Command::GetPartnerCommand(CQ8Command** out) const { return CopyOut(out, m_partner, E_INVALIDARG); }
HRESULT CQ8Command::SetPartnerCommand(CQ8Command* partner) { m_partner = partner; return S_OK; }

HRESULT CQ8Command::GetValueList(VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    // A missing list empties out as well, so that the caller cannot take an old value for the
    // answer.
    if (!ValueList()) {
        out->Clear();
        return S_FALSE;
    }
    return VariantCopy(out, ValueList());
}

HRESULT CQ8Command::SetValueList(const VARIANT& list)
{
    // Replaces this list alone. The packed form stays while the second list is missing, as that
    // one can still be made from it.
    Extras().valueList = std::make_unique<VARIANT>(list);
    DropPackedOnceMade(*m_extras);
    return S_OK;
}

HRESULT CQ8Command::SetValueList(VARIANT&& list)
{
    Extras().valueList = std::make_unique<VARIANT>(std::move(list));
    DropPackedOnceMade(*m_extras);
    return S_OK;
}

HRESULT CQ8Command::GetSecondValueList(VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    if (!SecondValueList()) {
        out->Clear();
        return S_FALSE;
    }
    return VariantCopy(out, SecondValueList());
}

HRESULT CQ8Command::SetSecondValueList(const VARIANT& list)
{
    Extras().secondValueList = std::make_unique<VARIANT>(list);
    DropPackedOnceMade(*m_extras);
    return S_OK;
}

HRESULT CQ8Command::SetSecondValueList(VARIANT&& list)
{
    Extras().secondValueList = std::make_unique<VARIANT>(std::move(list));
    DropPackedOnceMade(*m_extras);
    return S_OK;
}

// Puts the packed form in place of both lists. Variants from before must go, or they would still
// hold the old numbers.
HRESULT CQ8Command::SetPackedLists(std::shared_ptr<const SPackedLists> lists)
{
    if (!lists) return E_INVALIDARG;
    SExtras& x = Extras();
    x.valueList.reset();
    x.secondValueList.reset();
    x.packed = std::move(lists);
    return S_OK;
}

// One list made is not enough to let the packed form go, since it is still the source of the
// other.
void CQ8Command::DropPackedOnceMade(SExtras& x)
{
    if (x.valueList && x.secondValueList) x.packed.reset();
}

// Makes a one-dimensional VT_I4 array with lower bound 0. The block and its packed lists must
// exist, as both are used unchecked.
void CQ8Command::UnpackValueList() const
{
    SExtras& x = *m_extras;
    const std::vector<std::int32_t>& values = x.packed->values;
    std::vector<VARIANT> elements;
    elements.reserve(values.size());
    for (const std::int32_t v : values) elements.push_back(VARIANT::I4(v));
    x.valueList = std::make_unique<VARIANT>(VARIANT::Array(
        SAFEARRAY(VT_I4, {SAFEARRAYBOUND{static_cast<std::uint32_t>(values.size()), 0}}, std::move(elements))));
    DropPackedOnceMade(x);
}

// Makes a 2 by n array from the two rows under the same precondition. The first dimension runs
// fastest, so the rows are interleaved: row0 {1, 2} and row1 {7, 8} give 1, 7, 2, 8.
void CQ8Command::UnpackSecondValueList() const
{
    SExtras& x = *m_extras;
    const std::vector<std::int32_t>& row0 = x.packed->row0;
    const std::vector<std::int32_t>& row1 = x.packed->row1;
    // Rows of unequal length are cut to the shorter one: lengths 3 and 2 give n = 2 and four
    // elements.
    const std::size_t n = std::min(row0.size(), row1.size());
    std::vector<VARIANT> elements;
    elements.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        elements.push_back(VARIANT::I4(row0[i]));
        elements.push_back(VARIANT::I4(row1[i]));
    }
    x.secondValueList = std::make_unique<VARIANT>(VARIANT::Array(SAFEARRAY(
        VT_I4, {SAFEARRAYBOUND{2, 0}, SAFEARRAYBOUND{static_cast<std::uint32_t>(n), 0}}, std::move(elements))));
    DropPackedOnceMade(x);
}

// After this call m_extras is not null, which the list setters rely on when they use it directly.
CQ8Command::SExtras& CQ8Command::Extras()
{
    if (!m_extras) m_extras = std::make_unique<SExtras>();
    return *m_extras;
}

const CCmdFixupCollection& CQ8Command::Fixups() const
{
    // Reading must not create a block, so commands without one share this empty collection.
    static const CCmdFixupCollection kNone;
    return m_extras ? m_extras->fixups : kNone;
}
