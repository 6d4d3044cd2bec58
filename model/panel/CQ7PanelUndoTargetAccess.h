// The undo recorder's access to the objects of open panels: the numbers and
// names of a command's resolved targets and their snapshots as item trees,
// so that the redo of a creation and the undo of a removal can replay the
// object. One instance serves every panel; the first panel registers it
// when no other access is registered.
#pragma once

#include "model/hosts/IUndoTargetAccess.h"

class CQ7Button;
class CQ7State;

class CQ7PanelUndoTargetAccess : public IUndoTargetAccess {
public:
    HRESULT GetTargetNumber(const CQ8Command& command, UndoTarget target, std::int32_t* out) override;
    HRESULT GetTargetName(const CQ8Command& command, UndoTarget target, std::string* out) override;
    HRESULT GetPopupType(const CQ8Command& command, std::int32_t* out) override;
    HRESULT WriteSnapshot(const CQ8Command& command, UndoSnapshot kind, const UndoSnapshotArgs& args,
                          CQ7DataModelItem* parent) override;

    // The state a command aims at: its own pointer, else the state of its
    // number on the command's button, else the own state of its page or
    // popup page. Null when none.
    static CQ7State* CommandState(const CQ8Command& command);
};

// Registers the panel's access unless another one is registered.
void RegisterPanelUndoTargetAccess();
