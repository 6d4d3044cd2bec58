// The record of one image file of a project: name, size, depth, the flags
// that drive deletion and saving, and the list of its users. Copies of a
// record share the reference objects, so that a working copy taken from the
// panel's image map and written back keeps every change made to them.
#pragma once

#include "model/resources/CQ7ResourceRecord.h"
#include "model/resources/CQXImageMapEntry.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class IQ7ResourceHost;

class CQ7Image : public CQ7ResourceRecord {
public:
    using EntryList = std::list<std::shared_ptr<CQXImageMapEntry>>;
    using EntryCopies = std::list<std::unique_ptr<CQXImageMapEntry>>;

    CQ7Image() = default;
    CQ7Image(const std::string& fileName, std::int32_t width, std::int32_t height, std::int32_t fileSize,
             std::int32_t colourDepth, IQ7ResourceHost* panel);
    CQ7Image(const CQ7Image& other) = default;
    CQ7Image& operator=(const CQ7Image& other) = default;
    ~CQ7Image() override = default;

    // ---- References ----
    HRESULT AddMapEntry(IQ7ResourceHost* panel, std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                        std::int32_t stateNumber, const std::string& pageName, const std::string& buttonName,
                        std::int32_t count);
    HRESULT RemoveMapEntry(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber);
    HRESULT MoveMapEntry(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId, std::int32_t oldState,
                         std::int32_t newState, IQ7ResourceHost* panel);
    void ClearMapEntries();
    // Empties the list and appends a copy of each reference (the caller's).
    HRESULT GetMapEntries(EntryCopies* list) const;
    const EntryList& MapEntries() const { return m_entries; }

    // ---- Fields ----
    std::int32_t ColourDepth() const { return m_colourDepth; }
    void SetColourDepth(std::int32_t depth) { m_colourDepth = depth; }
    // Store the low 16 bits.
    void SetWidth(std::int32_t value) { m_width = static_cast<std::int16_t>(value); }
    void SetHeight(std::int32_t value) { m_height = static_cast<std::int16_t>(value); }

    // ---- Walks over the users ----
    // Removes the image from every user through generated set-value commands
    // folded into the record's current command. *changed becomes 1 when a
    // user changed. The result of the last setter; 1 when none ran.
    HRESULT DetachReferences(std::int32_t* changed);
    // Copies the file to the new name (the extension stays the old one; the
    // caller's text is corrected) and retargets the users.
    HRESULT RenameFile(std::string* newName, bool allowExisting);
    // The record takes the new name and its users are pointed at it; no file
    // is touched.
    HRESULT RetargetReferences(const std::string& newName);

private:
    HRESULT Retarget(const std::string& oldName, const std::string& newName);

    std::int32_t m_colourDepth = 0;
    EntryList m_entries;
};
