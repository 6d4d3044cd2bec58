#include "ui/shell/CVQInstanceManager.h"

#include "platform/instance/ProjectPathCheck.h"
#include "platform/workdir/CWorkFolder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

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

}  // namespace

CVQInstanceManager::CVQInstanceManager(QObject* parent) : QObject(parent) {}

CVQInstanceManager::~CVQInstanceManager()
{
    if (m_server) m_server->close();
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
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return length == sizeof cred && cred.uid == getuid();
}

CVQInstanceManager::SendResult CVQInstanceManager::SendToRunningInstance(const CHandOverMessage& message,
                                                                         int timeoutMs)
{
    const QString path = SocketPath();
    if (path.isEmpty()) return SendResult::NotRunning;
    // The running copy may still be starting: try for a while.
    QLocalSocket socket;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(timeoutMs)) break;
        if (waited.elapsed() >= timeoutMs) return SendResult::NotRunning;
        QThread::msleep(50);
    }
    const std::string bytes = message.Encode();
    if (bytes.empty()) return SendResult::Refused;
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!socket.waitForBytesWritten(timeoutMs)) return SendResult::Refused;
    // The receipt says the first copy took the message; a refusal closes
    // the connection without one.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs)) return SendResult::Refused;
    }
    char receipt = 0;
    return socket.read(&receipt, 1) == 1 && receipt == kReceipt ? SendResult::Delivered : SendResult::Refused;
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
    // A socket file left by a copy that ended without removing it.
    QLocalServer::removeServer(path);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    if (!m_server->listen(path)) {
        m_lastError = m_server->errorString();
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &CVQInstanceManager::OnNewConnection);
    return true;
}

bool CVQInstanceManager::IsListening() const { return m_server && m_server->isListening(); }

void CVQInstanceManager::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!IsPeerSameUser(socket->socketDescriptor())) {
            Refuse(socket, QStringLiteral("a connection from another user was refused"));
            continue;
        }
        socket->setReadBufferSize(static_cast<qint64>(kHandOverMaxMessage) + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        QTimer::singleShot(kPeerTimeoutMs, socket, [this, socket] {
            if (socket->property("rvlDone").toBool()) return;
            Refuse(socket, QStringLiteral("a hand-over message was refused: %1")
                               .arg(QString::fromLatin1(HandOverParseText(HandOverParse::Incomplete))));
        });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void CVQInstanceManager::OnReadyRead(QLocalSocket* socket)
{
    if (socket->property("rvlDone").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("rvlBuffer").toByteArray();
    buffer += socket->read(static_cast<qint64>(kHandOverMaxMessage) + 1 - buffer.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.constData());
    const auto size = static_cast<std::size_t>(buffer.size());
    if (size > kHandOverMaxMessage) {
        Refuse(socket, QStringLiteral("a hand-over message was refused: it is too long"));
        return;
    }
    const std::size_t expected = CHandOverMessage::ExpectedSize(data, size);
    if (size >= kHandOverHeaderSize && expected == 0) {
        CHandOverMessage ignored;
        Refuse(socket, QStringLiteral("a hand-over message was refused: %1")
                           .arg(QString::fromLatin1(HandOverParseText(CHandOverMessage::Parse(data, size, &ignored)))));
        return;
    }
    if (expected == 0 || size < expected) {
        socket->setProperty("rvlBuffer", buffer);
        return;
    }
    CHandOverMessage message;
    const HandOverParse parsed = CHandOverMessage::Parse(data, size, &message);
    if (parsed != HandOverParse::Ok) {
        Refuse(socket, QStringLiteral("a hand-over message was refused: %1")
                           .arg(QString::fromLatin1(HandOverParseText(parsed))));
        return;
    }
    socket->setProperty("rvlDone", true);
    socket->setProperty("rvlBuffer", QByteArray());
    socket->write(&kReceipt, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (message.kind == HandOverKind::Raise) {
        emit raiseRequested();
        return;
    }
    std::string canonical;
    const ProjectPathCheck check = CheckProjectPath(message.path, &canonical);
    if (check == ProjectPathCheck::Ok) {
        emit raiseRequested();
        emit openRequested(QString::fromStdString(canonical));
    } else if (check == ProjectPathCheck::WrongExtension) {
        // Not a project file: this copy only comes to the front.
        emit raiseRequested();
    } else {
        emit requestRefused(QStringLiteral("a handed-over path was refused: %1")
                                .arg(QString::fromLatin1(ProjectPathCheckText(check))));
    }
}

void CVQInstanceManager::Refuse(QLocalSocket* socket, const QString& reason)
{
    socket->setProperty("rvlDone", true);
    socket->abort();
    socket->deleteLater();
    emit requestRefused(reason);
}
