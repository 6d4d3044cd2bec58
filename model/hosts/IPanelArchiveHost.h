// What a panel needs of the storage layer to reach its project archive: the
// document registration that gives the panel its archive key, and the member
// operations of the resource files (copy a file in, test, list and delete
// members, copy a plain file for a transfer folder). The storage layer
// implements it and registers it at start-up; tests register doubles.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;

struct ArchiveMemberEntry {
    std::string name;
    std::int64_t size = 0;
    std::int64_t storedSize = 0;
};

class IPanelArchiveHost {
public:
    virtual ~IPanelArchiveHost() = default;
    // Registers a document (format kind, archive kind, path); the key out is
    // -1 until one is given. With open the archive is opened for reading.
    virtual HRESULT RegisterDocument(std::int32_t formatKind, std::int32_t archiveKind, const std::string& path,
                                     bool open, std::int32_t* key) = 0;
    virtual void UnregisterDocument(std::int32_t key) = 0;
    // 0 when the member is there, 1 when not, else an error.
    virtual HRESULT MemberExists(std::int32_t key, const std::string& member) = 0;
    // Copies the file in as the member; with refreshIfNewer a member that is
    // there is replaced only by a newer file.
    virtual HRESULT ImportFile(const std::string& path, std::int32_t key, const std::string& member,
                               bool refreshIfNewer) = 0;
    virtual HRESULT CopyPlainFile(const std::string& source, const std::string& destination) = 0;
    virtual HRESULT RemoveMember(std::int32_t key, const std::string& member) = 0;
    // The members whose names match the pattern ("*" and "?", letter case
    // ignored). E_FAIL when the document has no archive.
    virtual HRESULT ListMembers(std::int32_t key, const std::string& pattern,
                                std::vector<ArchiveMemberEntry>* out) = 0;
    // Copies the member of that exact name out into the folder as a file of
    // the same name: 0, 1 when the archive has no such member, else an error.
    virtual HRESULT ExtractMember(std::int32_t key, const std::string& member, const std::string& folder) = 0;
    // The member parsed into an item tree by the transport of its format;
    // 0 or the open or parse failure. Hosts that cannot read members keep
    // this default.
    virtual HRESULT ReadMemberTree(std::int32_t key, const std::string& member,
                                   std::unique_ptr<CQ7DataModelItem>* tree)
    {
        (void)key;
        (void)member;
        (void)tree;
        return E_NOTIMPL;
    }
};

// The host registered at start-up; null until then.
void SetPanelArchiveHost(IPanelArchiveHost* host);
IPanelArchiveHost* GetPanelArchiveHost();
