// Panel > Add Application Window...: runs the add dialog over the process's
// application catalogue for the current panel.
#pragma once

class CMainFrame;
class CRavlin5;

class CAppWindowCommands {
public:
    CAppWindowCommands(CMainFrame& frame, CRavlin5& application) : m_frame(frame), m_application(application) {}

    void RegisterHandlers();
    // The dialog's result (QDialog::Accepted when a window was made); -1
    // without a view controller or a current panel.
    int AddApplicationWindow();

private:
    CMainFrame& m_frame;
    CRavlin5& m_application;
};
