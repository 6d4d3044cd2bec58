// Resources opened in outside editors: starting an edit copies the project
// image or sound into the panel's edit folder, watches the copy and files a
// resource-file record under the resource's file; when the editor writes
// the copy, the file watch's notice (on the thread that drains the delivery
// queue, the user-interface thread) leads to the replace command of the
// resource, which runs undoably through the command runner, and the
// observer is told. A notice whose watch no record names is passed over.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/filewatch/FileWatch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CDeliveryQueue;
class CQ7DocManager;
class IQ7CommandRunner;
class IQ7ResourceEditObserver;

class CQ7ResourceEditWatch : public GenUtility::IFileWatchReceiver,
                             public std::enable_shared_from_this<CQ7ResourceEditWatch> {
public:
    // The manager, runner and queue must outlive the object; it is held by
    // a shared pointer (the file watch keeps a weak one).
    static std::shared_ptr<CQ7ResourceEditWatch> Create(CQ7DocManager& manager, IQ7CommandRunner& runner,
                                                        CDeliveryQueue& queue);
    ~CQ7ResourceEditWatch() override;
    CQ7ResourceEditWatch(const CQ7ResourceEditWatch&) = delete;
    CQ7ResourceEditWatch& operator=(const CQ7ResourceEditWatch&) = delete;

    // Null: nobody is told.
    void SetObserver(IQ7ResourceEditObserver* observer) { m_observer = observer; }

    // Starts an edit of the panel's image (kind 0) or sound (kind 1) of that
    // name and gives the copy's path; an earlier edit of the same resource
    // ends. E_INVALIDARG for a name that is no plain name or another kind;
    // FindPanel's result for an unknown panel; 1 when the project has no
    // such resource; E_FAIL when the copy cannot be made or watched, or when
    // the record could not hold its paths (then nothing is copied).
    HRESULT StartEdit(std::int32_t panelId, const std::string& name, std::int32_t kind, std::int32_t notifyWindow,
                      std::string* editPath);

    // ---- GenUtility::IFileWatchReceiver ----
    void OnFileWatchNotice(std::uint32_t watchId, const std::string& path) override;

private:
    CQ7ResourceEditWatch(CQ7DocManager& manager, IQ7CommandRunner& runner, CDeliveryQueue& queue)
        : m_manager(manager), m_runner(runner), m_queue(queue)
    {
    }

    CQ7DocManager& m_manager;
    IQ7CommandRunner& m_runner;
    CDeliveryQueue& m_queue;
    IQ7ResourceEditObserver* m_observer = nullptr;  // not owned
    std::map<std::uint32_t, std::int32_t> m_panelOfWatch;  // watch id -> panel id

    // What a copy was when it was last taken: one save of an editor can be
    // told more than once (created, then closed after writing), and a notice
    // that finds the copy as it was taken replaces nothing again.
    struct CopyStamp {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const CopyStamp&) const = default;
    };
    static bool StampOf(const std::string& path, CopyStamp* stamp);
    std::map<std::uint32_t, CopyStamp> m_takenCopy;  // watch id -> copy last taken
};
