// The backup copy made before a save while the preference "Create backup"
// is on: the project file as it is on disk goes into the backup folder. A
// missing backup folder is asked about; when no copy can be made the save
// still goes on, so that a save never ends with the project unwritten.
#include "app/CMainFrame.h"
#include "app/CMainFrameStatusWindow.h"

#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/shell/CDesignPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <sys/stat.h>

namespace {

constexpr std::int32_t kBackupAction = 18;
constexpr const char* kNoBackupText = "No backup copies created.";
constexpr const char* kBackupProtectedText = "Unable to save backup file. The target file was write protected.";

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void CMainFrame::MakeBackupCopy(std::int32_t panelId)
{
    CSettingsStore& store = m_application.Settings();
    std::uint32_t create = 0;
    if (store.GetDword(SettingsHive::CurrentUser, CDesignPreferences::kKey, kCreateBackupValue, &create) != S_OK ||
        create == 0)
        return;
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (vc == nullptr || dm == nullptr) return;
    IUiPrompt* prompt = m_application.UiPrompt();
    const auto tell = [prompt](const std::string& text, unsigned style) {
        return prompt != nullptr ? prompt->ShowMessage(text, style, {}) : ShowUserMessage(text, style);
    };

    std::string folder;
    (void)store.GetText(SettingsHive::CurrentUser, CDesignPreferences::kKey, kBackupFolderValue, &folder);
    if (!IsFolder(folder)) {
        const std::string question = "The preferences backup folder...\n\n" + folder +
                                     "\n\ndoes not exist.\n\nWould you like to choose another backup folder?";
        std::string chosen;
        if (tell(question, MB_YESNO | MB_ICONWARNING) != IDYES) {
            tell(kNoBackupText, MB_OK | MB_ICONERROR);
            OnUpdateFrameTitle();
            return;
        }
        if (prompt == nullptr || !prompt->AskFolder("Choose Backup Directory", folder, &chosen) || !IsFolder(chosen)) {
            tell(kNoBackupText, MB_OK | MB_ICONERROR);
            return;
        }
        folder = chosen;
        (void)store.SetText(SettingsHive::CurrentUser, CDesignPreferences::kKey, kBackupFolderValue, folder);
    }
    // The document manager copies into the folder its preferences name.
    (void)dm->GetPreferences().SetBackupDirectory(VARIANT::Bstr(folder));
    CQ8Command backup(kBackupAction, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    backup.SetUndoable(VARIANT_FALSE);
    HRESULT hr = E_FAIL;
    {
        const StatusWindowScope status(*this);
        hr = vc->ProcessCommand(&backup, CViewController::kModeNormal);
    }
    std::int32_t result = 0;
    if (hr == S_OK && backup.GetResult(&result) == S_OK && result < 0) hr = result;
    // Other failures leave the save to go on without a word.
    if (hr == E_ACCESSDENIED) tell(kBackupProtectedText, MB_OK);
}
