#include "app/CResourceEditLink.h"

#include "model/docmanager/CQ7ResourceEditWatch.h"
#include "ui/viewctl/CViewController.h"

#include <QSocketNotifier>

CResourceEditLink::CResourceEditLink(CQ7DocManager& documents, CViewController& views, QObject* parent)
    : QObject(parent), m_views(views)
{
    m_watch = CQ7ResourceEditWatch::Create(documents, *this, m_queue);
    m_watch->SetObserver(this);
    // Without its descriptor the queue cannot wake the loop: no edit is
    // taken back then, and StartEdit refuses.
    if (m_queue.IsValid()) {
        m_notifier = new QSocketNotifier(m_queue.WakeDescriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    }
}

CResourceEditLink::~CResourceEditLink()
{
    // The watches end before the queue they post to.
    if (m_watch) m_watch->SetObserver(nullptr);
    m_watch.reset();
}

HRESULT CResourceEditLink::StartEdit(std::int32_t panelId, const std::string& name, std::int32_t kind,
                                     std::int32_t notifyWindow, std::string* editPath)
{
    if (m_notifier == nullptr) return E_FAIL;
    return m_watch->StartEdit(panelId, name, kind, notifyWindow, editPath);
}

void CResourceEditLink::Drain()
{
    // Runs the waiting notices; the queue clears its descriptor as it drains.
    m_queue.RunPending();
}

HRESULT CResourceEditLink::RunCommand(CQ8Command* command)
{
    if (command == nullptr) return E_POINTER;
    return m_views.ProcessCommand(command, CViewController::kModeNormal);
}

void CResourceEditLink::OnResourceReplaced(std::int32_t notifyWindow, std::int32_t watchId, const CQ8Command& command,
                                           HRESULT result)
{
    if (m_replaced) m_replaced(notifyWindow, watchId, command, result);
}
