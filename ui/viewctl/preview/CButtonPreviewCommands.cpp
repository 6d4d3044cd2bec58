// Following executed commands: what a command changes of the previewed
// button (single frames, the states' order, sounds, the touch map, the size,
// the background or everything) and the least work that shows it.
#include "ui/viewctl/preview/CButtonPreviewCtrl.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/preview/IButtonPreviewHost.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The numbers of a value: one number or an array of them.
std::vector<std::int32_t> Numbers(const VARIANT* value)
{
    // A null pointer, a value that is neither a number nor an array, and an array whose bound
    // cannot be read give an empty list. Elements that are not integers are left out and later
    // ones move up: 3, a text, 7 gives {3, 7}.
    std::vector<std::int32_t> out;
    if (value == nullptr) return out;
    if (!value->IsArray()) {
        std::int64_t n = 0;
        if (value->GetInteger(n)) out.push_back(static_cast<std::int32_t>(n));
        return out;
    }
    // The bound starts at -1, so the loop does nothing if no bound was set. Reading begins at
    // index 0 and ends after kMaxStates elements, however long the array is.
    std::int32_t upper = -1;
    if (value->parray() == nullptr || SafeArrayGetUBound(value->parray(), 1, &upper) != S_OK) return out;
    for (std::int32_t i = 0; i <= upper && i < CButtonPreviewCtrl::kMaxStates; ++i) {
        VARIANT e;
        std::int64_t n = 0;
        if (SafeArrayGetElement(value->parray(), &i, &e) == S_OK && e.GetInteger(n))
            out.push_back(static_cast<std::int32_t>(n));
    }
    return out;
}

bool Succeeded(const CQ8Command& command)
{
    // An overall result of 0 is enough. Failing that, an array of codes counts as success as soon
    // as one of them is 0: {5, 0, 7} passes, since something was changed and the preview has to
    // follow it.
    std::int32_t result = 0;
    if (command.GetResult(&result) == S_OK && result == 0) return true;
    VARIANT codes;
    if (command.GetResultValue(&codes) != S_OK || !codes.IsArray()) return false;
    for (std::int32_t code : Numbers(&codes))
        if (code == 0) return true;
    return false;
}

}  // namespace

bool CButtonPreviewCtrl::Concerns(const CQ8Command& command) const
{
    // This compares no more than the panel. Page, button and state are matched branch by branch in
    // ApplyCommand, because a panel or palette command reaches the button without carrying its
    // numbers. With nothing loaded m_panelId is 0 and no command gets through.
    return m_panelId > 0 && command.PanelID() == m_panelId && Succeeded(command);
}

// Works in two steps. The command and its subcommands are first gathered into one Changes record,
// then the record is carried out once, so a command that sets both width and height allocates one
// new surface and starts one run.
void CButtonPreviewCtrl::OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command* command, std::int32_t,
                                      std::int32_t)
{
    if (command == nullptr || m_panelId <= 0) return;
    Changes changes;
    ApplyCommand(*command, &changes);
    command->ForEachSubCommand([&](const CQ8Command& sub) {
        // Once a reload is asked for, the remaining subcommands need no look: the button is read
        // again from the document, which already holds their effect.
        if (!changes.reload) ApplyCommand(sub, &changes);
    });
    if (changes.reload) {
        // The numbers are saved because Clear sets them to 0. Clear is needed here, since
        // LoadButton returns at once when asked for the button that is already loaded.
        const std::int32_t panel = m_panelId, page = m_pageId, button = m_buttonId;
        Clear();
        LoadButton(panel, page, button);
        return;
    }
    if (changes.size || changes.background) {
        // The run is cancelled before the lock is taken, as the worker may itself be waiting for
        // that lock.
        CancelRender();
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        if (changes.size && m_renderer != nullptr) {
            // The renderer's rectangle includes its last column and row, hence the -1: left 0 and
            // width 100 give right 99. An override of 0 means that this side was not changed, and
            // both go back to 0 once used.
            if (m_widthOverride > 0) m_renderer->right = m_renderer->left + m_widthOverride - 1;
            if (m_heightOverride > 0) m_renderer->bottom = m_renderer->top + m_heightOverride - 1;
            m_widthOverride = m_heightOverride = 0;
            // Without a surface the cached frames stay as they are.
            if (AllocateSurface(std::max<std::int32_t>(m_renderer->Width(), 1),
                                std::max<std::int32_t>(m_renderer->Height(), 1))) {
                ComputeTouchMapOffset();
                FreeFrames();
            }
        } else {
            // A new background leaves the surface as it is, but it is drawn into the pixels of the
            // frames, so they have to go.
            FreeFrames();
        }
    }
    if (changes.frames || changes.size || changes.background) {
        CancelRender();
        {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            // The state goes back to kIdle under the lock, so TakePaint hands out no frame until a
            // run has made the preview ready again.
            m_renderState = kIdle;
            m_framesRendered = 0;
        }
        // Passing false keeps Layout from dropping frames and starting a run of its own; the run
        // is started just below. Frames still in the cache are skipped by RenderFrame, so the run
        // draws no more than the emptied places.
        Layout(false);
        if (m_enabled && StateCount() > 0) StartRender();
    }
    Repaint();
}

// Returns S_FALSE when the command does not touch this preview and S_OK when it was dealt with;
// the work left to do is noted in changes. The order of the branches matters: palette and bitmap
// entry commands are also CA_SetValue and must be caught before the general property branch.
HRESULT CButtonPreviewCtrl::ApplyCommand(const CQ8Command& command, Changes* changes)
{
    if (!Concerns(command)) return S_FALSE;
    const std::int32_t type = command.Type(), action = command.Action();
    const bool hasStates = StateCount() > 0;
    // A command on a popup page has page number 0 and carries its number in PopupPageID, so one
    // variable serves both kinds of page.
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    const bool sameButton = page == m_pageId && command.ButtonID() == m_buttonId;
    if (action == CA_Convert && hasStates) {
        changes->reload = true;
        return S_OK;
    }
    if (action == CA_SetValue && command.DataItem() != nullptr &&
        ((type == CT_Panel && command.DataItem()->PropertyId() == kPropPanelActivePalette) ||
         (type == CT_PaletteEntry && command.DataItem()->PropertyId() == kPropPaletteColorValue && hasStates))) {
        // Entry -1 stands for any entry: when the panel changes its active palette, a state with
        // any palette colour is affected, not just those using one number.
        std::int32_t entry = -1;
        if (type == CT_Panel) {
            std::int32_t palette = 0;
            std::int64_t n = 0;
            if (command.DataItem()->Value().GetInteger(n)) palette = static_cast<std::int32_t>(n);
            m_palette = palette;
        } else {
            // The code holds the palette in its second byte and the entry in its lowest: 0x0305 is
            // palette 3, entry 5. A command for a palette other than the active one is dropped;
            // palette 0 is let through.
            const std::int32_t palette = (command.PaletteCode() >> 8) & 0xFF;
            if (palette != 0 && palette != (m_palette & 0xFF)) return S_FALSE;
            entry = command.PaletteCode() & 0xFF;
        }
        // This call does more than search: it also makes the renderer resolve the colours again,
        // so it has to come before the new frames are drawn.
        const std::vector<std::int32_t> states = StatesUsingPalette(entry);
        if (states.empty()) return S_FALSE;
        CancelRender();
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        for (std::int32_t s : states) FreeFrame(s);
        changes->frames = true;
        return S_OK;
    }
    if (type == CT_BitmapEntry && sameButton && command.StateID() > 0 &&
        (action == CA_SetValue || action == CA_Create || action == CA_Destroy)) {
        CancelRender();
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        // The state is read from the document as it stands after the command and replaces the
        // renderer's copy. If either step fails, the full reload takes over, which also covers a
        // state that can no longer be read.
        std::unique_ptr<CQ7DataModelItem> state = ReadState(command.StateID());
        if (m_renderer == nullptr || !state || FAILED(m_renderer->ReloadState(state.get()))) {
            changes->reload = true;
            return S_OK;
        }
        FreeFrame(command.StateID());
        changes->frames = true;
        if (m_host != nullptr) m_host->PostPreviewMessage(IButtonPreviewHost::kCheckMarquee, 0);
        return S_OK;
    }
    // For CT_Image the name of the changed image comes in the second value list; without a text
    // there the branch cannot tell which states are concerned and gives up.
    if ((type == CT_Image && (action == CA_Replace || action == CA_Edit)) ||
        (type == CT_DynamicImage && (action == CA_Open || action == CA_Close))) {
        if (!hasStates) return S_FALSE;
        const VARIANT* name = command.SecondValueList();
        if (type == CT_Image && (name == nullptr || name->vt() != VT_BSTR)) return S_FALSE;
        if (type == CT_DynamicImage) {
            // Any dynamic image of the button's states may be the refreshed one.
            changes->frames = true;
            CancelRender();
            FreeFrames();
            return S_OK;
        }
        const std::string image = name->bstrVal();
        // The touch map is an image too, but no state lists it, so it is checked apart.
        // LoadTouchMap clears m_touchMapName before it reads its argument, which is why the name
        // is passed in a separate VARIANT.
        if (image == m_touchMapName) {
            VARIANT v = VARIANT::Bstr(m_touchMapName);
            LoadTouchMap(v);
        }
        const std::vector<std::int32_t> states = StatesUsingImage(image);
        if (states.empty()) return S_FALSE;
        CancelRender();
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        if (m_renderer != nullptr) m_renderer->DropStateCaches();
        for (std::int32_t s : states) FreeFrame(s);
        changes->frames = true;
        return S_OK;
    }
    // Releasing empties the table of opened sounds. After a replace or edit, frames is set
    // although no frame is freed: the new run finds the pictures in place, and its use is that the
    // worker opens the sounds again.
    if (type == CT_Sound && (action == CA_Destroy || action == CA_Replace || action == CA_Edit)) {
        ReleaseSounds();
        if (action != CA_Destroy) changes->frames = true;
        return S_OK;
    }
    if (action == CA_Size && (type == CT_Page || type == CT_PopupPage)) {
        // A resize of the page's items may change the button: read it again.
        if (page == m_pageId) changes->reload = true;
        return S_OK;
    }
    // A page of 0 means a property of the panel and a button of 0 one of the page itself. Both are
    // let in here, and ApplyPropertyChange tells the levels apart.
    if (action == CA_SetValue && (page == m_pageId || page == 0) &&
        (command.ButtonID() == m_buttonId || command.ButtonID() == 0))
        return ApplyPropertyChange(command, changes);
    if (type == CT_State && sameButton && hasStates) return ApplyStateChange(command, changes);
    if (type == CT_Button && sameButton && (action == CA_Destroy || action == CA_Cut)) {
        changes->reload = true;
        return S_OK;
    }
    return S_FALSE;
}

// Sorts the property by level, from the numbers the command carries: page 0 is the panel, a state
// above 0 is a state of the button, button 0 is the page, and what remains is the button itself.
HRESULT CButtonPreviewCtrl::ApplyPropertyChange(const CQ8Command& command, Changes* changes)
{
    const CQ7DataModelItem* item = command.DataItem();
    if (item == nullptr) return S_FALSE;
    const std::int32_t property = item->PropertyId();
    const VARIANT& value = item->Value();
    std::int64_t number = 0;
    const bool isNumber = value.GetInteger(number);
    const std::int32_t n = static_cast<std::int32_t>(number);
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    if (page == 0) {
        if (property == kPropPanelBlinkRate && isNumber) {
            ResetDisplay(true);
            m_blinkRate = static_cast<std::int16_t>(n);
        }
        return S_OK;
    }
    const bool hasStates = StateCount() > 0;
    if (command.StateID() > 0) {
        if (command.ButtonID() != m_buttonId || !hasStates) return S_FALSE;
        // For type 2 a new border means a full load, because LoadAttributes is where the border
        // insets are copied from the renderer.
        if (property == kPropStateBorderName && m_type == 2) {
            changes->reload = true;
        } else if (property == kPropStateSound) {
            ReleaseSounds();
            changes->frames = true;
        } else {
            StopMarquee();
            CancelRender();
            std::int32_t changed = 0;
            {
                std::lock_guard<std::recursive_mutex> render(m_renderLock);
                if (m_renderer == nullptr) return S_FALSE;
                // The renderer reports through changed whether the picture is affected. If not,
                // the cached frame stays and the run that follows passes over it.
                if (FAILED(m_renderer->SetStateProperty(command.StateID(), property, value, &changed))) {
                    changes->reload = true;
                    return S_OK;
                }
                if (changed != 0) FreeFrame(command.StateID());
            }
            changes->frames = true;
            ResetDisplay(true);
            if (m_host != nullptr) m_host->PostPreviewMessage(IButtonPreviewHost::kCheckMarquee, 0);
        }
        return S_OK;
    }
    // A property of the page's own button: only its fill colour counts.
    if (command.ButtonID() == 0) {
        // The page's fill colour shows in the preview just when it is the chosen background, which
        // is m_background 2.
        if (property == kPropStateFillColor && m_background == 2 && value.vt() == VT_BSTR) {
            StopBlink();
            StopAnimation(true);
            StopSounds();
            std::uint32_t argb = 0;
            // The top byte is cut off, leaving red, green and blue: 0x80FF0000 becomes 0xFF0000.
            // If the text is no valid colour, the former fill stays.
            if (ParseColorText(value.bstrVal(), m_panelId, m_palette, &argb) == S_OK) m_pageFill = argb & 0xFFFFFFu;
            changes->background = true;
        }
        return S_OK;
    }
    if (!hasStates && property != kPropButtonType) return S_FALSE;
    bool handled = true;
    switch (property) {
    case kPropButtonType:
        changes->reload = true;
        return S_OK;
    case kPropButtonWidth:
    case kPropButtonHeight:
        StopBlink();
        StopAnimation(true);
        StopSounds();
        // The size is only noted here, at least 1. OnHintObject gives it to the renderer's
        // rectangle together with the other side, after the run has been cancelled.
        if (isNumber) (property == kPropButtonWidth ? m_widthOverride : m_heightOverride) = std::max(n, 1);
        changes->size = true;
        break;
    case kPropButtonMaxActiveState:
        // For type 3 RenderFrame works out the level of each frame from m_maxActive, so a new
        // maximum makes the cached pictures stale. Other types keep their frames.
        if (m_type == 3) {
            changes->reload = true;
            return S_OK;
        }
        ResetDisplay(true);
        if (isNumber) {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            m_maxActive = std::clamp(n, 0, kMaxStates);
            // The displayed state is pulled back into range: state 5 with a new maximum of 3 shows
            // state 3, and a maximum of 0 shows state 1.
            if (m_displayed > m_maxActive) m_displayed = std::max(m_maxActive, 1);
        }
        Repaint();
        break;
    case kPropButtonAnimateTimeUp:
    case kPropButtonAnimateTimeDown:
        if (m_type == 1 && isNumber) {
            ResetDisplay(true);
            (property == kPropButtonAnimateTimeUp ? m_timeUp : m_timeDown) = n;
        }
        break;
    case kPropButtonAutoRepeat:
        ResetDisplay(true);
        m_autoRepeat = (value.vt() == VT_BOOL ? value.boolVal() != VARIANT_FALSE : n != 0);
        break;
    case kPropButtonFeedback:
        if (isNumber) m_feedback = n;
        ResetDisplay(true);
        break;
    case kPropButtonLevelFunction:
        if (isNumber) m_levelFunction = n;
        ResetDisplay(true);
        break;
    case kPropButtonValueDirection:
        StopBlink();
        StopAnimation(true);
        StopSounds();
        if (isNumber) m_direction = n;
        if (m_type == 2) changes->reload = true;
        break;
    case kPropButtonTouchMap: {
        const HRESULT hr = LoadTouchMap(value);
        ResetDisplay(true);
        return hr;
    }
    // The limits are stored first. Type 2 passes the new limit to its renderer, while other types
    // are loaded again; for type 3 the level drawn in each frame is worked out from both limits.
    case kPropButtonRangeLow:
    case kPropButtonRangeHigh:
        if (isNumber) (property == kPropButtonRangeLow ? m_low : m_high) = n;
        if (m_type == 2) {
            std::int32_t redraw = 0;
            {
                std::lock_guard<std::recursive_mutex> render(m_renderLock);
                if (m_renderer != nullptr) m_renderer->SetProperty(property, &value, &redraw);
            }
            ResetDisplay(true);
        } else {
            changes->reload = true;
        }
        return S_OK;
    case kPropButtonRangeDragIncrement:
        if (isNumber) m_dragIncrement = n;
        break;
    case kPropButtonRangeTimeUp:
    case kPropButtonRangeTimeDown:
        if ((m_type == 2 || m_type == 3) && isNumber) {
            ResetDisplay(true);
            (property == kPropButtonRangeTimeUp ? m_timeUp : m_timeDown) = n;
        }
        break;
    case kPropButtonCursorName:
    case kPropButtonCursorColor:
    case kPropButtonSliderName:
    case kPropButtonSliderColor:
        changes->reload = true;
        return S_OK;
    default: handled = false; break;
    }
    if (!handled) return S_FALSE;
    // Properties that ended their case with break are also passed to the renderer, so that its
    // copy of the button agrees with the members set above.
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    std::int32_t redraw = 0;
    if (m_renderer != nullptr) m_renderer->SetProperty(property, &value, &redraw);
    return S_OK;
}

// Builds a second renderer from the document and swaps it in only after it has loaded, so a
// failure leaves m_renderer untouched and the caller can ask for a reload. The caller must hold
// the render lock and must have set m_stateCount, which says how many states are read.
HRESULT CButtonPreviewCtrl::RebuildStates()
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_UNEXPECTED;
    std::unique_ptr<CQ7DataModelItem> tree = CPageViewLoader::WriteButtonData(*dm, m_panelId, m_pageId, m_buttonId);
    if (!tree) return E_FAIL;
    for (std::int32_t s = 1; s <= m_stateCount; ++s) {
        std::unique_ptr<CQ7DataModelItem> state = ReadState(s);
        if (!state) return E_FAIL;
        // release hands the state over to the tree, which owns it from here on.
        tree->AddChild(state.release());
    }
    auto renderer = std::make_unique<CFGButton>(m_panelId, m_pageId, m_buttonId, nullptr);
    // The panel access is taken from the old renderer, so this has to happen before that one is
    // replaced.
    renderer->SetPanelAccess(m_renderer != nullptr ? m_renderer->GetPanelAccess() : nullptr);
    renderer->SetBorderCache(m_services.borderCache);
    renderer->SetProjectFolder(m_resourceLocation);
    if (FAILED(renderer->LoadFromDataModel(tree.get()))) return E_FAIL;
    m_renderer = std::move(renderer);
    return S_OK;
}

// Replacing or editing reloads the states concerned. Adding, removing or moving changes their
// numbers, so the cached frames are shifted along and the renderer is rebuilt, and just the empty
// places are drawn again.
HRESULT CButtonPreviewCtrl::ApplyStateChange(const CQ8Command& command, Changes* changes)
{
    const std::int32_t action = command.Action();
    const std::int32_t state = command.StateID();
    if (action == CA_Replace || action == CA_Edit) {
        std::vector<std::int32_t> states = Numbers(command.ValueList());
        if (states.empty() && state > 0) states.push_back(state);
        CancelRender();
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        for (std::int32_t s : states) {
            std::unique_ptr<CQ7DataModelItem> item = ReadState(s);
            if (m_renderer == nullptr || !item || FAILED(m_renderer->ReloadState(item.get()))) {
                changes->reload = true;
                return S_OK;
            }
            FreeFrame(s);
        }
        changes->frames = true;
        return S_OK;
    }
    if (action != CA_Create && action != CA_Insert && action != CA_Destroy && action != CA_Cut && action != CA_Move)
        return S_FALSE;
    std::vector<std::int32_t> sources, destinations;
    if (action == CA_Move) {
        sources = Numbers(command.ValueList());
        destinations = Numbers(command.SecondValueList());
        // The two lists are read as pairs, source i going to destination i. Lists of different
        // length are refused before anything has been stopped or moved.
        if (sources.size() != destinations.size()) return E_INVALIDARG;
    }
    StopMarquee();
    CancelRender();
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    // The document has already carried out the command, so this is the new count, while m_frames
    // still has the old length. If it cannot be read, the old count stands.
    const std::int32_t count =
        std::clamp(ReadInt(kPropButtonStateCount, m_pageId, m_buttonId, 0, m_stateCount), 0, kMaxStates);
    // The frames move with their states; those of removed states give their
    // memory back for the next frames.
    std::vector<std::optional<CPreviewFrame>>& frames = m_frames;
    if (action == CA_Create || action == CA_Insert) {
        // The new state goes at its number (after the last when beyond).
        const std::int32_t at = std::clamp(state > 0 ? state : count, 1, static_cast<std::int32_t>(frames.size()) + 1);
        frames.insert(frames.begin() + (at - 1), std::nullopt);
    } else if (action == CA_Destroy || action == CA_Cut) {
        if (state >= 1 && state <= static_cast<std::int32_t>(frames.size())) {
            RecycleFrame(frames[state - 1]);
            frames.erase(frames.begin() + (state - 1));
        }
    } else {
        // The listed states go to their destinations; the others fill the
        // remaining places in their old order.
        const std::int32_t total = static_cast<std::int32_t>(frames.size());
        // With frames A B C D, source {4} and destination {1}, D goes to place 1 and A B C fill
        // places 2 to 4, giving D A B C.
        std::vector<std::optional<CPreviewFrame>> moved(frames.size());
        std::vector<bool> taken(frames.size(), false), placed(frames.size(), false);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::int32_t s = sources[i], d = destinations[i];
            // A pair with a number out of range, or one whose source or destination was used by an
            // earlier pair, is skipped. Its frame is not lost: it is placed with the others below.
            if (s < 1 || s > total || d < 1 || d > total || placed[d - 1] || taken[s - 1]) continue;
            moved[d - 1] = std::move(frames[s - 1]);
            taken[s - 1] = placed[d - 1] = true;
        }
        std::size_t next = 0;
        for (std::int32_t s = 0; s < total; ++s) {
            if (taken[s]) continue;
            while (next < placed.size() && placed[next]) ++next;
            if (next >= placed.size()) break;
            moved[next] = std::move(frames[s]);
            placed[next] = true;
        }
        frames = std::move(moved);
    }
    // Brings the cache to the document's count. Surplus frames give back their memory first, since
    // resize would just destroy them; missing places are added empty.
    for (std::size_t i = static_cast<std::size_t>(count); i < frames.size(); ++i) RecycleFrame(frames[i]);
    frames.resize(static_cast<std::size_t>(count));
    // The count has to be set before RebuildStates, which reads the states from 1 up to it.
    m_stateCount = count;
    if (FAILED(RebuildStates())) {
        changes->reload = true;
        return S_OK;
    }
    m_maxActive = std::clamp(ReadInt(kPropButtonMaxActiveState, m_pageId, m_buttonId, 0, m_maxActive), 0, kMaxStates);
    if (m_displayed > m_stateCount) m_displayed = m_stateCount;
    changes->frames = true;
    if (action == CA_Move) ResetDisplay(true);
    return S_OK;
}

std::vector<std::int32_t> CButtonPreviewCtrl::StatesUsingImage(const std::string& name) const
{
    std::vector<std::int32_t> states;
    if (name.empty()) return states;
    const bool dynamic = name.front() == '\x04';
    const auto names = [&](const std::string& value) {
        return value == name && (dynamic || value.empty() || value.front() != '\x04');
    };
    // A state counts when the image is its tint mask or one of its bitmap entries. At most 256
    // entries are looked at, and the search ends at the first match, so a state is listed once, in
    // rising order.
    for (std::int32_t s = 1; s <= m_stateCount; ++s) {
        bool uses = names(ReadStateText(kPropStateTintmaskImage, s));
        const std::int32_t entries = std::min(ReadInt(kPropStateBitmapEntryCount, m_pageId, m_buttonId, s, 0), 256);
        for (std::int32_t e = 1; e <= entries && !uses; ++e) {
            VARIANT v;
            if (m_services.docManager != nullptr &&
                m_services.docManager->GetProperty(kPropBitmapBitmap, &v, m_panelId, m_pageId, m_buttonId, s, -1, e) ==
                    S_OK &&
                v.vt() == VT_BSTR)
                uses = names(v.bstrVal());
        }
        if (uses) states.push_back(s);
    }
    return states;
}

// Lists the states with a colour given by palette number; an entry below 0 accepts any number.
// Although const, it also sets those colours again in the renderer, and therefore takes the render
// lock.
std::vector<std::int32_t> CButtonPreviewCtrl::StatesUsingPalette(std::int32_t entry) const
{
    std::vector<std::int32_t> states;
    static constexpr std::int32_t kColours[] = {kPropStateBorderColor, kPropStateFillColor, kPropStateTextColor,
                                                kPropStateSubPageLayoutColor};
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    for (std::int32_t s = 1; s <= m_stateCount; ++s) {
        bool touched = false;
        for (const std::int32_t property : kColours) {
            const std::string text = ReadStateText(property, s);
            // A text beginning with a digit is taken as a palette entry, so "12" matches entry 12.
            // Other texts name a colour in another way and do not change with the palette.
            if (text.empty() || text.front() < '0' || text.front() > '9') continue;
            if (entry >= 0 && std::atoi(text.c_str()) != entry) continue;
            // The same text resolves to the new colour.
            std::int32_t changed = 0;
            if (m_renderer != nullptr) m_renderer->SetStateProperty(s, property, VARIANT::Bstr(text), &changed);
            touched = true;
        }
        if (touched) states.push_back(s);
    }
    return states;
}
