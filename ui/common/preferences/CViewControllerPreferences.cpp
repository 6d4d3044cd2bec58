/*
 * Answers the views' preference questions from the CPreferences object it holds by reference,
 * which must therefore outlive it. The switches and the display settings come from that object's
 * getters at each call, and nothing is kept here in between. The apply-to-all answer and the
 * secondary fonts go past those getters, straight to the settings store in the current user's
 * hive.
 */
#include "ui/common/preferences/CViewControllerPreferences.h"

#include "platform/settings/CSettingsStore.h"
#include "ui/common/preferences/CPreferences.h"

bool CViewControllerPreferences::IsUndoSelectionChangeOn() const { return m_preferences.GetUndoSelectionChange(); }
bool CViewControllerPreferences::IsShowAffectedPagesOn() const { return m_preferences.GetShowAffectedPagesOnUndo(); }
bool CViewControllerPreferences::IsFlushPagesOnSaveOn() const { return m_preferences.GetFlushPagesOnSave(); }
bool CViewControllerPreferences::IsShowFunctionCodesOn() const { return m_preferences.GetShowFunctionCodes(); }
bool CViewControllerPreferences::IsRetainToolOn() const { return m_preferences.GetRetainTool(); }

// The result is a snapshot by value: a caller that wants later changes has to ask again.
CViewDisplaySettings CViewControllerPreferences::ReadDisplaySettings() const
{
    const CPreferences& p = m_preferences;
    CViewDisplaySettings s;
    s.gutterColour = static_cast<std::uint32_t>(p.GetGutterColor());
    s.gridVisible = p.GetGridVisible() ? 1 : 0;
    s.gridStyle = p.GetGridStyle();
    s.gridSize = p.GetGridSize();
    s.gridSnapTolerance = p.GetGridSnapTolerance();
    s.gridColour = static_cast<std::uint32_t>(p.GetGridColor());
    s.snapToGrid = p.GetSnapToGrid() ? 1 : 0;
    p.GetCheckerboard(&s.checkerboardSize, &s.checkerboardBackground, &s.checkerboardForeground);
    return s;
}

bool CViewControllerPreferences::ReadApplyToAll(std::int32_t* value) const
{
    // The store holds unsigned words, so the answer is cast both ways: -1 is written as 4294967295
    // and read back as -1.
    std::uint32_t stored = 0;
    // The null test comes first, so nothing is read without a place to put it. On a failed read
    // *value keeps what the caller had in it.
    if (!value || m_preferences.Settings().GetDword(SettingsHive::CurrentUser, CPreferences::kKey, kApplyToAll,
                                                    &stored) != S_OK)
        return false;
    *value = static_cast<std::int32_t>(stored);
    return true;
}

void CViewControllerPreferences::WriteApplyToAll(std::int32_t value)
{
    // A failed write only loses the remembered answer.
    m_preferences.Settings().SetDword(SettingsHive::CurrentUser, CPreferences::kKey, kApplyToAll,
                                      static_cast<std::uint32_t>(value));
}

void CViewControllerPreferences::SetLastSecondaryFont(bool firstState, const std::string& fontName)
{
    // The two states have separate names, so writing one leaves the other's font as it was.
    m_preferences.Settings().SetText(SettingsHive::CurrentUser, CPreferences::kKey,
                                     firstState ? kSecondaryFontFirst : kSecondaryFontOthers, fontName);
}

void CViewControllerPreferences::SetLastSecondaryFontSize(bool firstState, std::int32_t size)
{
    m_preferences.Settings().SetDword(SettingsHive::CurrentUser, CPreferences::kKey,
                                      firstState ? kSecondaryFontSizeFirst : kSecondaryFontSizeOthers,
                                      static_cast<std::uint32_t>(size));
}
