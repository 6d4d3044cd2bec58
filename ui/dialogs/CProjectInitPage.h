// Step 1 of the new-project wizard: job name, panel type, resolution,
// external-buttons option and the system-generated file names switch. The
// panel types come from the document manager's panel-type database (types
// of device classes 1 and 2, private ones left out).
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QWizardPage>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

class CProjectInitPage : public QWizardPage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 181;
    CProjectInitPage(const CProjectDialogServices& services, QWidget* parent = nullptr);

    // The remembered choices the wizard read.
    void Preset(const std::string& panelType, std::int32_t width, std::int32_t height, bool useSgfn);

    // The fields, as read from the controls.
    std::string JobName() const;
    const std::string& PanelType() const { return m_panelType; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    const std::string& ExternalButtonsKey() const { return m_externalButtonsKey; }
    const std::string& Extension() const { return m_extension; }
    bool UseSgfn() const;

    // The job-name checks of Next and Finish: the invalid characters, a
    // leading blank and the resource file-name rules (reserved device names,
    // a leading "__"). False after a refusal (message shown, name selected).
    bool CheckJobName();
    void RefocusJobName();

    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;

private:
    void FillPanelTypes();
    void OnPanelTypeChanged();
    void OnResolutionChanged();
    void UpdateExternalButtons();
    void ShowPicture(const std::string& file);

    CProjectDialogServices m_services;
    std::string m_panelType;
    std::int32_t m_width = 0, m_height = 0;
    std::string m_externalButtonsKey;
    std::string m_extension;
    std::string m_rememberedType;
    std::int32_t m_rememberedWidth = 0, m_rememberedHeight = 0;
    bool m_rememberedSgfn = false;

    QLineEdit* m_job = nullptr;
    QComboBox* m_types = nullptr;
    QComboBox* m_resolutions = nullptr;
    QLabel* m_optionsLabel = nullptr;
    QListWidget* m_options = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_picture = nullptr;
    QCheckBox* m_sgfn = nullptr;
};
