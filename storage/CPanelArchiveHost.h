// The panels' way to their project archives: the document registration and
// the member operations of the resource files, over the transport
// controller. The application registers one at start-up
// (SetPanelArchiveHost).
#pragma once

#include "model/hosts/IPanelArchiveHost.h"

class CTransportController;

class CPanelArchiveHost : public IPanelArchiveHost {
public:
    // The controller is not owned and must outlive the host.
    explicit CPanelArchiveHost(CTransportController& controller);

    HRESULT RegisterDocument(std::int32_t formatKind, std::int32_t archiveKind, const std::string& path, bool open,
                             std::int32_t* key) override;
    void UnregisterDocument(std::int32_t key) override;
    HRESULT MemberExists(std::int32_t key, const std::string& member) override;
    HRESULT ImportFile(const std::string& path, std::int32_t key, const std::string& member,
                       bool refreshIfNewer) override;
    HRESULT CopyPlainFile(const std::string& source, const std::string& destination) override;
    // One member by its exact name: a name with wildcard characters is
    // refused, since the archive's delete takes a pattern.
    HRESULT RemoveMember(std::int32_t key, const std::string& member) override;
    HRESULT ListMembers(std::int32_t key, const std::string& pattern, std::vector<ArchiveMemberEntry>* out) override;
    // Refuses a name with wildcard characters like RemoveMember: the
    // archive's extraction takes a pattern too.
    HRESULT ExtractMember(std::int32_t key, const std::string& member, const std::string& folder) override;
    HRESULT ReadMemberTree(std::int32_t key, const std::string& member,
                           std::unique_ptr<CQ7DataModelItem>* tree) override;

private:
    CTransportController& m_controller;
};
