// The project properties sheet: Project Information, Panel Setup
// Information, and Sensors and IR Emitters & Receivers when the panel type
// has them. It copies the project's properties into its pages when it
// opens; OK and Apply check the IR ports, then turn every value that
// differs from the model into one undoable composite command.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class CProjectPropertyPage;
class CQ8Command;
class QPushButton;
class QTabWidget;

namespace Ravlin5 {

class CIRPage;
class CPanelRevisionPage;
class CSensorsPage;
class CSetupPage;

class CPanelPropertySheet : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 65;
    static constexpr int kSensorsPageIndex = 2;

    CPanelPropertySheet(const CProjectDialogServices& services, QWidget* parent = nullptr);
    ~CPanelPropertySheet() override;

    // The model's values into the pages' fields; the result of the last
    // read (not negative when the sheet may be shown).
    HRESULT LoadPanelProperties();
    void SetStartPage(int index, std::int32_t propertyId);
    int GetLastActivePage() const { return m_lastActivePage; }
    // Builds and runs the composite of the changed properties.
    HRESULT ApplyChanges();

    int PageCount() const;
    CPanelRevisionPage* InformationPage() const { return m_information; }
    CSetupPage* SetupPage() const { return m_setup; }
    CSensorsPage* SensorsPage() const { return m_sensors; }
    CIRPage* IRPage() const { return m_ir; }
    QTabWidget* Tabs() const { return m_tabs; }
    // The number of commands the last apply built (0 when nothing changed).
    std::int32_t LastCommandCount() const { return m_lastCommandCount; }

    int exec() override;
    void accept() override;
    void done(int result) override;
    // The Apply button: true when everything was applied.
    bool Apply();

private:
    void SetUpSheet();
    bool ReadPages();
    HRESULT ReportResults(const CQ8Command& command);
    void ShowPage(CProjectPropertyPage* page);
    void UpdateApply();

    CProjectDialogServices m_services;
    std::int32_t m_panelId = 0;
    CPanelRevisionPage* m_information = nullptr;
    CSetupPage* m_setup = nullptr;
    CSensorsPage* m_sensors = nullptr;
    CIRPage* m_ir = nullptr;
    std::vector<CProjectPropertyPage*> m_pages;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    int m_startPage = 0;
    std::int32_t m_focusProperty = 0;
    int m_lastActivePage = 0;
    std::int32_t m_lastCommandCount = 0;
};

}  // namespace Ravlin5
