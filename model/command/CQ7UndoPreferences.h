// The undo settings of the model preferences as the undo history reads them.
#pragma once

#include "model/command/CQ7UndoHistory.h"

class CQ7DMPreferences;

class CQ7UndoPreferences : public IUndoPreferences {
public:
    // The preferences must outlive this object.
    explicit CQ7UndoPreferences(const CQ7DMPreferences& preferences) : m_preferences(preferences) {}
    VARIANT_BOOL GetUndoEnabled() const override;
    VARIANT_BOOL GetNoRedo() const override;
    std::int32_t GetUndoStackSize() const override;

private:
    const CQ7DMPreferences& m_preferences;
};
