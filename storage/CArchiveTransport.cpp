/*
 * Answers for archives that lack an operation: an update succeeds and does nothing, while writing,
 * reading and pattern listing return E_NOTIMPL until a subclass overrides them.
 */
#include "storage/CArchiveTransport.h"

HRESULT CArchiveTransport::BeginUpdate(const CTransportDocument*)
{
    // Success lets a caller bracket its writes in an update without asking whether batches exist.
    return S_OK;
}

HRESULT CArchiveTransport::EndUpdate(const CTransportDocument*)
{
    return S_OK;
}

HRESULT CArchiveTransport::WriteMember(const CTransportDocument*, const std::string&, const VARIANT&, CTransportOptions*)
{
    return E_NOTIMPL;
}

HRESULT CArchiveTransport::ReadMember(const CTransportDocument*, const std::string&, VARIANT*, CTransportOptions*)
{
    return E_NOTIMPL;
}

HRESULT CArchiveTransport::ListMembers(const CTransportDocument*, const std::string&, std::vector<CArchiveListEntry>&,
                                       CTransportOptions*)
{
    return E_NOTIMPL;
}
