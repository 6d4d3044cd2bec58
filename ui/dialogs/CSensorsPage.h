// The "Sensors" page: the ports and codes of the light sensor, motion
// sensor, battery level and cradle sensor, and the VoIP command port. The
// groups the panel type lacks are disabled.
#pragma once

#include "ui/dialogs/CProjectPropertyPage.h"

#include <array>
#include <cstdint>

class CRangeEdit;
class QGroupBox;

namespace Ravlin5 {

class CSensorsPage : public CProjectPropertyPage {
    Q_OBJECT
public:
    // The fields in the order of the property list below.
    static constexpr std::size_t kCount = 11;
    static const std::array<std::int32_t, kCount> kProperties;

    CSensorsPage(const CProjectDialogServices& services, std::int32_t panelId, QWidget* parent = nullptr);

    std::array<std::int32_t, kCount>& GetFields() { return m_values; }
    // Focuses the edit of that property; false when the page has none.
    bool FocusProperty(std::int32_t propertyId);

    void LoadControls() override;
    bool ReadControls() override;

protected:
    void SetUp() override;

private:
    // The controls are made when the page is first shown.
    void BuildControls();
    std::int32_t m_panelId;
    std::array<std::int32_t, kCount> m_values{};
    std::array<CRangeEdit*, kCount> m_edits{};
    QGroupBox* m_light = nullptr;
    QGroupBox* m_voip = nullptr;
    QGroupBox* m_motion = nullptr;
    QGroupBox* m_battery = nullptr;
    QGroupBox* m_cradle = nullptr;
};

}  // namespace Ravlin5
