/*
 * Runs a virtual controller on a thread of its own and reports to the caller whether it came up.
 * Start launches ThreadMain and waits on the condition variable until either the started or the
 * ended flag is set. ThreadMain then sleeps until Stop sets the quit flag, and takes the
 * controller down on the same thread that made it. The three flags and the controller pointer are
 * shared between the threads under one lock.
 */
#include "transfer/CVHMControllerThread.h"

#include "comm/CNetworkAdapterInfo.h"
#include "comm/clTrace.h"
#include "platform/settings/CSettingsStore.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <exception>

namespace {

constexpr int kUsbLanLink = 1;
const char* const kUsbLanKeys[] = {"SYSTEM\\CurrentControlSet\\Services\\ORV-USBLAN", "SOFTWARE\\ORV\\USBLAN"};

std::string DottedAsStored(std::uint32_t value)
{
    in_addr address{};
    std::memcpy(&address.s_addr, &value, sizeof value);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

}  // namespace

CVHMControllerThread::CVHMControllerThread(VHM::SVHMSettings settings, CSettingsStore* store)
    : m_settings(settings), m_store(store)
{
}

CVHMControllerThread::~CVHMControllerThread()
{
    Stop();
}

void CVHMControllerThread::BroadcastTarget(CSettingsStore& store, const std::string& adapterAddress,
                                           const std::string& adapterMask, std::string* address, std::string* mask)
{
    address->clear();
    mask->clear();
    if (VHM::GetAdapterLinkType(adapterAddress) == kUsbLanLink) {
        for (const char* key : kUsbLanKeys) {
            if (!store.KeyExists(SettingsHive::LocalMachine, key)) continue;
            std::uint32_t value = 0;
            if (store.GetDword(SettingsHive::LocalMachine, key, "NetworkLIP", &value) == S_OK) {
                *address = DottedAsStored(value);
                if (store.GetDword(SettingsHive::LocalMachine, key, "NetworkMask", &value) == S_OK)
                    *mask = DottedAsStored(value);
            }
            // The first key that exists decides, even if its values are missing; the second key is
            // not tried then.
            break;
        }
    } else {
        *address = adapterAddress;
        *mask = adapterMask;
    }
    if (address->empty() || mask->empty()) {
        address->clear();
        mask->clear();
    }
}

VHM::SVHMSettings CVHMControllerThread::ReadSettings(CSettingsStore& store)
{
    VHM::SVHMSettings settings;
    std::uint32_t value = 0;
    // A port above 65535 is ignored rather than truncated: 65537 would otherwise become port 1.
    if (store.GetDword(SettingsHive::CurrentUser, kSettingsKey, "Virtual Controller Port", &value) == S_OK &&
        value <= 65535)
        settings.port = static_cast<std::uint16_t>(value);
    if (store.GetDword(SettingsHive::CurrentUser, kSettingsKey, "Virtual Controller Connections", &value) == S_OK &&
        value > 0)
        settings.maxConnections = value;
    if (store.GetDword(SettingsHive::CurrentUser, kSettingsKey, "Virtual Controller Broadcast", &value) == S_OK)
        settings.broadcastAllHosts = value != 0;
    return settings;
}

HRESULT CVHMControllerThread::Start(std::uint16_t systemNumber, const std::string& adapterAddress,
                                    const std::string& adapterMask)
{
    // A previous run is joined first, because assigning to a joinable std::thread ends the
    // program. It also means no old thread can touch the flags reset below.
    Stop();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_started = m_ended = m_quit = false;
    }
    try {
        m_thread = std::thread([this, systemNumber, adapterAddress, adapterMask] {
            ThreadMain(systemNumber, adapterAddress, adapterMask);
        });
    } catch (...) {
        return E_FAIL;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate tests the flags, so a notification sent before this wait begins is not lost.
    m_changed.wait(lock, [this] { return m_started || m_ended; });
    if (m_ended) {
        lock.unlock();
        m_thread.join();
        return E_FAIL;
    }
    return S_OK;
}

void CVHMControllerThread::ThreadMain(std::uint16_t systemNumber, std::string address, std::string mask)
{
    try {
        auto controller = std::make_unique<VHM::CVHMWnd>(m_settings);
        std::string usbAddress, usbMask;
        BroadcastTarget(m_store ? *m_store : CSettingsStore::Instance(), address, mask, &usbAddress, &usbMask);
        if (controller->Start(systemNumber, address, mask, usbAddress, usbMask)) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_controller = std::move(controller);
            m_started = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_quit; });
            // Taking the controller out under the lock makes IsRunning answer false and GetPort
            // answer 0 from here on. The teardown below then runs without holding the lock.
            controller = std::move(m_controller);
            lock.unlock();
            controller->KillTimers();
            if (controller->IsListening()) controller->Stop();
        } else {
            clTrace("VHMThreadMain()-COULD NOT START CVHMWnd.....\n");
        }
    } catch (const std::exception&) {
        clTrace("VHMThreadMain()-CAUGHT EXCEPTION....\n");
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // Reached after a normal stop, a failed start or a caught exception. The local controller is
    // already destroyed by now, as its scope ended with the try block.
    m_ended = true;
    m_changed.notify_all();
}

void CVHMControllerThread::Stop()
{
    // Without a thread there is nothing to do, so repeated calls and the destructor's call are
    // harmless. It must not be called on the controller's own thread, which cannot join itself.
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool CVHMControllerThread::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_started && !m_ended && m_controller && m_controller->IsListening();
}

std::uint16_t CVHMControllerThread::GetPort() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_controller ? m_controller->GetPort() : 0;
}
