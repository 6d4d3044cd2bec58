// The save of a single page or popup page into its member: the name check
// here, the member itself written by the project storage. Once saved, a
// page renamed on reading (a file name taken twice) lives in the member of
// its new file name.
#include "model/panel/CQ7Panel.h"

#include "model/hosts/IProjectStorage.h"
#include "model/panel/CQ7PopupPage.h"

namespace {

// After a save the entry's file is the page's member.
void ForgetStoredFile(CQ7Panel& panel, bool popup, const std::string& name)
{
    // The finder hands back a pointer to the entry itself, so the change below reaches the panel,
    // unlike the copies that ListedEntries returns.
    CPageFileList* entry = nullptr;
    const HRESULT hr = popup ? panel.FindPopupPageFileEntry(name, &entry) : panel.FindPageFileEntry(name, &entry);
    // A name with no entry is passed over silently: the member is already written by now, so the
    // save still reports its own result.
    if (hr == S_OK && entry) entry->SetStoredFile(std::string());
}

// Every page (popup page) entry in list order.
std::vector<CPageFileList> ListedEntries(const CQ7Panel& panel, bool popup)
{
    // The entries are copied out, so callers can read them freely, but an edit to one of them
    // never reaches the panel. Changes go through the entry finders instead.
    std::vector<CPageFileList> entries;
    if (popup)
        panel.GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
    else
        panel.GetPageFileEntries(&entries);
    return entries;
}

}  // namespace

// Writes one page through the project storage and, only on S_OK, clears the entry's stored file.
// Any other result, S_FALSE included, leaves the entry as it was and is returned unchanged, so a
// page that was not written can still be found in its old member. Any nonzero option is passed on
// as VARIANT_TRUE.
HRESULT CQ7Panel::SavePageFile(const VARIANT& memberName, CQ7Page* page, std::int32_t option)
{
    if (!page || memberName.vt() != VT_BSTR) return E_INVALIDARG;
    IProjectStorage* storage = GetProjectStorage();
    if (!storage) return E_FAIL;
    const HRESULT hr = storage->WritePageMember(this, memberName, page, option ? VARIANT_TRUE : VARIANT_FALSE);
    if (hr == S_OK) ForgetStoredFile(*this, false, page->Name());
    return hr;
}

// The popup counterpart of SavePageFile, with the same checks and the same rule that only S_OK
// touches the entry. The flag true sends the update to the popup list, so an ordinary page of the
// same name is not affected.
HRESULT CQ7Panel::SavePopupPageFile(const VARIANT& memberName, CQ7PopupPage* popupPage, std::int32_t option)
{
    if (!popupPage || memberName.vt() != VT_BSTR) return E_INVALIDARG;
    IProjectStorage* storage = GetProjectStorage();
    if (!storage) return E_FAIL;
    const HRESULT hr =
        storage->WritePopupPageMember(this, memberName, popupPage, option ? VARIANT_TRUE : VARIANT_FALSE);
    if (hr == S_OK) ForgetStoredFile(*this, true, popupPage->Name());
    return hr;
}

// Fills the list with the pages first and the popup pages after them, each group in list order. It
// only reads the panel: whoever writes the members reports each success through NotePageSaved.
HRESULT CQ7Panel::GetPagesToSave(std::vector<CPageToSave>* out) const
{
    if (!out) return E_INVALIDARG;
    // Emptied first, so a list used twice does not keep items of the earlier call.
    out->clear();
    for (const bool popup : {false, true}) {
        for (const CPageFileList& entry : ListedEntries(*this, popup)) {
            CPageToSave item;
            item.popup = popup;
            item.name = entry.EntryName();
            item.id = entry.EntryPageID();
            item.member = entry.EntryFile();
            // The member to write and the member to read are kept apart, because they differ for a
            // page renamed on reading until it has been saved.
            item.storedMember = entry.MemberToRead();
            item.damage = entry.Damage();
            const VARIANT name = VARIANT::Bstr(entry.EntryName());
            if (popup) {
                CQ7PopupPage* object = nullptr;
                // The object is filled in only for a page the lookup finds; an item without one
                // still carries its names and its damage text.
                if (FindPopupPageByName(name, &object) == S_OK) item.popupPage = object;
            } else {
                CQ7Page* object = nullptr;
                if (FindPageByName(name, &object) == S_OK) item.page = object;
            }
            out->push_back(std::move(item));
        }
    }
    return S_OK;
}

// Makes the same entry update as the single-page saves, for a caller that has written the member
// itself. Call it only after the write has succeeded.
void CQ7Panel::NotePageSaved(bool popup, const std::string& name) { ForgetStoredFile(*this, popup, name); }

void CQ7Panel::NotePageMemberDamage(bool popup, const std::string& name, const std::string& reason, HRESULT result)
{
    CPageFileList* entry = nullptr;
    const HRESULT hr = popup ? FindPopupPageFileEntry(name, &entry) : FindPageFileEntry(name, &entry);
    // An empty reason gets a default text, because CheckPageMembers and GetDamagedMembers both
    // take an empty damage text to mean an undamaged entry.
    if (hr == S_OK && entry) entry->SetDamage(reason.empty() ? std::string("it cannot be read") : reason, result);
}

void CQ7Panel::CheckPageMembers()
{
    IProjectStorage* storage = GetProjectStorage();
    if (!storage) return;
    // The members of the pages not in memory, checked in one call (the
    // storage may check them side by side).
    std::vector<std::pair<std::string, bool>> members;
    // Runs parallel to members: the name at index i belongs to the member at index i, so both must
    // grow together.
    std::vector<std::string> entryNames;
    for (const bool popup : {false, true}) {
        for (const CPageFileList& entry : ListedEntries(*this, popup)) {
            // An entry already marked keeps its first reason and is not checked again.
            if (!entry.Damage().empty()) continue;
            const VARIANT name = VARIANT::Bstr(entry.EntryName());
            CQ7Page* page = nullptr;
            CQ7PopupPage* popupPage = nullptr;
            if (popup ? FindPopupPageByName(name, &popupPage) == S_OK && popupPage
                      : FindPageByName(name, &page) == S_OK && page)
                continue;
            members.emplace_back(entry.MemberToRead(), popup);
            entryNames.push_back(entry.EntryName());
        }
    }
    const std::vector<std::string> reasons = storage->CheckPageMembers(this, members);
    // Stops at the shorter of the two lists, so an answer with too few reasons leaves the
    // remaining entries unmarked instead of reading past its end. An empty reason means nothing
    // was found wrong.
    for (std::size_t i = 0; i < members.size() && i < reasons.size(); ++i)
        if (!reasons[i].empty())
            NotePageMemberDamage(members[i].second, entryNames[i], reasons[i], MakeHResult(0xF0000800u));
}

// Lists the marked entries, pages before popup pages, and then the unusable references the panel
// holds separately. It reports what was noted earlier and checks no member itself.
std::vector<CMemberDamage> CQ7Panel::GetDamagedMembers() const
{
    std::vector<CMemberDamage> out;
    for (const bool popup : {false, true}) {
        for (const CPageFileList& entry : ListedEntries(*this, popup))
            if (!entry.Damage().empty()) out.push_back({entry.MemberToRead(), entry.EntryName(), popup, entry.Damage()});
    }
    out.insert(out.end(), m_unusableReferences.begin(), m_unusableReferences.end());
    return out;
}
