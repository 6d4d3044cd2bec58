// The rules that enable, check and caption the main window's commands: a
// pure evaluation of a snapshot of the view controller and the current
// panel. The frame takes the snapshot when a menu opens and while idle.
#pragma once

#include "ui/viewctl/CViewController.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct CCommandSnapshot {
    bool hasViewController = false;
    std::int32_t panelCount = -1;  // -1 when it could not be read
    // The current panel: that of the first indicated target.
    std::int32_t panelId = 0;
    bool panelLocked = false;
    std::int32_t pageCount = -1;   // the panel's "Item Count" of pages; -1 unreadable
    std::int32_t popupCount = -1;  // its count of popup pages; -1 unreadable
    bool openPages = false;
    // The selection page.
    std::int32_t selectionPanelId = 0;
    std::int32_t selectionPageId = 0;
    std::int32_t selectionPagePopupType = 0;
    bool selectionPanelLocked = false;
    std::int32_t editMode = 2;
    std::int32_t selectionSource = 0;
    std::int32_t nodeKind = 0;
    bool applyToAll = false;
    CViewController::SelectionSummary summary;
    bool summaryPanelLocked = false;
    std::int32_t summaryPagePopupType = 0;
    CViewController::SelectionSummary counts;
    std::int32_t pasteKind = 0;
    std::optional<std::string> undoName;  // set when there is a command to undo
    std::optional<std::string> redoName;
    std::int32_t selectedItemCount = 0;
    bool editFocusOnFirst = false;
    bool editFocusOnLast = false;
    std::size_t indicatedCount = 0;
    std::int32_t firstIndicatedTag = 0;
    // Views: the summary's popup page shown on the selection page's view;
    // popups shown on the page Hide All acts on; the summary page's view
    // and its external controls.
    bool summaryPopupShownOnSelectionPage = false;
    bool hideAllPageShowsPopups = false;
    bool summaryPageHasView = false;
    bool summaryPageShowsExternal = false;
    // The design-view preferences.
    bool gridVisible = false;
    bool snapToGrid = false;
    std::int32_t quickInputMode = 2;

    // ---- the further rule groups ----
    // What this program has built of the editors and subsystems the
    // commands need; a command whose part is missing is disabled by its rule.
    struct Services {
        bool printing = false;
        bool resourceManager = false;
        bool projectProperties = false;
        bool import = false;
        bool panelTypeConversion = false;
        bool transferDialogs = false;  // send, receive, connect and the transfer list
        bool find = false;
        bool preferences = false;
        bool palettes = false;
        bool drawingBar = false;
        bool displayStateDialog = false;
        bool buttonPreview = false;
        bool stateList = false;
        bool arrangeTools = false;  // the arrange command objects accept their ids
        bool alignmentDialog = false;
        bool positioning = false;
        bool copyImage = false;
        bool pageExport = false;
        bool subPageSetEditor = false;
        bool dropGroupEditor = false;
        bool dynamicImageRefresh = false;
        bool verifications = false;
        bool report = false;
        bool propertyPainter = false;
        bool propertiesGrabbed = false;  // the property clipboard holds a grab
        bool pasteControls = false;
        bool powerAssign = false;
        bool userToolbars = false;
        bool magnifier = false;
        bool customisation = false;
        bool help = false;
        bool updateProgram = false;  // off on this system
    } services;
    bool minimised = false;
    // The first indicated target: its level and page id; the "Button Count"
    // of its page (its popup item's popup page); -1 unreadable.
    std::int32_t firstIndicatedLevel = 0;
    std::int32_t firstIndicatedPageId = 0;
    std::int32_t firstIndicatedButtonCount = -1;
    // The first selected target's level (0 without a selection).
    std::int32_t firstSelectedLevel = 0;
    // The display-state list: absent, or its entries and current entry (-1 none).
    bool displayComboPresent = false;
    std::int32_t displayComboCount = 0;
    std::int32_t displayComboCurrent = -1;
    bool stateManagerVisible = false;
    bool buttonPreviewVisible = false;
    bool transferStatusVisible = false;
    // The Magnifier's factor (0 without the pane).
    int magnifierFactor = 0;
    // The results windows of the frame.
    bool resultsWindowOpen = false;
    bool pasteControlsWindowOpen = false;
    bool powerAssignWindowOpen = false;
    bool findWindowOpen = false;  // find or find-and-replace
    // The panel's feature flag for sub-page sets (unset: unreadable) and
    // its number of dynamic images.
    std::optional<bool> panelTypeFlag;
    std::int32_t dynamicImageCount = 0;
    // Every selected item of the current page has a readable border (true
    // when none is selected); read only while the arrange tools exist.
    bool selectedItemsHaveBorders = true;
    // The transfer manager: present, a connection closing, one open (its name).
    bool transferManager = false;
    bool transferClosing = false;
    bool transferOpen = false;
    std::string connectionName;
    bool pendingTransfersAfterCurrent = false;
    // The Transfer Status list's answers for its commands, and the text of
    // Redo Last Transfer when a repeat is possible (empty: disabled).
    bool transferCancelEnabled = false;
    bool transferClearEnabled = false;
    bool transferClearAllEnabled = false;
    std::string redoTransferText;
    bool closeTransferStatusWhenEmpty = false;
    // The user toolbars that exist and those shown (bit i: index i), and
    // the frame's layout suspension (no Dock All while set).
    std::uint16_t userToolbarsPresent = 0;
    std::uint16_t userToolbarsVisible = 0;
    bool layoutSuspended = false;
    bool showDrawingToolbar = true;
    // Show Popup Page(s): the first indicated target lies on a page (kind 3,
    // a page id) that has an open view; the panel's popup-page list reads.
    bool firstIndicatedOnPage = false;
    bool firstIndicatedPageHasView = false;
    bool popupListReadable = false;
};

struct CCommandState {
    bool enabled = false;
    std::optional<bool> checked;      // set for the commands that carry a check mark
    std::optional<std::string> text;  // a new menu text
};

// The states of the commands with a rule; commands not listed keep theirs.
std::map<std::uint32_t, CCommandState> EvaluateCommandStates(const CCommandSnapshot& s);
// The rule groups of the button display, states, layout, panel tools,
// transfer, the remaining file, edit and view commands (part of the above).
void EvaluateFurtherCommandStates(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out);
// The rules of Show Popup Page(s), the system page template and Apply To
// All (part of the above).
void EvaluatePageChoiceCommandStates(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out);
