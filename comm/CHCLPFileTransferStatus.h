// The status listener of file transfers: errors, progress and completion,
// as the file-transfer front end reports them.
#pragma once

#include <cstdint>
#include <string>

namespace CommLink {

class CHCLPFileTransferStatus {
public:
    virtual ~CHCLPFileTransferStatus() = default;
    virtual void OnTransferError(const std::string& /*text*/) {}
    virtual void OnTransferProgress(const std::string& /*text*/, std::uint32_t /*done*/, std::uint32_t /*total*/) {}
    virtual void OnTransferComplete() {}
    // Called on the reader thread before a queued file starts; false keeps
    // it from starting (the listener then starts the file itself).
    virtual bool OnQueuedTransferStarting(const std::string& /*shownName*/) { return false; }
};

}  // namespace CommLink
