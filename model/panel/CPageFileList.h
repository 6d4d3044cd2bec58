// The light entry the panel keeps for every page and popup page of the
// project, loaded or not: name, member file, popup group, id and the
// flags the project writer uses. An entry is a page by class so that it can
// travel where a page is expected, but it never holds buttons or actions.
#pragma once

#include "model/panel/CQ7Page.h"

#include <cstdint>
#include <string>

class CPageFileList : public CQ7Page {
public:
    static constexpr std::size_t kMaxTextLength = 259;

    CPageFileList();
    // The project reader makes its entries with -1: the member is in the archive.
    explicit CPageFileList(std::int16_t inArchive);
    CPageFileList(const CPageFileList& other);
    CPageFileList& operator=(const CPageFileList& other);
    ~CPageFileList() override;

    bool IsPageFileEntry() const override { return true; }

    // Each 0, or 1 for a null out.
    HRESULT GetName(std::string* out) const;
    HRESULT GetFile(std::string* out) const;
    HRESULT GetGroup(std::string* out) const;
    HRESULT GetIsValid(std::int16_t* out) const;
    HRESULT GetInArchive(std::int16_t* out) const;
    HRESULT GetPageID(std::int32_t* out) const;

    const std::string& EntryName() const { return m_entryName; }
    const std::string& EntryFile() const { return m_entryFile; }
    std::int32_t EntryPageID() const { return m_entryPageID; }
    // The member the page is stored in when it differs from the entry's
    // file: a file name taken twice in a project is renamed on reading, but
    // the page stays in its original member until it is saved again.
    // Empty when the entry's file is the member.
    const std::string& StoredFile() const { return m_storedFile; }
    void SetStoredFile(const std::string& member) { m_storedFile = member; }
    // The member to read the page from.
    const std::string& MemberToRead() const { return m_storedFile.empty() ? m_entryFile : m_storedFile; }
    // Why the page's member could not be read, in words for the user, and
    // the read's result; empty while the member read fine or was not tried.
    // Such a page stays listed and its member is kept as it stands.
    const std::string& Damage() const { return m_damage; }
    HRESULT DamageResult() const { return m_damageResult; }
    void SetDamage(const std::string& reason, HRESULT result)
    {
        m_damage = reason;
        m_damageResult = result;
    }

    // A BSTR of fewer than 260 characters, else 1; never recorded.
    HRESULT SetName(const VARIANT& value);
    HRESULT SetFile(const VARIANT& value);
    // As SetName; afterwards the panel makes the popup group of that name
    // when it has none.
    HRESULT SetGroup(const VARIANT& value);
    HRESULT SetIsValid(std::int16_t value);
    HRESULT SetInArchive(std::int16_t value);
    // 0 or more, else 1.
    HRESULT SetPageID(std::int32_t id);

    // On an entry the type only keeps the panel's sub-page count in step.
    HRESULT SetPopupType(const VARIANT& value) override;

    // The entry belongs to the panel's lists (set when the panel files it).
    void AttachToPanel(IQ7PagePanel* panel) { m_panel = panel; }

private:
    std::string m_entryName;
    std::string m_entryFile;
    std::string m_entryGroup;
    std::int16_t m_isValid = -1;
    std::int16_t m_inArchive = 0;
    std::int32_t m_entryPageID = 0;
    std::string m_storedFile;
    std::string m_damage;
    HRESULT m_damageResult = S_OK;
};
