// An edited value of the States list becomes one set-value command per
// addressed state, joined into one composite and run through the view
// controller as one undo step; a new bitmap entry list becomes one
// "Bitmap Entries Change" composite. The results decide what the row shows.
#include "ui/properties/states/CStatePropListCtrl.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelUtilities.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/states/CBitmapEntriesPropertyItem.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QCursor>

#include <new>

namespace {

// Turns one edit in a row into commands for the states that row stands for, runs them as a unit
// and reports the result. GetAddressedStates picks the states, BuildStateCommands or
// OnBitmapEntriesChanging builds a tree whose first command is the root, and RunAndReport executes
// it and compares the successes with the number of commands built. While the tree runs,
// m_ownCommand marks it so that the hint handling can recognise the list's own change. The
// handlers then return whether the row may keep the new value.
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would restore one more cursor than was set.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Replaces the first %s only and leaves a pattern without one unchanged. The text is inserted as
// it is, so a percent sign in it is not read as a format.
std::string Format(const char* pattern, const std::string& text)
{
    std::string out = pattern;
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

std::unique_ptr<CQ8Command> StateCommand(std::int32_t action, std::int32_t type, const VARIANT& propertyId,
                                         const VARIANT& value, std::int32_t panelId,
                                         const CStatePropListCtrl::StateRef& s, std::int32_t itemIndex)
{
    return std::make_unique<CQ8Command>(action, type, propertyId, value, panelId, s.pageId, s.buttonId, s.state, 0, 0,
                                        0, 0, itemIndex, 0, 0, 0);
}

}  // namespace

// Selected states take priority: they are addressed on the first button, and the row's category is
// not consulted. Otherwise the category's item data gives the state, with 0 meaning all states of
// each shown button. If a state count cannot be read the result is false and out may be partly
// filled.
bool CStatePropListCtrl::GetAddressedStates(const CPropertyItemBase* row, std::vector<StateRef>* out) const
{
    out->clear();
    if (!m_selectedStates.empty()) {
        const Entry e = m_buttons.empty() ? Entry{} : m_buttons.begin()->second;
        for (const std::int32_t s : m_selectedStates)
            out->push_back(StateRef{EntryPage(e), std::max(e.buttonId, 0), s});
        return !out->empty();
    }
    const CPropertyItemBase* category = row != nullptr ? row->GetParent() : nullptr;
    if (category == nullptr) return false;
    const std::int32_t s = static_cast<std::int32_t>(category->GetItemData());
    const auto addEntry = [&](const Entry& e) {
        std::int32_t count = 0;
        if (StateCountOf(e, &count) != S_OK) return false;
        // With buttons of 2 and 4 states, category 0 yields 6 targets and category 3 yields just
        // the second button's state 3.
        if (s == 0) {
            for (std::int32_t n = 1; n <= count; ++n) out->push_back(StateRef{EntryPage(e), std::max(e.buttonId, 0), n});
        } else if (count >= s && (e.buttonId > 0 || s == 1)) {
            out->push_back(StateRef{EntryPage(e), std::max(e.buttonId, 0), s});
        }
        return true;
    };
    if (m_buttons.empty()) {
        if (!addEntry(Entry{})) return false;
    } else {
        for (const auto& [key, e] : m_buttons)
            if (!addEntry(e)) return false;
    }
    return !out->empty();
}

// For such a row RunAndReport is told not to mark the tree as its own, so OnHintObject treats its
// steps like foreign commands and updates the single state rows too.
bool CStatePropListCtrl::IsAllStatesWithSeveralButtons(const CPropertyItemBase* row) const
{
    return m_selectedStates.empty() && m_buttons.size() >= 2 && row != nullptr && row->GetParent() != nullptr &&
           row->GetParent()->GetItemData() == 0;
}

// The first command becomes the root and the others its children: three states give one root, two
// children and a count of 3. The caller passes an empty root and must not run it after false.
bool CStatePropListCtrl::BuildStateCommands(const std::vector<StateRef>& states, std::int32_t propertyId,
                                            const VARIANT& value, std::unique_ptr<CQ8Command>* root,
                                            std::int32_t* count) const
{
    *count = 0;
    try {
        for (const StateRef& s : states) {
            auto command = StateCommand(CA_SetValue, CT_State, VARIANT::I4(propertyId), value, m_panelId, s, 0);
            if (!*root)
                *root = std::move(command);
            else if ((*root)->AddSubCommand(std::move(command)) != S_OK)
                return false;
            ++*count;
        }
    } catch (const std::bad_alloc&) {
        root->reset();
        return false;
    }
    return *root != nullptr;
}

// Returns -1 if the tree could not be run, 0 if all steps succeeded, 1 if some did and 2 if none
// did. With a count of 5, 5 successes give 0, 3 give 1 and 0 give 2. The nonzero results other
// than a missing view controller come with a message and return the focus to the list.
int CStatePropListCtrl::RunAndReport(CQ8Command& root, std::int32_t count, bool own)
{
    if (m_services.viewController == nullptr) return -1;
    // Set for the duration of ProcessCommand, because hints raised during the run compare against
    // this address. The caller owns root and frees it later, so the pointer is cleared right after
    // the call.
    if (own) m_ownCommand = &root;
    const HRESULT hr = m_services.viewController->ProcessCommand(&root, CViewController::kModeNormal);
    m_ownCommand = nullptr;
    if (hr != S_OK) {
        ShowMessage(kCommandFailedText, MB_OK | MB_ICONERROR);
        setFocus();
        return -1;
    }
    const ResultTally tally = TallyResults(root);
    const std::int32_t successes = tally.successes;
    const HRESULT firstFailure = tally.firstFailure;
    const bool oneCode = tally.oneCode;
    if (successes >= count) return 0;
    if (successes > 0) {
        // A reason is named when oneCode is set and the code is not 1; otherwise the general text
        // is shown.
        if (oneCode && firstFailure != 1)
            ShowMessage(Format(kPartialWithReasonText, GetErrorMessageText(firstFailure)), MB_OK | MB_ICONWARNING);
        else
            ShowMessage(kPartialText, MB_OK | MB_ICONWARNING);
        setFocus();
        return 1;
    }
    ShowMessage(oneCode && firstFailure != 1 && firstFailure != S_OK ? GetErrorMessageText(firstFailure) : kNotValidText,
                MB_OK | MB_ICONWARNING);
    setFocus();
    return 2;
}

bool CStatePropListCtrl::OnValueChanging(CPropertyItemBase* item, const VARIANT& newValue)
{
    // A replacement left by an earlier edit must not be applied to this one.
    m_replacement.reset();
    m_replacementRow = nullptr;
    if (item == nullptr || m_readOnly) return false;
    const std::int32_t propertyId = RowPropertyId(item);
    VARIANT value = newValue;

    // Control characters: removed after the user agrees; the Text row and
    // multi-line rows keep their line breaks.
    if (value.vt() == VT_BSTR && propertyId != kPropStateTintmaskImage) {
        const auto* text = dynamic_cast<const CTextPropertyItem*>(item);
        const std::int32_t keepLineBreaks =
            (text != nullptr && text->GetMode() == CTextPropertyItem::kMultiLine) || propertyId == kPropStateText ? 1
                                                                                                                  : 0;
        std::string cleaned = value.bstrVal();
        if (!StripControlCharacters(cleaned, keepLineBreaks)) {
            // Declining cancels the edit before a command is built, so the model is untouched.
            if (ShowMessage(kControlCharactersText, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
            value = VARIANT::Bstr(std::move(cleaned));
        }
    }

    // Running the commands can lead to the row being destroyed, so it is watched from before the
    // run and item is not used again until Alive has confirmed it.
    const CPropertyItemBase::CWatch watch = item->Watch();
    std::unique_ptr<CQ8Command> root;
    std::int32_t count = 0;
    int outcome = -1;
    {
        CWaitCursor wait;
        std::vector<StateRef> states;
        if (!GetAddressedStates(item, &states)) return false;
        if (!BuildStateCommands(states, propertyId, value, &root, &count)) return false;
        outcome = RunAndReport(*root, count, !IsAllStatesWithSeveralButtons(item));
    }
    if (outcome < 0 || outcome == 2) return false;
    if (!watch.Alive()) return false;
    if (outcome == 1) {
        // After partial success the addressed states may differ, and an empty value is how a row
        // shows a mix.
        value = VARIANT();
        // A gradient row takes its colours without the grid's after-change
        // hook, so it cannot show the mix itself: the rows are read again.
        if (propertyId == kPropStateFillGradientColors) PostRebuild();
    }
    // The row is about to take newValue, so a cleaned text or an emptied mix is left in
    // m_replacement for it. The type is compared as well as the content.
    if (!(value == newValue) || value.vt() != newValue.vt()) {
        m_replacementRow = item;
        m_replacement = std::make_unique<VARIANT>(value);
    }
    return true;
}

// Replaces the whole list in each addressed state: one Destroy, then a Create and three field
// commands per entry. Two states with three entries give 2 x (1 + 3 x 4) = 26 commands. An empty
// list sends just the Destroy.
bool CStatePropListCtrl::OnBitmapEntriesChanging(CPropertyItemBase* item, const BitmapEntryList& entries)
{
    if (item == nullptr || m_readOnly) return false;
    std::unique_ptr<CQ8Command> root;
    std::int32_t count = 0;
    int outcome = -1;
    const CPropertyItemBase::CWatch watch = item->Watch();
    {
        CWaitCursor wait;
        std::vector<StateRef> states;
        if (!GetAddressedStates(item, &states)) return false;
        try {
            // Counts each command added, the root included, since RunAndReport takes fewer
            // successes than count as a partial result.
            const auto add = [&](std::unique_ptr<CQ8Command> command) {
                if (!root) {
                    root = std::move(command);
                    root->SetNameIfEmpty(kBitmapEntriesCommandName);
                } else if (root->AddSubCommand(std::move(command)) != S_OK) {
                    return false;
                }
                ++count;
                return true;
            };
            for (const StateRef& s : states) {
                // Must precede the creates: the numbering below restarts at 1 for each state and
                // would otherwise address old entries.
                if (!add(StateCommand(CA_Destroy, CT_BitmapEntry, VARIANT(), VARIANT(), m_panelId, s, 0))) return false;
                std::int32_t number = 1;
                for (const BitmapEntry& e : entries) {
                    if (!add(StateCommand(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap),
                                          VARIANT::Bstr(e.fileName), m_panelId, s, 0)))
                        return false;
                    const std::pair<std::int32_t, std::int32_t> fields[] = {{kPropBitmapJustification, e.justification},
                                                                            {kPropBitmapXOffset, e.xOffset},
                                                                            {kPropBitmapYOffset, e.yOffset}};
                    // Sent as VT_I2, the type ReadSourceEntries accepts for these fields. The
                    // entry must already exist, so its Create comes first.
                    for (const auto& [id, v] : fields)
                        if (!add(StateCommand(CA_SetValue, CT_BitmapEntry, VARIANT::I4(id),
                                              VARIANT::I2(static_cast<std::int16_t>(v)), m_panelId, s, number)))
                            return false;
                    ++number;
                }
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!root) return false;
        outcome = RunAndReport(*root, count, !IsAllStatesWithSeveralButtons(item));
    }
    if (outcome != 0) {
        // Some steps were refused, or the run stopped part-way: the states
        // may hold entries the row does not show (or the other way round),
        // so the rows are read again from the model after this message.
        PostRebuild();
    }
    if (outcome < 0 || outcome == 2) return false;
    return watch.Alive();
}
