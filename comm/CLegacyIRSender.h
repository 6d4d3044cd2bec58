// The legacy-bus IR front end as the file-transfer front end drives it: it
// sends an IRL file to a legacy IR device through a controller's
// pass-through channel and reports through its events. Made by a factory
// the owner of the front end sets, on the front end's controller link with
// the target's and the own address.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CommLink {

class CFileTransferLink;

class CLegacyIREvents {
public:
    virtual ~CLegacyIREvents() = default;
    virtual void OnIRError(const std::string& text) = 0;
    virtual void OnIRProgress(const std::string& text, std::uint32_t done, std::uint32_t total) = 0;
    virtual void OnIRComplete() = 0;
};

class CLegacyIRSender {
public:
    virtual ~CLegacyIRSender() = default;
    virtual void SetEvents(CLegacyIREvents* events) = 0;
    // 1 when the send started.
    virtual int SendIR(const std::string& irlPath, std::uint16_t device) = 0;
    virtual void CancelSend() = 0;
    // The device's bytes, as they came back through the pass-through channel.
    virtual void OnHandleData(const std::uint8_t* bytes, std::uint32_t length) = 0;
};

struct SLegacyIRAddress {
    std::uint16_t destDevice = 0, destPort = 0, destSystem = 0;
    std::uint16_t sourceDevice = 0, sourcePort = 1, sourceSystem = 0;
};

using LegacyIRSenderFactory =
    std::function<std::unique_ptr<CLegacyIRSender>(CFileTransferLink& link, const SLegacyIRAddress& address)>;

}  // namespace CommLink
