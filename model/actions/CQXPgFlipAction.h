// A page-flip action (type 5): flips to a page, or shows, hides or toggles
// popups, with an animation, its origin and duration and a password.
#pragma once

#include "model/actions/CQ8Action.h"

namespace Q8DataModel {

class CQXPgFlipAction : public CQ8Action {
public:
    CQXPgFlipAction();
    CQXPgFlipAction(const CQXPgFlipAction&) = default;
    CQXPgFlipAction& operator=(const CQXPgFlipAction&) = default;

    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out) override;
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value) override;
    HRESULT DetailsDiffer(const CQ7DataModelItem* item) const override;
    HRESULT ReadData(const CQ7DataModelItem* item) override;
    HRESULT WriteData(CQ7DataModelItem* parent, std::int32_t mode) const override;
    HRESULT CopyFrom(const CQ8Action& source) override;

    // Getters with the getter modes for 0x748..0x74C (defaults 0, 0, 0, 15,
    // 0), as VT_I2.
    HRESULT GetModeProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const;

    std::int32_t GetPgFlipActionValue() const { return m_pgFlipAction; }

private:
    std::int32_t* Field(std::int32_t propertyId);
    const std::int32_t* Field(std::int32_t propertyId) const;

    std::int32_t m_pgFlipAction = 1;  // standard page
    std::int32_t m_animation = 0;
    std::int32_t m_origin = 0;
    std::int32_t m_duration = 15;
    std::int32_t m_password = 0;
};

}  // namespace Q8DataModel
