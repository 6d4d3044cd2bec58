/*
 * Binds the process-wide dispatcher to the constructing thread and lets Qt run its pending work
 * there, for as long as the link lives.
 */
#include "app/CMainDispatcherLink.h"

#include "platform/threading/CMainDispatcher.h"

#include <QSocketNotifier>

CMainDispatcherLink::CMainDispatcherLink()
{
    Threading::CMainDispatcher& dispatcher = Threading::CMainDispatcher::Main();
    dispatcher.BindToCurrentThread();
    // Without a descriptor there is nothing to watch, and IsDraining() stays false.
    if (dispatcher.WakeDescriptor() < 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(dispatcher.WakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [] { Threading::CMainDispatcher::Main().RunPending(); });
}

CMainDispatcherLink::~CMainDispatcherLink() { m_notifier.reset(); }
