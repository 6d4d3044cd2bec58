// The type change of a button: feature counts follow the type, a level code
// the new type cannot use is cleared, one that moves between the level-
// capable types is applied again, a new bar graph takes its second state's
// look from the first, and a new list view gets its defaults.
#include "model/button/CQ7ButtonFields.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/core/PropertyIds.h"

namespace {

enum class LevelStep { Keep, Clear, Apply };

LevelStep Classify(std::int32_t from, std::int32_t to)
{
    if (from == 2 || from == 3) {
        switch (to) {
        case 0: case 1: case 5: case 6: case 7: case 8: case 11: return LevelStep::Clear;
        case 4: return LevelStep::Apply;
        default: return LevelStep::Keep;
        }
    }
    if (from == 4) return (to == 2 || to == 3) ? LevelStep::Apply : LevelStep::Clear;
    return to == 4 ? LevelStep::Apply : LevelStep::Keep;
}

}  // namespace

HRESULT CQ7Button::ChangeType(const VARIANT& value)
{
    if (m_type == 12 && m_command) return S_FALSE;
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 12 || value.iVal() == m_type) return S_FALSE;
    const std::int32_t oldType = m_type;
    const std::int32_t newType = value.iVal();
    const LevelStep step = Classify(oldType, newType);
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(oldType)));
    RemoveFeatureCounts();
    m_type = newType;
    AddFeatureCounts();

    const std::int32_t level = m_level;
    if (step == LevelStep::Apply && level != 0) {
        SetGeneratedButtonCommand(kPropButtonLevelCode, VARIANT::I4(0), nullptr);
        SetGeneratedButtonCommand(kPropButtonLevelCode, VARIANT::I4(level), nullptr);
    } else if (step == LevelStep::Clear && level != 0) {
        SetGeneratedButtonCommand(kPropButtonLevelCode, VARIANT::I4(0), m_command);
        SetGeneratedButtonCommand(kPropButtonLevelPort, VARIANT::I4(1), m_command);
        RegisterCodeMap(kCodeMapLevel, VARIANT_FALSE);
    }
    CQ7State* first = nullptr;
    CQ7State* second = nullptr;
    if (newType == 2 && m_stateCapacity >= 2 && GetState(1, &first) == S_OK && GetState(2, &second) == S_OK) {
        for (std::int32_t id :
             {kPropStateBorderName, kPropStateBorderColor, kPropStateOverallOpacity, kPropStateSound}) {
            VARIANT v;
            first->GetProperty(id, &v, 0);
            SetGeneratedStateCommand(id, v, m_command, second);
        }
    }
    if (newType == 9) ApplyListViewDefaults(false);
    return S_OK;
}
