// The command-state rules of the button display, the state manager, the
// layout tools, the panel tools and transfer, and the remaining file, edit
// and view commands. A command whose editor or subsystem this program does
// not have is disabled by its rule through the snapshot's services.
#include "app/CCommandStates.h"
#include "app/MenuCommandIds.h"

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
    EnableAll(out, {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}, panel && sv.printing);
    Enable(out, ID_PANEL_RESOURCE_MANAGER, panel && sv.resourceManager);
    const bool roomForItems = !(s.pageCount >= 0 && s.pageCount >= 500);
    Enable(out, ID_FILE_PROJECT_PROPERTIES, panel && roomForItems && sv.projectProperties);
    Enable(out, ID_FILE_IMPORT, panel && roomForItems && sv.import);
    Enable(out, ID_FILE_SAVE_AS_DIFFERENT_PANEL_TYPE,
           !s.resultsWindowOpen && s.panelId >= 1 && !s.panelLocked && sv.panelTypeConversion);
    Enable(out, ID_TRANSFER_SEND_TO_PANEL, panel && sv.transferDialogs);
    EnableAll(out, {ID_TRANSFER_SEND_FILE_TO_PANEL, ID_TRANSFER_RECEIVE_FROM_PANEL}, sv.transferDialogs);
    Enable(out, ID_EDIT_FIND, !s.findWindowOpen && s.panelId > 0 && sv.find);
    Enable(out, ID_EDIT_FIND_REPLACE, !s.findWindowOpen && s.panelId > 0 && !s.panelLocked && sv.find);
    // Editing aids.
    out[ID_EDIT_APPLY_TO_ALL].checked = s.applyToAll;
    out[ID_EDIT_APPLY_TO_ALL].enabled = s.hasViewController;
    if (s.hasViewController) Enable(out, ID_EDIT_PREFERENCES, sv.preferences);
    Enable(out, ID_PANEL_EDIT_PALETTES, panel && !s.panelLocked && sv.palettes);
}

void DrawingBarRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    // The draw tool is armed while a button or list-box draw tool can draw.
    const bool usable = s.hasViewController && s.selectionPanelId != 0 && !s.selectionPanelLocked && s.openPages;
    const bool armed = usable && ((s.editMode == 0 && s.selectionPagePopupType != 3 && s.selectionPageId < 1002) ||
                                  (s.editMode == 5 && s.selectionPageId < 1002));
    const bool bar = s.services.drawingBar;
    EnableAll(out,
              {ID_DRAW_BUTTON_STATE, ID_DRAW_BORDER_FAMILY, ID_DRAW_FONT, ID_DRAW_FONT_SIZE, ID_DRAW_TEXT_COLOR,
               ID_DRAW_FILL_COLOR, ID_DRAW_BORDER_COLOR},
              bar && armed && s.openPages);
    Enable(out, ID_DRAW_BUTTON_STYLE, bar && armed && s.openPages && s.editMode != 5);
    out[ID_VIEW_TOOLBARS_DRAWING_TOOLBAR].checked = s.showDrawingToolbar;
    out[ID_VIEW_TOOLBARS_DRAWING_TOOLBAR].enabled = bar;
}

void ButtonDisplayRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const bool button = s.firstSelectedLevel == 6;
    const std::int32_t n = s.displayComboCount, current = s.displayComboCurrent;
    const bool many = !s.displayComboPresent || n > 1;
    Enable(out, ID_BUTTON_DISPLAY_STATE_COMBO, button && many);
    Enable(out, ID_BUTTON_CHOOSE_DISPLAY_STATE, button && many && s.services.displayStateDialog);
    Enable(out, ID_BUTTON_DISPLAY_NEXT_STATE,
           button && (!s.displayComboPresent || (n >= 2 && current >= 0 && current < n - 1)));
    Enable(out, ID_BUTTON_DISPLAY_PREVIOUS_STATE, button && (!s.displayComboPresent || (current > 0 && n > 1)));
    // The preview commands are the pane's while it shows.
    EnableAll(out, {ID_BUTTON_PREVIEW_ENABLE_DISABLE, ID_BUTTON_PREVIEW_SOUND_ON_OFF, ID_BUTTON_PREVIEW_PUSH},
              s.buttonPreviewVisible && s.services.buttonPreview);
}

void StateRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const bool list = s.services.stateList;
    Enable(out, ID_STATES_ADD_STATES, list);
    EnableAll(out,
              {ID_STATES_INSERT_STATES, ID_STATES_SET_AS_MAX_ACTIVE_STATE, ID_STATES_SET_AS_DISPLAY_STATE,
               ID_STATES_REVERSE_STATES, ID_STATES_BORDER_COLOR, ID_STATES_FILL_COLOR, ID_STATES_TEXT_COLOR,
               ID_STATES_TEXT_EFFECT_COLOR, ID_STATES_ALL_COLORS, ID_STATES_OVERALL_OPACITY, ID_STATES_BITMAP_POSITION,
               ID_STATES_TEXT_POSITION, ID_STATES_ALL_POSITIONS, ID_STATES_TEXT_SIZE},
              s.stateManagerVisible && list);
    Enable(out, ID_STATES_ANIMATION_WIZARD, !Any(s.summary.kindFlags, 0xF0000) && list);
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
    EnableAll(out, {ID_LAYOUT_BRING_TO_FRONT, ID_LAYOUT_SEND_TO_BACK}, order && s.indicatedCount >= 1);
    EnableAll(out, {ID_LAYOUT_SHIFT_BUTTON_UP, ID_LAYOUT_SHIFT_BUTTON_DOWN}, order && s.indicatedCount == 1);
    const bool pair = (b == 2 && i == 0 && u == 0 && a == 0) || (u == 2 && m.popupPages == 1 && b == 0 && i == 0 && a == 0);
    EnableAll(out, {ID_LAYOUT_SEND_BEHIND_SECOND, ID_LAYOUT_BRING_IN_FRONT_OF_SECOND},
              view && !Any(m.kindFlags, 0xF0000) && open && pair);

    const std::int32_t total = b + i + u + a;
    auto align = [&](std::uint32_t mask, std::int32_t least) {
        return view && !Any(m.kindFlags, mask) && total >= least && !(b != 0 && u != 0) && m.popupPages <= 1 &&
               noExternal && open;
    };
    EnableRange(out, ID_LAYOUT_ALIGN_LEFT, ID_LAYOUT_ALIGN_BOTTOM, align(0x40000, 2));
    EnableAll(out, {ID_LAYOUT_CENTER_IN_PAGE_HORIZONTAL, ID_LAYOUT_CENTER_IN_PAGE_VERTICAL}, align(0x40000, 1));
    for (std::uint32_t id = ID_LAYOUT_HORIZONTAL_SPACING_EQUAL; id <= ID_LAYOUT_VERTICAL_SPACING_REMOVE; ++id)
        Enable(
            out, id,
            align(0x50000, id == ID_LAYOUT_HORIZONTAL_SPACING_EQUAL || id == ID_LAYOUT_VERTICAL_SPACING_EQUAL ? 3 : 2));
    EnableRange(out, ID_LAYOUT_MAKE_SAME_SIZE_WIDTH, ID_LAYOUT_MAKE_SAME_SIZE_BOTH,
                view && !Any(m.kindFlags, 0x50000) && total >= 2 && noExternal && open);
    const bool sized = view && !Any(m.kindFlags, 0x50000) && a == 0 && b + i + u >= 1 && noExternal && open;
    EnableAll(out, {ID_LAYOUT_SIZE_TO_IMAGE, ID_LAYOUT_SIZE_4_3}, sized);
    EnableRange(out, ID_LAYOUT_VIDEO_4_3, ID_LAYOUT_VIDEO_2_35_1_ANAMORPHIC, sized);
    EnableRange(out, ID_LAYOUT_IDEAL, ID_LAYOUT_DECREASE_HEIGHT_BY_INCREMENT, sized && s.selectedItemsHaveBorders);
    Enable(out, ID_LAYOUT_ALIGNMENT_SIZING,
           !Any(m.kindFlags, 0x40000) && a == 0 && b + i + u >= 2 && noExternal && open && s.services.alignmentDialog);
    Enable(out, ID_IMAGE_TEXT_POSITIONING, s.panelId > 0 && s.firstIndicatedPageId > 0 && !Any(m.kindFlags, 0x50000) &&
                           s.services.positioning);
}

void PanelToolRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const auto& sv = s.services;
    const bool panel = s.panelId > 0;
    Enable(out, ID_PAGE_COPY_IMAGE_TO_CLIPBOARD,
           panel && s.firstIndicatedPageId >= 1 && s.firstIndicatedPageId <= 1001 && sv.copyImage);
    Enable(out, ID_PANEL_EXPORT_PAGE_IMAGES, panel && sv.pageExport);
    Enable(out, ID_PANEL_EDIT_SUB_PAGE_SETS, s.panelId != 0 && s.panelTypeFlag.value_or(false) && sv.subPageSetEditor);
    Enable(out, ID_PANEL_EDIT_DROP_TARGET_GROUPS, s.panelId != 0 && sv.dropGroupEditor);
    Enable(out, ID_PANEL_REFRESH_DYNAMIC_IMAGES, s.panelId >= 1 && s.dynamicImageCount >= 1 && sv.dynamicImageRefresh);
    Enable(out, ID_PANEL_VERIFY_EVENT_ACTIONS, !s.resultsWindowOpen && panel && !s.panelLocked && sv.verifications);
    Enable(out, ID_PANEL_VERIFY_FUNCTION_MAPS, panel && !s.panelLocked && sv.verifications);
    EnableRange(out, ID_PANEL_REPORT_COMMA_SEPARATED_FORMAT, ID_PANEL_REPORT_WEB_PAGE_FORMAT, panel && sv.report);
    Enable(out, ID_VIEW_PROPERTY_PAINTER, panel && sv.propertyPainter);
    Enable(out, ID_ERRORS_REPORT, panel && !s.resultsWindowOpen);
    Enable(out, ID_PASTE_CONTROLS, !s.pasteControlsWindowOpen && s.panelId >= 1 && !s.panelLocked && sv.pasteControls);
    Enable(out, ID_POWER_ASSIGN, !s.powerAssignWindowOpen && s.panelId >= 1 && !s.panelLocked &&
                           !Any(s.summary.kindFlags, 0xF0000) && sv.powerAssign);
}

void TransferRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const bool dialogs = s.services.transferDialogs;
    Enable(out, ID_TRANSFER_CONNECT, s.transferManager && !s.transferClosing && !s.transferOpen && dialogs);
    const bool disconnect = s.transferManager && !s.transferClosing && s.transferOpen;
    Enable(out, ID_TRANSFER_DISCONNECT, disconnect && dialogs);
    if (!s.minimised) {
        char text[300];
        if (out[ID_TRANSFER_DISCONNECT].enabled)
            std::snprintf(text, sizeof text, "&Disconnect from %s", s.connectionName.c_str());
        else
            std::snprintf(text, sizeof text, "&Disconnect from Master");
        out[ID_TRANSFER_DISCONNECT].text = text;
        out[ID_TRANSFER_REDO_LAST_TRANSFER].text =
            s.redoTransferText.empty() ? std::string("Redo Last &Transfer") : s.redoTransferText;
    }
    Enable(out, ID_TRANSFER_REDO_LAST_TRANSFER, !s.redoTransferText.empty() && dialogs);
    const bool listed = s.transferStatusVisible && dialogs;
    Enable(out, ID_TRANSFER_CANCEL_TRANSFER, listed && s.transferCancelEnabled);
    Enable(out, ID_TRANSFER_CLEAR_TRANSFER, listed && s.transferClearEnabled);
    Enable(out, ID_TRANSFER_CLEAR_ALL_COMPLETED_TRANSFERS, listed && s.transferClearAllEnabled);
    Enable(out, ID_TRANSFER_CANCEL_ALL_PENDING, s.pendingTransfersAfterCurrent && dialogs);
    Check(out, ID_TRANSFER_CLOSE_STATUS_WHEN_EMPTY, dialogs, s.closeTransferStatusWhenEmpty);
}

void ViewRules(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    const auto& sv = s.services;
    for (std::uint32_t id = ID_USER_TOOLBAR_FIRST; id <= ID_USER_TOOLBAR_LAST; ++id) {
        const unsigned bit = 1u << (id - ID_USER_TOOLBAR_FIRST);
        Check(out, id, sv.userToolbars && (s.userToolbarsPresent & bit) != 0, (s.userToolbarsVisible & bit) != 0);
    }
    Enable(out, ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS, !s.layoutSuspended);
    for (std::uint32_t id = ID_MAGNIFIER_2X; id <= ID_MAGNIFIER_8X; ++id)
        Check(out, id, sv.magnifier, sv.magnifier && static_cast<int>(id - ID_MAGNIFIER_FACTOR_BASE) == s.magnifierFactor);
    Enable(out, ID_VIEW_TOOLBARS_CUSTOMIZE, sv.customisation);
    EnableAll(out, {ID_HELP_CONTENTS, ID_HELP_KEYBOARD_MAP}, sv.help);
    Enable(out, ID_HELP_NETFRESH, sv.updateProgram);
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
