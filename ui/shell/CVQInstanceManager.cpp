#include "ui/shell/CVQInstanceManager.h"

#include "platform/workdir/CWorkFolder.h"

#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A peer that has not sent its whole message by then is dropped.
constexpr int kPeerTimeoutMs = 3000;
// The receipt the first copy sends for a message it took.
constexpr char kReceipt = 'A';
// Connections waiting to be taken.
constexpr int kBacklog = 8;

}  // namespace

// A connected second copy: its socket, the notifier that says bytes came,
// and what it has sent so far. It goes (deleteLater) once its message is
// taken or refused.
class CVQInstanceManager::Peer : public QObject {
public:
    Peer(CInstanceSocket socket, QObject* parent)
        : QObject(parent), socket(std::move(socket)), notifier(this->socket.Fd(), QSocketNotifier::Read, this)
    {
    }
    void Finish()
    {
        done = true;
        notifier.setEnabled(false);
        socket.Close();
        deleteLater();
    }

    CInstanceSocket socket;
    QSocketNotifier notifier;
    std::string buffer;
    bool done = false;
};

CVQInstanceManager::CVQInstanceManager(QObject* parent) : QObject(parent) {}

CVQInstanceManager::~CVQInstanceManager()
{
    m_notifier.reset();
    if (m_listener.IsValid()) {
        m_listener.Close();
        ::unlink(m_socketPath.toStdString().c_str());
    }
    if (m_lockFile >= 0) ::close(m_lockFile);
}

QString CVQInstanceManager::RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        std::string folder(runtime);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (CheckPrivateFolder(folder) == S_OK) return QString::fromStdString(folder);
    }
    // A folder of this user's own beside the per-process working folders,
    // the same for every copy so that they find each other.
    std::string parent = CWorkFolder::DefaultParent();
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const std::string folder = parent + "/ravlin5-runtime-" + std::to_string(static_cast<unsigned long>(getuid()));
    if (MakePrivateFolder(folder) != S_OK) return {};
    return QString::fromStdString(folder);
}

QString CVQInstanceManager::SocketPath()
{
    const QString folder = RuntimeFolder();
    if (folder.isEmpty()) return {};
    return folder + QLatin1Char('/') + QLatin1String(kSocketName);
}

bool CVQInstanceManager::IsPeerSameUser(qintptr socketDescriptor)
{
    return CInstanceSocket::IsPeerSameUser(static_cast<int>(socketDescriptor));
}

CVQInstanceManager::SendResult CVQInstanceManager::SendToRunningInstance(const CHandOverMessage& message,
                                                                         int timeoutMs)
{
    const QString path = SocketPath();
    if (path.isEmpty()) return SendResult::NotRunning;
    const std::string socketPath = path.toStdString();
    // The running copy may still be starting: try for a while.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    CInstanceSocket socket;
    for (;;) {
        socket = CInstanceSocket::Connect(socketPath, nullptr);
        if (socket.IsValid()) break;
        if (Clock::now() >= deadline) return SendResult::NotRunning;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string bytes = message.Encode();
    if (bytes.empty()) return SendResult::Refused;
    if (!socket.SendAll(bytes.data(), bytes.size(), timeoutMs)) return SendResult::Refused;
    // The receipt says the first copy took the message; a refusal closes
    // the connection without one.
    char receipt = 0;
    return socket.ReceiveByte(&receipt, timeoutMs) && receipt == kReceipt ? SendResult::Delivered
                                                                         : SendResult::Refused;
}

bool CVQInstanceManager::Listen()
{
    const QString path = SocketPath();
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("no private folder for the instance socket");
        return false;
    }
    // The first copy is the one that holds the lock file; the lock goes
    // with the process, so a copy that died leaves none behind.
    const std::string lockPath = path.toStdString() + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        m_lastError = QStringLiteral("the instance lock cannot be opened");
        return false;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        m_lastError = QStringLiteral("another copy is running");
        m_anotherRunning = true;
        return false;
    }
    m_lockFile = lock;
    // A socket file left by a copy that ended without removing it is
    // replaced: the lock says nobody listens on it.
    std::string error;
    m_listener = CInstanceSocket::Listen(path.toStdString(), kBacklog, &error);
    if (!m_listener.IsValid()) {
        m_lastError = QString::fromStdString(error);
        return false;
    }
    m_socketPath = path;
    m_notifier = std::make_unique<QSocketNotifier>(m_listener.Fd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CVQInstanceManager::OnNewConnection);
    return true;
}

bool CVQInstanceManager::IsListening() const { return m_listener.IsValid(); }

void CVQInstanceManager::OnNewConnection()
{
    for (CInstanceSocket socket = m_listener.Accept(); socket.IsValid(); socket = m_listener.Accept()) {
        if (!CInstanceSocket::IsPeerSameUser(socket.Fd())) {
            socket.Close();
            emit requestRefused(QStringLiteral("a connection from another user was refused"));
            continue;
        }
        auto* peer = new Peer(std::move(socket), this);
        connect(&peer->notifier, &QSocketNotifier::activated, this, [this, peer] { OnReadyRead(peer); });
        QTimer::singleShot(kPeerTimeoutMs, peer, [this, peer] {
            if (peer->done) return;
            Refuse(peer, QStringLiteral("a hand-over message was refused: %1")
                             .arg(QString::fromLatin1(HandOverParseText(HandOverParse::Incomplete))));
        });
        // Bytes may be there already.
        OnReadyRead(peer);
    }
}

void CVQInstanceManager::OnReadyRead(Peer* peer)
{
    if (peer->done) return;
    CInstanceSocket::ReadResult read;
    do {
        read = peer->socket.ReadAvailable(&peer->buffer, kHandOverMaxMessage);
    } while (read == CInstanceSocket::ReadResult::Data && peer->buffer.size() <= kHandOverMaxMessage);
    const auto* data = reinterpret_cast<const std::uint8_t*>(peer->buffer.data());
    const std::size_t size = peer->buffer.size();
    if (size > kHandOverMaxMessage) {
        Refuse(peer, QStringLiteral("a hand-over message was refused: it is too long"));
        return;
    }
    const std::size_t expected = CHandOverMessage::ExpectedSize(data, size);
    if (size >= kHandOverHeaderSize && expected == 0) {
        CHandOverMessage ignored;
        Refuse(peer, QStringLiteral("a hand-over message was refused: %1")
                         .arg(QString::fromLatin1(HandOverParseText(CHandOverMessage::Parse(data, size, &ignored)))));
        return;
    }
    if (expected == 0 || size < expected) {
        if (read == CInstanceSocket::ReadResult::Closed || read == CInstanceSocket::ReadResult::Failed)
            Refuse(peer, QStringLiteral("a hand-over message was refused: %1")
                             .arg(QString::fromLatin1(HandOverParseText(HandOverParse::Incomplete))));
        return;
    }
    CHandOverMessage message;
    const HandOverParse parsed = CHandOverMessage::Parse(data, size, &message);
    if (parsed != HandOverParse::Ok) {
        Refuse(peer, QStringLiteral("a hand-over message was refused: %1")
                         .arg(QString::fromLatin1(HandOverParseText(parsed))));
        return;
    }
    peer->socket.SendAll(&kReceipt, 1, kPeerTimeoutMs);
    peer->Finish();
    if (message.kind == HandOverKind::Raise) {
        emit raiseRequested();
        return;
    }
    // The path goes the way of every file from outside: the receiver checks
    // it and opens a project or tells the user why not.
    emit raiseRequested();
    emit openRequested(QString::fromStdString(message.path));
}

void CVQInstanceManager::Refuse(Peer* peer, const QString& reason)
{
    peer->Finish();
    emit requestRefused(reason);
}
