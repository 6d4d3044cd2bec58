// The project the property-row tests work on, made through the model: the
// document manager's commands create the panel, page, buttons and popup
// pages, and their own setters give them their properties: one panel of 640 by 480
// whose active palette has named entries and one transparent entry; page 1
// with a general two-state button, a multi-state general button of four
// states, a bargraph, a list view and a horizontal sub-page view; and the
// popup pages 502 (standard), 503 (sub-page) and 504 (application window).
#pragma once

#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ7Button;
class CQ7Panel;

namespace RavlinTestSupport {

class CBatchPanel {
public:
    // The palette entries given names (entry index, name, ARGB).
    static constexpr int kNamedEntries = 3;
    struct SNamedEntry {
        int index;
        const char* name;
        std::uint32_t argb;
    };
    static const SNamedEntry kEntries[kNamedEntries];
    static constexpr int kTransparentEntry = 9;

    CBatchPanel();
    ~CBatchPanel();
    CBatchPanel(const CBatchPanel&) = delete;
    CBatchPanel& operator=(const CBatchPanel&) = delete;

    // Runs one command as the program's windows do; the command's own
    // result (or the execution's failure).
    std::int32_t Run(CQ8Command& command);
    std::int32_t Set(std::int32_t type, std::int32_t holder, std::int32_t button, std::int32_t state,
                     std::int32_t property, const VARIANT& value);
    VARIANT Get(std::int32_t property, std::int32_t holder, std::int32_t button = 0, std::int32_t state = 0) const;

    CQ7DocManager& Manager() { return *m_manager; }
    const CQ7DocManager& Manager() const { return *m_manager; }
    bool Built() const { return m_built; }

    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    std::int32_t generalButton = 0;
    std::int32_t multiStateButton = 0;
    std::int32_t bargraphButton = 0;
    std::int32_t listViewButton = 0;
    std::int32_t subPageViewButton = 0;
    std::int32_t standardPopup = 0;
    std::int32_t subPagePopup = 0;
    std::int32_t appWindowPopup = 0;

    CQ7Panel* Panel() const { return m_panel; }
    CQ7Button* ButtonOf(std::int32_t id) const;

private:
    std::int32_t MakeButton(std::int16_t type, std::int16_t left);
    std::int32_t MakePopup(const std::string& name, std::int16_t popupType);

    ScopedTempFolder m_folder;
    CSettingsStore m_store;
    std::unique_ptr<CQ7DocManager> m_manager;
    CQ7Panel* m_panel = nullptr;
    bool m_built = false;
};

}  // namespace RavlinTestSupport
