/*
 * The button states to be positioned are gathered once, at construction, from the view
 * controller's selection, and each is held as its own CPositioningState. Edits are made on these
 * objects, and ApplyToAll copies a text or bitmap position from one to the rest while that mode is
 * on. ApplyChanges then collects the commands of the changed states into one composite and runs it
 * through the view controller. The change flags stay set until that run succeeds.
 */
#include "ui/viewctl/positioning/CPositioningMgr.h"

#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Trace.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <algorithm>

CPositioningMgr::CPositioningMgr(const Services& services, std::int32_t defaultState)
    : m_services(services), m_defaultState(defaultState)
{
    CollectStates();
}

// The manager keeps ownership of the returned state. An index out of range gives null.
CPositioningState* CPositioningMgr::GetState(std::int32_t index) const
{
    if (index < 0 || index >= GetStateCount()) return nullptr;
    return m_states[static_cast<std::size_t>(index)].get();
}

// Panel access and resource folder are handed over before Load, so CollectStates must have read
// them first. A state that fails to load is not stored, and the list can therefore be shorter than
// the selection.
bool CPositioningMgr::AddState(const CTargID& target)
{
    auto state = std::make_unique<CPositioningState>(target, m_defaultState, m_services.docManager);
    state->SetPanelAccess(m_access);
    state->SetResourceFolder(m_folder);
    if (FAILED(state->Load())) {
        TraceMessage("##### CPositioningMgr: Failed to initialize CPositioningState object! #####\n");
        return false;
    }
    m_states.push_back(std::move(state));
    return true;
}

void CPositioningMgr::CollectStates()
{
    CViewController* vc = m_services.viewController;
    if (vc == nullptr) return;
    const CViewController::Targets selection = vc->GetSelection();
    if (selection.empty()) return;
    // Folder and access are read once, for the panel of the first target, and used for every
    // state.
    const std::int32_t panel = selection.front().PanelID();
    if (panel > 0) {
        VARIANT folder;
        if (m_services.docManager != nullptr &&
            m_services.docManager->GetProperty(kPropMapResourceLocation, &folder, panel, 0, 0, 0, -1, 0) == S_OK &&
            folder.vt() == VT_BSTR)
            m_folder = folder.bstrVal();
        if (m_services.pageViews != nullptr) m_access = m_services.pageViews->GetPanelAccess(panel);
    }
    // Explicitly selected states take precedence over the general selection. With them, two or
    // more loaded states are enough to turn on apply-to-all, without comparing sizes.
    const CViewController::Targets& states = vc->GetStateSelection();
    if (!states.empty()) {
        for (const CTargID& t : states) AddState(t);
        m_applyToAll = GetStateCount() >= 2;
        return;
    }
    for (const CTargID& t : selection) {
        // A default state of 1 or more gives one entry per target; below 1 each target is expanded
        // into all its states.
        if (m_defaultState >= 1) {
            AddState(t);
            continue;
        }
        VARIANT count;
        // Stays 1 if the count cannot be read, so the target still gets its first state.
        std::int64_t n = 1;
        if (t.ButtonID() > 0 && m_services.docManager != nullptr &&
            m_services.docManager->GetProperty(kPropButtonStateCount, &count, t.PanelID(), t.PageID(), t.ButtonID(), 0,
                                               -1, 0) == S_OK)
            count.GetInteger(n);
        // The clamp keeps the number of entries between 1 and 256: a count of 0 still gives one
        // state, and a count of 300 stops at 256.
        for (std::int32_t s = 1; s <= std::clamp<std::int64_t>(n, 1, 256); ++s) {
            CTargID state = t;
            state.SetStateID(s);
            state.SetLevel(CTargID::kLevelState);
            AddState(state);
        }
    }
    if (GetStateCount() >= 2) {
        std::int32_t w0 = 0, h0 = 0;
        // Apply-to-all starts on if all buttons have the same width and height, as a position that
        // suits one then fits the others. One size that cannot be read turns it off.
        bool same = SUCCEEDED(m_states.front()->GetButtonSize(&w0, &h0));
        for (const auto& s : m_states) {
            std::int32_t w = 0, h = 0;
            same = same && SUCCEEDED(s->GetButtonSize(&w, &h)) && w == w0 && h == h0;
        }
        m_applyToAll = same;
        const std::vector<CVCPageItem*> focus = vc->GetEditFocusItems();
        // The first state shown is the first one belonging to the button with the edit focus; if
        // none matches, m_first keeps its value.
        if (!focus.empty() && focus.front()->buttonId > 0)
            for (std::int32_t i = 0; i < GetStateCount(); ++i)
                if (m_states[static_cast<std::size_t>(i)]->ButtonId() == focus.front()->buttonId) {
                    m_first = i;
                    break;
                }
    }
}

void CPositioningMgr::ApplyToAll(std::int32_t kind, std::int32_t entry, const CPositioningState& source)
{
    if (!m_applyToAll) return;
    for (const auto& s : m_states) {
        // The source is recognised by panel, page, button and state together, so other states of
        // the same button do receive the position.
        if (s->PanelId() == source.PanelId() && s->PageId() == source.PageId() && s->ButtonId() == source.ButtonId() &&
            s->StateNumber() == source.StateNumber())
            continue;
        if (kind == 3) {
            s->SetTextPosition(source.TextJustification(), source.TextX(), source.TextY());
        } else if (kind == 2) {
            const CPositioningState::Bitmap* b = source.BitmapEntry(entry);
            // Entries count from 1: a state with two bitmaps takes entry 2 but is passed over for
            // entry 3.
            if (b != nullptr && s->BitmapCount() >= entry) s->SetBitmapPosition(entry, b->justification, b->x, b->y);
        }
    }
}

// Returns 1 only if the view controller answered S_OK; having nothing to change also gives 0.
std::int32_t CPositioningMgr::ApplyChanges()
{
    if (m_states.empty() || m_services.viewController == nullptr) return 0;
    std::unique_ptr<CQ8Command> head;
    for (const auto& s : m_states) {
        if (!s->AnyChanged()) continue;
        // For the first changed state head is still null and is filled through the second
        // argument; later states are given that head to join. A null result gives up before
        // anything has been processed.
        if (s->BuildCommands(head.get(), &head) == nullptr) return 0;
    }
    if (!head) return 0;
    head->SetNameIfEmpty(kCommandName);
    const HRESULT hr = m_services.viewController->ProcessCommand(head.get(), CViewController::kModeNormal);
    // Clearing the flags only here lets a failed apply be tried again with the same changes.
    if (hr == S_OK) {
        for (const auto& s : m_states) {
            s->SetChanged(CPositioningState::kTextChanged, false);
            s->SetChanged(CPositioningState::kBitmapsChanged, false);
        }
        return 1;
    }
    if (m_services.prompt != nullptr) m_services.prompt->ShowMessage(GetErrorMessageText(hr), MB_ICONWARNING);
    return 0;
}
