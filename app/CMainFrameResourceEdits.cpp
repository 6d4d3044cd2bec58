// The main window's side of resources edited outside the program: the link
// is made with the managers, and a replaced resource brings the caption up
// to date (the project has changed); a replace that failed is shown, since
// the edit would otherwise stay outside the project unnoticed.
#include "app/CMainFrame.h"

#include "app/CRavlin5.h"
#include "app/CResourceEditLink.h"
#include "model/core/CUserPrompt.h"
#include "ui/resources/CResManagerDlg.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

void CMainFrame::InstallResourceEdits()
{
    CQ7DocManager* dm = m_application.GetDocManager();
    CViewController* vc = m_application.GetViewController();
    if (dm == nullptr || vc == nullptr) return;
    m_resourceEdits = std::make_unique<CResourceEditLink>(*dm, *vc, nullptr);
    m_resourceEdits->SetReplacedHandler(
        [this](std::int32_t notifyWindow, std::int32_t watchId, const CQ8Command& command, HRESULT result) {
            OnResourceFileReplaced(notifyWindow, watchId, command, result);
        });
}

void CMainFrame::OnResourceFileReplaced(std::int32_t notifyWindow, std::int32_t watchId, const CQ8Command& command,
                                        HRESULT result)
{
    (void)notifyWindow;
    (void)watchId;
    if (result == S_OK && m_resourceManager != nullptr) m_resourceManager->OnResourceFileReplaced(watchId, command);
    if (result != S_OK) {
        const std::string text = GetErrorMessageText(result);
        if (IUiPrompt* prompt = m_application.UiPrompt())
            prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
        else
            ShowUserMessage(text, MB_OK | MB_ICONERROR);
    }
    OnUpdateFrameTitle();
}
