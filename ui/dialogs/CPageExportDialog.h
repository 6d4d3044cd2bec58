// "Export Page Images": the pages and popup pages of a panel (all ticked,
// application windows left out), the folder, the file-name template with
// "$P" and "$p", the scale, the file format and its compression, and three
// switches. "Export" writes one picture per ticked row, unticking the rows
// as they are written; "Close" stores the settings and closes.
#pragma once

#include "ui/pageexport/CPageExportJob.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class CBorderCache;
class CPageViewController;
class CQ7DocManager;
class CSettingsStore;
class IUiPrompt;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;

class CPageExportDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        CQ7DocManager* docManager = nullptr;
        CPageViewController* pageViews = nullptr;
        CBorderCache* borders = nullptr;
        IUiPrompt* prompt = nullptr;
        CSettingsStore* settings = nullptr;
        std::string settingsKey;  // "Software\ORV Corp.\Ravlin5\Settings\Page Export"
        // The overwrite question; the Yes / Yes All / No / No All / Cancel dialog unless set.
        std::function<CPageExportJob::EAnswer(const std::string& file)> askOverwrite;
    };

    // The help number F1 shows.
    static constexpr std::uint32_t kHelpId = 44;

    CPageExportDialog(std::int32_t panelId, Services services, QWidget* parent = nullptr);

    QListWidget* Pages() const { return m_pages; }
    QListWidget* PopupPages() const { return m_popups; }
    QLineEdit* Folder() const { return m_folder; }
    QLineEdit* Template() const { return m_template; }
    QSpinBox* Scale() const { return m_scale; }
    QComboBox* Format() const { return m_format; }
    QSlider* Compression() const { return m_compression; }
    QCheckBox* DisplayStates() const { return m_displayStates; }
    QCheckBox* PopupViews() const { return m_popupViews; }
    QCheckBox* Overlay() const { return m_overlay; }
    QPushButton* ExportButton() const { return m_export; }
    QProgressBar* Progress() const { return m_progress; }

    // "&Export": the dialog stays open.
    void OnExport();
    void SelectAll(bool checked);
    // "Close": the settings are stored, then the dialog ends.
    void reject() override;

private:
    void Build();
    void LoadSettings();
    void StoreSettings();
    void FillLists();
    void OnFormatChanged();
    int Message(const std::string& text, unsigned style);

    std::int32_t m_panelId;
    Services m_services;
    std::string m_jobName;
    QListWidget* m_pages = nullptr;
    QListWidget* m_popups = nullptr;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_template = nullptr;
    QSpinBox* m_scale = nullptr;
    QComboBox* m_format = nullptr;
    QSlider* m_compression = nullptr;
    QCheckBox* m_displayStates = nullptr;
    QCheckBox* m_popupViews = nullptr;
    QCheckBox* m_overlay = nullptr;
    QPushButton* m_export = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_compressionControls[3] = {};
};
