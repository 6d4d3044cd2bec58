/*
 * Shows the sensor ports and codes of a panel as range-checked edits in five groups, and copies
 * them to and from m_values. The edits are made only when the page is first set up, and groups the
 * panel type lacks are disabled then. One index links a property, its row description, its edit
 * and its value throughout.
 */
#include "ui/dialogs/CSensorsPage.h"

#include "model/core/PropertyIds.h"
#include "model/resources/CQ7PPF.h"
#include "ui/dialogs/CRangeEdit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>

namespace Ravlin5 {

// The order must match kRows: index 4, for example, is the voice command port in both.
// FocusProperty relies on this to find the edit of a property.
const std::array<std::int32_t, CSensorsPage::kCount> CSensorsPage::kProperties = {
    kPropPanelLightSensorLevelPort,   kPropPanelLightSensorLevelCode,    kPropPanelLightSensorChannelPort,
    kPropPanelLightSensorChannelCode, kPropPanelVoIPCommandPort,         kPropPanelMotionSensorChannelPort,
    kPropPanelMotionSensorChannelCode, kPropPanelBatteryLevelPort,       kPropPanelBatteryLevelCode,
    kPropPanelCradleChannelPort,      kPropPanelCradleChannelCode,
};

namespace {
struct EditRow {
    const char* label;
    const char* name;
    std::int32_t low, high;
};
constexpr EditRow kRows[CSensorsPage::kCount] = {
    {"&Level port:", "lightLevelPort", 1, 100},      {"Le&vel code:", "lightLevelCode", 0, 600},
    {"&Channel port:", "lightChannelPort", 1, 100},  {"Channel co&de:", "lightChannelCode", 0, 4000},
    {"Co&mmand port:", "voipCommandPort", 1, 100},   {"Ch&annel port:", "motionChannelPort", 1, 100},
    {"Channel cod&e:", "motionChannelCode", 0, 4000}, {"L&evel port:", "batteryLevelPort", 1, 100},
    {"Level c&ode:", "batteryLevelCode", 0, 600},    {"Channel &port:", "cradleChannelPort", 1, 100},
    {"Channel cod&e:", "cradleChannelCode", 0, 4000},
};
}  // namespace

CSensorsPage::CSensorsPage(const CProjectDialogServices& services, std::int32_t panelId, QWidget* parent)
    : CProjectPropertyPage(services, parent), m_panelId(panelId)
{
    setObjectName(QStringLiteral("sensorsPage"));
}

void CSensorsPage::BuildControls()
{
    auto* grid = new QGridLayout(this);
    const auto group = [&](const char* title, const char* name, std::size_t first, std::size_t count, int row,
                           int column) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        box->setObjectName(QString::fromLatin1(name));
        auto* form = new QFormLayout(box);
        for (std::size_t i = first; i < first + count; ++i) {
            // The edits are children of the box, so disabling the box disables them too, which
            // ReadControls tests.
            m_edits[i] = new CRangeEdit(kRows[i].low, kRows[i].high, box);
            m_edits[i]->setObjectName(QString::fromLatin1(kRows[i].name));
            form->addRow(QString::fromLatin1(kRows[i].label), m_edits[i]);
            // textEdited is emitted for the user's typing but not for setText, so LoadControls
            // does not mark the page modified.
            connect(m_edits[i], &QLineEdit::textEdited, this, [this] { SetModified(); });
        }
        grid->addWidget(box, row, column);
        return box;
    };
    // The groups must cover the rows without gaps, from 0 up to 9 + 2 = 11, because LoadControls
    // uses every edit.
    m_light = group("Light Sensor", "lightSensor", 0, 4, 0, 0);
    m_voip = group("Voice over IP", "voiceOverIp", 4, 1, 1, 0);
    m_motion = group("Motion Sensor", "motionSensor", 5, 2, 0, 1);
    m_battery = group("Battery Levels", "batteryLevels", 7, 2, 1, 1);
    m_cradle = group("Cradle Sensor", "cradleSensor", 9, 2, 2, 1);
}

// The edits must exist before LoadControls fills them. Without a panel or its type, all groups
// stay enabled.
void CSensorsPage::SetUp()
{
    BuildControls();
    LoadControls();
    CQ7PPF type;
    if (m_panelId <= 0 || !Services().FindProjectPanelType(m_panelId, &type)) return;
    const std::pair<std::int32_t, QGroupBox*> flags[] = {
        {kPropPanelTypeHasLightSensor, m_light},   {kPropPanelTypeHasMotionSensor, m_motion},
        {kPropPanelTypeHasBatteryLevel, m_battery}, {kPropPanelTypeHasCradleSensor, m_cradle},
        {kPropPanelTypeHasVoiceOverIp, m_voip}};
    for (const auto& [id, box] : flags) {
        // A flag that cannot be read leaves the group enabled; only one read as off disables it.
        bool on = true;
        if (PanelTypeFlag(type, id, &on) && !on) box->setEnabled(false);
    }
}

void CSensorsPage::LoadControls()
{
    for (std::size_t i = 0; i < kCount; ++i) m_edits[i]->SetValue(m_values[i]);
}

// Stops at the first refused edit, with the values before it already stored: a refusal at index 5
// leaves 0 to 4 updated. Read has shown the message by then, and Activate asks for this page so
// the user can see the edit.
bool CSensorsPage::ReadControls()
{
    // A disabled group keeps its loaded values.
    for (std::size_t i = 0; i < kCount; ++i)
        if (m_edits[i]->isEnabled() && !m_edits[i]->Read(Services(), &m_values[i])) {
            emit Activate();
            return false;
        }
    return true;
}

// False means that the property has no edit on this page. The page must be set up first, since the
// edits are used directly.
bool CSensorsPage::FocusProperty(std::int32_t propertyId)
{
    for (std::size_t i = 0; i < kCount; ++i)
        if (kProperties[i] == propertyId) {
            m_edits[i]->setFocus();
            m_edits[i]->selectAll();
            return true;
        }
    return false;
}

}  // namespace Ravlin5
