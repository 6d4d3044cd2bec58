// One running copy per user. The first copy listens on a local socket that
// only its user can reach; a second copy connects, hands over what it was
// started with (open this project, or just come to the front) and ends.
//
// The socket lives in $XDG_RUNTIME_DIR when that is a private folder of
// this user, else in a private (0700) folder of this user inside the
// temporary folder. The first copy checks each peer's user id
// (SO_PEERCRED), takes at most one bounded message per connection and parses
// it with CHandOverMessage; a malformed message is refused and reported. A
// handed-over path is passed on as it came: the receiver checks it like any
// path from outside and tells the user when it names no project file.
#pragma once

#include "platform/instance/CHandOverMessage.h"
#include "platform/instance/CInstanceSocket.h"

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

class CVQInstanceManager : public QObject {
    Q_OBJECT
public:
    // The socket file's name inside the runtime folder.
    static constexpr const char* kSocketName = "ravlin5-instance";

    explicit CVQInstanceManager(QObject* parent = nullptr);
    ~CVQInstanceManager() override;

    // The folder for the socket (made when needed); empty when no private
    // folder can be had.
    static QString RuntimeFolder();
    static QString SocketPath();

    enum class SendResult {
        NotRunning,  // nobody listens: this copy is the first
        Delivered,   // the running copy took the message
        Refused,     // a copy is running but did not take the message
    };
    // Sends the message to a running copy and waits for its receipt.
    static SendResult SendToRunningInstance(const CHandOverMessage& message, int timeoutMs = 3000);

    // Starts listening as the first copy. A socket file left by a copy that
    // is gone is replaced; false when another copy is listening or the
    // socket cannot be made.
    bool Listen();
    bool IsListening() const;
    // After a failed Listen: whether it failed because another copy holds the lock.
    bool IsAnotherInstanceRunning() const { return m_anotherRunning; }
    QString LastError() const { return m_lastError; }

    // Whether the connected peer runs as this user.
    static bool IsPeerSameUser(qintptr socketDescriptor);

signals:
    // A second copy asked this one to come to the front.
    void raiseRequested();
    // A second copy handed over a path to open (well-formed UTF-8, bounded,
    // not yet checked).
    void openRequested(const QString& path);
    // A message or a peer was refused; the reason in plain words.
    void requestRefused(const QString& reason);

private:
    // One connected second copy, while its message comes in.
    class Peer;

    void OnNewConnection();
    void OnReadyRead(Peer* peer);
    void Refuse(Peer* peer, const QString& reason);

    CInstanceSocket m_listener;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QString m_socketPath;
    QString m_lastError;
    int m_lockFile = -1;
    bool m_anotherRunning = false;
};
