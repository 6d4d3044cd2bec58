/*
 * Reads and writes preferences of the current user through the settings store, under one key.
 * Nothing is cached by these methods, so a call always reaches the store, and the writers drop the
 * result they get back.
 */
#include "ui/viewctl/CViewPreferences.h"

#include "platform/settings/CSettingsStore.h"

bool CViewPreferences::ReadSwitch(const char* name, bool fallback) const
{
    std::uint32_t value = 0;
    if (m_store.GetDword(SettingsHive::CurrentUser, kKey, name, &value) != S_OK) return fallback;
    return value != 0;
}

// False leaves *value untouched, so a caller's default survives. The null test comes first and
// spares the read. A stored 0xFFFFFFFF comes back as -1.
bool CViewPreferences::ReadApplyToAll(std::int32_t* value) const
{
    std::uint32_t stored = 0;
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
