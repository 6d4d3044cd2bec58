// The program's side of resources opened in outside editors: the delivery
// queue that the file watch posts its notices to, drained on the
// user-interface thread whenever its wake-up descriptor turns readable; the
// command runner through which the replace of an edited resource runs like
// a user's command (undoably, through the view controller, views brought up
// to date); and the observer that tells the main window what was replaced.
#pragma once

#include "model/hosts/IQ7CommandRunner.h"
#include "model/hosts/IQ7ResourceEditObserver.h"
#include "platform/threading/CDeliveryQueue.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CQ7DocManager;
class CQ7ResourceEditWatch;
class CViewController;
class QSocketNotifier;

class CResourceEditLink : public QObject, public IQ7CommandRunner, public IQ7ResourceEditObserver {
    Q_OBJECT
public:
    // Told after a replace ran: the window the record names, the watch id,
    // the command (valid for the call only) and its result.
    using ReplacedHandler =
        std::function<void(std::int32_t notifyWindow, std::int32_t watchId, const CQ8Command& command, HRESULT result)>;

    // The managers must outlive the object.
    CResourceEditLink(CQ7DocManager& documents, CViewController& views, QObject* parent);
    ~CResourceEditLink() override;
    CResourceEditLink(const CResourceEditLink&) = delete;
    CResourceEditLink& operator=(const CResourceEditLink&) = delete;

    void SetReplacedHandler(ReplacedHandler handler) { m_replaced = std::move(handler); }
    // Opens the panel's image (kind 0) or sound (kind 1) for an outside
    // editor: the path of the watched copy (see CQ7ResourceEditWatch).
    HRESULT StartEdit(std::int32_t panelId, const std::string& name, std::int32_t kind, std::int32_t notifyWindow,
                      std::string* editPath);
    // Whether the queue's descriptor is watched by the event loop.
    bool IsDraining() const { return m_notifier != nullptr; }

    // ---- IQ7CommandRunner ----
    HRESULT RunCommand(CQ8Command* command) override;
    // ---- IQ7ResourceEditObserver ----
    void OnResourceReplaced(std::int32_t notifyWindow, std::int32_t watchId, const CQ8Command& command,
                            HRESULT result) override;

private:
    void Drain();

    CViewController& m_views;
    // The queue outlives the watch, whose notices may still wait in it.
    CDeliveryQueue m_queue;
    QSocketNotifier* m_notifier = nullptr;  // a child object
    std::shared_ptr<CQ7ResourceEditWatch> m_watch;
    ReplacedHandler m_replaced;
};
