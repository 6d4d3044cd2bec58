// The archive transport over the block container (CFSFile). Text members are
// enciphered on writing (AES-128-CBC, key and vector derived once from the
// archive key text) and deciphered, or inflated for gzip members, on reading;
// resource files are copied in and out unchanged; file errors become result
// codes.
#pragma once

#include "platform/file/CFileException.h"
#include "storage/CArchiveTransport.h"
#include "storage/CFSFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

class CFSFTransport : public CArchiveTransport {
public:
    // The archive key text: 8 bytes of salt followed by a 16-character pass
    // phrase. It is a constant of the archive file format (every archive is
    // written and read with it), not a secret; the settings store may supply
    // another value, which must then be used for writing and reading alike.
    static const char* DefaultArchiveKeyText();

    explicit CFSFTransport(const std::string& archiveKeyText = DefaultArchiveKeyText());
    ~CFSFTransport() override;

    HRESULT RegisterArchive(const CTransportDocument* document) override;
    void ReleaseArchive(const CTransportDocument* document) override;
    HRESULT OpenArchive(const CTransportDocument* document, int access, int share, bool create) override;
    void CloseArchive(const CTransportDocument* document) override;
    HRESULT BeginUpdate(const CTransportDocument* document) override;
    HRESULT EndUpdate(const CTransportDocument* document) override;
    HRESULT EndUpdateOfCopy(const CTransportDocument* document) override;
    HRESULT AddExternalFile(const CTransportDocument* document, const std::string& path,
                            CTransportOptions* options) override;
    HRESULT WriteMember(const CTransportDocument* document, const std::string& memberName, const VARIANT& text,
                        CTransportOptions* options) override;
    HRESULT PrepareMember(const CTransportDocument* document, const std::string& text,
                          std::vector<std::uint8_t>& bytes) override;
    HRESULT WritePreparedMember(const CTransportDocument* document, const std::string& memberName,
                                const std::vector<std::uint8_t>& bytes) override;
    HRESULT ExtractMembers(const CTransportDocument* document, const std::string& pattern, const std::string& folder,
                           CTransportOptions* options) override;
    HRESULT ReadMember(const CTransportDocument* document, const std::string& memberName, VARIANT* text,
                       CTransportOptions* options) override;
    HRESULT DeleteMembers(const CTransportDocument* document, const std::string& pattern,
                          CTransportOptions* options) override;
    HRESULT HasMember(const CTransportDocument* document, const std::string& memberName,
                      CTransportOptions* options) override;
    HRESULT ListMembers(const CTransportDocument* document, const std::string& pattern,
                        std::vector<CArchiveListEntry>& list, CTransportOptions* options) override;
    HRESULT ListAllMembers(const CTransportDocument* document, std::vector<CArchiveListEntry>& list,
                           CTransportOptions* options) override;
    std::string MemberDamage(const CTransportDocument* document, const std::string& memberName) override;

    // A file error as a result code.
    static HRESULT FormatError(const CFileException& error);
    // At least 18 bytes beginning with the gzip magic.
    static bool IsGzip(const std::uint8_t* bytes, std::size_t length);
    // Bytes that are neither gzip data nor begin with an XML declaration.
    static bool IsCipherText(const std::uint8_t* bytes, std::size_t length);

    // Inflated text above this size is refused.
    static constexpr std::size_t kMaxInflatedSize = 256u << 20;

    HRESULT InflateMember(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out) const;
    HRESULT EncipherMember(const std::string& text, std::vector<std::uint8_t>& out);
    HRESULT DecipherMember(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out);
    bool EncryptBytes(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out);
    bool DecryptBytes(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out);

private:
    struct ArchiveState {
        CFSFile file;
        int access = kArchiveAccessRead;
        int share = kArchiveShareNone;
    };
    class OneCallArchive;

    static bool IsValidRecord(const CTransportDocument* document);
    ArchiveState* Find(const CTransportDocument* document);
    // Registers the archive for this one call when it is not registered,
    // then opens it with at least the given access.
    HRESULT GetOpenArchive(const CTransportDocument* document, int access, bool create, ArchiveState*& state,
                           bool& registeredForCall);
    bool SetUpCipher(const std::string& keyText);

    std::map<std::int32_t, std::unique_ptr<ArchiveState>> m_archives;
    EVP_CIPHER_CTX* m_encrypt = nullptr;
    EVP_CIPHER_CTX* m_decrypt = nullptr;
    std::uint8_t m_key[16] = {};
    std::uint8_t m_iv[16] = {};
    bool m_cipherReady = false;
};
