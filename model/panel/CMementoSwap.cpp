/*
 * Sets the command's memento aside for a fresh one, so that what is recorded next gathers apart
 * until Restore or Merge.
 */
#include "model/panel/CMementoSwap.h"

#include "model/command/CQ7DMBase.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"

CMementoSwap::CMementoSwap(CQ8Command* command) : m_command(command)
{
    m_saved = m_command->TakeMemento();
    m_command->SetMemento(std::make_unique<CQXMemento>());
}

CMementoSwap::~CMementoSwap() = default;

void CMementoSwap::Restore()
{
    m_command->SetMemento(std::move(m_saved));
}

void CMementoSwap::Merge()
{
    if (!m_saved) return;
    CQ8Command temporary;
    // The new record leaves the command first, since the saved one takes its place next.
    temporary.SetMemento(m_command->TakeMemento());
    m_command->SetMemento(std::move(m_saved));
    CQ7DMBase::MergeMementos(m_command, &temporary);
}
