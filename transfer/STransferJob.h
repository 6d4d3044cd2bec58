// One queued transfer: what is sent or received, to or from which device,
// its status and options.
#pragma once

#include <cstdint>
#include <string>

struct STransferJob {
    enum EStatus : std::int32_t { kPending = 0, kWaiting, kActive, kComplete, kError, kCanceled };
    enum EKind : std::int32_t { kSendProject = 0, kReceiveProject = 1, kSendSetupPages = 2 };
    // Flags.
    static constexpr std::int32_t kSmart = 0x01;      // smart send, or a receive of panel files only
    static constexpr std::int32_t kClearWhenDone = 0x10;
    static constexpr std::int32_t kOpenReceived = 0x20;
    static constexpr std::int32_t kCompress = 0x40;
    // The device state bit of standby.
    static constexpr std::int32_t kStandByState = 0x08;

    std::string name;  // send: the project's name; receive: the file chosen for it
    std::int32_t connectionId = 0;
    std::int32_t jobId = 0;
    std::int32_t status = kPending;
    std::int32_t kind = kSendProject;
    std::uint16_t device = 0;
    std::uint16_t system = 0;
    std::uint16_t deviceId = 0;
    std::string deviceName;
    std::uint32_t manufacturerId = 0;
    std::string manufacturer;
    std::string version;
    std::uint32_t stateFlags = 0;
    std::int32_t panelId = 0;
    std::string path;  // send: the generated transfer folder; receive: the project file
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t flags = 0;
    std::int32_t deviceState = 0;

    bool IsSend() const { return kind == kSendProject || kind == kSendSetupPages; }
    bool IsFinished() const { return status == kComplete || status == kError || status == kCanceled; }
};
