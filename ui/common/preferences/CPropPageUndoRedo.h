// The "Undo/Redo" page of the Preferences sheet: the undo system, its
// depth, the redo system and how an undo shows what it changed.
#pragma once

#include "ui/common/preferences/CPreferencePage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ravlin5 {

class CPropPageUndoRedo : public CPreferencePage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 106;
    static constexpr std::int32_t kMaxLevels = 10000;

    explicit CPropPageUndoRedo(const CPreferencesSheetServices& services, QWidget* parent = nullptr);

    void LoadValues();
    void ApplyValues();
    void ResetValues();

    QCheckBox* UndoEnabled() const { return m_undo; }
    QLineEdit* Levels() const { return m_levels; }
    QCheckBox* ShowAffectedPages() const { return m_showPages; }
    QCheckBox* SelectionChange() const { return m_selection; }
    QCheckBox* RedoEnabled() const { return m_redo; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    void OnInitDialog() override;

private:
    void UpdateEnabling();

    QCheckBox* m_undo;
    QLabel* m_levelsLabel;
    QLineEdit* m_levels;
    QCheckBox* m_showPages;
    QCheckBox* m_selection;
    QCheckBox* m_redo;
    QPushButton* m_reset;
    std::int32_t m_undoLevels = 0;
};

}  // namespace Ravlin5
