// The property painter's entry points: each paints one value through a
// command and folds its undo record into the painter's accumulator.
#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/core/PropertyIds.h"

#include <vector>

HRESULT CQ7Button::RunPaintCommand(std::unique_ptr<CQ8Command> command, CQ8Command** accumulator, CQ7State* state)
{
    if (!m_panel || !accumulator) return E_INVALIDARG;
    m_panel->ResolveCommandTargets(command.get());
    HRESULT hr = S_OK;
    if (state)
        hr = state->ExecuteCommand(command.get());
    else if (IsExternal())
        hr = m_panel->ExecuteExternalButtonCommand(command.get());
    else
        hr = ExecuteCommand(command.get());
    if (hr != S_OK) return hr;  // the failed command goes with the unique_ptr

    const bool stateCount = !state && command->DataItem() && command->DataItem()->PropertyId() == kPropButtonStateCount;
    std::vector<std::unique_ptr<CQ8Command>> steps;
    if (stateCount && command->IsComposite()) steps = command->TakeSubCommands();
    std::int32_t result = 0;
    command->GetResult(&result);
    if (result != 0) {
        m_panel->QueueCommand(std::move(command));
        return S_OK;
    }
    auto fold = [&](std::unique_ptr<CQ8Command> done) {
        if (*accumulator) {
            if ((*accumulator)->Memento())
                MergeMementos(*accumulator, done.get());
            else
                (*accumulator)->SetMemento(done->TakeMemento());
            m_panel->QueueCommand(std::move(done));
        } else {
            auto copy = std::make_unique<CQ8Command>();
            *copy = *done;
            copy->SetMemento(nullptr);
            m_panel->QueueCommand(std::move(copy));
            *accumulator = done.release();
        }
    };
    const std::string name = command->Name();
    fold(std::move(command));
    for (auto& step : steps) {
        step->SetName(name);
        m_panel->ResolveCommandTargets(step.get());
        step->SetUndoable((*accumulator)->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
        if (ExecuteCommand(step.get()) != S_OK) continue;
        fold(std::move(step));
    }
    if (stateCount && *accumulator && (*accumulator)->Memento() && (*accumulator)->Memento()->UndoCommand())
        (*accumulator)->Memento()->UndoCommand()->ReverseSubCommands();
    return S_OK;
}

HRESULT CQ7Button::PaintButtonProperty(std::int32_t holderId, std::int32_t propertyId, const VARIANT& value,
                                       CQ8Command** accumulator, const std::string& name)
{
    auto command = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(propertyId), value,
                                                m_panel ? m_panel->GetPanelID() : 0, holderId, m_id, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0);
    command->SetButton(this);
    command->SetName(name);
    return RunPaintCommand(std::move(command), accumulator, nullptr);
}

HRESULT CQ7Button::PaintStateProperty(std::int32_t holderId, std::int32_t propertyId, const VARIANT& value,
                                      CQ8Command** accumulator, const std::string& name, CQ7State* state)
{
    if (!state) return E_INVALIDARG;
    auto command = std::make_unique<CQ8Command>(CA_SetValue, CT_State, VARIANT::I4(propertyId), value,
                                                m_panel ? m_panel->GetPanelID() : 0, holderId, m_id,
                                                state->GetNumber(), 0, 0, 0, 0, 0, 0, 0, 0);
    command->SetButton(this);
    command->SetState(state);
    command->SetName(name);
    return RunPaintCommand(std::move(command), accumulator, state);
}

HRESULT CQ7Button::PaintBitmapEntryProperty(std::int32_t holderId, std::int32_t propertyId, const VARIANT& value,
                                            CQ8Command** accumulator, const std::string& name, CQ7State* state,
                                            std::int32_t entryIndex)
{
    if (!state) return E_INVALIDARG;
    const std::int32_t action =
        propertyId == kPropStateBitmaps ? CA_Destroy : (propertyId == kPropBitmapBitmap ? CA_Create : CA_SetValue);
    auto command = std::make_unique<CQ8Command>(action, CT_BitmapEntry, VARIANT::I4(propertyId), value,
                                                m_panel ? m_panel->GetPanelID() : 0, holderId, m_id,
                                                state->GetNumber(), 0, 0, 0, 0, entryIndex, 0, 0, 0);
    command->SetButton(this);
    command->SetState(state);
    command->SetItemIndex(entryIndex);
    command->SetName(name);
    return RunPaintCommand(std::move(command), accumulator, state);
}
