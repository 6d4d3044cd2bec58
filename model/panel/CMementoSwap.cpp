#include "model/panel/CMementoSwap.h"

#include "model/command/CQ7DMBase.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"

CMementoSwap::CMementoSwap(CQ8Command* command) : m_command(command)
{
    m_saved.reset(m_command->TakeMemento());
    m_command->SetMemento(new CQXMemento());
}

CMementoSwap::~CMementoSwap() = default;

void CMementoSwap::Restore()
{
    delete m_command->TakeMemento();
    m_command->SetMemento(m_saved.release());
}

void CMementoSwap::Merge()
{
    if (!m_saved) return;
    CQ8Command temporary;
    temporary.SetMemento(m_command->TakeMemento());
    m_command->SetMemento(m_saved.release());
    CQ7DMBase::MergeMementos(m_command, &temporary);
}
