// The new-project wizard: step 1 (job name, panel type, resolution,
// external buttons), step 2 when system-generated file names are chosen
// (identification texts) and the final step, the add-page form for the
// first page. It remembers the panel type, resolution and file-name switch
// under "New Project" in the settings store.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QWizard>

#include <cstdint>
#include <string>

class CAddPageDlg;
class CProjectInitPage;
class CProjectSGFN;
struct CNewProjectAnswer;

class CProjectWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { kStep1 = 0, kStep2 = 1, kFinal = 2 };

    CProjectWizard(const CProjectDialogServices& services, QWidget* parent = nullptr);

    void SaveLastChoices() const;
    // E_POINTER for a null answer.
    HRESULT GetNewProjectInfo(CNewProjectAnswer* answer) const;
    // Sets the identification properties of the project just created (the
    // view controller's current panel) through one command that is not
    // undoable; E_FAIL without a panel.
    static HRESULT ApplyProjectOptions(const CProjectDialogServices& services, const CNewProjectAnswer& answer);

    CProjectInitPage* Step1() const { return m_step1; }
    CProjectSGFN* Step2() const { return m_step2; }
    CAddPageDlg* FinalStep() const { return m_final; }
    bool Step2Shown() const { return m_step2Shown; }

    int nextId() const override;
    bool validateCurrentPage() override;

private:
    bool FinishFromStep1();
    bool FinishFromStep2();

    CProjectDialogServices m_services;
    CProjectInitPage* m_step1 = nullptr;
    CProjectSGFN* m_step2 = nullptr;
    CAddPageDlg* m_final = nullptr;
    bool m_step2Shown = false;
    bool m_finishing = false;
};
