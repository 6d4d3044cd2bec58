// The preference reads and writes of the view controller.
#pragma once

#include <cstdint>
#include <string>

// How the page views draw around and over the page.
struct CViewDisplaySettings {
    std::uint32_t gutterColour = 0;  // "Gutter Color", COLORREF 0x00BBGGRR
    std::int32_t gridVisible = 0;
    std::int32_t gridStyle = 1;
    std::int32_t gridSize = 8;
    std::int32_t gridSnapTolerance = 8;
    std::uint32_t gridColour = 0x808080;
    std::int32_t snapToGrid = 0;
    std::int32_t checkerboardSize = 12;
    std::uint32_t checkerboardBackground = 0xFFFFFF;
    std::uint32_t checkerboardForeground = 0xF0F0F0;
};

class IViewPreferences {
public:
    virtual ~IViewPreferences() = default;
    // "Undo selection change": select the touched buttons after an undo or redo.
    virtual bool IsUndoSelectionChangeOn() const = 0;
    // "Show affected page(s) on Undo": open the page an undo or redo touched.
    virtual bool IsShowAffectedPagesOn() const = 0;
    // "Flush Pages On Save": release the pages not shown after a save.
    virtual bool IsFlushPagesOnSaveOn() const = 0;
    // "Show function codes": the page views draw the buttons' function codes.
    virtual bool IsShowFunctionCodesOn() const { return false; }
    // "Retain tool": the drawing tool stays after a button or popup page is drawn.
    virtual bool IsRetainToolOn() const { return true; }
    // The gutter, grid, snapping and checkerboard values.
    virtual CViewDisplaySettings ReadDisplaySettings() const { return {}; }
    // "ApplyToAll": false when the value is not stored.
    virtual bool ReadApplyToAll(std::int32_t* value) const = 0;
    virtual void WriteApplyToAll(std::int32_t value) = 0;
    // The last secondary font (and size) chosen for a state, kept apart for
    // the first state and the others.
    virtual void SetLastSecondaryFont(bool firstState, const std::string& fontName) = 0;
    virtual void SetLastSecondaryFontSize(bool firstState, std::int32_t size) = 0;
};
