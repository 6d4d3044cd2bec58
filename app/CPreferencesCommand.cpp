// Edit > Preferences...: the Preferences sheet over the application's
// preferences store, and the store's writes when the main window goes.
#include "app/CMainFrame.h"

#include "app/CRavlin5.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelTrace.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/CRVLPreferencesSheet.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QtGlobal>

void CMainFrame::ShowPreferences(std::int32_t page)
{
    CPreferences* preferences = m_application.GetPreferences();
    if (preferences == nullptr) return;
    if (page >= 0) preferences->SetLastActivePrefPage(page);
    CPreferencesSheetServices services;
    services.preferences = preferences;
    services.docManager = m_application.GetDocManager();
    services.imageCache = m_application.GetImageCache();
    services.viewController = m_application.GetViewController();
    services.transferManager = m_application.GetTransferManager();
    services.prompt = m_application.UiPrompt();
    Ravlin5::CRVLPreferencesSheet sheet(services, this);
    (void)sheet.DoModal();
    UpdateCommandStates();
}

void CMainFrame::TellPreferencesNotSaved()
{
    if (IUiPrompt* prompt = m_application.UiPrompt())
        prompt->ShowMessage(Ravlin5::CRVLPreferencesSheet::kSaveFailedText, MB_OK | MB_ICONERROR, {});
}

void CMainFrame::SavePreferencesAtShutdown()
{
    CPreferences* preferences = m_application.GetPreferences();
    if (preferences == nullptr) return;
    bool failed = false;
    {
        CSettingsBatch batch(preferences->Settings());
        failed = preferences->PersistButtonDefaults() != S_OK || failed;
        failed = preferences->PersistDesignView() != S_OK || failed;
        failed = preferences->Persist() != S_OK || failed;
        failed = FAILED(batch.End()) || failed;
    }
    // Nobody is left to tell: the log keeps it.
    if (failed) {
        TraceText("ERROR: the preferences could not be saved at shutdown\n");
        qWarning("The preferences could not be saved.");
    }
}
