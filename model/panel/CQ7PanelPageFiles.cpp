// The save of a single page or popup page into its member: the name check
// here, the member itself written by the project storage. Once saved, a
// page renamed on reading (a file name taken twice) lives in the member of
// its new file name.
#include "model/panel/CQ7Panel.h"

#include "model/hosts/IProjectStorage.h"

namespace {

// After a save the entry's file is the page's member.
void ForgetStoredFile(CQ7Panel& panel, bool popup, const std::string& name)
{
    CPageFileList* entry = nullptr;
    const HRESULT hr = popup ? panel.FindPopupPageFileEntry(name, &entry) : panel.FindPageFileEntry(name, &entry);
    if (hr == S_OK && entry) entry->SetStoredFile(std::string());
}

}  // namespace

HRESULT CQ7Panel::SavePageFile(const VARIANT& memberName, CQ7Page* page, std::int32_t option)
{
    if (!page || memberName.vt() != VT_BSTR) return E_INVALIDARG;
    IProjectStorage* storage = GetProjectStorage();
    if (!storage) return E_FAIL;
    const HRESULT hr = storage->WritePageMember(this, memberName, page, option ? VARIANT_TRUE : VARIANT_FALSE);
    if (hr == S_OK) ForgetStoredFile(*this, false, page->Name());
    return hr;
}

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
