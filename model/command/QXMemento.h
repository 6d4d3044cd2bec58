// One undo record: the inverse of an executed edit and a copy of the edit
// itself, each possibly composite. The record owns both commands.
#pragma once

#include "platform/ResultCodes.h"

#include <memory>

class CQ8Command;

class CQXMemento {
public:
    CQXMemento();
    CQXMemento(const CQXMemento&) = delete;
    // Takes the other record's commands; the other is left empty.
    CQXMemento(CQXMemento&& other) noexcept;
    // Deletes the undo command, then the redo command. The panels that the
    // commands name are not the record's: they are never deleted here.
    virtual ~CQXMemento();
    // Plain copies of the source's commands (without their sub-commands).
    // Throws std::bad_alloc when a copy cannot be made.
    CQXMemento& operator=(const CQXMemento& source);

    HRESULT GetUndoCommand(CQ8Command** out) const;
    HRESULT GetRedoCommand(CQ8Command** out) const;
    // The record takes ownership; the command held before is deleted.
    HRESULT SetUndoCommand(std::unique_ptr<CQ8Command> command);
    HRESULT SetRedoCommand(std::unique_ptr<CQ8Command> command);
    CQ8Command* UndoCommand() const { return m_undo.get(); }
    CQ8Command* RedoCommand() const { return m_redo.get(); }
    // Ownership passes to the caller; the slot becomes empty.
    std::unique_ptr<CQ8Command> ReleaseUndoCommand();
    std::unique_ptr<CQ8Command> ReleaseRedoCommand();

private:
    std::unique_ptr<CQ8Command> m_undo;
    std::unique_ptr<CQ8Command> m_redo;
};
