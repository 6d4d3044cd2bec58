// The form that adds a page: its name, background and text colours and
// font, with swatches and a sample. In the Add Page dialog
// (CAddPageContainerDlg) its OK builds one undoable create command, runs it
// and opens the new page; as the new-project wizard's last page its Finish
// only checks the name and stores the colours and font as the page defaults.
// Colours and font reach the new page through the page defaults of the
// preferences, never through the command.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QWizardPage>

#include <cstdint>
#include <functional>
#include <string>

class CColourSwatch;
class CTextSample;
class QComboBox;
class QFontComboBox;
class QLineEdit;

class CAddPageDlg : public QWizardPage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kWizardHelpId = 54;
    CAddPageDlg(const CProjectDialogServices& services, bool wizardMode, QWidget* parent = nullptr);

    // Sets the page name and the name a refused attempt returns to.
    void SetPageName(const std::string& name);
    const std::string& GetPageName() const { return m_pageName; }
    // The project name the wizard's first step hands over.
    void SetProjectName(const std::string& name) { m_projectName = name; }
    // Where the wizard's chosen panel type comes from.
    void SetPanelTypeSource(std::function<std::string()> source) { m_panelType = std::move(source); }

    // The form's values (after ReadFields).
    const std::string& Background() const { return m_background; }
    const std::string& TextColour() const { return m_textColour; }
    const std::string& Face() const { return m_face; }
    std::int32_t FontSize() const { return m_fontSize; }
    bool Created() const { return m_created != 0; }

    // The container's OK: true when the page was made and opened.
    bool OnOK();
    // The wizard's Finish checks; true when accepted.
    bool OnWizardFinish();
    // 0 when the name fits the limit, else refused (messages shown).
    HRESULT CheckNameLength();

    void LoadDefaults();
    void ApplyDefaults();

    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;

signals:
    void NameChanged(bool nonEmpty);

private:
    struct SavedDefaults {
        std::string background, addPageBackground, text, addPageText, face;
        std::int32_t size = 0;
    };
    void ReadFields();
    void ShowFields();
    void HandleSizeBox();
    void UpdateSample();
    void PickColour(bool background);
    void RefuseName();
    SavedDefaults SaveCurrentDefaults() const;
    void RestoreDefaults(const SavedDefaults& saved);

    CProjectDialogServices m_services;
    std::string m_background = "#FFFFFFFF";
    std::string m_textColour = "#00000000";
    std::int32_t m_panelId = 0;
    std::int32_t m_fontSize = 10;
    std::string m_face = "Arial";
    std::int32_t m_created = 0;
    std::string m_projectName;
    std::string m_pageName;
    std::string m_initialName;
    const bool m_wizardMode;
    std::function<std::string()> m_panelType;

    QLineEdit* m_name = nullptr;
    CColourSwatch* m_backgroundSwatch = nullptr;
    CColourSwatch* m_textSwatch = nullptr;
    QFontComboBox* m_fonts = nullptr;
    QComboBox* m_sizes = nullptr;
    CTextSample* m_sample = nullptr;
};
