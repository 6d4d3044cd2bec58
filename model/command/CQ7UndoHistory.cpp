/*
 * Keeps undo and redo as one row of records with a position in it: m_currentIndex names the record
 * to undo next, the one above it is the record to redo next, and -1 means nothing is left to undo.
 * PushUndo cuts off the records above the position, appends the command's memento and trims the
 * oldest. Peek and pop both go through TakeCommand, which looks up the command's panel, page and
 * button pointers again from its ids before handing it out. m_savedIndex marks the position that
 * matches the saved state and must follow each shift of the records.
 */
#include "model/command/CQ7UndoHistory.h"

#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "platform/Trace.h"

namespace {

constexpr const char* kNothingToUndo = "Undo - Nothing to Undo";
constexpr const char* kNothingToRedo = "Redo - Nothing to Redo";

bool IsPageType(std::int32_t type) { return type == CT_Page || type == CT_DynSetupPage; }
bool IsPopupType(std::int32_t type) { return type == CT_PopupPage || type == CT_DynSetupPopupPage; }

}  // namespace

CQ7UndoHistory::CQ7UndoHistory(IUndoHistoryOwner* owner, const IUndoPreferences* preferences)
    : m_owner(owner), m_preferences(preferences)
{
}

CQ7UndoHistory::~CQ7UndoHistory() = default;

void CQ7UndoHistory::SetModified()
{
    if (m_owner) m_owner->SetModifiedFlag();
}

// Null for an index outside the records, so callers can pass m_currentIndex (-1 at the start) or
// m_currentIndex + 1 (past the end) unchecked.
const CQXMemento* CQ7UndoHistory::RecordAt(std::int32_t index) const
{
    if (index < 0 || index >= GetRecordCount()) return nullptr;
    return &m_records[static_cast<std::size_t>(index)];
}

HRESULT CQ7UndoHistory::PushUndo(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    // A command without a memento has nothing to record; it leaves the history and the redo
    // records untouched.
    if (!command->Memento()) return S_OK;

    // The preferences are read again on each push, so a change takes effect with the next command.
    // Switching undo on or off empties the history, before the new record goes in.
    if (m_preferences) {
        const VARIANT_BOOL enabled = m_preferences->GetUndoEnabled() ? VARIANT_TRUE : VARIANT_FALSE;
        if (enabled != m_undoEnabled) {
            m_undoEnabled = enabled;
            ResetUndoHistory();
        }
    }
    if (m_undoEnabled != VARIANT_TRUE) {
        // With undo off the memento is dropped, and the owner is told of the change here because
        // no record will show it.
        command->SetMemento(nullptr);
        SetModified();
        return S_OK;
    }
    if (m_preferences) {
        m_levelLimit = m_preferences->GetUndoStackSize();
        const VARIANT_BOOL noRedo = m_preferences->GetNoRedo() ? VARIANT_TRUE : VARIANT_FALSE;
        if (noRedo != m_noRedo) {
            m_noRedo = noRedo;
            ResetUndoHistory();
        }
    }

    // Ownership passes from the command to this function; the contents then move into m_records
    // and the emptied memento is freed on return.
    std::unique_ptr<CQXMemento> memento(command->TakeMemento());
    if (m_noRedo == VARIANT_TRUE) memento->SetRedoCommand(nullptr);

    // Records above the current position can no longer be redone. When the
    // saved state was among them, the way back to it is gone.
    const std::size_t keep = static_cast<std::size_t>(m_currentIndex + 1);
    // With five records and m_currentIndex 1, keep is 2 and records 2 to 4 go; a saved index of 3
    // then becomes -2.
    if (m_records.size() > keep) {
        if (m_savedIndex > m_currentIndex) {
            SetModified();
            m_savedIndex = -2;  // matches no position any more
        }
        m_records.resize(keep);
    }

    m_records.emplace_back(std::move(*memento));

    // A limit of 0 or less removes even the record just added, which leaves m_currentIndex at -1.
    const std::size_t limit = m_levelLimit > 0 ? static_cast<std::size_t>(m_levelLimit) : 0;
    bool trimmed = false;
    while (m_records.size() > limit) {
        m_records.pop_front();
        // The saved position moves with the records; once its record (or
        // the start before it) is gone, no position matches it.
        m_savedIndex = m_savedIndex > 0 ? m_savedIndex - 1 : -2;
        trimmed = true;
    }
    if (trimmed) SetModified();

    m_currentIndex = GetRecordCount() - 1;
    UpdateUndoRedoText();
    return S_OK;
}

void CQ7UndoHistory::ResetUndoHistory()
{
    // The comparison must come before both indexes are set to -1. After that the empty history
    // counts as the saved position, and only the owner's modified flag still tells of unsaved
    // changes.
    if (m_savedIndex != m_currentIndex) SetModified();
    m_records.clear();
    m_currentIndex = -1;
    m_savedIndex = -1;
    m_undoText.clear();
    m_redoText.clear();
}

std::string CQ7UndoHistory::RecordUndoName(std::int32_t index)
{
    const CQXMemento* record = RecordAt(index);
    CQ8Command* undo = record ? record->UndoCommand() : nullptr;
    if (!undo) return std::string();
    CQ8Command* named = undo;
    if (undo->IsComposite()) {
        CQ8Command* last = undo->LastSubCommand();
        // Puts the iterator back to the start, so that the next walk over the steps begins with
        // the first one.
        undo->ResetSubCommandIterator();
        if (last) named = last;
    }
    // An unnamed last step falls back to the name of the composite itself.
    return named->Name().empty() ? undo->Name() : named->Name();
}

void CQ7UndoHistory::UpdateUndoRedoText()
{
    if (m_records.empty() || m_currentIndex < 0)
        m_undoText = kNothingToUndo;
    else
        m_undoText.assign("Undo ").append(RecordUndoName(m_currentIndex));

    const CQXMemento* above = RecordAt(m_currentIndex + 1);
    if (!above)
        m_redoText = kNothingToRedo;
    else if (above->RedoCommand())
        m_redoText.assign("Redo ").append(above->RedoCommand()->Name());
}

HRESULT CQ7UndoHistory::GetUndoText(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_undoText;
    return S_OK;
}

HRESULT CQ7UndoHistory::GetRedoText(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_redoText;
    return S_OK;
}

HRESULT CQ7UndoHistory::GetUndoNames(std::vector<std::string>* list, std::int32_t count)
{
    if (!list) return E_INVALIDARG;
    list->clear();
    // Newest first: with m_currentIndex 2 and a count of 2, the names come from records 2 and 1. A
    // count of 0 or less gives an empty list and S_FALSE.
    for (std::int32_t i = m_currentIndex; i >= 0 && static_cast<std::int32_t>(list->size()) < count; --i)
        list->push_back(RecordUndoName(i));
    return list->empty() ? S_FALSE : S_OK;
}

HRESULT CQ7UndoHistory::GetRedoNames(std::vector<std::string>* list, std::int32_t count) const
{
    if (!list) return E_INVALIDARG;
    list->clear();
    for (std::int32_t i = m_currentIndex + 1; i < GetRecordCount() && static_cast<std::int32_t>(list->size()) < count;
         ++i) {
        const CQXMemento* record = RecordAt(i);
        // Records without a redo command are skipped and do not use up the count.
        if (record->RedoCommand()) list->push_back(record->RedoCommand()->Name());
    }
    return list->empty() ? S_FALSE : S_OK;
}

HRESULT CQ7UndoHistory::GetUndoCommandType(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    const CQXMemento* record = RecordAt(m_currentIndex);
    if (!record || !record->UndoCommand()) return S_FALSE;
    *out = record->UndoCommand()->Type();
    return S_OK;
}

HRESULT CQ7UndoHistory::GetRedoCommandType(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    const CQXMemento* record = RecordAt(m_currentIndex + 1);
    if (!record || !record->RedoCommand()) return S_FALSE;
    *out = record->RedoCommand()->Type();
    return S_OK;
}

bool CQ7UndoHistory::IsUndoEmpty() const { return m_records.empty() || m_currentIndex < 0; }

bool CQ7UndoHistory::IsRedoEmpty() const
{
    return m_noRedo == VARIANT_TRUE || m_currentIndex + 1 >= GetRecordCount();
}

// Shared by peek (step 0) and pop (step -1 for undo, +1 for redo). The record stays in m_records
// after a pop; only the index moves, which is what makes it available in the other direction.
// Callers must compare the result with S_OK, since S_FALSE also means that no command was
// delivered and *out was not written.
HRESULT CQ7UndoHistory::TakeCommand(std::int32_t index, bool redo, std::int32_t step, CQ8Command** out)
{
    if (!out) return E_INVALIDARG;
    const CQXMemento* record = RecordAt(index);
    CQ8Command* command = record ? (redo ? record->RedoCommand() : record->UndoCommand()) : nullptr;
    if (!command) return S_FALSE;
    if (step != 0) {
        m_currentIndex += step;
        UpdateUndoRedoText();
    }
    // Runs for a peek as well, so peeking also changes the pointers stored in the command.
    HRESULT hr = FixupCommandPointers(command);
    if (hr != S_OK) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Problem determining pointer fixups");
        if (step != 0) {
            // Nothing was undone or redone: the index goes back where it
            // was, so that the record cannot be applied a second time.
            m_currentIndex -= step;
            UpdateUndoRedoText();
        }
        return hr;
    }
    if (step != 0) command->SetUndoable(VARIANT_FALSE);
    *out = command;
    return S_OK;
}

HRESULT CQ7UndoHistory::PeekUndoCommand(CQ8Command** out)
{
    return TakeCommand(m_currentIndex, false, 0, out);
}

HRESULT CQ7UndoHistory::PopUndoCommand(CQ8Command** out)
{
    return TakeCommand(m_currentIndex, false, -1, out);
}

HRESULT CQ7UndoHistory::PeekRedoCommand(CQ8Command** out)
{
    return TakeCommand(m_currentIndex + 1, true, 0, out);
}

HRESULT CQ7UndoHistory::PopRedoCommand(CQ8Command** out)
{
    return TakeCommand(m_currentIndex + 1, true, +1, out);
}

// Resolves the pointers of one step from its ids. After a failure it still goes through the
// remaining lookups, so each pointer ends up either fresh or null, not left over from an earlier
// run.
HRESULT CQ7UndoHistory::FixupStep(CQ8Command* step, bool isLaterStep)
{
    const std::int32_t action = step->Action();
    const std::int32_t type = step->Type();
    HRESULT result = S_OK;
    auto keep = [&result](HRESULT hr) {
        // The first result other than S_OK sticks; a later success cannot hide it.
        if (result == S_OK) result = hr;
    };
    step->SetUndoable(VARIANT_FALSE);

    CQ7Panel* panel = nullptr;
    if (step->PanelID() > 0 && m_owner) {
        keep(m_owner->FindOpenPanel(step->PanelID(), &panel) == S_OK && panel ? S_OK : S_FALSE);
        if (result != S_OK) panel = nullptr;
    } else {
        // Without a panel id or an owner the step fails, whatever its action.
        keep(S_FALSE);
    }
    step->SetPanel(panel);

    // A missing page or popup page is accepted where the step makes it again.
    auto missingAccepted = [&](bool rightType) {
        if (action == CA_Create || action == CA_Open) return true;
        if (action == CA_Paste && rightType) return true;
        if (action == CA_SetValue && rightType && isLaterStep) return true;
        // A later step may also work on a button or state of a page that an
        // earlier step of the same composite brings back (a pasted page's
        // scaled mask), as it may on such a button.
        return isLaterStep && (action == CA_SetValue || action == CA_Replace)
               && (type == CT_Button || type == CT_State || type == CT_MultiState);
    };

    // Example: a composite pastes page 5 and a later step sets a value on a state of button 3
    // there. FindPage fails, but missingAccepted lets it pass, page stays null, the button lookup
    // yields S_FALSE, and ApplyButtonFixup accepts that too.
    CQ7Page* page = nullptr;
    const std::int32_t pageId = step->PageID();
    // An id outside 1 to 1001 is not looked up: the page becomes null without counting as a
    // failure.
    if (pageId >= 1 && pageId <= 1001) {
        HRESULT hr = panel && m_owner ? m_owner->FindPage(panel, pageId, &page) : S_FALSE;
        if (hr != S_OK || !page) {
            page = nullptr;
            // A lookup that returns S_OK but no page is turned into S_FALSE, so it cannot pass as
            // a success.
            keep(missingAccepted(IsPageType(type)) ? S_OK : (hr == S_OK ? S_FALSE : hr));
        }
    }
    step->SetPage(page);

    CQ7PopupPage* popup = nullptr;
    const std::int32_t popupId = step->PopupPageID();
    if (popupId >= 1 && popupId <= 1001) {
        HRESULT hr = panel && m_owner ? m_owner->FindPopupPage(panel, popupId, &popup) : S_FALSE;
        if (hr != S_OK || !popup) {
            popup = nullptr;
            keep(missingAccepted(IsPopupType(type)) ? S_OK : (hr == S_OK ? S_FALSE : hr));
        }
    }
    step->SetPopupPage(popup);

    if (step->ButtonID() > 0) {
        // External-button holders are resolved by their handler from the ids.
        if (pageId < 1002) {
            CQ7Button* button = nullptr;
            HRESULT hr = S_FALSE;
            // The page takes precedence; the popup page is searched only when no page was found.
            if (m_owner && page)
                hr = m_owner->FindButtonOnPage(page, step->ButtonID(), &button);
            else if (m_owner && popup)
                hr = m_owner->FindButtonOnPopupPage(popup, step->ButtonID(), &button);
            if (hr == S_OK && !button) hr = S_FALSE;
            keep(ApplyButtonFixup(button, step, action, type, hr, isLaterStep));
        } else {
            step->SetButton(nullptr);
        }
    } else {
        step->SetButton(nullptr);
    }
    return result;
}

HRESULT CQ7UndoHistory::FixupCommandPointers(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    command->ResetSubCommandIterator();
    // Must come before the walk below, which would otherwise also visit the steps deleted here.
    if (command->Action() == CA_Paste && command->HasQueuedCommands()) command->DeleteSubCommands();

    // The command itself counts as the first step, with the stricter rules for missing targets;
    // its subcommands are later steps.
    HRESULT result = FixupStep(command, false);
    if (result == S_OK) {
        command->ResetSubCommandIterator();
        while (CQ8Command* step = command->NextSubCommand()) {
            result = FixupStep(step, true);
            // Steps after the failing one are not visited and keep the pointers they had.
            if (result != S_OK) break;
        }
    }
    // Whoever receives the command can then walk its steps from the first one, after a failure
    // too.
    command->ResetSubCommandIterator();
    return result;
}

HRESULT CQ7UndoHistory::ApplyButtonFixup(CQ7Button* button, CQ8Command* command, std::int32_t action,
                                         std::int32_t type, HRESULT lookupResult, bool isLaterStep)
{
    if (!command) return E_INVALIDARG;
    if (lookupResult == S_OK && button) {
        command->SetButton(button);
        return S_OK;
    }
    // The pointer is cleared even where the missing button is accepted, so S_OK does not promise a
    // button.
    command->SetButton(nullptr);
    if (action == CA_Create || action == CA_Paste) return S_OK;
    // A later step may work on a button that an earlier step of the same
    // composite brings back.
    if (isLaterStep) {
        if (action == CA_SetValue && type == CT_Button) return S_OK;
        if ((action == CA_SetValue || action == CA_Replace) && (type == CT_State || type == CT_MultiState))
            return S_OK;
    }
    // Any other lookup error is reduced to S_FALSE here, unlike for pages, where the error code is
    // passed on.
    return S_FALSE;
}
