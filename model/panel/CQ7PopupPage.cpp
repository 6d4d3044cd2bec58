/*
 * Sets up a popup page's starting values and carries out the parts of a popup type change that
 * reach beyond the type itself. Turning into a sub-page resets group, position and sound through
 * generated commands, so that the resets join the undo record of the command being run. The type
 * is also passed on to the page's entry in the panel's list.
 */
#include "model/panel/CQ7PopupPage.h"

#include "model/button/IQ7ButtonPanel.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/IQ7PagePanel.h"

#include <memory>
#include <new>

CQ7PopupPage::CQ7PopupPage(IQ7PagePanel* panel) : CQ7Page(Q7ObjectClass::PopupPage, panel)
{
    m_popupType = kPopupTypePopup;
    // A popup page has no page event actions of its own.
    m_takesEvents = 0;
    m_name = "Popup Page";
    m_left = 0;
    m_top = 0;
    m_width = 15;
    m_height = 15;
    if (panel) {
        m_boundWidth = panel->PanelWidth();
        m_boundHeight = panel->PanelHeight();
    }
    // Called in this body because virtual calls reach this class's overrides here, which they
    // would not do from the base constructor.
    BindOwnState();
}

CQ7PopupPage::~CQ7PopupPage() { ClearAppParameters(); }

void CQ7PopupPage::BindOwnStateToPopup() { m_state.SetOwnerPopupPage(this); }

// Needs a current command, as m_command is used without a null check.
HRESULT CQ7PopupPage::LeavePopupForSubPage()
{
    // A sub-page belongs to no popup group, sits at the origin and plays
    // no sound.
    struct Step {
        std::int32_t propertyId;
        VARIANT value;
    };
    const Step steps[] = {
        {kPropPageGroup, VARIANT::Bstr(std::string())},
        {kPropPageTop, VARIANT::I2(0)},
        {kPropPageLeft, VARIANT::I2(0)},
    };
    const std::int32_t panelId = m_buttonPanel ? m_buttonPanel->GetPanelID() : 0;
    for (const Step& s : steps) {
        auto generated = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
            CA_SetValue, CT_PopupPage, VARIANT::I4(s.propertyId), s.value, PanelTarget(), nullptr, this, nullptr,
            panelId, 0, m_id, 0));
        if (!generated) return E_OUTOFMEMORY;
        generated->SetUndoable(m_command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
        // The setters record their old values in the current command, so the generated one takes
        // its place during the call and the parent is put back straight after.
        CQ8Command* saved = m_command;
        SetCommand(generated.get());
        HRESULT hr = S_FALSE;
        if (s.propertyId == kPropPageGroup)
            hr = SetGroup(s.value);
        else
            hr = s.propertyId == kPropPageTop ? CQ7DMBase::SetTop(s.value) : CQ7DMBase::SetLeft(s.value);
        SetCommand(saved);
        // A reset that was refused or changed nothing is dropped with its command, and the next
        // one still runs.
        if (hr != S_OK) continue;
        // Merged before queueing, because the move gives the command away.
        MergeMementos(m_command, generated.get());
        QueueGenerated(std::move(generated));
    }
    SetGeneratedStateCommand(kPropStateSound, VARIANT::Bstr(std::string()), m_command, &m_state);
    return S_OK;
}

void CQ7PopupPage::FollowPopupTypeInList(const VARIANT& value)
{
    // The list entry of a popup page carries the same type.
    CPageFileList* entry = nullptr;
    if (m_panel && m_panel->GetPopupPageFileEntry(m_id, &entry) == S_OK && entry) entry->SetPopupType(value);
}
