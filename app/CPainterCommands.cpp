// The main frame and the property painter: it observes the property
// clipboard and switches the tool after a grab.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"
#include "ui/viewctl/CViewController.h"

namespace {
constexpr std::int32_t kGrabTool = 3;
constexpr std::int32_t kPaintTool = 4;
}  // namespace

void CMainFrame::InstallPainterCommands()
{
    if (CPropertyClipboard* clipboard = m_application.GetPropertyClipboard()) clipboard->Attach(this);
}

void CMainFrame::UninstallPainterCommands()
{
    if (CPropertyClipboard* clipboard = m_application.GetPropertyClipboard()) clipboard->Detach(this);
}

void CMainFrame::OnPropertyClipboardChanged(CQ7DataModelItem* tree, const CTargID& source)
{
    (void)source;
    if (tree == nullptr) return;
    CViewController* vc = m_application.GetViewController();
    const CPreferences* preferences = m_application.GetPreferences();
    const bool keepTool = preferences != nullptr && preferences->GetRetainTool();
    if (vc != nullptr && vc->GetEditMode() == kGrabTool && !keepTool) vc->SetEditMode(kPaintTool);
}
