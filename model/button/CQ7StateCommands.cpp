// The state's command handler: "State Set ", "State Copy", "State Replace"
// (the own state of a page or popup page from the clipboard), and the
// creation, change and destruction of bitmap entries.
#include "model/button/CQ7State.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandHelpers.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/hosts/IQ7StateOwner.h"
#include "model/resources/CQ7PPF.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace {

// -1 when the panel type has dynamic setup pages and the project is a
// setup-pages project.
VARIANT_BOOL SetupPagesFlag(IQ7ButtonPanel* panel)
{
    // Without a panel there is nothing to look up, so the flag is simply false and callers need no
    // null test of their own.
    if (!panel) return VARIANT_FALSE;
    VARIANT typeName;
    panel->GetPanelType(&typeName);
    CQ7PPF record;
    // A type name that does not come back as text is looked up as an empty name. A lookup that
    // does not return S_OK counts as no dynamic setup pages.
    if (panel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), &record) != S_OK)
        return VARIANT_FALSE;
    VARIANT dynamic;
    record.GetHasDynamicSetupPages(&dynamic, 0);
    // Both answers must be a VT_BOOL holding VARIANT_TRUE. An empty or differently typed value
    // counts as false here and in the project test below.
    if (dynamic.vt() != VT_BOOL || dynamic.boolVal() != VARIANT_TRUE) return VARIANT_FALSE;
    VARIANT project;
    panel->GetSetupPagesProject(&project);
    return project.vt() == VT_BOOL && project.boolVal() == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;
}

// Replaces the own state of the command's page (else popup page) from the
// clipboard, or on a replay from the command's text. The holder's border
// survives a pasted state that brings no border colour (a page's own state
// refuses both setters, so only a popup page's border comes back).
HRESULT ReplaceHolderState(IQ7ButtonPanel* panel, CQ8Command* command)
{
    // The state, page and popup pointers start as null because the tests below read them whether
    // or not the command fills them in.
    CQ7State* state = nullptr;
    command->GetState(&state);
    const VARIANT_BOOL undoable = command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE;
    if (undoable == VARIANT_TRUE) command->SetNameIfEmpty("State Replace");
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    command->GetPage(&page);
    // A page wins over a popup page: the popup is asked for only when the command names no page.
    // With neither, there is no holder to paste into and S_FALSE goes back.
    if (!page) command->GetPopupPage(&popup);
    if (!page && !popup) return S_FALSE;
    IQ7StateOwner* owner = panel ? panel->GetStateOwner(page, popup) : nullptr;
    if (!owner) return S_FALSE;
    CQ7State* own = owner->GetOwnerState();
    // The border must be read before the paste, which may overwrite both values. The same own
    // pointer is read again afterwards, so this relies on the paste filling the existing state
    // object rather than putting another in its place.
    VARIANT border, borderColor;
    own->GetProperty(kPropStateBorderName, &border, 0);
    own->GetProperty(kPropStateBorderColor, &borderColor, 0);
    // Each holder pastes through its own paste.
    const HRESULT hr = owner->PasteOwnerStates(state, undoable);
    if (hr != S_OK) {
        TraceText("ERROR: Unable to paste state in collection");
        return hr;
    }
    VARIANT pastedColor;
    own->GetProperty(kPropStateBorderColor, &pastedColor, 0);
    // A colour that is not text, or is an empty text, counts as not brought by the paste. Name and
    // colour are then put back together, so the two stay a matching pair.
    if (pastedColor.vt() != VT_BSTR || pastedColor.bstrVal().empty()) {
        // The command is detached while the border is put back, so the two setters run without a
        // current command and add nothing to its undo data. It must be attached again afterwards
        // for the caller.
        CQ8Command* current = own->GetCommand();
        own->SetCommand(nullptr);
        own->SetProperty(kPropStateBorderName, border);
        own->SetProperty(kPropStateBorderColor, borderColor);
        own->SetCommand(current);
    }
    return S_OK;
}

}  // namespace

// Makes the command the state's current one, picks a handler by command type and then by action,
// and stores the outcome on the command. S_FALSE stands for a combination the state does not
// handle, and such a command leaves the state's properties alone.
HRESULT CQ7State::ExecuteCommand(CQ8Command* command)
{
    if (!command) {
        TraceCommandFailure(S_FALSE);
        return S_FALSE;
    }
    // Kept so that a command run inside another one gives the outer command back at the end. The
    // single exit below matters: a return from within the branches would leave this command
    // attached to the state.
    CQ8Command* previous = GetCommand();
    SetCommand(command);
    const std::int32_t type = command->Type();
    const std::int32_t action = command->Action();
    VARIANT_BOOL setupPages = VARIANT_FALSE;
    if (action == CA_Copy || action == CA_Replace) setupPages = SetupPagesFlag(m_panel);

    HRESULT hr = S_FALSE;
    // ExecuteSetValue stores the result on the command itself, and its return value means
    // something else. This flag keeps the common ending from overwriting that result: a refused
    // property stores S_FALSE but returns S_OK.
    bool propertySet = false;
    if (type == CT_State || type == CT_MultiState) {
        switch (action) {
        case CA_SetValue:
            propertySet = true;
            hr = ExecuteSetValue(command);
            break;
        case CA_Copy:
            hr = ExecuteCopy(command, setupPages);
            break;
        case CA_Replace:
        case CA_Edit:
            hr = ReplaceHolderState(m_panel, command);
            break;
        default:
            TraceInvalidCommand(action);
            hr = S_FALSE;
            break;
        }
    } else if (type == CT_BitmapEntry) {
        if (action == CA_SetValue || action == CA_Create || action == CA_Destroy) {
            hr = ExecuteBitmapEntry(command);
        } else {
            TraceInvalidCommand(action);
            hr = S_FALSE;
        }
    } else {
        TraceInvalidCommand(type);
        hr = S_FALSE;
    }
    if (!propertySet) {
        command->SetResult(hr);
        if (hr != S_OK) TraceCommandFailure(hr);
    }
    SetCommand(previous);
    return hr;
}

// The return value tells whether a property id could be read, while the outcome of the set goes to
// the command through SetResult. A caller that needs to know whether the value was taken must look
// at the command.
HRESULT CQ7State::ExecuteSetValue(CQ8Command* command)
{
    CQ7DataModelItem* item = command->DataItem();
    std::int32_t id = 0;
    HRESULT hr = item ? item->GetPropertyID(&id) : E_POINTER;
    if (hr != S_OK) {
        TraceText("ERROR: Unable to get the Property ID");
        command->SetResult(hr);
        return hr;
    }
    const VARIANT& value = item->Value();
    // The range test relies on the state's property ids lying between these two. The four ids
    // named here are refused although they are inside it; bitmap entries, for one, are changed
    // through CT_BitmapEntry commands.
    if (id < kPropStateDrawOrder || id > kPropStateStretchSetupImages || id == kPropStateGradientColor ||
        id == kPropStateBitmapEntryCount || id == kPropStateBitmaps || id == kPropStateCopyId) {
        TraceInvalidProperty(id);
        command->SetResult(S_FALSE);
        return S_OK;
    }
    if (id == kPropStateTintmaskImage) {
        // The old name is copied first because the setter replaces m_maskImage. The reference
        // moves from old to new only after a successful set, so a refused image leaves the
        // references as they were. The sound below follows the same order.
        const std::string old = m_maskImage;
        hr = SetMaskImage(value, VARIANT_FALSE, VARIANT_FALSE);
        if (hr == S_OK) UpdateMaskImageReference(old);
    } else if (id == kPropStateSound) {
        const std::string old = m_sound;
        hr = SetSound(value, VARIANT_FALSE, VARIANT_FALSE);
        if (hr == S_OK) UpdateSoundReference(old);
    } else {
        hr = SetProperty(id, value);
    }
    command->SetResult(hr);
    // Only a successful set names the command.
    if (hr == S_OK) CommandHelpers::NamePropertySet(command, "State Set ", id);
    return S_OK;
}

HRESULT CQ7State::ExecuteCopy(CQ8Command* command, VARIANT_BOOL setupPages)
{
    CQ7State* state = nullptr;
    command->GetState(&state);
    // A command that carries no state copies the state it was sent to.
    if (!state) state = this;
    if (command->IsUndoable()) command->SetNameIfEmpty("State Copy");
    if (!m_panel) return E_UNEXPECTED;
    return m_panel->CopyStateToClipboard(state, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE, command,
                                         setupPages);
}

HRESULT CQ7State::ExecuteBitmapEntry(CQ8Command* command)
{
    const std::int32_t index = command->ItemIndex();
    CQ7DataModelItem* item = command->DataItem();
    switch (command->Action()) {
    case CA_SetValue: {
        // Entry indexes are 1-based, so with three entries 1 to 3 are valid. This test must stay
        // ahead of the index - 1 access below.
        if (index < 1 || index > BitmapEntryCount()) return S_FALSE;
        std::int32_t id = 0;
        HRESULT hr = item ? item->GetPropertyID(&id) : E_POINTER;
        if (hr != S_OK) {
            TraceText("ERROR: Unable to get the Property ID");
            return hr;
        }
        const VARIANT& value = item->Value();
        switch (id) {
        case kPropBitmapBitmap: {
            const std::string old = m_bitmaps[static_cast<std::size_t>(index - 1)]->fileName;
            hr = SetBitmapEntryFileName(index, value, VARIANT_FALSE, VARIANT_FALSE);
            if (hr == S_OK) {
                // The old reference is dropped only once the new name is in place. Changing
                // "a.png" to "b.png" removes one reference to the first and adds one to the
                // second; changing it to an empty text only removes.
                if (!old.empty()) RemoveBitmapReference(old);
                if (value.vt() == VT_BSTR && !value.bstrVal().empty()) AddBitmapReference(value.bstrVal());
            }
            return hr;
        }
        case kPropBitmapJustification: return SetBitmapEntryJustification(index, value);
        case kPropBitmapXOffset: return SetBitmapEntryOffsetX(index, value);
        case kPropBitmapYOffset: return SetBitmapEntryOffsetY(index, value);
        default: TraceInvalidProperty(id); return S_FALSE;
        }
    }
    case CA_Create: {
        if (!command->Text().empty()) {
            // The item's I4 value takes precedence over the command's index. A positive target
            // inserts a single entry there, while 0 or less replaces the whole list.
            const std::int32_t target =
                item && item->Value().vt() == VT_I4 ? item->Value().lVal() : command->ItemIndex();
            return PasteBitmapEntries(command->Text(), target);
        }
        if (BitmapEntryCount() >= kMaxBitmapEntries) return S_FALSE;
        auto entry = std::make_unique<CQ7BitmapEntry>();
        // The command gets the position the new entry will have, before undo is recorded and the
        // list grows: with two entries present it is 3.
        command->SetItemIndex(BitmapEntryCount() + 1);
        RecordUndo(nullptr);
        const bool named = item && item->Value().vt() == VT_BSTR;
        if (named) entry->fileName = item->Value().bstrVal();
        m_bitmaps.push_back(std::move(entry));
        // The name is taken from the list because entry has been moved from and is null by now.
        if (named) AddBitmapReference(m_bitmaps.back()->fileName);
        return S_OK;
    }
    case CA_Destroy: {
        // Only a positive index is checked against the count. Zero or a negative index means all
        // entries, so it also succeeds on an empty list.
        if (index > 0 && index > BitmapEntryCount()) return S_FALSE;
        RecordUndo(nullptr);
        if (index > 0) {
            // The reference goes first, since the erase destroys the entry that holds the file
            // name.
            RemoveBitmapReference(m_bitmaps[static_cast<std::size_t>(index - 1)]->fileName);
            m_bitmaps.erase(m_bitmaps.begin() + (index - 1));
        } else {
            for (const auto& entry : m_bitmaps) RemoveBitmapReference(entry->fileName);
            m_bitmaps.clear();
        }
        return S_OK;
    }
    default: return S_FALSE;
    }
}

// Reads the clipboard text into a scratch state, then moves entries from it into this state.
// Parsing and reading finish before m_bitmaps is touched, so a failure there leaves the existing
// entries in place.
HRESULT CQ7State::PasteBitmapEntries(const std::string& text, std::int32_t targetIndex)
{
    if (!m_panel) return E_UNEXPECTED;
    std::unique_ptr<CQ7DataModelItem> root;
    HRESULT hr = m_panel->ParseText(text, &root);
    if (hr != S_OK) return hr;
    if (!root) return E_FAIL;
    // The state element sits at the fixed place of the clipboard tree:
    // root > page (first child) > button (second child) > state (second child).
    const CQ7DataModelItem* page = root->ChildCount() > 0 ? root->ChildAt(0) : nullptr;
    // Index 1 is right because MakeClipboardSkeleton puts a type item first under both page and
    // button, ahead of the element looked for.
    const CQ7DataModelItem* button = page && page->ChildCount() > 1 ? page->ChildAt(1) : nullptr;
    const CQ7DataModelItem* stateItem = button && button->ChildCount() > 1 ? button->ChildAt(1) : nullptr;
    if (!stateItem) return S_FALSE;
    std::unique_ptr<CQ7State> pasted(new (std::nothrow) CQ7State(m_panel));
    if (!pasted) return E_OUTOFMEMORY;
    hr = pasted->ReadStateData(stateItem, -1, 0, nullptr);
    if (hr != S_OK) return hr;
    if (targetIndex > 0) {
        // An insert takes exactly one pasted entry and needs a free place. A clipboard holding two
        // entries is refused as a whole.
        if (pasted->BitmapEntryCount() != 1 || BitmapEntryCount() >= kMaxBitmapEntries) return S_FALSE;
        std::unique_ptr<CQ7BitmapEntry> entry = std::move(pasted->m_bitmaps.front());
        // The scratch state never referenced its entries.
        pasted->m_bitmaps.clear();
        const std::string name = entry->fileName;
        // With two entries, target 1 puts the new one in front, 2 between them, and 3 or more at
        // the end. The name was copied above because the move empties entry.
        if (targetIndex > BitmapEntryCount())
            m_bitmaps.push_back(std::move(entry));
        else
            m_bitmaps.insert(m_bitmaps.begin() + (targetIndex - 1), std::move(entry));
        if (!name.empty()) AddBitmapReference(name);
        return S_OK;
    }
    for (const auto& entry : m_bitmaps)
        if (!entry->fileName.empty()) RemoveBitmapReference(entry->fileName);
    m_bitmaps.clear();
    // No limit test is needed here: ReadBitmapEntry already stops the scratch state at
    // kMaxBitmapEntries, and this list has just been emptied.
    for (auto& entry : pasted->m_bitmaps) {
        const std::string name = entry->fileName;
        m_bitmaps.push_back(std::move(entry));
        if (!name.empty()) AddBitmapReference(name);
    }
    // The moves leave null pointers behind in the scratch list, so it is emptied before the
    // scratch state is destroyed.
    pasted->m_bitmaps.clear();
    return S_OK;
}
