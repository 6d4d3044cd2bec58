// The panel's sound collection: one sound record per ".wav" or ".mp3" file
// of the project, keyed by the lower-cased file name, with the lookups that
// states use while they take and drop sounds, the reference upkeep when
// pages, buttons and states change, and the handlers of the sound commands
// (command type 9): rename, import, replace and delete. The panel owns one
// and forwards its sound operations and commands to it. The files lie in the
// panel's resource folder, with the images; the same rules of plain names
// and temporary files hold.
#pragma once

#include "model/resources/CQ7ColResourceMap.h"
#include "model/resources/CQ7Sound.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <string>

class CQ8Command;
class IQ7ResourceHost;

class CQ7ColSoundMap : private CQ7ColResourceMap<CQ7Sound> {
public:
    using SoundMap = RecordMap;

    explicit CQ7ColSoundMap(IQ7ResourceHost* panel);
    CQ7ColSoundMap(const CQ7ColSoundMap&) = delete;
    CQ7ColSoundMap& operator=(const CQ7ColSoundMap&) = delete;
    ~CQ7ColSoundMap();

    const SoundMap& Sounds() const { return m_records; }
    const CQ7Sound* FindSound(const std::string& name) const;
    void InsertSound(const CQ7Sound& sound);

    VARIANT_BOOL IsSoundInProject(const std::string& name) const;
    HRESULT AddSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                              std::int32_t stateNumber, const std::string& pageName, const std::string& buttonName);
    HRESULT RemoveSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                 std::int32_t stateNumber);
    HRESULT MoveSoundReference(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                               std::int32_t oldState, std::int32_t newState);
    HRESULT ReviveSound(const std::string& name);
    HRESULT SetSoundChanged(const std::string& name, VARIANT_BOOL flag);
    HRESULT UpdateSoundInfo(const std::string& name, std::int32_t fileSize, VARIANT_BOOL changed);
    HRESULT MarkAllSoundsChanged();
    HRESULT SetSoundExcluded(const std::string& name, VARIANT_BOOL flag, CQ8Command* current);
    HRESULT RenameSoundReferences(const std::string& oldPageName, const std::string& newPageName,
                                  std::int32_t pageId);
    HRESULT RenameButtonInSoundReferences(const std::string& oldButtonName, const std::string& newButtonName,
                                          std::int32_t pageId, std::int32_t buttonId);
    using CQ7ColResourceMap::ClearAllMapEntries;

    // ---- Commands of type 9 ----
    HRESULT ExecuteSoundCommand(CQ8Command* command);
    HRESULT RenameSound(CQ8Command* command);
    HRESULT ImportSounds(CQ8Command* command);
    HRESULT ReplaceSounds(CQ8Command* command);
    HRESULT DeleteSounds(CQ8Command* command);

    // The playing time in whole seconds of a stored sound file: the WAV
    // header's for ".wav" names, the decoder's for MP3 files; 0 when it
    // cannot be had.
    static std::int32_t ReadPlayingTime(const std::string& path, std::int64_t* fileSize);

private:
    HRESULT ImportOne(CQ8Command* command, const std::string& source, const std::vector<std::string>& targets, std::int32_t index,
                      std::string* finalName);

    IQ7ResourceHost* m_panel;  // not owned
};
