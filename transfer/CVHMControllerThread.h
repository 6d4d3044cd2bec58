// The thread that runs the program's own virtual controller for a saved
// connection of the local type: it starts the controller with the
// connection's system number and adapter, tells the connecting client
// whether that worked (start or end event), and stops the controller, its
// listener and its timers when the connection closes.
#pragma once

#include "comm/CVHMWnd.h"
#include "platform/ResultCodes.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class CSettingsStore;

class CVHMControllerThread {
public:
    // store: where the USB LAN link's own address and mask are found (the
    // machine hive); none: the process-wide store.
    explicit CVHMControllerThread(VHM::SVHMSettings settings = {}, CSettingsStore* store = nullptr);
    ~CVHMControllerThread();
    CVHMControllerThread(const CVHMControllerThread&) = delete;
    CVHMControllerThread& operator=(const CVHMControllerThread&) = delete;

    // Starts the thread and waits until the controller runs (S_OK) or the
    // thread ended without it (E_FAIL).
    HRESULT Start(std::uint16_t systemNumber, const std::string& adapterAddress, const std::string& adapterMask);
    // Ends the controller and the thread; nothing is left listening.
    void Stop();
    bool IsRunning() const;
    // The port the controller listens on (for the client's own link).
    std::uint16_t GetPort() const;
    VHM::CVHMWnd* Controller() { return m_controller.get(); }

    // The second blink's target: for a USB LAN link its own address and mask
    // from the settings, else the adapter's; both empty when either is.
    static void BroadcastTarget(CSettingsStore& store, const std::string& adapterAddress,
                                const std::string& adapterMask, std::string* address, std::string* mask);

    // The controller's own settings as the user's settings keep them under
    // the transfer key: "Virtual Controller Port" (0: the system picks),
    // "Virtual Controller Connections" (the cap) and "Virtual Controller
    // Broadcast" (0: no blink to all hosts); what is missing keeps its default.
    static VHM::SVHMSettings ReadSettings(CSettingsStore& store);
    static constexpr const char* kSettingsKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\Panel Transfer";

private:
    void ThreadMain(std::uint16_t systemNumber, std::string address, std::string mask);

    VHM::SVHMSettings m_settings;
    CSettingsStore* m_store;
    std::unique_ptr<VHM::CVHMWnd> m_controller;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_ended = false;
    bool m_quit = false;
    std::thread m_thread;
};
