/*
 * Routes storage requests to the transport that can serve them: a key is looked up in a table of
 * documents, the record's archive kind picks the container transport or plain file paths, and its
 * format kind picks the XML transport. Reading goes from archive bytes to text to tree, and
 * writing goes the other way. The transports are made on first use and then shared by the
 * documents that need them. Calls that name a format or an archive path instead of a registered
 * key first rewrite a built-in record and then run the keyed method on it, so that record holds
 * the values of the latest such call. An archive document is registered before it is opened, and
 * its archive is released before its record is erased.
 */
#include "storage/CTransportController.h"

#include "platform/file/CAtomicFile.h"
#include "platform/file/FilePaths.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/workdir/CWorkFolder.h"
#include "storage/CArchiveTransport.h"
#include "storage/CFSFTransport.h"
#include "storage/CMemberReadAhead.h"
#include "storage/FileDirHelpers.h"
#include "storage/xml/CXmlTransport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// The outlines of OpenAndOutlineAll: the threads that parse them (this one
// among them), and the fewest texts worth a thread.
constexpr unsigned kOutlineThreads = 4;
// ThreadsFor rounds up by this number: 8 texts give (8 + 7) / 8 = 1 thread, 9 give 2, and 25 or
// more ask for at least the maximum of 4.
constexpr std::size_t kOutlineTextsPerThread = 8;

// The threads worth taking for so many texts: none (1) for a few.
unsigned ThreadsFor(std::size_t texts)
{
    // hardware_concurrency may return 0 when the number is not known, so it is raised to 1 before
    // the cap is applied.
    const unsigned threads = std::min(kOutlineThreads, std::max(1u, std::thread::hardware_concurrency()));
    // An empty list gives 0 here. The caller takes extra threads only from 2 on, so 0 and 1 mean
    // the same to it.
    return static_cast<unsigned>(std::min<std::size_t>(threads, (texts + kOutlineTextsPerThread - 1) / kOutlineTextsPerThread));
}

// Both separators count, so "a/b\c.xml" gives "c.xml". A path without a separator comes back
// whole, and one that ends in a separator gives an empty name.
std::string LastPathComponent(const std::string& path)
{
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

// Copies a plain file over another through a temporary file beside the
// destination, so that a failed copy leaves the destination as it was.
bool CopyFileContents(const std::string& source, const std::string& destination)
{
    // O_CLOEXEC keeps the descriptor from being passed on to a program started while the copy
    // runs.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that will be read.
    // Folders, pipes and devices are refused here, before the destination is opened.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    CAtomicFile out;
    if (!out.Open(destination)) {
        ::close(in);
        return false;
    }
    bool ok = true;
    try {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            // A read interrupted by a signal has transferred nothing and is simply repeated. Any
            // other error ends the loop with ok false, so Commit is not reached and a partly read
            // source never replaces the destination.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) { ok = false; break; }
            if (n == 0) break;
            out.File().Write(buffer, static_cast<std::size_t>(n));
        }
        if (ok) out.Commit();
    } catch (const CFileException&) {
        // Write and Commit report failure by throwing. It is turned into a false result here, so
        // that the source descriptor is still closed below and callers have only a bool to check.
        ok = false;
    }
    ::close(in);
    return ok;
}

// Gives an existing file the normal attributes (writable by its owner).
void MakeWritable(const std::string& path)
{
    // Only the owner's write bit is added and the other mode bits stay: 0444 becomes 0644. A
    // missing file, or a chmod that fails, is passed over, and the copy that follows decides the
    // result.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

}  // namespace

// The three built-in records exist from here to the destructor, and UnregisterDocument refuses
// their keys. OpenAndParse, Write and CopyToArchive rely on this when they use the result of
// FindDocument without a null check.
CTransportController::CTransportController() : m_tempFolder(GetTempFolder())
{
    for (std::int32_t key : {kPlainFilesDocumentKey, kChosenFormatDocumentKey, kCopyTargetDocumentKey})
        m_documents[key] = std::make_unique<CTransportDocument>(key, kArchiveKindPlainFiles, "", kFormatKindNone);
}

CTransportController::~CTransportController()
{
    // Archives are closed while both the records and the transport still exist, since CloseArchive
    // needs the two of them. If the transport was never made, there is no archive to close.
    if (m_archiveTransport) {
        for (auto& [key, document] : m_documents) {
            if (document->HasArchive()) m_archiveTransport->CloseArchive(document.get());
        }
    }
    m_documents.clear();
    m_xmlTransport.reset();
    m_archiveTransport.reset();
    // The object came from a registered factory, so it goes back to the destroy function that was
    // taken together with the create function, not to delete.
    if (m_haldenTransport && m_haldenDestroy) m_haldenDestroy(m_haldenTransport);
}

// The pointer stays good until the record is erased, even while other documents are added or
// removed, because the map holds each record through its own unique_ptr.
CTransportDocument* CTransportController::FindDocument(std::int32_t key)
{
    auto it = m_documents.find(key);
    return it == m_documents.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- documents

HRESULT CTransportController::RegisterDocument(const CTransportDocument* record, bool open, std::int32_t* key)
{
    if (key) *key = -1;
    if (!record) return E_INVALIDARG;
    // The search starts at 3, above the built-in keys, and fills gaps: with 3, 4 and 6 taken the
    // new document gets 5. A key can thus come back for another document after UnregisterDocument,
    // so a caller must not keep using an old one.
    std::int32_t newKey = kCopyTargetDocumentKey + 1;
    while (m_documents.count(newKey)) ++newKey;

    // The table keeps its own copy, so later changes to the caller's record have no effect here.
    // The key in the caller's record is not used either, as the copy gets the new one.
    auto document = std::make_unique<CTransportDocument>(*record);
    document->m_key = newKey;
    CTransportDocument* stored = document.get();
    m_documents[newKey] = std::move(document);
    if (key) *key = newKey;

    if (!stored->HasArchive()) return S_OK;
    CArchiveTransport* archive = GetArchiveTransport(stored->m_archiveKind);
    if (!archive) return E_OUTOFMEMORY;
    const HRESULT hr = archive->RegisterArchive(stored);
    if (FAILED(hr)) {
        // A refused registration leaves no trace: the record goes and the key is -1 again.
        m_documents.erase(newKey);
        if (key) *key = -1;
        return hr;
    }
    // If only this opening fails, the document stays registered and its key stays valid. The
    // caller can try OpenDocument again, and still has to call UnregisterDocument in the end.
    if (open) return archive->OpenArchive(stored, kArchiveAccessRead, kArchiveShareNone, false);
    return hr;
}

HRESULT CTransportController::OpenDocument(std::int32_t key, int access, int share)
{
    // Key 0 stands for loose files and is treated like an unknown key. Other documents without an
    // archive have nothing to open and succeed at once.
    CTransportDocument* document = key == kPlainFilesDocumentKey ? nullptr : FindDocument(key);
    if (!document) return E_INVALIDARG;
    if (!document->HasArchive()) return S_OK;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    if (!archive) return E_OUTOFMEMORY;
    return archive->OpenArchive(document, access, share, false);
}

void CTransportController::CloseDocument(std::int32_t key)
{
    CTransportDocument* document = key == kPlainFilesDocumentKey ? nullptr : FindDocument(key);
    // The member is tested directly instead of calling GetArchiveTransport, so that closing does
    // not make a transport just to find nothing open.
    if (!document || !document->HasArchive() || !m_archiveTransport) return;
    m_archiveTransport->CloseArchive(document);
}

void CTransportController::UnregisterDocument(std::int32_t key)
{
    if (key == kPlainFilesDocumentKey || key == kChosenFormatDocumentKey || key == kCopyTargetDocumentKey) return;
    CTransportDocument* document = FindDocument(key);
    if (!document) return;
    // ReleaseArchive works on the record, so it must run before the erase below destroys it.
    if (document->HasArchive() && m_archiveTransport) m_archiveTransport->ReleaseArchive(document);
    m_documents.erase(key);
}

HRESULT CTransportController::BeginUpdate(std::int32_t key)
{
    // An update exists only for archives. A plain-files document gets E_INVALIDARG here, unlike in
    // OpenDocument, where it succeeds without doing anything, so callers must tell the two kinds
    // apart before they start an update.
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive()) return E_INVALIDARG;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    return archive ? archive->BeginUpdate(document) : E_OUTOFMEMORY;
}

HRESULT CTransportController::EndUpdate(std::int32_t key)
{
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive()) return E_INVALIDARG;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    return archive ? archive->EndUpdate(document) : E_OUTOFMEMORY;
}

HRESULT CTransportController::EndUpdateOfCopy(std::int32_t key)
{
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive()) return E_INVALIDARG;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    return archive ? archive->EndUpdateOfCopy(document) : E_OUTOFMEMORY;
}

// ---------------------------------------------------------------- parsing and writing

HRESULT CTransportController::DoOpenAndParse(std::int32_t key, const std::string& memberName,
                                             std::unique_ptr<CQ7DataModelItem>* tree, CTransportOptions* options)
{
    if (!tree) return E_INVALIDARG;
    tree->reset();
    CTransportDocument* document = FindDocument(key);
    if (!document) return E_INVALIDARG;

    VARIANT text;
    bool haveText = false;
    if (document->HasArchive()) {
        CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
        if (archive && archive->CanReadText()) {
            const HRESULT hr = archive->ReadMember(document, memberName, &text, options);
            // Any result but S_OK ends the call, success codes such as S_FALSE included. A caller
            // that tests only FAILED can therefore meet a null tree.
            if (hr != S_OK) return hr;
            haveText = true;
        }
    }

    CFormatTransport* format = GetFormatTransport(document->m_formatKind);
    if (!format) {
        // A format kind without a transport is read as XML, and the record is changed to say so.
        // The change lasts: after the first such read, DoWrite on the same key writes XML, where
        // before it would have refused with E_INVALIDARG.
        document->m_formatKind = kFormatKindXml;
        format = GetFormatTransport(kFormatKindXml);
        if (!format) return E_INVALIDARG;
    }
    return haveText ? format->ParseText(text, tree, options) : format->ParseFile(memberName, tree, options);
}

HRESULT CTransportController::OpenAndOutline(std::int32_t key, const std::string& memberName, int keepDepth,
                                             std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!tree) return E_INVALIDARG;
    tree->reset();
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive()) return E_INVALIDARG;
    VARIANT text;
    const HRESULT hr = ReadMemberText(key, memberName, &text);
    if (hr != S_OK) return hr;
    CFormatTransport* format = GetFormatTransport(document->m_formatKind);
    // Only the XML transport can stop building items at a given depth. Another format would be
    // parsed in full, so keepDepth has no effect on it. The cast of a null format gives null as
    // well, which the last line turns into E_INVALIDARG.
    if (auto* xml = dynamic_cast<CXmlTransport*>(format)) {
        const std::string& bytes = text.bstrVal();
        return xml->ParseOutline(bytes.data(), bytes.size(), keepDepth, tree);
    }
    return format ? format->ParseText(text, tree, nullptr) : E_INVALIDARG;
}

void CTransportController::OpenAndOutlineAll(std::int32_t key, const std::vector<std::string>& memberNames,
                                             int keepDepth, const std::function<bool(const CQ7DataModelItem&)>& test,
                                             std::vector<COutline>* outlines)
{
    if (!outlines) return;
    outlines->clear();
    // Each entry starts with E_FAIL and all flags false, and has the same index as its name in
    // memberNames. Duplicate names thus get an entry each.
    outlines->resize(memberNames.size());
    // hasTree is set before the test runs. When the test throws, the entry is left with hasTree
    // true, passes false and failed set, so readers of the entry should look at failed first.
    auto judge = [&test](COutline& outline, std::unique_ptr<CQ7DataModelItem>& tree) {
        outline.hasTree = tree != nullptr;
        outline.passes = tree && test(*tree);
        tree.reset();
    };
    const unsigned threads = ThreadsFor(memberNames.size());
    // The texts read here in turn, a few ahead, and parsed on the other
    // threads (and on this one while it would wait); each tree is judged
    // here and freed on the thread that made it. Without threads, or for a
    // document that is no XML archive, nothing is served and every member
    // is outlined here in turn.
    CMemberReadAhead ahead(*this, key, memberNames, threads >= 2 ? threads - 1 : 0, keepDepth);
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        COutline& outline = (*outlines)[i];
        std::unique_ptr<CQ7DataModelItem> tree;
        HRESULT result = E_FAIL;
        if (ahead.Take(memberNames[i], &result, &tree)) {
            outline.result = result;
            // Everything is caught here, so that an exception from the test cannot skip GiveBack
            // or stop the members that follow.
            try {
                judge(outline, tree);
            } catch (...) {
                outline.failed = true;
            }
            ahead.GiveBack(std::move(tree));
            continue;
        }
        // Reached for a member that the read-ahead did not serve. A std::exception from the
        // reading, the parsing or the test marks this member alone as failed, and the loop goes
        // on.
        try {
            outline.result = OpenAndOutline(key, memberNames[i], keepDepth, &tree);
            judge(outline, tree);
        } catch (const std::exception&) {
            outline.failed = true;
        }
    }
}

bool CTransportController::ReadsXmlMembers(std::int32_t key)
{
    // The format kind must already be XML. A document that DoOpenAndParse would read as XML only
    // by its fallback gets false until that fallback has changed its record.
    CTransportDocument* document = FindDocument(key);
    if (!document || document->m_formatKind != kFormatKindXml || !document->HasArchive()) return false;
    if (!dynamic_cast<CXmlTransport*>(GetFormatTransport(kFormatKindXml))) return false;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    return archive && archive->CanReadText();
}

HRESULT CTransportController::ParseFile(const std::string& path, std::unique_ptr<CQ7DataModelItem>* tree,
                                        CTransportOptions* options)
{
    return DoOpenAndParse(kPlainFilesDocumentKey, path, tree, options);
}

HRESULT CTransportController::OpenAndParse(std::int32_t formatKind, const std::string& path,
                                           std::unique_ptr<CQ7DataModelItem>* tree, CTransportOptions* options)
{
    CTransportDocument* document = FindDocument(kChosenFormatDocumentKey);
    // The built-in record is set up anew on every call, so nothing is left over from an earlier
    // Write or OpenAndParse. It is shared and not locked, so two such calls must not run at the
    // same time. An unknown format kind ends up as XML through the fallback of DoOpenAndParse.
    document->m_archiveKind = kArchiveKindPlainFiles;
    document->m_archivePath.clear();
    document->m_formatKind = formatKind;
    return DoOpenAndParse(kChosenFormatDocumentKey, path, tree, options);
}

HRESULT CTransportController::ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree,
                                        CTransportOptions* options)
{
    if (!text || !tree) return E_INVALIDARG;
    CFormatTransport* format = GetFormatTransport(kFormatKindXml);
    if (!format) return E_INVALIDARG;
    return format->ParseText(*text, tree, options);
}

HRESULT CTransportController::DoWrite(std::int32_t key, const std::string& memberName, CQ7DataModelItem* tree,
                                      CTransportOptions* options)
{
    CTransportDocument* document = FindDocument(key);
    if (!document || !tree) return E_INVALIDARG;
    CFormatTransport* format = GetFormatTransport(document->m_formatKind);
    // Nothing can be written without the format's transport: that is a
    // failure, or a save would report members it never wrote.
    if (!format) return E_INVALIDARG;
    if (!document->HasArchive()) return format->WriteFile(memberName, tree, options);

    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    if (!archive) return E_OUTOFMEMORY;
    if (!archive->CanWriteText()) return E_NOTIMPL;
    VARIANT text;
    // The whole text is made before the archive is touched, so a tree that cannot be formatted
    // leaves the member as it was.
    const HRESULT hr = format->FormatText(&text, tree, options);
    if (FAILED(hr)) return hr;
    return archive->WriteMember(document, memberName, text, options);
}

bool CTransportController::WritesXmlMembers(std::int32_t key)
{
    CTransportDocument* document = FindDocument(key);
    if (!document || document->m_formatKind != kFormatKindXml || !document->HasArchive()) return false;
    if (!GetFormatTransport(kFormatKindXml)) return false;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    return archive && archive->CanWriteText();
}

HRESULT CTransportController::TextArchiveOf(std::int32_t key, CTransportDocument** document,
                                            CArchiveTransport** archive)
{
    *document = FindDocument(key);
    // The pointers handed out mean something only with S_OK: on a refusal the document may be set
    // while the archive is still null. WriteMemberText, PrepareMemberText and WritePreparedMember
    // each run these checks anew, so a document unregistered between the two steps is noticed.
    if (!*document || !GetFormatTransport((*document)->m_formatKind)) return E_INVALIDARG;
    if (!(*document)->HasArchive()) return E_INVALIDARG;
    *archive = GetArchiveTransport((*document)->m_archiveKind);
    if (!*archive) return E_OUTOFMEMORY;
    if (!(*archive)->CanWriteText()) return E_NOTIMPL;
    return S_OK;
}

HRESULT CTransportController::WriteMemberText(std::int32_t key, const std::string& memberName, const VARIANT& text)
{
    // DoWrite's checks, with the text made by the caller.
    CTransportDocument* document = nullptr;
    CArchiveTransport* archive = nullptr;
    const HRESULT hr = TextArchiveOf(key, &document, &archive);
    return FAILED(hr) ? hr : archive->WriteMember(document, memberName, text, nullptr);
}

HRESULT CTransportController::PrepareMemberText(std::int32_t key, const std::string& text,
                                                std::vector<std::uint8_t>* bytes)
{
    if (!bytes) return E_INVALIDARG;
    CTransportDocument* document = nullptr;
    CArchiveTransport* archive = nullptr;
    const HRESULT hr = TextArchiveOf(key, &document, &archive);
    return FAILED(hr) ? hr : archive->PrepareMember(document, text, *bytes);
}

HRESULT CTransportController::WritePreparedMember(std::int32_t key, const std::string& memberName,
                                                  const std::vector<std::uint8_t>& bytes)
{
    CTransportDocument* document = nullptr;
    CArchiveTransport* archive = nullptr;
    const HRESULT hr = TextArchiveOf(key, &document, &archive);
    return FAILED(hr) ? hr : archive->WritePreparedMember(document, memberName, bytes);
}

HRESULT CTransportController::Write(std::int32_t formatKind, const std::string& path, CQ7DataModelItem* tree,
                                    CTransportOptions* options)
{
    CTransportDocument* document = FindDocument(kChosenFormatDocumentKey);
    document->m_archiveKind = kArchiveKindPlainFiles;
    document->m_archivePath.clear();
    // Unlike OpenAndParse, an unknown format kind is refused here with E_INVALIDARG, since DoWrite
    // has no fallback to XML.
    document->m_formatKind = formatKind;
    return DoWrite(kChosenFormatDocumentKey, path, tree, options);
}

HRESULT CTransportController::FormatText(std::int32_t formatKind, VARIANT* text, CQ7DataModelItem* tree,
                                         CTransportOptions* options)
{
    CFormatTransport* format = GetFormatTransport(formatKind);
    if (!format) return E_INVALIDARG;
    return format->FormatText(text, tree, options);
}

// ---------------------------------------------------------------- copying and deleting

HRESULT CTransportController::CopyThroughTemporaryFile(CTransportDocument* destination,
                                                       const std::string& sourcePath,
                                                       const std::string& destinationName,
                                                       CTransportOptions* options)
{
    // The copy must carry the member's name; it is made in a folder of its
    // own inside the program's private working folder, never in the shared
    // temporary folder, where others could see or replace it.
    if (!IsPlainName(destinationName)) return E_INVALIDARG;
    // CopyProject has made the archive transport before it comes here, and m_archiveTransport is
    // used below without a check. Any other caller would have to do the same first.
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    if (work.Create() != S_OK) return E_FAIL;
    std::string folderTemplate = work.Path() + "rvl5-import-XXXXXX";
    // mkdtemp replaces the six X characters in place and makes the folder for its owner alone. It
    // needs a writable buffer, hence data() on a string that is not const.
    if (!::mkdtemp(folderTemplate.data())) return E_FAIL;
    const std::string folder = folderTemplate;
    const std::string copy = folder + "/" + destinationName;

    HRESULT hr = E_FAIL;
    if (CopyFileContents(sourcePath, copy)) {
        // The member takes its name from the last component of this path, which is why the copy
        // was given destinationName. The file is removed before the folder, because rmdir takes
        // only an empty one.
        hr = m_archiveTransport->AddExternalFile(destination, copy, options);
        ::unlink(copy.c_str());
    }
    ::rmdir(folder.c_str());
    return hr;
}

// Four cases by where the two ends live. Archive to archive moves one member as text; archive to
// plain files extracts, with sourceName as a pattern and destinationName as a folder; plain file
// to archive imports; plain to plain copies between two paths. The names therefore mean different
// things from case to case, and ExtractToFolder, ImportFile, CopyPlainFile and CopyToArchive are
// the simpler ways in.
HRESULT CTransportController::CopyProject(std::int32_t sourceKey, const std::string& sourceName,
                                          std::int32_t destinationKey, const std::string& destinationName,
                                          CTransportOptions* options)
{
    CTransportDocument* source = FindDocument(sourceKey);
    CTransportDocument* destination = FindDocument(destinationKey);
    if (!source || !destination) return E_INVALIDARG;

    if (source->HasArchive() || destination->HasArchive()) {
        // This makes the transport if it does not exist yet. Without it the pointer taken below
        // could be null in the archive cases; in a purely plain copy it may be null and is not
        // used.
        if (!GetArchiveTransport(kArchiveKindContainer)) return E_OUTOFMEMORY;
    }
    CArchiveTransport* archive = m_archiveTransport.get();

    if (source->HasArchive() && destination->HasArchive()) {
        if (!archive->CanReadText() || !archive->CanWriteText()) return E_NOTIMPL;
        VARIANT text;
        HRESULT hr = archive->ReadMember(source, sourceName, &text, options);
        // A result such as S_FALSE is passed on as it is and nothing is written, so only S_OK
        // means that the member was copied.
        if (hr != S_OK) return hr;
        return archive->WriteMember(destination, destinationName, text, options);
    }
    if (source->HasArchive()) return archive->ExtractMembers(source, sourceName, destinationName, options);
    if (destination->HasArchive()) {
        // "/data/a.xml" imported as "a.xml" can be added directly. Imported as "b.xml" it needs a
        // copy under that name first, because AddExternalFile is given no member name of its own.
        if (LastPathComponent(sourceName) == destinationName)
            return archive->AddExternalFile(destination, sourceName, options);
        return CopyThroughTemporaryFile(destination, sourceName, destinationName, options);
    }

    if (sourceName.empty() || destinationName.empty()) return E_INVALIDARG;
    // Clears the way for replacing a read-only destination; a path that does not exist yet is left
    // alone.
    MakeWritable(destinationName);
    return CopyFileContents(sourceName, destinationName) ? S_OK : E_FAIL;
}

HRESULT CTransportController::ExtractToFolder(std::int32_t key, const std::string& pattern,
                                              const std::string& folder, CTransportOptions* options)
{
    return CopyProject(key, pattern, kPlainFilesDocumentKey, folder, options);
}

HRESULT CTransportController::ImportFile(const std::string& path, std::int32_t key, const std::string& memberName,
                                         CTransportOptions* options)
{
    return CopyProject(kPlainFilesDocumentKey, path, key, memberName, options);
}

HRESULT CTransportController::CopyPlainFile(const std::string& sourcePath, const std::string& destinationPath,
                                            CTransportOptions* options)
{
    return CopyProject(kPlainFilesDocumentKey, sourcePath, kPlainFilesDocumentKey, destinationPath, options);
}

HRESULT CTransportController::CopyToArchive(std::int32_t sourceKey, const std::string& sourceName,
                                            const std::string& memberName, std::int32_t archiveKind,
                                            const std::string& archivePath, CTransportOptions* options)
{
    // The record for key 2 is pointed at the new archive and keeps pointing there after the call.
    // It is shared like the one for key 1, so calls must not overlap.
    CTransportDocument* target = FindDocument(kCopyTargetDocumentKey);
    target->m_archiveKind = archiveKind;
    target->m_archivePath = archivePath;
    return CopyProject(sourceKey, sourceName, kCopyTargetDocumentKey, memberName, options);
}

HRESULT CTransportController::RemoveFile(std::int32_t key, const std::string& name, CTransportOptions* options)
{
    CTransportDocument* document = FindDocument(key);
    if (!document) return E_INVALIDARG;
    if (document->HasArchive()) {
        CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
        if (!archive) return E_OUTOFMEMORY;
        return archive->DeleteMembers(document, name, options);
    }
    if (name.empty()) return E_INVALIDARG;
    if (::unlink(name.c_str()) == 0) return S_OK;
    // ENOTDIR means that a part of the path before the last is not a folder, so the file cannot
    // exist. It counts as not found, like ENOENT.
    if (errno == ENOENT || errno == ENOTDIR) return RVL_E_FILENOTFOUND;
    if (errno == EACCES || errno == EPERM || errno == EROFS) return E_ACCESSDENIED;
    return E_FAIL;
}

std::string CTransportController::MemberDamage(std::int32_t key, const std::string& memberName)
{
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive()) return std::string();
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    return archive ? archive->MemberDamage(document, memberName) : std::string();
}

HRESULT CTransportController::ReadMemberText(std::int32_t key, const std::string& memberName, VARIANT* text)
{
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive() || !text) return E_INVALIDARG;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    if (!archive) return E_OUTOFMEMORY;
    if (!archive->CanReadText()) return E_NOTIMPL;
    return archive->ReadMember(document, memberName, text, nullptr);
}

HRESULT CTransportController::CopyMember(std::int32_t key, const std::string& from, const std::string& to)
{
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive() || from.empty() || to.empty()) return E_INVALIDARG;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    if (!archive) return E_OUTOFMEMORY;
    if (!archive->CanWriteText()) return E_NOTIMPL;
    VARIANT text;
    const HRESULT hr = ReadMemberText(key, from, &text);
    // CopyMember promises a written copy, so a success code other than S_OK from the reading
    // becomes E_FAIL. A caller that tests only FAILED still learns that nothing was written.
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    return archive->WriteMember(document, to, text, nullptr);
}

HRESULT CTransportController::MemberExists(std::int32_t key, const std::string& memberName, int access,
                                           CTransportOptions* options)
{
    CTransportDocument* document = FindDocument(key);
    if (!document) return E_INVALIDARG;
    // Any value other than read or write asks only whether the file exists. For an archive
    // document the mode is applied to the container file, as a member has no access rights of its
    // own.
    const int mode = access == kArchiveAccessRead ? R_OK : access == kArchiveAccessWrite ? W_OK : F_OK;
    if (document->HasArchive()) {
        if (::access(document->m_archivePath.c_str(), mode) != 0) return S_FALSE;
        CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
        if (!archive) return E_OUTOFMEMORY;
        // Every result but S_OK counts as absent, so an error while looking for the member cannot
        // be told from a missing one.
        return archive->HasMember(document, memberName, options) == S_OK ? S_OK : S_FALSE;
    }
    return !memberName.empty() && ::access(memberName.c_str(), mode) == 0 ? S_OK : S_FALSE;
}

// ---------------------------------------------------------------- transports

CArchiveTransport* CTransportController::GetDocumentTransport(std::int32_t key)
{
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive()) return nullptr;
    return GetArchiveTransport(document->m_archiveKind);
}

HRESULT CTransportController::ListMembers(std::int32_t key, const std::string& pattern,
                                          std::vector<CArchiveListEntry>* out)
{
    if (!out) return E_INVALIDARG;
    CTransportDocument* document = FindDocument(key);
    if (!document || !document->HasArchive()) return E_FAIL;
    CArchiveTransport* archive = GetArchiveTransport(document->m_archiveKind);
    if (!archive) return E_FAIL;
    return archive->ListMembers(document, pattern, *out, nullptr);
}

std::string CTransportController::ArchiveKeyText(const CSettingsStore& store)
{
    // 8 bytes of salt and a 16-character pass phrase: anything shorter
    // cannot key the cipher.
    constexpr std::size_t kShortestKeyText = 16;
    std::string text;
    // A missing value, a failed read and a text shorter than 16 characters are treated alike: each
    // leads to the built-in key text, with no report to the caller.
    if (store.GetText(SettingsHive::CurrentUser, kArchiveKeySettingsKey, kArchiveKeyValue, &text) == S_OK &&
        text.size() >= kShortestKeyText)
        return text;
    return CFSFTransport::DefaultArchiveKeyText();
}

// Null stands for both an unknown archive kind and a lack of memory, and many callers report
// either as E_OUTOFMEMORY. The key text is read once, when the transport is made, so a setting
// changed later has no effect on this controller. The first use is not locked and should stay on
// one thread.
CArchiveTransport* CTransportController::GetArchiveTransport(std::int32_t archiveKind)
{
    if (archiveKind != kArchiveKindContainer) return nullptr;
    if (!m_archiveTransport) {
        try {
            m_archiveTransport = std::make_unique<CFSFTransport>(ArchiveKeyText(CSettingsStore::Instance()));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return m_archiveTransport.get();
}

CFormatTransport* CTransportController::GetFormatTransport(std::int32_t formatKind)
{
    if (formatKind != kFormatKindXml) return nullptr;
    if (!m_xmlTransport) {
        try {
            m_xmlTransport = std::make_unique<CXmlTransport>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return m_xmlTransport.get();
}

CHaldenTransport* CTransportController::GetHaldenTransport()
{
    if (!m_haldenTransport) {
        const HaldenTransportCreateFn create = GetHaldenTransportCreate();
        const HaldenTransportDestroyFn destroy = GetHaldenTransportDestroy();
        // Both functions are required before anything is created, so that the destructor can
        // always give the object back. Nothing is remembered on failure, so a factory registered
        // later is found by the next call.
        if (!create || !destroy) return nullptr;
        m_haldenTransport = create();
        m_haldenDestroy = destroy;
    }
    return m_haldenTransport;
}

HRESULT CTransportController::FormatText(std::int32_t format, VARIANT* text, CQ7DataModelItem* tree, std::int32_t)
{
    // The typed null selects the overload that takes CTransportOptions. Passing the integer on
    // would select this method again and recurse without end.
    return FormatText(format, text, tree, static_cast<CTransportOptions*>(nullptr));
}

HRESULT CTransportController::ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t)
{
    // The type is checked here because the other overload hands the value to the XML transport
    // after testing only the pointers.
    if (!text || !tree || text->vt() != VT_BSTR) return E_INVALIDARG;
    return ParseText(text, tree, static_cast<CTransportOptions*>(nullptr));
}
