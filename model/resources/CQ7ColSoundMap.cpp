/*
 * Turns sound commands into file operations in the resource folder and matching updates of the
 * sound records. The lookup and reference methods are thin: they hand the work to the resource map
 * base, with a lambda where a record has to change. Commands enter through ExecuteSoundCommand,
 * which passes them to one of four handlers; a handler changes the file first and the record only
 * once that has worked. Import and replace then measure the stored file with ReadPlayingTime and
 * write its size and time to the record. Import and delete attach an undo record to an undoable
 * command before they touch a file.
 */
#include "model/resources/CQ7ColSoundMap.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/resources/CQ7WaveFile.h"
#include "model/resources/IQ7ResourceHost.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/ResourceResultCodes.h"
#include "platform/Trace.h"
#include "platform/dynload/CSoundFileLibrary.h"

#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Limits a 64-bit size or time to what a record's 32-bit field holds: 3000000000 becomes
// 2147483647, and -1, the failure value of SizeOfFile, becomes 0.
std::int32_t ClampToInt32(std::int64_t value)
{
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(value < 0 ? 0 : value);
}

// Gives -1 for a path that cannot be examined and also for a directory or device, so that an empty
// file (0) stays distinct from no file.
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
    // The decoder library is loaded the first time a sound is examined.
    const SSoundFileFunctions* sound = CSoundFileLibrary::Functions();
    // Without the library an MP3 still gets its record, only with a playing time of 0; the trace
    // holds the reason.
    if (!sound) {
        RVL_TRACE_WHERE();
        TraceMessage("%s", CSoundFileLibrary::LoadError().c_str());
        return 0;
    }
    // The structure must start zeroed: libsndfile expects a format of 0 when it opens a file for
    // reading.
    SF_INFO info {};
    SNDFILE* file = sound->open(path.c_str(), SFM_READ, &info);
    if (!file)
        return 0;
    std::int32_t seconds = 0;
    // The test of the sample rate also guards the division. The division drops the fraction:
    // 480000 frames at 44100 per second are 10.88 seconds and give 10.
    if (info.samplerate > 0 && info.frames > 0)
        seconds = ClampToInt32(static_cast<std::int64_t>(info.frames / info.samplerate));
    sound->close(file);
    return seconds;
}

}  // namespace

// The panel pointer is only kept, not owned, and may be null: the rename, import and delete
// handlers test it before they use it.
CQ7ColSoundMap::CQ7ColSoundMap(IQ7ResourceHost* panel) : m_panel(panel) {}

CQ7ColSoundMap::~CQ7ColSoundMap()
{
    // Runs in the destructor body, while the base class and its records still exist.
    ClearAllMapEntries();
}

const CQ7Sound* CQ7ColSoundMap::FindSound(const std::string& name) const
{
    return FindRecord(name);
}

void CQ7ColSoundMap::InsertSound(const CQ7Sound& sound)
{
    InsertRecord(sound);
}

VARIANT_BOOL CQ7ColSoundMap::IsSoundInProject(const std::string& name) const
{
    return IsRecordInProject(name);
}

// The page, button and state numbers identify a reference; the two names are handed over with it
// so that the entry can carry them. RemoveSoundReference therefore needs the three numbers alone.
HRESULT CQ7ColSoundMap::AddSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                          std::int32_t stateNumber, const std::string& pageName,
                                          const std::string& buttonName)
{
    return ChangeReferences(name, [&](CQ7Sound& sound) {
        return sound.AddMapEntry(m_panel, pageId, buttonId, stateNumber, pageName, buttonName);
    });
}

HRESULT CQ7ColSoundMap::RemoveSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                             std::int32_t stateNumber)
{
    return ChangeReferences(name,
                            [&](CQ7Sound& sound) { return sound.RemoveMapEntry(pageId, buttonId, stateNumber); });
}

// Changes the state number of one reference inside the record, in a single pass through
// ChangeReferences, rather than as a removal followed by an addition.
HRESULT CQ7ColSoundMap::MoveSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                           std::int32_t oldState, std::int32_t newState)
{
    return ChangeReferences(name, [&](CQ7Sound& sound) {
        return sound.MoveMapEntry(pageId, buttonId, oldState, newState, m_panel);
    });
}

HRESULT CQ7ColSoundMap::ReviveSound(const std::string& name)
{
    return ReviveRecord(name);
}

HRESULT CQ7ColSoundMap::SetSoundChanged(const std::string& name, VARIANT_BOOL flag)
{
    return SetRecordChanged(name, flag);
}

// Needs an existing record: an empty name gives E_INVALIDARG and an unknown one gives 1, with
// nothing created in either case. The playing time is not touched here, so ReplaceSounds sets it
// separately.
HRESULT CQ7ColSoundMap::UpdateSoundInfo(const std::string& name, std::int32_t fileSize, VARIANT_BOOL changed)
{
    if (name.empty())
        return E_INVALIDARG;
    // The records are keyed by the lower-cased name, so "Beep.WAV" and "beep.wav" reach the same
    // record; a lookup with the name as typed would miss.
    const auto it = m_records.find(LowerResourceKey(name));
    if (it == m_records.end())
        return 1;
    it->second.SetFileSize(fileSize);
    it->second.SetChanged(changed);
    return S_OK;
}

HRESULT CQ7ColSoundMap::MarkAllSoundsChanged()
{
    return MarkAllRecordsChanged();
}

HRESULT CQ7ColSoundMap::SetSoundExcluded(const std::string& name, VARIANT_BOOL flag, CQ8Command* current)
{
    return SetRecordExcluded(name, flag, current);
}

// Returns 1 whether or not references were renamed, so callers cannot read success from the
// result. An empty old or new page name leaves all references alone.
HRESULT CQ7ColSoundMap::RenameSoundReferences(const std::string& oldPageName, const std::string& newPageName,
                                              std::int32_t pageId)
{
    if (oldPageName.empty() || newPageName.empty())
        return 1;
    RenamePageInReferences(oldPageName, newPageName, pageId);
    return 1;
}

HRESULT CQ7ColSoundMap::RenameButtonInSoundReferences(const std::string& oldButtonName,
                                                      const std::string& newButtonName, std::int32_t pageId,
                                                      std::int32_t buttonId)
{
    RenameButtonInReferences(oldButtonName, newButtonName, pageId, buttonId);
    return 1;
}

HRESULT CQ7ColSoundMap::ExecuteSoundCommand(CQ8Command* command)
{
    // The handlers are told apart by position alone: rename, import, delete, replace. The four
    // lambdas have the same shape, so a swapped pair would still compile and run the wrong
    // operation.
    return DispatchCommand(
        command, [this](CQ8Command* c) { return RenameSound(c); }, [this](CQ8Command* c) { return ImportSounds(c); },
        [this](CQ8Command* c) { return DeleteSounds(c); }, [this](CQ8Command* c) { return ReplaceSounds(c); });
}

// Renames the file through a copy of the record, then commits the copy under the new name. A
// refusal by CheckRename or RenameFile returns before the stored record has changed.
HRESULT CQ7ColSoundMap::RenameSound(CQ8Command* command)
{
    RecordMap::iterator it;
    std::string newName;
    // The iterator and the new name are filled in by the check and are used only after it has
    // returned S_OK.
    const HRESULT checked = CheckRename(command, &it, &newName);
    if (checked != S_OK)
        return checked;
    // Sent while file and record still have the old name; replace and delete also send this notice
    // before they move a file.
    if (m_panel)
        m_panel->NotifySoundChange(it->second.FileName());
    // RenameFile works on this copy, so a failed file operation leaves the stored record with its
    // old name and data.
    CQ7Sound copy = it->second;
    const HRESULT renamed = copy.RenameFile(&newName, !command->IsUndoable());
    if (renamed != S_OK)
        return renamed;
    // Taken before the commit, which receives the iterator and the new name; the record is not
    // read through the iterator afterwards, and the old name is still needed below.
    const std::string oldName = it->second.FileName();
    CommitRename(command, it, copy, newName, "Sound Rename");
    // The member of the old name leaves the project on the next save,
    // unless a resource of that name is back by then (an undo, an import):
    // left there, it would keep its bytes against a later file of that
    // name whose time is not newer than its own.
    if (m_panel)
        m_panel->AddRemovedResource(oldName);
    return S_OK;
}

// The extension of the path decides the reader, so callers pass the stored file and not a ".tmp"
// source. The size is optional: a null pointer skips it. For a WAV file that cannot be opened the
// size is left as the caller set it, so it should be initialised; for other files it becomes -1
// when there is no regular file.
std::int32_t CQ7ColSoundMap::ReadPlayingTime(const std::string& path, std::int64_t* fileSize)
{
    std::string extension;
    SplitResourceFileName(path, nullptr, &extension);
    const std::string lower = LowerResourceKey(extension);
    // Looks for "wav" anywhere in the extension, so ".wav" and ".wave" both take the header route.
    if (lower.find("wav") != std::string::npos) {
        Q7DataModel::CQ7WaveFile wave;
        std::uint32_t seconds = 0;
        bool ok = false;
        try {
            if (wave.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
                // The length is taken before the header is read, so a file with an unreadable
                // header still reports its size.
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
        // The trace shows minutes and seconds without padding: 125 seconds appear as 2:5.
        TraceMessage("WAV File import: %s Duration- %d:%d \n", path.c_str(), static_cast<int>(seconds / 60),
                     static_cast<int>(seconds % 60));
        return ClampToInt32(seconds);
    }
    if (fileSize)
        *fileSize = SizeOfFile(path);
    return DecodedPlayingTime(path);
}

// Brings one source file into the resource folder and makes or refreshes its record. The steps
// are: check the type, settle a name, place the file, measure it, update the record. The final
// name is set only once the file is in place, and it can differ from the requested one after a
// clash or a shortening.
HRESULT CQ7ColSoundMap::ImportOne(CQ8Command* command, const std::string& source, const std::vector<std::string>& targets,
                                  std::int32_t index, std::string* finalName)
{
    std::string folder;
    if (!m_panel || m_panel->GetImageFolder(&folder) != S_OK || folder.empty())
        return E_FAIL;
    const bool undoable = command->IsUndoable();
    std::string extension;
    SplitResourceFileName(source, nullptr, &extension);
    const std::string lower = LowerResourceKey(extension);
    // A ".tmp" source is accepted only from a command that is not undoable; such a file gets its
    // real extension from the target name.
    if (lower != ".wav" && lower != ".mp3" && !(lower == ".tmp" && !undoable))
        return RC_NotASoundFile;

    // A file without a given name is one from the disk: its name becomes the
    // resource name; a given name is one the project already had.
    std::string targetName = ResourceNameOfImportedFile(source);
    // The targets are matched to the sources by position and may be fewer: with three sources and
    // one target, sources 1 and 2 keep the names made from their paths.
    if (static_cast<std::size_t>(index) < targets.size())
        targetName = targets[static_cast<std::size_t>(index)];
    std::string targetPath;
    // Every name passes through MakeConfinedPath before a file is written under it, and so does
    // the shortened name below.
    if (MakeConfinedPath(folder, targetName, &targetPath) != S_OK)
        return RC_SoundCopyFailed;
    if (IsSoundInProject(targetName)) {
        // The name is taken, so the path is changed to a free one. The name must then be read back
        // from the path, or file and record would no longer match.
        if (MakeUniqueFileName(targetPath) != S_OK)
            return RC_SoundCopyFailed;
        targetName = ResourceFileNameOf(targetPath);
    } else {
        std::int32_t limit = 0;
        // A limit of 0 or less, or a failure to get one, means that the name is not shortened.
        if (m_panel->GetFilenameLimit(&limit) == S_OK && limit > 0) {
            std::string base, targetExtension;
            SplitResourceFileName(targetName, &base, &targetExtension);
            // Only the base is shortened and the extension is put back, since the extension later
            // decides how the playing time is read. The path has to be built again from the new
            // name.
            if (ShortenFileName(folder, targetExtension, &base, limit) == S_OK) {
                targetName = base + targetExtension;
                if (MakeConfinedPath(folder, targetName, &targetPath) != S_OK)
                    return RC_SoundCopyFailed;
            }
        }
    }
    // An undoable import copies and so leaves the source where it was; otherwise the source is
    // moved and no longer exists at its old path. A failed move returns its own code, a failed
    // copy RC_SoundCopyFailed.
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
    // Measured on the stored file, whose extension is the final one; the source may be a ".tmp".
    const std::int32_t seconds = ReadPlayingTime(targetPath, &size);
    // An earlier delete or rename may have listed this name for removal at the next save; the
    // entry must go now that a file of that name is back.
    m_panel->RemoveRemovedResource(targetName);
    // A record can exist although the name is not in the project, as for a sound that was excluded
    // by a delete. It is revived rather than replaced by a fresh record.
    const auto it = m_records.find(LowerResourceKey(targetName));
    if (it != m_records.end()) {
        ReviveSound(targetName);
        // The file is new: the record takes its size and playing time.
        it->second.SetFileSize(ClampToInt32(size));
        it->second.SetDuration(VARIANT::I4(seconds));
    } else {
        // A sound without a record starts with one built from the final name and the limited size,
        // and is marked as changed.
        CQ7Sound sound(targetName, ClampToInt32(size), m_panel);
        sound.SetDuration(VARIANT::I4(seconds));
        sound.SetChanged(VARIANT_TRUE);
        m_records[LowerResourceKey(targetName)] = sound;
    }
    return S_OK;
}

// Imports the files one by one; a failure or exception in one does not stop the rest. The command
// receives a result code for each source in order, while the return value is that of the last
// source. An empty list gives S_OK.
HRESULT CQ7ColSoundMap::ImportSounds(CQ8Command* command)
{
    std::vector<std::string> sources;
    if (!GetBstrArray(command->ValueList(), &sources)) {
        command->SetResult(E_FAIL);
        return E_FAIL;
    }
    if (command->IsUndoable()) {
        // The undo record is made before the files are handled, so it gets the names expected at
        // this point: the plain file name where a target was given, otherwise the name an import
        // would make from the path.
        std::vector<std::string> names;
        const std::size_t given = TargetNamesOf(*command).size();
        for (std::size_t i = 0; i < sources.size(); ++i)
            names.push_back(i < given ? ResourceFileNameOf(sources[i]) : ResourceNameOfImportedFile(sources[i]));
        AttachImportUndoRecord(command, m_panel, "Import Sound(s)", names);
    }
    CQ8Command* undo = TemporaryPathReceiver(command);
    const std::vector<std::string> targets = TargetNamesOf(*command);
    // Each final name keeps the index of its source, so a failed import does not shift the names
    // after it: with sources 0 to 2 and a failure at 1, the pairs hold 0 and 2.
    std::vector<std::pair<std::int32_t, std::string>> stored;
    std::vector<HRESULT> results;
    HRESULT last = S_OK;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string finalName;
        HRESULT hr = E_FAIL;
        try {
            hr = ImportOne(command, sources[i], targets, static_cast<std::int32_t>(i), &finalName);
        } catch (const std::exception&) {
            hr = E_UNEXPECTED;
        }
        if (hr == S_OK)
            stored.emplace_back(static_cast<std::int32_t>(i), finalName);
        results.push_back(hr);
        last = hr;
    }
    // The names really used are written back to the command, as a clash or the length limit may
    // have changed them. The receiver gets them too when it is a different command; when it is the
    // same one, a second write would be redundant.
    PutValueListElements(command, false, stored);
    if (undo != command)
        PutValueListElements(undo, false, stored);
    command->SetResultValue(MakeI4Array(results));
    return last;
}

// Swaps the content of a sound while its name and record stay. The old file is moved aside first,
// so it can be put back if the new one cannot be placed, and its temporary path is what an undo
// has to work with.
HRESULT CQ7ColSoundMap::ReplaceSounds(CQ8Command* command)
{
    ResourceReplaceTarget replace;
    const HRESULT begun = BeginResourceReplace(command, m_panel, "Replace Sound(s)", &replace);
    if (begun != S_OK)
        return begun;
    const bool undoable = command->IsUndoable();
    m_panel->NotifySoundChange(replace.name);
    std::string temporary;
    // The old file must be out of the way before the new one is placed at the same path; if this
    // fails, nothing has been replaced yet.
    const HRESULT movedAway = MoveResourceAside(m_panel, replace.folder, replace.target, &temporary);
    if (movedAway != S_OK)
        return movedAway;
    // An undoable command copies the source and leaves it in place; otherwise the source itself is
    // moved to the target.
    const HRESULT placed = undoable ? CopyResourceFile(replace.source, replace.target, false)
                                    : m_panel->MoveFileORV(replace.source, replace.target);
    if (placed != S_OK) {
        // The old content goes back: a failed replace leaves the sound as it was.
        m_panel->MoveFileORV(temporary, replace.target);
        return E_FAIL;
    }
    // The path of the old content is stored only where the receiver has no value list or a single
    // text; a list of another type is kept as it is.
    if (replace.receiver && (!replace.receiver->ValueList() || replace.receiver->ValueList()->vt() == VT_BSTR))
        replace.receiver->SetValueList(VARIANT::Bstr(temporary));
    ::chmod(replace.target.c_str(), 0600);
    std::int64_t size = 0;
    const std::int32_t seconds = ReadPlayingTime(replace.target, &size);
    // A size of -1 means that the stored file could not be examined, and the record then keeps its
    // former size and time.
    if (size < 0)
        return S_OK;
    const HRESULT hr = UpdateSoundInfo(replace.name, ClampToInt32(size), VARIANT_TRUE);
    // The new content plays for its own time.
    const auto it = m_records.find(LowerResourceKey(replace.name));
    if (it != m_records.end())
        it->second.SetDuration(VARIANT::I4(seconds));
    return hr;
}

// Moves each file to a temporary one instead of erasing it, so the content stays available under
// the path given to the receiver. A name that fails is skipped and the loop goes on with the next.
HRESULT CQ7ColSoundMap::DeleteSounds(CQ8Command* command)
{
    std::vector<std::string> names;
    if (!GetBstrArray(command->ValueList(), &names))
        return E_FAIL;
    std::string folder;
    if (!m_panel || m_panel->GetImageFolder(&folder) != S_OK || folder.empty())
        return E_FAIL;
    // Attached before the receiver is looked up and before the first file moves.
    if (command->IsUndoable())
        AttachDeleteUndoRecord(command, m_panel, names, "Cut Sound(s)", "Delete Sound(s)");
    CQ8Command* receiver = TemporaryPathReceiver(command);
    HRESULT last = S_OK;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::string path;
        if (ResourceFolderPath(m_panel, name, &path) != S_OK) {
            last = E_ACCESSDENIED;
            continue;
        }
        std::string temporary;
        // Creates the temporary file in the resource folder itself; the sound is then moved onto
        // that path.
        if (CreateResourceTempFile(folder, &temporary) != S_OK) {
            last = E_FAIL;
            continue;
        }
        m_panel->NotifySoundChange(name);
        last = m_panel->MoveFileORV(path, temporary);
        // The move failed, so the temporary file made for it is removed, and the record stays in
        // the project because the exclusion comes later.
        if (last != S_OK) {
            ::unlink(temporary.c_str());
            continue;
        }
        // Only after the file has moved is the record excluded and the name listed for removal
        // from the project at the next save.
        SetSoundExcluded(name, VARIANT_TRUE, command);
        m_panel->AddRemovedResource(name);
        // Stored at the index of the name, so paths and names stay paired even when an earlier
        // name was skipped.
        PutValueListElement(receiver, false, static_cast<std::int32_t>(i), temporary);
    }
    return last;
}
