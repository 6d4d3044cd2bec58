/*
 * Passes the panels' archive requests on to a shared CTransportController, adding argument checks
 * and turning its list entries into those of the panel interface. No state is kept here beyond the
 * controller reference: the key that RegisterDocument fills in is what the member operations hand
 * back to name the archive, until UnregisterDocument gives it up. Results of the controller come
 * back unchanged; the host adds E_INVALIDARG for arguments it refuses and E_FAIL for a key that
 * has no transport.
 */
#include "storage/CPanelArchiveHost.h"

#include "storage/CArchiveTransport.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"
#include "storage/CTransportOptions.h"

CPanelArchiveHost::CPanelArchiveHost(CTransportController& controller) : m_controller(controller) {}

HRESULT CPanelArchiveHost::RegisterDocument(std::int32_t formatKind, std::int32_t archiveKind,
                                            const std::string& path, bool open, std::int32_t* key)
{
    if (!key) return E_INVALIDARG;
    // The record takes the archive kind before the path and the format kind last, not in the order
    // of this method's parameters.
    const CTransportDocument record(0, archiveKind, path, formatKind);
    return m_controller.RegisterDocument(&record, open, key);
}

void CPanelArchiveHost::UnregisterDocument(std::int32_t key) { m_controller.UnregisterDocument(key); }

HRESULT CPanelArchiveHost::MemberExists(std::int32_t key, const std::string& member)
{
    return m_controller.MemberExists(key, member, 0, nullptr);
}

HRESULT CPanelArchiveHost::ImportFile(const std::string& path, std::int32_t key, const std::string& member,
                                      bool refreshIfNewer)
{
    if (!refreshIfNewer) return m_controller.ImportFile(path, key, member, nullptr);
    CTransportOptions options;
    options.Add("refreshifnewer", VARIANT::Bool(true));
    return m_controller.ImportFile(path, key, member, &options);
}

HRESULT CPanelArchiveHost::CopyPlainFile(const std::string& source, const std::string& destination)
{
    return m_controller.CopyPlainFile(source, destination, nullptr);
}

HRESULT CPanelArchiveHost::RemoveMember(std::int32_t key, const std::string& member)
{
    if (member.empty() || member.find_first_of("*?") != std::string::npos) return E_INVALIDARG;
    // The transport is looked up just to refuse a key that has none; the removal itself goes
    // through the controller.
    CArchiveTransport* archive = m_controller.GetDocumentTransport(key);
    if (!archive) return E_FAIL;
    return m_controller.RemoveFile(key, member, nullptr);
}

HRESULT CPanelArchiveHost::ExtractMember(std::int32_t key, const std::string& member, const std::string& folder)
{
    if (member.empty() || member.find_first_of("*?") != std::string::npos || folder.empty()) return E_INVALIDARG;
    if (!m_controller.GetDocumentTransport(key)) return E_FAIL;
    return m_controller.ExtractToFolder(key, member, folder, nullptr);
}

HRESULT CPanelArchiveHost::ListMembers(std::int32_t key, const std::string& pattern,
                                       std::vector<ArchiveMemberEntry>* out)
{
    if (!out) return E_INVALIDARG;
    std::vector<CArchiveListEntry> listed;
    const HRESULT hr = m_controller.ListMembers(key, pattern, &listed);
    if (FAILED(hr)) return hr;
    // The caller's list is emptied after the listing has succeeded, so a failure leaves its
    // earlier entries in place.
    out->clear();
    for (const CArchiveListEntry& entry : listed) out->push_back({entry.m_name, entry.m_size, entry.m_storedSize});
    return S_OK;
}

HRESULT CPanelArchiveHost::ReadMemberTree(std::int32_t key, const std::string& member,
                                          std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!tree) return E_INVALIDARG;
    return m_controller.DoOpenAndParse(key, member, tree, nullptr);
}
