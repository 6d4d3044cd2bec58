/*
 * Registers an observer with its observables, holds its filter bits and command focus, and
 * supplies empty handlers for derived windows to override. The destructor goes through
 * m_observables, which the observable's Link fills, so that no observable keeps a pointer to it.
 */
#include "ui/viewctl/CViewControllerObserver.h"

#include "ui/viewctl/CViewControllerObservable.h"

#include <algorithm>

CViewControllerObserver::CViewControllerObserver(CViewControllerObservable* observable)
{
    if (observable) observable->Attach(this);
}

CViewControllerObserver::~CViewControllerObserver()
{
    // ForgetObserver edits m_observables through the friend link; work on a copy.
    const std::vector<CViewControllerObservable*> observables = m_observables;
    for (CViewControllerObservable* observable : observables) observable->ForgetObserver(this);
}

void CViewControllerObserver::OnHint(CViewControllerObservable*, std::int32_t, const CTargID*, std::int32_t,
                                     std::int32_t, std::int32_t, std::int32_t)
{
}

void CViewControllerObserver::OnHintTarget(CViewControllerObservable*, std::int32_t, const CTargID*, std::int32_t,
                                           std::int32_t)
{
}

void CViewControllerObserver::OnHintTargets(CViewControllerObservable*, std::int32_t, const std::vector<CTargID>*,
                                            std::int32_t, std::int32_t)
{
}

void CViewControllerObserver::OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command*,
                                           std::int32_t, std::int32_t)
{
}

std::int32_t CViewControllerObserver::OnUpdateCommand(std::uint32_t, CCmdUI*) { return 0; }

std::int32_t CViewControllerObserver::OnCommand(std::uint32_t) { return 0; }

void CViewControllerObserver::SetFilter(std::int32_t index, bool on)
{
    // The range is tested here because the default IsValidFilterIndex accepts negative numbers,
    // and shifting a 32-bit value by a negative count or by 32 and more is undefined. Clearing
    // index 1 of the initial 3 leaves 1.
    if (index < 0 || index >= 32 || !IsValidFilterIndex(index)) return;
    const std::uint32_t bit = 1u << index;
    if (on) m_filter |= bit;
    else m_filter &= ~bit;
}

bool CViewControllerObserver::IsFilterSet(std::int32_t index) const
{
    if (index < 0 || index >= 32 || !IsValidFilterIndex(index)) return false;
    return (m_filter & (1u << index)) != 0;
}

void CViewControllerObserver::SetCommandFocus(CViewControllerObservable* viewController)
{
    if (!viewController) return;
    // Focus alone must create the link too: through it ForgetObserver resets the command observer
    // when this one is destroyed without giving up focus.
    viewController->Link(this);
    viewController->SetCommandObserver(this);
}

void CViewControllerObserver::ClearCommandFocus(CViewControllerObservable* viewController)
{
    // If another observer has taken the focus since, it keeps it.
    if (viewController && viewController->GetCommandObserver() == this) viewController->SetCommandObserver(nullptr);
}
