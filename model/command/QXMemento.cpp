/*
 * Holds the two commands of an undo record and settles who owns them. The Get calls lend a raw
 * pointer, good only while the record keeps that command, and an empty slot gives null with S_OK.
 * Assignment duplicates commands, while the move constructor and the Set and Release calls pass
 * ownership on.
 */
#include "model/command/QXMemento.h"

#include "model/command/Q8Command.h"
#include "platform/Trace.h"

#include <new>

CQXMemento::CQXMemento() = default;

CQXMemento::CQXMemento(CQXMemento&& other) noexcept
    : m_undo(std::move(other.m_undo)), m_redo(std::move(other.m_redo))
{
}

CQXMemento::~CQXMemento()
{
    // Members would otherwise be destroyed in reverse order of declaration, redo first.
    m_undo.reset();
    m_redo.reset();
}

CQXMemento& CQXMemento::operator=(const CQXMemento& source)
{
    if (this == &source) return *this;
    auto copyOf = [](const CQ8Command* from) -> std::unique_ptr<CQ8Command> {
        if (!from) return nullptr;
        try {
            auto copy = std::make_unique<CQ8Command>();
            *copy = *from;
            return copy;
        } catch (const std::bad_alloc&) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: Command Allocation failed in operator=");
            throw;
        }
    };
    // Both copies are finished before either slot changes, so a throw here leaves the record with
    // its old pair.
    std::unique_ptr<CQ8Command> undo = copyOf(source.m_undo.get());
    std::unique_ptr<CQ8Command> redo = copyOf(source.m_redo.get());
    m_undo = std::move(undo);
    m_redo = std::move(redo);
    return *this;
}

HRESULT CQXMemento::GetUndoCommand(CQ8Command** out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_undo.get();
    return S_OK;
}

HRESULT CQXMemento::GetRedoCommand(CQ8Command** out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_redo.get();
    return S_OK;
}

HRESULT CQXMemento::SetUndoCommand(std::unique_ptr<CQ8Command> command)
{
    // A null command empties the slot.
    m_undo = std::move(command);
    return S_OK;
}

HRESULT CQXMemento::SetRedoCommand(std::unique_ptr<CQ8Command> command)
{
    m_redo = std::move(command);
    return S_OK;
}

// A second call returns null.
std::unique_ptr<CQ8Command> CQXMemento::ReleaseUndoCommand() { return std::move(m_undo); }
std::unique_ptr<CQ8Command> CQXMemento::ReleaseRedoCommand() { return std::move(m_redo); }
