/*
 * Carries member operations from a document record to a CFSFile container, turning text into
 * stored bytes and file errors into result codes. Each registered record has one ArchiveState in
 * m_archives, keyed by the document's m_key. Member operations go through GetOpenArchive, which
 * registers the archive when needed and opens it with enough access; a OneCallArchive on the stack
 * undoes a registration made just for that call. Updates work only between RegisterArchive and
 * ReleaseArchive, as they need a state that outlives the call. One pair of cipher contexts serves
 * all archives, so calls on the same transport must not overlap.
 */
#include "storage/CFSFTransport.h"

#include "platform/Trace.h"
#include "storage/CTransportDocument.h"
#include "storage/CTransportOptions.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::uint8_t kXmlOpening[5] = {0x3C, 0x3F, 0x78, 0x6D, 0x6C};  // "<?xml"

bool StartsWithXml(const std::uint8_t* bytes, std::size_t length)
{
    return length >= sizeof kXmlOpening && std::memcmp(bytes, kXmlOpening, sizeof kXmlOpening) == 0;
}

bool StartsWithGzipMagic(const std::uint8_t* bytes, std::size_t length)
{
    return length >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

// Access values other than write and read-write open for reading. The share bits say what others
// may do, while the CFile flags say what they are denied, so the middle cases swap over:
// kArchiveShareRead becomes shareDenyWrite. Both bits together (1 | 2 = 3) deny nothing, and no
// bits mean exclusive use.
unsigned OpenFlagsFor(int access, int share, bool create)
{
    unsigned flags = access == kArchiveAccessReadWrite ? CFile::modeReadWrite
                     : access == kArchiveAccessWrite   ? CFile::modeWrite
                                                       : CFile::modeRead;
    switch (share) {
    case kArchiveShareRead | kArchiveShareWrite: flags |= CFile::shareDenyNone; break;
    case kArchiveShareRead: flags |= CFile::shareDenyWrite; break;
    case kArchiveShareWrite: flags |= CFile::shareDenyRead; break;
    default: flags |= CFile::shareExclusive; break;
    }
    // modeNoTruncate must go with modeCreate: writes ask for creation even when the archive
    // exists, and its members have to survive the opening.
    if (create) flags |= CFile::modeCreate | CFile::modeNoTruncate;
    return flags;
}

}  // namespace

// Releases an archive registered for one call when the call ends.
class CFSFTransport::OneCallArchive {
public:
    OneCallArchive(CFSFTransport& transport, const CTransportDocument* document)
        : m_transport(transport), m_document(document)
    {
    }
    ~OneCallArchive()
    {
        if (m_active) m_transport.ReleaseArchive(m_document);
    }
    // GetOpenArchive sets this through its registeredForCall reference. It stays false for an
    // archive that was registered before the call, which is then left open for later calls.
    bool m_active = false;

private:
    CFSFTransport& m_transport;
    const CTransportDocument* m_document;
};

const char* CFSFTransport::DefaultArchiveKeyText()
{
    return "Tq7WzeLkH2nVyc4JdRgA9sXb";
}

CFSFTransport::CFSFTransport(const std::string& archiveKeyText)
{
    m_canWriteText = true;
    m_canReadText = true;
    // A failure is not reported here. The transport still opens and lists archives, but
    // EncryptBytes and DecryptBytes return false from then on.
    m_cipherReady = SetUpCipher(archiveKeyText);
}

CFSFTransport::~CFSFTransport()
{
    // Closes the files directly, without the Compact call that CloseArchive makes. Nothing thrown
    // by one Close may leave the destructor or keep the other archives from being closed.
    for (auto& [key, state] : m_archives) {
        try {
            state->file.Close();
        } catch (...) {
        }
    }
    m_archives.clear();
    // Freeing a null context does nothing, so this also holds when SetUpCipher returned before
    // creating them.
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
    OPENSSL_cleanse(m_key, sizeof m_key);
    OPENSSL_cleanse(m_iv, sizeof m_iv);
}

bool CFSFTransport::SetUpCipher(const std::string& keyText)
{
    // The pass phrase is the last 16 bytes, so a shorter text would put its start before the
    // buffer.
    if (keyText.size() < 16) return false;
    // EVP_BytesToKey reads exactly 8 bytes of salt. In a text of 24 characters, bytes 0 to 7 are
    // the salt and bytes 8 to 23 the phrase. The digest, the count of 5 and this split all shape
    // the key, so changing one makes existing archives unreadable.
    const auto* salt = reinterpret_cast<const unsigned char*>(keyText.data());
    const auto* phrase = reinterpret_cast<const unsigned char*>(keyText.data() + keyText.size() - 16);
    const int keyBytes = EVP_BytesToKey(EVP_aes_128_cbc(), EVP_sha1(), salt, phrase, 16, 5, m_key, m_iv);
    if (keyBytes != 16) {
        // A diagnostic for the developer, not output of the program.
        RVL_TRACE_WHERE();
        TraceMessage("Key size is %d bits - should be 128 bits\n", keyBytes);
        return false;
    }
    m_encrypt = EVP_CIPHER_CTX_new();
    m_decrypt = EVP_CIPHER_CTX_new();
    if (m_encrypt == nullptr || m_decrypt == nullptr) return false;
    if (EVP_EncryptInit_ex(m_encrypt, EVP_aes_128_cbc(), nullptr, m_key, m_iv) != 1) return false;
    if (EVP_DecryptInit_ex(m_decrypt, EVP_aes_128_cbc(), nullptr, m_key, m_iv) != 1) return false;
    return true;
}

bool CFSFTransport::EncryptBytes(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out)
{
    out.clear();
    // The limit keeps the length within the int that the OpenSSL update call takes.
    if (!m_cipherReady || length > 0x7FFFFFF0u) return false;
    // Every member starts again from the derived key and vector.
    if (EVP_EncryptInit_ex(m_encrypt, nullptr, nullptr, m_key, m_iv) != 1) return false;
    // CBC padding adds 1 to 16 bytes: 5 bytes become 16, and 16 bytes become 32. The buffer is cut
    // to the true size at the end.
    out.resize(length + 16);
    int updated = 0;
    int finished = 0;
    if (EVP_EncryptUpdate(m_encrypt, out.data(), &updated, bytes, static_cast<int>(length)) != 1 ||
        EVP_EncryptFinal_ex(m_encrypt, out.data() + updated, &finished) != 1) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(updated) + static_cast<std::size_t>(finished));
    return true;
}

// The counterpart of EncryptBytes. Input that is empty or not a multiple of 16 bytes long fails in
// the final step, because the padding needs a whole last block.
bool CFSFTransport::DecryptBytes(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (!m_cipherReady || length > 0x7FFFFFF0u) return false;
    if (EVP_DecryptInit_ex(m_decrypt, nullptr, nullptr, m_key, m_iv) != 1) return false;
    out.resize(length + 16);
    int updated = 0;
    int finished = 0;
    // A failing final step (bad padding: a damaged member or another key)
    // is reported, not passed on as text.
    if (EVP_DecryptUpdate(m_decrypt, out.data(), &updated, bytes, static_cast<int>(length)) != 1 ||
        EVP_DecryptFinal_ex(m_decrypt, out.data() + updated, &finished) != 1) {
        // Blocks deciphered before the failure are wiped first, since clear() alone leaves them in
        // the vector's memory.
        OPENSSL_cleanse(out.data(), out.size());
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(updated) + static_cast<std::size_t>(finished));
    return true;
}

bool CFSFTransport::IsGzip(const std::uint8_t* bytes, std::size_t length)
{
    // 18 bytes is the least a gzip member can take up in header and trailer: 10 + 8. InflateMember
    // relies on this when it reads the last four bytes.
    return length >= 18 && StartsWithGzipMagic(bytes, length);
}

bool CFSFTransport::IsCipherText(const std::uint8_t* bytes, std::size_t length)
{
    return !StartsWithGzipMagic(bytes, length) && !StartsWithXml(bytes, length);
}

// On success out holds the whole inflated member; on any failure it is empty, so no partial text
// reaches the caller.
HRESULT CFSFTransport::InflateMember(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out) const
{
    out.clear();
    if (!IsGzip(bytes, length)) return E_FAIL;
    // The gzip trailer ends with the uncompressed size, lowest byte first: 10 27 00 00 reads as
    // 0x2710, that is 10,000.
    const std::uint32_t stated = static_cast<std::uint32_t>(bytes[length - 4]) |
                                 (static_cast<std::uint32_t>(bytes[length - 3]) << 8) |
                                 (static_cast<std::uint32_t>(bytes[length - 2]) << 16) |
                                 (static_cast<std::uint32_t>(bytes[length - 1]) << 24);
    z_stream stream{};
    // 31 is the largest window (15) plus 16, which makes zlib expect the gzip wrapper and check
    // its trailer as well.
    if (inflateInit2(&stream, 31) != Z_OK) return E_OUTOFMEMORY;
    // The buffer grows with the output (the trailer is only a hint), up to
    // the cap; the stream must end where the member ends, at the stated size.
    HRESULT hr = S_OK;
    try {
        // The stated size is held between 256 bytes and 1 MB, so a damaged trailer cannot demand a
        // huge buffer at once. A stated 10,000 gets exactly that; a stated 5,000,000 starts at 1
        // MB and doubles to 2, 4 and 8 MB as output arrives.
        out.resize(std::min<std::size_t>(std::max<std::size_t>(stated, 256), 1u << 20));
        // zlib declares next_in without const here, but inflate does not write to its input.
        stream.next_in = const_cast<Bytef*>(bytes);
        stream.avail_in = static_cast<uInt>(length);
        std::size_t produced = 0;
        for (;;) {
            // The buffer is full and the stream has not ended: grow it, or give up once the cap is
            // reached.
            if (produced == out.size()) {
                if (out.size() >= kMaxInflatedSize) {
                    hr = E_OUTOFMEMORY;
                    break;
                }
                out.resize(std::min(out.size() * 2, kMaxInflatedSize));
            }
            stream.next_out = out.data() + produced;
            stream.avail_out = static_cast<uInt>(out.size() - produced);
            const int rc = inflate(&stream, Z_NO_FLUSH);
            // Counted from the start of the buffer, so it stays right after a resize has moved the
            // data.
            produced = out.size() - stream.avail_out;
            if (rc == Z_STREAM_END) {
                // Bytes left after the stream also count as damage, so a second gzip stream
                // appended to the first is refused.
                if (stream.avail_in != 0 || produced != stated) hr = E_FAIL;
                break;
            }
            if (rc == Z_OK) continue;
            // With no output room left, Z_BUF_ERROR only asks for a larger buffer, which the top
            // of the loop supplies. With room left it means the input ran out before the stream
            // ended; going on then would loop forever.
            if (rc == Z_BUF_ERROR && stream.avail_out == 0) continue;
            hr = rc == Z_MEM_ERROR ? E_OUTOFMEMORY : E_FAIL;  // damaged or cut short
            break;
        }
        if (hr == S_OK) out.resize(produced);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    // Placed after the try block so that zlib's state is also freed when a resize ran out of
    // memory.
    inflateEnd(&stream);
    if (hr != S_OK) out.clear();
    return hr;
}

// Text that begins with the XML opening or the gzip magic is enciphered; other text is copied
// unchanged. Empty text is refused, so a write never gets as far as opening the archive for it.
HRESULT CFSFTransport::EncipherMember(const std::string& text, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (text.empty()) return E_INVALIDARG;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (StartsWithXml(bytes, text.size()) || StartsWithGzipMagic(bytes, text.size()))
        return EncryptBytes(bytes, text.size(), out) ? S_OK : E_FAIL;
    out.assign(bytes, bytes + text.size());
    return S_OK;
}

// Bytes that begin as gzip or XML pass through as they are; everything else is deciphered.
HRESULT CFSFTransport::DecipherMember(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (!IsCipherText(bytes, length)) {
        out.assign(bytes, bytes + length);
    } else if (!DecryptBytes(bytes, length, out)) {
        // With a working cipher the failure points to the member's bytes; without one it says
        // nothing about the archive, hence the plain E_FAIL.
        return m_cipherReady ? RVL_E_INVALIDARCHIVE : E_FAIL;
    }
    // A member holding nothing but padding deciphers to zero bytes and counts as a failure.
    return out.empty() ? E_FAIL : S_OK;
}

// Several causes share one code, so a caller cannot tell a missing file from a bad path, or a
// locked file from a denied one. Causes not listed become E_FAIL.
HRESULT CFSFTransport::FormatError(const CFileException& error)
{
    switch (error.m_cause) {
    case CFileException::genericException:
        return error.m_lOsError == CFileException::kOsErrorNotEnoughMemory ? E_OUTOFMEMORY : E_FAIL;
    case CFileException::fileNotFound:
    case CFileException::badPath: return RVL_E_FILENOTFOUND;
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation: return E_ACCESSDENIED;
    case CFileException::invalidFile: return RVL_E_INVALIDARCHIVE;
    case CFileException::diskFull: return RVL_E_MEDIAFULL;
    default: return E_FAIL;
    }
}

// ---------------------------------------------------------------------------
// Registration and opening

bool CFSFTransport::IsValidRecord(const CTransportDocument* document)
{
    return document != nullptr && document->m_archiveKind == kArchiveKindContainer && !document->m_archivePath.empty();
}

CFSFTransport::ArchiveState* CFSFTransport::Find(const CTransportDocument* document)
{
    // The key alone decides; the record's path is not compared. The path matters only at the
    // moment OpenArchive opens the file.
    const auto it = m_archives.find(document->m_key);
    return it == m_archives.end() ? nullptr : it->second.get();
}

HRESULT CFSFTransport::RegisterArchive(const CTransportDocument* document)
{
    if (!IsValidRecord(document)) return E_INVALIDARG;
    // A second registration keeps the existing state, including its open file and any running
    // batch.
    if (Find(document) != nullptr) return S_FALSE;
    try {
        // Only the state is created here; the file is opened by the first operation that needs it.
        m_archives.emplace(document->m_key, std::make_unique<ArchiveState>());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CFSFTransport::CloseArchive(const CTransportDocument* document)
{
    if (!IsValidRecord(document)) return;
    ArchiveState* state = Find(document);
    if (state == nullptr || !state->file.IsOpen()) return;
    // Compaction needs write access and must come before Close. Its failure is ignored, because
    // the file is to be closed either way.
    if (state->access & kArchiveAccessWrite) {
        try {
            state->file.Compact();
        } catch (...) {
        }
    }
    state->file.Close();
}

void CFSFTransport::ReleaseArchive(const CTransportDocument* document)
{
    if (!IsValidRecord(document)) return;
    // Must come before the erase, which destroys the state and with it the file object that
    // CloseArchive compacts.
    CloseArchive(document);
    m_archives.erase(document->m_key);
}

HRESULT CFSFTransport::OpenArchive(const CTransportDocument* document, int access, int share, bool create)
{
    if (!IsValidRecord(document)) return E_INVALIDARG;
    ArchiveState* state = Find(document);
    if (state == nullptr) return S_FALSE;
    // An open file is reused when its share mode is the same and its access covers the request:
    // open for 3 and asked for 1, (3 & 1) == 1 holds. Open for 1 and asked for 3, the result is 1,
    // so the file is closed and opened again.
    if (state->file.IsOpen() && state->share == share && (state->access & access) == access) return S_OK;
    if (state->file.IsOpen()) state->file.Close();
    CFileException error;
    if (!state->file.Open(document->m_archivePath, OpenFlagsFor(access, share, create), &error))
        return FormatError(error);
    // Recorded only after a successful open. After a failed one the archive stays registered with
    // a closed file, and the next call tries again.
    state->access = access;
    state->share = share;
    return S_OK;
}

HRESULT CFSFTransport::GetOpenArchive(const CTransportDocument* document, int access, bool create,
                                      ArchiveState*& state, bool& registeredForCall)
{
    state = Find(document);
    registeredForCall = false;
    if (state == nullptr) {
        const HRESULT hr = RegisterArchive(document);
        // Callers go on only with S_OK, and a non-error code such as S_FALSE must not reach them
        // as the outcome of an operation that never ran.
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        // Set before the opening, so that the caller's OneCallArchive also drops the registration
        // when the open fails.
        registeredForCall = true;
        state = Find(document);
    }
    // Write access always includes reading: the container reads what it writes.
    const int needed = (access & kArchiveAccessWrite) ? kArchiveAccessReadWrite : access;
    // Passing the archive's own share mode keeps a registered archive from being reopened just for
    // sharing. A state made for this call still has kArchiveShareNone, so it opens exclusively.
    const HRESULT hr = OpenArchive(document, needed, state->share, create);
    return hr == S_OK ? S_OK : (FAILED(hr) ? hr : E_FAIL);
}

HRESULT CFSFTransport::BeginUpdate(const CTransportDocument* document)
{
    if (!IsValidRecord(document)) return E_INVALIDARG;
    ArchiveState* state = Find(document);
    // An archive not yet registered has no state to carry a batch to the next call, so nothing is
    // started.
    if (state == nullptr) return S_FALSE;
    state->file.BeginBatch();
    return S_OK;
}

HRESULT CFSFTransport::EndUpdate(const CTransportDocument* document)
{
    if (!IsValidRecord(document)) return E_INVALIDARG;
    ArchiveState* state = Find(document);
    if (state == nullptr) return S_FALSE;
    try {
        state->file.EndBatch();
    } catch (const CFileException& e) {
        return FormatError(e);
    }
    return S_OK;
}

HRESULT CFSFTransport::EndUpdateOfCopy(const CTransportDocument* document)
{
    if (!IsValidRecord(document)) return E_INVALIDARG;
    ArchiveState* state = Find(document);
    if (state == nullptr) return S_FALSE;
    // Only the outermost update compacts. At depth 2 or more an enclosing update is still running,
    // and its own end does the work.
    if (state->file.IsOpen() && (state->access & kArchiveAccessWrite) && state->file.GetBatchDepth() <= 1) {
        try {
            state->file.CompactInPlace();
        } catch (const CFileException& e) {
            // Moving blocks failed half way: the copy is not whole. A file
            // whose blocks cannot be moved at all (damaged chains) is kept
            // as it stands, as the closing compaction would keep it.
            if (!state->file.IsOpen()) return FormatError(e);
        } catch (const std::bad_alloc&) {
            if (!state->file.IsOpen()) return E_OUTOFMEMORY;
        }
    }
    return EndUpdate(document);
}

// ---------------------------------------------------------------------------
// Members

HRESULT CFSFTransport::WriteMember(const CTransportDocument* document, const std::string& memberName,
                                   const VARIANT& text, CTransportOptions*)
{
    // The name is checked before the text is enciphered, so a bad one costs no cipher work.
    // WritePreparedMember repeats the check because it can also be called by itself.
    if (!IsValidRecord(document) || text.vt() != VT_BSTR || memberName.empty() ||
        !CFSFile::IsValidMemberName(CFSFile::NormalizeName(memberName)))
        return E_INVALIDARG;
    std::vector<std::uint8_t> bytes;
    const HRESULT hr = EncipherMember(text.bstrVal(), bytes);
    if (FAILED(hr)) return hr;
    return WritePreparedMember(document, memberName, bytes);
}

// Touches no archive file, so it can run well before the write. It does use the shared m_encrypt
// context, which rules out running it at the same time as another write.
HRESULT CFSFTransport::PrepareMember(const CTransportDocument* document, const std::string& text,
                                     std::vector<std::uint8_t>& bytes)
{
    if (!IsValidRecord(document)) return E_INVALIDARG;
    return EncipherMember(text, bytes);
}

HRESULT CFSFTransport::WritePreparedMember(const CTransportDocument* document, const std::string& memberName,
                                           const std::vector<std::uint8_t>& bytes)
{
    if (!IsValidRecord(document) || memberName.empty() || !CFSFile::IsValidMemberName(CFSFile::NormalizeName(memberName)))
        return E_INVALIDARG;
    OneCallArchive call(*this, document);
    ArchiveState* state = nullptr;
    // Creation is requested, so the first member written to an absent archive also creates its
    // file.
    const HRESULT hr = GetOpenArchive(document, kArchiveAccessReadWrite, true, state, call.m_active);
    if (hr != S_OK) return hr;
    try {
        return state->file.AddData(memberName, bytes.data(), bytes.size()) ? S_OK : E_FAIL;
    } catch (const CFileException& e) {
        return FormatError(e);
    }
}

HRESULT CFSFTransport::ReadMember(const CTransportDocument* document, const std::string& memberName, VARIANT* text,
                                  CTransportOptions*)
{
    // The caller's VARIANT is assigned only at the very end; each failure before that leaves it as
    // it was.
    if (!IsValidRecord(document) || text == nullptr || memberName.empty()) return E_INVALIDARG;
    OneCallArchive call(*this, document);
    ArchiveState* state = nullptr;
    HRESULT hr = GetOpenArchive(document, kArchiveAccessRead, false, state, call.m_active);
    if (hr != S_OK) return hr;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t length = 0;
    try {
        if (!state->file.ReadData(memberName, bytes, length)) return E_FAIL;
    } catch (const CFileException& e) {
        return FormatError(e);
    }
    std::vector<std::uint8_t> plain;
    // Gzip must be tested first, as DecipherMember would hand the compressed bytes back as text.
    // Data with the gzip magic but under 18 bytes does take that way and comes back unchanged.
    if (IsGzip(bytes.get(), length))
        hr = InflateMember(bytes.get(), length, plain);
    else
        hr = DecipherMember(bytes.get(), length, plain);
    if (FAILED(hr)) return hr;
    try {
        const auto* begin = reinterpret_cast<const char*>(plain.data());
        const void* zero = std::memchr(begin, 0, plain.size());
        // The text ends at the first zero byte: a, b, 0, c gives "ab". Without a zero byte all of
        // it is used.
        const std::size_t used = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : plain.size();
        *text = VARIANT::Bstr(std::string(begin, used));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CFSFTransport::AddExternalFile(const CTransportDocument* document, const std::string& path,
                                       CTransportOptions* options)
{
    if (!IsValidRecord(document) || path.empty() || !CFSFile::IsValidMemberName(CFSFile::NormalizeName(path)))
        return E_INVALIDARG;
    bool onlyIfNewer = false;
    if (options != nullptr) {
        // The options object keeps its own reading position, so it is rewound before the walk.
        options->Reset();
        for (CTransportOption* option = options->Next(); option != nullptr; option = options->Next()) {
            if (!IsRefreshIfNewerOption(option->GetName())) continue;
            // The first option of this name decides, even when its value is not a boolean;
            // onlyIfNewer then stays false.
            if (option->GetValue().vt() == VT_BOOL) onlyIfNewer = option->GetValue().boolVal() == VARIANT_TRUE;
            break;
        }
    }
    OneCallArchive call(*this, document);
    ArchiveState* state = nullptr;
    const HRESULT hr = GetOpenArchive(document, kArchiveAccessReadWrite, true, state, call.m_active);
    if (hr != S_OK) return hr;
    try {
        return state->file.AddFile(path, onlyIfNewer) ? S_OK : E_FAIL;
    } catch (const CFileException& e) {
        return FormatError(e);
    }
}

HRESULT CFSFTransport::ExtractMembers(const CTransportDocument* document, const std::string& pattern,
                                      const std::string& folder, CTransportOptions*)
{
    if (!IsValidRecord(document) || pattern.empty() || folder.empty()) return E_INVALIDARG;
    OneCallArchive call(*this, document);
    ArchiveState* state = nullptr;
    const HRESULT hr = GetOpenArchive(document, kArchiveAccessRead, false, state, call.m_active);
    if (hr != S_OK) return hr;
    try {
        std::vector<const FSFileEntry*> entries;
        state->file.List(pattern, entries);
        // No match is not an error: S_FALSE tells the caller that nothing was extracted.
        if (entries.empty()) return S_FALSE;
        // The names are copied so that the loop does not depend on entry pointers staying valid
        // while the container works.
        std::vector<std::string> names;
        for (const FSFileEntry* entry : entries) names.emplace_back(entry->name);
        // Stops at the first member that fails; those extracted before it stay in the folder.
        for (const std::string& name : names)
            if (!state->file.Extract(name, folder)) return E_FAIL;
    } catch (const CFileException& e) {
        return FormatError(e);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CFSFTransport::DeleteMembers(const CTransportDocument* document, const std::string& pattern,
                                     CTransportOptions*)
{
    if (!IsValidRecord(document) || pattern.empty()) return E_INVALIDARG;
    OneCallArchive call(*this, document);
    ArchiveState* state = nullptr;
    // Deleting changes the container, so an archive held open for reading only is closed and
    // reopened with both accesses.
    const HRESULT hr = GetOpenArchive(document, kArchiveAccessReadWrite, true, state, call.m_active);
    if (hr != S_OK) return hr;
    try {
        return state->file.Delete(pattern) ? S_OK : E_FAIL;
    } catch (const CFileException& e) {
        return FormatError(e);
    }
}

std::string CFSFTransport::MemberDamage(const CTransportDocument* document, const std::string& memberName)
{
    if (!IsValidRecord(document) || memberName.empty()) return std::string();
    OneCallArchive call(*this, document);
    ArchiveState* state = nullptr;
    // An archive that cannot be opened gives the same empty text as an undamaged member, so an
    // empty answer does not prove that the member is readable.
    if (GetOpenArchive(document, kArchiveAccessRead, false, state, call.m_active) != S_OK) return std::string();
    try {
        return state->file.MemberDamage(memberName);
    } catch (const CFileException&) {
        return std::string();
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}

HRESULT CFSFTransport::HasMember(const CTransportDocument* document, const std::string& memberName,
                                 CTransportOptions*)
{
    if (!IsValidRecord(document) || memberName.empty()) return E_INVALIDARG;
    OneCallArchive call(*this, document);
    ArchiveState* state = nullptr;
    // A failed open counts as "not there". Only bad arguments give an error code, so callers
    // should compare with S_OK rather than test for failure.
    if (GetOpenArchive(document, kArchiveAccessRead, false, state, call.m_active) != S_OK) return S_FALSE;
    std::vector<const FSFileEntry*> entries;
    try {
        state->file.List(memberName, entries);
    } catch (const std::bad_alloc&) {
        return S_FALSE;
    }
    // The name is passed to List as a pattern, so one that matches two members also gives S_FALSE.
    return entries.size() == 1 ? S_OK : S_FALSE;
}

HRESULT CFSFTransport::ListMembers(const CTransportDocument* document, const std::string& pattern,
                                   std::vector<CArchiveListEntry>& list, CTransportOptions*)
{
    // Cleared before the checks, so that no error return leaves entries of an earlier listing
    // behind.
    list.clear();
    if (!IsValidRecord(document)) return E_INVALIDARG;
    OneCallArchive call(*this, document);
    ArchiveState* state = nullptr;
    const HRESULT hr = GetOpenArchive(document, kArchiveAccessRead, false, state, call.m_active);
    if (hr != S_OK) return hr;
    try {
        std::vector<const FSFileEntry*> entries;
        state->file.List(pattern, entries);
        list.reserve(entries.size());
        // Names and sizes are copied out because the archive, and its entries with it, may be
        // released when this call returns.
        for (const FSFileEntry* entry : entries) list.push_back({entry->name, entry->size, entry->size});
    } catch (const std::bad_alloc&) {
        list.clear();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CFSFTransport::ListAllMembers(const CTransportDocument* document, std::vector<CArchiveListEntry>& list,
                                      CTransportOptions* options)
{
    // ExtractMembers and DeleteMembers refuse an empty pattern; ListMembers accepts it, and here
    // it stands for all members.
    return ListMembers(document, std::string(), list, options);
}
