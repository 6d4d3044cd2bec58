// The panel's working folders (held by CQ7PanelWorkingFolders, which the
// methods here forward to) and the release of everything it owns on close.
#include "model/panel/CQ7Panel.h"

#include "model/actions/CQ8ActionContainer.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "platform/Trace.h"
#include "platform/workdir/CWorkFolder.h"

#include <functional>


HRESULT CQ7Panel::CreateWorkingFolders()
{
    std::string temp;
    if (m_docManager) {
        VARIANT path;
        m_docManager->GetPreferences().GetTempPath(&path);
        if (path.vt() == VT_BSTR) temp = path.bstrVal();
    } else {
        CWorkFolder& folder = CWorkFolder::ForParent(std::string());
        if (folder.Create() == S_OK) temp = folder.Path();
    }
    std::function<std::string()> fallback;
    if (m_docManager)
        fallback = [this] {
            std::string support;
            m_docManager->GetSupportFilesPath(&support);
            return support;
        };
    // Files in the folders may still be watched for an outside editor.
    StopResourceFileWatches();
    return m_folders.Create(m_id, temp, fallback);
}

void CQ7Panel::EmptyFolder(const std::string& folder) { CQ7PanelWorkingFolders::EmptyFolder(folder); }

void CQ7Panel::ReleaseWorkingFiles()
{
    // The image records, then the sound records, go before their files.
    m_images.reset();
    m_sounds.reset();
    StopResourceFileWatches();
    m_folders.Release();
}

HRESULT CQ7Panel::MoveFileReplacing(const std::string& source, const std::string& destination)
{
    return m_folders.MoveFileReplacing(source, destination);
}

void CQ7Panel::ReleaseContents()
{
    // Each stage shows its text while its objects go, one progress call per
    // object (index, count, the stage's position, 100).
    const auto progress = [this](std::int32_t index, std::int32_t count, std::int32_t position, const char* text) {
        NotifyProgress(index, count, position, 100, text);
    };
    // The drop-target groups, then the panel's own event actions.
    m_dropGroups.reset();
    m_panelActions.reset();
    m_panelActionOwner.reset();
    // Pages, then popup pages, with their lists: every occupied slot up to
    // the collection's capacity.
    const auto releaseSlots = [&](auto& slots, auto& list, std::int32_t position, const char* text) {
        const std::int32_t capacity = slots.capacity;
        for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(slots.slots.size()); ++slot) {
            if (!slots.slots[slot]) continue;
            progress(slot, capacity, position, text);
            slots.slots[slot].reset();
        }
        slots = {};
        list = {};
    };
    releaseSlots(m_idLists.Pages(), m_idLists.PageList(), 0, "Releasing Pages...");
    releaseSlots(m_idLists.Popups(), m_idLists.PopupList(), 8, "Releasing Popup Pages...");
    // The channel, address, level, string-output and command-string maps.
    ReleaseCodeMaps();
    // The launch map, then the page-flip map.
    m_eventMaps.DestroyEventMap(CQ8EventMap::kLaunch);
    m_eventMaps.DestroyEventMap(CQ8EventMap::kPageFlip);
    // The external-button maps, each with its buttons, then the list.
    m_externalButtons.Release([&](std::int32_t i, std::int32_t maps) {
        progress(i, maps, 64, "Releasing External Buttons...");
    });
    m_palettes.Clear();
    ReleasePopupGroups();
    m_subPageSets.Release([&](std::int32_t i, std::int32_t sets) { progress(i, sets, 88, "Releasing SubPage Sets..."); });
    // The sub-page-view, dynamic-data, drop-target and draggable-button maps.
    if (m_buttonServices) m_buttonServices->ButtonMaps().Release(progress);
    // The undo records, newest first.
    if (m_undoHistory) {
        const std::int32_t records = m_undoHistory->GetRecordCount();
        for (std::int32_t i = records - 1; i >= 0; --i) progress(i, records, 128, "Releasing Undo / Redo Stack...");
        m_undoHistory->ResetUndoHistory();
    }
    m_dynamicImages.Clear();
    NotifyProgress(0, 100, 136, 100, "Releasing Temporary Files...");
    ReleaseFonts();
    ReleaseWorkingFiles();
    NotifyProgress(0, 100, 100, 100, "Panel Closed");
}

HRESULT CQ7Panel::GetImageFolder(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_folders.ResourceFolder();
    return S_OK;
}

HRESULT CQ7Panel::GetThumbnailFolder(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_folders.ThumbnailFolder();
    return S_OK;
}

HRESULT CQ7Panel::GetEditFolder(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_folders.EditFolder();
    return S_OK;
}
