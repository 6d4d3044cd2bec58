// The panel's image and sound records, the resource files open in outside
// editors, and what the image and sound collections need of their panel.
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/Q8Command.h"
#include "model/resources/CQ7PPF.h"
#include "platform/filewatch/FileWatch.h"

// ---- Image and sound records ----------------------------------------------

VARIANT_BOOL CQ7Panel::IsImageInProject(const std::string& name) const
{
    // A panel without an image collection answers that the image is not in the project.
    return m_images ? m_images->IsImageInProject(name) : VARIANT_FALSE;
}

VARIANT_BOOL CQ7Panel::IsSoundInProject(const std::string& name) const
{
    return m_sounds ? m_sounds->IsSoundInProject(name) : VARIANT_FALSE;
}

// The calls from here to ReplaceSounds hand the panel's current command to the collection. Without
// a collection they fail with E_UNEXPECTED, whereas the two calls that mark everything as changed
// give S_FALSE, as there is nothing to mark.
HRESULT CQ7Panel::RenameImage() { return m_images ? m_images->RenameImage(GetCommand()) : E_UNEXPECTED; }
HRESULT CQ7Panel::ImportImages() { return m_images ? m_images->ImportImages(GetCommand()) : E_UNEXPECTED; }
HRESULT CQ7Panel::DeleteImages() { return m_images ? m_images->DeleteImages(GetCommand()) : E_UNEXPECTED; }
HRESULT CQ7Panel::ReplaceImages() { return m_images ? m_images->ReplaceImages(GetCommand()) : E_UNEXPECTED; }
HRESULT CQ7Panel::RenameSound() { return m_sounds ? m_sounds->RenameSound(GetCommand()) : E_UNEXPECTED; }
HRESULT CQ7Panel::ImportSounds() { return m_sounds ? m_sounds->ImportSounds(GetCommand()) : E_UNEXPECTED; }
HRESULT CQ7Panel::DeleteSounds() { return m_sounds ? m_sounds->DeleteSounds(GetCommand()) : E_UNEXPECTED; }
HRESULT CQ7Panel::ReplaceSounds() { return m_sounds ? m_sounds->ReplaceSounds(GetCommand()) : E_UNEXPECTED; }

HRESULT CQ7Panel::MarkAllImagesChanged() { return m_images ? m_images->MarkAllImagesChanged() : S_FALSE; }
HRESULT CQ7Panel::MarkAllSoundsChanged() { return m_sounds ? m_sounds->MarkAllSoundsChanged() : S_FALSE; }

// ---- Resource files open in outside editors -------------------------------

void CQ7Panel::AddResourceFile(const std::string& fileName, const CQ7ResourceFile& record)
{
    // try_emplace does nothing when the file name already has a record, so the first record and
    // its watch id stay. To replace a record, call RemoveResourceFile first, which also ends the
    // old watch.
    m_resourceFiles.try_emplace(fileName, record);
}

bool CQ7Panel::HasResourceFile(const std::string& fileName) const
{
    return m_resourceFiles.find(fileName) != m_resourceFiles.end();
}

bool CQ7Panel::GetResourceFile(const std::string& fileName, CQ7ResourceFile* out) const
{
    auto it = m_resourceFiles.find(fileName);
    if (it == m_resourceFiles.end()) return false;
    // The record is copied out, so later changes to the caller's copy do not reach the map. A null
    // out turns the call into a plain test for existence.
    if (out) *out = it->second;
    return true;
}

bool CQ7Panel::IsResourceWatchId(std::int32_t watchId) const
{
    // The map is keyed by file name, so a search by watch id has to walk the records.
    for (const auto& [name, record] : m_resourceFiles)
        if (record.WatchId() == watchId) return true;
    return false;
}

// Returns the number of records found, 1 or 0, and not a result code. The out record is written
// only when the result is 1, and the walk ends at the first match.
std::int32_t CQ7Panel::FindResourceFileByWatchId(std::int32_t watchId, CQ7ResourceFile* out) const
{
    for (const auto& [name, record] : m_resourceFiles) {
        if (record.WatchId() != watchId) continue;
        if (out) *out = record;
        return 1;
    }
    return 0;
}

std::int32_t CQ7Panel::RemoveResourceFile(const std::string& fileName)
{
    auto it = m_resourceFiles.find(fileName);
    if (it == m_resourceFiles.end()) return 0;
    // Without its record a notice of the copy would be passed over: the
    // watch goes too rather than staying until the process ends.
    if (it->second.WatchId() > 0) GenUtility::RemoveFileWatch(static_cast<std::uint32_t>(it->second.WatchId()));
    // The erase comes last because the watch id is read through the same iterator, which is no
    // longer valid afterwards.
    m_resourceFiles.erase(it);
    return 1;
}

void CQ7Panel::StopResourceFileWatches()
{
    // Only ids above 0 stand for a running watch. The records themselves stay in the map.
    for (const auto& [name, record] : m_resourceFiles)
        if (record.WatchId() > 0) GenUtility::RemoveFileWatch(static_cast<std::uint32_t>(record.WatchId()));
}

void CQ7Panel::SetResourceNotifyWindow(std::int32_t window)
{
    // The record keeps its window for a negative one or its own.
    for (auto& [name, record] : m_resourceFiles) record.SetNotifyWindow(VARIANT::I4(window));
}

// ---- What the collections need of the panel -------------------------------

VARIANT_BOOL CQ7Panel::GetNoRedoFlag() const
{
    // A panel without an undo history reports VARIANT_FALSE.
    return m_undoHistory && m_undoHistory->IsNoRedo() ? VARIANT_TRUE : VARIANT_FALSE;
}

HRESULT CQ7Panel::MoveFileORV(const std::string& source, const std::string& target)
{
    return MoveFileReplacing(source, target);
}

// Names are appended without a check for duplicates, so the same name can be in the list more than
// once.
void CQ7Panel::AddRemovedResource(const std::string& name) { m_removedFiles.push_back(name); }

HRESULT CQ7Panel::RemoveRemovedResource(const std::string& name)
{
    // Takes out the first entry that matches exactly, including case, and returns at once. If a
    // name was added twice, one entry is left after the first call. Returning right after the
    // erase also matters because the erase makes the loop's iterator invalid.
    for (auto it = m_removedFiles.begin(); it != m_removedFiles.end(); ++it) {
        if (*it != name) continue;
        m_removedFiles.erase(it);
        return S_OK;
    }
    return S_FALSE;
}

// The limit comes from the record of the panel's type and is written only together with S_OK. In
// every other case, such as no document manager, no panel type, no limit in the record or a limit
// of 0 or less, the result is S_FALSE and the caller's number stays as it was.
HRESULT CQ7Panel::GetFilenameLimit(std::int32_t* limit) const
{
    if (!limit || !m_docManager || m_settings.PanelType().empty()) return S_FALSE;
    // The lookup takes the name by pointer and may change it, so it works on a copy and the
    // panel's own setting is not touched.
    std::string type = m_settings.PanelType();
    CQ7PPF record;
    if (m_docManager->FindPanelType(&type, &record, VARIANT_FALSE) != S_OK) return S_FALSE;
    VARIANT has;
    VARIANT value;
    // The record first has to say that it has a limit at all; only then is the limit itself asked
    // for.
    if (record.GetHasFilenameLimit(&has, 0) != S_OK || has.vt() != VT_BOOL || has.boolVal() == VARIANT_FALSE)
        return S_FALSE;
    if (record.GetFilenameLimit(&value, 0) != S_OK) return S_FALSE;
    std::int32_t n = 0;
    // Both integer sizes are accepted. With any other type n stays 0 and the test below gives
    // S_FALSE.
    if (value.vt() == VT_I2)
        n = value.iVal();
    else if (value.vt() == VT_I4)
        n = value.lVal();
    if (n <= 0) return S_FALSE;
    *limit = n;
    return S_OK;
}

// The command is taken over in every case. The caller no longer owns it after the call, even when
// the result is S_FALSE.
HRESULT CQ7Panel::QueueCommand(std::unique_ptr<CQ8Command> command)
{
    if (!command) return E_INVALIDARG;
    if (m_docManager) return m_docManager->QueueCommand(std::move(command));
    // Nobody collects change hints for a panel without a document manager:
    // the command goes.
    return S_FALSE;
}

HRESULT CQ7Panel::NotifySoundChange(const std::string& soundName)
{
    return m_docManager ? m_docManager->NotifySoundChange(soundName) : S_OK;
}

CQ7DMBase* CQ7Panel::GetReferencePage(std::int32_t pageId)
{
    // The id alone decides the kind of page: 1 to kMaxPages is a page, and the range from
    // kFirstPopupPageID to kLastPopupPageID is a popup page. Ids outside both ranges, such as 0 or
    // a negative one, give null, as does an id in range that no page has.
    if (pageId >= 1 && pageId <= kMaxPages) {
        CQ7Page* page = nullptr;
        return GetPage(pageId, &page) == S_OK ? page : nullptr;
    }
    if (pageId >= kFirstPopupPageID && pageId <= kLastPopupPageID) {
        CQ7PopupPage* popup = nullptr;
        return GetPopupPage(pageId, &popup) == S_OK ? popup : nullptr;
    }
    return nullptr;
}

// The users of a resource: the buttons of a page or popup page, their states
// and the page's own state. The setters run under the command the caller
// made current on the object, so the change is recorded in it. Bitmap
// entries are counted from 0 here; the states count them from 1.
namespace {

// The objects travel as CQ7DMBase pointers, and the casts check what they really are. A null
// pointer or an object of another class gives null, which the methods below answer with
// E_INVALIDARG, a count of 0 or a null result.
CQ7Button* AsButton(CQ7DMBase* object) { return dynamic_cast<CQ7Button*>(object); }
CQ7State* AsState(CQ7DMBase* object) { return dynamic_cast<CQ7State*>(object); }
VARIANT_BOOL Flag(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

// A value that is not a text becomes an empty text with S_OK, so a caller cannot tell an unset
// value from an empty one.
HRESULT TextOut(const VARIANT& value, std::string* out)
{
    if (!out) return E_INVALIDARG;
    *out = value.vt() == VT_BSTR ? value.bstrVal() : std::string();
    return S_OK;
}

}  // namespace

CQ7DMBase* CQ7Panel::GetReferenceButton(CQ7DMBase* page, std::int32_t buttonId)
{
    auto* holder = dynamic_cast<CQ7Page*>(page);
    CQ7Button* button = nullptr;
    return holder && holder->GetButton(buttonId, &button) == S_OK ? button : nullptr;
}

CQ7DMBase* CQ7Panel::GetReferenceState(CQ7DMBase* page, CQ7DMBase* button, std::int32_t stateNumber)
{
    // A button leads to one of its numbered states. With a null button the page's own state is
    // meant and the state number is not used. An object that is given as the button but is not one
    // gives null instead of falling back to the page.
    if (CQ7Button* b = AsButton(button)) {
        CQ7State* state = nullptr;
        return b->GetState(stateNumber, &state) == S_OK ? state : nullptr;
    }
    auto* holder = dynamic_cast<CQ7Page*>(page);
    return holder && !button ? holder->GetOwnState() : nullptr;
}

HRESULT CQ7Panel::GetTouchMap(CQ7DMBase* button, std::string* out)
{
    CQ7Button* b = AsButton(button);
    if (!b || !out) return E_INVALIDARG;
    VARIANT value;
    // The result of the call is not looked at. If the property leaves the value empty, TextOut
    // makes an empty text of it.
    b->GetProperty(kPropButtonTouchMap, &value, 0);
    return TextOut(value, out);
}

HRESULT CQ7Panel::SetTouchMap(CQ7DMBase* button, const VARIANT& value, bool checkInProject)
{
    CQ7Button* b = AsButton(button);
    // The flag is turned round on its way to the setter: a true checkInProject arrives as
    // VARIANT_FALSE. The setters for bitmap entries, mask image and sound below do the same, so
    // keep them alike.
    return b ? b->SetTouchMap(value, VARIANT_FALSE, Flag(!checkInProject)) : E_INVALIDARG;
}

std::int32_t CQ7Panel::GetBitmapEntryCount(CQ7DMBase* state)
{
    CQ7State* s = AsState(state);
    return s ? s->BitmapEntryCount() : 0;
}

HRESULT CQ7Panel::GetBitmapEntryFileName(CQ7DMBase* state, std::int32_t index, std::string* out)
{
    CQ7State* s = AsState(state);
    if (!s || !out) return E_INVALIDARG;
    // Index 0 here is entry 1 of the state. A loop over BitmapEntryCount therefore runs from 0 to
    // the count minus 1.
    return s->GetBitmapEntryName(index + 1, out);
}

HRESULT CQ7Panel::SetBitmapEntryFileName(CQ7DMBase* state, std::int32_t index, const VARIANT& value,
                                         bool checkInProject)
{
    CQ7State* s = AsState(state);
    if (!s) return E_INVALIDARG;
    // A cleared entry leaves the state, and the undo that makes it again
    // copies it through the running command: a command made by a resource
    // walk names the state only by number, so it carries the state while
    // the setter runs.
    CQ8Command* running = s->GetCommand();
    // The state is lent only to a command that does not name one yet. A command that already
    // carries a state keeps it, and the reset below does not touch it either.
    CQ7State* named = nullptr;
    if (running) running->GetState(&named);
    const bool lend = running != nullptr && named == nullptr;
    if (lend) running->SetState(s);
    const HRESULT hr = s->SetBitmapEntryFileName(index + 1, value, VARIANT_FALSE, Flag(!checkInProject));
    // The loan ends before the method returns, whatever the setter's result was. Otherwise the
    // command would go on naming this state while the caller moves on to others.
    if (lend) running->SetState(nullptr);
    return hr;
}

HRESULT CQ7Panel::GetMaskImage(CQ7DMBase* state, std::string* out)
{
    CQ7State* s = AsState(state);
    if (!s || !out) return E_INVALIDARG;
    return s->GetMaskImageName(out);
}

HRESULT CQ7Panel::SetMaskImage(CQ7DMBase* state, const VARIANT& value, bool checkInProject)
{
    CQ7State* s = AsState(state);
    return s ? s->SetMaskImage(value, VARIANT_FALSE, Flag(!checkInProject)) : E_INVALIDARG;
}

HRESULT CQ7Panel::GetSound(CQ7DMBase* state, std::string* out)
{
    CQ7State* s = AsState(state);
    if (!s || !out) return E_INVALIDARG;
    return s->GetSoundName(out);
}

HRESULT CQ7Panel::SetSound(CQ7DMBase* state, const VARIANT& value, bool checkInProject)
{
    CQ7State* s = AsState(state);
    return s ? s->SetSound(value, VARIANT_FALSE, Flag(!checkInProject)) : E_INVALIDARG;
}

// ---- Code counts ----------------------------------------------------------

HRESULT CQ7Panel::RecountCodes()
{
    // A count the user specified by hand is left alone. The flags are read once here so that the
    // reset, the walk over the maps and the device ports below all follow the same decision.
    const bool countPorts = m_settings.SpecifyPortCount() != VARIANT_TRUE;
    const bool countChannels = m_settings.SpecifyChanCount() != VARIANT_TRUE;
    CQ7PanelSettings::CodeCounts& counts = m_settings.Counts();
    // The counts have to start at 0 because the later steps only ever raise them. Without the
    // reset a count could not go down after the highest code was removed.
    if (countPorts) counts.port = 0;
    if (countChannels) counts.channel = 0;
    counts.address = 0;
    counts.level = 0;
    // Keeps the highest number seen and not the number of codes: ports 5, 0 and 7 starting from 0
    // give 7.
    auto raise = [](std::int32_t& count, std::int32_t value) {
        if (value > count) count = value;
    };
    // The entries of the address, channel, level, string-output and
    // command-string maps raise the counts.
    RecountCodeMaps(countPorts, countChannels);
    if (countPorts) {
        for (std::int32_t port : {m_devices.IrPortORV38Emit(), m_devices.IrPortORV38Recv(),
                                  m_devices.IrPortORV455Emit(), m_devices.IrPortORV455Recv()})
            raise(counts.port, port);
        // The user ports are stored under the numbers 1 and 2, and either may be missing. find is
        // used because it does not add an entry for a missing number.
        for (std::int32_t number : {1, 2}) {
            const auto it = m_devices.UserIRPorts().find(number);
            if (it != m_devices.UserIRPorts().end()) raise(counts.port, it->second);
        }
        raise(counts.port, m_devices.VoipCommandPort());
    }
    return S_OK;
}
