// The view controller's and the page views' preferences, read from the
// preferences store. The few values the view controller remembers for
// itself (the apply-to-all answer, the last secondary fonts) are kept under
// the same key, written at once.
#pragma once

#include "ui/viewctl/IViewPreferences.h"

class CPreferences;

class CViewControllerPreferences : public IViewPreferences {
public:
    static constexpr const char* kApplyToAll = "ApplyToAll";
    static constexpr const char* kSecondaryFontFirst = "Last Secondary Font State 1";
    static constexpr const char* kSecondaryFontOthers = "Last Secondary Font";
    static constexpr const char* kSecondaryFontSizeFirst = "Last Secondary Font Size State 1";
    static constexpr const char* kSecondaryFontSizeOthers = "Last Secondary Font Size";

    explicit CViewControllerPreferences(CPreferences& preferences) : m_preferences(preferences) {}

    bool IsUndoSelectionChangeOn() const override;
    bool IsShowAffectedPagesOn() const override;
    bool IsFlushPagesOnSaveOn() const override;
    bool IsShowFunctionCodesOn() const override;
    bool IsRetainToolOn() const override;
    CViewDisplaySettings ReadDisplaySettings() const override;
    bool ReadApplyToAll(std::int32_t* value) const override;
    void WriteApplyToAll(std::int32_t value) override;
    void SetLastSecondaryFont(bool firstState, const std::string& fontName) override;
    void SetLastSecondaryFontSize(bool firstState, std::int32_t size) override;

private:
    CPreferences& m_preferences;
};
