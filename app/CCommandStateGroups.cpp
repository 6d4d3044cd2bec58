// The command-state rules of the button display, the state manager, the
// layout tools, the panel tools and transfer, and the remaining file, edit
// and view commands. A command whose editor or subsystem this program does
// not have is disabled by its rule through the snapshot's services.
#include "app/CCommandStates.h"

#include <cstdio>
#include <initializer_list>

namespace {

bool Any(std::uint32_t flags, std::uint32_t mask) { return (flags & mask) != 0; }

void Enable(std::map<std::uint32_t, CCommandState>& out, std::uint32_t id, bool enabled) { out[id].enabled = enabled; }

void EnableAll(std::map<std::uint32_t, CCommandState>& out, std::initializer_list<std::uint32_t> ids, bool enabled)
{
    for (std::uint32_t id : ids) out[id].enabled = enabled;
}

void EnableRange(std::map<std::uint32_t, CCommandState>& out, std::uint32_t first, std::uint32_t last, bool enabled)
{
    for (std::uint32_t id = first; id <= last; ++id) out[id].enabled = enabled;
}

void Check(std::map<std::uint32_t, CCommandState>& out, std::uint32_t id, bool enabled, bool checked)
{
    out[id].enabled = enabled;
    out[id].checked = checked;
}

void FileRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const auto& sv = s.services;
    const bool panel = s.panelId != 0;
    EnableAll(out, {32997, 32998, 57606}, panel && sv.printing);
    Enable(out, 32933, panel && sv.resourceManager);
    const bool roomForItems = !(s.pageCount >= 0 && s.pageCount >= 500);
    Enable(out, 32863, panel && roomForItems && sv.projectProperties);
    Enable(out, 32932, panel && roomForItems && sv.import);
    Enable(out, 32958, !s.resultsWindowOpen && s.panelId >= 1 && !s.panelLocked && sv.panelTypeConversion);
    Enable(out, 32953, panel && sv.transferDialogs);
    EnableAll(out, {33149, 32959}, sv.transferDialogs);
    Enable(out, 57636, !s.findWindowOpen && s.panelId > 0 && sv.find);
    Enable(out, 33043, !s.findWindowOpen && s.panelId > 0 && !s.panelLocked && sv.find);
    // Editing aids.
    out[107].checked = s.applyToAll;
    out[107].enabled = s.hasViewController;
    if (s.hasViewController) Enable(out, 32854, sv.preferences);
    Enable(out, 33148, panel && !s.panelLocked && sv.palettes);
}

void DrawingBarRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    // The draw tool is armed while a button or list-box draw tool can draw.
    const bool usable = s.hasViewController && s.selectionPanelId != 0 && !s.selectionPanelLocked && s.openPages;
    const bool armed = usable && ((s.editMode == 0 && s.selectionPagePopupType != 3 && s.selectionPageId < 1002) ||
                                  (s.editMode == 5 && s.selectionPageId < 1002));
    const bool bar = s.services.drawingBar;
    EnableAll(out, {32868, 32869, 32870, 32872, 32873, 32874, 32875}, bar && armed && s.openPages);
    Enable(out, 32871, bar && armed && s.openPages && s.editMode != 5);
    out[32881].checked = s.showDrawingToolbar;
    out[32881].enabled = bar;
}

void ButtonDisplayRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const bool button = s.firstSelectedLevel == 6;
    const std::int32_t n = s.displayComboCount, current = s.displayComboCurrent;
    const bool many = !s.displayComboPresent || n > 1;
    Enable(out, 33051, button && many);
    Enable(out, 33055, button && many && s.services.displayStateDialog);
    Enable(out, 33050, button && (!s.displayComboPresent || (n >= 2 && current >= 0 && current < n - 1)));
    Enable(out, 33049, button && (!s.displayComboPresent || (current > 0 && n > 1)));
    // The preview commands are the pane's while it shows.
    EnableAll(out, {32962, 32963, 32994}, s.buttonPreviewVisible && s.services.buttonPreview);
}

void StateRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const bool list = s.services.stateList;
    Enable(out, 32856, list);
    EnableAll(out,
              {32858, 32882, 33056, 33096, 32965, 32966, 32967, 33097, 33077, 33089, 32968, 32970, 33078, 33018},
              s.stateManagerVisible && list);
    Enable(out, 32860, !Any(s.summary.kindFlags, 0xF0000) && list);
}

void LayoutRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const auto& m = s.summary;
    const std::int32_t b = m.pageButtons, i = m.popupItems, u = m.popupButtons, a = m.appWindows;
    const bool view = s.selectionSource == 0 && s.services.arrangeTools;
    const bool open = !s.summaryPanelLocked;
    const bool noExternal = m.externalButtons == 0;

    // Order: the first indicated target is a button of a page holding more than one.
    const bool order = view && !Any(m.kindFlags, 0xC0000) && s.firstIndicatedLevel == 6 && !s.panelLocked &&
                       s.firstIndicatedButtonCount > 1;
    EnableAll(out, {32889, 32890}, order && s.indicatedCount >= 1);
    EnableAll(out, {32891, 32892}, order && s.indicatedCount == 1);
    const bool pair = (b == 2 && i == 0 && u == 0 && a == 0) || (u == 2 && m.popupPages == 1 && b == 0 && i == 0 && a == 0);
    EnableAll(out, {33129, 33130}, view && !Any(m.kindFlags, 0xF0000) && open && pair);

    const std::int32_t total = b + i + u + a;
    auto align = [&](std::uint32_t mask, std::int32_t least) {
        return view && !Any(m.kindFlags, mask) && total >= least && !(b != 0 && u != 0) && m.popupPages <= 1 &&
               noExternal && open;
    };
    EnableRange(out, 32893, 32898, align(0x40000, 2));
    EnableAll(out, {32973, 32974}, align(0x40000, 1));
    for (std::uint32_t id = 32902; id <= 32909; ++id)
        Enable(out, id, align(0x50000, id == 32902 || id == 32906 ? 3 : 2));
    EnableRange(out, 32899, 32901, view && !Any(m.kindFlags, 0x50000) && total >= 2 && noExternal && open);
    const bool sized = view && !Any(m.kindFlags, 0x50000) && a == 0 && b + i + u >= 1 && noExternal && open;
    EnableAll(out, {32986, 32987}, sized);
    EnableRange(out, 33137, 33143, sized);
    EnableRange(out, 32975, 32979, sized && s.selectedItemsHaveBorders);
    Enable(out, 33150, !Any(m.kindFlags, 0x40000) && a == 0 && b + i + u >= 2 && noExternal && open &&
                           s.services.alignmentDialog);
    Enable(out, 32996, s.panelId > 0 && s.firstIndicatedPageId > 0 && !Any(m.kindFlags, 0x50000) &&
                           s.services.positioning);
}

void PanelToolRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const auto& sv = s.services;
    const bool panel = s.panelId > 0;
    Enable(out, 33046, panel && s.firstIndicatedPageId >= 1 && s.firstIndicatedPageId <= 1001 && sv.copyImage);
    Enable(out, 33047, panel && sv.pageExport);
    Enable(out, 33005, s.panelId != 0 && s.panelTypeFlag.value_or(false) && sv.subPageSetEditor);
    Enable(out, 33054, s.panelId != 0 && sv.dropGroupEditor);
    Enable(out, 33100, s.panelId >= 1 && s.dynamicImageCount >= 1 && sv.dynamicImageRefresh);
    Enable(out, 32988, !s.resultsWindowOpen && panel && !s.panelLocked && sv.verifications);
    Enable(out, 33153, panel && !s.panelLocked && sv.verifications);
    EnableRange(out, 33001, 33003, panel && sv.report);
    Enable(out, 33070, panel && sv.propertyPainter);
    Enable(out, 32992, panel && !s.resultsWindowOpen);
    Enable(out, 32990, !s.pasteControlsWindowOpen && s.panelId >= 1 && !s.panelLocked && sv.pasteControls);
    Enable(out, 32982, !s.powerAssignWindowOpen && s.panelId >= 1 && !s.panelLocked &&
                           !Any(s.summary.kindFlags, 0xF0000) && sv.powerAssign);
}

void TransferRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const bool dialogs = s.services.transferDialogs;
    Enable(out, 33079, s.transferManager && !s.transferClosing && !s.transferOpen && dialogs);
    const bool disconnect = s.transferManager && !s.transferClosing && s.transferOpen;
    Enable(out, 33080, disconnect && dialogs);
    if (!s.minimised) {
        char text[300];
        if (out[33080].enabled)
            std::snprintf(text, sizeof text, "&Disconnect from %s", s.connectionName.c_str());
        else
            std::snprintf(text, sizeof text, "&Disconnect from Master");
        out[33080].text = text;
        // Nothing to redo without the transfer list's last job.
        out[33086].text = "Redo Last &Transfer";
    }
    Enable(out, 33086, false);
    EnableAll(out, {33087, 33085, 33084}, s.transferStatusVisible && dialogs);
    Enable(out, 33088, s.pendingTransfersAfterCurrent && dialogs);
    Check(out, 33099, dialogs, s.closeTransferStatusWhenEmpty);
}

void ViewRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const auto& sv = s.services;
    for (std::uint32_t id = 32793; id <= 32802; ++id) Check(out, id, sv.userToolbars, false);
    EnableRange(out, 33112, 33118, sv.magnifier);
    Enable(out, 32770, sv.customisation);
    EnableAll(out, {32851, 33103}, sv.help);
    Enable(out, 33135, sv.updateProgram);
}

}  // namespace

void EvaluateFurtherCommandStates(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    FileRules(s, out);
    DrawingBarRules(s, out);
    ButtonDisplayRules(s, out);
    StateRules(s, out);
    LayoutRules(s, out);
    PanelToolRules(s, out);
    TransferRules(s, out);
    ViewRules(s, out);
    EvaluatePageChoiceCommandStates(s, out);
}
