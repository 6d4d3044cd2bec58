// The one place through which the model reads and writes storage: a table
// of documents by key, each naming where its members live (an archive
// container file or plain files) and their format, with member-level
// operations on them. Owns the archive transport, the XML transport and the
// device-transfer transport, each made on first use.
//
// Keys 0, 1 and 2 are built in: 0 plain files, 1 plain files with a
// caller-chosen format (OpenAndParse, Write), 2 the target of CopyToArchive.
// Registered documents get the lowest free key from 3 on. Operations on a
// key that is neither built in nor registered are refused with E_INVALIDARG.
#pragma once

#include "model/hosts/ITextTransport.h"
#include "model/core/CQ7DataModelItem.h"
#include "platform/Variant.h"
#include "storage/CHaldenTransportFactory.h"
#include "storage/CTransportDocument.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CArchiveTransport;
class CFormatTransport;
class CSettingsStore;
class CTransportOptions;

constexpr std::int32_t kPlainFilesDocumentKey = 0;
constexpr std::int32_t kChosenFormatDocumentKey = 1;
constexpr std::int32_t kCopyTargetDocumentKey = 2;

struct CArchiveListEntry;

class CTransportController : public ITextTransport {
public:
    CTransportController();
    ~CTransportController();
    CTransportController(const CTransportController&) = delete;
    CTransportController& operator=(const CTransportController&) = delete;

    // Copies the record under the lowest free key. The key out is -1 until a
    // key is given. With the open flag an archive is opened for reading.
    HRESULT RegisterDocument(const CTransportDocument* record, bool open, std::int32_t* key);
    HRESULT OpenDocument(std::int32_t key, int access, int share);
    void CloseDocument(std::int32_t key);
    void UnregisterDocument(std::int32_t key);
    HRESULT BeginUpdate(std::int32_t key);
    HRESULT EndUpdate(std::int32_t key);
    // The end of the update of a document whose archive is a private copy
    // about to replace its file (CArchiveTransport::EndUpdateOfCopy).
    HRESULT EndUpdateOfCopy(std::int32_t key);

    HRESULT DoOpenAndParse(std::int32_t key, const std::string& memberName, std::unique_ptr<CQ7DataModelItem>* tree,
                           CTransportOptions* options);
    HRESULT ParseFile(const std::string& path, std::unique_ptr<CQ7DataModelItem>* tree, CTransportOptions* options);
    HRESULT OpenAndParse(std::int32_t formatKind, const std::string& path, std::unique_ptr<CQ7DataModelItem>* tree,
                         CTransportOptions* options);
    HRESULT ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, CTransportOptions* options);

    HRESULT DoWrite(std::int32_t key, const std::string& memberName, CQ7DataModelItem* tree,
                    CTransportOptions* options);
    HRESULT Write(std::int32_t formatKind, const std::string& path, CQ7DataModelItem* tree,
                  CTransportOptions* options);
    // Whether DoWrite formats the document's members as XML texts into its
    // archive (a text formatted elsewhere then goes in with WriteMemberText).
    bool WritesXmlMembers(std::int32_t key);
    // The XML text of a member, formatted as DoWrite formats it (no
    // options), written into the document's archive as DoWrite writes it.
    HRESULT WriteMemberText(std::int32_t key, const std::string& memberName, const VARIANT& text);
    // WriteMemberText in two steps (CArchiveTransport::PrepareMember), the
    // first made ahead of the member's turn: E_NOTIMPL where the archive has
    // no such steps.
    HRESULT PrepareMemberText(std::int32_t key, const std::string& text, std::vector<std::uint8_t>* bytes);
    HRESULT WritePreparedMember(std::int32_t key, const std::string& memberName,
                                const std::vector<std::uint8_t>& bytes);
    HRESULT FormatText(std::int32_t formatKind, VARIANT* text, CQ7DataModelItem* tree, CTransportOptions* options);
    // The model's view of the registry: the options word carries no options
    // today, so the tree is formatted with the transport's defaults.
    HRESULT FormatText(std::int32_t format, VARIANT* text, CQ7DataModelItem* tree, std::int32_t options) override;
    // The same for reading clipboard and undo texts back into a tree.
    HRESULT ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t options) override;

    HRESULT CopyProject(std::int32_t sourceKey, const std::string& sourceName, std::int32_t destinationKey,
                        const std::string& destinationName, CTransportOptions* options);
    HRESULT ExtractToFolder(std::int32_t key, const std::string& pattern, const std::string& folder,
                            CTransportOptions* options);
    HRESULT ImportFile(const std::string& path, std::int32_t key, const std::string& memberName,
                       CTransportOptions* options);
    HRESULT CopyPlainFile(const std::string& sourcePath, const std::string& destinationPath,
                          CTransportOptions* options);
    HRESULT CopyToArchive(std::int32_t sourceKey, const std::string& sourceName, const std::string& memberName,
                          std::int32_t archiveKind, const std::string& archivePath, CTransportOptions* options);
    HRESULT RemoveFile(std::int32_t key, const std::string& name, CTransportOptions* options);
    // 0 when present and accessible (access 1 read, 2 write, else existence),
    // 1 otherwise.
    HRESULT MemberExists(std::int32_t key, const std::string& memberName, int access, CTransportOptions* options);
    // The member of the document's archive parsed with items only down to
    // keepDepth (the document element is 1): what kind of document it holds,
    // with the text checked whole. The result as DoOpenAndParse gives it.
    HRESULT OpenAndOutline(std::int32_t key, const std::string& memberName, int keepDepth,
                           std::unique_ptr<CQ7DataModelItem>* tree);
    // One member's outline of OpenAndOutlineAll: the result as
    // OpenAndOutline gives it, whether a tree came with it and what the test
    // said of that tree; failed set when reading it threw instead.
    struct COutline {
        HRESULT result = E_FAIL;
        bool hasTree = false;
        bool passes = false;
        bool failed = false;
    };
    // Every member of the list outlined as OpenAndOutline outlines it, each
    // tree put to the test and
    // dropped; the results in the list's order. The bytes are read here in
    // turn, a few members ahead; XML texts are parsed on a few threads of
    // their own (and here), each with a reader of its own (the texts are
    // independent and parsing is nearly all of the work), each tree judged
    // here and freed on the thread that made it.
    void OpenAndOutlineAll(std::int32_t key, const std::vector<std::string>& memberNames, int keepDepth,
                           const std::function<bool(const CQ7DataModelItem&)>& test,
                           std::vector<COutline>* outlines);
    // Whether DoOpenAndParse reads the document's members as XML texts of
    // its archive (each text read with ReadMemberText, then parsed by an
    // XML transport: a reader of another thread parses it the same way).
    bool ReadsXmlMembers(std::int32_t key);
    // Why the member's bytes in the document's archive cannot be followed;
    // empty when they can or the document has no archive.
    std::string MemberDamage(std::int32_t key, const std::string& memberName);
    // The member's text written again under another name in the same
    // archive (the bytes it holds read back unchanged).
    HRESULT CopyMember(std::int32_t key, const std::string& from, const std::string& to);
    // The member's text as the archive gives it (deciphered or inflated).
    HRESULT ReadMemberText(std::int32_t key, const std::string& memberName, VARIANT* text);

    // Where the archive key text is kept: a text value under the user's
    // settings key. Without it (or with a text too short to be a key) the
    // archive format's built-in key text is used.
    static constexpr const char* kArchiveKeySettingsKey = "Software\\ORV Corp.\\Ravlin5\\Settings";
    static constexpr const char* kArchiveKeyValue = "Archive Key";
    static std::string ArchiveKeyText(const CSettingsStore& store);

    CArchiveTransport* GetDocumentTransport(std::int32_t key);
    // The members of the document's archive matching the pattern; E_FAIL
    // for a document without an archive.
    HRESULT ListMembers(std::int32_t key, const std::string& pattern, std::vector<CArchiveListEntry>* out);
    CArchiveTransport* GetArchiveTransport(std::int32_t archiveKind);
    CFormatTransport* GetFormatTransport(std::int32_t formatKind);
    // Null when the transfer layer has not registered its factory.
    CHaldenTransport* GetHaldenTransport();

    // The temporary folder taken at construction (ends with a separator).
    const std::string& GetTempFolderPath() const { return m_tempFolder; }

private:
    CTransportDocument* FindDocument(std::int32_t key);
    // The document and the archive a member text goes into (DoWrite's
    // checks); S_OK, or the reason there is none.
    HRESULT TextArchiveOf(std::int32_t key, CTransportDocument** document, CArchiveTransport** archive);
    HRESULT CopyThroughTemporaryFile(CTransportDocument* destination, const std::string& sourcePath,
                                     const std::string& destinationName, CTransportOptions* options);

    std::map<std::int32_t, std::unique_ptr<CTransportDocument>> m_documents;
    std::string m_tempFolder;
    std::unique_ptr<CFormatTransport> m_xmlTransport;
    std::unique_ptr<CArchiveTransport> m_archiveTransport;
    CHaldenTransport* m_haldenTransport = nullptr;
    HaldenTransportDestroyFn m_haldenDestroy = nullptr;
};
