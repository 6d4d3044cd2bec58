// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CWorkspaceState.h"
#include "model/core/ModelTrace.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/preferences/CPreferences.h"


namespace {

// Tells whether open projects belong to the saved workspace. Saving and restoring both ask it, and
// without preferences the answer is no.
bool ReloadPreference(const CRavlin5& application)
{
    const CPreferences* preferences = application.GetPreferences();
    return preferences != nullptr && preferences->GetReload();
}

}  // namespace

void CMainFrame::SaveWorkspace()
{
    CVQWorkspaceState state(this, m_application.GetViewController(), m_application.GetDocManager(),
                            m_application.GetPageViewController());
    state.SetIncludeProjects(ReloadPreference(m_application));
    const std::vector<std::uint8_t> bytes = state.Compute();
    // A failed write is only traced, so saving the workspace cannot hold up the caller.
    if (m_application.Settings().SetValue(SettingsHive::CurrentUser, CVQWorkspaceState::kKey,
                                          CVQWorkspaceState::kValue, CSettingValue::Binary(bytes)) != S_OK)
        TraceText("CMainFrame::SaveWorkspace : Failed to save workspace to registry, continuing\n)");
}

// Restores what SaveWorkspace stored under the same key and value. skipProjects is handed to the
// state separately from the user's preference.
void CMainFrame::InitWorkspace(bool skipProjects)
{
    CVQWorkspaceState state(this, m_application.GetViewController(), m_application.GetDocManager(),
                            m_application.GetPageViewController());
    state.SetSkipProjects(skipProjects);
    state.SetIncludeProjects(ReloadPreference(m_application));
    CSettingValue stored;
    // The steps depend on each other from left to right: the data is applied only if the value
    // could be read and is binary. With nothing stored, the window keeps its present layout.
    const bool loaded = m_application.Settings().QueryValue(SettingsHive::CurrentUser, CVQWorkspaceState::kKey,
                                                            CVQWorkspaceState::kValue, &stored) == S_OK &&
                        stored.type == REG_BINARY && state.LoadAndApply(stored.data);
    if (!loaded) TraceText("CMainFrame::InitWorkspace : Failed to load workspace from registry, continuing\n)");
    if (state.IncludesProjects()) {
        // Paints at once instead of waiting for the event loop.
        repaint();
        unsetCursor();
    }
}
