// The panel's handlers of the page and popup-page commands: creation,
// removal, cut, copy and paste of pages and popup pages, reading them from
// the project on demand, writing and unloading them, and their renames with
// the bookkeeping of the panel's name lists.
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/CommandHelpers.h"
#include "model/hosts/IProjectStorage.h"
#include "model/core/ModelTrace.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PanelRenames.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace {

constexpr HRESULT kClipboardUnavailable = MakeHResult(0xF0000803u);
constexpr HRESULT kNoPageObject = MakeHResult(0xF0000804u);

using CommandHelpers::Finish;
using CommandHelpers::NameIfUndoable;

VARIANT_BOOL Flag(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

// Replaces the command's item by a name item.
void SetNameItem(CQ8Command* command, std::int32_t propertyId, const std::string& name)
{
    VARIANT value = VARIANT::Bstr(name);
    command->SetDataItem(std::make_unique<CQ7DataModelItem>(propertyId, &value));
}

// The start of a new page or popup page: its own state's defaults, then
// the name its create command brings, else the default name, and the member
// file named after it.
HRESULT PrepareNewPageObject(CQ7Panel& panel, CQ8Command* command, CQ7Page* object, std::int32_t type,
                             std::int32_t nameId)
{
    // The own state is as new as the object: the creation's one undo record
    // (removing the object) covers it, so its setters record nothing.
    object->GetOwnState()->SetGeneratedDefaults(0, nullptr, type);
    object->GetOwnState()->SetNumber(1);

    VARIANT value;
    std::string name;
    std::int32_t nameGiven = 0;
    HRESULT hr = panel.GetNameForCreate(command, nameId, &value, &name, &nameGiven);
    if (hr != S_OK) return hr;
    if (!nameGiven) {
        VARIANT defaultName;
        panel.GetDefaultName(nameId, &defaultName);
        name = defaultName.bstrVal();
    }
    hr = object->SetName(VARIANT::Bstr(name));
    if (hr != S_OK) return hr;
    object->SetFileName(VARIANT::Bstr(object->Name() + ".xml"));
    object->SetPanel(&panel);
    return S_OK;
}

// Enters an added page or popup page in its list of the panel; a name
// taken meanwhile is first made free with a number. The member file follows
// the name, numbered when another page's member has that name already (a
// rename or its undo can leave members that no page name gives).
template <class Object>
HRESULT EnterAddedPageObject(CQ7Panel& panel, Object* added)
{
    constexpr bool popup = std::is_same_v<Object, CQ7PopupPage>;
    auto entry = std::unique_ptr<CPageFileList>(new (std::nothrow) CPageFileList());
    if (!entry) {
        TraceText("ERROR: CPageFileList Allocation failed");
        return E_OUTOFMEMORY;
    }
    if (panel.CheckNameInUse(added->Name(), -1) != S_OK) {
        std::string free = added->Name();
        panel.MakeUniqueName(&free, CQ7Panel::kNumberSuffix);
        added->CQ7DMBase::SetName(VARIANT::Bstr(free), VARIANT_TRUE);
    }
    added->SetFileName(VARIANT::Bstr(panel.PageMemberFileName(added->Name(), std::string())));
    entry->SetName(VARIANT::Bstr(added->Name()));
    entry->SetFile(VARIANT::Bstr(added->FileName()));
    if constexpr (popup) {
        entry->SetPopupType(VARIANT::I2(static_cast<std::int16_t>(added->PopupType())));
        return panel.AddPopupPageFileEntry(&entry, added->ID());
    } else {
        return panel.AddPageFileEntry(&entry, added->ID());
    }
}

// A composite create whose steps make the popup page an application window.
bool CreatesAppWindow(CQ8Command* command)
{
    if (!command->IsComposite()) return false;
    bool found = false;
    command->ResetSubCommandIterator();
    while (CQ8Command* sub = command->NextSubCommand()) {
        const CQ7DataModelItem* item = sub->DataItem();
        if (sub->Action() == CA_SetValue && item && item->PropertyId() == kPropPagePopupType &&
            item->Value().vt() == VT_I2 && item->Value().iVal() == CQ7Page::kPopupTypeAppWindow) {
            found = true;
            break;
        }
    }
    // The document manager walks the sub-commands after this step.
    command->ResetSubCommandIterator();
    return found;
}

// What names a removed page or popup page besides its list entry: its
// external buttons (pages), the drop maps and the code maps of its id.
void RemoveHolderMaps(CQ7Panel& panel, std::int32_t id, bool page)
{
    if (page && panel.HasExternalButtons()) panel.RemoveExternalButtonMap(id);
    if (auto* services = dynamic_cast<CQ7PanelButtonServices*>(panel.ButtonServices())) {
        services->ButtonMaps().RemoveHolderDropGroupMaps(id);
        services->ButtonMaps().RemoveHolderDropTargetMaps(id);
    }
    panel.RemoveHolderCodeMaps(id);
    panel.RemoveHolderEventMaps(CQ8EventMap::kPageFlip, id);
    panel.RemoveHolderEventMaps(CQ8EventMap::kLaunch, id);
}

// Reads the page or popup page of a list entry from the project and adds it
// under the entry's id; the features it brings are not counted meanwhile.
template <class Object>
HRESULT ReadListedMember(CQ7Panel& panel, const std::string& name, const std::string& memberFile, Object** out)
{
    constexpr bool popup = std::is_same_v<Object, CQ7PopupPage>;
    if (!out) return E_INVALIDARG;
    CPageFileList* entry = nullptr;
    HRESULT hr = popup ? panel.FindPopupPageFileEntry(name, &entry) : panel.FindPageFileEntry(name, &entry);
    if (hr != S_OK) return hr;
    IProjectStorage* storage = GetProjectStorage();
    if (!storage) return E_FAIL;
    const std::int32_t listedId = entry->EntryPageID();
    std::unique_ptr<Object> object;
    // The panel is not ready while the member is read and attached.
    panel.SetFeatureCounting(VARIANT_FALSE);
    if constexpr (popup)
        hr = storage->ReadPopupPageMember(&panel, name, memberFile, &object);
    else
        hr = storage->ReadPageMember(&panel, name, memberFile, &object);
    if (hr == S_OK && !object) hr = E_FAIL;
    Object* loaded = object.get();
    if (hr == S_OK) {
        if constexpr (popup)
            hr = panel.AddPopupPage(&object, listedId);
        else
            hr = panel.AddPage(&object, listedId);
    }
    panel.SetFeatureCounting(VARIANT_TRUE);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    *out = loaded;
    if constexpr (popup) {
        // The popup page joins the group its member names; a group the panel
        // does not have leaves it attached without a group, result 1.
        if (!loaded->GroupName().empty()) {
            CQ7PopupGroup* group = nullptr;
            if (panel.FindPopupGroup(VARIANT::Bstr(loaded->GroupName()), &group) != S_OK || !group) return S_FALSE;
            group->AddMember(loaded->Name());
        }
    }
    return S_OK;
}

}  // namespace

// ---- Dispatch ---------------------------------------------------------------

bool CQ7Panel::PanelTypeHasDynamicSetupPages() const
{
    if (!m_docManager || m_settings.PanelType().empty()) return false;
    VARIANT value;
    if (m_docManager->GetPanelTypeProperty(kPropPanelTypeHasDynamicSetupPages, &value, &m_settings.PanelType()) != S_OK) return false;
    return value.vt() == VT_BOOL && value.boolVal() == VARIANT_TRUE;
}

// ---- Property sets ----------------------------------------------------------

HRESULT CQ7Panel::RenamePageObject(CQ7Page& page, const VARIANT& value)
{
    return CQ7PanelRenames(*this).RenamePageObject(page, value);
}

HRESULT CQ7Panel::RenamePopupPageObject(CQ7PopupPage& popup, const VARIANT& value)
{
    return CQ7PanelRenames(*this).RenamePopupPageObject(popup, value);
}

HRESULT CQ7Panel::MovePopupPageGroup(CQ7PopupPage& popup, const VARIANT& value)
{
    return CQ7PanelRenames(*this).MovePopupPageGroup(popup, value);
}

HRESULT CQ7Panel::SetPageObjectValue(CQ8Command* command, bool popup)
{
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    command->GetPage(&page);
    command->GetPopupPage(&popupPage);
    CQ7Page* object = popup ? popupPage : page;
    if (!object) return kNoPageObject;
    CQ7DataModelItem* item = command->DataItem();
    std::int32_t propertyId = 0;
    const HRESULT hr = item ? item->GetPropertyID(&propertyId) : E_INVALIDARG;
    if (FAILED(hr)) return hr;
    // Renames and group moves belong to the rename service, which keeps the
    // name and file lists in step. The page and popup page run every other
    // set (and refuse the sets of the other page types).
    if (command->Type() == (popup ? CT_PopupPage : CT_Page) && CQ7PanelRenames::IsRenameCommand(propertyId, popup))
        return CQ7PanelRenames(*this).ExecuteRenameCommand(command, *object, popup, propertyId);
    return popup ? popupPage->ExecuteCommand(command) : page->ExecuteCommand(command);
}

// ---- Create -----------------------------------------------------------------

HRESULT CQ7Panel::CreatePageObject(CQ8Command* command)
{
    NameIfUndoable(command, "Page Create");
    auto page = std::unique_ptr<CQ7Page>(new (std::nothrow) CQ7Page(this));
    if (!page) return Finish(command, S_FALSE);
    HRESULT hr = PrepareNewPageObject(*this, command, page.get(), CT_Page, kPropPageName);
    if (hr != S_OK) return Finish(command, hr);

    const std::int32_t requested = !command->IsUndoable() && command->PageID() >= 1 ? command->PageID() : 0;
    CQ7Page* added = page.get();
    hr = AddPage(&page, requested);
    if (hr != S_OK) return Finish(command, hr);
    command->SetPageID(added->ID());
    command->SetPage(added);

    HRESULT result = EnterAddedPageObject(*this, added);
    if (HasExternalButtons()) {
        // An earlier failure stays the result.
        const HRESULT copied = CopyExternalButtonTemplate(added->ID(), added->Name());
        if (result == S_OK) result = copied;
    }

    SetNameItem(command, kPropPageName, added->Name());
    const VARIANT empty{};
    RecordUndo(&empty);
    return Finish(command, result);
}

HRESULT CQ7Panel::CreatePopupPageObject(CQ8Command* command)
{
    if (m_idLists.Pages().count == 0 && m_idLists.PageList().count == 0) {
        TraceText("INFO: You must have at least one page before creating a popup page");
        return Finish(command, S_FALSE);
    }
    NameIfUndoable(command, "Popup Page Create");
    if (command->IsUndoable() && CreatesAppWindow(command)) command->SetName("App Window Create");

    auto popupPage = std::unique_ptr<CQ7PopupPage>(new (std::nothrow) CQ7PopupPage(this));
    if (!popupPage) return Finish(command, S_FALSE);
    HRESULT hr = PrepareNewPageObject(*this, command, popupPage.get(), CT_PopupPage, kPropPagePopupName);
    if (hr != S_OK) return Finish(command, hr);

    const std::int32_t requested =
        !command->IsUndoable() && command->PopupPageID() >= 1 ? command->PopupPageID() : 0;
    CQ7PopupPage* added = popupPage.get();
    hr = AddPopupPage(&popupPage, requested);
    if (hr != S_OK) return Finish(command, hr);
    command->SetPopupPageID(added->ID());
    command->SetPopupPage(added);

    const HRESULT result = EnterAddedPageObject(*this, added);

    SetNameItem(command, kPropPagePopupName, added->Name());
    const VARIANT empty{};
    RecordUndo(&empty);
    return Finish(command, result);
}

// ---- Remove and cut -----------------------------------------------------------

HRESULT CQ7Panel::RemoveCommandPageListEntry(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    const std::int32_t type = command->Type();
    const bool popup = type == CT_PopupPage || type == CT_DynSetupPopupPage;
    if (!popup && type != CT_Page && type != CT_DynSetupPage) return S_FALSE;
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    command->GetPage(&page);
    command->GetPopupPage(&popupPage);
    const CQ7Page* object = popup ? popupPage : page;

    auto removeByName = [&](const std::string& name) -> HRESULT {
        CPageFileList* entry = nullptr;
        HRESULT hr = popup ? FindPopupPageFileEntry(name, &entry) : FindPageFileEntry(name, &entry);
        if (hr != S_OK) {
            TraceText("ERROR: Unable to locate page in collection\n");
            return hr;
        }
        std::int32_t removed = 0;
        return popup ? RemovePopupPageFileEntry(entry, &removed) : RemovePageFileEntry(entry, &removed);
    };

    const CQ7DataModelItem* item = command->DataItem();
    if (!object && item && item->Value().vt() == VT_BSTR) return removeByName(item->Value().bstrVal());
    if (object) return removeByName(object->Name());
    const std::int32_t id = popup ? command->PopupPageID() : command->PageID();
    if (id <= 0) return S_FALSE;
    CPageFileList* entry = nullptr;
    HRESULT hr = popup ? GetPopupPageFileEntry(id, &entry) : GetPageFileEntry(id, &entry);
    if (hr != S_OK) return hr;
    std::int32_t removed = 0;
    return popup ? RemovePopupPageFileEntry(entry, &removed) : RemovePageFileEntry(entry, &removed);
}

std::int32_t CQ7Panel::ListedPopupPageId(const CQ8Command* command) const
{
    const CQ7DataModelItem* item = command->DataItem();
    if (item && item->Value().vt() == VT_BSTR) {
        CPageFileList* entry = nullptr;
        return FindPopupPageFileEntry(item->Value().bstrVal(), &entry) == S_OK && entry ? entry->EntryPageID() : 0;
    }
    return command->PopupPageID();
}

HRESULT CQ7Panel::RunPageFollowUp(CQ8Command* command, std::int32_t propertyId, const std::string& name)
{
    const VARIANT value = VARIANT::Bstr(name);
    auto generated = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_Panel, VARIANT::I4(propertyId), value, this, nullptr, nullptr, nullptr, m_id, 0, 0, 0));
    if (!generated) return E_OUTOFMEMORY;
    generated->SetUndoable(Flag(command->IsUndoable()));
    generated->SetPanelID(m_id);
    SetCommand(generated.get());
    const HRESULT hr = propertyId == kPropPanelPowerUpPage ? SetPowerUpPage(value) : SetIdlePage(value);
    SetCommand(command);
    if (hr != S_OK) return hr;
    MergeMementos(command, generated.get());
    if (m_docManager) m_docManager->QueueCommand(std::move(generated));
    return hr;
}

HRESULT CQ7Panel::RemovePageObject(CQ8Command* command, bool popup)
{
    const std::int32_t type = command->Type();
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    command->GetPage(&page);
    command->GetPopupPage(&popupPage);

    if (popup ? m_idLists.PopupList().count < 1 : m_idLists.PageList().count < 2) {
        // A panel keeps at least one page.
        return Finish(command, S_FALSE);
    }
    NameIfUndoable(command, popup ? "Popup Page Remove" : "Page Remove");
    // A popup page not in memory is read first: its removal is then
    // recorded whole, and it leaves every sub-page set in the same step.
    const std::int32_t unreadPopup = popup && !popupPage ? ListedPopupPageId(command) : 0;
    if (unreadPopup > 0 && LoadHolder(unreadPopup) == S_OK && GetPopupPage(unreadPopup, &popupPage) == S_OK &&
        popupPage)
        command->SetPopupPage(popupPage);
    HRESULT hr = RemoveCommandPageListEntry(command);
    CQ7Page* object = popup ? popupPage : page;
    if (hr != S_OK || !object) {
        if (hr == S_OK) {
            // One that cannot be read goes from the sets as its entry goes
            // from the list: for good.
            if (unreadPopup > 0) m_subPageSets.RemovePageFromAllSets(unreadPopup);
            SetModifiedFlag();
            command->ClearObjectPointers();
        }
        return Finish(command, hr);
    }

    if (popup && type == CT_PopupPage && command->IsUndoable() &&
        popupPage->PopupType() == CQ7Page::kPopupTypeAppWindow)
        command->SetName("App Window Remove");
    const VARIANT empty{};
    RecordUndo(&empty);

    const std::string removedName = object->Name();
    const std::int32_t id = object->ID();
    // Its own actions leave the event maps; the actions elsewhere that name
    // it go, while it is still there to be named.
    RemoveHolderEventMaps(CQ8EventMap::kPageFlip, id);
    RemoveHolderEventMaps(CQ8EventMap::kLaunch, id);
    DeleteActionsTargetingPage(CQ8EventMap::kPageFlip, id);
    DeleteActionsTargetingPage(CQ8EventMap::kLaunch, id);
    // A sub-page leaves every set that shows it, in the same undo step.
    if (popup) RemovePageFromAllSubPageSets(id);
    std::int32_t removed = 0;
    hr = popup ? RemovePopupPage(popupPage, &removed) : RemovePage(page, &removed);
    if (hr != S_OK) return Finish(command, hr);
    RemoveHolderMaps(*this, id, !popup);

    if (!popup && command->IsUndoable()) {
        if (TextCompare::EqualsNoCase(m_settings.PowerUpPage(), removedName)) {
            // The lowest page left starts the panel instead.
            CPageFileList* first = nullptr;
            std::string next;
            if (GetPageFileEntryByIndex(1, &first) == S_OK) next = first->EntryName();
            hr = RunPageFollowUp(command, kPropPanelPowerUpPage, next);
        }
        if (TextCompare::EqualsNoCase(m_settings.IdlePage(), removedName)) hr = RunPageFollowUp(command, kPropPanelIdlePage, "");
    }
    if (hr == S_OK) command->ClearObjectPointers();
    return Finish(command, hr);
}

HRESULT CQ7Panel::CutPageObject(CQ8Command* command, bool popup, const PageCommandFlags& flags)
{
    NameIfUndoable(command, popup ? "Popup Page Cut" : "Page Cut");
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    command->GetPage(&page);
    command->GetPopupPage(&popupPage);
    CQ7Page* object = popup ? popupPage : page;

    // The copy comes first: a cut that cannot reach the clipboard leaves the
    // page where it was, list entry included.
    if (object) {
        const VARIANT_BOOL toClipboard = Flag(command->IsUndoable());
        const HRESULT copied = popup ? CopyPopupPage(popupPage, toClipboard, Flag(flags.setupProject))
                                     : CopyPage(page, toClipboard, Flag(flags.setupProject));
        if (copied != S_OK) {
            TraceText("ERROR: Unable to open the clipboard for CA_Cut operation");
            return Finish(command, kClipboardUnavailable);
        }
    }
    HRESULT hr = RemoveCommandPageListEntry(command);
    if (hr != S_OK || !object) {
        if (hr == S_OK) command->ClearObjectPointers();
        return Finish(command, hr);
    }

    const std::int32_t id = object->ID();
    if (popup)
        command->SetPopupPageID(id);
    else
        command->SetPageID(id);
    const VARIANT empty{};
    RecordUndo(&empty);
    std::int32_t removed = 0;
    hr = popup ? RemovePopupPage(popupPage, &removed) : RemovePage(page, &removed);
    if (hr == S_OK) {
        RemoveHolderMaps(*this, id, !popup);
        command->ClearObjectPointers();
    }
    return Finish(command, hr);
}

// ---- Paste --------------------------------------------------------------------

HRESULT CQ7Panel::PastePageObject(CQ8Command* command, const PageCommandFlags& flags)
{
    const std::int32_t type = command->Type();
    const bool popup = type == CT_PopupPage || type == CT_DynSetupPopupPage;
    const bool dynamicSetup = type == CT_DynSetupPage || type == CT_DynSetupPopupPage;
    const char* name = type == CT_Page            ? "Page Paste"
                       : type == CT_PopupPage     ? "Popup Page Paste"
                       : type == CT_DynSetupPage  ? "DynSetup Page Paste"
                                                  : "DynSetup Popup Paste";
    NameIfUndoable(command, name);
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    command->GetPage(&page);
    command->GetPopupPage(&popupPage);
    const VARIANT_BOOL fromClipboard = Flag(command->IsUndoable());
    const VARIANT_BOOL setupPages = Flag(dynamicSetup);
    const VARIANT_BOOL scale = dynamicSetup ? Flag(flags.ordinaryTarget) : VARIANT_FALSE;
    HRESULT hr = popup ? PastePopupPage(popupPage, fromClipboard, setupPages, scale)
                       : PastePage(page, fromClipboard, setupPages, scale);
    if (hr == S_OK && !popup && HasExternalButtons()) {
        CQ7Page* pasted = nullptr;
        if (CQ8Command* current = GetCommand()) current->GetPage(&pasted);
        if (pasted && !HasExternalButtonMap(pasted->ID())) {
            hr = CopyExternalButtonTemplate(pasted->ID(), pasted->Name());
            if (hr != S_OK) return Finish(command, hr);
        }
    }

    if (hr == S_OK && command->IsUndoable()) {
        CQ8Command* current = GetCommand();
        CQ7Page* pastedPage = nullptr;
        CQ7PopupPage* pastedPopup = nullptr;
        if (current) {
            current->GetPage(&pastedPage);
            current->GetPopupPage(&pastedPopup);
        }
        if (popup && pastedPopup) {
            pastedPopup->SetPanel(this);
            command->SetPopupPageID(pastedPopup->ID());
        } else if (!popup && pastedPage) {
            pastedPage->SetPanel(this);
            command->SetPageID(pastedPage->ID());
        }
        const VARIANT empty{};
        if (!command->Memento()) {
            RecordUndo(&empty);
        } else {
            // The paste's parts left their records; the removal of the pasted
            // object joins them as the last step of one undo entry.
            std::unique_ptr<CQXMemento> parts(command->TakeMemento());
            RecordUndo(&empty);
            CQ8Command holder;
            holder.SetMemento(command->TakeMemento());
            command->SetMemento(std::move(parts));
            MergeMementos(command, &holder);
        }
    }
    return Finish(command, hr);
}

// ---- Open, save, close ----------------------------------------------------------

HRESULT CQ7Panel::ReadPageMember(const std::string& name, const std::string& memberFile, CQ7Page** out)
{
    return ReadListedMember(*this, name, memberFile, out);
}

HRESULT CQ7Panel::ReadPopupPageMember(const std::string& name, const std::string& memberFile, CQ7PopupPage** out)
{
    return ReadListedMember(*this, name, memberFile, out);
}

HRESULT CQ7Panel::WritePageMember(const VARIANT& target, CQ7Page* page, VARIANT_BOOL flag)
{
    return SavePageFile(target, page, flag ? -1 : 0);
}

HRESULT CQ7Panel::WritePopupPageMember(const VARIANT& target, CQ7PopupPage* popupPage, VARIANT_BOOL flag)
{
    return SavePopupPageFile(target, popupPage, flag ? -1 : 0);
}

HRESULT CQ7Panel::OpenPageObject(CQ8Command* command, bool popup)
{
    CQ7Panel* panel = nullptr;
    command->GetPanel(&panel);
    if (!panel) return S_FALSE;
    const CQ7DataModelItem* item = command->DataItem();
    VARIANT name = item ? item->Value() : VARIANT();
    if (!popup) {
        const std::int32_t pageId = command->PageID();
        if (pageId == kExternalHolderBase) return S_OK;
        if (pageId > kExternalHolderBase) {
            // The external buttons of a page name their page by its id.
            std::string entryName;
            HRESULT hr = GetPageFileInfo(pageId - kExternalHolderBase, &entryName, nullptr, nullptr);
            if (hr != S_OK) return hr;
            name = VARIANT::Bstr(entryName);
        }
    }
    if (name.vt() != VT_BSTR) return E_INVALIDARG;
    const std::string& text = name.bstrVal();

    std::string listedFile;
    HRESULT hr = FindPageFileName(popup ? CT_PopupPage : CT_Page, text, &listedFile);
    if (hr != S_OK) {
        TraceText("INFO: Page / Popup Page name not found in Panel Lists");
        return hr;
    }

    // A duplicate file name renamed on reading still names its page's
    // original member until the page is saved again.
    std::string member = listedFile;
    if (CPageFileList* listed = nullptr;
        (popup ? FindPopupPageFileEntry(text, &listed) : FindPageFileEntry(text, &listed)) == S_OK && listed)
        member = listed->MemberToRead();

    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    CPageFileList* listedEntry = nullptr;
    if ((popup ? FindPopupPageFileEntry(text, &listedEntry) : FindPageFileEntry(text, &listedEntry)) == S_OK &&
        listedEntry && !listedEntry->Damage().empty()) {
        // A member found damaged is not read again: the page stays as its
        // member stands until the user deletes it.
        return FAILED(listedEntry->DamageResult()) ? listedEntry->DamageResult() : E_FAIL;
    }
    if (popup) {
        if (FindPopupPageByName(name, &popupPage) != S_OK) {
            hr = ReadPopupPageMember(text, member, &popupPage);
            // Loaded and attached, only its group is unknown to the panel.
            if (hr == S_FALSE && popupPage) hr = S_OK;
        }
    } else {
        if (FindPageByName(name, &page) != S_OK) hr = ReadPageMember(text, member, &page);
    }
    if (hr != S_OK) {
        // The page stays listed and its member, codes and maps stay as they
        // are: the open names it among the damaged members, and the save
        // keeps its member unchanged.
        IProjectStorage* storage = GetProjectStorage();
        if (storage && listedEntry && listedEntry->Damage().empty()) hr = NoteUnreadMember(*storage, *listedEntry, popup, hr);
        TraceText(popup ? "CT_PopupPage / CA_Open command failed" : "CT_Page / CA_Open command failed");
        return hr;
    }

    CQ7Page* object = popup ? popupPage : page;
    object->SetPanel(this);
    if (!TextCompare::EqualsNoCase(object->FileName(), listedFile)) {
        // The object and the list agree on one member file: the listed one
        // unless it cannot name a member, and never one another page lists.
        // The member of a listed file given up leaves the project on the
        // next save, unless a page still uses it.
        const std::string file = PageMemberFileName(object->Name(), listedFile);
        if (file != object->FileName()) object->SetFileName(VARIANT::Bstr(file));
        CPageFileList* entry = nullptr;
        if (!TextCompare::EqualsNoCase(file, listedFile) &&
            (popup ? FindPopupPageFileEntry(text, &entry) : FindPageFileEntry(text, &entry)) == S_OK && entry) {
            const std::string oldFile = TextCompare::ToLower(entry->EntryFile());
            const std::string newFile = TextCompare::ToLower(file);
            m_idLists.ReplaceListedFile(popup, oldFile, newFile);
            entry->SetFile(VARIANT::Bstr(file));
            std::int16_t inArchive = 0;
            entry->GetInArchive(&inArchive);
            std::vector<std::string>& removed = popup ? m_idLists.RemovedPopupFiles() : m_idLists.RemovedPageFiles();
            if (inArchive == -1 && std::find(removed.begin(), removed.end(), oldFile) == removed.end())
                removed.push_back(oldFile);
            for (auto* list : {&m_idLists.RemovedPageFiles(), &m_idLists.RemovedPopupFiles()})
                list->erase(std::remove(list->begin(), list->end(), newFile), list->end());
        }
    }
    if (popup) {
        command->SetPopupPageID(popupPage->ID());
        command->SetPopupPage(popupPage);
    } else {
        if (command->PageID() == 0) command->SetPageID(page->ID());
        command->SetPage(page);
    }
    return S_OK;
}

HRESULT CQ7Panel::SavePageObject(CQ8Command* command, bool popup)
{
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    command->GetPage(&page);
    command->GetPopupPage(&popupPage);
    const CQ7DataModelItem* item = command->DataItem();
    HRESULT hr = S_FALSE;
    if (item && (popup ? popupPage != nullptr : page != nullptr)) {
        hr = popup ? WritePopupPageMember(item->Value(), popupPage, VARIANT_TRUE)
                   : WritePageMember(item->Value(), page, VARIANT_TRUE);
        if (hr == S_OK) {
            if (popup)
                command->SetPopupPageID(popupPage->ID());
            else
                command->SetPageID(page->ID());
        }
    }
    return Finish(command, hr);
}

HRESULT CQ7Panel::ClosePageObject(CQ8Command* command, bool popup, const PageCommandFlags& flags)
{
    if (flags.modifiedBefore) {
        // A changed project keeps its pages in memory.
        return Finish(command, S_FALSE);
    }
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    command->GetPage(&page);
    command->GetPopupPage(&popupPage);
    if (popup) command->SetPopupPageID(0);
    if (popup ? !popupPage : !page) return Finish(command, kNoPageObject);
    m_featureCounting = VARIANT_FALSE;
    SetKeepIdHint(VARIANT_TRUE);
    std::int32_t removed = 0;
    const HRESULT hr = popup ? RemovePopupPage(popupPage, &removed) : RemovePage(page, &removed);
    if (hr == S_OK) command->ClearObjectPointers();
    m_featureCounting = VARIANT_TRUE;
    SetKeepIdHint(VARIANT_FALSE);
    return Finish(command, hr);
}
