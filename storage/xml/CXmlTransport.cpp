#include "storage/xml/CXmlTransport.h"

#include "platform/file/CAtomicFile.h"
#include "storage/CArchiveTransport.h"
#include "storage/xml/CXmlItemReader.h"
#include "storage/xml/CXmlItemWriter.h"
#include "storage/CTransportOptions.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr HRESULT kFileNotFound = RVL_E_FILENOTFOUND;

}  // namespace

CXmlTransport::CXmlTransport()
    : m_reader(std::make_unique<CXmlItemReader>(kMaxXmlNestingDepth)), m_writer(std::make_unique<CXmlItemWriter>())
{
    CXmlDataDictionaryInitialize();
}

CXmlTransport::~CXmlTransport()
{
    CXmlDataDictionaryTerminate();
}

void CXmlTransport::ApplyOptions(CTransportOptions* options)
{
    if (!options) return;
    options->Reset();
    while (CTransportOption* option = options->Next()) {
        if (IsVerboseOption(option->GetName()) && option->GetValue().vt() == VT_BOOL)
            m_verbose = option->GetValue().boolVal() == VARIANT_TRUE;
    }
}

HRESULT CXmlTransport::FormatText(VARIANT* text, CQ7DataModelItem* tree, CTransportOptions* options)
{
    if (!text || !tree) return E_INVALIDARG;
    std::string bytes;
    const HRESULT hr = FormatBytes(tree, options, &bytes);
    if (FAILED(hr)) return hr;
    *text = VARIANT::Bstr(std::move(bytes));
    return S_OK;
}

HRESULT CXmlTransport::WriteFile(const std::string& path, CQ7DataModelItem* tree, CTransportOptions* options)
{
    if (path.empty() || !tree) return E_INVALIDARG;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0))
        return E_ACCESSDENIED;

    std::string bytes;
    const HRESULT hr = FormatBytes(tree, options, &bytes);
    if (FAILED(hr)) return hr;

    // The new content replaces the file only once it is completely written.
    CAtomicFile file;
    CFileException error;
    if (!file.Open(path, &error)) return E_ACCESSDENIED;
    try {
        file.File().Write(bytes.data(), bytes.size());
        file.Commit();
    } catch (const CFileException&) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CXmlTransport::FormatBytes(CQ7DataModelItem* tree, CTransportOptions* options, std::string* bytes)
{
    ApplyOptions(options);
    HRESULT hr = S_OK;
    try {
        hr = m_writer->Write(tree, m_verbose, bytes);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) bytes->clear();
    m_verbose = false;
    return hr;
}

// ---------------------------------------------------------------- reading

HRESULT CXmlTransport::ParseText(const VARIANT& text, std::unique_ptr<CQ7DataModelItem>* tree,
                                 CTransportOptions* options)
{
    if (!tree || text.vt() != VT_BSTR) return E_INVALIDARG;
    const std::string& bytes = text.bstrVal();
    return ParseBytes(bytes.data(), bytes.size(), tree, options);
}

HRESULT CXmlTransport::ParseFile(const std::string& path, std::unique_ptr<CQ7DataModelItem>* tree,
                                 CTransportOptions* options)
{
    if (!tree) return E_INVALIDARG;
    tree->reset();
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return kFileNotFound;
    if (!S_ISREG(st.st_mode)) return E_ACCESSDENIED;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? kFileNotFound : E_ACCESSDENIED;
    if (static_cast<std::uint64_t>(st.st_size) > kMaxXmlTextBytes) {
        ::close(fd);
        m_verbose = false;
        return S_FALSE;
    }
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return E_OUTOFMEMORY;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return ParseBytes(bytes.data(), bytes.size(), tree, options);
}

HRESULT CXmlTransport::ParseBytes(const char* bytes, std::size_t length, std::unique_ptr<CQ7DataModelItem>* tree,
                                  CTransportOptions* options)
{
    if (!tree || (!bytes && length)) return E_INVALIDARG;
    tree->reset();
    ApplyOptions(options);
    m_verbose = false;  // reading accepts either form of the names
    if (length > kMaxXmlTextBytes || length == 0) return S_FALSE;
    return m_reader->Read(bytes, length, tree);
}

HRESULT CXmlTransport::ParseOutline(const char* bytes, std::size_t length, int keepDepth,
                                    std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!tree || (!bytes && length)) return E_INVALIDARG;
    tree->reset();
    m_verbose = false;
    if (length > kMaxXmlTextBytes || length == 0) return S_FALSE;
    return m_reader->ReadOutline(bytes, length, keepDepth, tree);
}
