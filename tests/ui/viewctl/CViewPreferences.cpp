/*
 * Reads and writes the preferences as values of one key in the current user's hive. Nothing is
 * cached: a read asks the store again, so a value changed there shows at the next call. Where a
 * reader takes a fallback, it is returned whenever the store does not answer S_OK. The store holds
 * unsigned 32-bit numbers, so signed settings are cast on the way in and back on the way out.
 */
#include "CViewPreferences.h"

#include "platform/settings/CSettingsStore.h"

bool CViewPreferences::ReadSwitch(const char* name, bool fallback) const
{
    std::uint32_t value = 0;
    // Compares with S_OK itself, so even another success code gives the fallback. Once read, any
    // non-zero number counts as on.
    if (m_store.GetDword(SettingsHive::CurrentUser, kKey, name, &value) != S_OK) return fallback;
    return value != 0;
}

std::uint32_t CViewPreferences::ReadNumber(const char* name, std::uint32_t fallback) const
{
    std::uint32_t value = 0;
    return m_store.GetDword(SettingsHive::CurrentUser, kKey, name, &value) == S_OK ? value : fallback;
}

CViewDisplaySettings CViewPreferences::ReadDisplaySettings() const
{
    // Default-constructed, d supplies the fallback for each value, so the defaults stay in
    // CViewDisplaySettings alone.
    const CViewDisplaySettings d;
    CViewDisplaySettings s;
    // A signed fallback makes the round trip through unsigned unchanged: -1 goes in as 0xFFFFFFFF
    // and comes back as -1.
    const auto number = [this](const char* name, std::int32_t fallback) {
        return static_cast<std::int32_t>(ReadNumber(name, static_cast<std::uint32_t>(fallback)));
    };
    s.gutterColour = ReadNumber("Gutter Color", d.gutterColour);
    s.gridVisible = number("Grid Visible", d.gridVisible);
    s.gridStyle = number("Grid Style", d.gridStyle);
    s.gridSize = number("Grid Size", d.gridSize);
    s.gridSnapTolerance = number("Grid Snap Tolerance", d.gridSnapTolerance);
    s.gridColour = ReadNumber("Grid Color", d.gridColour);
    s.snapToGrid = number("Snap To Grid", d.snapToGrid);
    s.checkerboardSize = number("Checkerboard Size", d.checkerboardSize);
    s.checkerboardBackground = ReadNumber("Checkerboard BG", d.checkerboardBackground);
    s.checkerboardForeground = ReadNumber("Checkerboard FG", d.checkerboardForeground);
    return s;
}

bool CViewPreferences::ReadApplyToAll(std::int32_t* value) const
{
    std::uint32_t stored = 0;
    // Null is refused before the store is asked, and on false *value keeps what it held. The
    // caller can thus tell a switch never stored from a stored 0.
    if (!value || m_store.GetDword(SettingsHive::CurrentUser, kKey, kApplyToAll, &stored) != S_OK) return false;
    *value = static_cast<std::int32_t>(stored);
    return true;
}

void CViewPreferences::WriteApplyToAll(std::int32_t value)
{
    // A failed write only loses the remembered switch.
    m_store.SetDword(SettingsHive::CurrentUser, kKey, kApplyToAll, static_cast<std::uint32_t>(value));
}

void CViewPreferences::SetLastSecondaryFont(bool firstState, const std::string& fontName)
{
    m_store.SetText(SettingsHive::CurrentUser, kKey, firstState ? kSecondaryFontFirst : kSecondaryFontOthers,
                    fontName);
}

void CViewPreferences::SetLastSecondaryFontSize(bool firstState, std::int32_t size)
{
    m_store.SetDword(SettingsHive::CurrentUser, kKey, firstState ? kSecondaryFontSizeFirst : kSecondaryFontSizeOthers,
                     static_cast<std::uint32_t>(size));
}
