// The panel's rename service: page and popup-page renames and popup-page
// group moves with their followers and the bookkeeping of the panel's lists.
#include "model/panel/CQ7PanelRenames.h"

#include "model/command/CommandHelpers.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr HRESULT kNameInUse = MakeHResult(0xF000080Bu);
constexpr HRESULT kPopupNameInUse = MakeHResult(0xF000080Cu);
constexpr HRESULT kNameIsPanelName = MakeHResult(0xF000080Du);

}  // namespace

// ---- Pages ----

HRESULT CQ7PanelRenames::RenamePageObject(CQ7Page& page, const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string name = value.bstrVal();
    HRESULT hr = CQ7Page::CheckNameRules(page.ButtonPanel(), name, page.GetCommand());
    if (hr != S_OK) return hr;

    // Unique among pages, popup pages and the project's own name, letter
    // case ignored. A change of letter case alone clashes with nothing but
    // this page itself, which names are unique among.
    if (TextCompare::EqualsNoCase(name, m_panel.Name())) return kNameInUse;
    if (!TextCompare::EqualsNoCase(name, page.Name()) && m_panel.CheckNameInUse(name) != S_OK) return kNameInUse;

    const std::string oldName = page.Name();
    hr = page.TakeName(value);
    if (hr != S_OK) return hr;
    const std::string newName = page.Name();
    const std::int32_t id = page.ID();
    if (!page.IsPageFileEntry()) {
        // The code maps, and the records of the images and sounds the page
        // uses, name it.
        m_panel.UpdateCodeMapHolderNames(id);
        if (CQ7ColImageMap* images = m_panel.ImageCollection()) images->RenameImageReferences(oldName, newName, id);
        if (CQ7ColSoundMap* sounds = m_panel.SoundCollection()) sounds->RenameSoundReferences(oldName, newName, id);
        // The page's external buttons are named after it.
        m_panel.SetExternalButtonMapName(id, newName);
        // The page flips and launches that name the page follow it.
        m_panel.RenameEventTargets(CQ8EventMap::kPageFlip, id, oldName, newName, &page);
        m_panel.RenameEventTargets(CQ8EventMap::kLaunch, id, oldName, newName, &page);
        // Drop-group members and drop-map records carry the page name.
        m_panel.RenamePageInGroups(oldName, newName, id);
        m_panel.RenamePageInDropMaps(oldName, newName, id);
    }
    return RenameStartPages(page, oldName, newName);
}

HRESULT CQ7PanelRenames::RenameStartPages(CQ7Page& page, const std::string& oldName, const std::string& newName)
{
    CQ8Command* command = page.GetCommand();
    if (!command || !command->IsUndoable()) return S_OK;
    HRESULT result = S_OK;
    struct Follower {
        std::int32_t propertyId;
        const std::string& current;
        HRESULT (CQ7Panel::*setter)(const VARIANT&);
    };
    const Follower followers[] = {
        {kPropPanelPowerUpPage, m_panel.PowerUpPageText(), &CQ7Panel::SetPowerUpPage},
        {kPropPanelIdlePage, m_panel.IdlePageText(), &CQ7Panel::SetIdlePage},
    };
    for (const Follower& f : followers) {
        if (!TextCompare::EqualsNoCase(f.current, oldName)) continue;
        const VARIANT value = VARIANT::Bstr(newName);
        auto generated = std::unique_ptr<CQ8Command>(
            new (std::nothrow) CQ8Command(CA_SetValue, CT_Panel, VARIANT::I4(f.propertyId), value, &m_panel, nullptr,
                                          nullptr, nullptr, m_panel.GetPanelID(), 0, 0, 0));
        if (!generated) return E_OUTOFMEMORY;
        generated->SetUndoable(command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
        generated->SetPanelID(m_panel.GetPanelID());
        CQ8Command* previous = m_panel.GetCommand();
        m_panel.SetCommand(generated.get());
        result = (m_panel.*(f.setter))(value);
        m_panel.SetCommand(previous);
        if (result != S_OK) continue;
        CQ7DMBase::MergeMementos(command, generated.get());
        page.QueueGenerated(std::move(generated));
    }
    return result;
}

// ---- Popup pages ----

HRESULT CQ7PanelRenames::RenamePopupPageObject(CQ7PopupPage& popup, const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string name = value.bstrVal();
    HRESULT hr = CQ7Page::CheckNameRules(popup.ButtonPanel(), name, popup.GetCommand());
    if (hr != S_OK) return hr;

    // Free among the pages, the popup pages and the job name, letter case
    // ignored (the job name too); a change of letter case alone clashes only
    // with itself.
    if (!TextCompare::EqualsNoCase(name, popup.Name()) && m_panel.CheckNameInUse(name, -1) != S_OK)
        return kPopupNameInUse;
    std::string panelName;
    m_panel.GetObjectName(&panelName);
    if (TextCompare::EqualsNoCase(name, panelName)) return kNameIsPanelName;

    const std::string oldName = popup.Name();
    hr = popup.TakeName(value);
    if (hr != S_OK) return hr;
    const std::string newName = popup.Name();
    if (oldName == newName) return hr;
    const std::int32_t id = popup.ID();
    // The code maps, the popup groups, the power-up popups, the records of
    // the images and sounds the popup page uses and its external-button map
    // name it.
    m_panel.UpdateCodeMapHolderNames(id);
    m_panel.RenamePopupGroupMember(oldName, newName);
    m_panel.RenamePowerUpPopup(oldName, newName);
    // The page flips and launches that name the popup page follow it.
    m_panel.RenameEventTargets(CQ8EventMap::kPageFlip, id, oldName, newName, &popup);
    m_panel.RenameEventTargets(CQ8EventMap::kLaunch, id, oldName, newName, &popup);
    m_panel.RenamePageInGroups(oldName, newName, id);
    m_panel.RenamePageInDropMaps(oldName, newName, id);
    if (CQ7ColImageMap* images = m_panel.ImageCollection()) images->RenameImageReferences(oldName, newName, id);
    if (CQ7ColSoundMap* sounds = m_panel.SoundCollection()) sounds->RenameSoundReferences(oldName, newName, id);
    if (m_panel.HasExternalButtonMap(id)) m_panel.SetExternalButtonMapName(id, newName);
    return hr;
}

HRESULT CQ7PanelRenames::MovePopupPageGroup(CQ7PopupPage& popup, const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string newName = value.bstrVal();
    if (newName == popup.GroupName()) return S_OK;
    const std::string oldName = popup.GroupName();
    const VARIANT old = VARIANT::Bstr(oldName);
    HRESULT answer = S_OK;

    if (!newName.empty()) {
        // A name refused for its length makes no group that nobody names.
        if (newName.size() > CQ7PopupPage::kMaxGroupNameLength) return S_FALSE;
        // A group of that name existing already is all that is needed.
        const HRESULT created = m_panel.CreatePopupGroup(value);
        if (created != S_OK && created != CQ7PopupGroup::kNameNotUnique) return created;
        // A full group cannot take the popup page: keep the old group rather
        // than name a group that does not list the page.
        CQ7PopupGroup* target = nullptr;
        if (m_panel.FindPopupGroup(value, &target) == S_OK && target->MemberCount() >= CQ7PopupGroup::kMaxMembers &&
            !target->HasMember(popup.Name()))
            return S_FALSE;
        popup.TakeGroup(newName);
        CQ7PopupGroup* previous = nullptr;
        if (m_panel.FindPopupGroup(old, &previous) == S_OK) {
            previous->RemoveMember(popup.Name());
            // A case-only change keeps the group: it is the new one too.
            // The hide-popup-group actions of the old group go over to the
            // new one.
            if (previous->MemberCount() <= 0 && !TextCompare::EqualsNoCase(oldName, newName)) {
                m_panel.RenamePopupGroupTargets(oldName, newName);
                m_panel.RemovePopupGroup(previous);
            }
        }
        target = nullptr;
        answer = m_panel.FindPopupGroup(value, &target);
        if (answer == S_OK) target->AddMember(popup.Name());
    } else {
        popup.TakeGroup(newName);
        answer = S_FALSE;
        CQ7PopupGroup* previous = nullptr;
        if (m_panel.FindPopupGroup(old, &previous) == S_OK) {
            answer = S_OK;
            previous->RemoveMember(popup.Name());
            if (previous->MemberCount() <= 0) m_panel.RemovePopupGroup(previous);
        }
    }

    CPageFileList* entry = nullptr;
    if (m_panel.FindPopupPageFileEntry(popup.Name(), &entry) == S_OK && entry) entry->SetGroup(value);
    return answer;
}

// ---- By command ----

bool CQ7PanelRenames::IsRenameCommand(std::int32_t propertyId, bool popup)
{
    if (propertyId == kPropPageName) return true;
    return popup && (propertyId == kPropPagePopupName || propertyId == kPropPageGroup);
}

HRESULT CQ7PanelRenames::RenameByCommand(CQ8Command* command, CQ7Page& object, bool popup, std::int32_t propertyId)
{
    // What the object's own property set does around its setter: the
    // command is the object's current command, the paint flag is cleared,
    // the result goes into the command and a taken set names the undo step.
    CommandHelpers::CCommandScope scope(object, command);
    object.SetPaintFlag(VARIANT_FALSE);
    const VARIANT& value = command->DataItem()->Value();
    HRESULT code = S_OK;
    if (!popup)
        code = RenamePageObject(object, value);
    else if (propertyId == kPropPageGroup)
        code = MovePopupPageGroup(static_cast<CQ7PopupPage&>(object), value);
    else
        code = RenamePopupPageObject(static_cast<CQ7PopupPage&>(object), value);
    command->SetResult(code);
    if (code == S_OK)
        CommandHelpers::NamePropertySet(command, popup ? "Popup Page Set " : "Page Set ",
                                        propertyId == kPropPagePopupName ? kPropPageName : propertyId);
    return S_OK;
}

HRESULT CQ7PanelRenames::ExecuteRenameCommand(CQ8Command* command, CQ7Page& object, bool popup,
                                              std::int32_t propertyId)
{
    if (propertyId == kPropPageGroup) return RenameByCommand(command, object, popup, propertyId);

    // The lists know the object by its name and member file, in lower case.
    CQ7PanelIdLists& lists = m_panel.IdLists();
    const std::string oldName = TextCompare::ToLower(object.Name());
    std::string oldFile;
    const bool nameFound = (popup ? lists.PopupNameIndex() : lists.PageNameIndex()).count(oldName) > 0;
    bool fileFound = false;
    if (nameFound) {
        oldFile = TextCompare::ToLower(object.FileName());
        fileFound = lists.IsFileListed(popup, oldFile);
    }

    const HRESULT hr = RenameByCommand(command, object, popup, propertyId);

    std::int32_t stored = 0;
    command->GetResult(&stored);
    const std::int32_t id = object.ID();
    CPageFileList* entry = nullptr;
    const HRESULT found = popup ? m_panel.GetPopupPageFileEntry(id, &entry) : m_panel.GetPageFileEntry(id, &entry);
    if (hr == S_OK && stored == 0) {
        // The member file follows the name, unless the name cannot name a
        // member (an undo brings back a name an older file gave) or another
        // page's member has that name already.
        const std::string file =
            m_panel.PageMemberFileName(object.Name(), found == S_OK && entry ? entry->EntryFile() : std::string());
        if (file != object.FileName()) object.SetFileName(VARIANT::Bstr(file));
        const std::string newName = TextCompare::ToLower(object.Name());
        const std::string newFile = TextCompare::ToLower(object.FileName());
        if (nameFound) {
            if (found == S_OK) {
                std::int16_t inArchive = 0;
                entry->GetInArchive(&inArchive);
                // The member of the old name leaves the project on the next save.
                if (inArchive == -1) (popup ? lists.RemovedPopupFiles() : lists.RemovedPageFiles()).push_back(oldFile);
            }
            lists.ReplaceListedName(popup, oldName, newName);
        }
        if (fileFound) lists.ReplaceListedFile(popup, oldFile, newFile);
        for (auto* removed : {&lists.RemovedPageFiles(), &lists.RemovedPopupFiles()})
            removed->erase(std::remove(removed->begin(), removed->end(), newFile), removed->end());
    }
    if (hr == S_OK) {
        if (found != S_OK) return found;
        entry->SetName(VARIANT::Bstr(object.Name()));
        entry->SetFile(VARIANT::Bstr(object.FileName()));
    }
    return hr;
}
