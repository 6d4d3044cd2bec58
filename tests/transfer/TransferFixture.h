// A transfer client connected through a fake master to virtual panels, and
// an observer that records what the client tells it.
#pragma once

#include "CFakeController.h"
#include "support/ScopedTempFolder.h"
#include "transfer/CHaldenTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace TransferTest {

using RavlinTestSupport::ScopedTempFolder;

class RecordingObserver : public CHaldenTransportObserver {
public:
    void OnConnectionOnline(std::uint16_t device, std::uint16_t system, bool, bool) override
    {
        Add("online " + std::to_string(device) + ":" + std::to_string(system));
    }
    void OnConnectionLost() override { Add("lost"); }
    void OnConnectionClosed() override { Add("closed"); }
    void OnDeviceOnline(const SOnlineDevice& device) override { Add("device " + std::to_string(device.device)); }
    void OnDeviceOffline(const SOnlineDevice& device) override { Add("offline " + std::to_string(device.device)); }
    void OnDeviceUpdate(const SOnlineDevice& device) override
    {
        Add("update " + std::to_string(device.device) + " " + std::to_string(device.stateFlags));
    }
    void OnDeviceListComplete() override { Add("list complete"); }
    void OnStateEntered(int state) override
    {
        Add("enter " + std::to_string(state));
        if (onEntered) onEntered(state);
    }
    void OnStateLeft(int state, int ok) override { Add("leave " + std::to_string(state) + " " + std::to_string(ok)); }
    int OnConfirmContinue(int, const std::string& question) override
    {
        Add("confirm " + question);
        return 1;
    }
    void OnTransferErrorText(int state, const std::string& text) override
    {
        Add("error " + std::to_string(state) + " " + text);
        std::lock_guard guard(m_mutex);
        errors.push_back(text);
    }
    void OnTransferFileProgress(const std::string& file, const std::string& status, int done, int total,
                                std::uint32_t a, std::uint32_t b) override
    {
        std::lock_guard guard(m_mutex);
        progress.push_back(file + "|" + status + "|" + std::to_string(done) + "/" + std::to_string(total) + "|" +
                           std::to_string(a) + "/" + std::to_string(b));
    }
    void OnTransferComplete() override { Add("complete"); }
    void OnTransferAborted() override { Add("aborted"); }

    void Add(const std::string& event)
    {
        std::lock_guard guard(m_mutex);
        events.push_back(event);
    }
    bool Has(const std::string& event)
    {
        std::lock_guard guard(m_mutex);
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
    int Ended()
    {
        std::lock_guard guard(m_mutex);
        int count = 0;
        for (const std::string& e : events) count += e == "complete" || e.rfind("error ", 0) == 0;
        return count;
    }
    std::vector<std::string> Events()
    {
        std::lock_guard guard(m_mutex);
        return events;
    }
    void Clear()
    {
        std::lock_guard guard(m_mutex);
        events.clear();
        errors.clear();
        progress.clear();
    }

    std::function<void(int)> onEntered;
    std::vector<std::string> events;
    std::vector<std::string> errors;
    std::vector<std::string> progress;

private:
    std::mutex m_mutex;
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every regular file under a folder, by relative path, with its bytes.
std::map<std::string, std::string> TreeOf(const std::string& folder);

class TransferFixture : public ::testing::Test {
protected:
    static constexpr std::uint16_t kPanelDevice = 10002;
    static constexpr std::uint16_t kPanelSystem = 1;
    // The response time-out the client works with (seconds): a loaded
    // machine may stall the test for seconds, and the answers of a working
    // panel never wait for a short one.
    static constexpr int kResponseTimeout = 30;

    TransferFixture();
    ~TransferFixture() override;

    // Connects, goes online and takes the device list; the panel device is
    // the target, and the observer starts afresh.
    void ConnectAndList();
    // Connects, opens, waits to be online and for the device list, as
    // ConnectAndList does, without taking a target or clearing the observer.
    void ConnectAndWaitForList();
    // The settings ConnectAndList connects with.
    virtual SConnectionSettings Settings() const;
    // Pumps the client until the transfer ended (completed or failed).
    bool WaitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // A project folder of panel files.
    void MakeProject(const std::map<std::string, std::string>& files);
    HRESULT Send();
    HRESULT Receive(const std::string& target);
    // The panel's project folder as relative paths (hidden part files too).
    std::map<std::string, std::string> PanelFiles() const { return TreeOf(m_device.Path() + "/ORVPanel"); }
    // What a send should leave on the panel: the project's files by their
    // folders on the panel, with the manifest.
    std::map<std::string, std::string> ExpectedPanel() const;
    // The private working folders the client left.
    int WorkFoldersLeft() const;

    ScopedTempFolder m_device;
    ScopedTempFolder m_project;
    ScopedTempFolder m_temp;
    CVirtualPanel m_panel{kPanelDevice, kPanelSystem, ""};
    CVirtualPanel m_other{kPanelDevice + 5, kPanelSystem, ""};
    CHaldenTransport m_client;
    CFakeController* m_controller = nullptr;
    RecordingObserver m_observer;
    SOnlineDevice m_target;
};

}  // namespace TransferTest
