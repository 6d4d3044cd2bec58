// The layer between the transport registry and an archive file: keeps the
// open archives of the registered documents and turns member operations into
// archive operations. Every operation returns a result code (0 success, 1
// nothing done, negative codes for errors) and takes the document record first.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

class CTransportDocument;
class CTransportOptions;

// Access bits and share bits of OpenArchive.
constexpr int kArchiveAccessRead = 1;
constexpr int kArchiveAccessWrite = 2;
constexpr int kArchiveAccessReadWrite = 3;
constexpr int kArchiveShareNone = 0;
constexpr int kArchiveShareRead = 1;   // others may read
constexpr int kArchiveShareWrite = 2;  // others may write

// Result codes of the storage layer.
constexpr HRESULT RVL_E_INVALIDARCHIVE = MakeHResult(0xF0000800u);  // corrupt or invalid archive
constexpr HRESULT RVL_E_FILENOTFOUND = MakeHResult(0xF0000807u);
constexpr HRESULT RVL_E_MEDIAFULL = MakeHResult(0xF0000818u);

// One member of a listing: its name and two sizes (both the member's size
// for the archive container).
struct CArchiveListEntry {
    std::string m_name;
    std::uint32_t m_size = 0;
    std::uint32_t m_storedSize = 0;
};

class CArchiveTransport {
public:
    CArchiveTransport() = default;
    CArchiveTransport(const CArchiveTransport&) = delete;
    CArchiveTransport& operator=(const CArchiveTransport&) = delete;
    virtual ~CArchiveTransport() = default;

    virtual HRESULT RegisterArchive(const CTransportDocument* document) = 0;
    virtual void ReleaseArchive(const CTransportDocument* document) = 0;
    virtual HRESULT OpenArchive(const CTransportDocument* document, int access, int share, bool create) = 0;
    virtual void CloseArchive(const CTransportDocument* document) = 0;
    virtual HRESULT BeginUpdate(const CTransportDocument* document);
    virtual HRESULT EndUpdate(const CTransportDocument* document);
    // Ends the update of an archive that is a private copy about to replace
    // its file (a save's temporary file, discarded when anything fails): it
    // may be compacted in place first, so that the update's flush takes the
    // compacted file and closing it has nothing left to move.
    virtual HRESULT EndUpdateOfCopy(const CTransportDocument* document) { return EndUpdate(document); }
    virtual HRESULT AddExternalFile(const CTransportDocument* document, const std::string& path,
                                    CTransportOptions* options) = 0;
    virtual HRESULT WriteMember(const CTransportDocument* document, const std::string& memberName,
                                const VARIANT& text, CTransportOptions* options);
    // WriteMember in two steps: the text made into the bytes the archive
    // stores (ahead of the member's turn), then those bytes stored as
    // WriteMember stores them. Both run on the thread that writes the
    // archive. E_NOTIMPL where the archive has no such steps.
    virtual HRESULT PrepareMember(const CTransportDocument* document, const std::string& text,
                                  std::vector<std::uint8_t>& bytes)
    {
        (void)document;
        (void)text;
        (void)bytes;
        return E_NOTIMPL;
    }
    virtual HRESULT WritePreparedMember(const CTransportDocument* document, const std::string& memberName,
                                        const std::vector<std::uint8_t>& bytes)
    {
        (void)document;
        (void)memberName;
        (void)bytes;
        return E_NOTIMPL;
    }
    virtual HRESULT ExtractMembers(const CTransportDocument* document, const std::string& pattern,
                                   const std::string& folder, CTransportOptions* options) = 0;
    virtual HRESULT ReadMember(const CTransportDocument* document, const std::string& memberName, VARIANT* text,
                               CTransportOptions* options);
    virtual HRESULT DeleteMembers(const CTransportDocument* document, const std::string& pattern,
                                  CTransportOptions* options) = 0;
    // 0 when exactly one member matches the name, else 1.
    virtual HRESULT HasMember(const CTransportDocument* document, const std::string& memberName,
                              CTransportOptions* options) = 0;
    virtual HRESULT ListMembers(const CTransportDocument* document, const std::string& pattern,
                                std::vector<CArchiveListEntry>& list, CTransportOptions* options);
    virtual HRESULT ListAllMembers(const CTransportDocument* document, std::vector<CArchiveListEntry>& list,
                                   CTransportOptions* options) = 0;

    // Why the member's bytes in the archive cannot be followed (its chain
    // of blocks is damaged); empty when they can, or the archive cannot tell.
    virtual std::string MemberDamage(const CTransportDocument* document, const std::string& memberName)
    {
        (void)document;
        (void)memberName;
        return std::string();
    }

    // Members can be written from text / read as text.
    bool CanWriteText() const { return m_canWriteText; }
    bool CanReadText() const { return m_canReadText; }

protected:
    bool m_canWriteText = false;
    bool m_canReadText = false;
};
