// A launch action (type 3): opens or closes an application window, the
// popup page whose id it keeps, or shows or hides the status bar.
#pragma once

#include "model/actions/CQ8Action.h"

namespace Q8DataModel {

class CQXLaunchAction : public CQ8Action {
public:
    CQXLaunchAction();
    CQXLaunchAction(const CQXLaunchAction&) = default;
    CQXLaunchAction& operator=(const CQXLaunchAction&) = default;

    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out) override;
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value) override;
    HRESULT DetailsDiffer(const CQ7DataModelItem* item) const override;
    HRESULT ReadData(const CQ7DataModelItem* item) override;
    HRESULT WriteData(CQ7DataModelItem* parent, std::int32_t mode) const override;
    HRESULT CopyFrom(const CQ8Action& source) override;

    std::int32_t GetLaunchActionValue() const { return m_launchAction; }
    std::int32_t GetAppWindowIDValue() const { return m_appWindowId; }

private:
    std::int32_t m_launchAction = 0;
    std::int32_t m_appWindowId = 0;
};

}  // namespace Q8DataModel
