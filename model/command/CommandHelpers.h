// Small helpers of the command handlers of the model objects: keeping an
// object's current command for the time a command runs, naming the undo
// entry of an undoable command or of a property set, reading the property id
// of a property set, and leaving a result in the command.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"

#include <cstdint>
#include <string>

namespace CommandHelpers {

// Makes the command the object's current one and restores the previous one
// on every way out.
class CCommandScope {
public:
    CCommandScope(CQ7DMBase& object, CQ8Command* command) : m_object(object), m_previous(object.GetCommand())
    {
        m_object.SetCommand(command);
    }
    ~CCommandScope() { m_object.SetCommand(m_previous); }
    CCommandScope(const CCommandScope&) = delete;
    CCommandScope& operator=(const CCommandScope&) = delete;

private:
    CQ7DMBase& m_object;
    CQ8Command* m_previous;
};

// Gives an undoable command the name of its undo entry unless it has one.
inline void NameIfUndoable(CQ8Command* command, const char* name)
{
    if (command->IsUndoable()) command->SetNameIfEmpty(name);
}

// Names an undoable command and the steps of the undo record it made before
// it was named (a paste records while it runs), so that neither step goes
// onto the undo list without a name. Names they have are kept.
inline void NameWithRecordIfUndoable(CQ8Command* command, const char* name)
{
    if (!command->IsUndoable()) return;
    command->SetNameIfEmpty(name);
    if (CQXMemento* memento = command->Memento()) {
        if (CQ8Command* undo = memento->UndoCommand()) undo->SetNameIfEmpty(name);
        if (CQ8Command* redo = memento->RedoCommand()) redo->SetNameIfEmpty(name);
    }
}

// Names both steps of the command's undo record, when it has one, with the
// prefix and the property's display name ("Page Set " + the name).
inline void NamePropertySet(CQ8Command* command, const std::string& prefix, std::int32_t propertyId)
{
    CQXMemento* memento = command->Memento();
    if (!memento) return;
    std::string name = prefix;
    CQ7DMBase::AppendPropertyName(propertyId, &name);
    if (CQ8Command* undo = memento->UndoCommand()) undo->SetNameIfEmpty(name);
    if (CQ8Command* redo = memento->RedoCommand()) redo->SetNameIfEmpty(name);
}

// The property id of a property set's item: the item's answer, E_INVALIDARG
// without an item; a failure is traced.
inline HRESULT GetSetPropertyId(const CQ8Command* command, std::int32_t* propertyId,
                                TracePlace where = TracePlace::Here())
{
    const CQ7DataModelItem* item = command->DataItem();
    const HRESULT hr = item ? item->GetPropertyID(propertyId) : E_INVALIDARG;
    if (FAILED(hr)) TraceText("ERROR: Unable to get the Property ID", where);
    return hr;
}

// Leaves the result in the command and returns it.
inline HRESULT Finish(CQ8Command* command, HRESULT hr)
{
    command->SetResult(hr);
    return hr;
}

}  // namespace CommandHelpers
