/*
 * Menu command ids are looked up in one table whose rows say which family serves the command and
 * what its request carries. Create picks the family's class from the row, and Execute checks the
 * target, fills a new request with action, type, panel and page, lets the derived BuildCommand add
 * the rest and passes it to the view controller. FillFromSelection is the shared helper for
 * families that work on the whole selection. The view controller's last result is kept in the
 * object so that GetStatusText can explain a failure afterwards.
 */
#include "ui/viewctl/arrange/CDrawAssistCmd.h"

#include "model/arrange/CArrangeItems.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "platform/Trace.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/arrange/CAlignButtonsCmd.h"
#include "ui/viewctl/arrange/COrderButtonsCmd.h"
#include "ui/viewctl/arrange/CSizeButtonsCmd.h"

#include <new>
#include <vector>

namespace {

using F = CDrawAssistCmd::Family;
// The property id of the request's data item tells the tool family: kA for align and spacing rows,
// kS for sizing, kO for stacking order.
constexpr std::int32_t kA = kPropToolAssistButtonToolAssist1701;
constexpr std::int32_t kS = kPropToolAssistButtonToolAssist1702;
constexpr std::int32_t kO = kPropToolAssistButtonToolAssist1703;

// FindRow returns the first match, so each command id may appear once. The mode alone need not
// identify a command: 33138 and 33139 both send mode 14, and CSizeButtonsCmd::VideoCropLines tells
// them apart by id, giving 60 and 0. A minimum of 0 marks the two shift rows, which act on the
// target button and not on the selection.
constexpr CDrawAssistCmd::Row kRows[] = {
    {32889, F::Order, CA_Order, kO, 3, "Bring To Front", 1},
    {32890, F::Order, CA_Order, kO, 2, "Send To Back", 1},
    {32891, F::Order, CA_Order, kO, 5, "Shift Button Up", 0},
    {32892, F::Order, CA_Order, kO, 4, "Shift Button Down", 0},
    {32893, F::Align, CA_Align, kA, 3, "Align Left", 2},
    {32894, F::Align, CA_Align, kA, 7, "Align Horizontal Center", 2},
    {32895, F::Align, CA_Align, kA, 5, "Align Right", 2},
    {32896, F::Align, CA_Align, kA, 4, "Align Top", 2},
    {32897, F::Align, CA_Align, kA, 8, "Align Vertical Center", 2},
    {32898, F::Align, CA_Align, kA, 6, "Align Bottom", 2},
    {32899, F::Size, CA_Size, kS, 1, "Make Same Width", 2},
    {32900, F::Size, CA_Size, kS, 2, "Make Same Height", 2},
    {32901, F::Size, CA_Size, kS, 3, "Make Same Size", 2},
    {32902, F::Align, CA_Spacing, kA, 14, "Equal Horiz. Spacing", 2},
    {32903, F::Align, CA_Spacing, kA, 16, "Increase Horiz. Spacing", 2},
    {32904, F::Align, CA_Spacing, kA, 18, "Decrease Horiz. Spacing", 2},
    {32905, F::Align, CA_Spacing, kA, 12, "Remove Horiz. Spacing", 2},
    {32906, F::Align, CA_Spacing, kA, 13, "Equal Vert. Spacing", 2},
    {32907, F::Align, CA_Spacing, kA, 15, "Increase Vert. Spacing", 2},
    {32908, F::Align, CA_Spacing, kA, 17, "Decrease Vert. Spacing", 2},
    {32909, F::Align, CA_Spacing, kA, 11, "Remove Vert. Spacing", 2},
    {32973, F::Align, CA_Align, kA, 9, "Center Horizontally", 1},
    {32974, F::Align, CA_Align, kA, 10, "Center Vertically", 1},
    {32975, F::Size, CA_Size, kS, 7, "Size Ideal For Border", 1},
    {32976, F::Size, CA_Size, kS, 8, "Increase Width For Border", 1},
    {32977, F::Size, CA_Size, kS, 10, "Decrease Width For Border", 1},
    {32978, F::Size, CA_Size, kS, 9, "Increase Height For Border", 1},
    {32979, F::Size, CA_Size, kS, 11, "Decrease Height For Border", 1},
    {32986, F::Size, CA_Size, kS, 12, "Size To Image", 1},
    {33137, F::Size, CA_Size, kS, 13, "Size To 4:3 Video", 1},
    {33138, F::Size, CA_Size, kS, 14, "Size To 16:9 Letterbox Video", 1},
    {33139, F::Size, CA_Size, kS, 14, "Size To 16:9 Anamorphic Video", 1},
    {33140, F::Size, CA_Size, kS, 15, "Size To 1.85:1 Letterbox Video", 1},
    {33141, F::Size, CA_Size, kS, 15, "Size To 1.85:1 Anamorphic Video", 1},
    {33142, F::Size, CA_Size, kS, 16, "Size To 2.35:1 Letterbox Video", 1},
    {33143, F::Size, CA_Size, kS, 16, "Size To 2.35:1 Anamorphic Video", 1},
};

}  // namespace

// The returned pointer refers to the static table, so it stays valid for the life of the program
// and must not be deleted.
const CDrawAssistCmd::Row* CDrawAssistCmd::FindRow(std::uint32_t commandId)
{
    for (const Row& row : kRows)
        if (row.commandId == commandId) return &row;
    return nullptr;
}

// The family in the row decides the class, and default covers Size. A new family therefore needs
// its own case here, or its commands would be built as CSizeButtonsCmd.
std::unique_ptr<CDrawAssistCmd> CDrawAssistCmd::Create(std::uint32_t commandId, CViewController* viewController)
{
    const Row* row = FindRow(commandId);
    if (!row) return nullptr;
    switch (row->family) {
    case Family::Align: return std::make_unique<CAlignButtonsCmd>(commandId, viewController);
    case Family::Order: return std::make_unique<COrderButtonsCmd>(commandId, viewController);
    default: return std::make_unique<CSizeButtonsCmd>(commandId, viewController);
    }
}

// The view controller is held as a plain pointer and is not owned; it has to outlive the command
// object.
CDrawAssistCmd::CDrawAssistCmd(std::uint32_t commandId, CViewController* viewController)
    : m_commandId(commandId), m_viewController(viewController)
{
}

CDrawAssistCmd::~CDrawAssistCmd() = default;

// The checks run from the command to the panel, the page and the page kind, and the first one that
// fails decides the status. Nothing reaches the view controller until BuildCommand has returned
// kSuccess.
std::int32_t CDrawAssistCmd::Execute(const CTargID& target)
{
    const Row* row = FindRow(m_commandId);
    // Being in the table is not enough: IsSupported also asks the derived class, so an align
    // object constructed directly with an order id ends here.
    if (!row || !IsSupported(m_commandId)) return kNotSupported;
    if (target.PanelID() <= 0) return kInvalidPanel;
    if (target.PageID() <= 0) return kInvalidPage;
    const std::int32_t kind = target.PageKind();
    if (kind != CTargID::kKindPage && kind != CTargID::kKindPopupPage) return kInvalidPageType;
    const bool popup = kind == CTargID::kKindPopupPage;
    auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
    if (!command) {
        TraceMessage("%%%%%% CDrawAssistCmd: Encountered unexpected exception creating CQ8Command object! %%%%%%\n");
        return kException;
    }
    command->SetAction(row->action);
    command->SetType(popup ? CT_PopupPage : CT_Page);
    command->SetPanelID(target.PanelID());
    // The target's page id goes into one of two fields. The derived BuildCommand methods read it
    // back as PageID() when that is above 0 and otherwise as PopupPageID(), so this has to be set
    // before BuildCommand runs.
    if (popup) command->SetPopupPageID(target.PageID());
    else command->SetPageID(target.PageID());
    command->SetUndoable(VARIANT_TRUE);
    std::int32_t status = BuildCommand(command.get());
    if (status == kSuccess) status = ProcessCommand(command.get());
    return status;
}

// Anything but S_OK counts as a failure, S_FALSE included. The raw result is stored first because
// the status kFailure alone does not say what went wrong.
std::int32_t CDrawAssistCmd::ProcessCommand(CQ8Command* command)
{
    if (!command || !m_viewController) return kException;
    m_lastResult = m_viewController->ProcessCommand(command, 2);
    return m_lastResult != S_OK ? kFailure : kSuccess;
}

// Fills the request in place and may leave it partly filled: on kInvalidSelection the name and
// data item are already set. Callers must drop the request on any status other than kSuccess, as
// Execute does.
std::int32_t CDrawAssistCmd::FillFromSelection(CQ8Command* command, const Row& row, const char* traceText)
{
    command->SetNameIfEmpty(row.name);
    // The row's mode is the value of the data item, and its property names the tool. Align Left,
    // for example, becomes property kA with value 3.
    VARIANT mode = VARIANT::I4(row.mode);
    auto item = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(row.propertyId, &mode));
    if (!item) {
        if (traceText) TraceMessage("%s", traceText);
        return kException;
    }
    command->SetDataItem(std::move(item));
    if (!m_viewController) return kException;
    const std::vector<CVCPageItem*> items = m_viewController->GetSelectedItems();
    // With one item selected, Align Left (minimum 2) stops here, while Center Horizontally
    // (minimum 1) goes on.
    if (static_cast<std::int32_t>(items.size()) < row.minimum) return kInvalidSelection;
    std::vector<std::int32_t> packed;
    // Holder and button id travel together in one integer per item, since the selection can mix
    // buttons of the page with those of popup pages. The list keeps the order of the selection.
    for (const CVCPageItem* i : items) packed.push_back(CArrangeItems::Pack(i->holderId, i->buttonId));
    command->SetValueList(ArrangeLists::Make(VT_I4, packed));
    return kSuccess;
}

// For kFailure the text comes from m_lastResult, which the next run overwrites, so ask for it
// before executing again.
std::string CDrawAssistCmd::GetStatusText(std::int32_t status) const
{
    switch (status) {
    case kSuccess: return "Success";
    case kFailure: return GetErrorMessageText(m_lastResult);
    case kException: return "Unexpected exception";
    case kNotSupported: return "Command not supported";
    case kInvalidPanel: return "Invalid panel identifier";
    case kInvalidPage: return "Invalid page identifier";
    case kInvalidPageType: return "Invalid page type";
    case kInvalidSelection: return "Invalid button selection";
    case kInvalidButton: return "Invalid button identifier";
    default: return "Undefined error";
    }
}
