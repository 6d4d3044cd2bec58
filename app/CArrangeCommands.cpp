// The Layout commands that align, centre, space, restack and size the
// selected buttons and popup pages: each runs one drawing-assist command on
// the page of the selection. Requests that changed nothing are not
// reported; other failures show their message. Also "Alignment & Sizing..."
// and the Power Assign window.
#include "app/CMainFrame.h"

#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/arrange/ArrangeResults.h"
#include "model/command/CommandTypes.h"
#include "model/core/CUserPrompt.h"
#include "ui/tools/arrange/CAlignmentSizingDialog.h"
#include "ui/tools/arrange/CPowerAssignDlg.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/arrange/CDrawAssistCmd.h"

#include <QTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The command ids of the drawing-assist table.
constexpr std::uint32_t kArrangeIds[] = {
    ID_LAYOUT_BRING_TO_FRONT, ID_LAYOUT_SEND_TO_BACK, ID_LAYOUT_SHIFT_BUTTON_UP, ID_LAYOUT_SHIFT_BUTTON_DOWN,
    ID_LAYOUT_ALIGN_LEFT, ID_LAYOUT_ALIGN_HORIZONTAL_CENTER, ID_LAYOUT_ALIGN_RIGHT, ID_LAYOUT_ALIGN_TOP,
    ID_LAYOUT_ALIGN_VERTICAL_CENTER, ID_LAYOUT_ALIGN_BOTTOM, ID_LAYOUT_MAKE_SAME_SIZE_WIDTH,
    ID_LAYOUT_MAKE_SAME_SIZE_HEIGHT, ID_LAYOUT_MAKE_SAME_SIZE_BOTH, ID_LAYOUT_HORIZONTAL_SPACING_EQUAL,
    ID_LAYOUT_HORIZONTAL_SPACING_INCREASE, ID_LAYOUT_HORIZONTAL_SPACING_DECREASE, ID_LAYOUT_HORIZONTAL_SPACING_REMOVE,
    ID_LAYOUT_VERTICAL_SPACING_EQUAL, ID_LAYOUT_VERTICAL_SPACING_INCREASE, ID_LAYOUT_VERTICAL_SPACING_DECREASE,
    ID_LAYOUT_VERTICAL_SPACING_REMOVE, ID_LAYOUT_CENTER_IN_PAGE_HORIZONTAL, ID_LAYOUT_CENTER_IN_PAGE_VERTICAL,
    ID_LAYOUT_IDEAL, ID_LAYOUT_INCREASE_WIDTH_BY_INCREMENT, ID_LAYOUT_DECREASE_WIDTH_BY_INCREMENT,
    ID_LAYOUT_INCREASE_HEIGHT_BY_INCREMENT, ID_LAYOUT_DECREASE_HEIGHT_BY_INCREMENT, ID_LAYOUT_SIZE_TO_IMAGE,
    ID_LAYOUT_VIDEO_4_3, ID_LAYOUT_VIDEO_16_9_LETTERBOX, ID_LAYOUT_VIDEO_16_9_ANAMORPHIC,
    ID_LAYOUT_VIDEO_1_85_1_LETTERBOX, ID_LAYOUT_VIDEO_1_85_1_ANAMORPHIC, ID_LAYOUT_VIDEO_2_35_1_LETTERBOX,
    ID_LAYOUT_VIDEO_2_35_1_ANAMORPHIC,
};

// The codes of a request that changed nothing.
bool Unnecessary(HRESULT code)
{
    using namespace ArrangeResults;
    return code == kOrderUnchanged || code == kAlignUnchanged || code == kSizeUnchanged ||
           code == kSpacingUnchanged || code == kNoNewSize;
}

const char* AbortedText(const CDrawAssistCmd::Row& row)
{
    if (row.family == CDrawAssistCmd::Family::Order) return "Button ordering action aborted.\n\n %s";
    if (row.family == CDrawAssistCmd::Family::Size) return "Button sizing action aborted.\n\n %s";
    if (row.action == CA_Spacing) return "Button spacing action aborted.\n\n %s.";
    return "Button alignment action aborted.\n\n %s";
}

}  // namespace

void CMainFrame::InstallArrangeCommands()
{
    for (std::uint32_t id : kArrangeIds) Handle(id, [this, id] { RunArrangeCommand(id); });
    Handle(ID_LAYOUT_ALIGNMENT_SIZING, [this] { ShowAlignmentSizing(); });
    Handle(ID_POWER_ASSIGN, [this] { ShowPowerAssign(); });
}

void CMainFrame::RunArrangeCommand(std::uint32_t id)
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return;
    std::unique_ptr<CDrawAssistCmd> command = CDrawAssistCmd::Create(id, vc);
    if (!command) return;
    const CDrawAssistCmd::Row* row = CDrawAssistCmd::FindRow(id);
    // The order tools work on the indicated button; the others on the page
    // of the selection.
    const CTargID target = row->family == CDrawAssistCmd::Family::Order ? vc->GetIndicated(0) : vc->GetSelectionPage();
    const std::int32_t status = command->Execute(target);
    if (status != CDrawAssistCmd::kSuccess &&
        !(status == CDrawAssistCmd::kFailure && Unnecessary(command->LastResult()))) {
        const char* aborted = AbortedText(*row);
        const std::string text = command->GetStatusText(status);
        std::vector<char> message(std::strlen(aborted) + text.size() + 1);
        std::snprintf(message.data(), message.size(), aborted, text.c_str());
        if (IUiPrompt* prompt = m_application.UiPrompt()) prompt->ShowMessage(message.data(), MB_ICONINFORMATION);
    }
    UpdateCommandStates();
}

void CMainFrame::ShowAlignmentSizing()
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return;
    CAlignmentSizingDialog::Services services;
    services.docManager = m_application.GetDocManager();
    services.viewController = vc;
    services.prompt = m_application.UiPrompt();
    services.settings = &m_application.Settings();
    services.settingsKey = std::string(CRavlin5::kUserKey) + "\\" + CAlignmentSizingSettings::kSection;
    CAlignmentSizingDialog dialog(services, this);
    std::vector<std::pair<std::int32_t, std::int32_t>> items;
    for (const CVCPageItem* item : vc->GetSelectedItems()) items.emplace_back(item->holderId, item->buttonId);
    const CTargID page = vc->GetSelectionPage();
    if (!dialog.SetSelection(page.PanelID(), page.PageID(), items, true)) return;
    (void)dialog.exec();
    UpdateCommandStates();
}

void CMainFrame::ShowPowerAssign()
{
    m_resultsSlots.Fill(
        EResultsSlot::PowerAssign,
        [this]() -> QWidget* {
            CPowerAssignDlg::Services services;
            services.docManager = m_application.GetDocManager();
            services.viewController = m_application.GetViewController();
            services.prompt = m_application.UiPrompt();
            services.settings = &m_application.Settings();
            services.settingsKey = std::string(CRavlin5::kUserKey) + "\\Settings\\Power Assign";
            // The close posts its message; the frame then destroys the window.
            services.closed = [this] {
                QTimer::singleShot(0, this, [this] {
                    OnResultsWindowClosed(CResultsSlots::CloseMessage(EResultsSlot::PowerAssign));
                });
            };
            auto* dialog = new CPowerAssignDlg(services, this);
            dialog->show();
            return dialog;
        },
        "Power Assign");
}
