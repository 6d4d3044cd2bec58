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
};

}  // namespace CommLink
