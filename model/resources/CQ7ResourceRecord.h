// What the record of one resource file of a project (an image or a sound)
// keeps whatever the file holds: its name and size, the flags that drive
// deletion and saving, and the panel whose resource folder holds the file.
// The records derive from it and add their own fields and users.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <cstdint>
#include <string>

class IQ7ResourceHost;

class CQ7ResourceRecord : public CQ7DMBase {
public:
    CQ7ResourceRecord() = default;
    CQ7ResourceRecord(const std::string& fileName, std::int32_t fileSize, IQ7ResourceHost* panel);
    CQ7ResourceRecord(const CQ7ResourceRecord& other) = default;
    CQ7ResourceRecord& operator=(const CQ7ResourceRecord& other) = default;
    ~CQ7ResourceRecord() override = default;

    VARIANT_BOOL IsExcluded() const { return m_excluded; }
    void SetExcluded(VARIANT_BOOL value) { m_excluded = value == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE; }
    VARIANT_BOOL IsChanged() const { return m_changed; }
    void SetChanged(VARIANT_BOOL value) { m_changed = value; }
    // Mode 1 an empty name; mode 2 nothing when the name is empty; else the
    // name. 1 for a null out.
    HRESULT GetFileName(VARIANT* out, std::int32_t mode) const;
    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    std::int32_t FileSize() const { return m_fileSize; }
    void SetFileSize(std::int32_t size) { m_fileSize = size; }
    IQ7ResourceHost* Panel() const { return m_panel; }
    void SetPanel(IQ7ResourceHost* panel) { m_panel = panel; }

protected:
    // The file part of a rename: the new name keeps the old extension (the
    // caller's text is corrected) and the file is copied to it inside the
    // panel's resource folder. An existing target is taken only with
    // allowExisting (else RC_NameInUse). The record's name is left to the
    // caller. kind names the file in the trace ("image", "sound").
    HRESULT CopyFileForRename(std::string* newName, bool allowExisting, const char* kind) const;

    VARIANT_BOOL m_excluded = VARIANT_FALSE;
    VARIANT_BOOL m_changed = VARIANT_FALSE;
    std::string m_fileName;
    std::int32_t m_fileSize = 0;
    IQ7ResourceHost* m_panel = nullptr;  // not owned
};
