// Follows the fetches of each open panel's dynamic images for the page
// windows. A fetch started by opening a dynamic image ends later, on the
// user-interface thread; when it ends (stored or failed, the old working
// file is gone either way) the panel's views are to be drawn again, as after
// the refresh of dynamic images. The watch hands the panel id to its refresh.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CQ7DocManager;
class CQ7Panel;

class CDynamicImageWatch {
public:
    using Refresh = std::function<void(std::int32_t panelId)>;

    CDynamicImageWatch(std::function<CQ7DocManager*()> documents, Refresh refresh);
    // Stops watching the panels that are still open.
    ~CDynamicImageWatch();
    CDynamicImageWatch(const CDynamicImageWatch&) = delete;
    CDynamicImageWatch& operator=(const CDynamicImageWatch&) = delete;

    // Starts following the open panel's fetches (again: nothing new).
    void Watch(std::int32_t panelId);
    // Stops; a panel already gone is only forgotten.
    void Forget(std::int32_t panelId);
    bool IsWatching(std::int32_t panelId) const { return m_panels.count(panelId) != 0; }

private:
    class PanelWatch;

    CQ7Panel* OpenPanel(std::int32_t panelId) const;

    std::function<CQ7DocManager*()> m_documents;
    Refresh m_refresh;
    std::map<std::int32_t, std::unique_ptr<PanelWatch>> m_panels;
};
