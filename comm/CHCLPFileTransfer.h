// The communication layer's entry point for moving files between the
// program and the devices behind a controller. Built on one controller
// connection (not owned), it registers its state machine there as data
// handler, runs the transfers and turns the machine's notifications into
// the texts and calls of a status listener: progress as "%s - (%ld of %ld
// bytes)", errors with "Transfer Aborted - " in front.
//
// The owner registers it as a listener of the connection's events.
// A missing HCLP acknowledgement leads to one resend of the cached message
// per acknowledgement time-out (OnMsgAckTimeOut). A dropped connection ends
// busy but does not reset the machine; the next start does.
#pragma once

#include "comm/CHCLPConnectionEvents.h"
#include "comm/CHCLPFileTransferSM.h"
#include "comm/CHCLPFileTransferStatus.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace CommLink {

class CFileTransferLink;

class CHCLPFileTransfer : public CHCLPFileTransferSM, public CHCLPConnectionEvents {
public:
    explicit CHCLPFileTransfer(CFileTransferLink* connection);
    ~CHCLPFileTransfer() override;
    CHCLPFileTransfer(const CHCLPFileTransfer&) = delete;
    CHCLPFileTransfer& operator=(const CHCLPFileTransfer&) = delete;

    // 1 started, 0 not.
    int SendLocalFile(const std::string& localPath, const std::string& remoteName, std::uint16_t destDevice,
                      std::uint16_t destPort, std::uint16_t destSystem, std::int32_t fileType);
    int ReceiveRemoteFile(const std::string& remoteName, const std::string& localPath, std::uint16_t destDevice,
                          std::uint16_t destPort, std::uint16_t destSystem, std::int32_t fileType);

    // Not owned; null: no reports.
    void SetStatusListener(CHCLPFileTransferStatus* listener) { m_listener = listener; }
    CHCLPFileTransferStatus* GetStatusListener() const { return m_listener; }
    bool IsBusy() const { return m_busy; }

    // Events of the connection.
    void OnOnline() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnBlinkTimeOut() override;
    void OnMsgAckTimeOut(std::uint16_t messageId) override;

protected:
    void OnFileTransferProgress(const std::string& text, std::uint32_t done, std::uint32_t total) override;
    void OnFileTransferError(const std::string& text) override;

private:
    // Checks the path and the connection's transport; reads the own address.
    int ValidateSourcePath(const std::string& path);

    CFileTransferLink* m_connection;
    CHCLPFileTransferStatus* m_listener = nullptr;
    std::atomic<bool> m_busy{false};
    std::uint16_t m_ownDevice = 0;
    std::uint16_t m_port = 0;
    std::uint16_t m_ownSystem = 0;
    std::string m_path;
};

}  // namespace CommLink
