// The page-like workspace items: which folder type each belongs in.
#include "ui/navigator/workspace/CWIAppWindow.h"
#include "ui/navigator/workspace/CWIFolder.h"
#include "ui/navigator/workspace/CWIPage.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/navigator/workspace/CWIPopupPage.h"
#include "ui/navigator/workspace/CWISubPage.h"

namespace {

// The panel id two levels up when the parent is a folder of the type (a
// popup page may also sit in a group folder inside another folder).
std::int32_t PanelIdAbove(const CWIBase& item, std::int32_t folderType, bool orGroup)
{
    const CWIBase* parent = item.GetParent();
    if (parent == nullptr || parent->Kind() != CWIBase::kFolder) return 0;
    const auto* folder = static_cast<const CWIFolder*>(parent);
    const CWIBase* above = folder->GetParent();
    if (folder->GetFolderType() == CWIFolder::kPopupGroup && orGroup && above != nullptr &&
        above->Kind() == CWIBase::kFolder)
        above = above->GetParent();
    else if (folder->GetFolderType() != folderType)
        return 0;
    if (above == nullptr || above->Kind() != CWIBase::kPanel) return 0;
    return static_cast<const CWIPanel*>(above)->GetPanelId();
}

}  // namespace

std::int32_t CWIPage::GetPanelId() const { return PanelIdAbove(*this, CWIFolder::kPages, false); }
std::int32_t CWIPopupPage::GetPanelId() const { return PanelIdAbove(*this, CWIFolder::kPopupPages, true); }
std::int32_t CWISubPage::GetPanelId() const { return PanelIdAbove(*this, CWIFolder::kSubPages, false); }
std::int32_t CWIAppWindow::GetPanelId() const { return PanelIdAbove(*this, CWIFolder::kAppWindows, false); }

void CWISubPage::CopyFrom(const CWIPopupPage& popup)
{
    m_name = popup.GetName();
    m_id = popup.GetId();
}

void CWIAppWindow::CopyFrom(const CWIPopupPage& popup)
{
    m_name = popup.GetName();
    m_id = popup.GetId();
}
