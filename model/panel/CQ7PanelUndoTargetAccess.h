// The undo recorder's access to the objects of open panels: the numbers and
// names of a command's resolved targets and their snapshots as item trees,
// so that the redo of a creation and the undo of a removal can replay the
// object. One instance serves every panel; the first panel registers it
// when no other access is registered.
#pragma once

#include "model/hosts/IUndoTargetAccess.h"

#include <cstdint>

class CQ7Button;
class CQ7DataModelItem;
class CQ7Panel;
class CQ7PanelPalettes;
class CQ7State;

// What the undo recorder asks of a panel that a command names: its id, and
// its palettes by number with their snapshots.
class IQ7UndoPanel {
public:
    virtual std::int32_t GetPanelID() const = 0;
    virtual const CQ7PanelPalettes& Palettes() const = 0;
    virtual HRESULT WritePaletteData(std::int32_t number, CQ7DataModelItem* item) const = 0;
    virtual HRESULT WritePaletteColor(std::int32_t number, std::int32_t entry, CQ7DataModelItem* item) const = 0;

protected:
    ~IQ7UndoPanel() = default;
};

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

// Registers the panel's access unless another one is registered. The access
// reaches the panels that commands name through panelOf, which the panel
// gives: a command holds its panel as the panel object.
void RegisterPanelUndoTargetAccess(IQ7UndoPanel* (*panelOf)(CQ7Panel* panel));
