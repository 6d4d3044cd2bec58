/*
 * Reads each undo setting from the preferences as a VARIANT and turns it into a plain flag or
 * number; a failed read gives undo disabled and stack size 0.
 */
#include "model/command/CQ7UndoPreferences.h"

#include "model/core/CQ7DMPreferences.h"

namespace {

VARIANT_BOOL AsFlag(const VARIANT& v)
{
    std::int64_t n = 0;
    return v.GetInteger(n) && n != 0 ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

VARIANT_BOOL CQ7UndoPreferences::GetUndoEnabled() const
{
    VARIANT v;
    return m_preferences.GetUndoEnabled(&v) == S_OK ? AsFlag(v) : VARIANT_FALSE;
}

VARIANT_BOOL CQ7UndoPreferences::GetNoRedo() const
{
    VARIANT v;
    // A failed read counts as no redo.
    return m_preferences.GetNoRedo(&v) == S_OK ? AsFlag(v) : VARIANT_TRUE;
}

std::int32_t CQ7UndoPreferences::GetUndoStackSize() const
{
    VARIANT v;
    std::int64_t n = 0;
    if (m_preferences.GetUndoStackSize(&v) != S_OK || !v.GetInteger(n)) return 0;
    return static_cast<std::int32_t>(n);
}
