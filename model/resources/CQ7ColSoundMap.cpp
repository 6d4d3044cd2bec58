#include "model/resources/CQ7ColSoundMap.h"

#include "model/CQ7DataModelItem.h"
#include "model/CUserPrompt.h"
#include "model/CommandTypes.h"
#include "model/Q8Command.h"
#include "model/QXMemento.h"
#include "model/resources/CQ7WaveFile.h"
#include "model/resources/IQ7ResourceHost.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/ResourceResultCodes.h"
#include "platform/Trace.h"

#include <sndfile.h>

#include <exception>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void SplitName(const std::string& path, std::string* name, std::string* extension)
{
    const std::size_t sep = path.find_last_of("/\\");
    const std::string file = sep == std::string::npos ? path : path.substr(sep + 1);
    const std::size_t dot = file.find_last_of('.');
    if (name) *name = dot == std::string::npos ? file : file.substr(0, dot);
    if (extension) *extension = dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::int32_t ClampToInt32(std::int64_t value)
{
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(value < 0 ? 0 : value);
}

std::int64_t SizeOfFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

// The decoder's playing time of an MP3 (or any file it reads); 0 when the
// file cannot be decoded.
std::int32_t DecodedPlayingTime(const std::string& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return 0;
    std::int32_t seconds = 0;
    if (info.samplerate > 0 && info.frames > 0)
        seconds = ClampToInt32(static_cast<std::int64_t>(info.frames / info.samplerate));
    sf_close(file);
    return seconds;
}

}  // namespace

CQ7ColSoundMap::CQ7ColSoundMap(IQ7ResourceHost* panel) : m_panel(panel) {}

CQ7ColSoundMap::~CQ7ColSoundMap()
{
    ClearAllMapEntries();
}

const CQ7Sound* CQ7ColSoundMap::FindSound(const std::string& name) const
{
    const auto it = m_sounds.find(LowerResourceKey(name));
    return it == m_sounds.end() ? nullptr : &it->second;
}

void CQ7ColSoundMap::InsertSound(const CQ7Sound& sound)
{
    m_sounds[LowerResourceKey(sound.FileName())] = sound;
}

VARIANT_BOOL CQ7ColSoundMap::IsSoundInProject(const std::string& name) const
{
    if (name.empty())
        return VARIANT_FALSE;
    const CQ7Sound* sound = FindSound(name);
    return sound && !sound->IsExcluded() ? VARIANT_TRUE : VARIANT_FALSE;
}

HRESULT CQ7ColSoundMap::AddSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                          std::int32_t stateNumber, const std::string& pageName,
                                          const std::string& buttonName)
{
    const auto it = name.empty() ? m_sounds.end() : m_sounds.find(LowerResourceKey(name));
    if (it == m_sounds.end())
        return 1;
    CQ7Sound copy = it->second;
    const HRESULT hr = copy.AddMapEntry(m_panel, pageId, buttonId, stateNumber, pageName, buttonName);
    it->second = copy;
    return hr;
}

HRESULT CQ7ColSoundMap::RemoveSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                             std::int32_t stateNumber)
{
    const auto it = name.empty() ? m_sounds.end() : m_sounds.find(LowerResourceKey(name));
    if (it == m_sounds.end())
        return 1;
    CQ7Sound copy = it->second;
    const HRESULT hr = copy.RemoveMapEntry(pageId, buttonId, stateNumber);
    it->second = copy;
    return hr;
}

HRESULT CQ7ColSoundMap::MoveSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                           std::int32_t oldState, std::int32_t newState)
{
    const auto it = name.empty() ? m_sounds.end() : m_sounds.find(LowerResourceKey(name));
    if (it == m_sounds.end())
        return 1;
    CQ7Sound copy = it->second;
    const HRESULT hr = copy.MoveMapEntry(pageId, buttonId, oldState, newState, m_panel);
    it->second = copy;
    return hr;
}

HRESULT CQ7ColSoundMap::ReviveSound(const std::string& name)
{
    const auto it = name.empty() ? m_sounds.end() : m_sounds.find(LowerResourceKey(name));
    if (it == m_sounds.end())
        return 1;
    it->second.SetExcluded(VARIANT_FALSE);
    it->second.SetChanged(VARIANT_TRUE);
    return S_OK;
}

HRESULT CQ7ColSoundMap::SetSoundChanged(const std::string& name, VARIANT_BOOL flag)
{
    const auto it = name.empty() ? m_sounds.end() : m_sounds.find(LowerResourceKey(name));
    if (it == m_sounds.end())
        return 1;
    if (it->second.IsChanged() != flag)
        it->second.SetChanged(flag);
    return S_OK;
}

HRESULT CQ7ColSoundMap::UpdateSoundInfo(const std::string& name, std::int32_t fileSize, VARIANT_BOOL changed)
{
    if (name.empty())
        return E_INVALIDARG;
    const auto it = m_sounds.find(LowerResourceKey(name));
    if (it == m_sounds.end())
        return 1;
    it->second.SetFileSize(fileSize);
    it->second.SetChanged(changed);
    return S_OK;
}

HRESULT CQ7ColSoundMap::MarkAllSoundsChanged()
{
    for (auto& [key, sound] : m_sounds)
        if (sound.IsChanged() == VARIANT_FALSE)
            sound.SetChanged(VARIANT_TRUE);
    return S_OK;
}

HRESULT CQ7ColSoundMap::SetSoundExcluded(const std::string& name, VARIANT_BOOL flag, CQ8Command* current)
{
    const VARIANT_BOOL excluded = flag == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;
    bool again = true;
    while (again) {
        again = false;
        for (auto& [key, stored] : m_sounds) {
            if (!ResourceNamesEqual(stored.FileName(), name) || stored.IsExcluded())
                continue;
            CQ7Sound copy = stored;
            copy.SetExcluded(excluded);
            copy.SetCommand(current);
            std::int32_t changed = 0;
            copy.DetachReferences(&changed);
            copy.SetCommand(nullptr);
            if (!changed) {
                copy.SetExcluded(excluded);
                stored = copy;
                return 1;
            }
            stored = copy;
            again = excluded == VARIANT_TRUE;
            break;
        }
    }
    return 1;
}

HRESULT CQ7ColSoundMap::RenameSoundReferences(const std::string& oldPageName, const std::string& newPageName,
                                              std::int32_t pageId)
{
    if (oldPageName.empty() || newPageName.empty())
        return 1;
    for (auto& [key, sound] : m_sounds)
        for (const auto& entry : sound.MapEntries())
            if (entry->PageID() == pageId && ResourceNamesEqual(entry->PageName(), oldPageName))
                entry->SetPageName(newPageName);
    return 1;
}

HRESULT CQ7ColSoundMap::RenameButtonInSoundReferences(const std::string& oldButtonName,
                                                      const std::string& newButtonName, std::int32_t pageId,
                                                      std::int32_t buttonId)
{
    for (auto& [key, sound] : m_sounds)
        for (const auto& entry : sound.MapEntries())
            if (entry->PageID() == pageId && entry->ButtonID() == buttonId
                && ResourceNamesEqual(entry->ButtonName(), oldButtonName))
                entry->SetButtonName(newButtonName);
    return 1;
}

void CQ7ColSoundMap::ClearAllMapEntries()
{
    for (auto& [key, sound] : m_sounds)
        sound.ClearMapEntries();
}

HRESULT CQ7ColSoundMap::ExecuteSoundCommand(CQ8Command* command)
{
    if (!command)
        return E_POINTER;
    HRESULT hr = 1;
    switch (command->Action()) {
    case CA_SetValue:
        hr = RenameSound(command);
        break;
    case CA_Create:
        return ImportSounds(command);
    case CA_Destroy:
        hr = DeleteSounds(command);
        break;
    case CA_Replace:
    case CA_Edit:
        hr = ReplaceSounds(command);
        break;
    case CA_Move:
    case CA_OpenPartial:
    case CA_Insert:
        TraceMessage("INFO: The following command action is not currently supported ->%d<-\n", command->Action());
        break;
    default:
        break;
    }
    command->SetResult(hr);
    return hr;
}

HRESULT CQ7ColSoundMap::SoundPath(const std::string& name, std::string* out) const
{
    std::string folder;
    if (!m_panel || m_panel->GetImageFolder(&folder) != S_OK || folder.empty())
        return E_FAIL;
    return MakeConfinedPath(folder, name, out);
}

HRESULT CQ7ColSoundMap::RenameSound(CQ8Command* command)
{
    const VARIANT* list = command->ValueList();
    CQ7DataModelItem* item = command->DataItem();
    if (!list || list->vt() != VT_BSTR || !item)
        return 1;
    const std::string oldName = list->bstrVal();
    const auto it = oldName.empty() ? m_sounds.end() : m_sounds.find(LowerResourceKey(oldName));
    if (it == m_sounds.end())
        return 1;
    VARIANT value;
    if (item->GetValue(&value) != S_OK || value.vt() != VT_BSTR)
        return 1;
    std::string newName = value.bstrVal();
    std::string base;
    SplitName(newName, &base, nullptr);
    const HRESULT valid = ValidateResourceFileName(base, VARIANT_FALSE, VARIANT_FALSE);
    if (valid != S_OK)
        return valid;
    if (!IsPlainResourceName(newName))
        return E_INVALIDARG;
    // Another record already stands under the new key (its file may be
    // gone): a user's rename must not replace it.
    {
        std::string effective = newName;
        std::string oldExtension, newExtension;
        SplitName(oldName, nullptr, &oldExtension);
        SplitName(newName, nullptr, &newExtension);
        if (!ResourceNamesEqual(oldExtension, newExtension))
            effective = base + oldExtension;
        const auto other = m_sounds.find(LowerResourceKey(effective));
        if (other != m_sounds.end() && other != it && command->IsUndoable())
            return RC_NameInUse;
    }
    if (m_panel)
        m_panel->NotifySoundChange(it->second.FileName());
    CQ7Sound copy = it->second;
    const HRESULT renamed = copy.RenameFile(&newName, !command->IsUndoable());
    if (renamed != S_OK)
        return renamed;
    copy.SetChanged(VARIANT_TRUE);
    const std::string recordedOldName = it->second.FileName();
    m_sounds.erase(it);
    m_sounds[LowerResourceKey(newName)] = copy;
    VARIANT corrected = VARIANT::Bstr(newName);
    item->SetValue(&corrected);

    CQ8Command* parent = nullptr;
    command->GetParentCommand(&parent);
    if (command->IsUndoable() && !parent) {
        try {
            auto redo = CopyCommandForUndo(*command, "Sound Rename");
            auto undo = CopyCommandForUndo(*command, "Sound Rename");
            VARIANT old = VARIANT::Bstr(recordedOldName);
            if (undo->DataItem())
                undo->DataItem()->SetValue(&old);
            undo->SetValueList(VARIANT::Bstr(newName));
            AttachUndoRecord(command, std::move(undo), std::move(redo), false);
        } catch (const std::bad_alloc&) {
        }
    }
    return S_OK;
}

std::int32_t CQ7ColSoundMap::ReadPlayingTime(const std::string& path, std::int64_t* fileSize)
{
    std::string extension;
    SplitName(path, nullptr, &extension);
    const std::string lower = LowerResourceKey(extension);
    if (lower.find("wav") != std::string::npos) {
        Q7DataModel::CQ7WaveFile wave;
        std::uint32_t seconds = 0;
        bool ok = false;
        try {
            if (wave.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
                if (fileSize)
                    *fileSize = static_cast<std::int64_t>(wave.GetLength());
                ok = wave.ReadHeader() == S_OK && wave.GetDuration(&seconds) == S_OK;
                wave.Abort();
            }
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            TraceMessage("WAV File import: %s Failed to obtain duration! \n", path.c_str());
            return 0;
        }
        TraceMessage("WAV File import: %s Duration- %d:%d \n", path.c_str(), static_cast<int>(seconds / 60),
                     static_cast<int>(seconds % 60));
        return ClampToInt32(seconds);
    }
    if (fileSize)
        *fileSize = SizeOfFile(path);
    return DecodedPlayingTime(path);
}

HRESULT CQ7ColSoundMap::ImportOne(CQ8Command* command, const std::string& source, const VARIANT* secondList,
                                  std::int32_t index, std::string* finalName)
{
    std::string folder;
    if (!m_panel || m_panel->GetImageFolder(&folder) != S_OK || folder.empty())
        return E_FAIL;
    const bool undoable = command->IsUndoable();
    std::string extension;
    SplitName(source, nullptr, &extension);
    const std::string lower = LowerResourceKey(extension);
    if (lower != ".wav" && lower != ".mp3" && !(lower == ".tmp" && !undoable))
        return RC_NotASoundFile;

    std::string targetName = FileNameOf(source);
    std::vector<std::string> targets;
    if (secondList && GetBstrArray(secondList, &targets) && static_cast<std::size_t>(index) < targets.size())
        targetName = targets[static_cast<std::size_t>(index)];
    std::string targetPath;
    if (MakeConfinedPath(folder, targetName, &targetPath) != S_OK)
        return RC_SoundCopyFailed;
    if (IsSoundInProject(targetName)) {
        if (MakeUniqueFileName(targetPath) != S_OK)
            return RC_SoundCopyFailed;
        targetName = FileNameOf(targetPath);
    } else {
        std::int32_t limit = 0;
        if (m_panel->GetFilenameLimit(&limit) == S_OK && limit > 0) {
            std::string base, targetExtension;
            SplitName(targetName, &base, &targetExtension);
            if (ShortenFileName(folder, targetExtension, &base, limit) == S_OK) {
                targetName = base + targetExtension;
                if (MakeConfinedPath(folder, targetName, &targetPath) != S_OK)
                    return RC_SoundCopyFailed;
            }
        }
    }
    if (undoable) {
        if (CopyResourceFile(source, targetPath, true) != S_OK)
            return RC_SoundCopyFailed;
    } else {
        const HRESULT moved = m_panel->MoveFileORV(source, targetPath);
        if (moved != S_OK)
            return moved;
    }
    ::chmod(targetPath.c_str(), 0600);
    *finalName = targetName;

    std::int64_t size = 0;
    const std::int32_t seconds = ReadPlayingTime(targetPath, &size);
    m_panel->RemoveRemovedResource(targetName);
    const auto it = m_sounds.find(LowerResourceKey(targetName));
    if (it != m_sounds.end()) {
        ReviveSound(targetName);
        // The file is new: the record takes its size and playing time.
        it->second.SetFileSize(ClampToInt32(size));
        it->second.SetDuration(VARIANT::I4(seconds));
    } else {
        CQ7Sound sound(targetName, ClampToInt32(size), m_panel);
        sound.SetDuration(VARIANT::I4(seconds));
        sound.SetChanged(VARIANT_TRUE);
        m_sounds[LowerResourceKey(targetName)] = sound;
    }
    return S_OK;
}

HRESULT CQ7ColSoundMap::ImportSounds(CQ8Command* command)
{
    std::vector<std::string> sources;
    if (!GetBstrArray(command->ValueList(), &sources)) {
        command->SetResult(E_FAIL);
        return E_FAIL;
    }
    if (command->IsUndoable()) {
        try {
            const bool noRedo = m_panel && m_panel->GetNoRedoFlag() == VARIANT_TRUE;
            std::unique_ptr<CQ8Command> redo;
            if (!noRedo) {
                redo = CopyCommandForUndo(*command, "Import Sound(s)");
                std::vector<std::string> names;
                for (const std::string& source : sources)
                    names.push_back(FileNameOf(source));
                redo->SetSecondValueList(MakeBstrArray(names));
            }
            auto undo = CopyCommandForUndo(*command, "Import Sound(s)");
            undo->SetAction(CA_Destroy);
            AttachUndoRecord(command, std::move(undo), std::move(redo), !noRedo);
        } catch (const std::bad_alloc&) {
        }
    }
    CQ8Command* undo = TemporaryPathReceiver(command);
    std::vector<HRESULT> results;
    HRESULT last = S_OK;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string finalName;
        HRESULT hr = E_FAIL;
        try {
            hr = ImportOne(command, sources[i], command->SecondValueList(), static_cast<std::int32_t>(i), &finalName);
        } catch (const std::exception&) {
            hr = E_UNEXPECTED;
        }
        if (hr == S_OK) {
            PutValueListElement(command, false, static_cast<std::int32_t>(i), finalName);
            PutValueListElement(undo, false, static_cast<std::int32_t>(i), finalName);
        }
        results.push_back(hr);
        last = hr;
    }
    command->SetResultValue(MakeI4Array(results));
    return last;
}

HRESULT CQ7ColSoundMap::ReplaceSounds(CQ8Command* command)
{
    const VARIANT* list = command->ValueList();
    const VARIANT* second = command->SecondValueList();
    if (!list || !second || list->vt() != VT_BSTR || second->vt() != VT_BSTR)
        return E_FAIL;
    const std::string source = list->bstrVal();
    const std::string name = second->bstrVal();
    std::string folder;
    std::string target;
    if (!m_panel || m_panel->GetImageFolder(&folder) != S_OK || SoundPath(name, &target) != S_OK
        || !ResourcePathExists(target)) {
        ShowUserMessage("ERROR: Failed to locate target file on a replace action.", MB_OK | MB_ICONERROR);
        return E_FAIL;
    }
    const bool undoable = command->IsUndoable();
    if (undoable) {
        try {
            const bool noRedo = m_panel->GetNoRedoFlag() == VARIANT_TRUE;
            auto undo = CopyCommandForUndo(*command, "Replace Sound(s)");
            std::unique_ptr<CQ8Command> redo;
            if (!noRedo)
                redo = CopyCommandForUndo(*command, "Replace Sound(s)");
            AttachUndoRecord(command, std::move(undo), std::move(redo), !noRedo);
        } catch (const std::bad_alloc&) {
        }
    }
    CQ8Command* receiver = TemporaryPathReceiver(command);
    m_panel->NotifySoundChange(name);
    std::string temporary;
    if (CreateResourceTempFile(folder, &temporary) != S_OK)
        return E_FAIL;
    const HRESULT movedAway = m_panel->MoveFileORV(target, temporary);
    if (movedAway != S_OK) {
        ::unlink(temporary.c_str());
        return movedAway;
    }
    const HRESULT placed = undoable ? CopyResourceFile(source, target, false) : m_panel->MoveFileORV(source, target);
    if (placed != S_OK) {
        // The old content goes back: a failed replace leaves the sound as it was.
        m_panel->MoveFileORV(temporary, target);
        return E_FAIL;
    }
    if (receiver && (!receiver->ValueList() || receiver->ValueList()->vt() == VT_BSTR))
        receiver->SetValueList(VARIANT::Bstr(temporary));
    ::chmod(target.c_str(), 0600);
    std::int64_t size = 0;
    const std::int32_t seconds = ReadPlayingTime(target, &size);
    if (size < 0)
        return S_OK;
    const HRESULT hr = UpdateSoundInfo(name, ClampToInt32(size), VARIANT_TRUE);
    // The new content plays for its own time.
    const auto it = m_sounds.find(LowerResourceKey(name));
    if (it != m_sounds.end())
        it->second.SetDuration(VARIANT::I4(seconds));
    return hr;
}

HRESULT CQ7ColSoundMap::DeleteSounds(CQ8Command* command)
{
    std::vector<std::string> names;
    if (!GetBstrArray(command->ValueList(), &names))
        return E_FAIL;
    std::string folder;
    if (!m_panel || m_panel->GetImageFolder(&folder) != S_OK || folder.empty())
        return E_FAIL;
    if (command->IsUndoable()) {
        try {
            CQ8Command* parent = nullptr;
            command->GetParentCommand(&parent);
            const bool cut = parent && parent->Action() == CA_Cut;
            const std::string text = cut ? "Cut Sound(s)" : "Delete Sound(s)";
            const bool noRedo = m_panel->GetNoRedoFlag() == VARIANT_TRUE;
            std::unique_ptr<CQ8Command> redo;
            if (!noRedo)
                redo = CopyCommandForUndo(*command, text);
            auto undo = CopyCommandForUndo(*command, text);
            undo->SetAction(CA_Create);
            undo->SetSecondValueList(MakeBstrArray(names));
            AttachUndoRecord(command, std::move(undo), std::move(redo), !noRedo);
        } catch (const std::bad_alloc&) {
        }
    }
    CQ8Command* receiver = TemporaryPathReceiver(command);
    HRESULT last = S_OK;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::string path;
        if (SoundPath(name, &path) != S_OK) {
            last = E_ACCESSDENIED;
            continue;
        }
        std::string temporary;
        if (CreateResourceTempFile(folder, &temporary) != S_OK) {
            last = E_FAIL;
            continue;
        }
        m_panel->NotifySoundChange(name);
        last = m_panel->MoveFileORV(path, temporary);
        if (last != S_OK) {
            ::unlink(temporary.c_str());
            continue;
        }
        SetSoundExcluded(name, VARIANT_TRUE, command);
        m_panel->AddRemovedResource(name);
        PutValueListElement(receiver, false, static_cast<std::int32_t>(i), temporary);
    }
    return last;
}
