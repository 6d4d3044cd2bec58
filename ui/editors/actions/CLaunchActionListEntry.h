// A launch action of an event: shows, closes or reports on an application
// window, named by the value text.
#pragma once

#include "ui/editors/actions/CActionListEntry.h"

namespace Ravlin5 {

class CLaunchActionListEntry : public CActionListEntry {
public:
    CLaunchActionListEntry();

    HRESULT ReadData(const CQ7DataModelItem* item) override;
    HRESULT AddPropertyCommands(const CTargID& target, std::int32_t eventId, std::int32_t actionIndex,
                                CQ8Command* composite) const override;
    HRESULT WriteData(std::unique_ptr<CQ7DataModelItem>* out) const override;
    std::string GetKindText() const override;
    int GetDescription(std::string* out, bool decorated) const override;
    std::unique_ptr<CActionListEntry> Clone() const override;

    std::int32_t GetLaunchAction() const { return m_launchAction; }
    void SetLaunchAction(std::int32_t action) { m_launchAction = action; }
    std::int32_t GetWindowId() const { return m_windowId; }
    void SetWindowId(std::int32_t id) { m_windowId = id; }

private:
    std::int32_t m_launchAction = 0;
    std::int32_t m_windowId = 0;
};

}  // namespace Ravlin5
