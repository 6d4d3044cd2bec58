// The record of one sound file of a project: name, size, playing time, the
// flags that drive deletion and saving, and the states that play it. Copies
// of a record share the reference objects (see CQ7Image).
#pragma once

#include "model/resources/CQ7ResourceRecord.h"
#include "model/resources/CQ7SoundMap.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class IQ7ResourceHost;

class CQ7Sound : public CQ7ResourceRecord {
public:
    using EntryList = std::list<std::shared_ptr<CQ7SoundMap>>;

    CQ7Sound() = default;
    CQ7Sound(const std::string& fileName, std::int32_t fileSize, IQ7ResourceHost* panel);
    CQ7Sound(const std::string& fileName, IQ7ResourceHost* panel);
    CQ7Sound(const CQ7Sound& other) = default;
    CQ7Sound& operator=(const CQ7Sound& other) = default;
    ~CQ7Sound() override = default;

    HRESULT AddMapEntry(IQ7ResourceHost* panel, std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber,
                        const std::string& pageName, const std::string& buttonName);
    HRESULT RemoveMapEntry(std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber);
    HRESULT MoveMapEntry(std::int32_t pageId, std::int32_t buttonId, std::int32_t oldState, std::int32_t newState,
                         IQ7ResourceHost* panel);
    void ClearMapEntries() { m_entries.clear(); }
    const EntryList& MapEntries() const { return m_entries; }

    // VT_I4 only; 1 for another type or the value already stored.
    HRESULT SetDuration(const VARIANT& value);
    std::int32_t Duration() const { return m_duration; }

    // Clears the sound of every state that plays it through generated
    // set-value commands folded into the record's current command.
    HRESULT DetachReferences(std::int32_t* changed);
    // Copies the file to the new name (the old extension stays; the
    // caller's text is corrected) and points the states at it.
    HRESULT RenameFile(std::string* newName, bool allowExisting);

private:
    EntryList m_entries;
    std::int32_t m_duration = 0;
};
