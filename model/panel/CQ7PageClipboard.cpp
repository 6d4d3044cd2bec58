// Pastes onto a page within the command that runs: buttons from a
// single-button or a "Multi-Button" clipboard tree, and the replacement of
// the page's own state from a state clipboard tree. On first execution the
// text comes from the clipboard and the command is given the text that makes
// a redo paste the same objects with the same ids; a redo pastes that text.
#include "model/panel/CQ7Page.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/hosts/ITextTransport.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/CMementoSwap.h"
#include "model/panel/CPanelClipboardFlags.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/panel/PanelClipboardItems.h"
#include "model/panel/PastedFilesTakeBack.h"
#include "model/panel/PastedTargets.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>

using ClipboardTrees::ChildOf;
using ClipboardTrees::FindChild;
using ClipboardTrees::FormatTree;
using ClipboardTrees::ParseTree;
using ClipboardTrees::ReadClipboardText;

namespace {

constexpr HRESULT kPageFull = MakeHResult(0xF0000814u);
// Takes the place of kPageFull when a single button finds no room. ExecuteCommand turns kPageFull
// into S_OK, since part of a multi-button paste may have fitted; a single button that did not fit
// has to stay a failure.
constexpr HRESULT kPageFullSingle = MakeHResult(0xF0000841u);

// A redo adds the button under its stored id and keeps its z-order.
constexpr std::int32_t kAddRedoPaste = 6;

void Trace(const char* message)
{
    // The message goes in as an argument of "%s", so a percent sign in it is not read as a format.
    RVL_TRACE_WHERE();
    TraceMessage("%s", message);
}

// Makes a fill or border colour text opaque: "#RRGGBBAA" gets "FF" as its
// alpha, a shorter "#..." text gets "FF" appended.
void MakeOpaque(CQ7State& state, std::int32_t propertyId)
{
    VARIANT value;
    if (state.GetProperty(propertyId, &value, 0) != S_OK || value.vt() != VT_BSTR) return;
    std::string text = value.bstrVal();
    // Text without a leading '#', such as a colour name, stays as it is.
    if (text.empty() || text[0] != '#') return;
    // Nine characters are '#' and eight digits, so the alpha starts at index 7: "#11223380"
    // becomes "#112233FF", and "#112233" grows to the same text.
    if (text.size() == 9)
        text.replace(7, 2, "FF");
    else
        text += "FF";
    state.SetProperty(propertyId, VARIANT::Bstr(text));
}

}  // namespace

// ---- Buttons ---------------------------------------------------------------

HRESULT CQ7Page::PasteButtonsFromClipboard(CQ7Button*, VARIANT_BOOL undoable, VARIANT_BOOL format,
                                           VARIANT_BOOL scaleFlag)
{
    return PanelClipboardItems::PasteButtonText(m_panel, GetCommand(), undoable, format,
                                                [&](const std::string& text, VARIANT_BOOL fromClipboard) {
                                                    // The callback's second argument tells PasteButtons
                                                    // whether the text is fresh from the clipboard; only
                                                    // then are images, sounds and data sources brought
                                                    // in and relinked.
                                                    return PasteButtons(text, scaleFlag, fromClipboard);
                                                });
}

// The first child of the page item decides the path: "Multi-Button" hands the whole tree to the
// page reader, while other text makes the second child the one button to build and add here.
// S_FALSE for empty text comes back before anything is touched.
HRESULT CQ7Page::PasteButtons(const std::string& text, VARIANT_BOOL scaleFlag, VARIANT_BOOL fromClipboard)
{
    if (text.empty()) return S_FALSE;
    CQ8Command* command = GetCommand();
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseTree(GetTransport(), text, &tree);
    if (hr != S_OK) return hr;

    const CQ7DataModelItem* pageItem = FindChild(tree.get(), kPropPagePage);
    const CQ7DataModelItem* typeItem = ChildOf(pageItem, 0);
    if (!typeItem) {
        Trace("ERROR: Error retrieving value from DataModelItem\n");
        return E_INVALIDARG;
    }
    if (typeItem->Value().vt() != VT_BSTR) {
        Trace("ERROR: Invalid value in the page tag\n");
        return E_UNEXPECTED;
    }
    const bool multi = typeItem->Value().bstrVal() == "Multi-Button";
    // True only under an undoable command. A redo runs without this, so it keeps the stored ids
    // and builds no new undo or redo.
    const bool first = command && command->IsUndoable();
    const VARIANT_BOOL scale = scaleFlag == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;

    // The images and sounds of the copy come into the project first; a
    // single button that does not get onto the page takes them away again.
    CPastedResources images;
    CPastedResources sounds;
    std::map<std::string, std::string> sources;
    // Each return between here and Keep() ends the guard's scope without Keep(), so new exits in
    // the single-button path need no cleanup of their own. Several buttons, or text that is not
    // from the clipboard, give it no panel.
    PastedFilesTakeBack takeBack(fromClipboard == VARIANT_TRUE && !multi ? m_panel : nullptr);
    if (fromClipboard == VARIANT_TRUE && m_panel) {
        m_panel->PasteImages(scale, &images);
        m_panel->PasteSounds(&sounds);
        m_panel->PasteButtonDataSources(&sources);
    }

    if (!multi) {
        const CQ7DataModelItem* buttonItem = ChildOf(pageItem, 1);
        if (!buttonItem || buttonItem->PropertyId() != kPropButtonButton) {
            Trace("ERROR: Error retrieving value from DataModelItem\n");
            return E_INVALIDARG;
        }
        std::unique_ptr<CQ7Button> button(new (std::nothrow) CQ7Button(m_buttonPanel));
        if (!button) return E_OUTOFMEMORY;
        button->SetBoundHeight(m_height);
        button->SetBoundWidth(m_width);
        button->SetHolder(this);
        button->SetCommand(command);
        std::int32_t provisional = 0;
        // Gives the button an id to be read under; no slot is taken yet, and reading may replace
        // it.
        GetNextFreeButtonID(&provisional);
        button->SetID(provisional);
        button->SetReadingFlag(VARIANT_TRUE);
        CQ8Command* running = m_panel ? m_panel->PanelCommand() : nullptr;
        // The mark has to be set before ReadButtonData, because MovePastedButtonTargets later uses
        // it together with the id the button was read under.
        const PastedTargetsMark mark = MarkPastedTargets(running);
        hr = button->ReadButtonData(buttonItem, 0, 0, -1, scaleFlag == VARIANT_TRUE ? -1 : 0, tree.get());
        button->SetReadingFlag(VARIANT_FALSE);
        // The command does not outlive the paste; the button keeps none.
        button->SetCommand(nullptr);
        if (hr != S_OK) return hr;
        button->SelectStates(nullptr, nullptr);
        if (fromClipboard == VARIANT_TRUE && m_panel) {
            const std::list<CQ7Button*> buttons {button.get()};
            const std::list<CQ7State*> states(button->SelectedStates().begin(), button->SelectedStates().end());
            m_panel->RelinkPastedResources(buttons, states, images, sounds);
            m_panel->RemapPastedDataSources(buttons, sources);
        }
        // AddButton empties the unique_ptr whether it accepts or refuses, and may assign a
        // different id, so the id from the read is saved first.
        const std::int32_t readId = button->ID();
        std::int32_t id = readId;
        CQ7Button* added = nullptr;
        if (first) {
            // The id from the text is kept if it lies in range and its slot is free. Otherwise the
            // search starts at the page's id hint and not at 1: with the hint at 12 and slots 12
            // and 13 taken, the button gets 14.
            if (id < 1 || id > kMaxButtons || Slot(id)) GetNextFreeButtonID(&id);
            hr = AddButton(&button, id, kAddPaste, &added);
            if (hr == kPageFull) hr = kPageFullSingle;
        } else {
            // A redo does not look for another id: if the stored one is taken, AddButton refuses
            // with S_FALSE. Its z-order changes only if it clashes with that of another button.
            hr = AddButton(&button, id, kAddRedoPaste, &added);
        }
        if (hr != S_OK || !added) return hr != S_OK ? hr : E_FAIL;
        // From here the button is on the page and uses the pasted files, so they must stay even if
        // building the redo text fails below.
        takeBack.Keep();
        // The page may have given it another id than the one it was read under.
        MovePastedButtonTargets(running, mark, m_id, readId, added->ID());
        if (command) {
            // The command has to name the new button before RecordUndo runs. DestroyButton falls
            // back on the button id when a command carries no object.
            command->SetButton(added);
            command->SetButtonID(added->ID());
        }
        if (Q8DataModel::CQ8ActionContainer* actions = added->GetActionContainer())
            actions->ResolveActionTargets();
        if (!first || !command) return S_OK;
        if (scale == VARIANT_TRUE && m_panel) {
            std::list<CQ7State*> states;
            added->SelectStates(nullptr, &states);
            m_panel->DiscardUnusedOriginalImages(command, states);
        }

        // The redo pastes this very button; the undo takes it off again.
        std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(kPropPanelPanel));
        if (!root) return E_OUTOFMEMORY;
        // Written only after AddButton, so that the text holds the id the button finally got and
        // not the one from the clipboard.
        hr = added->WriteClipboardData(root.get(), 0, 2);
        std::string redo;
        if (hr == S_OK) hr = FormatTree(GetTransport(), root.get(), &redo);
        if (hr != S_OK) return hr;
        command->SetText(VARIANT::Bstr(std::move(redo)));
        const VARIANT empty{};
        return RecordUndo(&empty);
    }

    // Several buttons: the page reader adds them and records their removal.
    std::unique_ptr<CMementoSwap> swap;
    // Exists only on a first execution. Code below the check of "first" may therefore use it
    // untested, while earlier exits must test it.
    if (first) swap = std::make_unique<CMementoSwap>(command);
    // Has to be collected before the read, as the pasted buttons are found by comparison: ids 1
    // and 2 before and 1 to 4 after mean that 3 and 4 are new.
    const std::set<std::int32_t> before = PanelClipboardItems::ButtonIds(*this);
    hr = ReadPageData(tree.get(), nullptr, first ? -1 : 0, -1, -1, scaleFlag == VARIANT_TRUE ? -1 : 0);
    // A full page is no reason to give up: on a page with 498 of its 500 buttons, AddButton takes
    // two more and refuses the next. Those two still need their resources relinked and a redo.
    if (hr != S_OK && hr != kPageFull) {
        if (swap) swap->Restore();
        return hr;
    }
    const HRESULT readResult = hr;
    std::list<CQ7Button*> pastedButtons;
    std::list<CQ7State*> pastedStates;
    PanelClipboardItems::NewButtons(*this, before, &pastedButtons, &pastedStates);
    if (fromClipboard == VARIANT_TRUE && m_panel)
        m_panel->RelinkPastedResources(pastedButtons, pastedStates, images, sounds);
    if (fromClipboard == VARIANT_TRUE && m_panel) m_panel->RemapPastedDataSources(pastedButtons, sources);
    if (!first) return readResult;
    if (scale == VARIANT_TRUE && m_panel) m_panel->DiscardUnusedOriginalImages(command, pastedStates);

    // The redo command: a tree of exactly the buttons that were pasted, in
    // id order, each with its id.
    std::unique_ptr<CQ7DataModelItem> root = PanelClipboardItems::MakeMultiButtonTree(m_panel, pastedButtons);
    if (!root) {
        swap->Restore();
        return E_OUTOFMEMORY;
    }
    std::string redoText;
    hr = FormatTree(GetTransport(), root.get(), &redoText);
    if (hr == S_OK) {
        try {
            std::unique_ptr<CQ8Command> redo =
                PanelClipboardItems::MakeRedoCopy(*this, *command, VARIANT::Bstr(std::move(redoText)));
            redo->SetPage(nullptr);
            redo->SetNameIfEmpty("Multi-Button Paste");
            // The redo may run after an undo has destroyed the pasted buttons, so it must not hold
            // pointers to objects of this run.
            redo->ClearObjectPointers();
            command->Memento()->SetRedoCommand(std::move(redo));
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    }
    // Also reached when the redo could not be built: the buttons are on the page by now, so what
    // was recorded for them is merged and not dropped.
    swap->Merge();
    // A failed redo outranks the result of the read; otherwise kPageFull is passed on, so that the
    // caller can record a partial paste.
    return hr == S_OK ? readResult : hr;
}

// ---- The page's own state -----------------------------------------------------

HRESULT CQ7Page::PasteStatesFromClipboard(CQ7State*, VARIANT_BOOL undoable)
{
    CQ8Command* command = GetCommand();
    if (undoable != VARIANT_FALSE) {
        // Lives until the return, so it spans the nested PasteStates call whichever source the
        // text has.
        CPanelClipboardFlags paste(m_panel);
        // Text already in the command wins over the clipboard, so repeating the command does not
        // depend on what was copied since.
        if (command && !command->Text().empty()) return PasteStates(command->Text(), VARIANT_FALSE);
        std::string text;
        if (!ReadClipboardText(MCF_State, &text) || text.empty()) return S_FALSE;
        return PasteStates(text, VARIANT_TRUE);
    }
    if (!command) return S_FALSE;
    return PasteStates(command->Text(), VARIANT_FALSE);
}

namespace {

// The clipboard text of a page's own state as it is now.
HRESULT OwnStateText(const CQ7State& state, ITextTransport* transport, std::string* text)
{
    // PasteStates calls this twice, before the change for the undo text and after it for the redo
    // text. Both are read back by PasteStates itself, so the tree must keep the shape it parses.
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(kPropPanelPanel));
    if (!root) return E_OUTOFMEMORY;
    const HRESULT hr = state.WriteClipboardData(root.get(), 2);
    if (hr != S_OK) return hr;
    return FormatTree(transport, root.get(), text);
}

bool NamesStates(const CQ8Command& command)
{
    // Checks the action and the kind of value only, not which state numbers are given. A single
    // integer or an array of 32-bit integers passes.
    if (command.Action() != CA_Replace && command.Action() != CA_Edit) return false;
    const CQ7DataModelItem* item = command.DataItem();
    if (!item) return false;
    const VARTYPE vt = item->Value().vt();
    return vt == VT_I4 || vt == VT_I2 || vt == (VT_ARRAY | VT_I4);
}

}  // namespace

// Replaces the page's own state with one from the text. Source types 1 and 3 are read as a whole
// button whose state 1 is taken; other types have their state item read directly. On a first
// execution the old and the new state are stored as the texts of an undo and a redo command, which
// come back through this method.
HRESULT CQ7Page::PasteStates(const std::string& text, VARIANT_BOOL fromClipboard)
{
    if (text.empty()) return S_FALSE;
    CQ8Command* command = GetCommand();
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseTree(GetTransport(), text, &tree);
    if (hr != S_OK) return hr;
    const CQ7DataModelItem* buttonItem = ChildOf(FindChild(tree.get(), kPropPagePage), 1);
    const CQ7DataModelItem* typeItem = ChildOf(buttonItem, 0);
    std::int64_t sourceType = 0;
    if (!typeItem || !typeItem->Value().GetInteger(sourceType)) {
        Trace("ERROR: Invalid value or type in the button tag\n");
        return E_UNEXPECTED;
    }
    const bool first = command && command->IsUndoable();
    std::string undoText;
    if (first) {
        // Must precede any change to the state, and comes before the resource paste so that a
        // failure here leaves no pasted files behind.
        hr = OwnStateText(m_state, GetTransport(), &undoText);
        if (hr != S_OK) return hr;
    }
    CPastedResources images;
    CPastedResources sounds;
    if (fromClipboard == VARIANT_TRUE && m_panel) {
        m_panel->PasteImages(VARIANT_FALSE, &images);
        m_panel->PasteSounds(&sounds);
    }
    std::unique_ptr<CMementoSwap> swap;
    if (first) swap = std::make_unique<CMementoSwap>(command);

    if (sourceType == 1 || sourceType == 3) {
        // A multi-state button's states: the page takes the first one.
        std::unique_ptr<CQ7Button> source(new (std::nothrow) CQ7Button(m_buttonPanel));
        if (!source) {
            if (swap) swap->Restore();
            return E_OUTOFMEMORY;
        }
        // This button only serves the reading: it never enters the slot table, has no command to
        // record into, and dies at the end of the block.
        source->SetHolder(this);
        source->SetCommand(nullptr);
        source->SetID(m_id);
        hr = source->ReadButtonData(buttonItem, 0, 0, -1, 0, tree.get());
        if (hr == S_OK) {
            source->SelectStates(nullptr, nullptr);
            if (fromClipboard == VARIANT_TRUE && m_panel) {
                const std::list<CQ7State*> states(source->SelectedStates().begin(), source->SelectedStates().end());
                m_panel->RelinkPastedResources({}, states, images, sounds);
            }
            CQ7State* state1 = nullptr;
            if (command && NamesStates(*command) && source->GetState(1, &state1) == S_OK && state1) {
                // The number is saved because the assignment replaces the state as a whole.
                // BindOwnState then ties the state to the page again, not to the temporary button.
                const std::int32_t number = m_state.GetNumber();
                m_state = *state1;
                m_state.SetNumber(number);
                BindOwnState();
            }
        }
    } else {
        const CQ7DataModelItem* stateItem = FindChild(buttonItem, kPropStateState);
        std::unique_ptr<CQ7State> state(new (std::nothrow) CQ7State(m_buttonPanel));
        // Both failures share the exit that restores the swap; the return value tells a missing
        // state item from a failed allocation.
        if (!state || !stateItem) {
            if (swap) swap->Restore();
            return state ? E_UNEXPECTED : E_OUTOFMEMORY;
        }
        // Bound like the own state, so that it takes what the own state takes.
        if (CQ7PopupPage* popup = GetPopupPageObject())
            state->SetOwnerPopupPage(popup);
        else
            state->SetOwnerPage(this);
        hr = state->ReadStateData(stateItem, -1, 0, tree.get());
        if (hr == S_OK) {
            if (fromClipboard == VARIANT_TRUE && m_panel)
                m_panel->RelinkPastedResources({}, {state.get()}, images, sounds);
            // Under other actions the text is read and its resources are relinked, but the page's
            // state stays as it was.
            if (command && (command->Action() == CA_Replace || command->Action() == CA_Edit)) {
                const std::int32_t number = m_state.GetNumber();
                m_state = *state;
                m_state.SetNumber(number);
                BindOwnState();
            }
        }
    }
    // Both branches assign m_state only after a successful read, so the page's state is still
    // untouched here.
    if (hr != S_OK) {
        if (swap) swap->Restore();
        return hr;
    }

    // The colours of a page state are always opaque (no undo for that); a
    // popup page keeps the pasted colours, so its background may stay
    // translucent.
    if (!GetPopupPageObject()) {
        CQ8Command* stateCommand = m_state.GetCommand();
        // Without its command the state records nothing for these two sets. They run before the
        // redo text is written, so a redo brings back the opaque colours.
        m_state.SetCommand(nullptr);
        MakeOpaque(m_state, kPropStateFillColor);
        MakeOpaque(m_state, kPropStateBorderColor);
        m_state.SetCommand(stateCommand);
    }

    if (!first) return S_OK;
    std::string redoText;
    hr = OwnStateText(m_state, GetTransport(), &redoText);
    if (hr == S_OK) {
        try {
            std::unique_ptr<CQ8Command> redo =
                PanelClipboardItems::MakeRedoCopy(*this, *command, VARIANT::Bstr(std::move(redoText)));
            redo->ClearObjectPointers();
            if (sourceType == 1 || sourceType == 3) redo->SetName("State Paste");
            auto undo = std::make_unique<CQ8Command>();
            *undo = *command;
            undo->SetMemento(nullptr);
            VARIANT one = VARIANT::I4(1);
            // An integer item lets the undo pass NamesStates if its text is read as a multi-state
            // button; the action it needs comes with the copy of the command.
            undo->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropStateNumber, &one));
            undo->SetText(VARIANT::Bstr(undoText));
            undo->ClearObjectPointers();
            // Both commands are complete before either is handed over, so running out of memory
            // while building them leaves no half-set pair.
            command->Memento()->SetRedoCommand(std::move(redo));
            command->Memento()->SetUndoCommand(std::move(undo));
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    }
    if (hr != S_OK) {
        swap->Restore();
        return hr;
    }
    swap->Merge();
    return S_OK;
}

// Takes the button off the page without recording an undo, unlike the cut in CutOrCopyButton, so a
// caller that needs one has to provide it.
HRESULT CQ7Page::RemoveCutButton(CQ7Button* button)
{
    // Comparing the pointer and not just the id keeps a button 7 of another page from removing
    // this page's button 7.
    if (!button || Slot(button->ID()) != button) return S_FALSE;
    // The maps and groups are cleared first because they need the button's id, and RemoveButton
    // destroys the button.
    ForgetButton(button->ID());
    if (m_panel) m_panel->RemoveTargetFromAllGroups(m_id, button->ID());
    std::int32_t removed = 0;
    return RemoveButton(button, &removed);
}
