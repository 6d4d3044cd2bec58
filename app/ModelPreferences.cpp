/*
 * Reads the current user's stored switches and undo depth and sets them in the document manager's
 * preferences, with a default for each value that cannot be read.
 */
#include "app/ModelPreferences.h"

#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/shell/CDesignPreferences.h"

#include <algorithm>

namespace {

bool Switch(const CSettingsStore& store, const char* name, bool fallback)
{
    std::uint32_t value = 0;
    // Any result but S_OK gives the fallback. Of the stored values only 0 means off, so a 2 counts
    // as on.
    if (store.GetDword(SettingsHive::CurrentUser, CDesignPreferences::kKey, name, &value) != S_OK) return fallback;
    return value != 0;
}

}  // namespace

bool DefaultNamesOnCopies(const CSettingsStore& store) { return Switch(store, "Default names on copies", true); }

void MirrorModelPreferences(const CSettingsStore& store, CQ7DocManager& documentManager)
{
    CQ7DMPreferences& preferences = documentManager.GetPreferences();
    // The cap of 10000 is applied while the value is still unsigned: a stored 4294967295 becomes
    // 10000, where the cast alone would give -1.
    std::uint32_t levels = 500;
    if (store.GetDword(SettingsHive::CurrentUser, CDesignPreferences::kKey, "Undo Stack Size", &levels) != S_OK)
        levels = 500;
    (void)preferences.SetUndoStackSize(VARIANT::I4(static_cast<std::int32_t>(std::min<std::uint32_t>(levels, 10000))));
    (void)preferences.SetNoRedo(VARIANT::Bool(Switch(store, "No Redo", false)));
    (void)preferences.SetUndoEnabled(VARIANT::Bool(Switch(store, "Enable undo system", true)));
    (void)preferences.SetDefaultNamesOnCopies(VARIANT::Bool(DefaultNamesOnCopies(store)));
}
