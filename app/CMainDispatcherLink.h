// The main-thread dispatcher of the core (posted calls and timers of the
// communication layer) driven by the Qt event loop: a socket notifier on
// its wake-up descriptor drains it on the user-interface thread.
#pragma once

#include <memory>

class QSocketNotifier;

class CMainDispatcherLink {
public:
    CMainDispatcherLink();
    ~CMainDispatcherLink();
    CMainDispatcherLink(const CMainDispatcherLink&) = delete;
    CMainDispatcherLink& operator=(const CMainDispatcherLink&) = delete;

    bool IsDraining() const { return m_notifier != nullptr; }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
