// The panel's clipboard: copies of buttons, states, pages and popup pages as
// item trees turned into XML text, either onto the system clipboard under
// their model clipboard format or into the command's text (the undo and redo
// replays); the page and popup-page pastes with the naming rules of pasted
// pages; and the images and sounds that travel with a copy.
//
// Clipboard data may come from another program: every text read here goes
// through the block readers of Clipboard.h (bounded by the block size, only
// terminated texts) and the parser; file names found in clipboard blocks are
// taken as plain names inside the clipboard folder only.
#include "model/panel/CQ7Panel.h"
#include "model/panel/CClipboardCopyIds.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/hosts/ITextTransport.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/resources/PastedResources.h"
#include "model/clipboard/ReferencedEntries.h"
#include "model/command/Q8Command.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CPanelClipboardFlags.h"
#include "model/panel/PastedFilesTakeBack.h"
#include "model/panel/PastedTargets.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQXImageMapEntry.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"
#include "platform/file/FilePaths.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <functional>
#include <new>
#include <set>
#include <sys/stat.h>
#include <type_traits>

using ClipboardTrees::FormatOf;
using ClipboardTrees::FormatTree;
using ClipboardTrees::ParseTree;
using ClipboardTrees::ReadClipboardText;

namespace {

constexpr HRESULT kClipboardOpenFailed = MakeHResult(0xF0000803u);
constexpr HRESULT kPageNameTaken = MakeHResult(0xF0000811u);
constexpr HRESULT kPopupNameTaken = MakeHResult(0xF0000812u);
constexpr HRESULT kInvalidName = MakeHResult(0xF0000813u);
constexpr HRESULT kLeadingBlank = MakeHResult(0xF0000815u);
constexpr HRESULT kLeadingUnderscores = MakeHResult(0xF0000823u);

constexpr std::size_t kMaxWantedName = 128;

void Trace(const char* message)
{
    RVL_TRACE_WHERE();
    TraceMessage("%s", message);
}

ITextTransport* TransportOf(const CQ7Panel& panel)
{
    if (ITextTransport* transport = panel.GetTransport()) return transport;
    return panel.DocManager() ? panel.DocManager()->GetTransport() : nullptr;
}

// One copy of the four kinds: the lists the resource collector sees, the two
// writers and how the copy ids are cleared again.
struct CopyJob {
    std::list<CQ7Button*> buttons;
    std::list<CQ7State*> states;
    std::function<HRESULT(CQ7DataModelItem*)> writeForClipboard;
    std::function<HRESULT(CQ7DataModelItem*)> writeForCommand;
    std::function<void()> clearCopyIDs;
    std::int32_t kind = 0;
    std::int32_t setupKind = 0;
    bool withPanelFormat = false;
    std::int32_t writing = 1;
    std::int32_t stateCopy = 1;
};

HRESULT RunCopy(CQ7Panel& panel, CopyJob& job, VARIANT_BOOL toClipboard, CQ8Command* command,
                VARIANT_BOOL setupPages)
{
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(0));
    if (!root) {
        Trace("ERROR: Unable to allocate a DataModelItem\n");
        return E_OUTOFMEMORY;
    }
    CPanelClipboardFlags flags(&panel, job.writing, job.stateCopy);
    ITextTransport* transport = TransportOf(panel);

    if (toClipboard == VARIANT_FALSE) {
        // The undo and redo replays carry the text in the command and never
        // touch the system clipboard, the collector or the copy ids.
        HRESULT hr = job.writeForCommand(root.get());
        if (hr != S_OK) return hr;
        std::string text;
        hr = FormatTree(transport, root.get(), &text);
        if (hr != S_OK) return hr;
        if (!command) return E_FAIL;
        return command->SetText(VARIANT::Bstr(std::move(text)));
    }

    if (OpenClipboard() == S_OK) {
        EmptyClipboard();
        CloseClipboard();
    }
    if (OpenClipboard() != S_OK) {
        Trace("ERROR: Unable to open the clipboard for CA_Copy / CA_Cut operation\n");
        job.clearCopyIDs();
        return kClipboardOpenFailed;
    }
    panel.CollectClipboardResources(job.buttons, job.states);
    if (job.withPanelFormat) SetClipboardText(FormatOf(MCF_Panel), panel.UniqueIDText());

    HRESULT hr = job.writeForClipboard(root.get());
    if (hr == S_OK) {
        std::string text;
        hr = FormatTree(transport, root.get(), &text);
        if (hr == S_OK) {
            // Whether the clipboard takes the text does not change the
            // result: the copy itself succeeded.
            const std::int32_t kind = setupPages == VARIANT_TRUE ? job.setupKind : job.kind;
            if (SetClipboardText(FormatOf(kind), text) != S_OK) Trace("ERROR: The clipboard refused the data\n");
        }
    }
    CloseClipboard();
    job.clearCopyIDs();
    return hr;
}

// A wanted name with a control character could not name the page's member
// of the project file either.
bool HasForbiddenCharacter(const std::string& name)
{
    return name.find_first_of("|.:*?<>/\\\"") != std::string::npos || HasControlCharacter(name);
}

// How a wanted name from the command's data item can be used.
enum class WantedName { Valid, NotUsable, Forbidden, LeadingBlank, LeadingUnderscores };

WantedName JudgeWantedName(const CQ7Panel& panel, const std::string* wanted)
{
    if (!wanted) return WantedName::NotUsable;
    const std::string& w = *wanted;
    if (!w.empty() && w[0] == ' ') return WantedName::LeadingBlank;
    if (w.size() >= 2 && w[0] == '_' && w[1] == '_') return WantedName::LeadingUnderscores;
    if (HasForbiddenCharacter(w)) return WantedName::Forbidden;
    if (!w.empty() && w.size() <= kMaxWantedName && panel.CheckNameInUse(w) == S_OK) return WantedName::Valid;
    return WantedName::NotUsable;
}

void ReplaceNameItem(CQ8Command* command, std::int32_t itemId, const std::string& name)
{
    if (!command) return;
    VARIANT value = VARIANT::Bstr(name);
    std::unique_ptr<CQ7DataModelItem> item(new (std::nothrow) CQ7DataModelItem(itemId, &value));
    if (!item) return;
    command->SetDataItem(std::move(item));
}

// The states of the page's own state and its buttons (in id order) with the
// buttons, for the resource collector and the remapping of a paste.
void GatherPage(CQ7Page& page, std::list<CQ7Button*>* buttons, std::list<CQ7State*>* states)
{
    states->push_back(page.GetOwnState());
    for (CQ7Button* button : page.Buttons()) {
        buttons->push_back(button);
        button->SelectStates(nullptr, states);
    }
}

// The keys of the resources a state uses, in the order a copy lists them:
// its mask image, its bitmap entries first to last, its sound.
void KeysOf(const CQ7State& state, std::int32_t copyId, std::vector<std::string>* images,
            std::vector<std::string>* sounds)
{
    std::string mask;
    state.GetMaskImageName(&mask);
    if (!mask.empty()) images->push_back(MakeImageKey(copyId, CQXImageMapEntry::kMaskImage, mask));
    for (std::int32_t i = 1; i <= state.BitmapEntryCount(); ++i) {
        std::string name;
        state.GetBitmapEntryName(i, &name);
        if (!name.empty()) images->push_back(MakeImageKey(copyId, CQXImageMapEntry::kBitmapEntry, name));
    }
    std::string sound;
    state.GetSoundName(&sound);
    if (!sound.empty()) sounds->push_back(MakeSoundKey(copyId, sound));
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A copy of a page or popup page: its buttons and states for the resource
// collector (a clipboard copy only), the panel's own format beside it, and
// their copy ids cleared again.
void PreparePageCopy(CQ7Page& page, std::int32_t kind, std::int32_t setupKind, VARIANT_BOOL toClipboard,
                     CopyJob* job)
{
    job->kind = kind;
    job->setupKind = setupKind;
    job->withPanelFormat = true;
    if (toClipboard != VARIANT_FALSE) GatherPage(page, &job->buttons, &job->states);
    job->clearCopyIDs = [job]() {
        for (CQ7Button* button : job->buttons) button->SetCopyIDValue(0);
        for (CQ7State* state : job->states) state->SetCopyIDValue(0);
    };
}

}  // namespace

// ---- Copies ----------------------------------------------------------------

HRESULT CQ7Panel::CopyButton(CQ7Button* button, VARIANT_BOOL toClipboard, CQ8Command* command,
                             VARIANT_BOOL setupPages)
{
    if (!button) return E_INVALIDARG;
    if (!command) command = GetCommand();
    CopyJob job;
    job.kind = MCF_Button;
    job.setupKind = MCF_DynSetupButton;
    if (toClipboard != VARIANT_FALSE) {
        button->SelectStates(nullptr, nullptr);
        job.buttons.push_back(button);
        job.states.assign(button->SelectedStates().begin(), button->SelectedStates().end());
    }
    job.writeForClipboard = [button](CQ7DataModelItem* root) { return button->WriteClipboardData(root, 0, 2); };
    job.writeForCommand = [button](CQ7DataModelItem* root) {
        const bool wasMarked = button->TestFlagBit(CQ7Button::kWritingMark) != 0;
        button->SetWritingFlag(VARIANT_TRUE);
        const HRESULT hr = button->WriteClipboardData(root, -1, 2);
        if (!wasMarked) button->SetWritingFlag(VARIANT_FALSE);
        return hr;
    };
    job.clearCopyIDs = [button]() { button->ClearCopyIDs(nullptr); };
    return RunCopy(*this, job, toClipboard, command, setupPages);
}

HRESULT CQ7Panel::CopyState(CQ7State* state, VARIANT_BOOL toClipboard, CQ8Command* command, VARIANT_BOOL setupPages)
{
    if (!state) return E_INVALIDARG;
    if (!command) command = GetCommand();
    // The tree tells the owning button's type (the paste of a multi-state
    // button's state differs from a plain one).
    std::int32_t buttonType = 0;
    CQ7Button* owner = state->Button();
    if (!owner && command) command->GetButton(&owner);
    if (owner) buttonType = owner->GetTypeValue();
    CopyJob job;
    job.kind = MCF_State;
    job.setupKind = MCF_DynSetupState;
    job.writing = 0;
    job.stateCopy = 1;
    if (toClipboard != VARIANT_FALSE) job.states.push_back(state);
    auto write = [state, buttonType](CQ7DataModelItem* root) {
        const HRESULT hr = state->WriteClipboardData(root, 2);
        if (hr != S_OK || buttonType == 0) return hr;
        CQ7DataModelItem* page = root->ChildCount() > 0 ? root->ChildAt(0) : nullptr;
        CQ7DataModelItem* buttonItem = page && page->ChildCount() > 1 ? page->ChildAt(1) : nullptr;
        CQ7DataModelItem* typeItem = buttonItem && buttonItem->ChildCount() > 0 ? buttonItem->ChildAt(0) : nullptr;
        if (typeItem && typeItem->PropertyId() == kPropButtonType) {
            VARIANT type = VARIANT::I2(static_cast<std::int16_t>(buttonType));
            typeItem->SetValue(&type);
        }
        return hr;
    };
    job.writeForClipboard = write;
    job.writeForCommand = write;
    job.clearCopyIDs = [state]() { state->SetCopyIDValue(0); };
    return RunCopy(*this, job, toClipboard, command, setupPages);
}

HRESULT CQ7Panel::CopyPage(CQ7Page* page, VARIANT_BOOL toClipboard, VARIANT_BOOL setupPages)
{
    if (!page) return E_INVALIDARG;
    CopyJob job;
    PreparePageCopy(*page, MCF_Page, MCF_DynSetupPage, toClipboard, &job);
    job.writeForClipboard = [page](CQ7DataModelItem* root) { return page->WritePageData(root, 2, 1, 1, 1, 0, -1); };
    job.writeForCommand = [page](CQ7DataModelItem* root) { return page->WritePageData(root, 2, 1, 1, 0, 0, 0); };
    return RunCopy(*this, job, toClipboard, GetCommand(), setupPages);
}

HRESULT CQ7Panel::CopyPopupPage(CQ7PopupPage* popupPage, VARIANT_BOOL toClipboard, VARIANT_BOOL setupPages)
{
    if (!popupPage) return E_INVALIDARG;
    CopyJob job;
    PreparePageCopy(*popupPage, MCF_PopupPage, MCF_DynSetupPopup, toClipboard, &job);
    job.writeForClipboard = [popupPage](CQ7DataModelItem* root) {
        return popupPage->WritePopupPageData(root, 2, 1, 1, 0, -1);
    };
    job.writeForCommand = [popupPage](CQ7DataModelItem* root) {
        return popupPage->WritePopupPageData(root, 2, 1, 1, 0, 0);
    };
    return RunCopy(*this, job, toClipboard, GetCommand(), setupPages);
}

// ---- Resources that travel with a copy --------------------------------------

HRESULT CQ7Panel::CollectClipboardResources(const std::list<CQ7Button*>& buttons, const std::list<CQ7State*>& states)
{
    std::vector<std::string> imageKeys;
    std::vector<std::string> soundKeys;
    std::int32_t nextButton = 0;
    for (CQ7Button* button : buttons) {
        if (!button) continue;
        const std::int32_t id = CClipboardCopyIds::ButtonCopyID(nextButton++);
        button->SetCopyIDValue(id);
        if (!button->GetTouchMapText().empty())
            imageKeys.push_back(MakeImageKey(id, CQXImageMapEntry::kTouchMap, button->GetTouchMapText()));
    }
    std::int32_t nextState = 0;
    for (CQ7State* state : states) {
        if (!state) continue;
        const std::int32_t id = CClipboardCopyIds::StateCopyID(nextState++);
        state->SetCopyIDValue(id);
        KeysOf(*state, id, &imageKeys, &soundKeys);
    }
    if (!m_docManager) return S_OK;
    CopyImagesToClipboard(imageKeys);
    CopySoundsToClipboard(soundKeys);
    CollectReferencedDynamicData(buttons);
    return S_OK;
}

namespace {

// Puts the files the keys name (a prefix of that many fields, then the file
// name) into the internal clipboard folder, each file once (names ignore
// case), and the keys of those that got there on the clipboard after the
// panel's id, each as the folder, a backslash and the key. Dynamic images
// (0x04 and the name) travel as definition files and keep the bare key.
HRESULT CopyKeyedResources(CQ7Panel& panel, const std::vector<std::string>& keys, bool image)
{
    IQ7PanelDocHost* host = panel.DocManager();
    if (!host) return E_FAIL;
    host->ClearClipboardFiles(image ? 8 : 9, VARIANT_TRUE);
    const std::size_t fields = image ? 3 : 2;
    std::map<std::string, bool> copied;  // lower-case name -> whether its file got there
    if (image) {
        std::vector<std::string> marked;
        for (const std::string& key : keys) {
            std::string name;
            if (ParseResourceKey(key, fields, nullptr, nullptr, &name) && name[0] == CQ7ColImageMap::kDynamicImageMark
                && copied.emplace(LowerResourceKey(name), false).second)
                marked.push_back(name);
        }
        std::vector<std::string> written;
        panel.CopyReferencedDynamicImages(marked, &written);
        for (const std::string& name : written) copied[LowerResourceKey(name)] = true;
    }
    std::vector<std::string> entries;
    std::map<std::string, std::string> folders;  // lower-case name -> the clipboard folder it went to
    for (const std::string& key : keys) {
        std::string name;
        if (!ParseResourceKey(key, fields, nullptr, nullptr, &name)) continue;
        const std::string lower = LowerResourceKey(name);
        auto known = copied.find(lower);
        if (known == copied.end()) {
            bool done = false;
            std::string source;
            std::string target;
            if (IsPlainName(name) && (image ? panel.IsImageInProject(name) : panel.IsSoundInProject(name)) == VARIANT_TRUE
                && MakeConfinedPath(panel.ResourceFolder(), name, &source) == S_OK && IsRegularFile(source)
                && host->MakeClipboardFilePath(name, VARIANT_TRUE, &target) == S_OK)
                done = CopyResourceFile(source, target, false) == S_OK;
            if (done) folders.emplace(lower, target.substr(0, target.rfind('/')));
            known = copied.emplace(lower, done).first;
        }
        if (!known->second) continue;
        if (name[0] == CQ7ColImageMap::kDynamicImageMark) {
            entries.push_back(key);
            continue;
        }
        const auto folder = folders.find(lower);
        if (folder == folders.end()) continue;
        entries.push_back(folder->second + "\\" + key);
    }
    if (entries.empty()) return E_FAIL;
    return SetClipboardStringList(FormatOf(image ? MCF_ImageInternal : MCF_SoundInternal), panel.UniqueIDText(),
                                  entries) == S_OK
               ? S_OK
               : E_FAIL;
}

}  // namespace

HRESULT CQ7Panel::CopyImagesToClipboard(const std::vector<std::string>& keys)
{
    return CopyKeyedResources(*this, keys, true);
}

HRESULT CQ7Panel::CopySoundsToClipboard(const std::vector<std::string>& keys)
{
    return CopyKeyedResources(*this, keys, false);
}

namespace {

// Whether the image (sound) record already lists this use by the object
// (objects that joined the panel do; those read for a paste may not yet):
// only such a reference moves to the new name.
template <typename Record>
bool Referenced(const Record* record, std::int32_t holderId, std::int32_t buttonId, std::int32_t stateNumber,
                std::int32_t kind)
{
    if (!record) return false;
    for (const auto& entry : record->MapEntries()) {
        if (!entry || entry->PageID() != holderId || entry->ButtonID() != buttonId || entry->StateNumber() != stateNumber)
            continue;
        if constexpr (std::is_same_v<Record, CQ7Image>) {
            if (entry->Kind() != kind) continue;
        }
        return true;
    }
    return false;
}

}  // namespace

void CQ7Panel::RelinkStateImage(CQ7State& state, std::int32_t kind, const std::string& name,
                                const std::string& finalName)
{
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    state.GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    if (kind == CQXImageMapEntry::kMaskImage) {
        std::string mask;
        state.GetMaskImageName(&mask);
        if (ResourceNamesEqual(mask, finalName)) return;
        const bool moves = m_images && !mask.empty()
                           && Referenced(m_images->FindImage(mask), holderId, buttonId, state.GetNumber(), kind);
        if (state.SetMaskImage(VARIANT::Bstr(finalName), VARIANT_TRUE, VARIANT_TRUE) == S_OK && moves)
            state.UpdateMaskImageReference(mask);
        return;
    }
    // Bitmap entries: those of the name on the clipboard take the final one.
    for (std::int32_t i = 1; i <= state.BitmapEntryCount(); ++i) {
        std::string entry;
        state.GetBitmapEntryName(i, &entry);
        if (entry.empty() || !ResourceNamesEqual(entry, name) || ResourceNamesEqual(entry, finalName)) continue;
        const bool moves =
            m_images && Referenced(m_images->FindImage(entry), holderId, buttonId, state.GetNumber(), kind);
        if (state.SetBitmapEntryFileName(i, VARIANT::Bstr(finalName), VARIANT_TRUE, VARIANT_TRUE) != S_OK) continue;
        if (moves) {
            state.RemoveBitmapReference(entry);
            state.AddBitmapReference(finalName);
        }
    }
}

void CQ7Panel::RelinkStateSound(CQ7State& state, const std::string& finalName)
{
    std::string sound;
    state.GetSoundName(&sound);
    if (ResourceNamesEqual(sound, finalName)) return;
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    state.GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    const bool moves =
        m_sounds && !sound.empty() && Referenced(m_sounds->FindSound(sound), holderId, buttonId, state.GetNumber(), 0);
    if (state.SetSound(VARIANT::Bstr(finalName), VARIANT_TRUE, VARIANT_TRUE) == S_OK && moves)
        state.UpdateSoundReference(sound);
}

HRESULT CQ7Panel::RelinkPastedResources(const std::list<CQ7Button*>& buttons, const std::list<CQ7State*>& states,
                                        const CPastedResources& images, const CPastedResources& sounds)
{
    IQ7PanelDocHost* host = m_docManager;
    const bool retainImages = host && host->GetPasteControl(RetainImageReferences) == VARIANT_TRUE;
    const bool retainSounds = host && host->GetPasteControl(RetainSoundReferences) == VARIANT_TRUE;
    if (!retainImages && !retainSounds) return S_OK;

    // Keyed rows point the object of their copy id at the final name.
    for (const CPastedResource& row : images.Rows()) {
        if (row.copyId <= 0) continue;
        if (CClipboardCopyIds::IsButtonCopyID(row.copyId)) {
            if (row.kind != CQXImageMapEntry::kTouchMap) continue;
            for (CQ7Button* button : buttons) {
                if (!button || button->GetCopyIDValue() != row.copyId) continue;
                const std::string old = button->GetTouchMapText();
                if (ResourceNamesEqual(old, row.finalName)) continue;
                const bool moves = m_images && !old.empty()
                                   && Referenced(m_images->FindImage(old), button->HolderID(), button->ID(), 0,
                                                 CQXImageMapEntry::kTouchMap);
                if (button->SetTouchMap(VARIANT::Bstr(row.finalName), VARIANT_TRUE, VARIANT_TRUE) == S_OK && moves)
                    button->MoveTouchMapReference(old);
            }
        } else if (CClipboardCopyIds::IsStateCopyID(row.copyId)) {
            if (row.kind != CQXImageMapEntry::kBitmapEntry && row.kind != CQXImageMapEntry::kMaskImage) continue;
            for (CQ7State* state : states)
                if (state && state->GetCopyIDValue() == row.copyId)
                    RelinkStateImage(*state, row.kind, row.name, row.finalName);
        }
    }
    for (const CPastedResource& row : sounds.Rows()) {
        if (!CClipboardCopyIds::IsStateCopyID(row.copyId)) continue;
        for (CQ7State* state : states)
            if (state && state->GetCopyIDValue() == row.copyId) RelinkStateSound(*state, row.finalName);
    }

    // Rows without a key (clipboard contents written before keys) go by
    // name: every pasted state that uses a renamed resource takes its new
    // name.
    const std::map<std::string, std::string> byNameImages = images.Renamed(true);
    const std::map<std::string, std::string> byNameSounds = sounds.Renamed(true);
    if (!byNameImages.empty() || !byNameSounds.empty()) {
        for (CQ7State* state : states) {
            if (!state) continue;
            std::vector<std::string> entries;
            for (std::int32_t i = 1; i <= state->BitmapEntryCount(); ++i) {
                std::string name;
                state->GetBitmapEntryName(i, &name);
                entries.push_back(name);
            }
            for (const std::string& name : entries)
                if (const auto it = byNameImages.find(LowerResourceKey(name)); !name.empty() && it != byNameImages.end())
                    RelinkStateImage(*state, CQXImageMapEntry::kBitmapEntry, name, it->second);
            std::string mask;
            state->GetMaskImageName(&mask);
            if (const auto it = byNameImages.find(LowerResourceKey(mask)); !mask.empty() && it != byNameImages.end())
                RelinkStateImage(*state, CQXImageMapEntry::kMaskImage, mask, it->second);
            std::string sound;
            state->GetSoundName(&sound);
            if (const auto it = byNameSounds.find(LowerResourceKey(sound)); !sound.empty() && it != byNameSounds.end())
                RelinkStateSound(*state, it->second);
        }
    }
    for (CQ7State* state : states)
        if (state) state->SetCopyIDValue(0);
    return S_OK;
}

// ---- Page and popup-page pastes --------------------------------------------

namespace {

// What differs between the page and the popup-page paste.
struct PageKind {
    bool popup = false;
    std::int32_t kind = MCF_Page;
    std::int32_t setupKind = MCF_DynSetupPage;
    std::int32_t nameItem = kPropPageName;
    HRESULT nameTaken = kPageNameTaken;
};

const PageKind kPageKind {false, MCF_Page, MCF_DynSetupPage, kPropPageName, kPageNameTaken};
const PageKind kPopupKind {true, MCF_PopupPage, MCF_DynSetupPopup, kPropPagePopupName, kPopupNameTaken};

// The name of a page the clipboard brings also names the page's member of
// the project file, which cannot hold a control character (a project file
// may have named the copied page so): the page takes the name without
// them, or the default name when nothing else is left. A page an undo
// brings back keeps the name it had.
void DropControlCharacters(CQ7Panel& panel, const PageKind& kind, std::string* name)
{
    if (!HasControlCharacter(*name)) return;
    std::erase_if(*name, IsControlCharacter);
    if (name->empty()) {
        VARIANT defaultName;
        panel.GetDefaultName(kind.nameItem, &defaultName);
        if (defaultName.vt() == VT_BSTR) *name = defaultName.bstrVal();
    }
}

// The naming of a pasted page or popup page (the name it read is name): 0
// with the name to give it, or the result that stops the paste (the
// command's data item then carries the suggested name).
HRESULT NamePastedPage(CQ7Panel& panel, const PageKind& kind, CQ8Command* command, std::string* name)
{
    if (panel.CheckNameInUse(*name) == S_OK) {
        panel.MakeUniqueName(name, CQ7Panel::kCopySuffix);
        if (command && command->DataItem()) ReplaceNameItem(command, kind.nameItem, *name);
        return S_OK;
    }
    // The name is taken: the command may carry the name the user wants.
    std::string wantedText;
    const std::string* wanted = nullptr;
    const CQ7DataModelItem* item = command ? command->DataItem() : nullptr;
    if (item && item->PropertyId() == kind.nameItem && item->Value().vt() == VT_BSTR) {
        wantedText = item->Value().bstrVal();
        wanted = &wantedText;
    }
    const WantedName verdict = JudgeWantedName(panel, wanted);
    if (verdict == WantedName::Valid) {
        *name = wantedText;
        return S_OK;
    }
    VARIANT defaultNames;
    bool defaultNamesOn = true;
    if (IQ7PanelDocHost* manager = panel.DocManager()) {
        manager->GetPreferences().GetDefaultNamesOnCopies(&defaultNames);
        defaultNamesOn = defaultNames.vt() == VT_BOOL && defaultNames.boolVal() == VARIANT_TRUE;
    }
    if (defaultNamesOn) {
        if (panel.CheckNameInUse(*name) != S_OK) panel.MakeUniqueName(name, CQ7Panel::kCopySuffix);
        if (command && command->DataItem()) ReplaceNameItem(command, kind.nameItem, *name);
        if (verdict == WantedName::LeadingBlank) return kLeadingBlank;
        if (verdict == WantedName::LeadingUnderscores) return kLeadingUnderscores;
        return S_OK;
    }
    // Without default names the user is asked: the command carries a
    // suggestion back.
    std::string suggestion = wanted ? wantedText : *name;
    panel.MakeUniqueName(&suggestion, CQ7Panel::kCopySuffix);
    if (command) {
        if (CQ7DataModelItem* existing = command->DataItem()) {
            existing->SetPropertyID(kind.nameItem);
            VARIANT value = VARIANT::Bstr(suggestion);
            existing->SetValue(&value);
        } else {
            ReplaceNameItem(command, kind.nameItem, suggestion);
        }
    }
    switch (verdict) {
    case WantedName::NotUsable: return kind.nameTaken;
    case WantedName::LeadingBlank: return kLeadingBlank;
    case WantedName::LeadingUnderscores: return kLeadingUnderscores;
    default: return kInvalidName;
    }
}

// The steps in which a page paste and a popup-page paste differ: the
// object, its collection and list entry, its tree and its command target.
struct PastedPage {
    using Object = CQ7Page;
    static const PageKind& Kind() { return kPageKind; }
    static std::unique_ptr<CQ7Page> Make(CQ7Panel& panel)
    {
        std::unique_ptr<CQ7Page> page(new (std::nothrow) CQ7Page(&panel));
        if (page) page->GetOwnState()->SetOwnerPage(page.get());
        return page;
    }
    static void NextFreeID(const CQ7Panel& panel, std::int32_t* id) { panel.GetNextFreePageID(id); }
    static bool Exists(const CQ7Panel& panel, std::int32_t id)
    {
        CQ7Page* loaded = nullptr;
        return panel.GetPage(id, &loaded) == S_OK && loaded;
    }
    static HRESULT Read(CQ7Panel&, CQ7Page& page, CQ7DataModelItem* tree, VARIANT_BOOL scale)
    {
        return page.ReadPageData(tree, nullptr, 0, 0, -1, scale == VARIANT_TRUE ? -1 : 0);
    }
    static void Rename(CQ7Page& page, const std::string& name) { page.SetName(VARIANT::Bstr(name)); }
    static HRESULT Add(CQ7Panel& panel, std::unique_ptr<CQ7Page>* page, std::int32_t id)
    {
        return panel.AddPage(page, id);
    }
    static void Remove(CQ7Panel& panel, CQ7Page* page)
    {
        std::int32_t removed = 0;
        panel.RemovePage(page, &removed);
    }
    static HRESULT AddEntry(CQ7Panel& panel, const CQ7Page&, const std::string& name, const std::string& file,
                            std::unique_ptr<CPageFileList>* entry, std::int32_t id)
    {
        (*entry)->SetName(VARIANT::Bstr(name));
        (*entry)->SetFile(VARIANT::Bstr(file));
        return panel.AddPageFileEntry(entry, id);
    }
    static void SetTarget(CQ8Command& command, CQ7Page* page, std::int32_t id)
    {
        command.SetPage(page);
        command.SetPageID(id);
    }
    static HRESULT Create(CQ7Panel& panel, CQ7DataModelItem* tree, VARIANT_BOOL newId, VARIANT_BOOL scale)
    {
        return panel.CreatePageFromData(tree, newId, scale);
    }
    static CQ7Page* Target(const CQ8Command& command)
    {
        CQ7Page* page = nullptr;
        command.GetPage(&page);
        return page;
    }
    static HRESULT WriteRedo(CQ7Page& page, CQ7DataModelItem* root)
    {
        return page.WritePageData(root, 2, 1, 1, 1, 0, 0);
    }
};

// The same steps for a popup page.
struct PastedPopupPage {
    using Object = CQ7PopupPage;
    static const PageKind& Kind() { return kPopupKind; }
    static std::unique_ptr<CQ7PopupPage> Make(CQ7Panel& panel)
    {
        std::unique_ptr<CQ7PopupPage> popup(new (std::nothrow) CQ7PopupPage(&panel));
        if (popup) popup->GetOwnState()->SetOwnerPopupPage(popup.get());
        return popup;
    }
    static void NextFreeID(const CQ7Panel& panel, std::int32_t* id) { panel.GetNextFreePopupPageID(id); }
    static bool Exists(const CQ7Panel& panel, std::int32_t id)
    {
        CQ7PopupPage* loaded = nullptr;
        return panel.GetPopupPage(id, &loaded) == S_OK && loaded;
    }
    static HRESULT Read(CQ7Panel& panel, CQ7PopupPage& popup, CQ7DataModelItem* tree, VARIANT_BOOL scale)
    {
        return popup.ReadPopupPageData(tree, &panel, 0, 0, -1, scale == VARIANT_TRUE ? -1 : 0);
    }
    static void Rename(CQ7PopupPage& popup, const std::string& name) { popup.Rename(VARIANT::Bstr(name)); }
    static HRESULT Add(CQ7Panel& panel, std::unique_ptr<CQ7PopupPage>* popup, std::int32_t id)
    {
        return panel.AddPopupPage(popup, id);
    }
    static void Remove(CQ7Panel& panel, CQ7PopupPage* popup)
    {
        std::int32_t removed = 0;
        panel.RemovePopupPage(popup, &removed);
    }
    static HRESULT AddEntry(CQ7Panel& panel, const CQ7PopupPage& popup, const std::string& name,
                            const std::string& file, std::unique_ptr<CPageFileList>* entry, std::int32_t id)
    {
        (*entry)->AttachToPanel(&panel);
        (*entry)->SetName(VARIANT::Bstr(name));
        (*entry)->SetFile(VARIANT::Bstr(file));
        (*entry)->SetGroup(VARIANT::Bstr(popup.GroupName()));
        (*entry)->SetPopupType(VARIANT::I2(static_cast<std::int16_t>(popup.PopupType())));
        return panel.AddPopupPageFileEntry(entry, id);
    }
    static void SetTarget(CQ8Command& command, CQ7PopupPage* popup, std::int32_t id)
    {
        command.SetPopupPage(popup);
        command.SetPopupPageID(id);
    }
    static HRESULT Create(CQ7Panel& panel, CQ7DataModelItem* tree, VARIANT_BOOL newId, VARIANT_BOOL scale)
    {
        return panel.CreatePopupPageFromData(tree, newId, scale);
    }
    static CQ7PopupPage* Target(const CQ8Command& command)
    {
        CQ7PopupPage* popup = nullptr;
        command.GetPopupPage(&popup);
        return popup;
    }
    static HRESULT WriteRedo(CQ7PopupPage& popup, CQ7DataModelItem* root)
    {
        return popup.WritePopupPageData(root, 2, 1, 1, 0, 0);
    }
};

// The paste of a page or popup page (Steps): from the command's text on a
// replay; from the clipboard on first execution, after which the command
// carries the text of the page as it was added.
template <class Steps>
HRESULT PasteFromText(CQ7Panel& panel, VARIANT_BOOL fromClipboard, VARIANT_BOOL setupPages, VARIANT_BOOL scale)
{
    CQ8Command* command = panel.GetCommand();
    ITextTransport* transport = TransportOf(panel);
    if (fromClipboard == VARIANT_FALSE) {
        if (!command || command->Text().empty()) return S_FALSE;
        std::unique_ptr<CQ7DataModelItem> tree;
        const HRESULT hr = ParseTree(transport, command->Text(), &tree);
        if (hr != S_OK) return hr;
        // The text holds the page as it was added, already scaled.
        return Steps::Create(panel, tree.get(), VARIANT_FALSE, VARIANT_FALSE);
    }
    CPanelClipboardFlags paste(&panel);
    std::string text;
    if (!ReadClipboardText(setupPages == VARIANT_TRUE ? Steps::Kind().setupKind : Steps::Kind().kind, &text))
        return S_FALSE;
    if (text.empty()) return S_FALSE;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseTree(transport, text, &tree);
    if (hr != S_OK) return hr;
    hr = Steps::Create(panel, tree.get(), VARIANT_TRUE, scale);
    if (hr != S_OK || !command) return hr;
    // The redo rebuilds exactly the page that was pasted.
    typename Steps::Object* added = Steps::Target(*command);
    if (scale == VARIANT_TRUE && command->IsUndoable()) {
        std::list<CQ7Button*> buttons;
        std::list<CQ7State*> states;
        if (added) GatherPage(*added, &buttons, &states);
        panel.DiscardUnusedOriginalImages(command, states);
    }
    if (!added) return hr;
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(0));
    if (!root) return E_OUTOFMEMORY;
    hr = Steps::WriteRedo(*added, root.get());
    if (hr != S_OK) return hr;
    std::string redo;
    hr = FormatTree(transport, root.get(), &redo);
    if (hr != S_OK) return hr;
    return command->SetText(VARIANT::Bstr(std::move(redo)));
}

// A page or popup page (Steps) built from its clipboard tree and added under
// its copy name, with its resources and its list entry. A paste that stops
// once its images and sounds are stored (a taken name, a failed add) takes
// those files away again.
template <class Steps>
HRESULT CreateFromTree(CQ7Panel& panel, CQ7DataModelItem* tree, VARIANT_BOOL newId, VARIANT_BOOL scale)
{
    if (!tree) return E_INVALIDARG;
    PastedFilesTakeBack takeBack(&panel);
    std::unique_ptr<typename Steps::Object> page = Steps::Make(panel);
    if (!page) return S_FALSE;
    std::int32_t freeId = 0;
    Steps::NextFreeID(panel, &freeId);
    page->CQ7DMBase::SetID(freeId);

    // The resources of a clipboard paste come in first; a redo finds them
    // in the project already.
    CPastedResources images;
    CPastedResources sounds;
    std::map<std::string, std::string> sources;
    if (newId == VARIANT_TRUE) {
        panel.PasteImages(scale, &images);
        panel.PasteSounds(&sounds);
        // The data sources its list-view buttons show, as a button paste brings them.
        panel.PasteButtonDataSources(&sources);
    }
    // The reader gives the page a copy of the external-button template
    // under its id; a paste that goes no further takes it away again, so
    // that no later page of that id inherits it.
    const bool hadExternalMap = panel.HasExternalButtonMap(freeId);
    auto dropExternalMap = [&](HRESULT result) {
        if (!hadExternalMap && panel.HasExternalButtonMap(freeId) && !Steps::Exists(panel, freeId))
            panel.RemoveExternalButtonMap(freeId);
        return result;
    };
    const PastedTargetsMark mark = MarkPastedTargets(panel.GetCommand());
    HRESULT hr = Steps::Read(panel, *page, tree, scale);
    if (hr != S_OK) return dropExternalMap(hr);
    const std::int32_t readId = page->ID();

    std::string name = page->Name();
    if (newId == VARIANT_TRUE) DropControlCharacters(panel, Steps::Kind(), &name);
    if (name.size() > 2 && name[0] == '_' && name[1] == '_') {
        Steps::Rename(*page, name.substr(1));
        name = name.substr(1);
    }
    CQ8Command* command = panel.GetCommand();
    hr = NamePastedPage(panel, Steps::Kind(), command, &name);
    if (hr != S_OK) return dropExternalMap(hr);
    page->CQ7DMBase::SetName(VARIANT::Bstr(name), VARIANT_FALSE);
    // The name followed by ".xml", unless a name an undo brings back cannot
    // name a member or another page's member has that name already.
    const std::string file = panel.PageMemberFileName(name, std::string());
    page->SetFileName(VARIANT::Bstr(file));

    std::int32_t requested = 0;
    if (newId != VARIANT_TRUE) {
        requested = page->ID();
        if (Steps::Exists(panel, requested)) Steps::NextFreeID(panel, &requested);
    }
    typename Steps::Object* added = page.get();
    hr = Steps::Add(panel, &page, requested);
    if (hr != S_OK) return dropExternalMap(hr);
    const std::int32_t id = added->ID();
    // What the reading filed for the page under the id it read aims at the
    // id it was added with.
    MovePastedHolderTargets(panel.GetCommand(), mark, readId, id);

    std::list<CQ7Button*> buttons;
    std::list<CQ7State*> states;
    GatherPage(*added, &buttons, &states);
    panel.RelinkPastedResources(buttons, states, images, sounds);
    panel.RemapPastedDataSources(buttons, sources);
    panel.UpdateCodeMapHolderNames(id);
    // The page's external buttons are named after it.
    if (panel.HasExternalButtonMap(id)) panel.SetExternalButtonMapName(id, name);
    added->SetBoundHeight(panel.Height());
    added->SetBoundWidth(panel.Width());

    std::unique_ptr<CPageFileList> entry(new (std::nothrow) CPageFileList());
    if (!entry) {
        Trace("ERROR: CPageFileList Allocation failed\n");
        Steps::Remove(panel, added);
        return dropExternalMap(E_OUTOFMEMORY);
    }
    hr = Steps::AddEntry(panel, *added, name, file, &entry, id);
    if (hr != S_OK) {
        Steps::Remove(panel, added);
        return dropExternalMap(hr);
    }
    if (command) Steps::SetTarget(*command, added, id);
    if (added->TakesEvents())
        if (Q8DataModel::CQ8ActionContainer* actions = added->ExistingActionContainer())
            actions->ResolveActionTargets();
    takeBack.Keep();
    return S_OK;
}

}  // namespace

HRESULT CQ7Panel::PastePage(CQ7Page*, VARIANT_BOOL fromClipboard, VARIANT_BOOL setupPages, VARIANT_BOOL scale)
{
    return PasteFromText<PastedPage>(*this, fromClipboard, setupPages, scale);
}

HRESULT CQ7Panel::PastePopupPage(CQ7PopupPage*, VARIANT_BOOL fromClipboard, VARIANT_BOOL setupPages,
                                 VARIANT_BOOL scale)
{
    return PasteFromText<PastedPopupPage>(*this, fromClipboard, setupPages, scale);
}

HRESULT CQ7Panel::CreatePageFromData(CQ7DataModelItem* tree, VARIANT_BOOL newId, VARIANT_BOOL scale)
{
    return CreateFromTree<PastedPage>(*this, tree, newId, scale);
}

HRESULT CQ7Panel::CreatePopupPageFromData(CQ7DataModelItem* tree, VARIANT_BOOL newId, VARIANT_BOOL scale)
{
    return CreateFromTree<PastedPopupPage>(*this, tree, newId, scale);
}
