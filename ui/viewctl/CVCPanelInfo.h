// The view controller's record of one open panel: its open pages and popup
// pages, its icon, and what its closed pages showed (their popup pages and
// external-button switch) for when they are opened again.
#pragma once

#include "ui/viewctl/CVCPageInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CVCPanelInfo {
public:
    static constexpr std::int32_t kDefaultIcon = 21;

    CVCPanelInfo(std::int32_t panelId, std::string jobName, std::int32_t icon);
    virtual ~CVCPanelInfo() = default;

    std::int32_t PanelID() const { return m_panelId; }
    const std::string& JobName() const { return m_jobName; }
    std::int32_t Icon() const { return m_icon; }
    bool IsClosing() const { return m_closing; }
    void SetClosing() { m_closing = true; }

    // Null for a page id of 0 or less. Kind 3 looks among the pages, any
    // other kind among the popup pages. A new record takes over what the
    // page showed when it was last closed.
    CVCPageInfo* GetOrCreatePageInfo(std::int32_t pageId, std::int32_t kind);
    CVCPageInfo* FindPageInfo(std::int32_t pageId, std::int32_t kind) const;
    // Keeps what the page showed and deletes the record: 1, or 0 when there
    // was none.
    std::int32_t RemovePageInfo(std::int32_t pageId, std::int32_t kind);
    // Drops what a page showed when it was closed (the page is gone).
    void ForgetSavedState(std::int32_t pageId);

    const std::map<std::int32_t, std::unique_ptr<CVCPageInfo>>& Pages() const { return m_pages; }
    const std::map<std::int32_t, std::unique_ptr<CVCPageInfo>>& PopupPages() const { return m_popupPages; }
    bool HasOpenPages() const { return !m_pages.empty() || !m_popupPages.empty(); }
    const std::map<std::int32_t, std::vector<std::int32_t>>& SavedPopups() const { return m_savedPopups; }
    const std::map<std::int32_t, std::int32_t>& SavedExternalSwitches() const { return m_savedExternal; }

private:
    std::int32_t m_panelId;
    std::string m_jobName;
    std::int32_t m_icon;
    bool m_closing = false;
    std::map<std::int32_t, std::unique_ptr<CVCPageInfo>> m_pages;
    std::map<std::int32_t, std::unique_ptr<CVCPageInfo>> m_popupPages;
    std::map<std::int32_t, std::vector<std::int32_t>> m_savedPopups;
    std::map<std::int32_t, std::int32_t> m_savedExternal;
};
