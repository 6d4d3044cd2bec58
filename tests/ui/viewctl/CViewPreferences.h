// A test double of the view controller's preferences: read straight from the
// settings store under the user-preferences key, with their defaults for
// values never stored.
#pragma once

#include "ui/viewctl/IViewPreferences.h"

class CSettingsStore;

// Holds only a reference to the store, which must therefore outlive this object. The switches pass
// through ReadSwitch with their own default, and the display settings through ReadNumber.
class CViewPreferences : public IViewPreferences {
public:
    static constexpr const char* kKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\User Preferences";
    // Values are found by these exact names: with a changed string the reader no longer sees what
    // was stored under the old one and gives its default.
    static constexpr const char* kUndoSelectionChange = "Undo selection change";
    static constexpr const char* kShowAffectedPages = "Show affected page(s) on Undo";
    static constexpr const char* kFlushPagesOnSave = "Flush Pages On Save";
    static constexpr const char* kApplyToAll = "ApplyToAll";
    static constexpr const char* kShowFunctionCodes = "Show function codes";
    static constexpr const char* kRetainTool = "Retain tool";
    // The names with "State 1" are used when firstState is true, the plain ones otherwise, so the
    // two cases never overwrite each other's font or size.
    static constexpr const char* kSecondaryFontFirst = "Last Secondary Font State 1";
    static constexpr const char* kSecondaryFontOthers = "Last Secondary Font";
    static constexpr const char* kSecondaryFontSizeFirst = "Last Secondary Font Size State 1";
    static constexpr const char* kSecondaryFontSizeOthers = "Last Secondary Font Size";

    explicit CViewPreferences(CSettingsStore& store) : m_store(store) {}

    // The defaults differ: flushing pages on save and retaining the tool are on when nothing is
    // stored, the other three switches are off.
    bool IsUndoSelectionChangeOn() const override { return ReadSwitch(kUndoSelectionChange, false); }
    bool IsShowAffectedPagesOn() const override { return ReadSwitch(kShowAffectedPages, false); }
    bool IsFlushPagesOnSaveOn() const override { return ReadSwitch(kFlushPagesOnSave, true); }
    bool IsShowFunctionCodesOn() const override { return ReadSwitch(kShowFunctionCodes, false); }
    bool IsRetainToolOn() const override { return ReadSwitch(kRetainTool, true); }
    CViewDisplaySettings ReadDisplaySettings() const override;
    // Has no default: false means that nothing could be read.
    bool ReadApplyToAll(std::int32_t* value) const override;
    void WriteApplyToAll(std::int32_t value) override;
    void SetLastSecondaryFont(bool firstState, const std::string& fontName) override;
    void SetLastSecondaryFontSize(bool firstState, std::int32_t size) override;

private:
    bool ReadSwitch(const char* name, bool fallback) const;
    std::uint32_t ReadNumber(const char* name, std::uint32_t fallback) const;

    CSettingsStore& m_store;
};
