// Panel > Add Application Window... and Help > Application Windows Update:
// the add dialog over the process's application catalogue, and the update
// of the catalogue from the application-update server, run on a thread of
// its own behind a progress dialog with Cancel. After a successful update
// the document manager reloads the catalogue. "Check For Updates" in the add
// dialog runs the update and opens the dialog again.
#pragma once

#include "platform/ResultCodes.h"

#include <string>

class CMainFrame;
class CRavlin5;

class CAppWindowCommands {
public:
    static constexpr const char* kUpdatedText = "The Application Windows feature has been updated.";

    CAppWindowCommands(CMainFrame& frame, CRavlin5& application) : m_frame(frame), m_application(application) {}

    void RegisterHandlers();
    // The last run's result (QDialog::Accepted when a window was made); -1
    // without a view controller or a current panel.
    int AddApplicationWindow();
    // Runs the update and shows its outcome; the update's result code
    // (E_ABORT when cancelled, which shows nothing).
    HRESULT UpdateCatalogue();

private:
    HRESULT RunUpdate();

    CMainFrame& m_frame;
    CRavlin5& m_application;
};
