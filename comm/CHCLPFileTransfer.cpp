/*
 * Starts file transfers over a controller connection and turns the state machine's notifications
 * into listener calls. A start checks path and transport, reads the own address and resets the
 * XModem machine, then hands over to SendFile or ReceiveFile. m_busy is set just before that
 * hand-over and cleared by a failed start, the finish, an error or a lost connection. A queued
 * file goes through the same two entry points, started from the completion notification with
 * m_queueLock held.
 */
#include "comm/CHCLPFileTransfer.h"

#include "comm/CFileTransferLink.h"
#include "comm/clTrace.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace CommLink {

CHCLPFileTransfer::CHCLPFileTransfer(CFileTransferLink* connection)
    : m_connection(connection),
      m_pause([](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); })
{
    // The lambda goes through Pause, which looks up m_pause at each call, so a later SetPause
    // reaches the XModem machine too.
    m_xmodem.SetPause([this](int milliseconds) { Pause(milliseconds); });
    if (m_connection) {
        // Each data-handler base is registered by its own pointer; the destructor has to remove
        // the same three.
        m_connection->AddDataHandler(AsDataHandler());
        m_connection->AddDataHandler(static_cast<CHCLPConfigDataHandler*>(this));
        m_connection->AddDataHandler(static_cast<CHCLPDeviceDataHandler*>(this));
    }
}

CHCLPFileTransfer::~CHCLPFileTransfer()
{
    // No end of a send runs on the watchdog's thread from here on: an expiry
    // that comes now finds nothing pending, and one already finishing the
    // transfer is waited for while the members it uses are still there.
    std::unique_ptr<CAnswerWatchdog> endWatchdog;
    {
        std::lock_guard guard(m_endLock);
        m_endPending = false;
        endWatchdog = std::move(m_endWatchdog);
    }
    // Destroyed outside m_endLock: an expiry that is being waited for may need that lock itself,
    // and holding it here could leave both threads stuck.
    endWatchdog.reset();
    if (m_connection) {
        m_connection->RemoveDataHandler(static_cast<CHCLPDeviceDataHandler*>(this));
        m_connection->RemoveDataHandler(static_cast<CHCLPConfigDataHandler*>(this));
        m_connection->RemoveDataHandler(AsDataHandler());
    }
    m_legacyIR.reset();
    m_fileReader.Close();
    m_fileWriter.Close();
    m_connection = nullptr;
    m_listener = nullptr;
}

// The function must not be empty: Pause calls it without a test, and an empty std::function throws
// std::bad_function_call.
void CHCLPFileTransfer::SetPause(std::function<void(int)> pause)
{
    m_pause = std::move(pause);
}

void CHCLPFileTransfer::Pause(int milliseconds)
{
    if (m_connection) m_connection->FlushSends();
    m_pause(milliseconds);
}

// Prepares the transfer as well as checking it. For a receive the path is the remote name, so it
// is tested only for being empty, not for existing. m_path is stored before the transport test and
// so changes even when that test fails.
int CHCLPFileTransfer::ValidateSourcePath(const std::string& path)
{
    if (path.empty()) {
        if (m_listener) m_listener->OnTransferError("Invalid source file path name - string is empty!\n");
        return 0;
    }
    m_path = path;
    const int transport = m_connection ? m_connection->GetTransportType() : CFileTransferLink::kNoTransport;
    // A null connection and one without a transport end here alike, so m_connection can be used
    // without a test below.
    if (transport == CFileTransferLink::kNoTransport) {
        if (m_listener) m_listener->OnTransferError("Invalid Transport - ptr is NULL!\n");
        return 0;
    }
    // A serial line loses bytes: every message is watched for its
    // acknowledgement.
    if (transport == CFileTransferLink::kSerialTransport) m_connection->SetAckTracking(true);
    m_connection->GetDeviceAddress(m_ownDevice, m_ownSystem);
    m_xmodem.Reset();
    m_xmodem.SetEvents(this);
    return 1;
}

// A refused path leaves m_busy as it was; only a start that fails after the flag was set takes it
// back.
int CHCLPFileTransfer::SendLocalFile(const std::string& localPath, const std::string& remoteName,
                                     std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                                     std::int32_t fileType)
{
    if (!ValidateSourcePath(localPath)) return 0;
    // Busy before the start: the transfer may end on the reader thread
    // before SendFile returns here.
    m_busy = true;
    const int started = SendFile(m_connection, localPath, remoteName, destDevice, destPort, destSystem, m_ownDevice,
                                 0, m_ownSystem, fileType, 0, 0, 0);
    if (!started) m_busy = false;
    return started;
}

int CHCLPFileTransfer::ReceiveRemoteFile(const std::string& remoteName, const std::string& localPath,
                                         std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                                         std::int32_t fileType, bool hold)
{
    if (!ValidateSourcePath(remoteName)) return 0;
    m_busy = true;
    const int started = ReceiveFile(m_connection, remoteName, localPath, destDevice, destPort, destSystem,
                                    m_ownDevice, 0, m_ownSystem, fileType, hold);
    if (!started) m_busy = false;
    return started;
}

void CHCLPFileTransfer::QueueTransfer(SQueuedTransfer next)
{
    std::lock_guard guard(m_queueLock);
    m_queued = std::make_unique<SQueuedTransfer>(std::move(next));
}

// The started path is cleared too, so TakeQueuedStart then returns an empty string even if a
// queued file did start.
void CHCLPFileTransfer::DropQueuedTransfer()
{
    std::lock_guard guard(m_queueLock);
    m_queued.reset();
    m_queuedStarted.clear();
}

std::string CHCLPFileTransfer::TakeQueuedStart()
{
    std::lock_guard guard(m_queueLock);
    m_queued.reset();
    return std::exchange(m_queuedStarted, std::string());
}

// m_queueLock is not recursive: listener calls made from here must not call QueueTransfer,
// DropQueuedTransfer or TakeQueuedStart on this thread.
void CHCLPFileTransfer::OnTransferCompleted()
{
    // Held while the next file starts: a caller that takes the queue sees
    // either the file waiting or the file started, never neither.
    std::lock_guard guard(m_queueLock);
    if (!m_queued) return;
    // Taken out before the listener is asked, so a missing listener, a refusal or a failed start
    // forgets the file instead of leaving it waiting.
    const std::unique_ptr<SQueuedTransfer> next = std::move(m_queued);
    if (!m_listener || !m_listener->OnQueuedTransferStarting(next->shownName)) return;
    const int started =
        next->send ? SendLocalFile(next->localPath, next->remoteName, next->destDevice, next->destPort,
                                   next->destSystem, next->fileType)
                   : ReceiveRemoteFile(next->remoteName, next->localPath, next->destDevice, next->destPort,
                                       next->destSystem, next->fileType, next->hold);
    if (started) m_queuedStarted = next->localPath;
}

void CHCLPFileTransfer::OnFileTransferProgress(const std::string& text, std::uint32_t done, std::uint32_t total)
{
    // Sampled once, and m_busy cleared, before the listener runs: a transfer started from a
    // callback keeps its busy flag, and the completion call below still belongs to the one that
    // ended.
    const bool finished = IsFinished();
    if (finished) m_busy = false;
    if (!m_listener) return;
    char line[512];
    // A total of 0 prints the count alone: 512 done gives "(512 bytes)", and with a total of 2048
    // "(512 of 2048 bytes)". A text too long for the line is cut by snprintf and still terminated.
    if (total == 0)
        std::snprintf(line, sizeof line, "%s - (%ld bytes)", text.c_str(), static_cast<long>(done));
    else
        std::snprintf(line, sizeof line, "%s - (%ld of %ld bytes)", text.c_str(), static_cast<long>(done),
                      static_cast<long>(total));
    m_listener->OnTransferProgress(line, done, total);
    if (finished) m_listener->OnTransferComplete();
}

void CHCLPFileTransfer::OnFileTransferError(const std::string& text)
{
    clTrace("CHCLPFileTransfer::OnFileTransferError()-%s\n", text.c_str());
    // Cleared before the listener is told, so that it sees an idle object and may start again.
    m_busy = false;
    if (m_listener) m_listener->OnTransferError("Transfer Aborted - " + text);
}

void CHCLPFileTransfer::OnOnline()
{
    clTraceWrite("CHCLPFileTransfer()-HCLP Connection Online...\n");
}

void CHCLPFileTransfer::OnConnected()
{
    clTraceWrite("CHCLPFileTransfer()-HCLP Connection Connected...\n");
}

void CHCLPFileTransfer::OnDisconnected()
{
    clTraceWrite("CHCLPFileTransfer()-HCLP Connection Disconnected...\n");
    m_busy = false;
}

void CHCLPFileTransfer::OnBlinkTimeOut()
{
    clTraceWrite("CHCLPFileTransfer()-HCLP Connection Blink TimeOut...\n");
    m_busy = false;
}

void CHCLPFileTransfer::OnMsgAckTimeOut(std::uint16_t messageId)
{
    // Without this test a time-out outside a transfer would send the cached message again.
    if (!m_busy) return;
    clTrace("CHCLPFileTransfer::OnMsgAckTimeOut()-Master failed to acknowledge msg %d\n", messageId);
    RetryCachedMsg();
}

}  // namespace CommLink
