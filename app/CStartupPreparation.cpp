#include "app/CStartupPreparation.h"

#include "app/CHeapPrefault.h"

#include "model/resources/SystemFontCatalogue.h"
#include "platform/fonts/FontConfiguration.h"
#include "platform/workdir/CWorkFolder.h"
#include "storage/xml/CXmlTransport.h"
#include "support-libs/q8apps/Q8Apps.h"

#include "platform/dynload/CCryptoLibrary.h"
#include "platform/threading/WorkerCpu.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QThreadPool>

#include <exception>
#include <utility>

namespace {

// The archive cipher's algorithms as an archive's transport sets them up:
// the crypto library is opened, and the key derivation's digest and the
// cipher are fetched from its provider, as they are on their first use.
void PrepareArchiveCipher()
{
    if (CCryptoLibrary::Functions() == nullptr) return;  // an archive's set-up says why
    const unsigned char salt[8] = {};
    unsigned char key[16];
    unsigned char iv[16];
    if (EVP_BytesToKey(EVP_aes_128_cbc(), EVP_sha1(), salt, salt, sizeof salt, 1, key, iv) == 16) {
        if (EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new()) {
            EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, iv);
            EVP_CIPHER_CTX_free(context);
        }
    }
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(iv, sizeof iv);
}

// An image read as the style reads its first icon: the reader is given no
// format, so it loads every format plugin to ask whether it reads the data.
void PrepareImageReader()
{
    QBuffer encoded;
    encoded.open(QIODevice::ReadWrite);
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    QImageWriter(&encoded, "png").write(pixel);
    encoded.seek(0);
    QImageReader(&encoded).read();
}

// Qt's font database, and the fallback families of the font, which the
// database keeps for every thread: the font's first use on the main thread
// (the toolbars' first text) then finds both and loads only its engine,
// which each thread loads for itself.
void PrepareFontDatabase(const QFont& font)
{
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    (void)QFontMetricsF(font, &device).horizontalAdvance(QStringLiteral("A"));
}

// Runs the work on a new thread (off the main thread's CPU, which it would
// otherwise take over), or at once when no thread can be started.
template <class Work>
std::thread StartWorker(Work work)
{
    try {
        return Threading::StartOffCreatorCpu(work);
    } catch (const std::exception&) {
        work();
        return {};
    }
}

}  // namespace

CStartupPreparation::CStartupPreparation()
{
    // The two XML libraries are set up side by side: the catalogue's read,
    // early in the managers' set-up, waits for its library's.
    m_librariesWorker = StartWorker([this] {
        try {
            m_xml = std::make_unique<CXmlTransport>();
        } catch (const std::exception&) {
            // The reader sets the library up itself when it is first made.
        }
    });
    m_catalogueWorker = StartWorker([this] {
        try {
            m_catalogueXml = std::make_unique<Q8Apps::ReaderLibraryHold>();
        } catch (const std::exception&) {
            // The catalogue's read sets its library up itself.
        }
    });
    m_fontsWorker = StartWorker([this] {
        // The configuration first, so that the frame need not wait for the scan.
        if (FcConfig* configuration = AcquireProgramFontConfiguration()) FcConfigDestroy(configuration);
        m_configurationLoaded.set_value();
        try {
            ScanSystemFonts(&m_installedFonts, std::string());
        } catch (const std::exception&) {
            m_installedFonts.clear();  // the program goes on without the catalogue
        }
        PrepareArchiveCipher();
    });
}

CStartupPreparation::~CStartupPreparation()
{
    RestoreFillThreads();
    Finish();
    WaitForFolderRemoval();
}

void CStartupPreparation::ReleasePrefaultedHeap()
{
    if (m_heapPrefault != nullptr) m_heapPrefault->ReleaseWritten();
}

void CStartupPreparation::PrepareImageReading()
{
    if (m_imagesWorker.joinable() || QCoreApplication::instance() == nullptr) return;
    // With a window system, its font database is loaded next, once the
    // font configuration it shares is.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        m_imagesWorker = StartWorker(PrepareImageReader);
        return;
    }
    m_imagesWorker = StartWorker([configuration = m_configurationReady, font = QGuiApplication::font()] {
        PrepareImageReader();
        if (configuration.valid()) configuration.wait();
        PrepareFontDatabase(font);
    });
}

void CStartupPreparation::LimitFillThreads()
{
    if (m_fillThreads > 0 || QCoreApplication::instance() == nullptr) return;
    QThreadPool* pool = QThreadPool::globalInstance();
    m_fillThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
}

void CStartupPreparation::RestoreFillThreads()
{
    if (m_fillThreads <= 0) return;
    QThreadPool::globalInstance()->setMaxThreadCount(std::exchange(m_fillThreads, 0));
}

void CStartupPreparation::RemoveAbandonedWorkFolders(const std::string& parentFolder)
{
    if (m_foldersWorker.joinable()) return;
    m_foldersWorker = StartWorker([this, parentFolder] {
        m_removedFolders = CWorkFolder::RemoveAbandonedFolders(parentFolder);
    });
}

int CStartupPreparation::WaitForFolderRemoval()
{
    if (m_foldersWorker.joinable()) m_foldersWorker.join();
    return std::exchange(m_removedFolders, 0);
}

void CStartupPreparation::JoinLibraries()
{
    if (m_librariesWorker.joinable()) m_librariesWorker.join();
    if (m_catalogueWorker.joinable()) m_catalogueWorker.join();
}

void CStartupPreparation::JoinFonts()
{
    if (m_fontsWorker.joinable()) m_fontsWorker.join();
}

void CStartupPreparation::WaitForFontConfiguration()
{
    if (m_configurationReady.valid()) m_configurationReady.wait();
}

CSystemFontInfoList CStartupPreparation::TakeInstalledFonts()
{
    JoinFonts();
    return std::exchange(m_installedFonts, {});
}

void CStartupPreparation::Finish()
{
    ReleasePrefaultedHeap();
    JoinLibraries();
    JoinFonts();
    if (m_imagesWorker.joinable()) m_imagesWorker.join();
    m_xml.reset();
}
