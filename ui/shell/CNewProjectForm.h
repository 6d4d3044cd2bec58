// The small form a new project starts from: the job name, the panel type
// (from the panel-type database) and one of that type's screen sizes. OK is
// enabled only with a job name, a panel type and a size.
#pragma once

#include "ui/viewctl/IUiPrompt.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

class CNewProjectForm : public QDialog {
    Q_OBJECT
public:
    CNewProjectForm(std::vector<CNewProjectChoice> choices, QWidget* parent = nullptr);

    QLineEdit* JobNameEdit() const { return m_jobName; }
    QComboBox* PanelTypeBox() const { return m_panelType; }
    QComboBox* ResolutionBox() const { return m_resolution; }
    bool IsAcceptable() const;
    // The form's values; false when they are not complete.
    bool GetAnswer(CNewProjectAnswer* answer) const;

private:
    void FillResolutions();
    void UpdateOk();

    std::vector<CNewProjectChoice> m_choices;
    QLineEdit* m_jobName = nullptr;
    QComboBox* m_panelType = nullptr;
    QComboBox* m_resolution = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
