// The code row of a page's or button's address, channel or level code: an
// editable list of the codes used on the row's port (reserved codes left
// out) with "&Auto-Assign..." picking the next free one; on the panel's
// setup port a pick-only list of the panel type's system codes, switched
// between the basic and the advanced ones by the row's button.
#pragma once

#include "model/resources/CQ7CodeEntry.h"
#include "model/resources/CQ7ReservedCodeSet.h"
#include "ui/properties/rows/CListPropertyItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQ7DocManager;

class CQ7FnCodePropertyItem : public CListPropertyItem {
public:
    static constexpr const char* kAutoAssignText = "&Auto-Assign...";
    static constexpr const char* kBasicCodesText = "&Basic Codes...";
    static constexpr const char* kAdvancedCodesText = "&Advanced Codes...";
    static constexpr const char* kUnknownPrefix = "unknown code: ";
    static constexpr const char* kNoFreeCodeFormat =
        "There are no available %ss on Port %ld.\r\nCodes 1-%ld have been used.";
    static constexpr std::int32_t kMaxCode = 4000;
    static constexpr std::int32_t kMaxLevelCode = 600;

    CQ7FnCodePropertyItem(const std::string& name, int style, std::uint32_t propertyId);

    void SetDocManager(CQ7DocManager* documents) { m_documents = documents; }
    HRESULT Rebuild(std::int32_t panelId, const VARIANT& port);

    // The first code from 1 to max that is neither among the used codes
    // (ascending) nor reserved; 0 when there is none.
    static std::int32_t NextFreeCode(const std::vector<std::int32_t>& usedAscending,
                                     const std::function<bool(std::int32_t)>& reserved, std::int32_t max);
    // The button outside system-code mode: the next free code becomes the
    // value; a full port is warned about and keeps its value.
    void AutoAssign();
    // The button in system-code mode.
    void SwitchCodes();

    bool IsSystemCodeMode() const { return m_systemMode; }
    bool IsAdvancedShown() const { return m_advancedShown; }
    const VARIANT& GetPort() const { return m_port; }
    std::int32_t MaxCode() const;

    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    std::string GetValueText() const override;
    void OnListButton() override;

private:
    HRESULT LoadSystemCodes(std::int32_t panelId);
    void ListSystemCodes();
    bool IsReserved(std::int32_t code) const;

    CQ7DocManager* m_documents = nullptr;
    std::int32_t m_panelId = 0;
    std::int32_t m_loadedPanel = 0;
    VARIANT m_port;
    bool m_systemMode = false;
    bool m_advancedShown = false;
    bool m_unknown = false;
    std::vector<CQ7CodeEntry> m_systemCodes;
    std::unique_ptr<CQ7ReservedCodeSet> m_reserved;
};
