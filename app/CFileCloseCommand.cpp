// File > Close: a project with unsaved changes asks whether to save them
// first; Cancel, or a save that did not happen, keeps the project open with
// its changes.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"
#include "app/ProjectFileNames.h"
#include "model/core/PropertyIds.h"

#include "app/CRavlin5.h"
#include "app/CResultsSlots.h"
#include "ui/common/NativePathText.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/shell/CStatusReportDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

namespace {


// The result is empty both for a failed read and for a value that is not a BSTR; read, when given,
// tells these from a property that is really empty.
std::string TextProperty(CQ7DocManager& dm, std::int32_t property, std::int32_t panelId, bool* read = nullptr)
{
    VARIANT v;
    const bool ok = dm.GetProperty(property, &v, panelId, 0, 0, 0, -1, 0) == S_OK && v.vt() == VT_BSTR;
    if (read != nullptr) *read = ok;
    return ok ? v.bstrVal() : std::string();
}

// The flag may come as VT_BOOL, VT_I2 or VT_I4, and nonzero means modified; a failed read or
// another type counts as unmodified, so OnFileClose() asks nothing.
bool IsModified(CQ7DocManager& dm, std::int32_t panelId)
{
    VARIANT v;
    if (dm.GetProperty(kPropPanelDirty, &v, panelId, 0, 0, 0, -1, 0) != S_OK) return false;
    switch (v.vt()) {
    case VT_BOOL: return v.boolVal() != VARIANT_FALSE;
    case VT_I2: return v.iVal() != 0;
    case VT_I4: return v.lVal() != 0;
    default: return false;
    }
}

}  // namespace

void CMainFrame::InstallCloseCommand()
{
    Handle(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

// True only when the close command returned S_OK; no open project, Cancel, an abandoned save and a
// refused command all give false.
bool CMainFrame::OnFileClose()
{
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (vc == nullptr || dm == nullptr) return false;
    // The indicated panel, else the first open one; 0 when none is open.
    const std::int32_t panelId = CurrentPanel();
    // The results window of the closing project goes with it.
    if (const auto* report = qobject_cast<CStatusReportDlg*>(m_resultsSlots.Get(EResultsSlot::Results));
        report != nullptr && panelId > 0 && report->PanelId() == panelId)
        m_resultsSlots.Empty(EResultsSlot::Results);
    if (panelId <= 0) return false;

    if (IsModified(*dm, panelId)) {
        const std::string job = TextProperty(*dm, kPropPanelJobName, panelId);
        const std::string file = TextProperty(*dm, kPropPanelFileName, panelId);
        IUiPrompt* prompt = m_application.UiPrompt();
        // Only the message takes the converted file name; the path built below needs the native
        // bytes.
        const std::string text = "Save changes to " + job + " (" + NativePathToCp1252(file) + ")?";
        const unsigned style = MB_YESNOCANCEL | MB_ICONWARNING;
        const int answer = prompt != nullptr ? prompt->ShowMessage(text, style, {}) : ShowUserMessage(text, style);
        if (answer == IDCANCEL) return false;
        // IDNO passes both tests and goes straight to the close, which drops the changes.
        if (answer == IDYES) {
            bool isText = false;
            const std::string folder = TextProperty(*dm, kPropPanelProjectDirectory, panelId, &isText);
            std::string path = isText && !folder.empty() ? folder + file : std::string();
            // A file that is missing or cannot be written is saved under a
            // name the user picks.
            struct stat st {};
            // An empty path makes SavePanel() ask for a name: a project whose file was deleted
            // fails stat() and gets the Save As prompt.
            if (path.empty() || ::stat(path.c_str(), &st) != 0 || IsReadOnlyProjectFile(path)) path.clear();
            // After a failed write SavePanel() asks for another name, so false comes when the user
            // gives up the prompt or picks a file another open project uses.
            if (!SavePanel(path, panelId, true)) return false;
        }
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const HRESULT hr = vc->ProcessCommand(&close, CViewController::kModeNormal);
    // Override cursors stack in Qt, so this runs before the result is tested, on success and
    // failure alike.
    QApplication::restoreOverrideCursor();
    if (hr != S_OK) return false;
    OnUpdateFrameTitle();
    return true;
}
