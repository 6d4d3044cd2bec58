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
};

struct CCommandState {
    bool enabled = false;
    std::optional<bool> checked;      // set for the commands that carry a check mark
    std::optional<std::string> text;  // a new menu text
};

// The states of the commands with a rule; commands not listed keep theirs.
std::map<std::uint32_t, CCommandState> EvaluateCommandStates(const CCommandSnapshot& s);
